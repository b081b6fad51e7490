#pragma once
// Triangle meshes for the sample data, gathered face by face and written as
// text .x files with one normal per face and a material per face.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

using MeshPoint = std::array<float, 3>;

MeshPoint Cross(const MeshPoint& a, const MeshPoint& b);
MeshPoint Minus(const MeshPoint& a, const MeshPoint& b);
float Dot(const MeshPoint& a, const MeshPoint& b);

struct MeshColour {
    float r, g, b;
    float emissive;  // share of the colour given off without light
};

// Triangles gathered with their material and the way each faces. The ray
// tests take the cross product of a face's first two edges as its front, and
// the device draws that side, so every face is wound to make that point where
// the face should be seen and collided from; front is also its normal.
class MeshBuilder {
public:
    void Triangle(MeshPoint a, MeshPoint b, MeshPoint c, const MeshPoint& front, uint32_t material);
    // Corners in order around the quad.
    void Quad(const MeshPoint& a, const MeshPoint& b, const MeshPoint& c, const MeshPoint& d,
              const MeshPoint& front, uint32_t material);
    // A level quad over x0..x1, z0..z1 at height y.
    void Level(float x0, float z0, float x1, float z1, float y, bool up, uint32_t material);
    // An upright quad from (x0, z0) to (x1, z1), y0..y1, facing front.
    void Upright(float x0, float z0, float x1, float z1, float y0, float y1, const MeshPoint& front,
                 uint32_t material);
    // A closed box standing on y0: its top and four sides, all facing out.
    void Box(float x0, float z0, float x1, float z1, float y0, float y1, uint32_t material);

    std::vector<uint8_t> Write(const std::string& name, const std::vector<MeshColour>& colours) const;

private:
    std::vector<MeshPoint> points;
    std::vector<std::array<uint32_t, 3>> faces;
    std::vector<MeshPoint> fronts;
    std::vector<uint32_t> materials;
};
