#include "game/script/script_commands.h"

#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/music.h"
#include "engine/graphics_device.h"
#include "engine/texture_cache.h"
#include "platform/gfx/device.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/machine.h"
#include "game/combat/mission_battle.h"
#include "game/combat/player_machine.h"
#include "game/combat/stage.h"
#include "game/script/script_reader.h"
#include "game/shell/bitmap_font.h"
#include "game/shell/loading_scene.h"
#include "game/shell/message_window.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/scene.h"
#include "tests/game/game_fixture.h"
#include "tests/game/parts/parts_fixture.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const uint32_t KEY_X = 0x58, KEY_S = 0x53, KEY_V = 0x56, KEY_LEFT = 0x25, KEY_RIGHT = 0x27;

// Clears what the commands write, freeing what they loaded.
void ResetScriptGlobals() {
    FreeScript();
    std::memset(&scriptState, 0, sizeof scriptState);
    FreeMesh(demoState.object);
    std::memset(&demoState, 0, sizeof demoState);
    for (Enemy& enemy : enemies) FreeModel(enemy.model);
    std::memset(enemies, 0, sizeof enemies);
    for (Mesh** mesh : {&stageMesh, &stageObjectMesh, &skyMesh}) {
        FreeMesh(*mesh);
        *mesh = nullptr;
    }
    for (int i = 0; i < MISSION_OBJECT_COUNT; i++) {
        FreeModel(missionObjects[i]);
        missionObjects[i] = nullptr;
        missionObjectHeight[i] = missionObjectDrop[i] = 0.0f;
    }
    briefingStageScale = 0.0f;
    sideViewStage = 0;
    stageNumber = 0;
    defeatCount = targetCount = pauseState = 0;
    fadeRequest = 0;
    fadeCounter = 0;
    yesNoSelection = 0;
    typewriterRevealCount = 0;
    cameraMode = CAMERA_SHOWCASE;
    missionNumber = 0;
    currentScene = SCENE_MISSION_BATTLE;
}

class ScriptCommands : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        here = std::make_unique<ScopedCurrentFolder>(SampleDataFolder());
        sounds.Start();
        keys.Start();
        ResetPartGlobals();
        ResetScriptGlobals();
    }
    void TearDown() override {
        StopAllMusic();
        ResetScriptGlobals();
        FreeMachineEffects();
        ResetPartGlobals();
        keys.Stop();
        sounds.Stop();
        // The window picture of the text frame is the cache's.
        FreeMessageWindowPictures();
        ReleaseTextureCache();
        here.reset();
        DeviceTest::TearDown();
    }
    // Puts a script in memory as LoadScript would have read it.
    static void Run(const std::string& text) {
        FreeScript();
        scriptState.text = static_cast<char*>(std::malloc(text.size() + 1));
        std::memcpy(scriptState.text, text.data(), text.size());
        scriptState.size = static_cast<int32_t>(text.size());
        scriptState.position = 0;
    }
    // Steps until done holds (at most limit steps); the number of the step
    // after which it first held, or -1.
    static int StepsUntil(const std::function<bool()>& done, int limit = 50) {
        for (int step = 1; step <= limit; step++) {
            StepScript();
            if (done()) return step;
        }
        return -1;
    }
    // One update's input poll with exactly these keys down.
    static void Press(const std::vector<uint32_t>& down) {
        for (uint32_t key : {KEY_X, KEY_S, KEY_V, KEY_LEFT, KEY_RIGHT}) SetTestKeyDown(key, false);
        for (uint32_t key : down) SetTestKeyDown(key, true);
        UpdateInput();
    }
    std::unique_ptr<ScopedCurrentFolder> here;
    SampleSounds sounds;
    InjectedKeys keys;
};

bool PausedSeven() { return pauseState == 7; }

