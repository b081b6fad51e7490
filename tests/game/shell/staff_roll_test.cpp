#include "engine/image.h"
#include "engine/mesh.h"
#include "engine/render_state.h"
#include "engine/texture_cache.h"
#include "game/combat/battle_camera.h"
#include "game/parts/part_slots.h"
#include "game/shell/main_menu.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/scene.h"
#include "game/shell/staff_roll.h"
#include "game/shell/title.h"
#include "tests/game/game_fixture.h"
#include "tests/game/parts/parts_fixture.h"

#include <gtest/gtest.h>

namespace {

class StaffRoll : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        ResetPartGlobals();
        here = std::make_unique<ScopedCurrentFolder>(SampleDataFolder());
        SetDefaultMachine();
        selectedCategory = -1;
        SetPerspective(0.7853982f, 1.0f, 1500.0f);
        LoadMenuMeshes();
        missionNumber = 6;
        unlockedParts[PART_BODY] = 0x1234;
        // As the last mission's clear enters it.
        EnterStaffRoll();
        currentScene = SCENE_STAFF_ROLL;
    }
    void TearDown() override {
        FreeImage(titleImage);
        titleImage = nullptr;
        FreeMainMenuResources();
        FreeMesh(backgroundMesh);
        backgroundMesh = nullptr;
        ResetPartGlobals();
        missionNumber = 0;
        currentScene = SCENE_TITLE;
        ReleaseTextureCache();
        here.reset();
        DeviceTest::TearDown();
    }
    void Step() {
        UpdateStaffRoll();
        if (currentScene == SCENE_STAFF_ROLL) DrawStaffRoll();
    }
    static int WhiteIn(int x0, int y0, int w, int h) {
        BackBuffer b = ReadBack();
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if ((b.At(x, y) & 0xF0F0F0) == 0xF0F0F0) ++n;
        return n;
    }
    std::unique_ptr<ScopedCurrentFolder> here;
};

}  // namespace

TEST_F(StaffRoll, ScrollsFromBelowTheScreenOffTheTopAndThenToTheTitle) {
    EXPECT_EQ(cameraMode, CAMERA_SHOWCASE);
    ASSERT_NE(backgroundMesh, nullptr);
    Step();
    EXPECT_EQ(StaffRollLineY(0), 511) << "the first heading starts below the screen";
    for (int i = 1; i < 400; ++i) Step();
    // 400 updates in, the first heading stands at y 112 and x 150.
    EXPECT_EQ(StaffRollLineY(0), 112);
    EXPECT_GT(WhiteIn(150, 112, 150, 24), 20);
    EXPECT_EQ(WhiteIn(0, 112, 140, 24), 0) << "nothing left of the headings' column";
    EXPECT_GT(WhiteIn(250, 144, 200, 24), 20) << "the first name under it, further in";

    for (int i = 400; i < 1015; ++i) Step();
    EXPECT_GT(StaffRollLineY(11) + 24, 0);
    Step();
    EXPECT_EQ(StaffRollLineY(11) + 24, 0) << "the last line has left the screen after 1016 updates";
    EXPECT_EQ(WhiteIn(0, 0, 640, 480), 0);

    for (int i = 1016; i < 1980; ++i) Step();
    EXPECT_EQ(currentScene, SCENE_STAFF_ROLL);
    Step();
    EXPECT_EQ(currentScene, SCENE_TITLE) << "the title comes on the 1981st update";
    EXPECT_EQ(missionNumber, 0);
    EXPECT_EQ(unlockedParts[PART_BODY], 0x1234);
    EXPECT_NE(titleImage, nullptr);
}

TEST_F(StaffRoll, EnteringAgainReplacesTheBackgroundRatherThanLeakingIt) {
    // The sanitizer's leak check catches a mesh that is not freed here.
    for (int i = 0; i < 3; ++i) {
        EnterStaffRoll();
        ASSERT_NE(backgroundMesh, nullptr);
        Step();
    }
    EXPECT_EQ(staffRollScroll, 479);
}
