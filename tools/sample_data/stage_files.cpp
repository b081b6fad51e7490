#include "tools/sample_data/stage_files.h"

#include "tools/sample_data/xfile_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using Point = std::array<float, 3>;

Point Cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Point Minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

float Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Triangles gathered with their material and the way each faces. The ray
// tests take the cross product of a face's first two edges as its front, so
// every face is wound to make that point where the face should be seen and
// collided from.
class MeshBuilder {
public:
    void Triangle(Point a, Point b, Point c, const Point& front, uint32_t material) {
        if (Dot(Cross(Minus(b, a), Minus(c, a)), front) < 0.0f) std::swap(b, c);
        uint32_t first = (uint32_t)points.size();
        points.insert(points.end(), {a, b, c});
        faces.push_back({first, first + 1, first + 2});
        fronts.push_back(front);
        materials.push_back(material);
    }
    // Corners in order around the quad.
    void Quad(const Point& a, const Point& b, const Point& c, const Point& d, const Point& front,
              uint32_t material) {
        Triangle(a, b, c, front, material);
        Triangle(a, c, d, front, material);
    }
    // A level quad over x0..x1, z0..z1 at height y.
    void Level(float x0, float z0, float x1, float z1, float y, bool up, uint32_t material) {
        Quad({x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, {0, up ? 1.0f : -1.0f, 0}, material);
    }
    // An upright quad from (x0, z0) to (x1, z1), y0..y1, facing front.
    void Upright(float x0, float z0, float x1, float z1, float y0, float y1, const Point& front,
                 uint32_t material) {
        Quad({x0, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z0}, front, material);
    }
    // A closed box standing on y0: its top and four sides, all facing out.
    void Box(float x0, float z0, float x1, float z1, float y0, float y1, uint32_t material) {
        Level(x0, z0, x1, z1, y1, true, material);
        Upright(x0, z0, x1, z0, y0, y1, {0, 0, -1}, material);
        Upright(x0, z1, x1, z1, y0, y1, {0, 0, 1}, material);
        Upright(x0, z0, x0, z1, y0, y1, {-1, 0, 0}, material);
        Upright(x1, z0, x1, z1, y0, y1, {1, 0, 0}, material);
    }

    struct Colour {
        float r, g, b;
        float emissive;  // share of the colour given off without light
    };
    std::vector<uint8_t> Write(const std::string& name, const std::vector<Colour>& colours) const {
        XFileWriter w;
        w.Open("Mesh", name);
        std::vector<float> coordinates;
        for (const Point& p : points) coordinates.insert(coordinates.end(), p.begin(), p.end());
        w.Ints({(uint32_t)points.size()});
        w.Floats(coordinates);
        std::vector<uint32_t> faceList = {(uint32_t)faces.size()};
        for (const auto& f : faces) faceList.insert(faceList.end(), {3, f[0], f[1], f[2]});
        w.Ints(faceList);

        // One normal per face, the way it faces.
        w.Open("MeshNormals");
        std::vector<float> normals;
        for (const Point& n : fronts) normals.insert(normals.end(), n.begin(), n.end());
        w.Ints({(uint32_t)fronts.size()});
        w.Floats(normals);
        std::vector<uint32_t> normalFaces = {(uint32_t)faces.size()};
        for (uint32_t f = 0; f < faces.size(); f++) normalFaces.insert(normalFaces.end(), {3, f, f, f});
        w.Ints(normalFaces);
        w.Close();

        w.Open("MeshMaterialList");
        std::vector<uint32_t> list = {(uint32_t)colours.size(), (uint32_t)materials.size()};
        list.insert(list.end(), materials.begin(), materials.end());
        w.Ints(list);
        for (const Colour& c : colours) {
            w.Open("Material");
            w.Floats({c.r, c.g, c.b, 1, 0, 0, 0, 0, c.r * c.emissive, c.g * c.emissive, c.b * c.emissive});
            w.Close();
        }
        w.Close();
        w.Close();
        return w.Text();
    }

private:
    std::vector<Point> points;
    std::vector<std::array<uint32_t, 3>> faces;
    std::vector<Point> fronts;
    std::vector<uint32_t> materials;
};

// A floor of square cells whose materials alternate between 0 and 1.
void CheckerFloor(MeshBuilder* b, float x0, float z0, float x1, float z1, float cell) {
    int columns = (int)((x1 - x0) / cell + 0.5f);
    int rows = (int)((z1 - z0) / cell + 0.5f);
    for (int i = 0; i < columns; i++)
        for (int j = 0; j < rows; j++) {
            float x = x0 + (float)i * cell;
            float z = z0 + (float)j * cell;
            b->Level(x, z, x + cell, z + cell, 0.0f, true, (uint32_t)((i + j) % 2));
        }
}

// Walls around x0..x1, z0..z1 facing inwards, in segments of about 10.
void OuterWalls(MeshBuilder* b, float x0, float z0, float x1, float z1, float height) {
    auto wall = [&](float ax, float az, float bx, float bz, const Point& front) {
        float length = std::max(std::abs(bx - ax), std::abs(bz - az));
        int segments = std::max(1, (int)(length / 10.0f + 0.5f));
        for (int s = 0; s < segments; s++) {
            float t0 = (float)s / (float)segments, t1 = (float)(s + 1) / (float)segments;
            b->Upright(ax + (bx - ax) * t0, az + (bz - az) * t0, ax + (bx - ax) * t1, az + (bz - az) * t1, 0.0f,
                       height, front, 2);
        }
    };
    wall(x0, z0, x1, z0, {0, 0, 1});
    wall(x0, z1, x1, z1, {0, 0, -1});
    wall(x0, z0, x0, z1, {1, 0, 0});
    wall(x1, z0, x1, z1, {-1, 0, 0});
}

void FullLayout(MeshBuilder* b) {
    // The ramp up to the platform, its sides closed down to the floor.
    b->Quad({10, 0, 0}, {14, 0, 0}, {14, 2, 6}, {10, 2, 6}, {0, 3, -1}, 2);
    b->Triangle({10, 0, 0}, {10, 0, 6}, {10, 2, 6}, {-1, 0, 0}, 2);
    b->Triangle({14, 0, 0}, {14, 0, 6}, {14, 2, 6}, {1, 0, 0}, 2);
    // The platform; its front is open where the ramp meets it.
    b->Level(10, 6, 18, 14, 2, true, 2);
    b->Upright(14, 6, 18, 6, 0, 2, {0, 0, -1}, 2);
    b->Upright(10, 14, 18, 14, 0, 2, {0, 0, 1}, 2);
    b->Upright(10, 6, 10, 14, 0, 2, {-1, 0, 0}, 2);
    b->Upright(18, 6, 18, 14, 0, 2, {1, 0, 0}, 2);

    b->Box(-6, 4, -2, 8, 0, 0.5f, 2);
    b->Box(-14, 4, -10, 8, 0, 1.5f, 2);
    b->Level(-20, -20, -12, -12, 3, false, 2);
    b->Upright(2, -8, 10, -8, 0, 4, {0, 0, -1}, 2);
    b->Upright(2, -8, 10, -8, 0, 4, {0, 0, 1}, 2);
    b->Box(-8, -10, -4, -6, 0, 4, 2);
}

void SideViewLayout(MeshBuilder* b) {
    CheckerFloor(b, -60, -4, 60, 4, 4);
    OuterWalls(b, -60, -4, 60, 4, 6);
    b->Box(10, -4, 14, 4, 0, 0.5f, 2);
    b->Box(30, -4, 34, 4, 0, 1.5f, 2);
}

}  // namespace

