#pragma once

// The locked target's displacement of this update, for leading shots; the
// enemy and opponent updates write it, a lost lock clears it.
extern float lockedTargetVelocity[3];

// Clears the player's lock and melee targets and sizes the lock box from the
// player's parts, at the entry of both battles.
void InitLockOn();
// The lock box and the choice of target; runs in the battle draw, after the
// HUD, while not paused and not on a side-view stage.
void UpdateLockOn();
