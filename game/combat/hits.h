#pragma once

// What hits do to machines: the destruction sequence of a machine whose
// armour has run out.

// One update of a destroyed machine (base 0 the player, 8 the opponent),
// run by the machine's update in place of everything else while its armour
// is 0 or less. The machine's stepFrames counts the updates since its
// destruction.
void UpdateMachineDestroyed(int base);
