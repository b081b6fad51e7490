#include "game/combat/hand_weapon.h"

// The hand weapons do not fire yet.
void HandlePlayerWeaponInput() {}

void UseHandWeapon(int, int, int, int) {}

void DropHandWeapon(int, int) {}

void DiscardBrokenHandWeapon(int, int) {}

int ApplyBuiltInHandWeapon(int, int, int) { return 1; }
