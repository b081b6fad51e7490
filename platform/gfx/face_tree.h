#pragma once
// A bounding-volume hierarchy over a triangle list, so that a ray visits
// only the triangles whose boxes it passes through. The boxes are padded
// beyond the triangles, generously enough that single-precision ray tests
// which accept a point slightly off a triangle still find it inside the
// triangle's box; the tree only narrows the search, the ray test decides.
#include "platform/math/math3d.h"

#include <cstdint>
#include <vector>

struct FaceTreeNode {
    float min[3];
    float max[3];
    // A leaf holds count faces from faces[first]; an inner node (count 0)
    // has its first child right after it and its second at first.
    uint32_t first;
    uint32_t count;
};

class FaceTree {
public:
    // Faces naming a position past the end are left out, as the ray tests
    // skip them.
    void Build(const std::vector<Vector3>& positions, const std::vector<uint32_t>& indices);
    void Clear();
    bool Empty() const { return nodes.empty(); }

    std::vector<FaceTreeNode> nodes;  // nodes[0] is the root
    std::vector<uint32_t> faces;      // face numbers, leaf by leaf
    // The largest coordinate magnitude in the mesh; the ray tests' rounding
    // grows with it and with the ray's origin.
    float extent = 0.0f;
};
