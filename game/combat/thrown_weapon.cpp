#include "game/combat/thrown_weapon.h"

// The thrown weapon's flight is still to come.
void UpdateThrownWeapon(int, int) {}

void ThrowHandWeapon(int, int) {}
