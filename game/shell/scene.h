#pragma once
#include <cstdint>

enum Scene {
    SCENE_MISSION_BATTLE = 0,
    SCENE_TITLE = 1,
    SCENE_GAME_OVER = 2,
    SCENE_LOADING = 3,
    SCENE_ASSEMBLE = 4,
    SCENE_MAIN_MENU = 5,
    SCENE_ARENA_SELECT = 6,
    SCENE_MISSION_BRIEFING = 7,
    SCENE_ARENA_BATTLE = 8,
    SCENE_SAVE_LOAD = 9,
    SCENE_STAFF_ROLL = 10,
    SCENE_COUNT = 11,
};

extern int currentScene;
// When the next update is due, in milliseconds of the game clock.
extern uint64_t nextStepTime;

using SceneFunction = int (*)();
extern SceneFunction sceneUpdateFunctions[SCENE_COUNT];
extern SceneFunction sceneDrawFunctions[SCENE_COUNT];

int StepFrame();
int DrawFrame();
// Milliseconds until the next update is due (0 when it is due now).
uint64_t StepTimeRemaining();
// The schedule starts again from now, with no burst of steps to catch up:
// after the loop was held by a pulled-down menu or a message box.
void RestartStepSchedule();
// Shows the last picture again with the window menu and dialogs over it,
// without an update or a draw of the scene.
void PresentAgain();