std::vector<uint8_t> MakeStageMesh(int number, uint32_t flags) {
    MeshBuilder b;
    if (flags & STAGE_SIDE_VIEW) {
        SideViewLayout(&b);
    } else {
        CheckerFloor(&b, -20, -20, 20, 20, 4);
        OuterWalls(&b, -20, -20, 20, 20, 6);
        if (!(flags & STAGE_FLAT)) FullLayout(&b);
    }
    float tint = 0.05f * (float)(number % 8);
    std::vector<MeshBuilder::Colour> colours = {
        {0.35f + tint, 0.4f, 0.45f - tint, 0.4f},
        {0.25f + tint, 0.3f, 0.35f - tint, 0.4f},
        (flags & STAGE_GLOW) ? MeshBuilder::Colour{0.1f, 0.1f, 0.1f, 0.0f}
                             : MeshBuilder::Colour{0.6f, 0.55f, 0.5f, 0.4f},
    };
    char name[16];
    std::snprintf(name, sizeof name, "map_%02d", number);
    return b.Write(name, colours);
}

std::vector<uint8_t> MakeStageObjectMesh() {
    MeshBuilder b;
    const float crates[][2] = {{4, 12}, {-16, 14}, {16, -14}, {-2, -16}};
    for (const auto& c : crates) b.Box(c[0] - 0.5f, c[1] - 0.5f, c[0] + 0.5f, c[1] + 0.5f, 0, 1, 0);
    return b.Write("map_obj", {{0.6f, 0.45f, 0.2f, 0.5f}});
}

std::vector<uint8_t> MakeSkyMesh() {
    const float s = 200.0f;
    MeshBuilder b;
    b.Level(-s, -s, s, s, s, false, 0);
    b.Level(-s, -s, s, s, -s, true, 1);
    b.Upright(-s, -s, s, -s, -s, s, {0, 0, 1}, 0);
    b.Upright(-s, s, s, s, -s, s, {0, 0, -1}, 0);
    b.Upright(-s, -s, -s, s, -s, s, {1, 0, 0}, 0);
    b.Upright(s, -s, s, s, -s, s, {-1, 0, 0}, 0);
    return b.Write("map_sky", {{0.3f, 0.45f, 0.8f, 1.0f}, {0.15f, 0.2f, 0.3f, 1.0f}});
}

std::vector<uint8_t> MakeStage01() { return MakeStageMesh(1, 0); }
