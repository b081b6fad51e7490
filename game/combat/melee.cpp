#include "game/combat/melee.h"

// The lunge and the slashes are still to come.
void UpdateMeleeLunge(int, int, int, float) {}

void UpdateArmBladeSwing(int, int) {}

void UpdateMeleeCombo(int, Model*, int, int, float) {}
