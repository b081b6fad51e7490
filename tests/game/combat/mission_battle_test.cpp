/*
 * Drives the mission battle scene update by update and checks what surrounds the fighting:
 * pausing, the area warning, the count to the clear, the kill announcements, the rival's machine,
 * and entering and leaving. Every test starts from a scene the fixture has just entered. The tests
 * write the scene's global state directly, run updates with a chosen set of keys down, and then
 * read the globals or the drawn picture back. Several first run 61 updates, one more than the
 * start delay of 60 that entering sets, so that the battle proper is under way.
 */
#include "engine/model.h"
#include "engine/music.h"
#include "game/combat/mission_battle.h"
#include "game/parts/assemble_screen.h"
#include "game/parts/part_slots.h"
#include "tests/game/story_fixture.h"

namespace {

class MissionBattle : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        // The limits the area warning's cases are worked from: 100 units either side of the origin
        // on each axis.
        for (int axis = 0; axis < 3; ++axis) {
            areaMax[axis] = 100.0f;
            areaMin[axis] = -100.0f;
        }
        Enter();
    }
    void Enter() {
        currentScene = SCENE_MISSION_BATTLE;
        EnterMissionBattle();
        // Set after the entry, so that a test starts in the chase camera whatever camera the entry
        // chose.
        cameraMode = CAMERA_CHASE;
    }
    // Pixels of about the colour where the scene writes its centred texts.
    static int CentreTextPixels(uint32_t colour) {
        const BackBuffer picture = ReadBack();
        int found = 0;
        for (int y = 208; y < 240; ++y)
            for (int x = 260; x < 460; ++x) {
                const uint32_t p = picture.At(x, y);
                // Counts the colour channels that lie within 39 of the wanted ones; alpha is not
                // compared. Against the pause green, red 30, green 230, blue 10 matches with
                // differences of 30, 25 and 10, while a green of 210 is 45 off and fails.
                int near = 0;
                for (int shift : {0, 8, 16}) {
                    const int a = (int)((p >> shift) & 0xFF), b = (int)((colour >> shift) & 0xFF);
                    if (a - b < 40 && b - a < 40) ++near;
                }
                if (near == 3) ++found;
            }
        return found;
    }
    static constexpr uint32_t PAUSE_GREEN = 0xFF00FF00u;
    static constexpr uint32_t WARNING_RED = 0xFFFF2200u;
};

}  // namespace

TEST_F(MissionBattle, EnterPausesAndResumesAndWithSpaceOnlyUnpausesIntoTheNearChase) {
    struct Case {
        int pauseBefore;
        bool withSpace;
        int pauseAfter;
        int camera;
    } cases[] = {
        {0, false, 1, CAMERA_FREE},
        {1, false, 0, CAMERA_CHASE},
        // Together while running they only pause.
        {0, true, 1, CAMERA_FREE},
        {1, true, 0, CAMERA_NEAR_CHASE},
    };
    for (const Case& c : cases) {
        pauseState = c.pauseBefore;
        // Any value but 0 will do: it lets the check below show that pausing resets it.
        viewTarget = 5;
        if (c.withSpace) {
            Step({VK_RETURN_KEY, VK_SPACE_KEY});
        } else {
            Step({VK_RETURN_KEY});
        }
        // An update without keys lets them up, so that the next case's keys read as newly pressed.
        Step();
        EXPECT_EQ(pauseState, c.pauseAfter) << c.pauseBefore << c.withSpace;
        EXPECT_EQ(cameraMode, c.camera) << c.pauseBefore << c.withSpace;
        if (c.pauseAfter == 1) {
            EXPECT_EQ(viewTarget, 0);
        }
    }
}

TEST_F(MissionBattle, ThePauseTextShowsUnlessSpaceIsHeld) {
    Steps(61);
    Step();
    EXPECT_EQ(CentreTextPixels(PAUSE_GREEN), 0);
    pauseState = 1;
    cameraMode = CAMERA_FREE;
    Step();
    EXPECT_GT(CentreTextPixels(PAUSE_GREEN), 20);
    // The first update is only the press; in the second the key reads as held, and that is what
    // hides the text.
    Step({VK_SPACE_KEY});
    Step({VK_SPACE_KEY});
    EXPECT_EQ(CentreTextPixels(PAUSE_GREEN), 0) << "Space held hides the overlays";
}

