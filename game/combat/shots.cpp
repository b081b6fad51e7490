#include "game/combat/shots.h"

Shot shots[2][SHOT_POOL_SIZE];
int nextShotIndex[2];

// The projectile pools are still to come; the battles already call them.
void ClearShots() {}

void LaunchShot(int, int) {}

void AimShot(int, int, float) {}

void UpdateShots() {}

void DrawShots() {}

void UpdateHomingMissile(int, int, int) {}

void UpdateBitDrone(int, int) {}

void FreeEnemyShots() {}
