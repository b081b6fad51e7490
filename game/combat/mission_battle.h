#pragma once
#include <cstdint>

struct Mesh;

int EnterMissionBattle();
int UpdateMissionBattle();
int DrawMissionBattle();
// Frees the particle mesh, the machines' effects, the enemies, the wrecks,
// the stage and the HUD, then releases the texture cache: whatever still
// holds a cached picture must be freed before.
void FreeBattleResources();

// Moves the opponent's machine out of the way, where it waits while no rival
// takes part (the wall contact tests the player against it all the same).
void ParkOpponentMachine();

// Pieces the arena battle shares.
// The blade-clash gauge while the player's clash runs.
void DrawClashGauge();
// "-PAUSE-" while paused (pauseState 1).
void DrawPauseText();
// The warning shown while the player's next position is outside the area.
void DrawAreaWarning();
// The player's machine and garage state as they were before the battle:
// set-up, camera, motions, every part reloaded as fitted, the totals and
// the garage's preview of the legs.
void RestorePlayerAfterBattle();

// Mission enemies of the target count destroyed so far.
extern int defeatCount;
// 60 at entry, one less each update: the player's machine waits while it is
// 0 or more and the picture fades in while it is above 0.
extern int battleStartDelay;
// Frames of the clear sequence (0 during the fight).
extern int battleEndCounter;
// 0 running, 1 paused (free camera), 2 the arena's abandon prompt.
extern int pauseState;
// Kills the stage needs ("#TARGETNUM").
extern int targetCount;
// The defeatCount already announced, and the frames left of the announcement.
extern int defeatAnnounced;
extern int defeatMessageTimer;
// The script's fade: -1 out, 1 in, 0 none.
extern int16_t fadeRequest;
// The particle mesh, loaded once and handed to the particle pool.
extern Mesh* battleParticleMesh;