TEST_F(MissionBattle, TheAreaWarningShowsOutsideTheShrunkAreaButNotOnASideViewStage) {
    Steps(61);
    // Paused, the machine stays where the test puts it; the warning shows
    // over the pause text all the same.
    pauseState = 1;
    // On x the limit falls between 96.9 and 97.1, about 3 inside the bound of 100. The bottom has
    // no such margin, so -99.9 gives no warning and -100.1 does.
    struct Case {
        float x, y, z;
        int sideView;
        bool warned;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0, false},     {96.9f, 0.0f, 0.0f, 0, false}, {97.1f, 0.0f, 0.0f, 0, true},
        {0.0f, 0.0f, -97.1f, 0, true},    {0.0f, 97.1f, 0.0f, 0, true},
        // No margin at the bottom.
        {0.0f, -99.9f, 0.0f, 0, false},   {0.0f, -100.1f, 0.0f, 0, true}, {97.1f, 0.0f, 0.0f, 1, false},
    };
    for (const Case& c : cases) {
        // The x under test is split between position and displacement. For 97.1 the position alone
        // is about 97.0, so the warning has to take the coming move into account.
        machines[0].position[0] = c.x - 0.1f;
        machines[0].displacement[0] = 0.1f;
        machines[0].position[1] = c.y;
        machines[0].position[2] = c.z;
        sideViewStage = c.sideView;
        Step();
        EXPECT_EQ(CentreTextPixels(WARNING_RED) > 20, c.warned) << c.x << " " << c.y << " " << c.z << " " << c.sideView;
    }
}

TEST_F(MissionBattle, SpaceHeldOrThePauseHoldsTheClearCounter) {
    // One target and one defeat: the mission counts as cleared and the end counter starts to run.
    targetCount = 1;
    defeatCount = 1;
    Step();
    EXPECT_EQ(battleEndCounter, 1);
    Step({VK_SPACE_KEY});  // the update of the press still counts
    EXPECT_EQ(battleEndCounter, 2);
    // From here on the key reads as held, so five more updates leave the counter at 2.
    Steps(5, {VK_SPACE_KEY});
    EXPECT_EQ(battleEndCounter, 2);
    // This free update takes the counter to 3; the five paused ones after it add nothing.
    Step();
    pauseState = 1;
    Steps(5);
    EXPECT_EQ(battleEndCounter, 3);
}

TEST_F(MissionBattle, AKillIsAnnouncedForAHundredAndFiftyFramesButNotTheOneThatClears) {
    targetCount = 3;
    defeatCount = 1;
    Step();
    EXPECT_EQ(defeatAnnounced, 1);
    // The timer is set to 150 and the same update already takes one off, which is why 149 more
    // bring it to 0.
    EXPECT_EQ(defeatMessageTimer, 149);
    EXPECT_GT(CountLit(ReadBack(), 0, 432, 640, 480), 100) << "the message band";
    Steps(149);
    EXPECT_EQ(defeatMessageTimer, 0);
    defeatCount = 3;
    Step();
    EXPECT_EQ(defeatAnnounced, 3);
    EXPECT_EQ(defeatMessageTimer, 150) << "the clearing kill is not counted down";
    EXPECT_EQ(battleEndCounter, 1);
}

TEST_F(MissionBattle, WithoutARivalTheOpponentsMachineWaitsFarFromTheStage) {
    // Puts the machine in the middle of the stage, so that only the entry can have moved it away.
    machines[1].position[0] = machines[1].position[1] = machines[1].position[2] = 0.0f;
    Enter();
    EXPECT_GT(machines[1].position[0], 1000.0f);
    EXPECT_LT(machines[1].position[1], -1000.0f);
    // A rival keeps where the script put it.
    enemies[ENEMY_SLOT_OPPONENT].active = 1;
    machines[1].position[0] = 2.0f;
    machines[1].position[1] = 0.0f;
    Enter();
    EXPECT_EQ(machines[1].position[0], 2.0f);
    EXPECT_EQ(machines[1].position[1], 0.0f);
}

