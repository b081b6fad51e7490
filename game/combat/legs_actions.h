#pragma once

struct Machine;

// What a machine does by its legs motion rather than by a single key: the
// player's jump and booster flight, the running of a step boost, the slides,
// landings and kneels, and the two firing stances.

// The player's jump key: jump start, the rise and booster flight.
void HandlePlayerJumpAndBoost();
// One update of the machine's requested step boost; ends it after 21 updates.
void UpdateStepBoost(Machine* machine, int base);
// The legs motion's actions; first in each machine's update.
void UpdateLegsActions(int base);
// Enters, holds and leaves the aerial brace and the kneel.
void UpdateFiringStance(int base);
