#include "game/combat/shots.h"

int nextShotIndex[2];

// The projectile pools are still to come; the battles already call them.
void ClearShots() {}

void UpdateShots() {}

void DrawShots() {}

void FreeEnemyShots() {}
