#pragma once
#include <cstdint>

struct Machine;

// How machines move: primitives that add to a machine's displacement and
// set its legs and booster motions, and the player's keys turned into them.
// The primitives take the machine and its slot base (0 the player, 8 the
// opponent); legs motions are set only for the player, the opponent's AI
// chooses its own.

// The double-tap detector: 9 idle; a first-tap marker while a first press
// waits for its second (0 up, 1 down, 2 left, 3 right, 8 S,
// STEP_TAP_FIRST_A for A); 10-13 once a double tap has completed (10
// forward, 11 back, 12 left, 13 right).
extern uint8_t stepTapCode;
// Counts up from -20 after a first tap; the tap is forgotten above 0.
extern int32_t stepTapTimer;

enum {
    STEP_TAP_IDLE = 9,
    STEP_TAP_FIRST_A = 14,
    STEP_TAP_FORWARD = 10,
    STEP_TAP_BACK = 11,
    STEP_TAP_LEFT = 12,
    STEP_TAP_RIGHT = 13,
};

void WalkMachineForward(Machine* machine, int base);
void WalkMachineBackward(Machine* machine, int base);
// Walk instead unless the gauge is full or the head bypasses it.
void BoostMachineForward(Machine* machine, int base);
void BoostMachineBackward(Machine* machine, int base);
// One update of a running step boost (fast for five updates, then slowing
// to nothing at the 21st); UpdateStepBoost counts stepFrames after each.
void StepBoostMachineForward(Machine* machine, int base);
void StepBoostMachineBackward(Machine* machine, int base);
void StepBoostMachineRight(Machine* machine, int base);
void StepBoostMachineLeft(Machine* machine, int base);

// The player's sideways walk (or boost while V is held), twisting the legs
// and rolling the machine.
void StrafePlayerRight();
void StrafePlayerLeft();

// The player's movement keys on 3D stages and on side-view stages; once per
// update while the player is alive and not busy.
void HandlePlayerMoveInput();
void HandlePlayerMoveInputSideView();
// Turns two quick presses of a direction into a step request; once per
// battle update after the machines' updates.
void DetectStepDoubleTap();