TEST_F(ScriptCommands, WaitsAndPollingTakeTheirSteps) {
    struct Case {
        const char* text;
        int steps;  // until "#PAUSE 7" has run
    };
    const Case cases[] = {
        {"#WAIT 0\r\n#PAUSE 7\r\n#END\r\n", 2},
        {"#WAIT 3\r\n#PAUSE 7\r\n#END\r\n", 5},
        {"#DEMOWAIT 1\r\n#PAUSE 7\r\n#END\r\n", 2},
        {"#DEMOWAIT 3\r\n#PAUSE 7\r\n#END\r\n", 4},
        // Blanks, tabs and LF-only line ends repeat the command the same way.
        {"  #DEMOWAIT \t 3  \n\n\t#PAUSE 7\n#END\n", 4},
        // A comma after the last argument is left for the next step, where
        // it reads as an empty word.
        {"#DEMOWAIT,3,\r\n#PAUSE 7\r\n", 5},
        {"#DENEWAIT 0\r\n#PAUSE 7\r\n#END\r\n", 2},
        {"// a comment\r\n:label\r\n{\r\n#PAUSE 7\r\n}\r\n#END\r\n", 1},
        // A word that is no command costs a step.
        {"#PAUSEX 7\r\n#PAUSE 7\r\n#END\r\n", 3},
        // Mode 3 reads no floats: they cost a step each.
        {"#DEMOSETTARGET 3 1.0 2.0 3.0\r\n#PAUSE 7\r\n", 5},
        {"#DEMOSETTARGET 1 1.0 2.0 3.0\r\n#PAUSE 7\r\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        pauseState = 0;
        demoState.waitCount = 0;
        Run(c.text);
        EXPECT_EQ(StepsUntil(PausedSeven), c.steps);
    }
}

TEST_F(ScriptCommands, TheEndHoldsForGood) {
    Run("#END\r\n");
    for (int i = 0; i < 5; i++) StepScript();
    EXPECT_EQ(scriptState.position, 0);
    // A script without an end runs dry and then does nothing.
    Run("#PAUSE 3");
    StepScript();
    StepScript();
    EXPECT_EQ(pauseState, 3);
    EXPECT_EQ(scriptState.position, scriptState.size);
}

TEST_F(ScriptCommands, DefeatAndPointWaitsHoldUntilTheirConditionHolds) {
    Run("#DENEWAIT 3\r\n#PAUSE 7\r\n");
    defeatCount = 2;
    for (int i = 0; i < 4; i++) StepScript();
    EXPECT_EQ(pauseState, 0);
    defeatCount = 3;
    EXPECT_EQ(StepsUntil(PausedSeven), 2);

    pauseState = 0;
    Run("#POINTWAIT 1 2 3\r\n#PAUSE 7\r\n");
    machines[0].position[0] = 2.0f;  // exactly 1.0 away: not yet
    machines[0].position[1] = 2.0f;
    machines[0].position[2] = 3.0f;
    for (int i = 0; i < 3; i++) StepScript();
    EXPECT_EQ(pauseState, 0);
    machines[0].position[0] = 1.9f;
    EXPECT_EQ(StepsUntil(PausedSeven), 2);
}

TEST_F(ScriptCommands, DemoCommandsWriteTheDemoState) {
    Run("#DEMOMOVECAMERA 1 2 3 10\r\n#DEMOMOVEOBJ 4 5 6 0.5 20\r\n#DEMOMOVEPLAYER 1 0.1 0.2 0.3 0.4 0.5 30\r\n"
        "#DEMOSETOBJ 7 8 9 1.5\r\n#DEMOSETCAMERA 10 11 12\r\n#DEMOSETPLAYER 0 1 2 3 4 5\r\n#DEMOSETTARGET 2 9 9 9\r\n");
    for (int i = 0; i < 7; i++) StepScript();
    EXPECT_EQ(demoState.eyeVelocity[2], 3.0f);
    EXPECT_EQ(demoState.eyeTweenFrames, 10);
    EXPECT_EQ(demoState.objectVelocity[0], 4.0f);
    EXPECT_EQ(demoState.objectYawStep, 0.5f);
    EXPECT_EQ(demoState.objectTweenFrames, 20);
    EXPECT_EQ(machines[1].displacement[2], 0.3f);
    EXPECT_EQ(demoState.machineYawStep, 0.4f);
    EXPECT_EQ(demoState.machineLeanStep, 0.5f);
    // The opponent's machine is tweened by a count rising to 0.
    EXPECT_EQ(demoState.machineTweenFrames, -30);
    EXPECT_EQ(demoState.objectPosition[1], 8.0f);
    EXPECT_EQ(demoState.objectYaw, 1.5f);
    EXPECT_EQ(demoState.eye[0], 10.0f);
    EXPECT_EQ(machines[0].position[2], 3.0f);
    EXPECT_EQ(machines[0].yaw, 4.0f);
    EXPECT_EQ(machines[0].lean, 5.0f);
    EXPECT_EQ(demoState.target[0], -2.0f);

    Run("#DEMORESET\r\n");
    StepScript();
    EXPECT_EQ(demoState.eyeTweenFrames, 0);
    EXPECT_EQ(demoState.objectTweenFrames, 0);
    EXPECT_EQ(demoState.machineYawStep, 0.0f);
    EXPECT_EQ(demoState.machineTweenFrames, -30);
}

TEST_F(ScriptCommands, EnemySetTakesTheFirstFreeSlotAndTargetSetMarksIt) {
    enemies[0].active = enemies[1].active = 1;
    Run("#ENEMYSET -1 3 1 2 3 0.5\r\n#TARGETSET 2\r\n#ENEMYSET 2 1 0 0 0 0\r\n");
    StepScript();
    EXPECT_EQ(enemies[2].active, 1);
    EXPECT_EQ(enemies[2].kind, 3);
    EXPECT_EQ(enemies[2].position[1], 2.0f);
    EXPECT_EQ(enemies[2].yaw, 0.5f);
    StepScript();
    EXPECT_EQ(enemies[2].countsAsKill, 1);
    // A new set-up of the slot clears the mark.
    StepScript();
    EXPECT_EQ(enemies[2].countsAsKill, 0);

    // With all ten busy, -1 places nothing, and the next command still runs.
    for (int i = 0; i < ENEMY_MISSION_SLOTS; i++) enemies[i].active = 1;
    Enemy before[ENEMY_SLOT_COUNT];
    std::memcpy(before, enemies, sizeof before);
    Run("#ENEMYSET -1 5 9 9 9 9\r\n#PAUSE 7\r\n");
    StepScript();
    EXPECT_EQ(std::memcmp(before, enemies, sizeof before), 0);
    StepScript();
    EXPECT_EQ(pauseState, 7);
}

TEST_F(ScriptCommands, IndicesOutsideTheirTablesChangeNothing) {
    const char* commands[] = {
        "#DEMOMOVEPLAYER 2 1 1 1 1 1 5", "#DEMOSETPLAYER -1 1 1 1 1 1",     "#PLAYERSET 2 -1 1 1 1 1",
        "#PARTSMOTION 16 1",             "#PARTSMOTION -1 1",               "#PARTSCOLLECT 8 x7",
        "#PARTSCOLLECT -1 x7",           "#MISSONOBJ 3 0.01 ENEMY\\Spider 1 1 1", "#MISSONOBJ -1 0.01 ENEMY\\Spider 1 1 1",
        "#ENEMYSET 10 1 1 1 1 1",        "#ENEMYSET 11 1 1 1 1 1",          "#ENEMYSET -2 1 1 1 1 1",
        "#TARGETSET 10",                 "#TARGETSET 11",                   "#TARGETSET -1",
    };
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        pauseState = 0;
        Machine machinesBefore[MACHINE_COUNT];
        std::memcpy(machinesBefore, machines, sizeof machinesBefore);
        Enemy enemiesBefore[ENEMY_SLOT_COUNT];
        std::memcpy(enemiesBefore, enemies, sizeof enemiesBefore);
        const DemoState demoBefore = demoState;
        const int models = CountLiveModels();
        Run(std::string(command) + "\r\n#PAUSE 7\r\n");
        StepScript();
        EXPECT_EQ(std::memcmp(machinesBefore, machines, sizeof machinesBefore), 0);
        EXPECT_EQ(std::memcmp(enemiesBefore, enemies, sizeof enemiesBefore), 0);
        EXPECT_EQ(std::memcmp(&demoBefore, &demoState, sizeof demoBefore), 0);
        for (int32_t bits : unlockedParts) EXPECT_EQ(bits, 0);
        for (Model* model : missionObjects) EXPECT_EQ(model, nullptr);
        EXPECT_EQ(CountLiveModels(), models);
        StepScript();
        EXPECT_EQ(pauseState, 7);
    }
}

