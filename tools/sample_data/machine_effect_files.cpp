#include "tools/sample_data/machine_effect_files.h"

#include "tools/sample_data/screen_pictures.h"
#include "tools/sample_data/xfile_writer.h"

#include <cmath>

namespace {

// A see-through double pyramid around the machine: eight faces, turned
// outwards, in world units (meshes are not drawn at the parts' hundredth).
std::vector<uint8_t> MakeShell(const char* name, float radius, float bottom, float top, float alpha) {
    const float r = radius;
    XFileWriter w;
    w.Open("Mesh", name);
    w.Ints({6});
    w.Floats({r, (bottom + top) / 2, 0, 0, (bottom + top) / 2, r, -r, (bottom + top) / 2, 0, 0, (bottom + top) / 2,
              -r, 0, top, 0, 0, bottom, 0});
    w.Ints({8, 3, 4, 1, 0, 3, 4, 2, 1, 3, 4, 3, 2, 3, 4, 0, 3, 3, 5, 0, 1, 3, 5, 1, 2, 3, 5, 2, 3, 3, 5, 3, 0});
    w.Open("MeshMaterialList");
    w.Ints({1, 8, 0, 0, 0, 0, 0, 0, 0, 0});
    w.Open("Material");
    w.Floats({1, 1, 1, alpha, 1, 0, 0, 0, 0.3f, 0.3f, 0.3f});
    w.Close();
    w.Close();
    w.Close();
    return w.Text();
}

}  // namespace

std::vector<uint8_t> MakeBarrierMesh() { return MakeShell("Barrier", 1.2f, -0.2f, 2.2f, 0.4f); }

std::vector<uint8_t> MakeExBoostMesh() { return MakeShell("ExBoost", 0.9f, 0.0f, 1.8f, 0.5f); }

std::vector<uint8_t> MakeMuzzleFlashMesh() {
    // Two crossed quads along the barrel, each face given both ways so that
    // the flash shows from every side.
    const float s = 0.12f;
    XFileWriter w;
    w.Open("Mesh", "MuzzleFlash");
    w.Ints({8});
    w.Floats({-s, 0, -s, s, 0, -s, s, 0, s, -s, 0, s, 0, -s, -s, 0, s, -s, 0, s, s, 0, -s, s});
    w.Ints({8, 3, 0, 1, 2, 3, 0, 2, 3, 3, 2, 1, 0, 3, 3, 2, 0, 3, 4, 5, 6, 3, 4, 6, 7, 3, 6, 5, 4, 3, 7, 6, 4});
    w.Open("MeshMaterialList");
    w.Ints({1, 8, 0, 0, 0, 0, 0, 0, 0, 0});
    w.Open("Material");
    w.Floats({1, 0.9f, 0.5f, 0.9f, 1, 0, 0, 0, 1, 0.8f, 0.3f});
    w.Close();
    w.Close();
    w.Close();
    return w.Text();
}

namespace {

// The blasts' material: bright orange, full alpha; its emissive red differs
// from its diffuse red, so the game draws it as an ordinary material.
void WriteBlastMaterial(XFileWriter& w, uint32_t faceCount) {
    w.Open("MeshMaterialList");
    std::vector<uint32_t> list = {1, faceCount};
    list.insert(list.end(), faceCount, 0);
    w.Ints(list);
    w.Open("Material");
    w.Floats({1.0f, 0.7f, 0.3f, 1.0f, 1, 0, 0, 0, 0.8f, 0.5f, 0.2f});
    w.Close();
    w.Close();
}

}  // namespace

std::vector<uint8_t> MakeBombMesh() {
    // A coarse sphere: rings of latitude between the poles, faces turned out.
    const int rings = 6, segments = 8;
    const float pi = 3.14159265f;
    std::vector<float> points = {0, 1, 0};
    for (int r = 1; r < rings; r++) {
        const float a = pi * (float)r / (float)rings;
        for (int s = 0; s < segments; s++) {
            const float b = 2.0f * pi * (float)s / (float)segments;
            points.insert(points.end(), {std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b)});
        }
    }
    points.insert(points.end(), {0, -1, 0});
    const uint32_t bottom = 1 + (rings - 1) * segments;
    std::vector<uint32_t> faces = {0};
    auto at = [&](int r, int s) { return (uint32_t)(1 + (r - 1) * segments + (s % segments)); };
    for (int s = 0; s < segments; s++) faces.insert(faces.end(), {3, 0, at(1, s + 1), at(1, s)});
    for (int r = 1; r < rings - 1; r++) {
        for (int s = 0; s < segments; s++) {
            faces.insert(faces.end(), {3, at(r, s), at(r, s + 1), at(r + 1, s + 1)});
            faces.insert(faces.end(), {3, at(r, s), at(r + 1, s + 1), at(r + 1, s)});
        }
    }
    for (int s = 0; s < segments; s++) faces.insert(faces.end(), {3, at(rings - 1, s), at(rings - 1, s + 1), bottom});
    faces[0] = (uint32_t)((faces.size() - 1) / 4);
    XFileWriter w;
    w.Open("Mesh", "Bomb");
    w.Ints({(uint32_t)(points.size() / 3)});
    w.Floats(points);
    w.Ints(faces);
    WriteBlastMaterial(w, faces[0]);
    w.Close();
    return w.Text();
}

std::vector<uint8_t> MakeImpulseMesh() {
    // A flat band from radius 0.8 to 1 in the ground plane, each face given
    // both ways so that it shows from above and below.
    const int segments = 12;
    const float pi = 3.14159265f;
    std::vector<float> points;
    for (int s = 0; s < segments; s++) {
        const float b = 2.0f * pi * (float)s / (float)segments;
        points.insert(points.end(), {std::cos(b), 0, std::sin(b), 0.8f * std::cos(b), 0, 0.8f * std::sin(b)});
    }
    std::vector<uint32_t> faces = {(uint32_t)(segments * 4)};
    for (int s = 0; s < segments; s++) {
        const uint32_t o0 = (uint32_t)(2 * s), i0 = o0 + 1;
        const uint32_t o1 = (uint32_t)(2 * ((s + 1) % segments)), i1 = o1 + 1;
        faces.insert(faces.end(), {3, o0, o1, i1, 3, o0, i1, i0, 3, i1, o1, o0, 3, i0, i1, o0});
    }
    XFileWriter w;
    w.Open("Mesh", "Impulse");
    w.Ints({(uint32_t)(points.size() / 3)});
    w.Floats(points);
    w.Ints(faces);
    WriteBlastMaterial(w, faces[0]);
    w.Close();
    return w.Text();
}

std::vector<uint8_t> MakeBladeTrailPicture() {
    const int size = 32;
    std::vector<uint32_t> pixels((size_t)size * size);
    for (int y = 0; y < size; y++) {
        const uint32_t colour = y < size / 2 ? 0xFFFFFF40u : 0xFF4060FFu;
        for (int x = 0; x < size; x++) pixels[(size_t)y * size + x] = colour;
    }
    return EncodePng(size, size, pixels);
}
