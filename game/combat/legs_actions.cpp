#include "game/combat/legs_actions.h"

#include "game/combat/machine.h"

void HandlePlayerJumpAndBoost() {}

void UpdateStepBoost(Machine*, int) {}

void UpdateLegsActions(int) {}

void UpdateFiringStance(int) {}
