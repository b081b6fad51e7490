#include "game/combat/melee.h"

// The lunge and the slashes are still to come.
void UpdateMeleeLunge(int, int, int, float) {}
