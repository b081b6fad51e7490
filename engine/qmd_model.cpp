#include "engine/qmd_model.h"

#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/qmd_file.h"
#include "engine/skeleton.h"
#include "engine/texture_cache.h"
#include "platform/gfx/mesh_buffer.h"

#include <cstdio>
#include <cstring>
#include <string>

GfxSkinMesh* CreateSkinMesh(const QmdFile* image) {
    if (image->vertexCount == 0 || image->faceCount == 0) return nullptr;
    GfxSkinMesh* skin = GfxSkinMesh::Create(image->faceCount, image->vertexCount, image->boneCount);
    if (!skin) return nullptr;
    for (uint32_t i = 0; i < image->vertexCount; ++i) {
        const QmdVertex& v = image->vertices[i];
        skin->positions[i] = Vector3{v.x, v.y, v.z};
        skin->normals[i] = Vector3{v.nx, v.ny, v.nz};
        skin->texCoords[i] = Vector2{v.u, v.v};
    }
    for (uint32_t i = 0; i < image->faceCount * 3u; ++i) skin->indices[i] = image->indices[i];
    for (uint32_t i = 0; i < image->faceCount; ++i) skin->attributes[i] = image->attributes[i];
    for (uint32_t b = 0; b < image->boneCount; ++b) {
        const QmdBone& bone = image->bones[b];
        // A bone naming a vertex the model does not have moves nothing.
        if (!skin->SetBoneInfluence(b, bone.influenceCount, bone.influenceVertices, bone.influenceWeights))
            std::fprintf(stderr, "QMD model: bone %u weights a vertex beyond the vertices; its weights dropped\n",
                         b);
    }
    return skin;
}

namespace {

GfxColour Colour(const float* c) { return GfxColour{c[0], c[1], c[2], c[3]}; }

}  // namespace

Model* BuildSkinnedModel(const QmdFile* image, const char* folder) {
    Model* model = CreateModel();
    model->kind = MODEL_KIND_SKINNED;
    model->meshCount = 1;
    model->meshes = new Mesh*[1];
    Mesh* mesh = CreateMesh();
    model->meshes[0] = mesh;
    model->frame = 0;

    // A model without geometry (the empty part) keeps its bones, frame table
    // and tracks and draws nothing.
    mesh->skinMesh = CreateSkinMesh(image);
    mesh->d3dxMesh = mesh->skinMesh ? mesh->skinMesh->GenerateSkinnedMesh() : nullptr;

    // The file's materials as they are: unlike .x meshes, the ambient colour
    // is not taken from the diffuse one.
    mesh->materialCount = image->materialCount;
    mesh->materials = new GfxMaterial[image->materialCount ? image->materialCount : 1]();
    mesh->textures = new GfxTexture*[image->materialCount ? image->materialCount : 1]();
    for (uint32_t i = 0; i < image->materialCount; ++i) {
        const QmdMaterial& m = image->materials[i];
        GfxMaterial& out = mesh->materials[i];
        out.diffuse = Colour(m.diffuse);
        out.ambient = Colour(m.ambient);
        out.specular = Colour(m.specular);
        out.emissive = Colour(m.emissive);
        out.power = m.power;
        // A name fills at most its 64 bytes, terminated or not.
        std::string name(image->textureNames[i], strnlen(image->textureNames[i], QMD_TEXTURE_NAME_SIZE));
        if (name.empty()) continue;
        // The file is looked up beside the model, but the cache knows it by
        // its bare name: equal names from two folders share the first.
        std::string path = std::string(folder ? folder : "") + name;
        mesh->textures[i] = LoadTextureNamed(name.c_str(), path.c_str());
        // Textured materials with an emissive red of exactly 1 glow.
        if (m.emissive[0] == 1.0f) {
            mesh->additive[i] = 1;
            out.emissive = GfxColour{0, 0, 0, 0};
        }
    }

    mesh->position = Vector3{0, 0, 0};
    mesh->angle = Vector3{0, 0, 0};
    mesh->scale = Vector3{1, 1, 1};
    mesh->isParticleMesh = 0;
    BuildWorldMatrix(&mesh->world, &mesh->position, &mesh->angle, &mesh->scale);

    uint32_t bones = image->boneCount;
    mesh->boneCount = bones;
    mesh->boneCombined = new Matrix[bones ? bones : 1]();
    mesh->boneOffset = new Matrix[bones ? bones : 1]();
    mesh->boneFinal = new Matrix[bones ? bones : 1]();

    model->frameCount = image->frameCount;
    std::memcpy(model->motionStart, image->motionStart, sizeof model->motionStart);
    model->frameTable = new uint16_t[image->frameCount ? image->frameCount : 1]();
    std::memcpy(model->frameTable, image->frameTable, image->frameCount * sizeof(uint16_t));

    model->boneTracks = new BoneTrack[bones ? bones : 1]();
    for (uint32_t b = 0; b < bones; ++b) {
        const QmdBone& bone = image->bones[b];
        mesh->boneParent[b] = bone.parent;
        std::memcpy(mesh->boneOffset[b].m, bone.offset, sizeof bone.offset);
        mesh->restPosition[b] = Vector3{bone.restPosition[0], bone.restPosition[1], bone.restPosition[2]};
        mesh->restRotation[b] =
            Quaternion{bone.restRotation[0], bone.restRotation[1], bone.restRotation[2], bone.restRotation[3]};
        // Key counts and frame numbers widen once here; the keys are copied
        // as they are.
        const QmdTrack& in = image->tracks[b];
        BoneTrack& out = model->boneTracks[b];
        out.rotationKeyCount = in.rotationKeyCount;
        out.positionKeyCount = in.positionKeyCount;
        for (uint32_t k = 0; k < in.rotationKeyCount; ++k) {
            out.rotationFrames[k] = in.rotationFrames[k];
            const float* q = in.rotationKeys[k];
            out.rotationKeys[k] = Quaternion{q[0], q[1], q[2], q[3]};
        }
        for (uint32_t k = 0; k < in.positionKeyCount; ++k) {
            out.positionFrames[k] = in.positionFrames[k];
            const float* p = in.positionKeys[k];
            out.positionKeys[k] = Vector3{p[0], p[1], p[2]};
        }
    }

    Model::SetPosition(model, 0, 0, 0);
    Model::SetAngle(model, 0, 0, 0);
    Model::SetScale(model, 1);
    return model;
}

Model* LoadQmdModel(const char* path) {
    if (!path) return nullptr;
    // The image holds a 65536-word frame table inline: it lives on the heap.
    QmdFile* image = new QmdFile;
    if (!ReadQmdFile(image, path)) {
        delete image;
        return nullptr;
    }
    size_t length = std::strlen(path);
    std::string dir(length + 1, '\0'), file(length + 1, '\0');
    SplitMeshPath(path, dir.data(), file.data());
    Model* model = BuildSkinnedModel(image, dir.c_str());
    FreeQmdFile(image);
    delete image;
    return model;
}
