#include "game/combat/mission_battle.h"

int defeatCount = 0;
int battleStartDelay = 0;
int battleEndCounter = 0;
int pauseState = 0;
int targetCount = 0;
int defeatAnnounced = 0;
int defeatMessageTimer = 0;
int16_t fadeRequest = 0;
Mesh* battleParticleMesh = nullptr;

// The mission battle is still to come.
int EnterMissionBattle() { return 1; }

int UpdateMissionBattle() { return 1; }

int DrawMissionBattle() { return 1; }

void FreeBattleResources() {}
