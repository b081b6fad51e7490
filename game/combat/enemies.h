#pragma once
#include <cstdint>

struct Model;

// Slots 0-9 are mission enemies; slot 10 mirrors the opponent machine, so
// lock targets, camera subjects and radar blips are all enemy slot numbers.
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
    int32_t countsAsKill;
    uint8_t kind;
    float position[3];
    float displacement[3];
    float knockback[3];
    float yaw;  // forward is (sin yaw, cos yaw)
    float scale;
    float fallSpeed;
    float shotRange;
    float speed;
    int32_t knockbackFrames;
    int32_t armour;
    int32_t maxArmour;
    int16_t shotPower;
    int32_t jumpFrames;
    Model* model;  // owned by the slot
    int32_t stunFrames;
    int32_t deathFrames;
    int32_t fireCooldown;
    int16_t aiCounter;
};

extern Enemy enemies[ENEMY_SLOT_COUNT];

// Set-up after the script wrote kind, position and yaw: the slot becomes
// active and counts as a kill only once "#TARGETSET" marks it again.
void InitEnemy(int slot);
// A hit of damage with stun updates on a mission enemy (slots 0-9).
void DamageEnemy(int slot, int damage, int stun);
// One update of the mission enemies (unpaused mission battle updates).
void UpdateEnemies();
void DrawEnemies();
// Frees the enemies' models (battle clean-up at shutdown).
void FreeEnemies();
