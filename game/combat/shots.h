#pragma once
#include <cstdint>

struct Mesh;

// The projectiles of both sides: two fixed pools of 50, side 0 the player's
// shots, side 1 those of the mission enemies and the opponent machine.
//
// Conventions every firer and reader relies on:
// - Positions are world units, angles radians, times 16 ms updates. An entry
//   moves by velocity x 0.5 every update, in whatever state it is; a free
//   entry goes on moving unseen and untested until it is used again.
// - Firing: take the entry by the side's index rule (hand shots, bit lasers
//   and enemy shots: nextShotIndex + 1, wrapped to 0 at 50; body weapons:
//   wrapped to 0 above 19), write position, yaw, damage, range, kind (a
//   ShotKind) and state SHOT_STATE_REQUESTED, call LaunchShot, then write
//   pitch and target and call AimShot. The entry is overwritten whatever it
//   held; there is no search for a free one, and the launch starts its
//   flight afresh (travelled 0).
// - kind is the firer's ShotKind until LaunchShot and the ShotGuidance after.
// - targetSlot is -1 for none, 0-9 an enemy slot, 10 the opponent; the homing
//   kinds copy the player's lockTarget at launch, on either side. A player
//   shot whose slot is not an active one steers to its stored target.
// - Each entry owns its mesh (null when the file could not be read): it keeps
//   it from launch to launch while the kind's mesh type stays, ClearShots and
//   the shutdown free it. The tint of a kind lives in the ambient colour of
//   material 0 of that mesh.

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

// The mesh an entry holds.
enum ShotMeshType {
    SHOT_MESH_NONE = 0,
    SHOT_MESH_BULLET = 1,
    SHOT_MESH_MISSILE = 2,
    SHOT_MESH_LASER = 3,
    SHOT_MESH_BIT = 4,
    SHOT_MESH_LASER2 = 5,
    SHOT_MESH_LIGHT = 6,
    SHOT_MESH_DISC = 7,
};

// What a firer asks for: the kind the launch sets the entry up by.
enum ShotKind {
    SHOT_MACHINE_GUN = 0,
    SHOT_RIFLE = 1,
    SHOT_BAZOOKA = 2,
    SHOT_HOMING_MISSILE = 3,
    SHOT_LASER = 4,
    SHOT_BEAM = 5,
    SHOT_SHOTGUN = 6,
    SHOT_PLASMA_CANNON = 7,
    SHOT_BIT = 8,
    SHOT_BIT_LASER = 9,
    SHOT_DIFFUSION_LASER = 10,
    SHOT_PLASMA_RIFLE = 11,
    SHOT_INTERCEPTOR = 12,
    SHOT_ENERGY_BULLET = 13,
    SHOT_DISC_CYAN = 14,
    SHOT_DISC_YELLOW = 15,
    SHOT_SMALL_LASER = 16,
    SHOT_DIRECT_MISSILE = 17,
    SHOT_KIND_COUNT = 18,
};

struct Shot {
    float position[3];
    // The mesh's rotation; yaw is also the heading the guidance turns.
    float pitch;
    float yaw;
    float roll;
    float velocity[3];
    float target[3];  // the aim point
    // Set by the kind; scales the velocity AimShot and the guidance compute.
    float speed;
    int32_t state;
    int32_t targetSlot;
    Mesh* mesh;
    // The blast's power at a hit or at the stage, and the victim's knock-back
    // frames.
    float power;
    float travelled;  // grows by speed x 0.5 an update; the shot ends past range
    // Before the launch the shot's kind as the firer wrote it; after it the
    // ShotGuidance.
    int32_t kind;
    float range;
    int32_t damage;
    float scale;
    int16_t meshType;  // the ShotMeshType of mesh
};

enum { SHOT_POOL_SIZE = 50 };

extern Shot shots[2][SHOT_POOL_SIZE];
// The next entry each side's firing takes, per side (0 player, 1 opponent
// and enemies).
extern int nextShotIndex[2];

// Frees every entry of both pools and the meshes they hold (the battle
// entries and the shutdown).
void ClearShots();
// Sets up a requested entry by the ShotKind its firer wrote.
void LaunchShot(int side, int index);
// Scatters the entry's target by the spread and aims its velocity at it.
void AimShot(int side, int index, float spread);
// One update of both pools: guidance, hits on the other side, interception,
// range, the stage, and the move.
void UpdateShots();
// Draws every entry that is not free.
void DrawShots();
// Guidance steps of UpdateShots.
void UpdateHomingMissile(int side, int index, int direct);
void UpdateBitDrone(int side, int index);
// Sets every shot of the enemy side's pool free (a new stage); the meshes
// stay with their entries.
void FreeEnemyShots();
// Nothing to prepare: the pools are static and ClearShots empties them at
// each battle entry. Nothing calls it.
void InitShots();
