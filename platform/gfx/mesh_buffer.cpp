/*
 * Turns plain geometry arrays into what a draw needs, and poses skinned meshes on the CPU.
 * TrianglesChanged sorts faces into subsets, VerticesChanged packs the vertices, and DrawSubset
 * passes slices of both results to the device. Both of the Changed calls drop the face tree, so it
 * has to be built after them. A skin mesh keeps its bind pose and per-bone weights, regroups the
 * weights by vertex when they have changed, and writes posed vertices into a separate GfxMesh,
 * which it then repacks.
 */
#include "platform/gfx/mesh_buffer.h"

#include "platform/gfx/device.h"
#include "platform/gfx/xfile.h"

#include <algorithm>
#include <cstring>

namespace {
// Vertex format bits, as the device reads them.
constexpr uint32_t MESH_FVF_XYZ = 0x002;
constexpr uint32_t MESH_FVF_NORMAL = 0x010;
constexpr uint32_t MESH_FVF_DIFFUSE = 0x040;
constexpr uint32_t MESH_FVF_TEX1 = 0x100;
// Lets SubsetIndices return a reference even for a subset that does not exist.
const std::vector<uint32_t> noTriangles;
}  // namespace

GfxMesh* GfxMesh::FromXFile(XFileMesh&& source) {
    GfxMesh* mesh = new GfxMesh;
    mesh->positions = std::move(source.positions);
    mesh->normals = std::move(source.normals);
    mesh->texCoords = std::move(source.texCoords);
    mesh->indices = std::move(source.indices);
    mesh->attributes = std::move(source.attributes);
    mesh->fvf = MESH_FVF_XYZ | MESH_FVF_TEX1;
    if (source.hasNormals) mesh->fvf |= MESH_FVF_NORMAL;
    if (source.hasColours) {
        mesh->fvf |= MESH_FVF_DIFFUSE;
        mesh->colours = std::move(source.colours);
    }
    mesh->TrianglesChanged();
    mesh->VerticesChanged();
    // Must come last, since each of the two calls above clears the tree.
    mesh->faceTree.Build(mesh->positions, mesh->indices);
    return mesh;
}

// Reads normals (when fvf has them) and texCoords at every position's index without checking, so
// those arrays must be at least as long as positions.
void GfxMesh::VerticesChanged() {
    faceTree.Clear();
    bool hasNormal = (fvf & MESH_FVF_NORMAL) != 0;
    bool hasDiffuse = (fvf & MESH_FVF_DIFFUSE) != 0 && colours.size() == positions.size();
    // The bit is cleared in the mesh itself, so that the fvf given to the device matches the
    // layout packed here.
    if (!hasDiffuse) fvf &= ~MESH_FVF_DIFFUSE;
    // With normal and diffuse this is 3 + 3 + 1 + 2 = 9 floats, a stride of 36 bytes; without
    // diffuse it is 32.
    uint32_t floats = 3 + (hasNormal ? 3 : 0) + (hasDiffuse ? 1 : 0) + 2;
    stride = floats * 4;
    interleaved.resize(positions.size() * floats);
    float* out = interleaved.data();
    for (size_t i = 0; i < positions.size(); i++) {
        *out++ = positions[i].x;
        *out++ = positions[i].y;
        *out++ = positions[i].z;
        if (hasNormal) {
            *out++ = normals[i].x;
            *out++ = normals[i].y;
            *out++ = normals[i].z;
        }
        // The colour's bits are copied unchanged into a float-sized slot; a numeric conversion
        // would alter them.
        if (hasDiffuse) std::memcpy(out++, &colours[i], 4);
        *out++ = texCoords[i].x;
        *out++ = texCoords[i].y;
    }
}

void GfxMesh::TrianglesChanged() {
    faceTree.Clear();
    subsets.clear();
    // Only triangles that have both three indices and an attribute are used; leftovers in either
    // array are ignored.
    size_t faces = std::min(attributes.size(), indices.size() / 3);
    for (size_t f = 0; f < faces; f++) {
        uint32_t subset = attributes[f];
        // Faces of no material, and numbers no mesh could have, stay out of
        // every subset.
        if (subset >= 0x10000u) continue;
        // Subset numbers index the vector directly, so gaps become empty subsets: a lone face
        // numbered 5 creates 0 to 5.
        if (subset >= subsets.size()) subsets.resize(subset + 1);
        subsets[subset].indices.insert(subsets[subset].indices.end(), indices.begin() + (long)f * 3,
                                       indices.begin() + (long)f * 3 + 3);
    }
    // Each subset is drawn from the run of vertices it uses, so that a draw
    // hands the device only those.
    for (Subset& s : subsets) {
        if (s.indices.empty()) continue;
        uint32_t low = *std::min_element(s.indices.begin(), s.indices.end());
        uint32_t high = *std::max_element(s.indices.begin(), s.indices.end());
        s.firstVertex = low;
        // Indices 100, 105, 102 give firstVertex 100, vertexCount 6 and local 0, 5, 2. Unused
        // vertices inside the run are counted too.
        s.vertexCount = high - low + 1;
        s.local.resize(s.indices.size());
        for (size_t i = 0; i < s.indices.size(); i++) s.local[i] = s.indices[i] - low;
    }
}

// The reference to an existing subset's list lasts only until the next TrianglesChanged, which
// clears the subsets.
const std::vector<uint32_t>& GfxMesh::SubsetIndices(uint32_t subset) const {
    return subset < subsets.size() ? subsets[subset].indices : noTriangles;
}

