#include "platform/gfx/xfile.h"
#include "tools/sample_data/stage_files.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Bounds {
    float min[3] = {1e9f, 1e9f, 1e9f};
    float max[3] = {-1e9f, -1e9f, -1e9f};
};

Bounds BoundsOf(const XFileMesh& mesh) {
    Bounds b;
    for (const Vector3& p : mesh.positions) {
        const float v[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; a++) {
            b.min[a] = std::min(b.min[a], v[a]);
            b.max[a] = std::max(b.max[a], v[a]);
        }
    }
    return b;
}

}  // namespace

// Every stage variant the writer makes is a mesh the game can load, with
// the three materials the glowing stages write into and its floor at y 0.
TEST(SampleStageFiles, EveryVariantLoadsWithItsLayout) {
    const struct {
        int number;
        uint32_t flags;
        float halfX, halfZ;  // the floor's extent
        size_t minFaces, maxFaces;
    } cases[] = {
        {1, 0, 20, 20, 250, 600},
        {3, STAGE_GLOW, 20, 20, 250, 600},
        {2, STAGE_FLAT, 20, 20, 200, 240},
        {7, STAGE_SIDE_VIEW, 60, 4, 60, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        std::vector<uint8_t> bytes = MakeStageMesh(c.number, c.flags);
        XFileMesh mesh;
        ASSERT_TRUE(ParseXFile(bytes.data(), bytes.size(), &mesh));
        ASSERT_EQ(mesh.materials.size(), 3u);
        EXPECT_GE(mesh.attributes.size(), c.minFaces);
        EXPECT_LE(mesh.attributes.size(), c.maxFaces);
        Bounds b = BoundsOf(mesh);
        EXPECT_EQ(b.min[0], -c.halfX);
        EXPECT_EQ(b.max[0], c.halfX);
        EXPECT_EQ(b.min[2], -c.halfZ);
        EXPECT_EQ(b.max[2], c.halfZ);
        EXPECT_EQ(b.min[1], 0.0f);
        // A glowing stage's material 2 gives off nothing of its own.
        const float* emissive = mesh.materials[2].emissive;
        EXPECT_EQ(emissive[0] == 0.0f, (c.flags & STAGE_GLOW) != 0);
    }
    XFileMesh sky, objects;
    std::vector<uint8_t> skyBytes = MakeSkyMesh(), objectBytes = MakeStageObjectMesh();
    ASSERT_TRUE(ParseXFile(skyBytes.data(), skyBytes.size(), &sky));
    ASSERT_TRUE(ParseXFile(objectBytes.data(), objectBytes.size(), &objects));
    EXPECT_EQ(sky.attributes.size(), 12u);
    EXPECT_GT(objects.attributes.size(), 0u);
}