TEST_F(MissionBattle, EnteringClearsWhatALostMissionLeftOfTheClearAndTheAnnouncements) {
    // 121 lies inside a clear count, which would run on to 180 if the entry let it stand.
    battleEndCounter = 121;
    defeatAnnounced = 4;
    defeatMessageTimer = 80;
    Enter();
    EXPECT_EQ(battleEndCounter, 0);
    EXPECT_EQ(defeatAnnounced, 0);
    EXPECT_EQ(defeatMessageTimer, 0);
    EXPECT_EQ(battleStartDelay, 60);
    EXPECT_EQ(fadeCounter, 0);
    EXPECT_NE(battleParticleMesh, nullptr);
}

TEST_F(MissionBattle, TheClearLeavesOnceItsCounterPassesOneHundredAndEightyWithEveryPartBackOn) {
    struct Case {
        int mission;
        int scene;
    } cases[] = {{5, SCENE_MAIN_MENU}, {6, SCENE_STAFF_ROLL}};
    for (const Case& c : cases) {
        missionNumber = c.mission;
        Enter();
        Steps(61);
        // The head blown off and the left weapon lost in the battle.
        partSlots[PART_HEAD].detachedPosition[1] = 3.0f;
        partSlots[PART_LEFT_WEAPON].selectedId = -1;
        Model::SetMotion(partSlots[PART_LEGS].model, LEGS_KNEEL);
        machines[0].lean = 0.3f;
        selectedCategory = PART_BODY;
        // One defeat against no targets still counts as a clear, so the two numbers need not be
        // equal.
        targetCount = 0;
        defeatCount = 1;
        // The counter gains one an update and stands at 181 with the scene still running; it is
        // the next update that finds it past 180, leaves and resets it.
        Steps(181);
        ASSERT_EQ(currentScene, SCENE_MISSION_BATTLE) << c.mission;
        EXPECT_EQ(battleEndCounter, 181);
        Step();
        EXPECT_EQ(currentScene, c.scene) << c.mission;
        EXPECT_EQ(battleEndCounter, 0);
        EXPECT_EQ(defeatCount, 0);
        EXPECT_EQ(defeatAnnounced, 0);
        EXPECT_FALSE(IsDetached(&partSlots[PART_HEAD]));
        EXPECT_EQ(partSlots[PART_LEFT_WEAPON].selectedId, partSlots[PART_LEFT_WEAPON].equippedId);
        for (int category = 0; category < PART_CATEGORY_COUNT; ++category) {
            EXPECT_NE(partSlots[category].model, nullptr) << category;
        }
        EXPECT_EQ(Model::GetMotion(partSlots[PART_LEGS].model), 0);
        EXPECT_EQ(machines[0].lean, 0.0f);
        EXPECT_EQ(previewModel, &previewModelCopy);
        EXPECT_EQ(selectedCategory, -1);
        EXPECT_EQ(cameraMode, CAMERA_SHOWCASE);
        if (c.scene == SCENE_MAIN_MENU) {
            EXPECT_NE(musicStream, nullptr) << "the menu's music";
        }
        currentScene = SCENE_MISSION_BATTLE;
    }
}

TEST_F(MissionBattle, TheScriptFadeEndsOnceItsCounterReachesTwoHundredAndFiftyFive) {
    Steps(61);
    fadeRequest = -1;
    fadeCounter = 0;
    Steps(60);
    EXPECT_EQ(CountLit(ReadBack(), 0, 0, 640, 480, 8), 0) << "faded out to black";
    // Placed one short of the end, so that a single update carries it to 255 and drops the
    // request.
    fadeCounter = 254;
    Step();
    EXPECT_EQ(fadeRequest, 0);
}
