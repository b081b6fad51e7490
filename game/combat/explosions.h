#pragma once
#include <cstdint>

struct Mesh;

// Blasts of projectiles and the smoke-then-blast wrecks of destroyed enemies,
// broken parts and machines.
enum ExplosionState {
    EXPLOSION_FREE = 0,
    EXPLOSION_REQUESTED = 1,
    EXPLOSION_GROWING = 2,
    EXPLOSION_FADING = 3,
    EXPLOSION_SHRINKING = 4,
    EXPLOSION_RING = 5,
};

struct Explosion {
    int32_t frames;
    float power;
    float scale;
    float position[3];
    Mesh* mesh;  // owned while the entry runs
    int32_t state;  // wreck entries: 0 free, 1 running
};

enum {
    EXPLOSION_COUNT = 21,
    WRECK_EXPLOSION_COUNT = 10,
};

extern Explosion explosions[EXPLOSION_COUNT];
// Entries 0-4 belong to the parts 0-4 of a machine being hit; entry 0 also
// marks a machine's destruction.
extern Explosion wreckExplosions[WRECK_EXPLOSION_COUNT];

void UpdateExplosions();
void DrawExplosions();
// Advances every running wreck entry and shows its effects at the point.
void UpdateWreckExplosions(float x, float y, float z);
void FreeWreckExplosionMeshes();

// A side's blade trails (0 the player, 8 the opponent): the blade points
// recorded in the update, the trail quads drawn after the machines.
void RecordBladeTrail(int base);
void DrawBladeTrail(int base);