GfxSkinMesh* GfxSkinMesh::Create(uint32_t faceCount, uint32_t vertexCount, uint32_t boneCount) {
    if (boneCount > MAX_BONES) return nullptr;
    GfxSkinMesh* skin = new GfxSkinMesh;
    skin->positions.resize(vertexCount);
    skin->normals.resize(vertexCount);
    skin->texCoords.resize(vertexCount);
    skin->indices.resize((size_t)faceCount * 3);
    skin->attributes.resize(faceCount);
    skin->boneCount = boneCount;
    skin->boneVertices.resize(boneCount);
    skin->boneWeights.resize(boneCount);
    return skin;
}

bool GfxSkinMesh::SetBoneInfluence(uint32_t bone, uint32_t count, const uint32_t* vertices, const float* weights) {
    if (bone >= boneCount || (count > 0 && (!vertices || !weights))) return false;
    // Every index is checked before anything is stored, so a failed call leaves the bone's earlier
    // influences intact. A successful one replaces them, and a count of 0 removes them.
    for (uint32_t i = 0; i < count; i++)
        if (vertices[i] >= positions.size()) return false;
    boneVertices[bone].assign(vertices, vertices + count);
    boneWeights[bone].assign(weights, weights + count);
    influencesDirty = true;
    // Forces the next UpdateSkinnedMesh to pose again even if the matrices are the same, since the
    // weights have changed.
    lastTarget = nullptr;
    return true;
}

GfxMesh* GfxSkinMesh::GenerateSkinnedMesh() const {
    GfxMesh* mesh = new GfxMesh;
    mesh->positions = positions;
    mesh->normals = normals;
    mesh->texCoords = texCoords;
    mesh->indices = indices;
    mesh->attributes = attributes;
    mesh->fvf = MESH_FVF_XYZ | MESH_FVF_NORMAL | MESH_FVF_TEX1;
    mesh->TrianglesChanged();
    mesh->VerticesChanged();
    return mesh;
}

// Regroups the per-bone lists by vertex with a counting sort, so that posing reads one contiguous
// run per vertex.
void GfxSkinMesh::BuildVertexInfluences() {
    size_t vertexCount = positions.size();
    std::vector<uint32_t> counts(vertexCount + 1, 0);
    for (uint32_t b = 0; b < boneCount; b++)
        for (uint32_t v : boneVertices[b]) counts[v]++;
    influenceStart.assign(vertexCount + 1, 0);
    // Running totals: counts 2, 0, 1 give starts 0, 2, 2, 3, so vertex 1 has an empty run.
    for (size_t v = 0; v < vertexCount; v++) influenceStart[v + 1] = influenceStart[v] + counts[v];
    vertexInfluences.assign(influenceStart[vertexCount], Influence{0, 0.0f});
    // A separate write cursor per vertex, because advancing influenceStart itself would destroy
    // the run boundaries.
    std::vector<uint32_t> fill(influenceStart.begin(), influenceStart.end() - 1);
    for (uint32_t b = 0; b < boneCount; b++)
        for (size_t i = 0; i < boneVertices[b].size(); i++)
            vertexInfluences[fill[boneVertices[b][i]]++] = Influence{b, boneWeights[b][i]};
    influencesDirty = false;
}

void GfxSkinMesh::UpdateSkinnedMesh(const Matrix* boneTransforms, GfxMesh* target) {
    if (!target || target->positions.size() != positions.size()) return;
    if (boneCount > 0 && !boneTransforms) return;
    // The matrices are compared byte by byte. With no bones the comparison is skipped, as
    // boneTransforms may then be null.
    if (lastTarget == target && lastTransforms.size() == boneCount &&
        (boneCount == 0 || std::memcmp(lastTransforms.data(), boneTransforms, sizeof(Matrix) * boneCount) == 0))
        return;
    if (influencesDirty) BuildVertexInfluences();
    for (size_t v = 0; v < positions.size(); v++) {
        uint32_t first = influenceStart[v], last = influenceStart[v + 1];
        // Without this case the empty sum would put the vertex at the origin.
        if (first == last) {
            target->positions[v] = positions[v];
            target->normals[v] = normals[v];
            continue;
        }
        // Weights are used as given, not rescaled to 1: x of 10 and 14 weighted 0.75 and 0.25
        // gives 7.5 + 3.5 = 11.
        Vector3 p{0, 0, 0}, n{0, 0, 0};
        for (uint32_t i = first; i < last; i++) {
            const Influence& influence = vertexInfluences[i];
            const Matrix& m = boneTransforms[influence.bone];
            // Bone matrices are affine: no division by w.
            Vector4 tp;
            Vector3 tn;
            Vec3Transform(&tp, &positions[v], &m);
            Vec3TransformNormal(&tn, &normals[v], &m);
            p.x += tp.x * influence.weight;
            p.y += tp.y * influence.weight;
            p.z += tp.z * influence.weight;
            n.x += tn.x * influence.weight;
            n.y += tn.y * influence.weight;
            n.z += tn.z * influence.weight;
        }
        target->positions[v] = p;
        target->normals[v] = n;
    }
    // The device reads the interleaved copy, so the new pose would not be drawn without this.
    target->VerticesChanged();
    lastTarget = target;
    lastTransforms.assign(boneTransforms, boneTransforms + boneCount);
    skinCount++;
}

int32_t GfxMesh::DrawSubset(GfxDevice* device, uint32_t subset) const {
    if (!device || subset >= subsets.size()) return GFX_OK;
    const Subset& s = subsets[subset];
    if (s.local.empty()) return GFX_OK;
    // stride is in bytes but interleaved holds floats, hence the division: firstVertex 100 at
    // stride 36 starts 900 floats in. The local indices count from that vertex.
    return device->DrawIndexedPrimitiveUp(PT_TRIANGLELIST, s.vertexCount, (uint32_t)(s.local.size() / 3),
                                          s.local.data(), INDEX_32,
                                          interleaved.data() + (size_t)s.firstVertex * (stride / 4), stride, fvf);
}
