#include "engine/mesh.h"

#include "engine/camera.h"
#include "engine/graphics_device.h"
#include "engine/render_state.h"
#include "engine/texture_cache.h"
#include "platform/gfx/xfile.h"
#include "platform/os/paths.h"
#include "platform/os/sjis.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const Matrix identityMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

void SplitMeshPath(const char* path, char* dir, char* file) {
    // The last separator at a single-byte position; the trail byte of a
    // double-byte character is passed over with its lead byte.
    size_t split = 0;
    size_t i = 0;
    while (path[i]) {
        unsigned char c = (unsigned char)path[i];
        if (IsSjisLeadByte(c) && path[i + 1]) {
            i += 2;
            continue;
        }
        if (c == '\\' || c == '/') split = i + 1;
        i++;
    }
    std::memcpy(dir, path, split);
    dir[split] = 0;
    std::strcpy(file, path + split);
}

namespace {
int liveMeshes = 0;
}  // namespace

Mesh* CreateMesh() {
    liveMeshes++;
    return new Mesh{};
}

int CountLiveMeshes() { return liveMeshes; }

Mesh* LoadMeshRaw(const char* dir, const char* file) {
    std::string gamePath = std::string(dir) + file;
    XFileMesh source;
    if (!LoadXFile(ResolvePath(gamePath), &source)) return nullptr;
    // A file with no faces to draw (a header alone, only templates, an empty
    // mesh) is no mesh, as the loader the game was written for had it.
    if (source.indices.empty()) return nullptr;

    Mesh* mesh = CreateMesh();
    std::vector<XFileMaterial> materials = std::move(source.materials);
    std::vector<uint32_t> subsetMaterials = std::move(source.subsetMaterials);
    mesh->d3dxMesh = GfxMesh::FromXFile(std::move(source));
    mesh->materialCount = (uint32_t)subsetMaterials.size();
    mesh->materials = new GfxMaterial[mesh->materialCount]();
    mesh->textures = new GfxTexture*[mesh->materialCount]();
    for (uint32_t i = 0; i < mesh->materialCount; i++) {
        const XFileMaterial& m = materials[subsetMaterials[i]];
        GfxMaterial& out = mesh->materials[i];
        out.diffuse = GfxColour{m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3]};
        out.specular = GfxColour{m.specular[0], m.specular[1], m.specular[2], 1.0f};
        out.emissive = GfxColour{m.emissive[0], m.emissive[1], m.emissive[2], 1.0f};
        out.power = m.power;
        // The file has no ambient colour: it takes the diffuse one, with the
        // ambient alpha left as the loader made it.
        out.ambient = GfxColour{out.diffuse.r, out.diffuse.g, out.diffuse.b, 0.0f};
        if (!m.textureFile.empty()) {
            // The texture is named relative to the mesh's own folder; the
            // cache key is that folder and name joined.
            std::string texturePath = std::string(dir) + m.textureFile;
            mesh->textures[i] = LoadTexture(texturePath.c_str());
        }
        // Exporters mark additive materials by an emissive red equal to the
        // diffuse red.
        if (m.emissive[0] == m.diffuse[0]) {
            if (i < MESH_MAX_MATERIALS) mesh->additive[i] = 1;
            out.emissive = GfxColour{0, 0, 0, 0};
        }
    }
    return mesh;
}

Mesh* LoadMesh(const char* dir, const char* file) {
    Mesh* mesh = LoadMeshRaw(dir, file);
    if (!mesh) return nullptr;
    Mesh::SetPosition(mesh, 0, 0, 0);
    Mesh::SetAngle(mesh, 0, 0, 0);
    Mesh::SetScale(mesh, 1, 1, 1);
    mesh->isParticleMesh = 0;
    return mesh;
}

Mesh* LoadMeshFromPath(const char* path) {
    if (!path) return nullptr;
    size_t length = std::strlen(path);
    std::string dir(length + 1, '\0'), file(length + 1, '\0');
    SplitMeshPath(path, dir.data(), file.data());
    return LoadMesh(dir.c_str(), file.c_str());
}

void FreeMesh(Mesh* mesh) {
    if (!mesh) return;
    if (mesh->skinMesh) mesh->skinMesh->Release();
    if (mesh->d3dxMesh) mesh->d3dxMesh->Release();
    if (mesh->textures)
        for (uint32_t i = 0; i < mesh->materialCount; i++)
            if (mesh->textures[i]) ReleaseTexture(mesh->textures[i]);
    delete[] mesh->materials;
    delete[] mesh->textures;
    delete[] mesh->boneCombined;
    delete[] mesh->boneOffset;
    delete[] mesh->boneFinal;
    delete mesh;
    liveMeshes--;
}

