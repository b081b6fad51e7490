#include "tools/sample_data/shot_meshes.h"

#include "tools/sample_data/mesh_builder.h"
#include "tools/sample_data/xfile_writer.h"

#include <array>
#include <cmath>
#include <string>

namespace {

using Point = MeshPoint;

struct Ring {
    float z;
    float radius;  // 0: a single point on the axis
};

// A closed convex solid turned round the z axis through the rings, front to
// back, with sides faces round; a ring of radius above 0 at either end gets a
// flat cap. Corners are shared between the faces that meet there, with one
// smooth normal each: the software renderer shades every vertex it is given,
// and a battle may draw a hundred shots at once. Every face is turned
// outwards, the side the device draws.
class Lathe {
public:
    Lathe(const std::vector<Ring>& rings, int sides) : centre{0.0f, 0.0f, (rings.front().z + rings.back().z) / 2.0f} {
        const float pi = 3.14159265f;
        std::vector<std::vector<uint32_t>> loops;
        for (const Ring& ring : rings) {
            std::vector<uint32_t> loop;
            if (!(ring.radius > 0.0f)) {
                const float tip = ring.z < centre[2] ? -1.0f : 1.0f;
                loop.assign((size_t)sides, Corner({0.0f, 0.0f, ring.z}, {0.0f, 0.0f, tip}));
            } else {
                for (int s = 0; s < sides; s++) {
                    const float a = 2.0f * pi * (float)s / (float)sides;
                    const Point p = {ring.radius * std::cos(a), ring.radius * std::sin(a), ring.z};
                    loop.push_back(Corner(p, Minus(p, centre)));
                }
            }
            loops.push_back(loop);
        }
        for (size_t r = 0; r + 1 < loops.size(); r++) {
            for (int s = 0; s < sides; s++) {
                const int t = (s + 1) % sides;
                if (rings[r].radius > 0.0f) Face(loops[r][s], loops[r][t], loops[r + 1][t], centre);
                if (rings[r + 1].radius > 0.0f) Face(loops[r][s], loops[r + 1][t], loops[r + 1][s], centre);
            }
        }
        for (size_t end : {(size_t)0, loops.size() - 1}) {
            if (!(rings[end].radius > 0.0f)) continue;
            const uint32_t hub = Corner({0.0f, 0.0f, rings[end].z}, {0.0f, 0.0f, end == 0 ? -1.0f : 1.0f});
            for (int s = 0; s < sides; s++) Face(hub, loops[end][s], loops[end][(s + 1) % sides], centre);
        }
    }
    // A flat fin standing out of the body, given both ways so that it shows
    // from either side.
    void Fin(const Point& a, const Point& b, const Point& c) {
        const Point normal = Cross(Minus(b, a), Minus(c, a));
        for (float sign : {1.0f, -1.0f}) {
            const Point n = {normal[0] * sign, normal[1] * sign, normal[2] * sign};
            const Point outside = {a[0] + n[0], a[1] + n[1], a[2] + n[2]};
            const Point inside = {2.0f * a[0] - outside[0], 2.0f * a[1] - outside[1], 2.0f * a[2] - outside[2]};
            Face(Corner(a, n), Corner(b, n), Corner(c, n), inside);
        }
    }

    std::vector<uint8_t> Write(const std::string& name, const MeshColour& colour) const {
        XFileWriter w;
        w.Open("Mesh", name);
        std::vector<float> coordinates, flat;
        for (const Point& p : points) coordinates.insert(coordinates.end(), p.begin(), p.end());
        for (const Point& n : normals) flat.insert(flat.end(), n.begin(), n.end());
        std::vector<uint32_t> faceList = {(uint32_t)faces.size()};
        for (const auto& f : faces) faceList.insert(faceList.end(), {3, f[0], f[1], f[2]});
        w.Ints({(uint32_t)points.size()});
        w.Floats(coordinates);
        w.Ints(faceList);
        w.Open("MeshNormals");
        w.Ints({(uint32_t)normals.size()});
        w.Floats(flat);
        w.Ints(faceList);
        w.Close();
        w.Open("MeshMaterialList");
        std::vector<uint32_t> list = {1, (uint32_t)faces.size()};
        list.insert(list.end(), faces.size(), 0);
        w.Ints(list);
        w.Open("Material");
        const float e = colour.emissive;
        w.Floats({colour.r, colour.g, colour.b, 1, 0, 0, 0, 0, colour.r * e, colour.g * e, colour.b * e});
        w.Close();
        w.Close();
        w.Close();
        return w.Text();
    }

private:
    uint32_t Corner(const Point& p, Point normal) {
        const float length = std::sqrt(Dot(normal, normal));
        for (float& n : normal) n = length > 0.0f ? n / length : 0.0f;
        points.push_back(p);
        normals.push_back(normal);
        return (uint32_t)points.size() - 1;
    }
    // Wound so that the cross product of its first two edges points away
    // from inside.
    void Face(uint32_t a, uint32_t b, uint32_t c, const Point& inside) {
        const Point& pa = points[a];
        const Point& pb = points[b];
        const Point& pc = points[c];
        const Point centroid = {(pa[0] + pb[0] + pc[0]) / 3.0f, (pa[1] + pb[1] + pc[1]) / 3.0f,
                                (pa[2] + pb[2] + pc[2]) / 3.0f};
        const Point normal = Cross(Minus(pb, pa), Minus(pc, pa));
        if (!(Dot(normal, normal) > 0.0f)) return;
        if (Dot(normal, Minus(centroid, inside)) < 0.0f) std::swap(b, c);
        faces.push_back({a, b, c});
    }

