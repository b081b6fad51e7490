// The face tree must give exactly the face loops' answers: the same face,
// distance, point and normal, bit for bit, for every ray.
#include "engine/mesh.h"
#include "engine/picking.h"
#include "platform/gfx/face_tree.h"
#include "tests/support/headless.h"
#include "tools/sample_data/stage_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

struct Geometry {
    std::vector<Vector3> positions;
    std::vector<uint32_t> indices;
    FaceTree tree;
    void Build() { tree.Build(positions, indices); }
};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Casts one ray both ways and reports any difference.
::testing::AssertionResult SameAnswer(const Geometry& g, const Vector3& origin, const Vector3& direction,
                                      float range) {
    const bool vertical = direction.x == 0.0f && direction.z == 0.0f;
    const size_t faces = g.indices.size() / 3;
    Vector3 loopPoint{7, 7, 7}, treePoint{7, 7, 7};
    Vector3 loopDirection = direction, treeDirection = direction;
    float loopRange = range, treeRange = range;
    int loopFace, treeFace;
    if (vertical) {
        loopFace = PickTrianglesVertical(g.positions.data(), g.positions.size(), g.indices.data(), faces, &loopPoint,
                                         &origin, &loopDirection, &loopRange);
        treeFace = PickTreeVertical(g.tree, g.positions.data(), g.positions.size(), g.indices.data(), &treePoint,
                                    &origin, &treeDirection, &treeRange);
    } else {
        loopFace = PickTriangles(g.positions.data(), g.positions.size(), g.indices.data(), faces, &loopPoint, &origin,
                                 &loopDirection, &loopRange);
        treeFace = PickTree(g.tree, g.positions.data(), g.positions.size(), g.indices.data(), &treePoint, &origin,
                            &treeDirection, &treeRange);
    }
    if (loopFace == treeFace && SameBits(loopRange, treeRange) && SameBits(loopPoint, treePoint) &&
        SameBits(loopDirection, treeDirection))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "origin (" << origin.x << ", " << origin.y << ", " << origin.z << ") direction (" << direction.x << ", "
           << direction.y << ", " << direction.z << ") range " << range << ": loop face " << loopFace << " t "
           << loopRange << ", tree face " << treeFace << " t " << treeRange;
}

