// Rays against a large stage: the ground and wall rays every machine casts
// each update, through the face tree and, for comparison, the face loop.
// Target: 100 rays on 20,000 faces in at most 100 microseconds all told.
#include "engine/picking.h"
#include "platform/gfx/face_tree.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A rolling grid of 100 by 100 quads, 20,000 triangles over 100 by 100.
struct Grid {
    std::vector<Vector3> positions;
    std::vector<uint32_t> indices;
    FaceTree tree;
    Grid() {
        const int n = 100;
        for (int z = 0; z <= n; z++)
            for (int x = 0; x <= n; x++)
                positions.push_back({(float)x - 50.0f, std::sin(x * 0.1f) * std::cos(z * 0.1f), (float)z - 50.0f});
        for (int z = 0; z < n; z++)
            for (int x = 0; x < n; x++) {
                uint32_t a = (uint32_t)(z * (n + 1) + x), c = a + n + 1;
                indices.insert(indices.end(), {a, c, c + 1, a, c + 1, a + 1});
            }
        tree.Build(positions, indices);
    }
};

struct Ray {
    Vector3 origin, direction;
};

// Half straight down onto the ground, half level or slanted at 100 range,
// as the ground, wall and shot rays are.
std::vector<Ray> Rays() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(-45.0f, 45.0f), unit(-1.0f, 1.0f);
    std::vector<Ray> rays;
    for (int i = 0; i < 100; i++) {
        Vector3 origin{across(rng), 1.5f, across(rng)};
        Vector3 direction = i % 2 ? Vector3{0, -1, 0} : Vector3{unit(rng), -0.05f * (float)(i % 4), unit(rng)};
        rays.push_back({origin, direction});
    }
    return rays;
}

template <bool useTree>
void BM_HundredRays(benchmark::State& state) {
    static const Grid grid;
    const std::vector<Ray> rays = Rays();
    const size_t faces = grid.indices.size() / 3;
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& r : rays) {
            Vector3 hit, direction = r.direction;
            float range = 100.0f;
            const bool vertical = direction.x == 0.0f && direction.z == 0.0f;
            int face;
            if (useTree)
                face = vertical ? PickTreeVertical(grid.tree, grid.positions.data(), grid.positions.size(),
                                                   grid.indices.data(), &hit, &r.origin, &direction, &range)
                                : PickTree(grid.tree, grid.positions.data(), grid.positions.size(),
                                           grid.indices.data(), &hit, &r.origin, &direction, &range);
            else
                face = vertical ? PickTrianglesVertical(grid.positions.data(), grid.positions.size(),
                                                        grid.indices.data(), faces, &hit, &r.origin, &direction,
                                                        &range)
                                : PickTriangles(grid.positions.data(), grid.positions.size(), grid.indices.data(),
                                                faces, &hit, &r.origin, &direction, &range);
            hits += face >= 0;
            benchmark::DoNotOptimize(hit);
        }
    }
    state.counters["faces"] = (double)faces;
    state.counters["hits per 100"] = (double)hits / (double)state.iterations();
}

void BM_BuildTree(benchmark::State& state) {
    static const Grid grid;
    for (auto _ : state) {
        FaceTree tree;
        tree.Build(grid.positions, grid.indices);
        benchmark::DoNotOptimize(tree.nodes.data());
    }
}

}  // namespace

BENCHMARK(BM_HundredRays<true>)->Name("HundredRaysThroughTheTree")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HundredRays<false>)->Name("HundredRaysFaceLoop")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);