void Mesh::SetPosition(Mesh* mesh, float x, float y, float z) {
    if (!mesh) return;
    mesh->position = Vector3{x, y, z};
    UpdateWorld(mesh);
}

void Mesh::SetAngle(Mesh* mesh, float pitch, float yaw, float roll) {
    if (!mesh) return;
    mesh->angle = Vector3{pitch, yaw, roll};
    UpdateWorld(mesh);
}

void Mesh::SetScale(Mesh* mesh, float x, float y, float z) {
    if (!mesh) return;
    mesh->scale = Vector3{x, y, z};
    UpdateWorld(mesh);
}

void Mesh::UpdateWorld(Mesh* mesh) {
    if (!mesh) return;
    Matrix scaling, rotation;
    MatrixScaling(&scaling, mesh->scale.x, mesh->scale.y, mesh->scale.z);
    MakeAngleMatrix(&rotation, mesh->position.x, mesh->position.y, mesh->position.z, mesh->angle.x, mesh->angle.y,
                    mesh->angle.z);
    MatrixMultiply(&mesh->world, &scaling, &rotation);
}

void Mesh::Draw(Mesh* mesh, int blendMode, float alpha) {
    if (!mesh) return;
    GfxDevice* device = GetDevice();
    if (!device) return;
    device->SetTransform(TS_WORLD, &mesh->world);
    for (uint32_t i = 0; i < mesh->materialCount; i++) {
        int mode = IsMeshMaterialAdditive(mesh, (int)i) && blendMode == BLEND_ALPHA ? BLEND_ADDITIVE : blendMode;
        if (!SameBits(alpha, ALPHA_KEEP)) {
            mesh->materials[i].diffuse.a = alpha;
            mesh->materials[i].ambient.a = alpha;
        }
        SetBlendMode(mode, &mesh->materials[i], mesh->textures[i]);
        if (mesh->d3dxMesh) mesh->d3dxMesh->DrawSubset(device, i);
    }
}

void Mesh::DrawSkinned(Mesh* mesh) {
    // What a plain draw with BLEND_ALPHA does: additive materials additively,
    // the rest blended by alpha, the alphas untouched.
    Draw(mesh, BLEND_ALPHA, ALPHA_KEEP);
}

void Mesh::DrawPlain(Mesh* mesh) {
    if (!mesh) return;
    GfxDevice* device = GetDevice();
    if (!device) return;
    device->SetTransform(TS_WORLD, &mesh->world);
    for (uint32_t i = 0; i < mesh->materialCount; i++) {
        device->SetMaterial(&mesh->materials[i]);
        device->SetTexture(0, mesh->textures[i]);
        boundTexture = mesh->textures[i];
        if (mesh->d3dxMesh) mesh->d3dxMesh->DrawSubset(device, i);
    }
}

GfxMaterial* GetMeshMaterial(Mesh* mesh, int index) {
    if (!mesh || !mesh->materials || index < 0 || (uint32_t)index >= mesh->materialCount) return nullptr;
    return &mesh->materials[index];
}

void SetMeshMaterialAmbient(Mesh* mesh, int index, float red, float green, float blue) {
    if (GfxMaterial* m = GetMeshMaterial(mesh, index)) {
        m->ambient.r = red;
        m->ambient.g = green;
        m->ambient.b = blue;
    }
}

void SetMeshMaterialDiffuse(Mesh* mesh, int index, float red, float green, float blue) {
    if (GfxMaterial* m = GetMeshMaterial(mesh, index)) {
        m->diffuse.r = red;
        m->diffuse.g = green;
        m->diffuse.b = blue;
    }
}

void SetMeshMaterialDiffuseAlpha(Mesh* mesh, int index, float alpha) {
    if (GfxMaterial* m = GetMeshMaterial(mesh, index)) m->diffuse.a = alpha;
}

void CopyMeshMaterial(Mesh* target, int targetIndex, Mesh* source, int sourceIndex) {
    GfxMaterial* to = GetMeshMaterial(target, targetIndex);
    GfxMaterial* from = GetMeshMaterial(source, sourceIndex);
    if (to && from) *to = *from;
}

bool IsMeshMaterialAdditive(const Mesh* mesh, int index) {
    return mesh && index >= 0 && (uint32_t)index < mesh->materialCount && index < MESH_MAX_MATERIALS &&
           mesh->additive[index] != 0;
}

const Matrix* GetBoneCombined(const Mesh* mesh, int bone) {
    if (!mesh || !mesh->boneCombined || bone < 0 || (uint32_t)bone >= mesh->boneCount) return &identityMatrix;
    return &mesh->boneCombined[bone];
}
