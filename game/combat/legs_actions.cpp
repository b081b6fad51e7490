/*
 * Runs a machine's jumps, booster flight, slides, kneel and aerial brace, with the motion its legs
 * model is playing as the state. UpdateLegsActions switches on that motion, UpdateStepBoost ends a
 * boost by setting a slide motion for it to pick up, and UpdateFiringStance enters and leaves the
 * two stances by setting the motion too. busyFrames and jumpFrames carry the timing from one
 * update to the next, and a nonzero jumpFrames keeps a second jump from starting. The jump, slide
 * and stance code here changes displacement and leaves the position alone. Player and opponent
 * share most of it, parting where keys or decisions are read.
 */
#include "game/combat/legs_actions.h"

#include "engine/input.h"
#include "engine/model.h"
#include "engine/sound.h"
#include "game/combat/hand_weapon.h"
#include "game/combat/machine.h"
#include "game/combat/movement.h"
#include "game/combat/opponent_ai.h"
#include "game/parts/part_slots.h"
#include "game/shell/sound_table.h"

namespace {

// An arm model in this motion is aiming (the shooting pose).
constexpr int ARM_AIMING = 7;
// The arm pose the stances turn the other arm into.
constexpr int ARM_STANCE = 3;

bool IsHeld(int button) { return GetButton((uint8_t)button) == BUTTON_STATE_HELD; }
bool IsPressed(int button) { return GetButton((uint8_t)button) == BUTTON_STATE_PRESSED; }
bool IsUp(int button) { return GetButton((uint8_t)button) == BUTTON_STATE_UP; }

// Two indices run through this code: base is an offset into partSlots, while side indexes machines
// and weaponActions. SideOfBase turns the first into the second, and swapping them reads another
// entry.
Model* LegsModel(int base) { return partSlots[base + PART_LEGS].model; }
Model* BoosterModel(int base) { return partSlots[base + PART_BOOSTER].model; }
int CurrentLegsMotion(int base) { return Model::GetMotion(LegsModel(base)); }
void SetLegsMotion(int base, int motion) { Model::SetMotion(LegsModel(base), motion); }

// What an aux field means depends on the part slot: auxInt4 is the gauge bypass flag on a head
// here, but lock box size on an arm in InitLockOn.
float JumpPower(int base) { return partSlots[base + PART_LEGS].auxFloat4; }
float Thrust(int base) { return partSlots[base + PART_BOOSTER].auxFloat2; }
float BodyBoost(int base) { return partSlots[base + PART_BODY].auxFloat2; }
int32_t Fuel(int base) { return partSlots[base + PART_BOOSTER].auxInt2; }
bool HeadBypassesGauge(int base) { return partSlots[base + PART_HEAD].auxInt4 == 1; }
// The twist lives in the arm's part slot, so a write through this reference changes the slot
// itself and lasts until the next write.
float& RightTwist(int base) { return partSlots[base + PART_RIGHT_ARM].auxFloat3; }
float& LeftTwist(int base) { return partSlots[base + PART_LEFT_ARM].auxFloat3; }
Model* RightArm(int base) { return partSlots[base + PART_RIGHT_ARM].model; }
Model* LeftArm(int base) { return partSlots[base + PART_LEFT_ARM].model; }
bool IsAiming(Model* arm) { return Model::GetMotion(arm) == ARM_AIMING; }

// Entries 0 and 1 are the right and left hand's actions. Entries 2 and 3 of the same array serve
// here for the right and left arm's yaw offsets, so they are not tested.
bool HandActionRuns(int side) {
    return weaponActions[side][0].actionFrames != 0 || weaponActions[side][1].actionFrames != 0;
}

// The key that turns a slide into a dash jump: V for the player, its jump
// button for the opponent.
bool DashJumpKey(int base) {
    // Held is enough, so a key already down when the slide begins starts the dash jump without a
    // fresh press.
    if (base == SIDE_PLAYER) return IsHeld(BUTTON_V);
    return (opponentButtons & OPPONENT_JUMP) != 0;
}

void RunJumpHandling(int base) {
    if (base == SIDE_PLAYER)
        HandlePlayerJumpAndBoost();
    else
        UpdateOpponentJump();
}

void RunWeaponInput(int base) {
    if (base == SIDE_PLAYER)
        HandlePlayerWeaponInput();
    else
        DecideOpponentHandWeapons();
}

// The slides carry the machine on along the legs (turned by the leg twist
// after a side step) by 19, 18, ... 1 times their forward axis.
void SlideAlongLegs(Machine* m, int base, float sign) {
    const Model* legs = LegsModel(base);
    // Without a legs model there is no forward axis to follow, so the machine gets no carry.
    if (!legs) return;
    const float carry = 20.0f - m->busyFrames;
    m->displacement[0] += sign * carry * legs->world.m[2][0];
    m->displacement[2] += sign * carry * legs->world.m[2][2];
}

// Must run before SlideAlongLegs: counting from 0 to 1 first makes the opening carry 20 - 1 = 19.
// The test ends this count at 20, where the carry is zero.
void CountSlide(Machine* m) {
    if (m->busyFrames <= 19.0f) m->busyFrames += 1.0f;
}

// Scales the sideways speed as it stands, before SlideAlongLegs adds this update's carry, so the
// carry itself is not multiplied by 1.5.
void StartSlideDashJump(Machine* m, float lift) {
    m->displacement[1] += lift;
    m->displacement[0] *= 1.5f;
    m->displacement[2] *= 1.5f;
    m->fallSpeed -= 0.5f;
}

// The torso turns with an arm swinging a throw: + for the right arm's
// motions 4 and 5 and the left arm's 6, - for the others.
void TurnWithThrow(int base, int side) {
    const int right = Model::GetMotion(RightArm(base));
    const int left = Model::GetMotion(LeftArm(base));
    if (right == 4 || right == 5 || right == 6) {
        // The twist and the yaw offset take the same step, so they stay in line: ten updates in
        // motion 4 add 0.5 to both.
        float turn = right == 6 ? -0.05f : 0.05f;
        RightTwist(base) += turn;
        weaponActions[side][2].armAngle += turn;
    }
    if (left == 4 || left == 5 || left == 6) {
        float turn = left == 6 ? 0.05f : -0.05f;
        LeftTwist(base) += turn;
        weaponActions[side][3].armAngle += turn;
    }
}

// Outside the stances and the throw the torso turns back to the front, the
// arms' yaw offsets with it, and an arm left in the stance pose returns.
void RelaxTwists(int base, int side) {
    WeaponAction* wa = weaponActions[side];
    // The left twist unwinds from the positive side and the right twist from the negative, the
    // signs the stances give the arm that is turned away. From 1.6 it takes about eight steps of
    // 0.2. A twist of the other sign, such as the aiming arm's 3.5 on the right, goes straight to
    // zero.
    if (LeftTwist(base) > 0.0f) {
        LeftTwist(base) -= 0.2f;
        wa[3].armAngle -= 0.2f;
    } else {
        LeftTwist(base) = 0.0f;
        wa[3].armAngle = 0.0f;
    }
    if (RightTwist(base) < 0.0f) {
        RightTwist(base) += 0.2f;
        wa[2].armAngle += 0.2f;
    } else {
        RightTwist(base) = 0.0f;
        wa[2].armAngle = 0.0f;
    }
    // Tested after the unwinding step, so an arm whose offset has just been zeroed is not caught
    // here. Otherwise the pose and both its angles are dropped at once, while the torso twist goes
    // on unwinding.
    if (Model::GetMotion(LeftArm(base)) == ARM_STANCE && wa[3].armAngle != 0.0f) {
        Model::SetMotion(LeftArm(base), 0);
        wa[1].armAngle = 0.0f;
        wa[3].armAngle = 0.0f;
    }
    if (Model::GetMotion(RightArm(base)) == ARM_STANCE && wa[2].armAngle != 0.0f) {
        Model::SetMotion(RightArm(base), 0);
        wa[0].armAngle = 0.0f;
        wa[2].armAngle = 0.0f;
    }
}

// Airborne, still and locked on: the aiming arm braces, the other turns away.
int UpdateAerialBrace(Machine* m, int base, int side) {
    WeaponAction* wa = weaponActions[side];
    int stance = 0;
    // The comparison with zero is exact, so the slightest horizontal displacement ends the brace.
    // The count must also have passed 18, the point where the jump code starts to lift.
    if (m->displacement[0] == 0.0f && m->displacement[2] == 0.0f && m->jumpFrames > 18 && m->lockTarget != -1) {
        // Set even when neither arm aims, so a brace already entered is held after the aiming arm
        // is lowered. Aiming and idle hands are conditions for entering only.
        stance = 1;
        const bool right = IsAiming(RightArm(base));
        const bool left = IsAiming(LeftArm(base));
        if (!HandActionRuns(side) && CurrentLegsMotion(base) != LEGS_AERIAL_BRACE && (right || left)) {
            bool rightTwists = right && !left;
            if (right && left) {
                // With both arms aiming the heavier weapon decides: right 300 against left 200
                // twists to the right, and equal weights fall to the left. Neither arm is put in
                // the stance pose, since both are in use.
                rightTwists = partSlots[base + PART_LEFT_WEAPON].weight < partSlots[base + PART_RIGHT_WEAPON].weight;
            } else if (right) {
                wa[1].armAngle = 0.6f;
                wa[3].armAngle = -1.6f;
                Model::SetMotion(LeftArm(base), ARM_STANCE);
            } else {
                wa[0].armAngle = 0.6f;
                wa[2].armAngle = 1.6f;
                Model::SetMotion(RightArm(base), ARM_STANCE);
            }
            if (rightTwists) {
                RightTwist(base) = 3.5f;
                LeftTwist(base) = 1.6f;
            } else {
                LeftTwist(base) = -3.5f;
                RightTwist(base) = -1.6f;
            }
            SetLegsMotion(base, LEGS_AERIAL_BRACE);
        }
    }
    // Covers lost lock, drift and a reset jump count alike. Setting LEGS_AIR here lets
    // UpdateFiringStance relax the twists in the same update.
    if (CurrentLegsMotion(base) == LEGS_AERIAL_BRACE && stance == 0) {
        wa[0].armAngle = 0.0f;
        wa[1].armAngle = 0.0f;
        SetLegsMotion(base, LEGS_AIR);
    }
    return stance;
}

int PlayerKneelWish(Machine* m, int base) {
    const bool kneeling = CurrentLegsMotion(base) == LEGS_KNEEL;
    int wish = 0;
    // Stopping the machine here is what lets UpdateKneel's test for zero displacement pass in the
    // same update.
    if (IsHeld(BUTTON_S) && IsHeld(BUTTON_F) && IsHeld(BUTTON_A) && IsHeld(BUTTON_D) && IsUp(BUTTON_V) &&
        IsUp(BUTTON_UP) && IsUp(BUTTON_DOWN)) {
        wish = 1;
        m->displacement[0] = 0.0f;
        m->displacement[2] = 0.0f;
    }
    // Once down, the kneel latches: the four keys may be released, and holding V is what withdraws
    // the wish.
    if (kneeling) wish = IsHeld(BUTTON_V) ? 0 : 1;
    return wish;
}

int OpponentKneelWish(Machine* m, int base) {
    int wish = 0;
    // auxFloat4 is the figure WithinAnyRange compares with the target distance, so this asks for a
    // weapon reaching beyond 500. As for the player, the displacement is cleared so that the
    // stillness test passes.
    if (partSlots[base + PART_RIGHT_WEAPON].auxFloat4 > 500.0f && opponentDistance > 10.0f &&
        m->displacement[0] < 0.05f) {
        wish = 1;
        m->displacement[0] = 0.0f;
        m->displacement[2] = 0.0f;
    }
    if (partSlots[base + PART_LEFT_WEAPON].auxFloat4 > 500.0f && opponentDistance > 10.0f &&
        m->displacement[2] < 0.05f) {
        wish = 1;
        m->displacement[0] = 0.0f;
        m->displacement[2] = 0.0f;
    }
    // Entering needs more than 10 but staying needs just 5, so an opponent that knelt at 12 stays
    // down at 7 and does not flicker between kneeling and rising. A running decision timer also
    // makes it rise.
    if (CurrentLegsMotion(base) == LEGS_KNEEL) wish = (opponentDistance < 5.0f || opponentDecisionTimer != 0) ? 0 : 1;
    return wish;
}

// Still, locked on and wishing to: the machine kneels with its aiming arm
// level and turns the other away; it rises again once the wish is gone.
int UpdateKneel(Machine* m, int base, int side, int stance) {
    WeaponAction* wa = weaponActions[side];
    int wish = 0;
    // The wish stays 0 without a lock, so losing the target makes a kneeling machine rise.
    if (m->lockTarget != -1) wish = base == SIDE_PLAYER ? PlayerKneelWish(m, base) : OpponentKneelWish(m, base);
    // Unlike in the aerial brace, a hand action ends this stance as well as blocking its start,
    // because stance is then not set here.
    if (m->displacement[0] == 0.0f && m->displacement[2] == 0.0f && wish == 1 && !HandActionRuns(side)) {
        stance = 1;
        const bool right = IsAiming(RightArm(base));
        const bool left = IsAiming(LeftArm(base));
        if (CurrentLegsMotion(base) == LEGS_KNEEL) {
            // While kneeling, an aiming arm is levelled anew and an idle arm is put back to -1.2
            // if its angle is negative. An idle arm at zero, as after kneeling with both arms
            // aiming, is left there.
            const bool aiming[2] = {right, left};
            for (int hand = 0; hand < 2; hand++) {
                if (aiming[hand])
                    wa[hand].armAngle = 0.0f;
                else if (wa[hand].armAngle < 0.0f)
                    wa[hand].armAngle = -1.2f;
            }
        } else if (right || left) {
            // With both arms aiming neither branch runs: the machine kneels with its twists and
            // arm angles as they were.
            if (right && !left) {
                wa[1].armAngle = -1.2f;
                wa[3].armAngle = 0.8f;
                LeftTwist(base) = -3.5f;
                RightTwist(base) = -1.8f;
            } else if (left && !right) {
                wa[0].armAngle = -1.2f;
                wa[2].armAngle = -0.8f;
                RightTwist(base) = 3.5f;
                LeftTwist(base) = 1.8f;
            }
            SetLegsMotion(base, LEGS_KNEEL);
        }
    }
    // The stance passed in counts too, so a machine that still meets the aerial brace's conditions
    // is not made to rise.
    if (CurrentLegsMotion(base) == LEGS_KNEEL && stance == 0) {
        wa[0].armAngle = 0.0f;
        wa[1].armAngle = 0.0f;
        SetLegsMotion(base, LEGS_RISE);
    }
    return stance;
}

}  // namespace

