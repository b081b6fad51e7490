#pragma once
#include <cstdint>

#include "platform/math/math3d.h"

struct Model;
struct Mesh;
struct Image;

// The dynamic record of one fighting machine (0 the player's, 1 the
// opponent's). In the garage armour, energy, maxEnergy, maxReserve and
// loadMargin hold the assemble screen's totals instead.
//
// Conventions every machine routine shares:
// - Times count 16 ms updates, angles are radians.
// - Movement is gathered in displacement during an update and applied once,
//   at half strength, by the machine's last step; energy that actions need
//   is added to energyRequest and paid or refused at the same point.
// - A machine's forward axis is the x and z of row 2 of its body model's
//   world matrix and its right axis those of row 0. The part models are
//   scaled by 0.01, so a catalogue speed of 15 moves 0.15 units an update
//   before the halving.
// - The gauge is full when readyGauge >= 2 * (maxEnergy + maxReserve);
//   boosts, step boosts, booster flight and energy weapons need it full.
// - The body special's timer is the state of the side's weapon action 2.
// - "None" is -1 for lockTarget, meleeTarget, clashHand and stepMode.
struct Machine {
    float position[3];
    float lean;
    float fallSpeed;
    float roll;
    float displacement[3];
    float knockback[3];
    float yaw;
    float aimSpread;
    float aimYawOffset;
    int32_t knockbackFrames;
    int32_t meleeTarget;
    int32_t armour;
    int32_t maxArmour;
    int32_t energy;
    int32_t reserve;
    int32_t maxEnergy;
    int32_t maxReserve;
    int32_t energyRequest;
    int32_t readyGauge;
    int32_t loadMargin;
    int32_t jumpFrames;
    int32_t stunFrames;
    int16_t stepFrames;
    int16_t lockTarget;
    int32_t muzzleFlashFrames[2];
    float busyFrames;
    float overweightFactor;
    float effectRoll;
    int32_t swingFrames[2];
    int32_t punchFrames;
    Model* specialModel;  // owned; loaded by the body catalogue
    Mesh* effectMesh;
    int32_t burstShotsLeft[3];
    int32_t burstTimer[3];
    int32_t hitDisplayFrames;
    float effectColour[3];
    int32_t footstepInterval;
    int32_t footstepCounter;
    int16_t stepMode;
    int16_t spinDirection;
    int32_t clashFrames;
    int16_t clashHand;
    int32_t standingJump;
};

// The action state of one of a machine's four action slots: 0 the right
// hand, 1 the left hand, 2 the body special (its state is the special
// timer), 3 a spare.
struct WeaponAction {
    int32_t hitSparkFrames;
    float bladeLength;
    float bladeColour[3];
    // Records 0 and 1: the arm's pitch offset; records 2 and 3: its yaw offset.
    float armAngle;
    int32_t actionFrames;
    float lungeTarget[3];
    int32_t cooldownFrames;
    int32_t state;
    int32_t stateCounter;
    float bladeTip[3];
    float bladeBase[3];
    Model* bladeModel;
    Matrix weaponWorld;
    Image* trailImage;
    float trailQuad[20];
    Mesh* muzzleFlashMesh;
};

enum {
    MACHINE_COUNT = 2,
    WEAPON_ACTION_COUNT = 4,
};

extern Machine machines[MACHINE_COUNT];
extern WeaponAction weaponActions[MACHINE_COUNT][WEAPON_ACTION_COUNT];
// The player's displacement of the last update.
extern float playerLastMove[3];

// The legs model's motions that the machine code sets and tests.
enum LegsMotion {
    LEGS_IDLE = 0,
    LEGS_WALK = 1,
    LEGS_WALK_BACK = 2,
    LEGS_BOOST = 3,
    LEGS_STEP_SLIDE = 4,
    LEGS_BOOST_BACK = 5,
    LEGS_SIDE_SLIDE = 6,
    LEGS_JUMP = 7,
    LEGS_AIR = 8,
    LEGS_HARD_LANDING = 9,
    LEGS_KNEEL = 10,
    LEGS_THROW = 11,
    LEGS_PUNCH = 12,
    LEGS_AERIAL_BRACE = 13,
    LEGS_RISE = 14,
};

enum StepMode {
    STEP_NONE = -1,
    STEP_FORWARD = 0,
    STEP_BACK = 1,
    STEP_RIGHT = 2,
    STEP_LEFT = 3,
};

// The combat area ("#AREASET"): a machine's next position must lie strictly
// inside it on an axis for the machine to move along that axis.
extern float areaMax[3];
extern float areaMin[3];

// The body special's timer of a side (the state of its weapon action 2).
inline int32_t& SpecialTimer(int side) { return weaponActions[side][2].state; }
inline bool IsGaugeFull(const Machine& machine) {
    return machine.readyGauge >= 2 * (machine.maxEnergy + machine.maxReserve);
}

// Fills one side's machine and weapon actions from its part slots (base 0
// the player, 8 the opponent); the part slots must be loaded first. The
// position and yaw are kept, as the caller or the script set them.
void InitMachineForBattle(int base);
// Pays or refuses this update's energyRequest and regenerates; once per
// update for each machine.
void UpdateMachineEnergy(Machine* machine, int base);
// The last step of the player's update: energy, the move within the area,
// the stun count-down and the effect mesh.
void MovePlayerMachine();
// Places the barrier or ex-boost shell around a machine (base 0 or 8),
// flickering in size and colour; while its special timer is above 362.
void PlaceMachineEffectMesh(int base);
