/*
 * Runs the arena select screen one update at a time with injected keys and checks the globals it
 * leaves and the pixels it draws. The fixture resets the shared globals, loads the menu meshes and
 * enters the screen. Tests then move it through screenStep 0, browsing opponents, 1, the challenge
 * prompt, and 2, the stage choice. Leaving shows only as a changed currentScene, because no other
 * scene is run here. A test that repeats a path must put the globals back itself.
 */
#include "game/shell/arena_select.h"

#include "engine/graphics_device.h"
#include "engine/model.h"
#include "engine/render_state.h"
#include "engine/texture_cache.h"
#include "game/combat/battle_camera.h"
#include "game/combat/opponent_setup.h"
#include "game/combat/stage.h"
#include "game/shell/main_menu.h"
#include "game/shell/message_window.h"
#include "game/shell/scene.h"
#include "platform/os/game_rand.h"
#include "tests/game/game_fixture.h"
#include "tests/game/parts/parts_fixture.h"

namespace {

// Windows virtual-key codes. X and S confirm like Return, and V goes back to the main menu.
const uint32_t KEY_UP = 0x26, KEY_DOWN = 0x28, KEY_LEFT = 0x25, KEY_RIGHT = 0x27, KEY_RETURN = 0x0D,
               KEY_X = 0x58, KEY_S = 0x53, KEY_V = 0x56;

// Runs before and after each test. The mesh pointers are nulled once freed, so the second run does
// not free the same mesh again.
void ResetArenaSelectGlobals() {
    ResetPartGlobals();
    FreeMesh(menuMesh);
    menuMesh = nullptr;
    FreeMesh(backgroundMesh);
    backgroundMesh = nullptr;
    arenaOpponentIndex = 0;
    screenStep = 0;
    stageNumber = 0;
    yesNoSelection = 0;
    menuCursor = 0;
    menuYaw = menuTargetYaw = 0.0f;
    arenaRewardCategory = 0;
    arenaRewardBits = 0;
    arenaOpponentName = arenaOpponentText = nullptr;
    opponentRosterIndex = OPPONENT_NOT_SET_UP;
    cameraMode = CAMERA_CHASE;
    currentScene = SCENE_TITLE;
    SetGameRandState(1);
}

class ArenaSelect : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        ResetArenaSelectGlobals();
        here = std::make_unique<ScopedCurrentFolder>(SampleDataFolder());
        sounds.Start();
        keys.Start();
        SetPerspective(0.7853982f, 1.0f, 1500.0f);
        SetDefaultMachine();
        selectedCategory = -1;
        LoadMenuMeshes();
        cameraMode = CAMERA_SHOWCASE;
        EnterArenaSelect();
        // EnterArenaSelect is called directly here, so the scene is set by hand; Step draws only
        // while it has this value.
        currentScene = SCENE_ARENA_SELECT;
    }
    // The meshes go first, then the pictures and the texture cache, and the device last.
    void TearDown() override {
        keys.Stop();
        sounds.Stop();
        ResetArenaSelectGlobals();
        // The prompt's window picture comes from the cache.
        FreeMessageWindowPictures();
        ReleaseTextureCache();
        here.reset();
        DeviceTest::TearDown();
    }
    // One update with these keys down, then the draw of whatever scene the
    // update left the game in, if it is this one.
    void Step(std::initializer_list<uint32_t> down = {}) {
        keys.Step(down);
        UpdateArenaSelect();
        if (currentScene == SCENE_ARENA_SELECT) DrawArenaSelect();
    }
    // The empty second update releases the key, so that tapping it again counts as a new press.
    // That update still runs UpdateArenaSelect when the first has already left the screen.
    void Tap(uint32_t key) {
        Step({key});
        Step({});
    }
    // Up to the stage choice: the prompt opened, YES, confirmed.
    void ToStageChoice() {
        Tap(KEY_RETURN);
        // The prompt opens on NO, so without Left the next Return would close it and fall back to
        // screenStep 0.
        Tap(KEY_LEFT);
        Tap(KEY_RETURN);
        ASSERT_EQ(screenStep, 2);
    }
    std::unique_ptr<ScopedCurrentFolder> here;
    SampleSounds sounds;
    InjectedKeys keys;
};

// White and orange pixels in a box of the back buffer.
int Lit(const BackBuffer& b, int left, int top, int right, int bottom) {
    // The packed colour is compared as one number, so red, the top byte, weighs most: 0xFF8000
    // counts, while 0x00FFFF does not.
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if ((b.At(x, y) & 0xFFFFFF) > 0x909090) ++n;
    return n;
}