// A rolling grid of shared vertices (every edge shared by two faces), with
// one face in five turned over, some slivers and faces past the positions.
Geometry RandomMesh(std::mt19937& rng, int n) {
    std::uniform_real_distribution<float> height(-2.0f, 2.0f);
    std::uniform_int_distribution<int> roll(0, 19);
    Geometry g;
    for (int z = 0; z <= n; z++)
        for (int x = 0; x <= n; x++) g.positions.push_back({(float)x - n / 2.0f, height(rng), (float)z - n / 2.0f});
    for (int z = 0; z < n; z++)
        for (int x = 0; x < n; x++) {
            uint32_t a = (uint32_t)(z * (n + 1) + x), b = a + 1, c = a + (uint32_t)n + 1, d = c + 1;
            uint32_t tri[2][3] = {{a, c, d}, {a, d, b}};
            for (auto& t : tri) {
                if (roll(rng) < 4) std::swap(t[1], t[2]);
                g.indices.insert(g.indices.end(), {t[0], t[1], t[2]});
            }
        }
    // Upright walls, slivers and a face naming a missing position.
    std::uniform_real_distribution<float> place(-n / 2.0f, n / 2.0f);
    for (int i = 0; i < n; i++) {
        float x = place(rng), z = place(rng);
        uint32_t first = (uint32_t)g.positions.size();
        g.positions.insert(g.positions.end(), {{x, -3, z}, {x + 2, -3, z}, {x + 2, 3, z}, {x, 3, z}});
        g.indices.insert(g.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        g.indices.insert(g.indices.end(), {first, first + 2, first + 1});
        uint32_t sliver = (uint32_t)g.positions.size();
        g.positions.insert(g.positions.end(), {{x, 0, z}, {x + 3, 0.0001f, z + 3}, {x + 6, 0.0002f, z + 6.0001f}});
        g.indices.insert(g.indices.end(), {sliver, sliver + 1, sliver + 2});
    }
    g.indices.insert(g.indices.end(), {0, 1, (uint32_t)g.positions.size() + 5});
    g.Build();
    return g;
}

TEST(FaceTree, AgreesWithTheFaceLoopOnRandomRays) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> ranges(0.5f, 40.0f);
    for (int mesh = 0; mesh < 6; mesh++) {
        const int n = 6 + mesh * 4;
        Geometry g = RandomMesh(rng, n);
        ASSERT_FALSE(g.tree.Empty());
        const float span = n * 0.75f;
        for (int ray = 0; ray < 3000; ray++) {
            Vector3 origin{unit(rng) * span, unit(rng) * 6.0f, unit(rng) * span};
            Vector3 direction{unit(rng), unit(rng), unit(rng)};
            float range = ray % 3 == 0 ? 100.0f : ranges(rng);
            switch (ray % 6) {
            case 0:  // straight up or down, of any length, or none
                direction = {0.0f, ray % 4 == 0 ? -1.0f : unit(rng) * 3.0f, 0.0f};
                break;
            case 1:  // nearly straight down: the general path
                direction = {unit(rng) * 0.001f, -1.0f, unit(rng) * 0.001f};
                break;
            case 2: {  // at a vertex of the grid, and so through its shared edges
                const Vector3& v = g.positions[(size_t)(rng() % ((size_t)(n + 1) * (n + 1)))];
                direction = {v.x - origin.x, v.y - origin.y, v.z - origin.z};
                break;
            }
            case 3: {  // at the middle of a shared edge, or straight down onto it
                const Vector3& a = g.positions[(size_t)(rng() % ((size_t)(n + 1) * n))];
                const Vector3& b = g.positions[&a - g.positions.data() + n + 1];
                Vector3 mid{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
                if (ray % 2) {
                    origin = {mid.x, 5.0f, mid.z};
                    direction = {0.0f, -1.0f, 0.0f};
                } else {
                    direction = {mid.x - origin.x, mid.y - origin.y, mid.z - origin.z};
                }
                break;
            }
            case 4:  // level, as the wall rays go
                direction.y = 0.0f;
                break;
            default:
                break;
            }
            ASSERT_TRUE(SameAnswer(g, origin, direction, range)) << "mesh " << mesh << " ray " << ray;
        }
    }
}

TEST(FaceTree, EdgeCasesOfTheTree) {
    Geometry g;
    // Two faces in the same place, both turned up: the later one wins.
    g.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    g.indices = {0, 1, 2, 0, 1, 2};
    g.Build();
    Vector3 origin{0.2f, 1, 0.2f}, down{0, -1, 0}, hit;
    float range = 10.0f;
    EXPECT_EQ(PickTreeVertical(g.tree, g.positions.data(), 3, g.indices.data(), &hit, &origin, &down, &range), 1);
    EXPECT_TRUE(SameAnswer(g, origin, {0.001f, -1, 0}, 10.0f));
    // Non-finite rays are a miss both ways.
    EXPECT_TRUE(SameAnswer(g, origin, {NAN, -1, 0}, 10.0f));
    // No faces, or none with all its corners: an empty tree, a miss.
    Geometry none;
    none.positions = {{0, 0, 0}};
    none.indices = {0, 1, 2};
    none.Build();
    EXPECT_TRUE(none.tree.Empty());
    range = 5.0f;
    EXPECT_EQ(PickTree(none.tree, none.positions.data(), 1, none.indices.data(), &hit, &origin, &down, &range), -1);
    EXPECT_EQ(range, PICK_MISS_DISTANCE);
}

// The sample stage, loaded as the game loads it: PickMesh goes through the
// tree built at load and must answer as the face loop does.
TEST(FaceTree, SampleStageAnswersAsTheFaceLoop) {
    TempFolder folder;
    std::vector<uint8_t> bytes = MakeStageMesh(1, 0);
    folder.Write("DATA/STAGE/map_01.x", std::string(bytes.begin(), bytes.end()));
    ScopedCurrentFolder here(folder.Path());
    Mesh* stage = LoadMeshFromPath("DATA\\STAGE\\map_01.x");
    ASSERT_NE(stage, nullptr);
    const GfxMesh* g = stage->d3dxMesh;
    ASSERT_FALSE(g->faceTree.Empty());
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> across(-22.0f, 22.0f);
    std::uniform_real_distribution<float> up(-1.0f, 7.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int ray = 0; ray < 5000; ray++) {
        Vector3 origin{across(rng), up(rng), across(rng)};
        Vector3 direction = ray % 3 == 0 ? Vector3{0, ray % 2 ? 1.0f : -1.0f, 0}
                                         : Vector3{unit(rng), ray % 3 == 1 ? 0.0f : unit(rng), unit(rng)};
        float range = 100.0f;
        Vector3 loopPoint{1, 2, 3}, meshPoint{1, 2, 3};
        Vector3 loopDirection = direction, meshDirection = direction;
        float loopRange = range, meshRange = range;
        const bool vertical = direction.x == 0.0f && direction.z == 0.0f;
        int loopFace = vertical ? PickTrianglesVertical(g->positions.data(), g->positions.size(), g->indices.data(),
                                                        g->indices.size() / 3, &loopPoint, &origin, &loopDirection,
                                                        &loopRange)
                                : PickTriangles(g->positions.data(), g->positions.size(), g->indices.data(),
                                                g->indices.size() / 3, &loopPoint, &origin, &loopDirection,
                                                &loopRange);
        int meshFace = PickMesh(stage, &meshPoint, &origin, &meshDirection, &meshRange);
        ASSERT_EQ(meshFace, loopFace) << ray;
        ASSERT_TRUE(SameBits(meshRange, loopRange)) << ray;
        ASSERT_TRUE(SameBits(meshPoint, loopPoint)) << ray;
        ASSERT_TRUE(SameBits(meshDirection, loopDirection)) << ray;
    }
    // Changed geometry drops the tree; the face loop then answers.
    stage->d3dxMesh->VerticesChanged();
    EXPECT_TRUE(stage->d3dxMesh->faceTree.Empty());
    Vector3 origin{0, 1, 0}, down{0, -1, 0}, hit;
    float range = 10.0f;
    EXPECT_GE(PickMesh(stage, &hit, &origin, &down, &range), 0);
    EXPECT_NEAR(hit.y, 0.0f, 1e-6f);
    FreeMesh(stage);
}

}  // namespace
