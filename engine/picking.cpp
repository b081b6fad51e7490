#include "engine/picking.h"

#include "engine/graphics_device.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/render_state.h"
#include "platform/gfx/mesh_buffer.h"

#include <algorithm>
#include <cmath>

// Both tests keep the nearest hit so far in best and accept a face whose t
// lies in 0..best, so that of two faces at the same distance (a ray through a
// shared edge) the later one wins. Everything is single precision in this
// order; edge hits depend on it. The face loops are the reference; the tree
// walks below visit fewer faces through the same per-face tests and keep the
// loops' answer: the nearest t and, of equal t, the later face.

namespace {

// The general ray against one face: false unless the face's centre lies
// within range, the face is turned towards the ray, t lies in 0..limit and
// the point is on the face.
bool HitFace(const Vector3& u, const Vector3& v, const Vector3& w, const Vector3& o, const Vector3& d,
             float rangeSq, float limit, float* tOut, Vector3* pOut, Vector3* nOut) {
    // Only the face's centre is held against the range; the hit itself may
    // lie farther out.
    Vector3 centre{(u.x + v.x + w.x) / 3.0f, (u.y + v.y + w.y) / 3.0f, (u.z + v.z + w.z) / 3.0f};
    Vector3 toCentre;
    Vec3Subtract(&toCentre, &centre, &o);
    if (Vec3LengthSq(&toCentre) > rangeSq) return false;

    Vector3 e1, e2, n;
    Vec3Subtract(&e1, &v, &u);
    Vec3Subtract(&e2, &w, &u);
    Vec3Cross(&n, &e1, &e2);
    float facing = Vec3Dot(&n, &d);
    if (!(facing < 0.0f)) return false;  // seen from behind, edge-on or without area

    Vector3 toU;
    Vec3Subtract(&toU, &u, &o);
    float t = Vec3Dot(&toU, &n) / facing;
    if (!(t >= 0.0f && t <= limit)) return false;

    Vector3 step, p;
    Vec3Scale(&step, &d, t);
    Vec3Add(&p, &o, &step);
    const Vector3* corners[3] = {&u, &v, &w};
    for (int e = 0; e < 3; ++e) {
        const Vector3& s = *corners[e];
        const Vector3& en = *corners[(e + 1) % 3];
        Vector3 toS, edge, side;
        Vec3Subtract(&toS, &s, &p);
        Vec3Subtract(&edge, &en, &s);
        Vec3Cross(&side, &toS, &edge);
        if (!(Vec3Dot(&n, &side) >= 0.0f)) return false;
    }
    *tOut = t;
    *pOut = p;
    *nOut = n;
    return true;
}

// A vertical ray against one face: inside on x and z alone, on the side the
// ray's direction selects, turned towards the ray, t in 0..limit.
bool HitFaceVertical(const Vector3& u, const Vector3& v, const Vector3& w, const Vector3& o, float dy, float limit,
                     float* tOut) {
    const Vector3* corners[3] = {&u, &v, &w};
    for (int e = 0; e < 3; ++e) {
        const Vector3& s = *corners[e];
        const Vector3& en = *corners[(e + 1) % 3];
        if (!(dy * ((s.x - o.x) * (en.z - s.z) - (s.z - o.z) * (en.x - s.x)) >= 0.0f)) return false;
    }
    Vector3 e1, e2, n;
    Vec3Subtract(&e1, &v, &u);
    Vec3Subtract(&e2, &w, &u);
    Vec3Cross(&n, &e1, &e2);
    float facing = n.y * dy;
    if (!(facing < 0.0f)) return false;

    Vector3 toU;
    Vec3Subtract(&toU, &u, &o);
    float t = Vec3Dot(&toU, &n) / facing;
    if (!(t >= 0.0f && t <= limit)) return false;
    *tOut = t;
    return true;
}

bool FaceCorners(const Vector3* positions, size_t positionCount, const uint32_t* indices, size_t f,
                 const Vector3** u, const Vector3** v, const Vector3** w) {
    uint32_t iu = indices[f * 3], iv = indices[f * 3 + 1], iw = indices[f * 3 + 2];
    if (iu >= positionCount || iv >= positionCount || iw >= positionCount) return false;
    *u = &positions[iu];
    *v = &positions[iv];
    *w = &positions[iw];
    return true;
}

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Where a ray with direction d enters and leaves a node's box grown by
// margin: false when it misses the box or leaves it before t 0. An axis the
// ray does not move along needs the origin inside the slab.
bool RayBox(const FaceTreeNode& node, const float o[3], const float d[3], float margin, float* enter) {
    float near = 0.0f;
    float far = INFINITY;
    for (int a = 0; a < 3; a++) {
        float lo = node.min[a] - margin;
        float hi = node.max[a] + margin;
        if (d[a] == 0.0f) {
            if (o[a] < lo || o[a] > hi) return false;
            continue;
        }
        float t1 = (lo - o[a]) / d[a];
        float t2 = (hi - o[a]) / d[a];
        if (t1 > t2) std::swap(t1, t2);
        near = std::max(near, t1);
        far = std::min(far, t2);
        if (near > far) return false;
    }
    *enter = near;
    return true;
}

// How far the ray tests' rounding may carry a hit point beyond a padded box,
// for a ray from o: it grows with the origin's distance from the mesh.
float RoundingMargin(const FaceTree& tree, const Vector3& o) {
    float reach = std::max({std::fabs(o.x), std::fabs(o.y), std::fabs(o.z), tree.extent});
    return 1e-4f * (reach + 1.0f);
}

// Each level of the tree halves its faces, so no walk holds more than 33
// nodes waiting.
constexpr int TREE_STACK = 64;

// The general ray through the tree: nodes are visited nearer child first,
// and a node the ray enters only beyond the best hit so far is passed over
// (with a margin, so that a face the loop would take at exactly that
// distance is still tested).
int WalkTree(const FaceTree& tree, const Vector3* positions, size_t positionCount, const uint32_t* indices,
             Vector3* hitPoint, const Vector3& o, Vector3* direction, float* range) {
    const Vector3 d = *direction;
    const float rangeSq = *range * *range;
    const float oa[3] = {o.x, o.y, o.z};
    const float da[3] = {d.x, d.y, d.z};
    const float margin = RoundingMargin(tree, o);
    float best = PICK_MISS_DISTANCE;
    int hit = -1;
    Vector3 bestPoint{}, bestNormal{};
    uint32_t stack[TREE_STACK];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const FaceTreeNode& node = tree.nodes[stack[--top]];
        float enter;
        if (!RayBox(node, oa, da, margin, &enter) || enter > best * 1.0001f) continue;
        if (node.count == 0) {
            const uint32_t first = (uint32_t)(&node - tree.nodes.data()) + 1;
            const uint32_t second = node.first;
            float enterFirst = INFINITY, enterSecond = INFINITY;
            bool hitsFirst = RayBox(tree.nodes[first], oa, da, margin, &enterFirst);
            bool hitsSecond = RayBox(tree.nodes[second], oa, da, margin, &enterSecond);
            // The nearer child is pushed last, so it is visited first.
            if (enterFirst <= enterSecond) {
                if (hitsSecond) stack[top++] = second;
                if (hitsFirst) stack[top++] = first;
            } else {
                if (hitsFirst) stack[top++] = first;
                if (hitsSecond) stack[top++] = second;
            }
            continue;
        }
        for (uint32_t i = node.first; i < node.first + node.count; i++) {
            const uint32_t f = tree.faces[i];
            const Vector3 *u, *v, *w;
            if (!FaceCorners(positions, positionCount, indices, f, &u, &v, &w)) continue;
            float t;
            Vector3 p, n;
            if (!HitFace(*u, *v, *w, o, d, rangeSq, best, &t, &p, &n)) continue;
            if (t == best && (int)f < hit) continue;
            best = t;
            hit = (int)f;
            bestPoint = p;
            bestNormal = n;
        }
    }
    if (hit >= 0) {
        *hitPoint = bestPoint;
        *direction = bestNormal;
    }
    *range = best;
    return hit;
}

