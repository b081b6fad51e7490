#include "engine/graphics_device.h"
#include "engine/input.h"
#include "game/combat/arena_battle.h"
#include "game/combat/mission_battle.h"
#include "game/parts/assemble_screen.h"
#include "game/shell/arena_select.h"
#include "game/shell/loading_scene.h"
#include "game/shell/main_menu.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/save_load_screen.h"
#include "game/shell/scene.h"
#include "game/shell/staff_roll.h"
#include "game/shell/title.h"
#include "platform/os/clock.h"

int currentScene = SCENE_TITLE;
uint64_t nextStepTime = 0;

SceneFunction sceneUpdateFunctions[SCENE_COUNT] = {
    UpdateMissionBattle,  UpdateTitle,         UpdateGameOver,       UpdateLoadingScene,
    UpdateAssembleScreen, UpdateMainMenu,      UpdateArenaSelect,    UpdateMissionBriefing,
    UpdateArenaBattle,    UpdateSaveLoadScreen, UpdateStaffRoll,
};

SceneFunction sceneDrawFunctions[SCENE_COUNT] = {
    DrawMissionBattle,  DrawTitle,         DrawGameOver,       DrawLoadingScene,
    DrawAssembleScreen, DrawMainMenu,      DrawArenaSelect,    DrawMissionBriefing,
    DrawArenaBattle,    DrawSaveLoadScreen, DrawStaffRoll,
};

int StepFrame() {
    uint64_t now = GetTimeMs();
    if (now < nextStepTime) return 0;
    // Up to 50 ms of lag is caught up by running the due steps back to back;
    // beyond that the schedule restarts from now.
    if (now > nextStepTime + 50) nextStepTime = now;
    nextStepTime += 16;
    UpdateInput();
    if (currentScene >= 0 && currentScene < SCENE_COUNT) sceneUpdateFunctions[currentScene]();
    return 1;
}

int DrawFrame() {
    GfxDevice* device = GetDevice();
    if (!device) return 1;
    device->BeginScene();
    if (currentScene >= 0 && currentScene < SCENE_COUNT) sceneDrawFunctions[currentScene]();
    device->EndScene();
    if (device->Present() < 0) device->Reset(GetPresentParameters());
    return 1;
}

uint64_t StepTimeRemaining() {
    uint64_t now = GetTimeMs();
    return now < nextStepTime ? nextStepTime - now : 0;
}

void RestartStepSchedule() { nextStepTime = GetTimeMs(); }

void PresentAgain() {
    GfxDevice* device = GetDevice();
    if (device && device->Present() < 0) device->Reset(GetPresentParameters());
}
