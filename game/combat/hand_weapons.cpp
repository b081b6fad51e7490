#include "game/combat/hand_weapons.h"

// The hand weapons do not fire yet.
void HandlePlayerWeaponInput() {}

void UseHandWeapon(int, int, int, int) {}