TEST_F(ArenaSelect, OpponentsAndStagesWrapBothWays) {
    // Opponents run from 0 to 35 and stages from 1 to 6, so Up from 35 gives 0, but Up from 6
    // gives 1.
    const struct {
        int step, from;
        uint32_t key;
        int to;
    } cases[] = {
        {0, 35, KEY_UP, 0}, {0, 0, KEY_DOWN, 35}, {0, 4, KEY_UP, 5}, {0, 4, KEY_DOWN, 3},
        {2, 6, KEY_UP, 1},  {2, 1, KEY_DOWN, 6},  {2, 3, KEY_UP, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + ": " + std::to_string(c.from) + " -> " + std::to_string(c.to));
        screenStep = c.step;
        int& value = c.step == 0 ? arenaOpponentIndex : stageNumber;
        value = c.from;
        SetupOpponent(arenaOpponentIndex);
        // Silenced so that the cursor sound heard below comes from this press and not from the
        // previous case.
        SampleSounds::Silence();
        Tap(c.key);
        EXPECT_EQ(value, c.to);
        EXPECT_TRUE(SampleSounds::Playing(SOUND_CURSOR));
        if (c.step == 0) {
            // The opponent shown is rebuilt from the roster.
            EXPECT_EQ(opponentRosterIndex, c.to);
            // The roster array starts at OPPONENT_FIRST_ENTRY, so an opponent's index is shifted
            // by it to find the entry.
            EXPECT_EQ(arenaOpponentName, opponentRoster[c.to - OPPONENT_FIRST_ENTRY].name);
            EXPECT_EQ(partSlots[SIDE_OPPONENT + PART_LEGS].equippedId,
                      opponentRoster[c.to - OPPONENT_FIRST_ENTRY].parts[PART_LEGS]);
        } else {
            EXPECT_EQ(opponentRosterIndex, arenaOpponentIndex) << "the stage keys leave the opponent alone";
        }
    }
}

TEST_F(ArenaSelect, TheChallengePromptOpensOnNoAndNoGoesBack) {
    for (uint32_t confirm : {KEY_RETURN, KEY_X, KEY_S}) {
        SCOPED_TRACE(confirm);
        // Starts on YES, so the 0 expected below proves that opening the prompt resets the choice.
        yesNoSelection = 1;
        Tap(confirm);
        EXPECT_EQ(screenStep, 1);
        EXPECT_EQ(yesNoSelection, 0);
        Tap(confirm);
        EXPECT_EQ(screenStep, 0);
    }
    // Up and Down do not browse behind the prompt; Left and Right answer it.
    Tap(KEY_RETURN);
    Tap(KEY_UP);
    EXPECT_EQ(arenaOpponentIndex, 0);
    Tap(KEY_LEFT);
    EXPECT_EQ(yesNoSelection, 1);
    Tap(KEY_RIGHT);
    EXPECT_EQ(yesNoSelection, 0);
    Tap(KEY_LEFT);
    SampleSounds::Silence();
    Tap(KEY_RETURN);
    EXPECT_EQ(screenStep, 2);
    EXPECT_TRUE(SampleSounds::Playing(SOUND_EQUIP));
    EXPECT_EQ(stageNumber, 1);
}

TEST_F(ArenaSelect, ABeatenOpponentIsMarkedAndCanBeChallengedAgain) {
    arenaOpponentIndex = 1;
    // SetUp entered with opponent 0; entering again brings up opponent 1, whose win is bit 0x4 of
    // unlockedParts[1].
    EnterArenaSelect();
    Step();
    // The picture behind the mark may already have bright pixels, so the later counts are compared
    // with this one.
    const int before = Lit(ReadBack(), 500, 340, 600, 366);
    unlockedParts[1] |= 0x4;
    DrawArenaSelect();
    const int after = Lit(ReadBack(), 500, 340, 600, 366);
    EXPECT_GT(after, before + 30) << "勝利済み stands over the opponent";
    // Another bit of the same word is not this opponent's win.
    unlockedParts[1] = 0x2;
    DrawArenaSelect();
    EXPECT_LT(Lit(ReadBack(), 500, 340, 600, 366), before + 30);
    unlockedParts[1] = 0x4;
    ToStageChoice();
    Tap(KEY_RETURN);
    EXPECT_EQ(currentScene, SCENE_LOADING);
    EXPECT_EQ(stageNumber, 1);
}

