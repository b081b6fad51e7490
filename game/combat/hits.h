#pragma once

// What hits do to machines: the destruction sequence of a machine whose
// armour has run out.

// One update of a destroyed machine (base 0 the player, 8 the opponent),
// run by the machine's update in place of everything else while its armour
// is 0 or less. The machine's stepFrames counts the updates since its
// destruction.
void UpdateMachineDestroyed(int base);

struct Machine;

// One update of knock-back: while knockbackFrames is above 0 it counts down
// and the knock-back velocity joins the displacement.
void ApplyKnockbackVelocity(Machine* machine);
// Starts the knock-back of a hit's victim: -1 the player's machine, 10 the
// opponent's, 0-9 that mission enemy; the attacker is the other side.
void StartKnockback(int target);
// One update of a running blade clash; first in the player's 3D update.
void UpdateBladeClash();
// One hit of damage at world point (x, y, z) on the machine at base 0 or 8,
// with stun updates of hit stun.
void ApplyHitToMachine(int base, int damage, int stun, float x, float y, float z);
