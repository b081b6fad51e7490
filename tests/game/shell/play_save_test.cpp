// Saving, loading and the staff roll through the real game loop on the
// sample data.
#include "game/shell/main_menu.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/save_file.h"
#include "game/shell/staff_roll.h"
#include "platform/os/sjis.h"
#include "tests/game/shell/play_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const uint32_t KEY_LEFT_ARROW = 0x25, KEY_UP_ARROW = 0x26, KEY_RETURN_KEY = 0x0D, KEY_V = 0x56;

int WhiteIn(const BackBuffer& b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if ((b.At(x, y) & 0xF0F0F0) == 0xF0F0F0) ++n;
    return n;
}

}  // namespace

TEST_F(PlayOnSampleData, SaveFromTheMenuThenBackAndOnToTheStaffRoll) {
    Frames(3);
    Tap(KEY_RETURN_KEY);  // the title starts a new game in the garage
    Tap(KEY_RETURN_KEY);  // and the garage leaves for the main menu
    ASSERT_EQ(currentScene, SCENE_MAIN_MENU);

    // 1. Left and Return open the save and load screen on its load choice.
    Tap(KEY_LEFT_ARROW);
    EXPECT_EQ(menuCursor, 3);
    Tap(KEY_RETURN_KEY);
    ASSERT_EQ(currentScene, SCENE_SAVE_LOAD);
    EXPECT_EQ(menuCursor, 1);
    EXPECT_EQ(saveSlotNumber, 0);
    Frames(2);
    BackBuffer screen = ReadBack();
    EXPECT_GT(WhiteIn(screen, 320, 100, 200, 24), 20) << "the pilot's name in the panel";
    EXPECT_GT(WhiteIn(screen, 50, 190, 220, 24), 20) << "the preview of an empty file";

    // 2. Left, Up, Return, Left and Return save into file 1.
    const std::string target = folder.Path() + "/save/data01.dat";
    EXPECT_FALSE(std::filesystem::exists(target));
    Tap(KEY_LEFT_ARROW);
    Tap(KEY_UP_ARROW);
    Tap(KEY_RETURN_KEY);
    EXPECT_EQ(screenStep, 1);
    Tap(KEY_LEFT_ARROW);
    Tap(KEY_RETURN_KEY);
    EXPECT_EQ(screenStep, 0);
    ASSERT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(std::filesystem::file_size(target), 532u);
    EXPECT_STREQ(savePreviewText, pilotName);
    std::ifstream in(target, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(SjisToUtf8(bytes.c_str()), "プレイヤー");
    EXPECT_EQ(SjisToUtf8(bytes.c_str() + 0x28), "初期型機体");
    Frames(2);
    screen = ReadBack();
    EXPECT_GT(WhiteIn(screen, 50, 190, 200, 24), 20) << "the preview shows the saved name";

    // 3. V goes back to the main menu on its save and load choice.
    Tap(KEY_V);
    EXPECT_EQ(currentScene, SCENE_MAIN_MENU);
    EXPECT_EQ(menuCursor, 3);
    Frames(2);
    screen = ReadBack();
    EXPECT_GT(WhiteIn(screen, 50, 445, 300, 24), 20) << "the menu's help line of the save and load choice";

    // 6. The staff roll, entered as the last mission's clear enters it, ends
    // at the title with the mission count reset.
    missionNumber = 6;
    EnterStaffRoll();
    currentScene = SCENE_STAFF_ROLL;
    Frames(400);
    EXPECT_EQ(currentScene, SCENE_STAFF_ROLL);
    screen = ReadBack();
    EXPECT_GT(WhiteIn(screen, 150, 112, 150, 24), 20) << "the first heading scrolls past";
    // The whole length of the roll is the staff roll's own test; here it is
    // moved on to its last updates.
    staffRollScroll = -1495;
    Frames(5);
    EXPECT_EQ(currentScene, SCENE_STAFF_ROLL);
    Frames(1);
    EXPECT_EQ(currentScene, SCENE_TITLE);
    EXPECT_EQ(missionNumber, 0);
    Frames(2);
    screen = ReadBack();
    uint32_t corner = screen.At(5, 5);
    EXPECT_GT(corner & 0xFF, (corner >> 16) & 0xFF) << "the title picture is back";
}