TEST_F(ScriptCommands, PlayerSetBuildsARivalOnlyWhenOneIsNamed) {
    Run("#PLAYERSET 1 0 1 2 3 0.5\r\n#PLAYERSET 0 -1 4 5 6 1.5\r\n");
    StepScript();
    EXPECT_EQ(enemies[ENEMY_SLOT_OPPONENT].active, 0);
    EXPECT_EQ(partSlots[SIDE_OPPONENT + 1].model, nullptr);
    EXPECT_EQ(machines[1].position[0], 1.0f);
    EXPECT_EQ(machines[1].yaw, 0.5f);
    // A rival number for the player's machine builds no rival either.
    StepScript();
    EXPECT_EQ(enemies[ENEMY_SLOT_OPPONENT].active, 0);
    EXPECT_EQ(machines[0].position[2], 6.0f);

    Run("#PLAYERSET 1 -1 7 8 9 3.14\r\n");
    StepScript();
    EXPECT_EQ(enemies[ENEMY_SLOT_OPPONENT].active, 1);
    EXPECT_NE(partSlots[SIDE_OPPONENT + 1].model, nullptr);
    // The placement comes after the set-up, which does not undo it.
    EXPECT_EQ(machines[1].position[0], 7.0f);
    EXPECT_EQ(machines[1].position[2], 9.0f);
    EXPECT_EQ(machines[1].yaw, 3.14f);
}

