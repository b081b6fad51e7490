#pragma once

struct Model;
struct PartSlot;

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

// The special timer (SpecialTimer, weapon action 2's state) by kind:
// - body weapon, interceptor: counts the refire delay down; below 0 ready.
// - hover, cloak: 0 off, 1 on.
// - ex-boost, barrier: 0 idle, 300-360 charging, above 360 running (from
//   361 hits lose the barrier strength), -50 to -1 recovering.
// - beam sword: 0, 1 while the sword arm unfolds, 2 once it is out.
// - phase spin: counts the spin's duration down.
// Body fields the specials use beyond the catalogue's: the cloak keeps its
// current alpha in auxFloat3, the spin its start yaw in auxFloat4.

// The player's special key (C): held for the missile interceptor, pressed
// for every other special; every update of the living player.
void HandlePlayerSpecialInput();
// One update of the body special of the machine at base 0 or 8; runs every
// update of a living machine, pressed or not, so its timer advances.
void UseBodySpecial(int base, int pressed);

// The kinds' workers, each for the machine at base 0 or 8.
// A running punch: the fist is live from its 16th to its 39th update and
// strikes everything in reach once.
void UpdatePunch(int base);
// A press of a ready body weapon: the refire delay, then the shot, salvo or
// beam of the body (by its catalogue index).
void FireBodyWeapon(int base);
// One body shot from that bone of the body model, at the lock, the player
// or straight ahead.
void SpawnBodyShot(int base, int bone);
// The next missile of a running salvo, from bone 0 of the launcher.
void UpdateMissileSalvo(int base, PartSlot* body, Model* launcher);
void UpdatePhaseSpin(int base);
void UpdateBarrier(int base);
void UpdateExBoost(int base);

// Ends the running special of the machine at base 0 or 8 as its own ending
// does, for a body that breaks: the timer 0, an ex-boost's lean and launcher
// back, a cloak's parts opaque again, an unfolding sword arm back, pending
// salvo and beam shots dropped. Call it while the body still holds its kind,
// before the break makes it a punch body.
void EndBodySpecial(int base);
