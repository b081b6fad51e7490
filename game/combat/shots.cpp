#include "game/combat/shots.h"

Shot shots[2][SHOT_POOL_SIZE];
int nextShotIndex[2];

// The projectile pools are still to come; the battles already call them.
void ClearShots() {}

void UpdateShots() {}

void DrawShots() {}

void FreeEnemyShots() {}
