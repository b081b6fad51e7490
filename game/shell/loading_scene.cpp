#include "game/shell/loading_scene.h"

#include "engine/font.h"
#include "engine/graphics_device.h"
#include "engine/input.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/primitives.h"
#include "engine/render_state.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/machine.h"
#include "game/combat/mission_battle.h"
#include "game/combat/opponent_setup.h"
#include "game/combat/stage.h"
#include "game/parts/machine_pose.h"
#include "game/parts/part_slots.h"
#include "game/script/script_commands.h"
#include "game/script/script_reader.h"
#include "game/shell/bitmap_font.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/scene.h"

#include <cstdio>

DemoState demoState;

namespace {

// The mode of the last entry. Only a demo may be skipped: a skip in the
// arena mode would turn the arena choice into a story mission, and one in
// mode 5 would enter the battle a second time in the same update.
int entryMode = 0;

bool Pressed(int button) { return GetButton((uint8_t)button) == BUTTON_STATE_PRESSED; }

void FreeDemoObject() {
    FreeMesh(demoState.object);
    demoState.object = nullptr;
}

void StartMissionBattle() {
    currentScene = SCENE_MISSION_BATTLE;
    EnterMissionBattle();
    cameraMode = CAMERA_CHASE;
}

void SkipDemo() {
    Model::SetMotion(partSlots[PART_LEGS].model, LEGS_IDLE);
    machines[0].lean = 0.0f;
    typewriterRevealCount = 0;
    demoState.waitCount = 0;
    StartMissionBattle();
}

void TweenMachine(Machine& machine) {
    for (int axis = 0; axis < 3; ++axis) machine.position[axis] += machine.displacement[axis];
    machine.yaw += demoState.machineYawStep;
    machine.lean += demoState.machineLeanStep;
}

void DrawNowLoading() {
    FillRect2D(0, 0, 640, 480, BLEND_ALPHA, 0xFF000000u);
    DrawTextLarge("NowLoading...", 491, 451, 300, 24, 0xFFFF9900u);
    DrawTextLarge("NowLoading...", 489, 449, 300, 24, 0xFFFFFFFFu);
}

}  // namespace

int EnterLoadingScene(int mode) {
    scriptState.message[0] = 0;
    FreeDemoObject();
    cameraMode = mode;
    entryMode = mode;
    demoState.waitCount = 0;
    demoState.objectYaw = 0.0f;
    typewriterRevealCount = 0;
    char name[32];
    switch (mode) {
    case CAMERA_START_MISSION:
        demoState.eyeTweenFrames = 0;
        demoState.objectTweenFrames = 0;
        demoState.machineYawStep = 0.0f;
        demoState.machineLeanStep = 0.0f;
        demoState.objectYawStep = 0.0f;
        demoState.waitCount = 0;
        break;
    case LOADING_MODE_ARENA:
        enemies[ENEMY_SLOT_OPPONENT].active = 1;
        std::snprintf(name, sizeof name, "Arena%02d", (int)stageNumber);
        LoadScript(name);
        break;
    case CAMERA_SCRIPT:
        ResetCamera();
        std::snprintf(name, sizeof name, "Demo%02d", missionNumber);
        LoadScript(name);
        break;
    default:
        break;
    }
    StepScript();
    StepScript();
    return 1;
}

int UpdateLoadingScene() {
    if (cameraMode == CAMERA_START_MISSION) {
        StartMissionBattle();
    } else if (cameraMode == CAMERA_SCRIPT) {
        UpdateCamera();
        AnimateStageMeshes();
        const float* p = demoState.objectPosition;
        Mesh::SetPosition(demoState.object, p[0], p[1], p[2]);
        Mesh::SetAngle(demoState.object, 0.0f, demoState.objectYaw + 3.14f, 0.0f);
    }
    if (entryMode == CAMERA_SCRIPT && currentScene == SCENE_LOADING &&
        (Pressed(BUTTON_RETURN) || Pressed(BUTTON_X))) {
        SkipDemo();
    }
    StepScript();
    return 1;
}

int DrawLoadingScene() {
    switch (cameraMode) {
    case 2:
    case CAMERA_SCRIPT: {
        GfxDevice* device = GetDevice();
        if (device) device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
        DrawStageMeshes();
        DrawPlayerParts();
        if (enemies[ENEMY_SLOT_OPPONENT].active == 1) DrawOpponentParts();
        if (demoState.object) Mesh::Draw(demoState.object, BLEND_ALPHA, 1.0f);
        DrawScriptText();
        break;
    }
    case CAMERA_START_MISSION:
    case LOADING_MODE_ARENA:
        DrawNowLoading();
        break;
    default:
        break;
    }
    return 1;
}

void TweenDemoPlayer() {
    if (demoState.machineTweenFrames > 0) {
        demoState.machineTweenFrames -= 1;
        TweenMachine(machines[0]);
    } else if (demoState.machineTweenFrames < 0) {
        demoState.machineTweenFrames += 1;
        TweenMachine(machines[1]);
    } else {
        return;
    }
    if (demoState.machineTweenFrames == 0) {
        demoState.machineYawStep = 0.0f;
        demoState.machineLeanStep = 0.0f;
    }
}

void TweenDemoObject() {
    if (demoState.objectTweenFrames <= 0) return;
    demoState.objectTweenFrames -= 1;
    for (int axis = 0; axis < 3; ++axis) demoState.objectPosition[axis] += demoState.objectVelocity[axis];
    demoState.objectYaw += demoState.objectYawStep;
    if (demoState.objectTweenFrames == 0) demoState.objectYawStep = 0.0f;
}

void TweenDemoCamera() {
    if (demoState.eyeTweenFrames <= 0) return;
    demoState.eyeTweenFrames -= 1;
    for (int axis = 0; axis < 3; ++axis) demoState.eye[axis] += demoState.eyeVelocity[axis];
}

void FreeLoadingSceneResources() { FreeDemoObject(); }
