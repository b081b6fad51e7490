// An arena bout through the real loop on the sample data: from the main
// menu to the arena select, the stage, the bout and back with the reward.
#include "game/combat/mission_battle.h"
#include "game/combat/opponent_setup.h"
#include "game/combat/stage.h"
#include "platform/os/sjis.h"
#include "tests/game/shell/arena_play_fixture.h"

#include <cmath>
#include <string>

namespace {

TEST_F(ArenaPlay, PickAnOpponentAndAStageFightWinThenAbandon) {
    ToMainMenu();
    ToArenaSelect();
    // The practice target beside the player's machine, named at the lower
    // right.
    EXPECT_EQ(arenaOpponentIndex, 0);
    EXPECT_EQ(std::string(arenaOpponentName), Utf8ToSjis("テストターゲット"));
    EXPECT_GT(Lit(ReadBack(), 400, 390, 640, 414), 20);
    Tap(KEY_UP);
    EXPECT_EQ(arenaOpponentIndex, 1);
    EXPECT_EQ(std::string(arenaOpponentName), Utf8ToSjis("伝説のタンク乗り"));
    EXPECT_EQ(partSlots[SIDE_OPPONENT + PART_LEGS].equippedId, 4);

    int equipped[PART_CATEGORY_COUNT];
    for (int c = 0; c < PART_CATEGORY_COUNT; ++c) equipped[c] = partSlots[c].equippedId;
    unlockedParts[1] &= ~0x4;
    ChallengeOnStage(1);
    EXPECT_EQ(stageNumber, 2) << "廃墟の都市";
    EXPECT_NE(stageMesh, nullptr);
    // ＡＴＴＡＣＫ！ in the band while the bout starts.
    Frames(10);
    EXPECT_GT(battleStartDelay, 0);
    EXPECT_GT(Lit(ReadBack(), 40, 420, 320, 448), 20);
    Frames(60);
    EXPECT_LT(battleStartDelay, 0);
    // Past the start delay the opponent's own decisions move it.
    const float startX = machines[1].position[0], startZ = machines[1].position[2];
    const float startYaw = machines[1].yaw;
    Frames(90);
    EXPECT_TRUE(std::fabs(machines[1].position[0] - startX) + std::fabs(machines[1].position[2] - startZ) > 0.1f ||
                machines[1].yaw != startYaw)
        << "the opponent stood still";

    // The opponent's armour emptied: ＹＯＵ　ＷＩＮ！, then the menu.
    machines[1].armour = 0;
    Frames(5);
    EXPECT_GT(battleEndCounter, 0);
    EXPECT_GT(Lit(ReadBack(), 40, 420, 320, 448), 20);
    for (int i = 0; i < 300 && currentScene == SCENE_ARENA_BATTLE; ++i) Frames(1);
    ASSERT_EQ(currentScene, SCENE_MAIN_MENU);
    EXPECT_EQ(unlockedParts[1] & 0x4, 0x4);
    for (int c = 0; c < PART_CATEGORY_COUNT; ++c) {
        EXPECT_EQ(partSlots[c].equippedId, equipped[c]) << c;
        EXPECT_EQ(partSlots[c].selectedId, equipped[c]) << c;
        EXPECT_NE(partSlots[c].model, nullptr) << c;
    }
    Frames(5);
    EXPECT_GT(Lit(ReadBack(), 50, 445, 400, 469), 10) << "the menu's help line";

    // A second bout, against the next opponent, abandoned.
    ToArenaSelect();
    EXPECT_EQ(arenaOpponentIndex, 1) << "the opponent is kept between visits";
    Tap(KEY_UP);
    const int32_t before = unlockedParts[arenaRewardCategory];
    ChallengeOnStage(0);
    Frames(70);
    Tap(KEY_SPACE);
    EXPECT_EQ(pauseState, 2);
    Tap(KEY_LEFT);
    Tap(KEY_RETURN);
    EXPECT_EQ(currentScene, SCENE_MAIN_MENU);
    EXPECT_EQ(unlockedParts[arenaRewardCategory], before);
}

}  // namespace
