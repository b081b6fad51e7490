#include "game/combat/lock_on.h"

#include "game/combat/machine.h"

LockBox lockBox;
float lockedTargetVelocity[3];

// Only the entry's clearing of the targets so far; the box and the target
// choice are still to come.
void InitLockOn() {
    machines[0].lockTarget = -1;
    machines[0].meleeTarget = -1;
}

void UpdateLockOn() {}

bool ProjectWorldToScreen(float, float, float, int*, int*) { return false; }
