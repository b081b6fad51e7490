#pragma once

// Aiming the arms of the machine at base 0 or 8 and placing the shots of a
// hand (0 right, 1 left) in its side's pool.

// Turns the hand's arm toward the machine's target.
void AimArmAtTarget(int base, int hand);
// One shot of the hand's gun.
void FireHandShot(int base, int hand);
// Takes the side's next entry, places it at the hand's muzzle and returns
// its index.
int SpawnHandShot(int base, int hand);
