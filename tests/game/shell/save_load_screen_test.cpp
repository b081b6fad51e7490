#include "engine/mesh.h"
#include "game/combat/battle_camera.h"
#include "game/combat/machine.h"
#include "game/shell/main_menu.h"
#include "game/shell/message_window.h"
#include "game/shell/save_load_screen.h"
#include "platform/os/message_box.h"
#include "tests/game/shell/save_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const uint32_t KEY_UP_ARROW = 0x26, KEY_DOWN_ARROW = 0x28, KEY_LEFT_ARROW = 0x25, KEY_RIGHT_ARROW = 0x27,
               KEY_RETURN_KEY = 0x0D, KEY_V = 0x56;

// A save file holding only a pilot name.
std::string FileWithPilot(const std::string& name) {
    std::string bytes(532, '\0');
    bytes.replace(0, name.size(), name);
    return bytes;
}

class SaveLoadScreen : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        sounds.Start();
        keys.Start();
        SetDefaultMachine();
        selectedCategory = -1;
        std::strcpy(pilotName, "Pilot");
        std::strcpy(machineName, "Machine");
        LoadMenuMeshes();
        yesNoSelection = 0;
        promptBlinkCounter = 0;
        cameraMode = CAMERA_SHOWCASE;
        EnterSaveLoadScreen();
        currentScene = SCENE_SAVE_LOAD;
    }
    void TearDown() override {
        keys.Stop();
        sounds.Stop();
        FreeMainMenuResources();
        // The frame picture's texture goes with the cache below.
        FreeMessageWindowPictures();
        FreeMesh(backgroundMesh);
        backgroundMesh = nullptr;
        menuCursor = 0;
        screenStep = 0;
        menuYaw = menuTargetYaw = 0.0f;
        SaveFolderTest::TearDown();
    }
    void Step(std::initializer_list<uint32_t> down = {}) {
        keys.Step(down);
        UpdateSaveLoadScreen();
        if (currentScene == SCENE_SAVE_LOAD) DrawSaveLoadScreen();
    }
    void Tap(uint32_t key) {
        SampleSounds::Silence();
        Step({key});
        Step({});
    }
    // White text pixels in a box of the picture drawn last.
    static int WhiteIn(int x0, int y0, int w, int h) {
        BackBuffer b = ReadBack();
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if ((b.At(x, y) & 0xF0F0F0) == 0xF0F0F0) ++n;
        return n;
    }
    // One update and draw with the machine turned so that the arrows do not
    // bob (the showcase turns it by -0.01 in the update).
    void StepStill() {
        machines[0].yaw = 0.01f;
        Step();
    }
    SampleSounds sounds;
    InjectedKeys keys;
};

}  // namespace

TEST_F(SaveLoadScreen, OpensOnLoadAtMissionZeroAndOnSaveAfter) {
    for (int mission : {0, 1, 6}) {
        missionNumber = mission;
        saveSlotNumber = 12;
        screenStep = 1;
        EnterSaveLoadScreen();
        EXPECT_EQ(menuCursor, mission == 0 ? 1 : 0) << mission;
        EXPECT_EQ(saveSlotNumber, 0);
        EXPECT_EQ(screenStep, 0);
        EXPECT_EQ(SjisToUtf8(savePreviewText), "データがありません");
    }
}

TEST_F(SaveLoadScreen, TheFileNumberStaysWithinItsRangeAndItsArrowsShowWhereItCanGo) {
    WriteSave(0, FileWithPilot("A"));
    WriteSave(99, FileWithPilot("B"));
    StepStill();
    const int downAtZero = WhiteIn(242, 190, 30, 24);
    Tap(KEY_DOWN_ARROW);
    EXPECT_EQ(saveSlotNumber, 0);
    EXPECT_TRUE(SampleSounds::Playing(SOUND_CURSOR)) << "the sound comes at the limit too";
    EXPECT_STREQ(savePreviewText, "A");
    Tap(KEY_UP_ARROW);
    EXPECT_EQ(saveSlotNumber, 1);
    EXPECT_EQ(SjisToUtf8(savePreviewText), "データがありません");
    StepStill();
    EXPECT_GT(WhiteIn(242, 190, 30, 24), downAtZero + 10) << "the down arrow shows above file 0";

    saveSlotNumber = 98;
    StepStill();
    const int upAt98 = WhiteIn(242, 120, 30, 24);
    EXPECT_GT(upAt98, 10);
    Tap(KEY_UP_ARROW);
    Tap(KEY_UP_ARROW);
    EXPECT_EQ(saveSlotNumber, 99);
    EXPECT_TRUE(SampleSounds::Playing(SOUND_CURSOR));
    EXPECT_STREQ(savePreviewText, "B");
    StepStill();
    EXPECT_EQ(WhiteIn(242, 120, 30, 24), 0) << "no up arrow at file 99";
}

