#include "game/combat/opponent_ai.h"

// The opponent's AI is still to come; the battles already call it.
void UpdateOpponent() {}

void DrawOpponentEffects() {}
