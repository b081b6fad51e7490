#include "game/combat/enemies.h"

// The mission enemies' behaviour is still to come.
Enemy enemies[ENEMY_SLOT_COUNT];

// Only what the stage scripts rely on so far: the slot is taken and unmarked.
void InitEnemy(int slot) {
    if (slot < 0 || slot >= ENEMY_MISSION_SLOTS) return;
    enemies[slot].active = 1;
    enemies[slot].countsAsKill = 0;
}

void DamageEnemy(int, int, int) {}

// Moving, fighting and drawing the enemies are still to come.
void UpdateEnemies() {}

void DrawEnemies() {}

void FreeEnemies() {}
