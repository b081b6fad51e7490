#pragma once

// The kind of the weapon in a hand (the weapon slot's typeCode). The values
// above 13 are the second modes that a charged use switches to.
enum HandWeaponKind {
    HAND_WEAPON_NONE = 0,
    HAND_WEAPON_GUN = 1,
    HAND_WEAPON_BURST_GUN = 2,
    HAND_WEAPON_SHIELD = 3,
    HAND_WEAPON_BLADE = 4,
    HAND_WEAPON_BLADE_SHIELD = 5,
    HAND_WEAPON_GUN_BLADE = 6,
    HAND_WEAPON_ENERGY_GUN = 7,
    HAND_WEAPON_ENERGY_GUN_BLADE = 8,
    HAND_WEAPON_SHOTGUN = 9,
    HAND_WEAPON_BOOMERANG = 10,
    HAND_WEAPON_EN_GUN_SHIELD = 11,
    HAND_WEAPON_ENERGY_SHIELD = 12,
    HAND_WEAPON_INTERCEPT_SHIELD = 13,
    HAND_WEAPON_BLADE_SHIELD_GUARD = 50,
    HAND_WEAPON_GUN_BLADE_SWORD = 60,
    HAND_WEAPON_ENERGY_GUN_BLADE_SWORD = 80,
    HAND_WEAPON_EN_GUN_SHIELD_GUARD = 111,
    HAND_WEAPON_INTERCEPT_SHIELD_GUARD = 113,
};

// The weapon built into an arm of kind ARM_BUILT_IN_WEAPON or ARM_WEAPON_ARM
// (the arm slot's auxInt7).
enum BuiltInHandWeapon {
    BUILT_IN_VALCAN = 0,
    BUILT_IN_EN_GUN_SHIELD = 1,
    BUILT_IN_BLADE = 2,
    BUILT_IN_ARM_BLADE = 3,
    BUILT_IN_STROMNADEL = 4,
    BUILT_IN_NACHTMISER = 5,
    BUILT_IN_M09BL = 6,
    BUILT_IN_MANTIS = 7,
};

// The player's hand-weapon keys: triggers, swings and their actions.
void HandlePlayerWeaponInput();
// One update of one hand (0 right, 1 left) of the machine at base 0 or 8,
// with its trigger and its charged (mode switch) flag.
void UseHandWeapon(int base, int hand, int fire, int charged);
// The weapon leaves the hand; its kind becomes 0.
void DropHandWeapon(int base, int hand);
// The breaking of a shield whose durability is used up.
void DiscardBrokenHandWeapon(int base, int hand);
// The pool index of the shield disc the hand holds while that disc still
// flies, or -1. The arm's auxInt2 keeps index + 1; the arm holds a disc
// while auxInt2 is not 0, even once the disc has hit something, ended or
// lost its entry to another shot, or when the value names no entry.
int HeldShieldDisc(int base, int hand);
// Writes the built-in weapon of that type into the hand's weapon slot;
// returns 1. The hand comes first.
int ApplyBuiltInHandWeapon(int hand, int base, int type);
