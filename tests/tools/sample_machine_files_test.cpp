#include "engine/qmd_file.h"
#include "game/combat/machine.h"
#include "game/parts/catalogue.h"
#include "platform/gfx/xfile.h"
#include "tools/sample_data/sample_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const SampleFile* FindSampleFile(const std::string& name) {
    for (const SampleFile& f : SampleFiles())
        if (name == f.gameName) return &f;
    return nullptr;
}

// The frames a motion runs before its last word, and that word.
struct MotionEnd {
    int frames;
    uint16_t word;
};
MotionEnd EndOfMotion(const QmdFile* q, int motion) {
    int f = q->motionStart[motion];
    while (f + 1 < q->frameCount && q->frameTable[f] == 0xFFFF) ++f;
    return {f - q->motionStart[motion] + 1, q->frameTable[f]};
}

}  // namespace

TEST(SampleMachineFiles, LegsMotionsTheMachineWaitsOnEndInStanding) {
    for (const CatalogueEntry& entry : legsCatalogue) {
        SCOPED_TRACE(entry.modelPath);
        const SampleFile* file = FindSampleFile(entry.modelPath);
        ASSERT_NE(file, nullptr);
        std::vector<uint8_t> bytes = file->make();
        std::unique_ptr<QmdFile> image(new QmdFile);
        ASSERT_TRUE(DecodeQmdFile(image.get(), bytes.data(), bytes.size(), file->gameName));
        for (int motion : {LEGS_STEP_SLIDE, LEGS_SIDE_SLIDE, LEGS_HARD_LANDING, LEGS_THROW, LEGS_RISE, LEGS_PUNCH}) {
            SCOPED_TRACE(motion);
            ASSERT_NE(image->motionStart[motion], 0xFFFF);
            const MotionEnd end = EndOfMotion(image.get(), motion);
            EXPECT_EQ(end.word, 0x8000);  // on to motion 0
            // A slide pushes the machine for 20 updates and must last them.
            if (motion == LEGS_STEP_SLIDE || motion == LEGS_SIDE_SLIDE) {
                EXPECT_GE(end.frames, 20);
            }
            // The fist is live until the punch's 39th update.
            if (motion == LEGS_PUNCH) {
                EXPECT_GE(end.frames, 40);
            }
        }
        // Standing, walking and the air pose still loop.
        for (int motion : {LEGS_IDLE, LEGS_WALK, LEGS_AIR, LEGS_KNEEL}) {
            EXPECT_EQ(EndOfMotion(image.get(), motion).word, image->motionStart[motion]) << motion;
        }
        FreeQmdFile(image.get());
    }
}

TEST(SampleMachineFiles, EffectMeshesHaveAMaterialToTint) {
    for (const char* name : {"DATA\\PLAYER\\Bariar.x", "DATA\\PLAYER\\BST2.x", "DATA\\PLAYER\\Efect_Bullet.x"}) {
        SCOPED_TRACE(name);
        const SampleFile* file = FindSampleFile(name);
        ASSERT_NE(file, nullptr);
        std::vector<uint8_t> bytes = file->make();
        XFileMesh mesh;
        ASSERT_TRUE(ParseXFile(bytes.data(), bytes.size(), &mesh));
        EXPECT_GE(mesh.positions.size(), 6u);
        EXPECT_GE(mesh.materials.size(), 1u);
    }
}

TEST(SampleMachineFiles, TheBeamSwordIsABladeOnTwoBonesWithThreePaintAreas) {
    const SampleFile* file = FindSampleFile("DATA\\PLAYER\\WH_BL7.QMD");
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> bytes = file->make();
    std::unique_ptr<QmdFile> image(new QmdFile);
    ASSERT_TRUE(DecodeQmdFile(image.get(), bytes.data(), bytes.size(), file->gameName));
    EXPECT_EQ(image->boneCount, 2);
    EXPECT_NE(image->motionStart[0], 0xFFFF);
    EXPECT_EQ(image->materialCount, 3);
    EXPECT_GT(image->faceCount, 0);
    FreeQmdFile(image.get());
}