TEST_F(ScriptCommands, KeyWaitsForXAndClearsTheMessage) {
    Run("#SPDSET 2\r\n#TEXT \x82\xa0\x82\xa2\r\n#KEY\r\n#PAUSE 7\r\n");
    StepScript();
    StepScript();
    EXPECT_EQ(scriptState.revealRate, 2);
    EXPECT_STREQ(scriptState.message, "\x82\xa0\x82\xa2");
    typewriterRevealCount = 4;
    keys.Step({});
    StepScript();
    StepScript();
    EXPECT_STREQ(scriptState.message, "\x82\xa0\x82\xa2");
    keys.Step({KEY_X});
    StepScript();
    EXPECT_EQ(scriptState.message[0], 0);
    EXPECT_EQ(typewriterRevealCount, 4);
    StepScript();
    EXPECT_EQ(pauseState, 7);

    Run("#TEXT x\r\n#NOTEXT\r\n");
    StepScript();
    StepScript();
    EXPECT_EQ(scriptState.message[0], 0);
    EXPECT_EQ(typewriterRevealCount, 0);
}

TEST_F(ScriptCommands, AMessageTooLongKeepsOnlyTheCharactersBeforeTheCut) {
    // The double-byte character would end past the word's room; the 'Z'
    // after it would still fit, but a message is cut, never spliced.
    const std::string head(126, 'A');
    Run("#TEXT " + head + "\x82\xa0Z\r\n#PAUSE 7\r\n");
    StepScript();
    EXPECT_EQ(std::string(scriptState.message), head);
    StepScript();
    EXPECT_EQ(pauseState, 7) << "the rest of the message was passed over";
}

