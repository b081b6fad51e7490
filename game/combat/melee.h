#pragma once

struct Model;

// Melee swings: the ordinary arm's fist, the lunge toward the melee target
// and the three slashes of a blade combo.
//
// Per hand, the hand's WeaponAction holds the combo: state is 1 while the
// current step (the lunge or a slash) may still hit and 0 after its hit;
// actionFrames counts the running lunge (0 = none); cooldownFrames is 50
// after the first slash and counts down to -1, which times the second and
// third slash; lungeTarget is the point the lunge runs to. The arm's motions
// are 3 lunge, 4 first, 6 second and 5 third slash, 9 the arm's own swing,
// whose updates the machine's swingFrames counts.

// The point a blade, a thrown weapon or an arm strikes with: the bone's
// world position moved 50 model units back along the bone's own third axis.
// False, and point untouched, when the model or the bone is missing: such a
// blade strikes nothing rather than from the origin.
bool GetBladePoint(const Model* model, int bone, float point[3]);

// One step of a hand's lunge and slashes on the machine at base 0 or 8:
// action 1 starts a lunge, 0 is the step of every update, 2 and 3 are the
// second and third slash.
void UpdateMeleeLunge(int base, int hand, int action, float reach);
// One update of the swing of an ordinary arm without a weapon (the swing is
// started by the hand's trigger).
void UpdateArmBladeSwing(int base, int hand);
// One update of the player's combo for one hand, striking from the bone of
// the model with the damage and the reach given.
void UpdateMeleeCombo(int hand, Model* model, int bone, int damage, float reach);
