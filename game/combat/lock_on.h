#pragma once
#include <cstdint>

struct Image;

// The lock box on the 640 by 480 screen, sized from the fire controls of the
// player's arms and hand weapons.
struct LockBox {
    int32_t height;  // left arm + left-hand weapon
    int32_t bottom;
    int32_t width;  // right arm + right-hand weapon
    int32_t left;
    int32_t top;
    Image* markerImage;  // loaded once for the whole run
    int32_t right;
};

extern LockBox lockBox;

// The locked target's displacement of this update, for leading shots; the
// enemy and opponent updates write it, a lost lock clears it.
extern float lockedTargetVelocity[3];

// Clears the player's lock and melee targets and sizes the lock box from the
// player's parts, at the entry of both battles.
void InitLockOn();
// The lock box and the choice of target; runs in the battle draw, after the
// HUD, while not paused and not on a side-view stage.
void UpdateLockOn();
// Projects a world point to the screen; false if it is not in front of the
// camera.
bool ProjectWorldToScreen(float x, float y, float z, int* screenX, int* screenY);
// Frees the marker picture (battle clean-up at shutdown, before the texture
// cache goes) and forgets it, so a later battle loads it again.
void FreeLockMarker();
