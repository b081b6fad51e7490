#include "game/combat/player_machine.h"

// The player's step is still to come; the battles already call it.
void UpdatePlayerMachine() {}

void UpdatePlayerMachineSideView() {}

void DrawPlayerEffects() {}

void FreeMachineEffects() {}
