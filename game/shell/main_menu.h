#pragma once
#include <cstddef>

struct Mesh;

// The selected choice, 0 garage, 1 mission, 2 arena, 3 save and load.
extern int menuCursor;
// The step of the screen reached from the menu: the arena select's 0
// opponent, 1 challenge prompt, 2 stage; the save and load screen's 0
// choosing, 1 the YES/NO prompt; the briefing sets it to 0.
extern int screenStep;
extern float menuYaw;
extern float menuTargetYaw;
extern Mesh* menuMesh;
extern Mesh* backgroundMesh;

int EnterMainMenu();
int UpdateMainMenu();
int DrawMainMenu();
// Loads the menu model and the background once for the run (the first
// screen that needs them).
void LoadMenuMeshes();
// Places the menu's background and boards around the player's machine.
void PlaceMenuMeshes();
// Frees the menu model at shutdown.
void FreeMainMenuResources();
// The help line of the selected choice, Shift-JIS.
void FormatMenuHelpLine(char* out, size_t size);
