#pragma once
// Triangle meshes held in memory: the geometry the engine draws subset by
// subset, and the skin meshes whose vertices follow bones. Drawing goes
// through the device's user-memory draws, so a mesh is nothing but arrays;
// the positions and triangles stay readable for ray tests.
#include "platform/gfx/face_tree.h"
#include "platform/math/math3d.h"

#include <cstdint>
#include <vector>

class GfxDevice;
struct XFileMesh;

class GfxMesh {
public:
    // Geometry, one entry per vertex. normals and texCoords always have one
    // entry per position (zero where the source gave none); colours only when
    // fvf has the diffuse bit.
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> texCoords;
    std::vector<uint32_t> colours;
    uint32_t fvf = 0;
    // Three indices per triangle, and each triangle's subset (material) number.
    std::vector<uint32_t> indices;
    std::vector<uint32_t> attributes;
    // The triangles' tree for ray tests, made when the mesh is loaded from a
    // file and dropped whenever the geometry changes (ray tests then walk
    // every face).
    FaceTree faceTree;

    static GfxMesh* FromXFile(XFileMesh&& source);
    void Release() { delete this; }

    uint32_t VertexCount() const { return (uint32_t)positions.size(); }
    uint32_t FaceCount() const { return (uint32_t)attributes.size(); }

    // Call after changing geometry: rebuilds the interleaved vertices the
    // device reads and, when the triangles changed, the subset lists.
    void VerticesChanged();
    void TrianglesChanged();

    // Draws the triangles of one subset in their original order with the
    // device's current state. Nothing for a subset without triangles.
    int32_t DrawSubset(GfxDevice* device, uint32_t subset) const;

    // Interleaved in the order of fvf: position, normal, diffuse, u, v.
    const std::vector<float>& Interleaved() const { return interleaved; }
    uint32_t Stride() const { return stride; }
    const std::vector<uint32_t>& SubsetIndices(uint32_t subset) const;

private:
    std::vector<float> interleaved;
    uint32_t stride = 0;
    struct Subset {
        std::vector<uint32_t> indices;  // into the whole mesh
        std::vector<uint32_t> local;    // the same, from firstVertex
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
    };
    std::vector<Subset> subsets;
};

// A mesh in its bind pose with per-bone vertex weights; UpdateSkinnedMesh
// writes the posed vertices into a mesh made by GenerateSkinnedMesh.
class GfxSkinMesh {
public:
    static constexpr uint32_t MAX_BONES = 32;

    // Empty geometry of the given size, filled by the caller through the
    // public arrays (positions, normals, texCoords, indices, attributes).
    static GfxSkinMesh* Create(uint32_t faceCount, uint32_t vertexCount, uint32_t boneCount);
    void Release() { delete this; }

    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> texCoords;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> attributes;
    uint32_t BoneCount() const { return boneCount; }

    // The vertices bone moves and by how much. False (and nothing stored)
    // when the bone or a vertex index is out of range.
    bool SetBoneInfluence(uint32_t bone, uint32_t count, const uint32_t* vertices, const float* weights);

    // A drawable copy of the bind pose (XYZ, NORMAL, TEX1).
    GfxMesh* GenerateSkinnedMesh() const;

    // Each vertex becomes the weighted sum of its bind position through each
    // bone's matrix (normals likewise through the matrix's rotation part,
    // not renormalised). A vertex no bone weights keeps its bind pose. Skips
    // the work when the matrices equal those of the previous call for the
    // same target.
    void UpdateSkinnedMesh(const Matrix* boneTransforms, GfxMesh* target);

    // Tests and benchmarks: how many times the vertices were really posed.
    int SkinCount() const { return skinCount; }

private:
    struct Influence {
        uint32_t bone;
        float weight;
    };
    void BuildVertexInfluences();

    uint32_t boneCount = 0;
    std::vector<std::vector<uint32_t>> boneVertices;
    std::vector<std::vector<float>> boneWeights;
    // Per vertex, the run of its influences in vertexInfluences.
    std::vector<uint32_t> influenceStart;
    std::vector<Influence> vertexInfluences;
    bool influencesDirty = true;

    const GfxMesh* lastTarget = nullptr;
    std::vector<Matrix> lastTransforms;
    int skinCount = 0;
};
