#pragma once
#include <cstdint>

struct Model;

// The mission enemies and the opponent's mirror entry.
//
// Conventions every user of the table relies on:
// - Slots 0-9 are mission enemies, placed by the stage script ("#ENEMYSET"
//   writes kind, position and yaw, then InitEnemy). Every loop here covers
//   those ten only; slot 10 mirrors the opponent machine (its position,
//   armour and active flag, written by the machine set-up and the hits), so
//   lock targets, camera subjects and radar blips are all enemy slot
//   numbers 0-10. Nothing here moves, runs or draws slot 10.
// - A slot is free while active is 0; alive while armour >= 1; dying while
//   armour is below 1 (then held at 0) until its last wreck burns out, when
//   it is freed again at y -100 without a model.
// - An enemy's front is +(sin yaw, cos yaw) in x and z, the opposite of a
//   machine's. Times count 16 ms updates.
// - Movement is gathered in displacement (AI, knock-back, terrain) and
//   applied at half strength by the last step of the update.
// - A slot owns its model; the model is null when its file did not load,
//   and such an enemy fights on unseen.
enum {
    ENEMY_SLOT_COUNT = 11,
    ENEMY_MISSION_SLOTS = 10,
    ENEMY_SLOT_OPPONENT = 10,
};

enum EnemyKind {
    ENEMY_NONE = 0,
    ENEMY_SPIDER = 1,
    ENEMY_HELICOPTER = 2,
    ENEMY_RED_SPIDER = 3,
    ENEMY_BIG_SPIDER = 4,
    ENEMY_BIG_HELICOPTER = 5,
    ENEMY_WALKER = 6,
    ENEMY_HEAVY_WALKER = 7,
    ENEMY_BOSS = 8,
};

struct Enemy {
    int32_t active;
    int32_t countsAsKill;  // "#TARGETSET": counted even while targetCount is 0
    uint8_t kind;          // EnemyKind; 0 none
    float position[3];     // the feet
    float displacement[3];
    float knockback[3];
    float yaw;  // forward is (sin yaw, cos yaw)
    float scale;
    float fallSpeed;
    float shotRange;
    float speed;  // times the model's forward row, which carries the scale
    int32_t knockbackFrames;
    int32_t armour;
    int32_t maxArmour;
    int16_t shotPower;
    int32_t jumpFrames;  // 0 none; a jump starts at 30 and counts up
    Model* model;        // owned by the slot
    int32_t stunFrames;
    // The death sequence's counter; while alive, the boss's timer for its
    // barrage and melee sequences.
    int32_t deathFrames;
    int32_t fireCooldown;
    int16_t aiCounter;  // melee timing, the boss's phase
};

extern Enemy enemies[ENEMY_SLOT_COUNT];

// Set-up after the script wrote kind, position and yaw: the kind's model and
// values, and the slot becomes active, counting as a kill only once
// "#TARGETSET" marks it again. A kind outside 1-8 leaves the slot free; a
// slot outside 0-9 is ignored.
void InitEnemy(int slot);
// A hit of damage with stun updates on a living or dying mission enemy that
// is not still stunned; slots outside 0-9 are ignored.
void DamageEnemy(int slot, int damage, int stun);
// One update of the mission enemies (unpaused mission battle updates).
void UpdateEnemies();
void DrawEnemies();
// Frees the enemies' models (battle clean-up at shutdown).
void FreeEnemies();

// The steps of UpdateEnemies, in its order, and the moves the kinds' rules
// are made of; each takes the slot first.
void SeparateEnemies();
void UpdateEnemyAI();
void UpdateEnemyKnockback();
void UpdateEnemyTerrain();
void MoveEnemies();
// Advances every dying slot once: its wrecks, and at the end the kill count,
// the blast on its neighbours and the freeing of the slot.
void UpdateDeadEnemies();
// 1 when the enemy's front and the level direction to the player make a dot
// product of at least limit; never on the player's own spot.
int IsEnemyFacingPlayer(int slot, float limit);
// Switches to motion (-1 keeps the current one), then turns half the rate
// toward the side of (ux, uz).
void TurnEnemyToward(int slot, float rate, float ux, float uz, int motion);
void StepEnemyForward(int slot, int motion);
void StrafeEnemyLeft(int slot, int motion);
void StrafeEnemyRight(int slot, int motion);
// Advances a running jump: the rise motion up to its 49th count, then the air
// motion with lift added to the displacement every update.
void UpdateEnemyJump(int slot, float lift, int riseMotion, int airMotion);
// Fires one enemy shot of that ShotKind when the cooldown allows, from the
// bone (-1: half a unit above the feet) at the player, or with scatter at a
// random point within 50 of the enemy.
void FireEnemyShot(int slot, int shotKind, int cooldown, int motion, int bone, int scatter);
