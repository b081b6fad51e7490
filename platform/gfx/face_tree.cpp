/*
 * Sorts a mesh's triangles into a binary tree of padded boxes for rays to descend. Build measures
 * the mesh, makes a box for each usable face and passes the shared node and face arrays to
 * Builder, which reorders the faces in place while appending nodes depth first. The node array
 * stays empty when the extent is not finite or no face is usable.
 */
#include "platform/gfx/face_tree.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t LEAF_FACES = 4;

struct FaceBox {
    float min[3];
    float max[3];
    float centre[3];
};

float Axis(const Vector3& v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }

// The box of one face, padded. A face whose corners are nearly in a line
// has a normal made mostly of rounding, and the ray test's notion of its
// plane may then lie as far off as its longest edge; its box is padded by
// that edge.
FaceBox BoxOfFace(const Vector3& u, const Vector3& v, const Vector3& w, float pad) {
    FaceBox box;
    float longest = 0.0f;
    for (int a = 0; a < 3; a++) {
        box.min[a] = std::min({Axis(u, a), Axis(v, a), Axis(w, a)});
        box.max[a] = std::max({Axis(u, a), Axis(v, a), Axis(w, a)});
        box.centre[a] = (box.min[a] + box.max[a]) * 0.5f;
        longest = std::max(longest, box.max[a] - box.min[a]);
    }
    Vector3 e1{v.x - u.x, v.y - u.y, v.z - u.z};
    Vector3 e2{w.x - u.x, w.y - u.y, w.z - u.z};
    double nx = (double)e1.y * e2.z - (double)e1.z * e2.y;
    double ny = (double)e1.z * e2.x - (double)e1.x * e2.z;
    double nz = (double)e1.x * e2.y - (double)e1.y * e2.x;
    // The squared cross product equals l1 * l2 * sin^2 of the angle at u, so comparing it with
    // 1e-4 * l1 * l2 tests the sine without a root or a division.
    double area2 = nx * nx + ny * ny + nz * nz;
    double l1 = (double)e1.x * e1.x + (double)e1.y * e1.y + (double)e1.z * e1.z;
    double l2 = (double)e2.x * e2.x + (double)e2.y * e2.y + (double)e2.z * e2.z;
    // sin of the corner angle at u below 1e-2: a sliver.
    float extra = area2 < 1e-4 * l1 * l2 ? longest * 2.0f : 0.0f;
    for (int a = 0; a < 3; a++) {
        box.min[a] -= pad + extra;
        box.max[a] += pad + extra;
    }
    return box;
}

struct Builder {
    const std::vector<FaceBox>& boxes;
    std::vector<FaceTreeNode>& nodes;
    std::vector<uint32_t>& faces;

    // Builds the node for faces[begin, end) at the end of nodes.
    void Node(uint32_t begin, uint32_t end) {
        // The slot is claimed first so that the parent precedes its children. The node is filled
        // in a local and stored by index, because pushes in the recursion can move the array.
        const uint32_t index = (uint32_t)nodes.size();
        nodes.push_back({});
        FaceTreeNode node{};
        float centreMin[3], centreMax[3];
        for (int a = 0; a < 3; a++) {
            node.min[a] = INFINITY;
            node.max[a] = -INFINITY;
            centreMin[a] = INFINITY;
            centreMax[a] = -INFINITY;
        }
        for (uint32_t i = begin; i < end; i++) {
            const FaceBox& b = boxes[faces[i]];
            for (int a = 0; a < 3; a++) {
                node.min[a] = std::min(node.min[a], b.min[a]);
                node.max[a] = std::max(node.max[a], b.max[a]);
                centreMin[a] = std::min(centreMin[a], b.centre[a]);
                centreMax[a] = std::max(centreMax[a], b.centre[a]);
            }
        }
        int axis = 0;
        for (int a = 1; a < 3; a++)
            if (centreMax[a] - centreMin[a] > centreMax[axis] - centreMin[axis]) axis = a;
        // Faces whose centres coincide cannot be separated by centre, so they share one leaf,
        // which may then exceed LEAF_FACES.
        if (end - begin <= LEAF_FACES || !(centreMax[axis] > centreMin[axis])) {
            node.first = begin;
            node.count = end - begin;
            nodes[index] = node;
            return;
        }
        const uint32_t middle = begin + (end - begin) / 2;
        // A partition around the middle is enough. It moves entries within [begin, end) alone, so
        // leaves already written keep their ranges.
        std::nth_element(faces.begin() + begin, faces.begin() + middle, faces.begin() + end,
                         [&](uint32_t a, uint32_t b) { return boxes[a].centre[axis] < boxes[b].centre[axis]; });
        Node(begin, middle);
        // Known only once the whole first subtree is in place. Five faces with distinct centres
        // split 2 and 3: root at 0, first leaf at 1, so first becomes 2.
        node.first = (uint32_t)nodes.size();
        node.count = 0;
        Node(middle, end);
        nodes[index] = node;
    }
};

}  // namespace

void FaceTree::Build(const std::vector<Vector3>& positions, const std::vector<uint32_t>& indices) {
    Clear();
    extent = 0.0f;
    for (const Vector3& p : positions)
        extent = std::max({extent, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    if (!std::isfinite(extent)) return;  // such a mesh is left to the face loop
    // The + 1 keeps a margin for tiny meshes: extent 0 gives 0.001, extent 99 gives 0.1.
    const float pad = 1e-3f * (extent + 1.0f);
    const size_t faceCount = indices.size() / 3;
    std::vector<FaceBox> boxes(faceCount);
    for (size_t f = 0; f < faceCount; f++) {
        uint32_t iu = indices[f * 3], iv = indices[f * 3 + 1], iw = indices[f * 3 + 2];
        // boxes is indexed by face number, so a skipped face just leaves its slot unused.
        if (iu >= positions.size() || iv >= positions.size() || iw >= positions.size()) continue;
        boxes[f] = BoxOfFace(positions[iu], positions[iv], positions[iw], pad);
        faces.push_back((uint32_t)f);
    }
    if (faces.empty()) return;
    nodes.reserve(2 * faces.size() / LEAF_FACES + 1);
    Builder{boxes, nodes, faces}.Node(0, (uint32_t)faces.size());
}

void FaceTree::Clear() {
    nodes.clear();
    faces.clear();
}