    Point centre;
    std::vector<Point> points;
    std::vector<Point> normals;
    std::vector<std::array<uint32_t, 3>> faces;
};

// A pointed slug, brass coloured.
std::vector<uint8_t> MakeBulletMesh() {
    return Lathe({{-0.6f, 0.0f}, {-0.2f, 0.15f}, {0.4f, 0.15f}}, 4)
        .Write("Bullet", {1.0f, 0.85f, 0.3f, 0.5f});
}

// A white body with a cone nose, a flat tail and four fins, all in one
// material: every material is a draw of its own, and a battle may have
// dozens of missiles in the air.
std::vector<uint8_t> MakeMissileMesh() {
    Lathe lathe({{-0.9f, 0.0f}, {-0.5f, 0.15f}, {0.6f, 0.15f}}, 6);
    for (int f = 0; f < 4; f++) {
        const float a = 1.5707963f * (float)f;
        const float c = std::cos(a), s = std::sin(a);
        lathe.Fin({0.14f * c, 0.14f * s, 0.2f}, {0.14f * c, 0.14f * s, 0.6f}, {0.4f * c, 0.4f * s, 0.6f});
    }
    return lathe.Write("Missile", {0.9f, 0.9f, 0.92f, 0.4f});
}

// A thin glowing needle; the kinds tint it red, green or cyan.
std::vector<uint8_t> MakeLaserMesh() {
    return Lathe({{-1.2f, 0.0f}, {-0.8f, 0.1f}, {0.6f, 0.1f}, {0.8f, 0.0f}}, 4)
        .Write("Laser", {1.0f, 0.5f, 0.5f, 0.7f});
}

// A longer, thicker beam, square in section.
std::vector<uint8_t> MakeBeamMesh() {
    return Lathe({{-1.6f, 0.0f}, {-1.2f, 0.14f}, {1.2f, 0.14f}, {1.6f, 0.0f}}, 4)
        .Write("Laser2", {0.5f, 0.7f, 1.0f, 0.7f});
}

// A green pod with a sharp nose and a blunt back.
std::vector<uint8_t> MakeBitMesh() {
    return Lathe({{-0.5f, 0.0f}, {-0.1f, 0.3f}, {0.3f, 0.2f}}, 4).Write("Bit", {0.3f, 0.9f, 0.4f, 0.4f});
}

// A small ball of light, turned to face the camera.
std::vector<uint8_t> MakeLightMesh() {
    return Lathe({{-0.3f, 0.0f}, {0.0f, 0.3f}, {0.3f, 0.0f}}, 4).Write("light", {0.6f, 1.0f, 1.0f, 0.8f});
}

// A thin round disc of radius 1 facing along z.
std::vector<uint8_t> MakeDiscMesh() {
    return Lathe({{-0.04f, 1.0f}, {0.04f, 1.0f}}, 12).Write("engetu", {0.7f, 1.0f, 1.0f, 0.5f});
}

}  // namespace

void AddShotMeshFiles(std::vector<SampleFile>* files) {
    files->insert(files->end(), {
                                    {"DATA\\PLAYER\\Bullet.x", MakeBulletMesh},
                                    {"DATA\\PLAYER\\Missile.x", MakeMissileMesh},
                                    {"DATA\\PLAYER\\Laser.x", MakeLaserMesh},
                                    {"DATA\\PLAYER\\Bit.x", MakeBitMesh},
                                    {"DATA\\PLAYER\\Laser2.x", MakeBeamMesh},
                                    {"DATA\\PLAYER\\light.x", MakeLightMesh},
                                    {"DATA\\PLAYER\\engetu.x", MakeDiscMesh},
                                });
}