TEST_F(ScriptCommands, YesNoAnswersWithTheLastSelection) {
    struct Case {
        std::vector<std::vector<uint32_t>> presses;  // one update each
        int scene;
        int mission;
    };
    const Case cases[] = {
        // Left and Right together end with NO.
        {{{KEY_LEFT, KEY_RIGHT, KEY_X}}, SCENE_MAIN_MENU, 0},
        {{{KEY_LEFT}, {}, {KEY_S}}, SCENE_LOADING, 1},
        {{{KEY_LEFT}, {KEY_RIGHT}, {KEY_X}}, SCENE_MAIN_MENU, 0},
    };
    for (const Case& c : cases) {
        currentScene = SCENE_MISSION_BRIEFING;
        missionNumber = 0;
        yesNoSelection = 0;
        Run("#TEXT x\r\n#COMAND 1\r\n#YESNO\r\n#PAUSE 7\r\n");
        StepScript();
        StepScript();
        EXPECT_EQ(scriptState.promptKind, 1);
        for (const auto& press : c.presses) {
            EXPECT_EQ(currentScene, SCENE_MISSION_BRIEFING);
            Press(press);
            StepScript();
        }
        EXPECT_EQ(currentScene, c.scene);
        EXPECT_EQ(missionNumber, c.mission);
        EXPECT_EQ(scriptState.promptKind, 0);
        Press({});
    }
}

TEST_F(ScriptCommands, YesNoKeepsWaitingWhenVHidesThePrompt) {
    currentScene = SCENE_MISSION_BRIEFING;
    Run("#COMAND 1\r\n#YESNO\r\n");
    StepScript();
    keys.Step({KEY_V});
    StepScript();
    EXPECT_EQ(scriptState.promptKind, 0);
    keys.Step({});
    StepScript();
    EXPECT_EQ(currentScene, SCENE_MISSION_BRIEFING);
    EXPECT_EQ(scriptState.position, 11);
}

TEST_F(ScriptCommands, MusicStartsAndStops) {
    Run("#BGM -1\r\n#BGM 1\r\n#BGM 2\r\n#BGM -1\r\n");
    StepScript();  // nothing plays yet
    EXPECT_EQ(musicStream, nullptr);
    StepScript();
    SoundStream* first = musicStream;
    ASSERT_NE(first, nullptr);
    // A second piece does not stop the first.
    StepScript();
    ASSERT_NE(musicStream, nullptr);
    EXPECT_NE(musicStream, first);
    EXPECT_NE(first->thread, nullptr);
    StepScript();
    EXPECT_EQ(musicStream->thread, nullptr);
}

TEST_F(ScriptCommands, ReplacedMeshesAndModelsAreFreed) {
    Run("#MAP 1 1 1\r\n#MISSONOBJ 0 0.01 ENEMY\\Spider 0.1 0.2 0.3\r\n#DEMOOBJLOAD BG\\Carrier 0.4 0.5 0.6\r\n");
    for (int i = 0; i < 3; i++) StepScript();
    ASSERT_NE(stageMesh, nullptr);
    ASSERT_NE(stageObjectMesh, nullptr);
    ASSERT_NE(skyMesh, nullptr);
    ASSERT_NE(missionObjects[0], nullptr);
    ASSERT_NE(demoState.object, nullptr);
    EXPECT_EQ(missionObjectHeight[0], 0.01f);
    EXPECT_EQ(missionObjectDrop[0], 0.01f);
    EXPECT_EQ(GetModelMaterial(missionObjects[0], 0)->ambient.g, 0.2f);
    EXPECT_EQ(GetMeshMaterial(demoState.object, 0)->ambient.b, 0.6f);
    const int meshes = CountLiveMeshes();
    const int models = CountLiveModels();
    for (int round = 0; round < 3; round++) {
        scriptState.position = 0;
        for (int i = 0; i < 3; i++) StepScript();
    }
    EXPECT_EQ(CountLiveMeshes(), meshes);
    EXPECT_EQ(CountLiveModels(), models);
    // Names that are missing load nothing and free what was there.
    Run("#MAP 99 0 0\r\n#MISSONOBJ 0 0.01 NOSUCH 1 1 1\r\n#DEMOOBJLOAD NOSUCH 1 1 1\r\n");
    for (int i = 0; i < 3; i++) StepScript();
    EXPECT_EQ(stageMesh, nullptr);
    EXPECT_EQ(missionObjects[0], nullptr);
    EXPECT_EQ(demoState.object, nullptr);
    EXPECT_EQ(CountLiveModels(), models - 1);
}

