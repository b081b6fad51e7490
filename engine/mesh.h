#pragma once
#include "platform/gfx/device.h"
#include "platform/gfx/mesh_buffer.h"
#include "platform/math/math3d.h"

#include <cstdint>

enum : int {
    MESH_MAX_MATERIALS = 32,  // materials that can carry the additive flag
    MESH_MAX_BONES = 32,
};
enum : uint16_t { BONE_NO_PARENT = 0xFFFF };

// Passed as the alpha of Mesh::Draw: keep the materials' own alpha.
constexpr float ALPHA_KEEP = -1.0f;

// Drawable geometry with its own materials, one cached texture per material
// and a world transform. A skinned mesh (from a QMD model) also carries its
// bones. Every operation accepts a null mesh and does nothing.
struct Mesh {
    int32_t isParticleMesh;
    Vector3 position;
    Vector3 angle;  // x pitch, y yaw, z roll
    Vector3 scale;
    Matrix world;
    GfxMesh* d3dxMesh;  // null: nothing loaded
    GfxMaterial* materials;
    GfxTexture** textures;
    uint32_t materialCount;
    // Materials past MESH_MAX_MATERIALS are never additive.
    uint8_t additive[MESH_MAX_MATERIALS];

    // Skinned meshes only.
    GfxSkinMesh* skinMesh;
    uint32_t boneCount;
    uint16_t boneParent[MESH_MAX_BONES];
    Matrix* boneCombined;  // local pose multiplied up the parent chain, model space
    Matrix* boneOffset;    // from the model file
    Matrix* boneFinal;     // boneOffset times boneCombined
    Quaternion restRotation[MESH_MAX_BONES];
    Vector3 restPosition[MESH_MAX_BONES];
    Quaternion poseRotation[MESH_MAX_BONES];
    Vector3 posePosition[MESH_MAX_BONES];

    static void SetPosition(Mesh* mesh, float x, float y, float z);
    static void SetAngle(Mesh* mesh, float pitch, float yaw, float roll);
    static void SetScale(Mesh* mesh, float x, float y, float z);
    static void UpdateWorld(Mesh* mesh);
    // blendMode is a BlendMode; alpha other than ALPHA_KEEP is written into
    // every material's diffuse and ambient alpha, and stays there.
    static void Draw(Mesh* mesh, int blendMode, float alpha);
    // The skinned mesh of a model: additive materials additively, the rest
    // with BLEND_ALPHA.
    static void DrawSkinned(Mesh* mesh);
    // Each subset with its own material and texture set on the device
    // directly, leaving the blend mode alone.
    static void DrawPlain(Mesh* mesh);
};

// path in the game's form ("DATA\\STAGE\\map_01.x"); textures are looked up
// in the mesh's own folder. Null when the file is missing or malformed.
Mesh* LoadMeshFromPath(const char* path);
Mesh* LoadMesh(const char* dir, const char* file);
Mesh* LoadMeshRaw(const char* dir, const char* file);
void FreeMesh(Mesh* mesh);
// A zeroed mesh, counted as live until FreeMesh gives it back.
Mesh* CreateMesh();
// Meshes made by CreateMesh and not yet freed (tests look for leaks with it).
int CountLiveMeshes();

// Splits a game path into its folder (with the separator) and file name.
// The bytes are scanned forwards so that the trail byte of a Shift-JIS
// character is never taken for a separator; a path without one has an empty
// folder. Both outputs hold at least as many bytes as path plus one.
void SplitMeshPath(const char* path, char* dir, char* file);

// Material access that tolerates a null mesh and indices past its materials.
GfxMaterial* GetMeshMaterial(Mesh* mesh, int index);
void SetMeshMaterialAmbient(Mesh* mesh, int index, float red, float green, float blue);
void SetMeshMaterialDiffuse(Mesh* mesh, int index, float red, float green, float blue);
void SetMeshMaterialDiffuseAlpha(Mesh* mesh, int index, float alpha);
// Copies the whole material (not the texture) from one mesh to another.
void CopyMeshMaterial(Mesh* target, int targetIndex, Mesh* source, int sourceIndex);
bool IsMeshMaterialAdditive(const Mesh* mesh, int index);
// The combined matrix of a bone, or the identity for a null mesh or a bone
// the mesh does not have.
const Matrix* GetBoneCombined(const Mesh* mesh, int bone);
