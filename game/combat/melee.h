#pragma once

struct Model;

// Melee swings: the lunge toward the melee target and the slashes of a
// blade combo.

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
