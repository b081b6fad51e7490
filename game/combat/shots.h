#pragma once
#include <cstdint>

struct Mesh;

// The projectiles of both sides: two fixed pools of 50, side 0 the player's
// shots, side 1 those of the mission enemies and the opponent machine.

enum ShotState {
    SHOT_STATE_FREE = 0,
    SHOT_STATE_REQUESTED = 1,  // filled by a firer, waiting for its launch
    SHOT_STATE_FLYING = 2,
};

// What a shot does every update (its kind once launched).
enum ShotGuidance {
    GUIDE_STRAIGHT = 0,
    GUIDE_HOMING = 1,
    GUIDE_SPIN = 2,
    GUIDE_BIT = 3,
    GUIDE_FLICKER = 4,
    GUIDE_INTERCEPT = 5,
    GUIDE_FACE_CAMERA = 6,
    GUIDE_DISC = 7,
    GUIDE_PLASMA = 8,
    GUIDE_DIRECT_HOMING = 9,
};

struct Shot {
    float position[3];
    float pitch;
    float yaw;
    float roll;
    float velocity[3];
    float target[3];
    float speed;
    int32_t state;
    int32_t targetSlot;
    Mesh* mesh;
    float power;
    float travelled;
    // Before the launch the shot's kind as the firer wrote it; after it the
    // ShotGuidance.
    int32_t kind;
    float range;
    int32_t damage;
    float scale;
    int16_t meshType;
};

enum { SHOT_POOL_SIZE = 50 };

extern Shot shots[2][SHOT_POOL_SIZE];
// The next entry each side's firing takes, per side (0 player, 1 opponent
// and enemies).
extern int nextShotIndex[2];

// Frees every entry of both pools (the battle entries).
void ClearShots();
void UpdateShots();
void DrawShots();
// Sets every shot of the enemy side's pool free (a new stage).
void FreeEnemyShots();
