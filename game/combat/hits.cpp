#include "game/combat/hits.h"

#include "game/combat/machine.h"

void ApplyKnockbackVelocity(Machine* machine) {
    if (machine->knockbackFrames > 0) {
        machine->knockbackFrames -= 1;
        for (int axis = 0; axis < 3; axis++) machine->displacement[axis] += machine->knockback[axis];
    }
}

// The destruction sequence and the blade clash are still to come.
void UpdateMachineDestroyed(int) {}

void UpdateBladeClash() {}
