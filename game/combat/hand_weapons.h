#pragma once

// The player's hand-weapon keys: triggers, swings and their actions.
void HandlePlayerWeaponInput();
// One update of one hand (0 right, 1 left) of the machine at base 0 or 8,
// with its trigger and its charged (mode switch) flag.
void UseHandWeapon(int base, int hand, int fire, int charged);
