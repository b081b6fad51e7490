#include "game/combat/explosions.h"

Explosion explosions[EXPLOSION_COUNT];
Explosion wreckExplosions[WRECK_EXPLOSION_COUNT];

// The blasts and wrecks are still to come; the battles already call them.
void UpdateExplosions() {}

void DrawExplosions() {}

void UpdateWreckExplosions(float, float, float) {}

void FreeWreckExplosionMeshes() {}

void RecordBladeTrail(int) {}

void DrawBladeTrail(int) {}
