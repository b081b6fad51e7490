#pragma once

// The player's hand-weapon keys: triggers, swings and their actions.
void HandlePlayerWeaponInput();
