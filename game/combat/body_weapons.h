#pragma once

// The body's special function (the body slot's typeCode).
enum BodySpecialKind {
    SPECIAL_PUNCH = 0,
    SPECIAL_BODY_WEAPON = 1,
    SPECIAL_HOVER = 2,
    SPECIAL_EX_BOOST = 3,
    SPECIAL_MISSILE_INTERCEPTOR = 4,
    SPECIAL_BARRIER = 5,
    SPECIAL_BEAM_SWORD = 6,
    SPECIAL_PHASE_SPIN = 7,
    SPECIAL_CLOAK = 8,
};

// The player's special key (C): held for the missile interceptor, pressed
// for every other special; every update of the living player.
void HandlePlayerSpecialInput();
// One update of the body special of the machine at base 0 or 8; runs every
// update of a living machine, pressed or not, so its timer advances.
void UseBodySpecial(int base, int pressed);
// Ends the running special of the machine at base 0 or 8 as its own ending
// does, when its body breaks; called while the body's typeCode still names
// the special.
void EndBodySpecial(int base);
