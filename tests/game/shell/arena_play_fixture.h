#pragma once
// An arena bout through the real loop on the sample data: the way from the
// title to the arena select and into a bout, shared by the arena's
// end-to-end tests.
#include "game/shell/arena_select.h"
#include "tests/game/shell/play_fixture.h"

#include <cstdint>

class ArenaPlay : public PlayOnSampleData {
protected:
    static constexpr uint32_t KEY_RETURN = 0x0D, KEY_SPACE = 0x20, KEY_LEFT = 0x25, KEY_UP = 0x26, KEY_RIGHT = 0x27;

    // Lit pixels of the back buffer in a box, every other pixel.
    static int Lit(const BackBuffer& b, int left, int top, int right, int bottom, uint32_t above = 0x808080) {
        int n = 0;
        for (int y = top; y < bottom; y += 2)
            for (int x = left; x < right; x += 2)
                if ((b.At(x, y) & 0xFFFFFF) > above) ++n;
        return n;
    }
    // From the title through a new game's garage to the main menu.
    void ToMainMenu() {
        Frames(3);
        Tap(KEY_RETURN);
        ASSERT_EQ(currentScene, SCENE_ASSEMBLE);
        Frames(3);
        Tap(KEY_RETURN);
        ASSERT_EQ(currentScene, SCENE_MAIN_MENU);
        Frames(3);
    }
    // Right twice to the arena choice and into the arena select.
    void ToArenaSelect() {
        Tap(KEY_RIGHT);
        Tap(KEY_RIGHT);
        Frames(20);  // the menu model turns to the choice
        Tap(KEY_RETURN);
        ASSERT_EQ(currentScene, SCENE_ARENA_SELECT);
        Frames(3);
    }
    // The challenge prompt answered YES, then the stage confirmed after
    // `ups` presses of Up; the loading scene shows, then the bout.
    void ChallengeOnStage(int ups) {
        Tap(KEY_RETURN);
        ASSERT_EQ(screenStep, 1);
        Tap(KEY_LEFT);
        Tap(KEY_RETURN);
        ASSERT_EQ(screenStep, 2);
        for (int i = 0; i < ups; ++i) Tap(KEY_UP);
        Frames(1, {KEY_RETURN});
        ASSERT_EQ(currentScene, SCENE_LOADING);
        EXPECT_GT(Lit(ReadBack(), 489, 449, 640, 473), 20) << "NowLoading...";
        Frames(1);
        for (int i = 0; i < 20 && currentScene != SCENE_ARENA_BATTLE; ++i) Frames(1);
        ASSERT_EQ(currentScene, SCENE_ARENA_BATTLE);
    }
};
