#include "engine/model.h"
#include "game/shell/loading_scene.h"
#include "tests/game/story_fixture.h"

namespace {

class LoadingScene : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        // The battle that a demo hands over to: one enemy placed, so that a
        // second entry would show as a second enemy.
        WriteScript("Stage01", "#ENEMYSET -1 1 0 0 0 0\n#END\n");
        missionNumber = 1;
    }
    void Enter(int mode) {
        currentScene = SCENE_LOADING;
        EnterLoadingScene(mode);
    }
    static int ActiveEnemies() {
        int active = 0;
        for (int slot = 0; slot < ENEMY_MISSION_SLOTS; ++slot) active += enemies[slot].active;
        return active;
    }
};

}  // namespace

TEST_F(LoadingScene, ADemoExitAmongTheFirstTwoCommandsStartsTheBattleOnTheFirstUpdate) {
    WriteScript("Demo01", "#NOTEXT\n#DEMOEXIT\n#END\n");
    Enter(CAMERA_SCRIPT);
    EXPECT_EQ(cameraMode, CAMERA_START_MISSION);
    EXPECT_EQ(currentScene, SCENE_LOADING);
    Step();
    EXPECT_EQ(currentScene, SCENE_MISSION_BATTLE);
    EXPECT_EQ(cameraMode, CAMERA_CHASE);
    EXPECT_EQ(ActiveEnemies(), 1);
    EXPECT_EQ(battleStartDelay, 60);
}

TEST_F(LoadingScene, NowLoadingShowsOnBlackInModesFiveAndSix) {
    WriteScript("Arena01", "#END\n");
    stageNumber = 1;
    for (int mode : {(int)CAMERA_START_MISSION, (int)LOADING_MODE_ARENA}) {
        Enter(mode);
        DrawLoadingScene();
        const BackBuffer picture = ReadBack();
        EXPECT_EQ(CountLit(picture, 0, 0, 480, 440, 4), 0) << mode;
        EXPECT_GT(CountLit(picture, 489, 449, 640, 475, 1), 40) << mode;
        EXPECT_EQ(picture.At(495, 455) & 0xFF000000u, 0xFF000000u);
    }
    EXPECT_EQ(enemies[ENEMY_SLOT_OPPONENT].active, 1) << "the arena mode's opponent takes part";
}

TEST_F(LoadingScene, TheOpponentsTweenCountsUpFromMinusThirty) {
    WriteScript("Demo01", "#DEMOMOVEPLAYER 1 0.1 0 -0.05 0.02 0 30\n#END\n");
    machines[1].position[0] = 0.0f;
    machines[1].position[2] = 0.0f;
    machines[1].yaw = 0.0f;
    machines[0].position[0] = 5.0f;
    Enter(CAMERA_SCRIPT);
    EXPECT_EQ(demoState.machineTweenFrames, -30);
    for (int i = 1; i <= 30; ++i) {
        Step();
        ASSERT_EQ(demoState.machineTweenFrames, i - 30);
    }
    EXPECT_NEAR(machines[1].position[0], 3.0f, 1e-4f);
    EXPECT_NEAR(machines[1].position[2], -1.5f, 1e-4f);
    EXPECT_NEAR(machines[1].yaw, 0.6f, 1e-4f);
    EXPECT_EQ(machines[0].position[0], 5.0f) << "the player's machine stays";
    EXPECT_EQ(demoState.machineYawStep, 0.0f);
    Step();
    EXPECT_NEAR(machines[1].position[0], 3.0f, 1e-4f) << "the tween has ended";
}

TEST_F(LoadingScene, XSkipsTheDemoWithTheLegsAtRestAndNoLean) {
    WriteScript("Demo01", "#PARTSMOTION 0 1\n#TEXT going\n#DEMOWAIT 100\n#END\n");
    Enter(CAMERA_SCRIPT);
    Steps(5);
    ASSERT_EQ(Model::GetMotion(partSlots[PART_LEGS].model), 1);
    machines[0].lean = 0.4f;
    typewriterRevealCount = 4;
    ASSERT_GT(demoState.waitCount, 0);
    Step({VK_X_KEY});
    EXPECT_EQ(currentScene, SCENE_MISSION_BATTLE);
    EXPECT_EQ(cameraMode, CAMERA_CHASE);
    EXPECT_EQ(Model::GetMotion(partSlots[PART_LEGS].model), 0);
    EXPECT_EQ(machines[0].lean, 0.0f);
    EXPECT_EQ(demoState.waitCount, 0);
    EXPECT_EQ(ActiveEnemies(), 1);
}

TEST_F(LoadingScene, OnlyADemoCanBeSkippedAndOnlyOnce) {
    WriteScript("Arena01", "#DEMOWAIT 100\n#END\n");
    stageNumber = 1;
    struct Case {
        const char* demo;
        int mode;
        int scene;
    } cases[] = {
        // "#SCENE" changes the mode the scene runs, not what was entered.
        {"#SCENE 2\n#DEMOWAIT 100\n#END\n", CAMERA_SCRIPT, SCENE_MISSION_BATTLE},
        {"#DEMOWAIT 100\n#END\n", LOADING_MODE_ARENA, SCENE_LOADING},
        {"#DEMOWAIT 100\n#END\n", CAMERA_START_MISSION, SCENE_MISSION_BATTLE},
    };
    for (const Case& c : cases) {
        WriteScript("Demo01", c.demo);
        FreeEnemies();  // the models the last case's stage placed
        std::memset(enemies, 0, sizeof enemies);
        demoState.waitCount = 0;
        Enter(c.mode);
        Step({VK_RETURN_KEY});
        EXPECT_EQ(currentScene, c.scene) << c.mode;
        EXPECT_EQ(ActiveEnemies(), c.scene == SCENE_MISSION_BATTLE ? 1 : 0) << "entered once, mode " << c.mode;
        Step();
    }
}

TEST_F(LoadingScene, TheDemoShowsTheWorldTheMachineAndItsObject) {
    WriteScript("Demo01", "#DEMOSETPLAYER 0 0 0 0 0 0\n#DEMOSETCAMERA 0 1.5 5\n#DEMOSETTARGET 1 0 0 0\n#END\n");
    Enter(CAMERA_SCRIPT);
    Steps(4);
    const int machineOnly = CountLit(ReadBack(), 0, 0, 640, 480, 4);
    EXPECT_GT(machineOnly, 30) << "the machine in the middle of the picture";
    // Entering again drops the object of the last demo, freeing it.
    demoState.object = LoadMeshFromPath("DATA\\INTERFACE\\Menu.x");
    Enter(CAMERA_SCRIPT);
    EXPECT_EQ(demoState.object, nullptr);
    demoState.object = LoadMeshFromPath("DATA\\INTERFACE\\Menu.x");
    demoState.objectPosition[2] = 0.0f;
    Steps(4);
    EXPECT_GT(CountLit(ReadBack(), 0, 0, 640, 480, 4), machineOnly) << "the object stands beside the machine";
    EXPECT_EQ(demoState.object->angle.y, 3.14f);
}