// The vertical ray through the tree: only nodes over or under the origin
// on x and z. Their heights are not used to pass nodes over: for a face
// standing nearly upright the test's t may put the hit far off the face.
int WalkTreeVertical(const FaceTree& tree, const Vector3* positions, size_t positionCount, const uint32_t* indices,
                     Vector3* hitPoint, const Vector3& o, float dy, float* range) {
    const float margin = RoundingMargin(tree, o);
    float best = PICK_MISS_DISTANCE;
    int hit = -1;
    uint32_t stack[TREE_STACK];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const uint32_t index = stack[--top];
        const FaceTreeNode& node = tree.nodes[index];
        if (o.x < node.min[0] - margin || o.x > node.max[0] + margin || o.z < node.min[2] - margin ||
            o.z > node.max[2] + margin)
            continue;
        if (node.count == 0) {
            stack[top++] = node.first;
            stack[top++] = index + 1;
            continue;
        }
        for (uint32_t i = node.first; i < node.first + node.count; i++) {
            const uint32_t f = tree.faces[i];
            const Vector3 *u, *v, *w;
            if (!FaceCorners(positions, positionCount, indices, f, &u, &v, &w)) continue;
            float t;
            if (!HitFaceVertical(*u, *v, *w, o, dy, best, &t)) continue;
            if (t == best && (int)f < hit) continue;
            best = t;
            hit = (int)f;
        }
    }
    if (hit >= 0) *hitPoint = Vector3{o.x, o.y + best * dy, o.z};
    *range = best;
    return hit;
}

}  // namespace

