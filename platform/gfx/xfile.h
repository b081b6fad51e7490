#pragma once
// Reader for DirectX .x mesh files: text and binary, each optionally with an
// MSZIP-compressed body, with 32- or 64-bit floats. It produces what the
// game's meshes were made of when loaded: every mesh of the file merged into
// one, each vertex placed by the transforms of the frames around it, polygons
// split into triangle fans, positions split where faces give them different
// normals, and the materials of all meshes in file order.
//
// Any malformed or truncated file gives false and no partial result; the
// reader never reads outside the bytes it was given.
#include "platform/math/math3d.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct XFileMaterial {
    float diffuse[4];   // the face colour, red, green, blue, alpha
    float power;
    float specular[3];
    float emissive[3];
    std::string textureFile;  // as written in the file; empty when none
};

// Faces whose mesh named no materials carry this attribute: they belong to no
// subset and are never drawn, but picking still sees them.
constexpr uint32_t XFILE_NO_MATERIAL = 0xFFFFFFFFu;

struct XFileMesh {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;     // one per position; zero where the file gave none
    std::vector<Vector2> texCoords;   // one per position; zero where the file gave none
    std::vector<uint32_t> colours;    // ARGB, one per position when hasColours
    bool hasNormals = false;
    bool hasTexCoords = false;
    bool hasColours = false;
    std::vector<uint32_t> indices;     // three per triangle
    std::vector<uint32_t> attributes;  // one subset number per triangle
    // Each material object of the file once, in the order the lists first
    // name it, and the material of each subset: the meshes' material lists
    // one after another, so a material named twice backs two subsets.
    std::vector<XFileMaterial> materials;
    std::vector<uint32_t> subsetMaterials;
};

bool ParseXFile(const uint8_t* data, size_t size, XFileMesh* out);
// Reads a host file and parses it; false when it cannot be read.
bool LoadXFile(const std::string& hostPath, XFileMesh* out);
