#pragma once

// One update of the player's machine, on normal and on side-view stages.
void UpdatePlayerMachine();
void UpdatePlayerMachineSideView();
// The player's effects, drawn after the machines' models.
void DrawPlayerEffects();
// Frees the machines' effect meshes and blade models (at shutdown).
void FreeMachineEffects();
// Shared with the opponent's effects (base 0 or 8): a hand's blades while
// its arm swings, and a gun's muzzle flash with its light.
void DrawSwingingBlades(int base, int hand);
void DrawMuzzleFlash(int base, int hand);
