#pragma once
#include "platform/math/math3d.h"

#include <cstddef>
#include <cstdint>

struct Mesh;
class FaceTree;
struct Model;

// Rays against the triangles of a mesh, in the mesh's own coordinates.

// What a miss leaves in the distance.
constexpr float PICK_MISS_DISTANCE = 1000000.0f;

// Returns the index of the face hit, or -1. On a hit: hitPoint, direction =
// the face's normal (not normalised), range = the ray parameter of the hit.
// On a miss range = PICK_MISS_DISTANCE and the rest is left alone. A ray with
// x and z of the direction both 0 goes to PickMeshVertical. A null mesh is a
// miss.
int PickMesh(Mesh* mesh, Vector3* hitPoint, const Vector3* origin, Vector3* direction, float* range);
// A vertical ray: writes the hit point and the distance, keeps the direction
// and ignores the range as a limit.
int PickMeshVertical(Mesh* mesh, Vector3* hitPoint, const Vector3* origin, Vector3* direction, float* range);

// The same two tests over bare arrays: faceCount triangles of three indices
// each into positions. Faces naming a position past positionCount are skipped.
int PickTriangles(const Vector3* positions, size_t positionCount, const uint32_t* indices, size_t faceCount,
                  Vector3* hitPoint, const Vector3* origin, Vector3* direction, float* range);
int PickTrianglesVertical(const Vector3* positions, size_t positionCount, const uint32_t* indices,
                          size_t faceCount, Vector3* hitPoint, const Vector3* origin, const Vector3* direction,
                          float* range);

// The same two tests through a mesh's face tree (built over the same
// arrays), giving exactly the face loops' answers. An empty tree is a miss.
int PickTree(const FaceTree& tree, const Vector3* positions, size_t positionCount, const uint32_t* indices,
             Vector3* hitPoint, const Vector3* origin, Vector3* direction, float* range);
int PickTreeVertical(const FaceTree& tree, const Vector3* positions, size_t positionCount, const uint32_t* indices,
                     Vector3* hitPoint, const Vector3* origin, const Vector3* direction, float* range);

// The garage's mark of the selected part: the model or mesh drawn as lines.
void DrawModelWireframe(Model* model);
void DrawMeshWireframe(Mesh* mesh);
