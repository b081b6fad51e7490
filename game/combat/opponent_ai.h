#pragma once
#include <cstdint>

// The opponent machine's senses and buttons, shared with the machine code
// that the player and the opponent run alike.

// Horizontal distance from the opponent to the player.
extern float opponentDistance;
// Counts down by 1 an update; a hit sets it, and above 10 it forces evasion.
extern int32_t opponentDecisionTimer;
// Free distance ahead of the opponent, at most 100; its wall contact writes it.
extern float opponentSightRange;
// This update's OpponentButton bits.
extern int32_t opponentButtons;
// The opponent's own lock box in screen pixels, from its fire control.
struct OpponentLockBox {
    int32_t left;
    int32_t bottom;
    int32_t top;
    int32_t right;
};
extern OpponentLockBox opponentLockBox;

// The opponent's jump and booster flight, and its choice of hand-weapon use.
void UpdateOpponentJump();
void DecideOpponentHandWeapons();

// The opponent's step, driven by a virtual button mask; once per unpaused
// battle update while it takes part.
void UpdateOpponent();
// The opponent's blade trails, effect mesh, blades and muzzle flashes.
void DrawOpponentEffects();
