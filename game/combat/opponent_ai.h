#pragma once
#include <cstdint>

// The opponent machine's AI. The opponent runs the same machine code as the
// player, but its keys are a button mask decided every update from what it
// senses: the player's distance and bearing, its own energy and armour, the
// player's lock on it and the player's missiles in flight. Each decision is
// a roll against one of the five thresholds of opponentPersonality.

// The opponent's virtual buttons (opponentButtons). They persist from one
// update to the next; a re-decision clears them all.
enum OpponentButton {
    OPPONENT_TURN_LEFT = 0x01,
    OPPONENT_TURN_RIGHT = 0x02,
    OPPONENT_FORWARD = 0x04,
    OPPONENT_BACK = 0x08,
    OPPONENT_JUMP = 0x80,
    // A modifier: boost instead of walking or strafing.
    OPPONENT_BOOST = 0x100,
    OPPONENT_STRAFE_RIGHT = 0x200,
    OPPONENT_STRAFE_LEFT = 0x400,
};

// Horizontal distance from the opponent to the player.
extern float opponentDistance;
// The opponent's heading against the direction to the player: -1 when it
// faces the player, +1 with the player straight behind; 0 when both stand
// on one spot.
extern float opponentFacingDot;
// Its sign tells on which side of the opponent the player is; the yaw change
// that turns the opponent toward the player has the opposite sign.
extern float opponentSideCross;
// Free distance ahead of the opponent, at most 100; its wall contact writes it.
extern float opponentSightRange;
// Counts down by 1 an update; a hit sets it to ten times the stun, and above
// 10 it forces re-decisions and evasive steps.
extern int32_t opponentDecisionTimer;
// Updates to the next re-decision; move * 100 at each re-decision.
extern int32_t opponentEvadeTimer;
// 1 while the opponent may boost; cleared when a boost ends, set again once
// its main energy exceeds half its maximum.
extern int32_t opponentBoostAllowed;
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

// The opponent's step, driven by its button mask; once per unpaused battle
// update while it takes part.
void UpdateOpponent();
// The senses and the end of the machine step: distance and bearing, energy,
// the move within the area, the player's lock, the effect mesh, the mirror
// entry. Last in every update of the opponent.
void UpdateOpponentState();
// Rolls this update's buttons. Nothing is decided while the opponent is
// destroyed or is the practice target.
void DecideOpponentButtons();
// Turns the buttons into movement primitives and the legs' motion fixes.
void ApplyOpponentButtons();
void StrafeOpponentLeft();
void StrafeOpponentRight();
void PickOpponentLegsMotion();
// The opponent's jump and booster flight; also run by the legs actions
// during a jump.
void UpdateOpponentJump();

// The fire and charged flags the AI gives a hand this update (the rolls are
// drawn here), and the hand's use with them; both hands, right first.
void DecideOpponentHandWeaponFlags(int hand, int* fire, int* charged);
void DecideOpponentHandWeapons();
// The opponent's lunge and slashes for one hand, and the hit of its blade
// tip on the player; run by the hand weapons for the opponent's blades.
struct Model;
void UpdateOpponentMelee(int hand, Model* weaponModel, int bone, int damage, float reach);
// Whether the AI presses the body special this update (rolls drawn here),
// and the special's update with it.
int DecideOpponentSpecialPressed();
void DecideOpponentSpecial();

// The sight test: whether the player is inside the opponent's lock box, in
// the opponent's lockTarget (1 in sight, -1 not). Left as it was while the
// player is beyond every range of the opponent's weapons.
void UpdateOpponentSight();
// The sight test and the opponent's trails, effect mesh, blades and muzzle
// flashes; once per battle draw, after the player's effects.
void DrawOpponentEffects();
