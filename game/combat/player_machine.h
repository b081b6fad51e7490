#pragma once

// One update of the player's machine, on normal and on side-view stages.
void UpdatePlayerMachine();
void UpdatePlayerMachineSideView();
// The player's effects, drawn after the machines' models.
void DrawPlayerEffects();
// Frees the machines' effect meshes and blade models (at shutdown).
void FreeMachineEffects();
