#include "tools/sample_data/stage_files.h"

#include "tools/sample_data/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using Point = MeshPoint;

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
    std::vector<MeshColour> colours = {
        {0.35f + tint, 0.4f, 0.45f - tint, 0.4f},
        {0.25f + tint, 0.3f, 0.35f - tint, 0.4f},
        (flags & STAGE_GLOW) ? MeshColour{0.1f, 0.1f, 0.1f, 0.0f}
                             : MeshColour{0.6f, 0.55f, 0.5f, 0.4f},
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