void HandlePlayerJumpAndBoost() {
    Machine* m = &machines[0];
    const int base = SIDE_PLAYER;

    // Needs a fresh press, no jump under way and none of the four listed direction keys held, so
    // this starts a jump from standing and not the slides' dash jump.
    if (IsPressed(BUTTON_V) && m->jumpFrames == 0 && !IsHeld(BUTTON_UP) && !IsHeld(BUTTON_DOWN) &&
        !IsHeld(BUTTON_A) && !IsHeld(BUTTON_S) && CurrentLegsMotion(base) != LEGS_AIR) {
        PlaySoundEffect(SOUND_JUMP, 0);
        SetLegsMotion(base, LEGS_JUMP);
        m->jumpFrames = 1;
        m->standingJump = 1;
    }

    // Read after the start above, so a new jump is counted in the same call: jumpFrames leaves it
    // at 2, and the first lift comes at 19, in the eighteenth counted call.
    const int legs = CurrentLegsMotion(base);
    if ((legs == LEGS_JUMP || legs == LEGS_AIR || legs > LEGS_THROW) && m->jumpFrames != 0) {
        m->jumpFrames += 1;
        if (m->jumpFrames > 18)
            m->displacement[1] += m->standingJump ? JumpPower(base) : (Thrust(base) + BodyBoost(base)) / 100.0f;
    }

    // Flight opens one count after the lift does, or at once for a machine already in the air
    // motion with no step boost running.
    const bool mayFly = m->jumpFrames > 19 || (CurrentLegsMotion(base) == LEGS_AIR && m->stepMode == STEP_NONE);
    if (IsHeld(BUTTON_V) && mayFly && (IsGaugeFull(*m) || HeadBypassesGauge(base))) {
        // With the reserve empty the flight burns armour, and still asks for
        // the energy.
        if (m->reserve < 1) m->armour -= Fuel(base) / 5;
        // Motion 1 marks a lit booster, so the 0.1 cut in fall speed is given on ignition and not
        // repeated while the flight lasts.
        if (Model::GetMotion(BoosterModel(base)) != 1) {
            Model::SetMotion(BoosterModel(base), 1);
            m->fallSpeed -= 0.1f;
        }
        m->energyRequest += Fuel(base);
        m->displacement[1] += (Thrust(base) + BodyBoost(base)) / 100.0f;
        // Reached when flight starts from the air motion with a low count, which is then brought
        // up toward 18 with some extra lift.
        if (m->jumpFrames < 18) {
            m->displacement[1] += 1.0f / 3.0f;
            m->jumpFrames += 1;
        }
        m->fallSpeed -= 0.05f;
        if (SpecialTimer(0) > 360)
            m->displacement[1] += JumpPower(base) / 5.0f + (Thrust(base) + partSlots[base + PART_BODY].auxFloat3) / 120.0f;
        // Comes after both cuts so that flight never leaves the fall speed under 0.5: 0.6 at
        // ignition becomes 0.45 and is raised to 0.5.
        if (m->fallSpeed <= 0.5f) m->fallSpeed = 0.5f;
    } else if (Model::GetMotion(BoosterModel(base)) == 1 && !IsHeld(BUTTON_V) && !IsHeld(BUTTON_C)) {
        Model::SetMotion(BoosterModel(base), 0);
    }

    // The forward axis read later in this update must be this update's.
    Model::Update(partSlots[base + PART_BODY].model);
}

