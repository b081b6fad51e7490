#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/motion_model.h"
#include "tests/engine/motion_fixture.h"
#include "tests/support/headless.h"
#include "tools/sample_data/xfile_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

TEST(MotionModelFile, VersionOneKeysFramesAndLabels) {
    MotionWriter w = VersionOneFixture();
    MotionModelFile m;
    ASSERT_TRUE(ParseMotionModel(w.bytes.data(), w.bytes.size(), &m, "v1"));
    EXPECT_EQ(m.version, 1);
    ASSERT_EQ(m.meshes.size(), 1u);
    EXPECT_EQ(m.meshes[0].name, "body");
    ASSERT_EQ(m.parts.size(), 2u);
    EXPECT_EQ(m.maxKeyCount, 5u);
    EXPECT_EQ(motionMaxKeyCount, 5);

    const MotionPart& node = m.parts[0];
    EXPECT_EQ(node.parent, -1);
    EXPECT_EQ(node.meshIndex, 0);
    ASSERT_EQ(node.keyCount, 5u);
    const uint32_t visible[] = {1, 0, 1, 1, 0};
    const float positionX[] = {1, 2, 3, 4, 5};
    const float angleX[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(node.keys[k].flags, visible[k]);
        EXPECT_FLOAT_EQ(node.keys[k].position.x, positionX[k]);
        EXPECT_FLOAT_EQ(node.keys[k].position.z, positionX[k] + 2);
        EXPECT_FLOAT_EQ(node.keys[k].angle.x, angleX[k]);
        EXPECT_EQ(node.keys[k].angle.y, 0.0f);
        EXPECT_EQ(node.keys[k].scale.y, (float)(k + 1));
    }
    uint32_t unread;
    std::memcpy(&unread, &node.keys[0].value, 4);
    EXPECT_EQ(unread, 0xFFFFFFFFu);  // a node reads no value

    const MotionPart& value = m.parts[1];
    EXPECT_EQ(value.parent, 0);
    EXPECT_EQ(value.meshIndex, -1);
    ASSERT_EQ(value.keyCount, 4u);
    const float values[] = {0.25f, 0.75f, 0.875f, 1.0f};
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(value.keys[k].value, values[k]) << k;
    EXPECT_EQ(value.keys[0].flags, 0xFFFFFFFFu);

    const std::vector<uint16_t> table{0xFFFF, 0x4205, 0xFFFF, 0x0000, 0xFFFF, 0xFFFF, 0x0006, 0x8001};
    EXPECT_EQ(m.frameTable, table);
    EXPECT_EQ(m.motionStart[0], 0);
    EXPECT_EQ(m.motionStart[1], 4);
    EXPECT_EQ(m.motionStart[2], 0xFFFF);
}

TEST(MotionModelFile, VersionTwoSeparatorsAndAdditiveMaterials) {
    MotionWriter w = VersionTwoFixture();
    MotionModelFile m;
    ASSERT_TRUE(ParseMotionModel(w.bytes.data(), w.bytes.size(), &m, "v2"));
    EXPECT_EQ(m.version, 2);
    ASSERT_EQ(m.meshes.size(), 1u);
    EXPECT_EQ(m.meshes[0].name, "arm");
    EXPECT_EQ(m.meshes[0].additive, (std::vector<uint8_t>{0, 1}));
    ASSERT_EQ(m.parts.size(), 1u);
    const MotionPart& camera = m.parts[0];
    EXPECT_EQ(camera.fileKind, MOTION_FILE_PART_CAMERA);
    ASSERT_EQ(camera.keyCount, 2u);
    EXPECT_EQ(camera.keys[0].flags, 0u);
    EXPECT_EQ(camera.keys[1].flags, 1u);
    EXPECT_EQ(camera.keys[1].position.x, 2.0f);
    EXPECT_FLOAT_EQ(camera.keys[0].angle.y, 2.0f);  // half way from zero in a gap of one
    EXPECT_EQ(camera.keys[1].angle.y, 4.0f);
    // Three frames, a loop back to the segment start.
    EXPECT_EQ(m.frameTable, (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0x0000}));
}

TEST(MotionModelFile, FramesPastTheFlagsAreKeyFrames) {
    // More keys than frames: the table grows to the keys, the extra frames
    // plain.
    MotionWriter w = VersionTwoFixture();
    MotionModelFile m;
    // Patch the frame count from 3 to 1 and drop two flags.
    std::vector<uint8_t> b = w.bytes;
    size_t flagsAt = b.size() - 1 - 15 - 4 - 3;  // label (4 + 4 + 3 + 4), end marker, pad, flags
    ASSERT_EQ(b[flagsAt], 1);
    b[flagsAt - 4] = 1;
    b.erase(b.begin() + (long)flagsAt + 1, b.begin() + (long)flagsAt + 3);
    ASSERT_TRUE(ParseMotionModel(b.data(), b.size(), &m, "short"));
    EXPECT_EQ(m.frameTable, (std::vector<uint16_t>{0xFFFF, 0xFFFF}));
}

TEST(MotionModelFile, TruncatedAnywhereIsRefused) {
    for (const MotionWriter& w : {VersionOneFixture(), VersionTwoFixture()}) {
        for (size_t size = 0; size < w.bytes.size(); ++size) {
            std::vector<uint8_t> cut(w.bytes.begin(), w.bytes.begin() + (long)size);
            MotionModelFile m;
            testing::internal::CaptureStderr();
            bool ok = ParseMotionModel(cut.data(), cut.size(), &m, "cut");
            std::string message = testing::internal::GetCapturedStderr();
            ASSERT_FALSE(ok) << size;
            EXPECT_FALSE(message.empty());
            EXPECT_TRUE(m.parts.empty());
            EXPECT_TRUE(m.meshes.empty());
        }
    }
}

