#include "game/combat/movement.h"

#include "game/combat/machine.h"

uint8_t stepTapCode = STEP_TAP_IDLE;
int32_t stepTapTimer = 0;

// Moving the machines follows.
void WalkMachineForward(Machine*, int) {}
void WalkMachineBackward(Machine*, int) {}
void BoostMachineForward(Machine*, int) {}
void BoostMachineBackward(Machine*, int) {}
void StepBoostMachineForward(Machine*, int) {}
void StepBoostMachineBackward(Machine*, int) {}
void StepBoostMachineRight(Machine*, int) {}
void StepBoostMachineLeft(Machine*, int) {}
void StrafePlayerRight() {}
void StrafePlayerLeft() {}
void HandlePlayerMoveInput() {}
void HandlePlayerMoveInputSideView() {}
void DetectStepDoubleTap() {}
