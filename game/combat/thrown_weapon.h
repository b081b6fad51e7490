#pragma once

struct PartSlot;

// The thrown returning weapon (kind HAND_WEAPON_BOOMERANG). While it is away
// its slot's auxInt7 is 1, detachedPosition holds the point it flies to (any
// point, the origin included) and attachPoint where it flies; auxFloat1 is
// its spin, auxFloat2 its speed per update and auxFloat4 its hit radius.

// The hand's state (its WeaponAction's state) while it holds a weapon of
// kind HAND_WEAPON_BOOMERANG.
enum ThrowState {
    THROW_STATE_HELD = 0,
    THROW_STATE_OUT = 1,
    THROW_STATE_BACK = 2,
};

// Whether the weapon in this slot is a thrown weapon in flight; the pose
// update asks this before it looks at detachedPosition.
bool IsThrownWeaponAway(const PartSlot* weapon);

// Starts a throw of the hand's weapon; nothing without a full gauge.
void ThrowHandWeapon(int base, int hand);

// One update of the flight of the thrown weapon in a hand: out to its
// target, back to the hand and caught there, striking on the way.
void UpdateThrownWeapon(int base, int hand);
