// The real game on the sample data, stepped with scripted key presses: the
// scene, the records and the picture at each stop.
#include "tests/game/shell/play_fixture.h"

TEST_F(PlayOnSampleData, TitleThenANewGameInTheGarage) {
    Frames(3);
    EXPECT_EQ(currentScene, SCENE_TITLE);
    ASSERT_NE(titleImage, nullptr);
    BackBuffer title = ReadBack();
    // The title picture covers the screen: a dark blue sky with white
    // lettering across the middle.
    uint32_t corner = title.At(5, 5);
    EXPECT_GT(corner & 0xFF, (corner >> 16) & 0xFF) << std::hex << corner;
    int white = 0;
    for (int x = 0; x < 640; ++x)
        if ((title.At(x, 180) & 0xFFFFFF) > 0xE0E0E0) ++white;
    EXPECT_GT(white, 20);

    Tap(0x0D);  // Return
    EXPECT_EQ(currentScene, SCENE_ASSEMBLE);
    EXPECT_EQ(titleImage, nullptr);

    // The garage: its frame picture over the machine, the legs selected.
    Frames(5);
    EXPECT_EQ(selectedCategory, PART_LEGS);
    ASSERT_NE(assembleFrameImage, nullptr);
    BackBuffer garage = ReadBack();
    int lit = 0;
    for (int y = 0; y < 480; y += 8)
        for (int x = 0; x < 640; x += 8)
            if (garage.At(x, y) & 0xFFFFFF) ++lit;
    EXPECT_GT(lit, 600) << "the garage picture covers much of the screen";

    // Down six times to the right-hand weapon, Right to the next unlocked
    // weapon, X to equip it.
    for (int i = 0; i < 6; ++i) Tap(0x28);
    EXPECT_EQ(selectedCategory, PART_RIGHT_WEAPON);
    int before = partSlots[PART_RIGHT_WEAPON].equippedId;
    Tap(0x27);
    int browsed = partSlots[PART_RIGHT_WEAPON].selectedId;
    EXPECT_NE(browsed, before);
    Tap(0x58);  // X
    EXPECT_EQ(partSlots[PART_RIGHT_WEAPON].equippedId, browsed);

    // Return leaves for the main menu with the equipped weapon fitted.
    Tap(0x0D);
    EXPECT_EQ(currentScene, SCENE_MAIN_MENU);
    EXPECT_EQ(selectedCategory, -1);
    EXPECT_EQ(partSlots[PART_RIGHT_WEAPON].equippedId, browsed);
    EXPECT_NE(partSlots[PART_RIGHT_WEAPON].model, nullptr);
    Frames(5);
    EXPECT_NE(menuMesh, nullptr);
    BackBuffer menu = ReadBack();
    int shown = 0;
    for (int y = 0; y < 440; y += 8)
        for (int x = 0; x < 640; x += 8)
            if (menu.At(x, y) & 0xFFFFFF) ++shown;
    EXPECT_GT(shown, 50) << "the menu model and the machine stand in the picture";
    // The help line of the garage choice along the bottom.
    int text = 0;
    for (int x = 50; x < 400; ++x)
        if ((menu.At(x, 457) & 0xFFFFFF) > 0x808080) ++text;
    EXPECT_GT(text, 10);
}
