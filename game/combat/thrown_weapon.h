#pragma once

// The hand's state (its WeaponAction's state) while it holds a weapon of
// kind HAND_WEAPON_BOOMERANG.
enum ThrowState {
    THROW_STATE_HELD = 0,
    THROW_STATE_OUT = 1,
    THROW_STATE_BACK = 2,
};

// Starts a throw of the hand's weapon.
void ThrowHandWeapon(int base, int hand);

// One update of the flight of the thrown weapon in a hand.
void UpdateThrownWeapon(int base, int hand);
