#include "game/combat/opponent_setup.h"

// The opponent's set-up and part poses are still to come.
void UpdateOpponentPartPoses() {}

void DrawOpponentParts() {}