TEST_F(ScriptCommands, MapClearsTheSideViewAndResetsTheStage) {
    sideViewStage = 1;
    enemies[3].active = 1;
    enemies[ENEMY_SLOT_OPPONENT].active = 1;
    Run("#MAP 7 0 0\r\n#AREASET 1 2 3 -4 -5 -6\r\n");
    StepScript();
    EXPECT_EQ(sideViewStage, 0);
    EXPECT_EQ(stageNumber, 7);
    EXPECT_NE(stageMesh, nullptr);
    EXPECT_EQ(stageObjectMesh, nullptr);
    EXPECT_EQ(skyMesh, nullptr);
    EXPECT_EQ(enemies[3].active, 0);
    EXPECT_EQ(enemies[ENEMY_SLOT_OPPONENT].active, 0);
    StepScript();
    EXPECT_EQ(areaMax[0], 1.0f);
    EXPECT_EQ(areaMax[2], 3.0f);
    EXPECT_EQ(areaMin[1], -5.0f);
}

TEST_F(ScriptCommands, BattleRecordsAndStateCommands) {
    unlockedParts[6] = 1;
    Run("#TARGETNUM 4\r\n#FADEOUT\r\n#PAUSE 1\r\n#SCENE 4\r\n#PARTSCOLLECT 6 x6\r\n#MISSONSTG 0.25\r\n");
    defeatCount = 3;
    fadeCounter = 40;
    for (int i = 0; i < 6; i++) StepScript();
    EXPECT_EQ(targetCount, 4);
    EXPECT_EQ(defeatCount, 0);
    EXPECT_EQ(fadeRequest, -1);
    EXPECT_EQ(fadeCounter, 0);
    EXPECT_EQ(pauseState, 1);
    EXPECT_EQ(cameraMode, 4);
    EXPECT_EQ(unlockedParts[6], 7);
    EXPECT_EQ(briefingStageScale, 0.25f);
    Run("#FADEIN\r\n");
    StepScript();
    EXPECT_EQ(fadeRequest, 1);
    Run("#FADERESET\r\n");
    StepScript();
    EXPECT_EQ(fadeRequest, 0);
}

TEST_F(ScriptCommands, TheMessageShowsInABandOutsideTheBriefing) {
    // The message band covers the bottom of the screen; the briefing draws
    // its own window and the text alone. The prompt shows in every scene.
    auto draw = [&]() {
        GetDevice()->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
        DrawScriptText();
        return ReadBack();
    };
    const int bandX = 560, bandY = 450, frameX = 200, frameY = 224;
    std::strcpy(scriptState.message, "\x82\xa0");
    currentScene = SCENE_MISSION_BATTLE;
    EXPECT_NE(draw().At(bandX, bandY), 0xFF000000u);
    currentScene = SCENE_MISSION_BRIEFING;
    EXPECT_EQ(draw().At(bandX, bandY), 0xFF000000u);
    scriptState.message[0] = 0;
    currentScene = SCENE_LOADING;
    BackBuffer empty = draw();
    EXPECT_EQ(empty.At(bandX, bandY), 0xFF000000u);
    EXPECT_EQ(empty.At(frameX, frameY), 0xFF000000u);
    scriptState.promptKind = 1;
    EXPECT_NE(draw().At(frameX, frameY), 0xFF000000u);
}

}  // namespace
