#include "tools/sample_data/shot_meshes.h"

#include "tools/sample_data/mesh_builder.h"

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
// flat cap. Every face is turned outwards.
class Lathe {
public:
    Lathe(const std::vector<Ring>& rings, int sides, uint32_t material) {
        const float pi = 3.14159265f;
        const float middle = (rings.front().z + rings.back().z) / 2.0f;
        std::vector<std::vector<Point>> loops;
        for (const Ring& ring : rings) {
            std::vector<Point> loop;
            for (int s = 0; s < sides; s++) {
                const float a = 2.0f * pi * (float)s / (float)sides;
                loop.push_back({ring.radius * std::cos(a), ring.radius * std::sin(a), ring.z});
            }
            loops.push_back(loop);
        }
        const Point centre = {0.0f, 0.0f, middle};
        for (size_t r = 0; r + 1 < loops.size(); r++) {
            for (int s = 0; s < sides; s++) {
                const int t = (s + 1) % sides;
                const Point &a = loops[r][s], &b = loops[r][t], &c = loops[r + 1][t], &d = loops[r + 1][s];
                if (rings[r].radius > 0.0f) Triangle(a, b, c, centre, material);
                if (rings[r + 1].radius > 0.0f) Triangle(a, c, d, centre, material);
            }
        }
        for (size_t end : {(size_t)0, loops.size() - 1}) {
            if (!(rings[end].radius > 0.0f)) continue;
            const Point hub = {0.0f, 0.0f, rings[end].z};
            for (int s = 0; s < sides; s++) Triangle(hub, loops[end][s], loops[end][(s + 1) % sides], centre, material);
        }
    }
    // More faces, for fins and the like, turned away from inside.
    void Triangle(const Point& a, const Point& b, const Point& c, const Point& inside, uint32_t material) {
        const Point centroid = {(a[0] + b[0] + c[0]) / 3.0f, (a[1] + b[1] + c[1]) / 3.0f,
                                (a[2] + b[2] + c[2]) / 3.0f};
        Point normal = Cross(Minus(b, a), Minus(c, a));
        const float length = std::sqrt(Dot(normal, normal));
        if (!(length > 0.0f)) return;
        const float sign = Dot(normal, Minus(centroid, inside)) < 0.0f ? -1.0f : 1.0f;
        for (float& n : normal) n *= sign / length;
        builder.Triangle(a, b, c, normal, material);
    }
    std::vector<uint8_t> Write(const std::string& name, const std::vector<MeshColour>& colours) const {
        return builder.Write(name, colours);
    }

private:
    MeshBuilder builder;
};

// A pointed slug, brass coloured.
std::vector<uint8_t> MakeBulletMesh() {
    return Lathe({{-0.6f, 0.0f}, {-0.2f, 0.15f}, {0.4f, 0.15f}}, 6, 0)
        .Write("Bullet", {{1.0f, 0.85f, 0.3f, 0.5f}});
}

// A white body with a cone nose, a flat tail and four red fins.
std::vector<uint8_t> MakeMissileMesh() {
    Lathe lathe({{-0.9f, 0.0f}, {-0.5f, 0.15f}, {0.6f, 0.15f}}, 8, 0);
    const Point inside = {0.0f, 0.0f, 0.3f};
    for (int f = 0; f < 4; f++) {
        const float a = 1.5707963f * (float)f;
        const float c = std::cos(a), s = std::sin(a);
        const Point root0 = {0.14f * c, 0.14f * s, 0.2f}, root1 = {0.14f * c, 0.14f * s, 0.6f};
        const Point tip = {0.4f * c, 0.4f * s, 0.6f};
        // Both faces of the fin, so that it shows from either side.
        lathe.Triangle(root0, root1, tip, {inside[0] - s, inside[1] + c, inside[2]}, 1);
        lathe.Triangle(root0, root1, tip, {inside[0] + s, inside[1] - c, inside[2]}, 1);
    }
    return lathe.Write("Missile", {{0.9f, 0.9f, 0.92f, 0.4f}, {0.9f, 0.15f, 0.1f, 0.4f}});
}

// A thin glowing needle; the kinds tint it red, green or cyan.
std::vector<uint8_t> MakeLaserMesh() {
    return Lathe({{-1.2f, 0.0f}, {-0.8f, 0.1f}, {0.6f, 0.1f}, {0.8f, 0.0f}}, 6, 0)
        .Write("Laser", {{1.0f, 0.5f, 0.5f, 0.7f}});
}

// A longer, thicker beam, square in section.
std::vector<uint8_t> MakeBeamMesh() {
    return Lathe({{-1.6f, 0.0f}, {-1.2f, 0.14f}, {1.2f, 0.14f}, {1.6f, 0.0f}}, 4, 0)
        .Write("Laser2", {{0.5f, 0.7f, 1.0f, 0.7f}});
}

// A green pod with a sharp nose and a blunt back.
std::vector<uint8_t> MakeBitMesh() {
    return Lathe({{-0.5f, 0.0f}, {-0.1f, 0.3f}, {0.3f, 0.2f}}, 5, 0).Write("Bit", {{0.3f, 0.9f, 0.4f, 0.4f}});
}

// A small ball of light, turned to face the camera.
std::vector<uint8_t> MakeLightMesh() {
    return Lathe({{-0.3f, 0.0f}, {0.0f, 0.3f}, {0.3f, 0.0f}}, 6, 0).Write("light", {{0.6f, 1.0f, 1.0f, 0.8f}});
}

// A thin round disc of radius 1 facing along z.
std::vector<uint8_t> MakeDiscMesh() {
    return Lathe({{-0.04f, 1.0f}, {0.04f, 1.0f}}, 16, 0).Write("engetu", {{0.7f, 1.0f, 1.0f, 0.5f}});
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
