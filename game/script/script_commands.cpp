#include "game/script/script_commands.h"

#include "engine/input.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/music.h"
#include "engine/qmd_model.h"
#include "engine/render_state.h"
#include "engine/sound.h"
#include "game/combat/arena_battle.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/machine.h"
#include "game/combat/mission_battle.h"
#include "game/combat/opponent_setup.h"
#include "game/combat/stage.h"
#include "game/parts/part_slots.h"
#include "game/script/script_reader.h"
#include "game/shell/bitmap_font.h"
#include "game/shell/loading_scene.h"
#include "game/shell/main_menu.h"
#include "game/shell/message_window.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/scene.h"

#include <cstdio>
#include <cstring>

// Each command reads all of its arguments before it looks at them, so an
// index outside its table makes the command do nothing while the script
// stays in step with the next command.

namespace {

// Where the running command's word starts: a polling command whose condition
// does not hold sends the script back here, to run again on the next step.
int32_t commandStart = 0;

void HoldCommand() { scriptState.position = commandStart; }

bool Pressed(int button) { return GetButton(static_cast<uint8_t>(button)) == BUTTON_STATE_PRESSED; }

void ReadFloats(float* out, int count) {
    for (int i = 0; i < count; i++) out[i] = ReadScriptFloat();
}

void ReadFileWord(char* word) { ReadScriptWord(word, SCRIPT_FILE_WORD_MAX + 1); }

void ClearMessage() { std::memset(scriptState.message, 0, sizeof scriptState.message); }

// Negation as the original's 32-bit arithmetic did it, without overflow.
int32_t Negated(int32_t n) { return static_cast<int32_t>(0u - static_cast<uint32_t>(n)); }

void CmdWait() { scriptState.waitCounter = ReadScriptNumber(); }

void CmdDemoMoveCamera() {
    ReadFloats(demoState.eyeVelocity, 3);
    demoState.eyeTweenFrames = ReadScriptNumber();
}

void CmdDemoMoveObject() {
    ReadFloats(demoState.objectVelocity, 3);
    demoState.objectYawStep = ReadScriptFloat();
    demoState.objectTweenFrames = ReadScriptNumber();
}

void CmdDemoMovePlayer() {
    const int machine = ReadScriptNumber();
    float move[5];
    ReadFloats(move, 5);
    const int frames = ReadScriptNumber();
    if (machine < 0 || machine >= MACHINE_COUNT) return;
    std::memcpy(machines[machine].displacement, move, sizeof machines[machine].displacement);
    demoState.machineYawStep = move[3];
    demoState.machineLeanStep = move[4];
    demoState.machineTweenFrames = machine == 0 ? frames : Negated(frames);
}

void CmdDemoSetObject() {
    ReadFloats(demoState.objectPosition, 3);
    demoState.objectYaw = ReadScriptFloat();
}

void CmdDemoSetCamera() { ReadFloats(demoState.eye, 3); }

void CmdDemoSetPlayer() {
    const int machine = ReadScriptNumber();
    float place[5];
    ReadFloats(place, 5);
    if (machine < 0 || machine >= MACHINE_COUNT) return;
    std::memcpy(machines[machine].position, place, sizeof machines[machine].position);
    machines[machine].yaw = place[3];
    machines[machine].lean = place[4];
}

void CmdDemoSetTarget() {
    const int mode = ReadScriptNumber();
    if (mode < 0 || mode > 2) return;
    float point[3];
    ReadFloats(point, 3);
    // Marks the camera reads as "look at the player's machine" and "the opponent's".
    const float mark = mode == 1 ? -1.0f : -2.0f;
    for (int i = 0; i < 3; i++) demoState.target[i] = mode == 0 ? point[i] : mark;
}

void CmdDemoObjectLoad() {
    char name[SCRIPT_FILE_WORD_MAX + 1];
    ReadFileWord(name);
    float ambient[3];
    ReadFloats(ambient, 3);
    char path[64];
    std::snprintf(path, sizeof path, "DATA\\%s.x", name);
    FreeMesh(demoState.object);
    demoState.object = LoadMeshFromPath(path);
    SetMeshMaterialAmbient(demoState.object, 0, ambient[0], ambient[1], ambient[2]);
}

void CmdDemoWait() {
    const int count = ReadScriptNumber();
    demoState.waitCount++;
    demoState.waitReturnPosition = commandStart;
    if (count > demoState.waitCount) {
        HoldCommand();
        return;
    }
    demoState.waitCount = 0;
}

void CmdDemoReset() {
    demoState.eyeTweenFrames = 0;
    demoState.objectTweenFrames = 0;
    demoState.machineYawStep = 0.0f;
    demoState.machineLeanStep = 0.0f;
    demoState.objectYawStep = 0.0f;
    demoState.waitCount = 0;
}

void CmdDemoExit() { EnterLoadingScene(CAMERA_START_MISSION); }

void CmdText() {
    char word[SCRIPT_WORD_MAX + 1];
    ReadScriptWord(word, sizeof word);
    std::memcpy(scriptState.message, word, std::strlen(word) + 1);
}

void CmdNoText() {
    ClearMessage();
    typewriterRevealCount = 0;
}

void CmdSpeedSet() { scriptState.revealRate = ReadScriptNumber(); }

void CmdMissionObject() {
    const int index = ReadScriptNumber();
    const float height = ReadScriptFloat();
    char name[SCRIPT_FILE_WORD_MAX + 1];
    ReadFileWord(name);
    float ambient[3];
    ReadFloats(ambient, 3);
    if (index < 0 || index >= MISSION_OBJECT_COUNT) return;
    missionObjectHeight[index] = height;
    missionObjectDrop[index] = height;
    char path[64];
    std::snprintf(path, sizeof path, "DATA\\%s.QMD", name);
    FreeModel(missionObjects[index]);
    missionObjects[index] = LoadQmdModel(path);
    SetModelMaterialAmbient(missionObjects[index], 0, ambient[0], ambient[1], ambient[2]);
}

void CmdMissionStage() { briefingStageScale = ReadScriptFloat(); }

void CmdKey() {
    if (!Pressed(BUTTON_X)) {
        HoldCommand();
        return;
    }
    ClearMessage();
}

void CmdCommand() { scriptState.promptKind = ReadScriptNumber(); }

void CmdYesNo() {
    if (Pressed(BUTTON_LEFT)) yesNoSelection = 1;
    if (Pressed(BUTTON_RIGHT)) yesNoSelection = 0;
    if (Pressed(BUTTON_V)) scriptState.promptKind = 0;
    if (!Pressed(BUTTON_X) && !Pressed(BUTTON_S) && !Pressed(BUTTON_RETURN)) {
        HoldCommand();
        return;
    }
    ClearMessage();
    // The prompt is gone before the next scene's entry steps its own script.
    scriptState.promptKind = 0;
    if (yesNoSelection == 1) {
        missionNumber++;
        SoundStream::Stop(musicStream);
        currentScene = SCENE_LOADING;
        EnterLoadingScene(CAMERA_SCRIPT);
    } else {
        EnterMainMenu();
        currentScene = SCENE_MAIN_MENU;
    }
}

void CmdMap() {
    const int map = ReadScriptNumber();
    const int object = ReadScriptNumber();
    const int sky = ReadScriptNumber();
    char path[64];
    // The meshes of the last stage go, whichever scene loaded them.
    FreeMesh(stageMesh);
    FreeMesh(stageObjectMesh);
    FreeMesh(skyMesh);
    std::snprintf(path, sizeof path, "DATA\\STAGE\\map_%02d.x", map);
    stageMesh = LoadMeshFromPath(path);
    stageObjectMesh = nullptr;
    if (object != 0) {
        std::snprintf(path, sizeof path, "DATA\\STAGE\\map_obj%02d.x", object);
        stageObjectMesh = LoadMeshFromPath(path);
    }
    skyMesh = nullptr;
    if (sky != 0) {
        std::snprintf(path, sizeof path, "DATA\\BG\\map_sky%02d.x", sky);
        skyMesh = LoadMeshFromPath(path);
    }
    // A side-view stage sets it again; otherwise its ground snap, ceiling
    // and sky would stay on every later stage.
    sideViewStage = 0;
    ResetStageEnemies(map);
    Mesh::SetScale(stageMesh, 1.0f, 1.0f, 1.0f);
    Mesh::SetAngle(stageMesh, 0.0f, 0.0f, 0.0f);
}

void CmdAreaSet() {
    ReadFloats(areaMax, 3);
    ReadFloats(areaMin, 3);
}

void CmdPlayerSet() {
    const int machine = ReadScriptNumber();
    const int rival = ReadScriptNumber();
    float place[4];
    ReadFloats(place, 4);
    if (machine < 0 || machine >= MACHINE_COUNT) return;
    if (machine == 1 && rival != 0) {
        enemies[ENEMY_SLOT_OPPONENT].active = 1;
        SetupOpponent(rival);
        InitMachineForBattle(8);
    }
    std::memcpy(machines[machine].position, place, sizeof machines[machine].position);
    machines[machine].yaw = place[3];
}

void CmdEnemySet() {
    int slot = ReadScriptNumber();
    const int kind = ReadScriptNumber();
    float place[4];
    ReadFloats(place, 4);
    if (slot == -1) {
        for (int i = 0; i < ENEMY_MISSION_SLOTS && slot == -1; i++)
            if (enemies[i].active == 0) slot = i;
    }
    if (slot < 0 || slot >= ENEMY_MISSION_SLOTS) return;
    Enemy& enemy = enemies[slot];
    enemy.kind = static_cast<uint8_t>(kind);
    std::memcpy(enemy.position, place, sizeof enemy.position);
    enemy.yaw = place[3];
    InitEnemy(slot);
}

void CmdBattleMode() {
    currentScene = SCENE_ARENA_BATTLE;
    EnterArenaBattle();
    cameraMode = CAMERA_CHASE;
}

void CmdDefeatWait() {
    if (defeatCount < ReadScriptNumber()) HoldCommand();
}

void CmdPointWait() {
    float point[3];
    ReadFloats(point, 3);
    const float* p = machines[0].position;
    if (!IsWithinDistance(p[0], p[1], p[2], point[0], point[1], point[2], 1.0f)) HoldCommand();
}

void SetFade(int16_t request) {
    fadeRequest = request;
    fadeCounter = 0;
}

void CmdFadeOut() { SetFade(-1); }

void CmdFadeIn() { SetFade(1); }

void CmdFadeReset() { SetFade(0); }

void CmdMusic() {
    const int n = ReadScriptNumber();
    if (n == -1) {
        SoundStream::Stop(musicStream);
        return;
    }
    char path[64];
    std::snprintf(path, sizeof path, "DATA\\BGM\\BGM%02d.ogg", n);
    musicStream = PlayMusic(path);
}

void CmdPartsMotion() {
    const int slot = ReadScriptNumber();
    const int motion = ReadScriptNumber();
    if (slot < 0 || slot >= PART_SLOT_COUNT) return;
    Model::SetMotion(partSlots[slot].model, motion);
}

void CmdTargetNumber() {
    targetCount = ReadScriptNumber();
    defeatCount = 0;
}

void CmdTargetSet() {
    const int slot = ReadScriptNumber();
    if (slot < 0 || slot >= ENEMY_MISSION_SLOTS) return;
    enemies[slot].countsAsKill = 1;
}

void CmdAmbient() { SetAmbientColor(static_cast<uint32_t>(ReadScriptNumber())); }

void CmdFog() { SetFog(3, 800.0f, 1000.0f, static_cast<uint32_t>(ReadScriptNumber())); }

void CmdSoundEffect() { PlaySoundEffect(ReadScriptNumber(), 0); }

void CmdPause() { pauseState = ReadScriptNumber(); }

void CmdScene() { cameraMode = ReadScriptNumber(); }

void CmdPartsCollect() {
    const int category = ReadScriptNumber();
    const int bits = ReadScriptNumber();
    if (category < 0 || category >= PART_CATEGORY_COUNT) return;
    unlockedParts[category] |= bits;
}

void CmdEnd() { HoldCommand(); }

struct ScriptCommand {
    const char* keyword;
    void (*run)();
};

// Looked up in this order; the first equal keyword runs.
const ScriptCommand SCRIPT_COMMANDS[] = {
    {"#WAIT", CmdWait},
    {"#DEMOMOVECAMERA", CmdDemoMoveCamera},
    {"#DEMOMOVEOBJ", CmdDemoMoveObject},
    {"#DEMOMOVEPLAYER", CmdDemoMovePlayer},
    {"#DEMOSETOBJ", CmdDemoSetObject},
    {"#DEMOSETCAMERA", CmdDemoSetCamera},
    {"#DEMOSETPLAYER", CmdDemoSetPlayer},
    {"#DEMOSETTARGET", CmdDemoSetTarget},
    {"#DEMOOBJLOAD", CmdDemoObjectLoad},
    {"#DEMOWAIT", CmdDemoWait},
    {"#DEMORESET", CmdDemoReset},
    {"#DEMOEXIT", CmdDemoExit},
    {"#TEXT", CmdText},
    {"#NOTEXT", CmdNoText},
    {"#SPDSET", CmdSpeedSet},
    {"#MISSONOBJ", CmdMissionObject},
    {"#MISSONSTG", CmdMissionStage},
    {"#KEY", CmdKey},
    {"#COMAND", CmdCommand},
    {"#YESNO", CmdYesNo},
    {"#MAP", CmdMap},
    {"#AREASET", CmdAreaSet},
    {"#PLAYERSET", CmdPlayerSet},
    {"#ENEMYSET", CmdEnemySet},
    {"#BATTLEMODE", CmdBattleMode},
    {"#DENEWAIT", CmdDefeatWait},
    {"#POINTWAIT", CmdPointWait},
    {"#FADEOUT", CmdFadeOut},
    {"#FADEIN", CmdFadeIn},
    {"#FADERESET", CmdFadeReset},
    {"#BGM", CmdMusic},
    {"#PARTSMOTION", CmdPartsMotion},
    {"#TARGETNUM", CmdTargetNumber},
    {"#TARGETSET", CmdTargetSet},
    {"#AMBIENT", CmdAmbient},
    {"#FOG", CmdFog},
    {"#SE", CmdSoundEffect},
    {"#PAUSE", CmdPause},
    {"#SCENE", CmdScene},
    {"#PARTSCOLLECT", CmdPartsCollect},
    {"#END", CmdEnd},
};

}  // namespace

int StepScript() {
    if (scriptState.waitCounter > 0) {
        scriptState.waitCounter--;
        return 1;
    }
    SkipToScriptCommand();
    commandStart = scriptState.position;
    char word[SCRIPT_WORD_MAX + 1];
    ReadScriptWord(word, sizeof word);
    // A word that is no command (a misspelling, a stray argument) uses up the step.
    for (const ScriptCommand& command : SCRIPT_COMMANDS) {
        if (std::strcmp(word, command.keyword) == 0) {
            command.run();
            break;
        }
    }
    return 1;
}

void DrawScriptText() {
    const uint32_t white = 0xFFFFFFFFu;
    // The briefing draws its own window behind the text.
    if (currentScene == SCENE_MISSION_BRIEFING) {
        DrawTypewriterText(scriptState.message, 44, 374, 24, scriptState.revealRate, white);
    } else if (scriptState.message[0] != 0) {
        DrawMessageBand(48);
        DrawTypewriterText(scriptState.message, 44, 422, 24, scriptState.revealRate, white);
    }
    if (scriptState.promptKind != 0) DrawYesNoPrompt(scriptState.promptKind);
}
