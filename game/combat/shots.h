#pragma once

// The projectiles of both sides.
// The next entry each side's firing takes, per side (0 player, 1 opponent
// and enemies).
extern int nextShotIndex[2];

// Frees every entry of both pools (the battle entries).
void ClearShots();
void UpdateShots();
void DrawShots();
// Sets every shot of the enemy side's pool free (a new stage).
void FreeEnemyShots();
