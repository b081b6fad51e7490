#include "game/combat/body_weapons.h"

// The body specials are still to come.
void HandlePlayerSpecialInput() {}

void UseBodySpecial(int, int) {}

void EndBodySpecial(int) {}