void UpdateStepBoost(Machine* machine, int base) {
    switch (machine->stepMode) {
    case STEP_FORWARD:
        StepBoostMachineForward(machine, base);
        break;
    case STEP_BACK:
        StepBoostMachineBackward(machine, base);
        break;
    case STEP_RIGHT:
        StepBoostMachineRight(machine, base);
        break;
    case STEP_LEFT:
        StepBoostMachineLeft(machine, base);
        break;
    default:
        return;
    }
    machine->stepFrames += 1;
    if (machine->stepFrames > 20) {
        // The mode must be read before it is cleared below. A backward step ends in the side
        // slide, just as left and right do.
        const bool forward = machine->stepMode == STEP_FORWARD;
        machine->stepFrames = 0;
        machine->stepMode = STEP_NONE;
        machine->lean = 0.0f;
        SetLegsMotion(base, forward ? LEGS_STEP_SLIDE : LEGS_SIDE_SLIDE);
    }
}

void UpdateLegsActions(int base) {
    const int side = SideOfBase(base);
    Machine* m = &machines[side];
    switch (CurrentLegsMotion(base)) {
    case LEGS_STEP_SLIDE: {
        // The ex-boost's recovery moves the machine itself.
        const int32_t timer = SpecialTimer(side);
        // Leaves the switch without counting or carrying; the hand action check after the switch
        // still runs.
        if (timer >= -50 && timer <= -1) break;
        CountSlide(m);
        if (DashJumpKey(base) && m->jumpFrames == 0) {
            StartSlideDashJump(m, 0.8f);
            // Starting at 18 skips the crouch: for the player the next counted call reaches 19 and
            // lifts at once, by booster thrust since standingJump is 0.
            m->jumpFrames += 18;
            m->standingJump = 0;
        }
        SlideAlongLegs(m, base, 1.0f);
        break;
    }
    case LEGS_SIDE_SLIDE:
        CountSlide(m);
        if (DashJumpKey(base) && m->jumpFrames == 0) {
            StartSlideDashJump(m, JumpPower(base) / 5.0f);
            m->jumpFrames += 1;
            // The jump count is already 1 here, so the player's handler cannot start a standing
            // jump from the same key.
            RunJumpHandling(base);
        }
        SlideAlongLegs(m, base, -1.0f);
        break;
    case LEGS_JUMP:
        m->busyFrames += 1.0f;
        RunJumpHandling(base);
        break;
    case LEGS_HARD_LANDING:
    case LEGS_THROW:
        m->busyFrames += 1.0f;
        break;
    case LEGS_KNEEL:
    case LEGS_RISE:
        // Weapon input runs here whether or not a hand action is under way, so the machine can
        // fire while kneeling. Knockback is wiped on each such update, so it does not build up.
        RunWeaponInput(base);
        m->busyFrames += 1.0f;
        m->knockbackFrames = 0;
        m->knockback[0] = 0.0f;
        m->knockback[1] = 0.0f;
        m->knockback[2] = 0.0f;
        break;
    default:
        // A slide entered from one of these motions therefore starts counting from 0, unless a
        // clash is holding the count.
        if (m->clashFrames == 0) m->busyFrames = 0.0f;
        break;
    }
    // Runs after the switch on purpose: in a default motion without a clash the count has just
    // been cleared, so weapon input sees it at 1.
    if (HandActionRuns(side) && m->jumpFrames == 0) {
        m->busyFrames += 1.0f;
        RunWeaponInput(base);
    }
}

void UpdateFiringStance(int base) {
    const int side = SideOfBase(base);
    Machine* m = &machines[side];
    // The brace goes first because its result is handed to UpdateKneel, which leaves a kneel
    // standing while it is 1.
    int stance = UpdateAerialBrace(m, base, side);
    UpdateKneel(m, base, side, stance);
    // Read again after both stances, since either may have changed the motion. Rising and falling
    // out of a brace thus start to relax at once, while a held stance keeps its twists.
    const int legs = CurrentLegsMotion(base);
    if (legs == LEGS_THROW) TurnWithThrow(base, side);
    if (legs != LEGS_KNEEL && legs != LEGS_THROW && legs != LEGS_AERIAL_BRACE) RelaxTwists(base, side);
}
