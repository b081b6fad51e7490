#include "game/combat/hand_aim.h"

// Aiming and shot placement are still to come.
void AimArmAtTarget(int, int) {}

void FireHandShot(int, int) {}

int SpawnHandShot(int, int) { return 0; }
