#include "engine/camera.h"
#include "engine/input.h"
#include "engine/model.h"
#include "game/shell/mission_briefing.h"
#include "tests/game/story_fixture.h"
#include "tools/sample_data/briefing_files.h"

namespace {

class Briefing : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        // Where the main menu leaves the camera.
        SetCamera(0.0f, 0.5f, 3.0f, 0.0f, 3.14f, 0.0f);
        cameraMode = CAMERA_SHOWCASE;
    }
    void Enter() {
        EnterMissionBriefing();
        currentScene = SCENE_MISSION_BRIEFING;
    }
};

}  // namespace

TEST_F(Briefing, ModelsGrowFromFlatToTheirHeightInAHundredUpdates) {
    WriteScript("Misson01", "#END\n");
    Enter();
    for (Model* model : missionObjects) ASSERT_NE(model, nullptr) << "each starts as an empty placeholder";
    missionObjectHeight[1] = missionObjectDrop[1] = 0.01f;
    Steps(99);
    EXPECT_NEAR(missionObjectDrop[1], 0.0001f, 1e-6f);
    EXPECT_LT(missionObjects[1]->scale.y, 0.01f);
    Step();
    EXPECT_NEAR(missionObjectDrop[1], 0.0f, 1e-6f);
    EXPECT_NEAR(missionObjects[1]->scale.y, 0.01f, 1e-6f);
    EXPECT_EQ(missionObjects[1]->scale.x, 0.01f);
    EXPECT_EQ(missionObjects[1]->scale.z, 0.01f);
    // Side by side at x 1, 0 and -1, tipped towards the camera.
    for (int i = 0; i < MISSION_OBJECT_COUNT; ++i) {
        EXPECT_EQ(missionObjects[i]->position.x, (float)(1 - i));
        EXPECT_EQ(missionObjects[i]->position.y, 1.1f);
        EXPECT_EQ(missionObjects[i]->angle.x, 0.4f);
    }
}

TEST_F(Briefing, XWritesTheCurrentPageOutAgainFromItsStart) {
    Enter();
    typewriterRevealCount = 12;
    Step({VK_X_KEY});
    EXPECT_LE(typewriterRevealCount, 2);
}

TEST_F(Briefing, TheStageShowsSolidWhileZIsHeldFromTheSecondUpdateOn) {
    Enter();
    stageMesh = LoadMeshFromPath("DATA\\INTERFACE\\Menu.x");
    ASSERT_NE(stageMesh, nullptr);
    briefingStageScale = 1.0f;
    Step();
    const int wireframe = CountLit(ReadBack(), 40, 40, 600, 340);
    Step({VK_Z_KEY});
    const int pressed = CountLit(ReadBack(), 40, 40, 600, 340);
    Step({VK_Z_KEY});
    const int held = CountLit(ReadBack(), 40, 40, 600, 340);
    Step();
    const int released = CountLit(ReadBack(), 40, 40, 600, 340);
    EXPECT_GT(wireframe, 0);
    EXPECT_LT(pressed, held / 2) << "the update of the press still shows the wireframe";
    EXPECT_GT(held, wireframe * 2);
    EXPECT_LT(released, held / 2);
    // The stage model stands at the middle, tipped and turned with the machine.
    EXPECT_EQ(stageMesh->position.y, 0.2f);
    EXPECT_EQ(stageMesh->angle.x, 0.2f);
    EXPECT_EQ(stageMesh->angle.y, machines[0].yaw);
}

TEST_F(Briefing, TheFramePictureCoversTheRimAndLeavesTheMiddleClear) {
    Enter();
    ASSERT_NE(missionImage, nullptr);
    Step();
    const BackBuffer picture = ReadBack();
    EXPECT_EQ(picture.At(2, 2) & 0xFFFFFF, MISSION_FRAME_COLOUR & 0xFFFFFF);
    EXPECT_EQ(picture.At(637, 200) & 0xFFFFFF, MISSION_FRAME_COLOUR & 0xFFFFFF);
    EXPECT_NE(picture.At(320, 150) & 0xFFFFFF, MISSION_FRAME_COLOUR & 0xFFFFFF);
    // The frame picture is loaded once for the run.
    Image* first = missionImage;
    Enter();
    EXPECT_EQ(missionImage, first);
}

TEST_F(Briefing, VLeavesForTheMissionChoiceOfTheMenuWithoutAScriptStep) {
    WriteScript("Misson01", "#WAIT 5\n#END\n");
    Enter();
    Step();
    ASSERT_EQ(scriptState.waitCounter, 5);
    Step();
    EXPECT_EQ(scriptState.waitCounter, 4);
    screenStep = 3;
    Step({VK_V_KEY});
    EXPECT_EQ(currentScene, SCENE_MAIN_MENU);
    EXPECT_EQ(scriptState.waitCounter, 4) << "no script step after the scene has left";
    EXPECT_EQ(menuCursor, 1);
    EXPECT_EQ(menuYaw, 1.57f);
    EXPECT_EQ(menuTargetYaw, 1.57f);
    EXPECT_EQ(screenStep, 0);
}

TEST_F(Briefing, EnteringAgainReadsTheScriptFromItsStartAndFreesTheOldModels) {
    WriteScript("Misson02", "#TEXT first\n#WAIT 100\n#END\n");
    missionNumber = 1;
    Enter();
    Steps(3);
    EXPECT_STREQ(scriptState.message, "first");
    EXPECT_GT(scriptState.position, 0);
    Step({VK_V_KEY});
    ASSERT_EQ(currentScene, SCENE_MAIN_MENU);
    std::memset(scriptState.message, 0, sizeof scriptState.message);
    scriptState.waitCounter = 0;
    // The old stage model is freed (the leak checker of the sanitizer build
    // would name it otherwise).
    stageMesh = LoadMeshFromPath("DATA\\INTERFACE\\Menu.x");
    Enter();
    EXPECT_EQ(scriptState.position, 0);
    EXPECT_EQ(stageMesh, nullptr);
    Step();
    EXPECT_STREQ(scriptState.message, "first");
    EXPECT_EQ(machines[0].yaw, 0.0f);
}

TEST_F(Briefing, AStoryPastItsLastMissionStartsOverAfterTheScriptIsChosen) {
    WriteScript("Misson08", "#TEXT eighth\n#END\n");
    missionNumber = 7;
    Enter();
    EXPECT_EQ(missionNumber, 0);
    Step();
    EXPECT_STREQ(scriptState.message, "eighth");
}
