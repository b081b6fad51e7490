#pragma once
#include <cstdint>

struct Mesh;

int EnterMissionBattle();
int UpdateMissionBattle();
int DrawMissionBattle();
void FreeBattleResources();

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
