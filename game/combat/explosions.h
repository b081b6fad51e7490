#pragma once
#include <cstdint>

#include "platform/math/math3d.h"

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
    // Requests go round entries 0-19; entry 20 only ever holds the ring of a
    // strong blast at 19.
    EXPLOSION_RING_LAST = 19,
    WRECK_EXPLOSION_COUNT = 10,
    BLADE_TRAIL_POINTS = 10,
};

extern Explosion explosions[EXPLOSION_COUNT];
// Entries 0-4 belong to the parts 0-4 of a machine being hit; entry 0 also
// marks a machine's destruction.
extern Explosion wreckExplosions[WRECK_EXPLOSION_COUNT];
// The entry the last request took; incremented before use.
extern int32_t nextExplosionIndex;
// The wreck entry the last destroyed enemy took; incremented before use.
extern int32_t nextWreckExplosionIndex;

// The last ten blade tip and base positions of one hand, newest first.
struct BladeTrail {
    Vector3 tipPoints[BLADE_TRAIL_POINTS];
    Vector3 basePoints[BLADE_TRAIL_POINTS];
};
// By side (0 the player, 1 the opponent) and hand (0 right, 1 left).
extern BladeTrail bladeTrails[2][2];

// Takes the next entry of the ring for a blast of that power at position;
// UpdateExplosions starts it. Returns the entry taken.
int RequestExplosion(const float* position, float power);
void UpdateExplosions();
void DrawExplosions();
// Frees the meshes of running blasts and clears the pool (battle clean-up).
void FreeExplosionMeshes();
// Advances every running wreck entry and shows its effects at the point.
void UpdateWreckExplosions(float x, float y, float z);
void FreeWreckExplosionMeshes();

// A side's blade trails (0 the player, 8 the opponent): the blade points
// recorded in the update, the trail quads drawn after the machines.
void RecordBladeTrail(int base);
void DrawBladeTrail(int base);