TEST_F(ArenaSelect, TheRandomStageIsOneOfTheFive) {
    ToStageChoice();
    // Down from stage 1 wraps to 6, the random choice, which confirming replaces with a stage from
    // 1 to 5.
    Tap(KEY_DOWN);
    ASSERT_EQ(stageNumber, 6);
    bool seen[6] = {};
    for (uint32_t state = 0; state < 40; state++) {
        SCOPED_TRACE(state);
        currentScene = SCENE_ARENA_SELECT;
        // The loading scene keeps its mode in cameraMode; back in this screen
        // the showcase camera takes over again, as the menu's entry sets it.
        cameraMode = CAMERA_SHOWCASE;
        screenStep = 2;
        stageNumber = 6;
        // A different seed each pass; the 40 draws together must reach all five stages.
        SetGameRandState(state * 7919u);
        Step({KEY_RETURN});
        EXPECT_EQ(currentScene, SCENE_LOADING);
        ASSERT_GE(stageNumber, 1);
        ASSERT_LE(stageNumber, 5);
        EXPECT_EQ(screenStep, 2);
        seen[stageNumber] = true;
        // Releases Return, so that the next pass's confirm is a new press.
        Step();
    }
    for (int stage = 1; stage <= 5; stage++) EXPECT_TRUE(seen[stage]) << stage;
}

TEST_F(ArenaSelect, ConfirmingAStageWithVInTheSameUpdateStaysInTheLoadingScene) {
    ToStageChoice();
    Step({KEY_RETURN, KEY_V});
    EXPECT_EQ(currentScene, SCENE_LOADING);
    // Going back would have set menuCursor to 2 and screenStep to 0, so these values show that V
    // was not acted on.
    EXPECT_EQ(menuCursor, 0);
    EXPECT_EQ(screenStep, 2);
}

TEST_F(ArenaSelect, VGoesBackToTheMenuFacingTheArenaChoice) {
    Tap(KEY_UP);
    // Opens the prompt, so V is tried from screenStep 1 and has to clear it too.
    Tap(KEY_RETURN);
    Step({KEY_V});
    EXPECT_EQ(currentScene, SCENE_MAIN_MENU);
    EXPECT_EQ(menuCursor, 2);
    EXPECT_EQ(screenStep, 0);
    EXPECT_EQ(menuYaw, 3.14f);
    // Yaw and target are equal, so the menu model already faces the choice and has no turn left to
    // make.
    EXPECT_EQ(menuTargetYaw, 3.14f);
    // The opponent is kept for the next visit.
    EnterArenaSelect();
    EXPECT_EQ(arenaOpponentIndex, 1);
    EXPECT_EQ(screenStep, 0);
    EXPECT_EQ(stageNumber, 1);
}

TEST_F(ArenaSelect, BrowsingTwiceRoundTheRosterKeepsOneOpponentsModels) {
    Step();
    const int live = CountLiveModels();
    // 72 presses are two rounds of the 36 opponents and end on 0 again. Models left behind by a
    // change of opponent would raise the live count.
    for (int i = 0; i < 72; i++) Tap(KEY_UP);
    EXPECT_EQ(arenaOpponentIndex, 0);
    EXPECT_EQ(CountLiveModels(), live);
}

TEST_F(ArenaSelect, BothMachinesTheNamesAndThePromptAreDrawn) {
    Step();
    const BackBuffer shown = ReadBack();
    // The opponent's name at the lower right, its line along the bottom.
    EXPECT_GT(Lit(shown, 400, 390, 640, 414), 30);
    EXPECT_GT(Lit(shown, 50, 445, 640, 469), 30);
    EXPECT_GT(Lit(shown, 300, 240, 340, 264), 20) << "ＶＳ";
    int machine[2] = {};
    // Samples every fourth pixel and splits them at x = 320, one machine to each half. The rows
    // stop above the name and the bottom line, so that text is not counted.
    for (int y = 100; y < 380; y += 4)
        for (int x = 0; x < 640; x += 4)
            if (shown.At(x, y) & 0xFFFFFF) ++machine[x < 320 ? 0 : 1];
    EXPECT_GT(machine[0], 20);
    EXPECT_GT(machine[1], 20);
    Tap(KEY_RETURN);
    EXPECT_GT(Lit(ReadBack(), 200, 150, 400, 198), 30) << "挑戦しますか？";
}

}  // namespace
