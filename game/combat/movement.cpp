#include "game/combat/movement.h"

// Moving the machines is still to come.
void DetectStepDoubleTap() {}