TEST(MotionModelFile, IndicesOutsideTheModelAreRefused) {
    struct Case {
        const char* name;
        MotionWriter w;
        const char* reason;
    } cases[] = {
        {"parent after its child", VersionOneFixture(1), "parent"},
        {"parent beyond the parts", VersionOneFixture(7), "parent"},
        {"label at the frame count", VersionOneFixture(0, 8), "label"},
        {"negative label frame", VersionOneFixture(0, -1), "label"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotionModelFile m;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ParseMotionModel(c.w.bytes.data(), c.w.bytes.size(), &m, "bad"));
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.reason), std::string::npos);
    }

    // A mesh index past the meshes, a run of no keys, more frames than the
    // table holds: each patched into the first fixture.
    MotionWriter w = VersionOneFixture();
    MotionModelFile m;
    auto find = [&](const std::vector<uint8_t>& pattern) {
        auto it = std::search(w.bytes.begin(), w.bytes.end(), pattern.begin(), pattern.end());
        return (size_t)(it - w.bytes.begin());
    };
    {
        std::vector<uint8_t> b = w.bytes;
        // Part 0's mesh index follows its kind word and one byte.
        size_t at = find({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        ASSERT_LT(at, b.size());
        b[at + 10] = 1;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ParseMotionModel(b.data(), b.size(), &m, "mesh"));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("mesh index"), std::string::npos);
    }
    {
        std::vector<uint8_t> b = w.bytes;
        size_t at = find({0xB0, 0, 1});  // the bitmap, then the first run
        ASSERT_LT(at, b.size());
        b[at + 2] = 0;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ParseMotionModel(b.data(), b.size(), &m, "run"));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("empty key run"), std::string::npos);
    }
}

namespace {

class MotionModelLoad : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        here = std::make_unique<ScopedCurrentFolder>(folder.Path());
        XFileWriter x;
        x.Open("Mesh");
        x.Ints({3});
        x.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
        x.Ints({1, 3, 0, 1, 2});
        x.Open("MeshMaterialList");
        x.Ints({2, 1, 0});
        x.Open("Material");
        x.Floats({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0});
        x.Close();
        x.Open("Material");
        x.Floats({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0});
        x.Close();
        x.Close();
        x.Close();
        std::vector<uint8_t> mesh = x.Text();
        folder.Write("MODEL/body.x", std::string(mesh.begin(), mesh.end()));
        folder.Write("MODEL/arm.x", std::string(mesh.begin(), mesh.end()));
        MotionWriter one = VersionOneFixture(), two = VersionTwoFixture();
        folder.Write("MODEL/one.mdl", std::string(one.bytes.begin(), one.bytes.end()));
        folder.Write("MODEL/two.mdl", std::string(two.bytes.begin(), two.bytes.end()));
        folder.Write("MODEL/cut.mdl", std::string(one.bytes.begin(), one.bytes.end() - 5));
    }
    void TearDown() override {
        here.reset();
        DeviceTest::TearDown();
    }
    TempFolder folder;
    std::unique_ptr<ScopedCurrentFolder> here;
};

}  // namespace

TEST_F(MotionModelLoad, BuildsAModelOfRigidParts) {
    Model* m = LoadMotionModel("MODEL\\", "one.mdl", 0.5f);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, MODEL_KIND_PARTS);
    ASSERT_EQ(m->meshCount, 1);
    EXPECT_NE(m->meshes[0], nullptr);
    ASSERT_EQ(m->partCount, 2);
    EXPECT_EQ(m->parts[0].type, MODEL_PART_NODE);
    EXPECT_EQ(m->parts[1].type, MODEL_PART_VALUE);
    EXPECT_EQ(m->parts[1].parent, 0);
    EXPECT_EQ(m->parts[0].keyCount, 5u);
    EXPECT_EQ(m->parts[0].keys[4].position.x, 5.0f);
    EXPECT_EQ(m->parts[1].keys[2].value, 0.875f);
    EXPECT_EQ(m->frameCount, 8u);
    EXPECT_EQ(m->frameTable[7], 0x8001);
    EXPECT_EQ(m->motionStart[1], 4);
    EXPECT_EQ(m->scale.x, 0.5f);
    EXPECT_EQ(m->lastFrame, 0xFFFFFFFFu);
    EXPECT_EQ(m->dirty, 1);
    EXPECT_EQ(Model::GetMotion(m), 0);
    EXPECT_EQ(m->frame, 0u);
    // The first draw poses every part from the model's world.
    Model::Draw(m);
    EXPECT_EQ(m->dirty, 0);
    EXPECT_FLOAT_EQ(m->world.m[0][0], 0.5f);
    EXPECT_EQ(m->lastFrame, 0u);
    FreeModel(m);

    Model* bare = LoadMotionModelEx("MODEL\\", "one.mdl", 1.0f, 0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->meshes[0], nullptr);
    EXPECT_EQ(loadMotionMeshes, 1);
    FreeModel(bare);
}

TEST_F(MotionModelLoad, VersionTwoMarksAdditiveMaterialsAndBadFilesGiveNull) {
    Model* m = LoadMotionModel("MODEL\\", "two.mdl", 1.0f);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->meshes[0], nullptr);
    EXPECT_EQ(m->meshes[0]->additive[0], 0);
    EXPECT_EQ(m->meshes[0]->additive[1], 1);
    EXPECT_EQ(m->parts[0].type, MODEL_PART_CAMERA);
    FreeModel(m);

    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadMotionModel("MODEL\\", "cut.mdl", 1.0f), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(LoadMotionModel("MODEL\\", "none.mdl", 1.0f), nullptr);
    EXPECT_EQ(LoadMotionModel(nullptr, "one.mdl", 1.0f), nullptr);
}