int PickTriangles(const Vector3* positions, size_t positionCount, const uint32_t* indices, size_t faceCount,
                  Vector3* hitPoint, const Vector3* origin, Vector3* direction, float* range) {
    const Vector3 o = *origin;
    const Vector3 d = *direction;
    const float rangeSq = *range * *range;
    float best = PICK_MISS_DISTANCE;
    int hit = -1;
    for (size_t f = 0; f < faceCount; ++f) {
        const Vector3 *u, *v, *w;
        if (!FaceCorners(positions, positionCount, indices, f, &u, &v, &w)) continue;
        float t;
        Vector3 p, n;
        if (!HitFace(*u, *v, *w, o, d, rangeSq, best, &t, &p, &n)) continue;
        *hitPoint = p;
        *direction = n;
        hit = (int)f;
        best = t;
    }
    *range = best;
    return hit;
}

int PickTrianglesVertical(const Vector3* positions, size_t positionCount, const uint32_t* indices,
                          size_t faceCount, Vector3* hitPoint, const Vector3* origin, const Vector3* direction,
                          float* range) {
    const Vector3 o = *origin;
    const float dy = direction->y;
    float best = PICK_MISS_DISTANCE;
    int hit = -1;
    for (size_t f = 0; f < faceCount; ++f) {
        const Vector3 *u, *v, *w;
        if (!FaceCorners(positions, positionCount, indices, f, &u, &v, &w)) continue;
        float t;
        if (!HitFaceVertical(*u, *v, *w, o, dy, best, &t)) continue;
        *hitPoint = Vector3{o.x, o.y + t * dy, o.z};
        hit = (int)f;
        best = t;
    }
    *range = best;
    return hit;
}

int PickTree(const FaceTree& tree, const Vector3* positions, size_t positionCount, const uint32_t* indices,
             Vector3* hitPoint, const Vector3* origin, Vector3* direction, float* range) {
    if (tree.Empty()) {
        *range = PICK_MISS_DISTANCE;
        return -1;
    }
    return WalkTree(tree, positions, positionCount, indices, hitPoint, *origin, direction, range);
}

int PickTreeVertical(const FaceTree& tree, const Vector3* positions, size_t positionCount, const uint32_t* indices,
                     Vector3* hitPoint, const Vector3* origin, const Vector3* direction, float* range) {
    if (tree.Empty()) {
        *range = PICK_MISS_DISTANCE;
        return -1;
    }
    return WalkTreeVertical(tree, positions, positionCount, indices, hitPoint, *origin, direction->y, range);
}

int PickMesh(Mesh* mesh, Vector3* hitPoint, const Vector3* origin, Vector3* direction, float* range) {
    if (direction->x == 0.0f && direction->z == 0.0f)
        return PickMeshVertical(mesh, hitPoint, origin, direction, range);
    if (!mesh || !mesh->d3dxMesh) {
        *range = PICK_MISS_DISTANCE;
        return -1;
    }
    const GfxMesh* g = mesh->d3dxMesh;
    // Rays of infinite or undefined parts, and meshes whose tree has gone,
    // take the face loop; its answer for them is still the one to give.
    if (!g->faceTree.Empty() && IsFinite(*origin) && IsFinite(*direction) && std::isfinite(*range)) {
        return WalkTree(g->faceTree, g->positions.data(), g->positions.size(), g->indices.data(), hitPoint,
                        *origin, direction, range);
    }
    return PickTriangles(g->positions.data(), g->positions.size(), g->indices.data(), g->indices.size() / 3,
                         hitPoint, origin, direction, range);
}

int PickMeshVertical(Mesh* mesh, Vector3* hitPoint, const Vector3* origin, Vector3* direction, float* range) {
    if (!mesh || !mesh->d3dxMesh) {
        *range = PICK_MISS_DISTANCE;
        return -1;
    }
    const GfxMesh* g = mesh->d3dxMesh;
    if (!g->faceTree.Empty() && IsFinite(*origin) && std::isfinite(direction->y)) {
        return WalkTreeVertical(g->faceTree, g->positions.data(), g->positions.size(), g->indices.data(), hitPoint,
                                *origin, direction->y, range);
    }
    return PickTrianglesVertical(g->positions.data(), g->positions.size(), g->indices.data(), g->indices.size() / 3,
                                 hitPoint, origin, direction, range);
}

namespace {

// The lines take white ambient light; it stays white afterwards, and callers
// set their own before the next lit drawing.
void DrawWireframe(Model* model, Mesh* mesh) {
    GfxDevice* device = GetDevice();
    if (!device) return;
    SetAmbientColor(0xFFFFFFFFu);
    device->SetRenderState(RS_FILLMODE, FILL_WIREFRAME);
    if (model)
        Model::Draw(model);
    else
        Mesh::Draw(mesh, BLEND_ALPHA, 1.0f);
    device->SetRenderState(RS_FILLMODE, FILL_SOLID);
    SetAmbientColor(0xFFFFFFFFu);
}

}  // namespace

void DrawModelWireframe(Model* model) { DrawWireframe(model, nullptr); }

void DrawMeshWireframe(Mesh* mesh) { DrawWireframe(nullptr, mesh); }
