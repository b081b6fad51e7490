#include "game/combat/opponent_ai.h"

float opponentDistance;
int32_t opponentDecisionTimer;
float opponentSightRange;
int32_t opponentButtons;
OpponentLockBox opponentLockBox;

// The opponent does not decide anything yet: it neither jumps nor fires.
void UpdateOpponentJump() {}
void DecideOpponentHandWeapons() {}

// The opponent's AI is still to come; the battles already call it.
void UpdateOpponent() {}

void DrawOpponentEffects() {}