TEST_F(SaveLoadScreen, NoClosesThePromptSilentlyAndYesPlaysTheSoundEvenWhenTheFileIsMissing) {
    ASSERT_EQ(menuCursor, 1);
    Tap(KEY_RETURN_KEY);
    EXPECT_EQ(screenStep, 1);
    EXPECT_EQ(yesNoSelection, 0) << "the prompt keeps the answer it had";
    Tap(KEY_RETURN_KEY);
    EXPECT_EQ(screenStep, 0);
    EXPECT_FALSE(SampleSounds::Playing(SOUND_EQUIP));

    const int boxes = GetMessageBoxCount();
    Tap(KEY_RETURN_KEY);
    Tap(KEY_LEFT_ARROW);
    EXPECT_EQ(yesNoSelection, 1);
    EXPECT_EQ(menuCursor, 1) << "Left in the prompt moves the answer, not the choice";
    Tap(KEY_RETURN_KEY);
    EXPECT_EQ(screenStep, 0);
    EXPECT_TRUE(SampleSounds::Playing(SOUND_EQUIP));
    EXPECT_EQ(GetMessageBoxCount(), boxes + 1);
    EXPECT_EQ(SjisToUtf8(GetLastMessageBoxText()), "ファイルがありません");
    EXPECT_STREQ(pilotName, "Pilot");
}

TEST_F(SaveLoadScreen, ASaveShowsTheNameJustWrittenAndALoadBringsItBack) {
    Tap(KEY_LEFT_ARROW);
    EXPECT_EQ(menuCursor, 0);
    for (int i = 0; i < 3; ++i) Tap(KEY_UP_ARROW);
    yesNoSelection = 1;
    Tap(KEY_RETURN_KEY);
    Tap(KEY_RETURN_KEY);
    EXPECT_EQ(FileBytes(SavePath(3)).size(), 532u);
    EXPECT_STREQ(savePreviewText, "Pilot");

    std::strcpy(pilotName, "Someone else");
    missionNumber = 4;
    Tap(KEY_RIGHT_ARROW);
    EXPECT_EQ(menuCursor, 1);
    Tap(KEY_RETURN_KEY);
    Tap(KEY_RETURN_KEY);
    EXPECT_STREQ(pilotName, "Pilot");
    EXPECT_EQ(missionNumber, 0);
}

TEST_F(SaveLoadScreen, VGoesBackToTheMenuOnItsSaveChoice) {
    screenStep = 1;
    Step({KEY_V});
    EXPECT_EQ(currentScene, SCENE_MAIN_MENU);
    EXPECT_EQ(menuCursor, 3);
    EXPECT_EQ(menuYaw, -1.57f);
    EXPECT_EQ(menuTargetYaw, -1.57f);
    EXPECT_EQ(screenStep, 0);
}

TEST_F(SaveLoadScreen, TheSelectedChoiceBlinksWithOrWithoutThePrompt) {
    // Load is selected: its word comes and goes, the save word stays.
    for (int prompt : {0, 1}) {
        screenStep = prompt;
        int loadShown = 0, saveShown = 0;
        for (int i = 0; i < 50; ++i) {
            Step();
            if (WhiteIn(200, 60, 100, 24) > 10) ++loadShown;
            if (WhiteIn(50, 60, 100, 24) > 10) ++saveShown;
        }
        EXPECT_GT(loadShown, 10) << prompt;
        EXPECT_LT(loadShown, 40) << prompt;
        EXPECT_EQ(saveShown, 50) << prompt;
    }
}

TEST_F(SaveLoadScreen, ArrowsOfAMachineTurnedToInfinityStayAtRest) {
    saveSlotNumber = 50;
    StepStill();
    const int up = WhiteIn(242, 120, 30, 24), down = WhiteIn(242, 190, 30, 24);
    ASSERT_GT(up, 10);
    for (float yaw : {INFINITY, NAN}) {
        machines[0].yaw = yaw;
        Step();
        EXPECT_EQ(WhiteIn(242, 120, 30, 24), up) << yaw;
        EXPECT_EQ(WhiteIn(242, 190, 30, 24), down) << yaw;
    }
    machines[0].yaw = 0.0f;
}
