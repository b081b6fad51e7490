#include "game/combat/shots.h"
#include "game/combat/explosions.h"
#include "game/combat/arena_battle.h"

#include "engine/mesh.h"
#include "engine/model.h"
#include "game/combat/opponent_setup.h"
#include "game/parts/arms.h"
#include "game/parts/catalogue.h"
#include "game/parts/hand_weapons.h"
#include "game/shell/arena_select.h"
#include "tests/game/story_fixture.h"

namespace {

void ResetArenaGlobals() {
    opponentPersonality = OpponentPersonality{};
    arenaOpponentName = arenaOpponentText = nullptr;
    arenaRewardCategory = 0;
    arenaRewardBits = 0;
    opponentRosterIndex = OPPONENT_NOT_SET_UP;
    arenaOpponentIndex = 0;
    stageNumber = 0;
    yesNoSelection = 0;
}

// A bout on the sample data, entered as the arena select's confirmation
// does: the loading scene runs the arena's script until "#BATTLEMODE".
class ArenaBattle : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        ResetArenaGlobals();
        // Every part open, so that the default machine's weapons load.
        std::memset(unlockedParts, 0xFF, sizeof unlockedParts);
        SetDefaultMachine();
        selectedCategory = -1;
    }
    void TearDown() override {
        ResetArenaGlobals();
        StoryTest::TearDown();
    }
    void StartBout(int opponent, int stage = 2) {
        SetupOpponent(opponent);
        // Armour as a machine set-up of the sample parts could leave it: the
        // tests destroy the machines themselves.
        machines[0].armour = machines[1].armour = 1000;
        stageNumber = stage;
        EnterLoadingScene(6);
        currentScene = SCENE_LOADING;
        for (int i = 0; i < 20 && currentScene != SCENE_ARENA_BATTLE; ++i) Step();
        ASSERT_EQ(currentScene, SCENE_ARENA_BATTLE);
        ASSERT_EQ(battleStartDelay, 60);
        machines[0].armour = machines[1].armour = 1000;
        ASSERT_EQ(battleEndCounter, 0);
    }
    // Past the start delay, so that both machines fight.
    void StartFight(int opponent = 5) {
        StartBout(opponent);
        Steps(61);
        ASSERT_LT(battleStartDelay, 0);
    }
    void OpenPrompt() {
        Tap(VK_SPACE_KEY);
        ASSERT_EQ(pauseState, 2);
    }
    // Frames until the bout hands over to the main menu, at most limit.
    int FramesToMenu(int limit) {
        int frames = 0;
        while (currentScene == SCENE_ARENA_BATTLE && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(ArenaBattle, TheScriptStartsTheBoutOnItsStage) {
    StartBout(5);
    EXPECT_EQ(cameraMode, CAMERA_CHASE);
    EXPECT_NE(stageMesh, nullptr);
    EXPECT_NE(battleParticleMesh, nullptr);
    EXPECT_EQ(machines[0].position[2], 12.0f);
    EXPECT_EQ(machines[1].position[2], -12.0f);
    EXPECT_EQ(machines[1].yaw, 3.14f);
    // The placement built no rival over the arena select's opponent.
    EXPECT_EQ(opponentRosterIndex, 5);
    Step();
    // ＡＴＴＡＣＫ！ in the band along the bottom while the bout starts.
    EXPECT_GT(CountLit(ReadBack(), 40, 420, 300, 448), 20);
}

TEST_F(ArenaBattle, AbandoningWithYesEndsAtTheNextDrawWithNoReward) {
    StartFight();
    unlockedParts[arenaRewardCategory] = 0;
    OpenPrompt();
    EXPECT_EQ(yesNoSelection, 0) << "the prompt opens on NO";
    Tap(VK_LEFT_KEY);
    EXPECT_EQ(yesNoSelection, 1);
    keys.Step({VK_RETURN_KEY});
    UpdateArenaBattle();
    EXPECT_EQ(pauseState, 0);
    EXPECT_EQ(battleEndCounter, 241);
    EXPECT_EQ(currentScene, SCENE_ARENA_BATTLE);
    DrawArenaBattle();
    EXPECT_EQ(currentScene, SCENE_MAIN_MENU);
    EXPECT_EQ(battleEndCounter, 0);
    EXPECT_EQ(cameraMode, CAMERA_SHOWCASE);
    EXPECT_EQ(unlockedParts[arenaRewardCategory], 0);
}

TEST_F(ArenaBattle, NoAndEveryKeyThatConfirmsNoFightOn) {
    StartFight();
    for (uint32_t key : {VK_RETURN_KEY, VK_X_KEY, VK_S_KEY}) {
        SCOPED_TRACE(key);
        OpenPrompt();
        // Right keeps NO.
        Tap(VK_RIGHT_KEY);
        Tap(key);
        EXPECT_EQ(pauseState, 0) << "Enter answers the prompt and does not pause";
        EXPECT_EQ(battleEndCounter, 0);
        EXPECT_EQ(currentScene, SCENE_ARENA_BATTLE);
    }
    // Left, then Right, then X: still NO.
    OpenPrompt();
    Tap(VK_LEFT_KEY);
    Tap(VK_RIGHT_KEY);
    Tap(VK_X_KEY);
    EXPECT_EQ(battleEndCounter, 0);
    Steps(5);
    EXPECT_EQ(currentScene, SCENE_ARENA_BATTLE);
}

TEST_F(ArenaBattle, PauseAndTheNearChaseCamera) {
    StartFight();
    // While running, Enter and Space together only pause.
    Step({VK_RETURN_KEY, VK_SPACE_KEY});
    EXPECT_EQ(pauseState, 1);
    EXPECT_EQ(cameraMode, CAMERA_FREE);
    EXPECT_EQ(viewTarget, 0);
    Step();
    // While paused they unpause into the near chase camera, and Space opens
    // the prompt, which the same Enter does not answer.
    yesNoSelection = 1;
    Step({VK_RETURN_KEY, VK_SPACE_KEY});
    EXPECT_EQ(cameraMode, CAMERA_NEAR_CHASE);
    EXPECT_EQ(pauseState, 2);
    EXPECT_EQ(yesNoSelection, 0);
    EXPECT_EQ(battleEndCounter, 0);
    // The prompt is on the picture: 対戦を放棄しますか？ in its window.
    EXPECT_GT(CountLit(ReadBack(), 200, 150, 400, 198), 20);
    Step();
    // Enter alone pauses and unpauses back into the chase camera.
    Tap(VK_RETURN_KEY);
    EXPECT_EQ(pauseState, 0);
    Tap(VK_RETURN_KEY);
    EXPECT_EQ(pauseState, 1);
    Tap(VK_RETURN_KEY);
    EXPECT_EQ(pauseState, 0);
    EXPECT_EQ(cameraMode, CAMERA_CHASE);
}

TEST_F(ArenaBattle, BeatingThePracticeTargetGrantsItsReward) {
    StartFight(OPPONENT_PRACTICE_TARGET);
    unlockedParts[7] = 0x2;
    machines[1].armour = 0;
    Step();
    EXPECT_EQ(battleEndCounter, 1);
    // ＹＯＵ　ＷＩＮ！ in the band.
    EXPECT_GT(CountLit(ReadBack(), 40, 420, 300, 448), 20);
    // The end sequence counts to 241, and the draw after leaves.
    EXPECT_EQ(FramesToMenu(400), 241);
    EXPECT_EQ(currentScene, SCENE_MAIN_MENU);
    EXPECT_EQ(unlockedParts[7], 0x3);
    EXPECT_EQ(enemies[ENEMY_SLOT_OPPONENT].active, 0);
}

TEST_F(ArenaBattle, BothDestroyedCountTwiceAFrameAndTheWinStands) {
    StartFight(8);
    unlockedParts[6] = 0;
    machines[0].armour = 0;
    machines[1].armour = -5;
    Step();
    EXPECT_EQ(battleEndCounter, 2);
    Step();
    EXPECT_EQ(battleEndCounter, 4);
    EXPECT_EQ(FramesToMenu(400), 120);
    EXPECT_EQ(unlockedParts[6], 0x20);
}

TEST_F(ArenaBattle, HeldSpaceStopsTheCountAndALossReturnsToTheMenu) {
    StartFight();
    unlockedParts[arenaRewardCategory] = 0;
    machines[0].armour = 0;
    Steps(10);
    ASSERT_EQ(battleEndCounter, 10);
    // Space opens the prompt and, held, hides the texts: the count waits.
    Steps(20, {VK_SPACE_KEY});
    EXPECT_EQ(battleEndCounter, 10);
    EXPECT_EQ(pauseState, 2);
    Step();
    Tap(VK_RETURN_KEY);
    EXPECT_EQ(pauseState, 0);
    const int counted = battleEndCounter;
    EXPECT_GE(counted, 11);
    EXPECT_EQ(FramesToMenu(400), 242 - counted);
    EXPECT_EQ(currentScene, SCENE_MAIN_MENU) << "a lost bout is no game over";
    EXPECT_EQ(unlockedParts[arenaRewardCategory], 0);
}

TEST_F(ArenaBattle, LeavingRestoresThePartsLostInTheBout) {
    StartFight();
    const int armId = partSlots[PART_RIGHT_ARM].equippedId;
    const int weaponId = partSlots[PART_LEFT_WEAPON].equippedId;
    ASSERT_NE(armId, 0);
    ASSERT_NE(weaponId, 0);
    // The right arm blown off and gone, the left-hand weapon dropped.
    partSlots[PART_RIGHT_ARM].selectedId = 0;
    LoadRightArmPart(SIDE_PLAYER);
    partSlots[PART_LEFT_WEAPON].selectedId = -1;
    partSlots[PART_LEFT_WEAPON].detachedPosition[1] = -2.0f;
    machines[0].loadMargin = 12345;
    // The opponent lost its head and turned about.
    partSlots[SIDE_OPPONENT + PART_HEAD].detachedPosition[0] = 3.0f;
    machines[1].yaw = 1.0f;
    machines[1].lean = 0.3f;
    OpenPrompt();
    Tap(VK_LEFT_KEY);
    Step({VK_RETURN_KEY});
    ASSERT_EQ(currentScene, SCENE_MAIN_MENU);
    EXPECT_EQ(partSlots[PART_RIGHT_ARM].selectedId, armId);
    EXPECT_EQ(partSlots[PART_RIGHT_ARM].name, rightArmCatalogue[armId].name);
    EXPECT_NE(partSlots[PART_RIGHT_ARM].model, nullptr);
    EXPECT_EQ(partSlots[PART_LEFT_WEAPON].selectedId, weaponId);
    EXPECT_EQ(partSlots[PART_LEFT_WEAPON].name, leftWeaponCatalogue[weaponId].name);
    EXPECT_FALSE(IsDetached(&partSlots[PART_LEFT_WEAPON]));
    // The garage totals are the parts' again.
    const Machine shown = machines[0];
    UpdateGarageTotals();
    EXPECT_EQ(shown.loadMargin, machines[0].loadMargin);
    EXPECT_NE(shown.loadMargin, 12345);
    // The garage's preview is a copy of the reloaded legs.
    ASSERT_NE(partSlots[PART_LEGS].model, nullptr);
    EXPECT_EQ(previewModel, &previewModelCopy);
    EXPECT_EQ(previewModelCopy.meshes, partSlots[PART_LEGS].model->meshes);
    EXPECT_EQ(machines[1].yaw, 0.0f);
    EXPECT_EQ(machines[1].lean, 0.0f);
    // The opponent is not present after its bout; its parts come back with
    // the next set-up.
    EXPECT_EQ(enemies[ENEMY_SLOT_OPPONENT].active, 0);
    SetupOpponent(5);
    EXPECT_FALSE(IsDetached(&partSlots[SIDE_OPPONENT + PART_HEAD]));
}

TEST_F(ArenaBattle, ThreeBoutsKeepTheModelsAndMeshesOfOne) {
    int models = 0, meshes = 0;
    for (int bout = 0; bout < 3; ++bout) {
        SCOPED_TRACE(bout);
        StartFight(bout * 11);
        OpenPrompt();
        Tap(VK_LEFT_KEY);
        Step({VK_RETURN_KEY});
        ASSERT_EQ(currentScene, SCENE_MAIN_MENU);
        Step();
        // The arena select builds the opponent of the next bout.
        EnterArenaSelect();
        // Blasts and shots still running when the bout ended hold their
        // meshes until the next battle's entry: they are not the bout's.
        FreeExplosionMeshes();
        FreeWreckExplosionMeshes();
        ClearShots();
        if (bout == 0) {
            models = CountLiveModels();
            meshes = CountLiveMeshes();
        }
    }
    EXPECT_EQ(CountLiveModels(), models);
    EXPECT_EQ(CountLiveMeshes(), meshes);
}

}  // namespace
