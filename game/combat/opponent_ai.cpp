/*
 * Runs the opponent in two linked passes. The update pass rolls a button mask from the distance,
 * bearing, energy and lock state, turns it into walking, boosting, strafing, jumping and weapon
 * use, and collects the motion in the machine's displacement, which UpdateOpponentState() finally
 * applies and clears. That last step also refreshes the senses, so decisions work from values
 * measured near the end of the update before. The draw pass repeats the sight test and writes
 * lockTarget, which gates firing, boosting and booster flight in later updates. Button bits,
 * timers and thresholds are shared globals that outlive a single update.
 */
#include "game/combat/opponent_ai.h"

#include <cmath>
#include <cstdint>

#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/render_state.h"
#include "engine/sound.h"
#include "game/combat/body_weapons.h"
#include "game/combat/enemies.h"
#include "game/combat/explosions.h"
#include "game/combat/hand_weapon.h"
#include "game/combat/hits.h"
#include "game/combat/legs_actions.h"
#include "game/combat/lock_on.h"
#include "game/combat/machine.h"
#include "game/combat/melee.h"
#include "game/combat/movement.h"
#include "game/combat/opponent_setup.h"
#include "game/combat/player_machine.h"
#include "game/combat/shots.h"
#include "game/combat/stage.h"
#include "game/parts/arms.h"
#include "game/parts/head.h"
#include "game/parts/legs.h"
#include "game/parts/machine_pose.h"
#include "game/parts/part_slots.h"
#include "game/shell/sound_table.h"
#include "platform/math/saturate.h"
#include "platform/os/game_rand.h"

float opponentDistance;
float opponentFacingDot;
float opponentSideCross;
float opponentSightRange;
int32_t opponentDecisionTimer;
int32_t opponentEvadeTimer;
int32_t opponentBoostAllowed;
int32_t opponentButtons;
OpponentLockBox opponentLockBox;

namespace {

// BASE and SIDE both select the opponent but are not interchangeable: BASE is the offset of its
// first entry in partSlots and is what the shared machine calls take, while SIDE indexes the
// per-machine arrays such as machines and weaponActions.
constexpr int BASE = SIDE_OPPONENT;
constexpr int SIDE = 1;
// The opponent's lockTarget is its sight flag.
constexpr int SIGHT_ON = 1;
constexpr int SIGHT_OFF = -1;

Machine& Opponent() { return machines[SIDE]; }
Machine& Player() { return machines[0]; }
PartSlot& Slot(int category) { return partSlots[BASE + category]; }
Model* LegsModel() { return Slot(PART_LEGS).model; }
Model* BoosterModel() { return Slot(PART_BOOSTER).model; }
// Hand 0 is right and 1 is left. The addition relies on the left arm's category directly following
// the right arm's; the weapon slots are reached the same way.
Model* ArmModel(int hand) { return Slot(PART_RIGHT_ARM + hand).model; }
int CurrentLegsMotion() { return Model::GetMotion(LegsModel()); }
int BoosterMotion() { return Model::GetMotion(BoosterModel()); }
int ArmMotion(int hand) { return Model::GetMotion(ArmModel(hand)); }
// Setting a motion restarts it; the legs motion the AI picks is switched only
// when it differs.
void ChangeMotion(Model* model, int motion) {
    if (Model::GetMotion(model) != motion) Model::SetMotion(model, motion);
}

// The aux fields mean different things in different categories: auxFloat2 is read as walking speed
// from the legs, as body speed from the body and as thrust from the booster. LegTwist() returns a
// reference because it is live state that the strafes change, not a figure to be read.
float WalkingSpeed() { return Slot(PART_LEGS).auxFloat2; }
float TurnRate() { return Slot(PART_LEGS).auxFloat3; }
float JumpPower() { return Slot(PART_LEGS).auxFloat4; }
float& LegTwist() { return Slot(PART_LEGS).auxFloat1; }
float BodySpeed() { return Slot(PART_BODY).auxFloat2; }
float Thrust() { return Slot(PART_BOOSTER).auxFloat2; }
int32_t Fuel() { return Slot(PART_BOOSTER).auxInt2; }
int SpecialKind() { return Slot(PART_BODY).typeCode; }

bool Has(int bits) { return (opponentButtons & bits) != 0; }
void Set(int bits) { opponentButtons |= bits; }
void Clear(int bits) { opponentButtons &= ~bits; }
constexpr int STRAFE_BITS = OPPONENT_STRAFE_LEFT | OPPONENT_STRAFE_RIGHT;

// Every roll is a fresh draw; a threshold of 100 never passes and 0 passes
// 99 times in 100. The callers chain them with && so that a roll is drawn
// only while it can still decide.
int Draw100() { return GameRand() % 100; }
// A higher threshold makes the action rarer: 30 passes on draws 31 to 99, 69 times in 100. Callers
// that write Draw100() - x < 1 want the opposite chance, draws 0 to 30, 31 times in 100.
bool Roll(int32_t threshold) { return Draw100() - threshold > 0; }

bool IsSighted() { return Opponent().lockTarget == SIGHT_ON; }
bool PlayerLocksOpponent() { return Player().lockTarget == ENEMY_SLOT_OPPONENT; }

// The player's homing missiles and bit drones in flight.
bool PlayerHomingShotFlies() {
    for (const Shot& shot : shots[0]) {
        if (shot.state == SHOT_STATE_FLYING && (shot.kind == GUIDE_HOMING || shot.kind == GUIDE_BIT)) return true;
    }
    return false;
}

// Works in the ground plane, so height plays no part. At yaw 0 the heading is along -z: with the
// player 3 units along +x and 4 along -z the distance is 5, the direction is (0.6, -0.8), the
// facing is -0.8 (mostly ahead) and the side is 0.6, which makes the AI turn right by lowering
// yaw.
void UpdateSenses() {
    const Machine& o = Opponent();
    const Machine& p = Player();
    const float dx = p.position[0] - o.position[0];
    const float dz = p.position[2] - o.position[2];
    opponentDistance = std::sqrt(dx * dx + dz * dz);
    // On one spot there is no direction to the player: facing and side are
    // both 0 rather than a division by zero.
    float ux = 0.0f;
    float uz = 0.0f;
    if (opponentDistance > 0.0f) {
        ux = dx / opponentDistance;
        uz = dz / opponentDistance;
    }
    const float s = std::sin(o.yaw);
    const float c = std::cos(o.yaw);
    opponentFacingDot = s * ux + c * uz;
    opponentSideCross = c * ux - s * uz;
}

// The body's right axis (world row 0), or nothing without a body model.
bool BodyRight(float* x, float* z) {
    const Model* body = Slot(PART_BODY).model;
    if (!body) return false;
    *x = body->world.m[0][0];
    *z = body->world.m[0][2];
    return true;
}

// The sideways move of both strafes; direction 1 left, -1 right.
void StrafeMove(float direction) {
    Machine& o = Opponent();
    float bx;
    float bz;
    // Without a body model there is no axis to move along, so the strafe adds no displacement and
    // asks for no energy.
    if (!BodyRight(&bx, &bz)) return;
    if (!Has(OPPONENT_BOOST)) {
        o.displacement[0] += direction * (WalkingSpeed() * bx + o.overweightFactor);
        o.displacement[2] += direction * (WalkingSpeed() * bz + o.overweightFactor);
    } else {
        o.energyRequest += Fuel();
        const float speed = Thrust() + BodySpeed() + o.overweightFactor;
        o.displacement[0] += direction * speed * bx;
        o.displacement[2] += direction * speed * bz;
    }
}

// Hover and floating legs do not twist.
bool LegsTwist() {
    const int type = Slot(PART_LEGS).typeCode;
    return type != LEG_HOVER && type != LEG_FLOATING;
}

}  // namespace

// The order matters: decisions come first, movement and weapons act on them, the ground and wall
// contacts follow, and the state step comes last because it consumes the displacement the others
// have added to. Anything that adds displacement after it takes effect an update late.
void UpdateOpponent() {
    Machine& o = Opponent();
    if (o.armour < 1) {
        UpdateMachineDestroyed(BASE);
    } else {
        UpdateLegsActions(BASE);
        // While busyFrames is not 0 there are no decisions, movement keys or hand weapons.
        // opponentDecisionTimer and opponentEvadeTimer are counted down in
        // DecideOpponentButtons(), so they stand still for that time too.
        if (o.busyFrames == 0.0f) {
            if (Player().armour < 1) {
                // It stands still over the wreck but keeps its stances;
                // started again every update, the legs hold their first pose.
                Model::SetMotion(LegsModel(), LEGS_IDLE);
            } else {
                DecideOpponentButtons();
                ApplyOpponentButtons();
                ApplyKnockbackVelocity(&o);
                UpdateOpponentJump();
                DecideOpponentHandWeapons();
                PickOpponentLegsMotion();
            }
        }
        // Outside the busy test, so the special and the step boost still run while the opponent
        // cannot decide its buttons.
        if (Player().armour > 0) {
            DecideOpponentSpecial();
            UpdateStepBoost(&o, BASE);
        }
        UpdateFiringStance(BASE);
    }
    // These four also run for a destroyed opponent, so leftover displacement is still applied and
    // cleared and the mirror entry receives the final armour.
    RecordBladeTrail(BASE);
    UpdateMachineGroundContact(BASE);
    UpdateMachineWallContact(BASE);
    UpdateOpponentState();
}

void UpdateOpponentState() {
    Machine& o = Opponent();
    UpdateSenses();
    UpdateMachineEnergy(&o, BASE);
    for (int axis = 0; axis < 3; axis++) {
        // The test takes the full displacement although half of it is applied below, so the
        // machine stops a little short of the border: at 98 with a displacement of 3 and a limit
        // of 100, 101 is refused. Axes are judged separately, which lets it slide along a border.
        // The negated form also zeroes a displacement that is not a number.
        const float next = o.position[axis] + o.displacement[axis];
        if (!(areaMin[axis] < next && next < areaMax[axis])) o.displacement[axis] = 0.0f;
    }
    if (PlayerLocksOpponent()) {
        if (SpecialKind() == SPECIAL_CLOAK && SpecialTimer(SIDE) != 0) {
            // A cloaked opponent shakes off the player's lock every update.
            for (float& v : lockedTargetVelocity) v = 0.0f;
            Player().lockTarget = -1;
        } else {
            // Must stay ahead of the loop below, which clears the displacement. The recorded
            // velocity is the whole displacement, not the half that moves the machine.
            for (int axis = 0; axis < 3; axis++) lockedTargetVelocity[axis] = o.displacement[axis];
        }
    }
    for (int axis = 0; axis < 3; axis++) {
        // A displacement of 0.4 moves the machine 0.2. Clearing it here lets the next update's
        // movement calls simply add to it.
        o.position[axis] += o.displacement[axis] * 0.5f;
        o.displacement[axis] = 0.0f;
    }
    o.stunFrames -= 1;
    // The same threshold guards the drawing in DrawOpponentEffects(); keep the two equal, or the
    // mesh is drawn without having been placed this update.
    if (SpecialTimer(SIDE) > 362) PlaceMachineEffectMesh(BASE);
    // Copied after the move, so whoever reads the enemy list sees the opponent where it now
    // stands. It is the entry the player's lockTarget names when the opponent is locked.
    Enemy& mirror = enemies[ENEMY_SLOT_OPPONENT];
    mirror.armour = o.armour;
    for (int axis = 0; axis < 3; axis++) mirror.position[axis] = o.position[axis];
}

void DecideOpponentButtons() {
    Machine& o = Opponent();
    // The practice target stands idle. The roster index tells it, not the
    // reward bits, which a mission rival's set-up leaves as the arena's.
    if (o.armour <= 0 || opponentRosterIndex == OPPONENT_PRACTICE_TARGET) return;
    // A reference, not a copy: writing to ai changes the shared personality until SetupOpponent()
    // loads an entry again. The return above also keeps the armour division below from dividing by
    // zero.
    OpponentPersonality& ai = opponentPersonality;

    // The distance it keeps grows as it is damaged, for a machine that
    // would rather fight close than shoot.
    int32_t keep = (ai.melee - ai.fire) * (o.maxArmour / o.armour);
    // With melee 60, fire 50 and armour down from 8000 to 4000 the distance is 10 * 2 = 20. When
    // fire is at least melee it is 0, and the opponent backs off only when both stand on one spot.
    if (keep < 0) keep = 0;

    // With move 30 the timer restarts at 3000 and the next routine re-decision comes 3001 deciding
    // updates later; a fresh hit forces one at once. The mask has just been emptied, so the
    // exclusive or can only set the jump bit.
    if (opponentDecisionTimer > 10 || opponentEvadeTimer < 0) {
        opponentButtons = 0;
        ai.turn = 0;
        opponentEvadeTimer = ai.move * 100;
        if (Roll(ai.jump) && Roll(ai.move)) opponentButtons ^= OPPONENT_JUMP;
    }
    opponentEvadeTimer -= 1;

    if (Roll(ai.turn) && opponentFacingDot < 0.99f) {
        if (opponentSideCross <= 0.0f) {
            Set(OPPONENT_TURN_LEFT);
            Clear(OPPONENT_TURN_RIGHT);
        } else {
            Set(OPPONENT_TURN_RIGHT);
            Clear(OPPONENT_TURN_LEFT);
        }
    }

    if (opponentDistance <= (float)keep) {
        Set(OPPONENT_BACK);
        Clear(OPPONENT_FORWARD);
        if (Roll(ai.move) && opponentFacingDot >= 0.8f && o.energy > 1000) Set(OPPONENT_BOOST);
    } else {
        // Forward and back are set as a pair in both branches, so exactly one of them holds after
        // this. The boost needs a heading within about 37 degrees of the player (-0.8) and more
        // than 1000 energy, and the bit then stays in the mask until something clears it.
        Set(OPPONENT_FORWARD);
        Clear(OPPONENT_BACK);
        if (Roll(ai.move) && opponentFacingDot <= -0.8f && o.energy > 1000) Set(OPPONENT_BOOST);
    }

    if (PlayerLocksOpponent()) {
        // Both draws must pass: with move 30 that is 69 in 100 and then 49 in 100, about one
        // update in three. From move 79 upwards the second can never pass, so such an opponent
        // does not strafe.
        if (Roll(ai.move) && Draw100() - ai.move > 20) {
            if (opponentFacingDot >= 0.99f) {
                Clear(STRAFE_BITS);
            } else if (!Has(STRAFE_BITS)) {
                // The side is worked out again from current positions because opponentSideCross
                // was measured before the last move. Only the sign counts, so the vector is not
                // normalised. Once a direction is set it is kept until the bits are cleared.
                const Machine& p = Player();
                const float c = std::cos(o.yaw) * (p.position[0] - o.position[0]) -
                                std::sin(o.yaw) * (p.position[2] - o.position[2]);
                if (c <= 0.0f) {
                    Set(OPPONENT_STRAFE_LEFT);
                    Clear(OPPONENT_STRAFE_RIGHT);
                } else {
                    Set(OPPONENT_STRAFE_RIGHT);
                    Clear(OPPONENT_STRAFE_LEFT);
                }
                if (Roll(ai.move) && o.energy > 1000) Set(OPPONENT_BOOST);
            }
        }
    } else {
        Clear(STRAFE_BITS);
    }

    // Runs after the rolls above so that it can veto a boost they have just set. Permission
    // returned here first counts in the next update, since the bit is already cleared: with a
    // maximum of 10000, the energy must exceed 5000.
    if (opponentBoostAllowed == 0 || o.lockTarget == SIGHT_OFF) {
        Model::SetMotion(BoosterModel(), 0);
        Clear(OPPONENT_BOOST);
        if (o.energy > o.maxEnergy / 2) opponentBoostAllowed = 1;
    }

    // After a hit it re-decides every update and may dodge with a step.
    opponentDecisionTimer -= 1;
    if (opponentDecisionTimer > 10) {
        // The evasion ends at once when the player is well behind, or on draws 0 to move.
        // Otherwise a step is chosen: close in, a sidestep on draws 0 to melee and a step back on
        // the rest; from 10 units outwards, a step forward. The two turn draws choose the side,
        // and either one passing is enough for the left.
        if (opponentFacingDot >= 0.7f || Draw100() - ai.move < 1) {
            opponentDecisionTimer = 0;
        } else {
            const bool near = opponentDistance < 10.0f;
            if (Draw100() - ai.turn < 1 || Draw100() - ai.turn < 1) {
                o.stepMode = near ? (Draw100() - ai.melee < 1 ? STEP_LEFT : STEP_BACK) : STEP_FORWARD;
            } else {
                o.stepMode = near ? (Draw100() - ai.melee < 1 ? STEP_RIGHT : STEP_BACK) : STEP_FORWARD;
            }
            // With move 30 this takes a draw of 81 or more, 19 in 100, so the steps after one hit
            // usually go on for several updates.
            if (Draw100() - ai.move > 50) opponentDecisionTimer = 0;
        }
    }
}

void ApplyOpponentButtons() {
    Machine& o = Opponent();
    if (Has(OPPONENT_FORWARD)) {
        if (Has(OPPONENT_BOOST)) {
            BoostMachineForward(&o, BASE);
        } else {
            WalkMachineForward(&o, BASE);
        }
    }
    if (Has(OPPONENT_BACK)) {
        if (Has(OPPONENT_BOOST)) {
            BoostMachineBackward(&o, BASE);
        } else {
            WalkMachineBackward(&o, BASE);
        }
    }
    // Turning is halved just as displacement is when it is applied, so both run at the same scale.
    if (Has(OPPONENT_TURN_LEFT)) o.yaw += TurnRate() * 0.5f;
    if (Has(OPPONENT_TURN_RIGHT)) o.yaw -= TurnRate() * 0.5f;

    // Without a strafe the twist and the roll return toward 0.
    float& twist = LegTwist();
    if (Has(OPPONENT_STRAFE_LEFT)) {
        StrafeOpponentLeft();
    } else {
        // Each branch unwinds only the sign its own strafe builds up, left positive and right
        // negative, and stops at exactly 0. The roll has no such stop: at 0 it gains 0.07 here and
        // loses it in the right-hand branch, so it settles within one step of level.
        if (twist >= 0.0f) {
            twist -= 0.2f;
            if (twist <= 0.0f) twist = 0.0f;
        }
        if (o.roll <= 0.0f) o.roll += 0.07f;
    }
    if (Has(OPPONENT_STRAFE_RIGHT)) {
        StrafeOpponentRight();
    } else {
        if (twist <= 0.0f) {
            twist += 0.2f;
            if (twist >= 0.0f) twist = 0.0f;
        }
        if (o.roll >= 0.0f) o.roll -= 0.07f;
    }

    // Tested before knockback and jump add their share. The legs go idle only when the key is
    // released and nothing has moved them sideways or forwards in this update.
    const bool still = o.displacement[0] == 0.0f && o.displacement[2] == 0.0f;
    const bool ahead = Has(OPPONENT_FORWARD | STRAFE_BITS);
    switch (CurrentLegsMotion()) {
    case LEGS_WALK:
        if (!ahead && still) Model::SetMotion(LegsModel(), LEGS_IDLE);
        break;
    case LEGS_WALK_BACK:
        if (!Has(OPPONENT_BACK) && still) Model::SetMotion(LegsModel(), LEGS_IDLE);
        break;
    case LEGS_BOOST:
        // Strafing boosts play this motion too, which is why a strafe bit counts as ahead. Ending
        // the boost withdraws permission, and DecideOpponentButtons() then strips the boost bit
        // until the energy has recovered.
        if (!ahead || !Has(OPPONENT_BOOST)) {
            Model::SetMotion(LegsModel(), LEGS_STEP_SLIDE);
            opponentBoostAllowed = 0;
        }
        break;
    case LEGS_BOOST_BACK:
        if (!Has(OPPONENT_BACK) || !Has(OPPONENT_BOOST)) {
            Model::SetMotion(LegsModel(), LEGS_SIDE_SLIDE);
            opponentBoostAllowed = 0;
        }
        break;
    default:
        break;
    }
}

void StrafeOpponentLeft() {
    Machine& o = Opponent();
    const int motion = CurrentLegsMotion();
    if (motion != LEGS_WALK && motion != LEGS_JUMP && motion <= LEGS_AIR) Model::SetMotion(LegsModel(), LEGS_WALK);
    // The limit is checked before adding, so the twist may pass 1.57, a quarter turn, by up to one
    // step. The roll below behaves the same way around 0.7.
    if (LegsTwist() && LegTwist() <= 1.57f) LegTwist() += TurnRate() + 0.05f;
    if (o.roll >= -0.7f) o.roll -= 0.07f;
    StrafeMove(1.0f);
}

void StrafeOpponentRight() {
    Machine& o = Opponent();
    const int motion = CurrentLegsMotion();
    if (motion != LEGS_WALK && motion < LEGS_JUMP && BoosterMotion() != 1 && motion != LEGS_BOOST &&
        motion != LEGS_BOOST_BACK) {
        Model::SetMotion(LegsModel(), LEGS_WALK);
    }
    if (LegsTwist() && LegTwist() >= -1.57f) LegTwist() -= TurnRate() + 0.05f;
    if (o.roll <= 0.7f) o.roll += 0.07f;
    StrafeMove(-1.0f);
}

// The first match wins: airborne, then forward, back, strafe, and last a running booster. It
// follows UpdateOpponentJump() so that jumpFrames is current. With no match the legs keep the
// motion they have, and ChangeMotion() keeps a held button from restarting the cycle.
void PickOpponentLegsMotion() {
    const Machine& o = Opponent();
    int motion = -1;
    if (o.jumpFrames >= 18) {
        motion = LEGS_AIR;
    } else if (Has(OPPONENT_FORWARD)) {
        motion = Has(OPPONENT_BOOST) ? LEGS_BOOST : LEGS_WALK;
    } else if (Has(OPPONENT_BACK)) {
        motion = Has(OPPONENT_BOOST) ? LEGS_BOOST_BACK : LEGS_WALK_BACK;
    } else if (Has(STRAFE_BITS)) {
        motion = Has(OPPONENT_BOOST) ? LEGS_BOOST : LEGS_WALK;
    } else if (BoosterMotion() != 0) {
        motion = LEGS_BOOST;
    }
    if (motion >= 0) ChangeMotion(LegsModel(), motion);
}

void UpdateOpponentJump() {
    Machine& o = Opponent();
    if (Has(OPPONENT_JUMP) && CurrentLegsMotion() != LEGS_AIR && o.jumpFrames < 1) {
        PlaySoundEffect(SOUND_JUMP, 0);
        Model::SetMotion(LegsModel(), LEGS_JUMP);
        o.jumpFrames = 1;
        // The mask persists between updates, so the press is used up here; otherwise one decision
        // would start a new jump after each landing.
        Clear(OPPONENT_JUMP);
        o.standingJump = 1;
    }
    if (o.jumpFrames > 0) {
        // The starting call already raises the count to 2, so the lift begins in the eighteenth
        // call, when it reaches 19. Until then the jump is a crouch without upward push.
        o.jumpFrames += 1;
        if (o.jumpFrames > 18) o.displacement[1] += o.standingJump == 1 ? JumpPower() : (Thrust() + BodySpeed()) / 100.0f;
    }

    // The roll stands first, so a draw is used up on the ground as well; reordering the conditions
    // would shift the random sequence.
    if (Roll(opponentPersonality.jump) && o.jumpFrames > 20 && IsSighted()) {
        // At exactly the player's height, or without boost permission, the booster is switched
        // off. Any other difference, above or below, leads to the flight branch, whose armour cost
        // can bring the machine below 1 and so to its destruction in the next update.
        if (Player().position[1] == o.position[1] || opponentBoostAllowed != 1) {
            if (BoosterMotion() == 1) Model::SetMotion(BoosterModel(), 0);
        } else if (IsGaugeFull(o) || Slot(PART_HEAD).auxInt4 == 1) {
            // With the reserve empty the flight burns armour, and still asks
            // for the energy.
            if (o.reserve < 1) o.armour -= Fuel() / 5;
            opponentBoostAllowed = 1;
            if (BoosterMotion() != 1) {
                Model::SetMotion(BoosterModel(), 1);
                o.fallSpeed -= 0.1f;
            }
            o.energyRequest += Fuel();
            o.displacement[1] += (Thrust() + BodySpeed()) / 100.0f;
            if (o.jumpFrames < 18) {
                o.displacement[1] += 1.0f;
                o.jumpFrames += 1;
            }
            o.fallSpeed -= 0.05f;
            if (SpecialKind() == SPECIAL_EX_BOOST && SpecialTimer(SIDE) > 360) {
                o.displacement[1] += JumpPower() / 5.0f + (Thrust() + Slot(PART_BODY).auxFloat3) / 120.0f;
            }
            // The flight lowers fallSpeed call by call; this floor keeps some fall in place
            // however long it lasts.
            if (o.fallSpeed < 0.5f) o.fallSpeed = 0.5f;
        }
    }

    // Drops a jump decided during a hard landing after a hit, so that it does not go off as soon
    // as the legs recover.
    if (CurrentLegsMotion() == LEGS_HARD_LANDING && opponentDecisionTimer > 0) Clear(OPPONENT_JUMP);
}

// Both flags start false, so an unknown weapon type does nothing. Paired types test opposite sides
// of 5 units: the gun blade raises the charged flag below 5 and its sword form above 5, and at
// exactly 5 neither does, which prevents flickering between them.
void DecideOpponentHandWeaponFlags(int hand, int* fire, int* charged) {
    const Machine& o = Opponent();
    const OpponentPersonality& ai = opponentPersonality;
    const PartSlot& weapon = Slot(PART_RIGHT_WEAPON + hand);
    const PartSlot& arm = Slot(PART_RIGHT_ARM + hand);
    const bool ready = weaponActions[SIDE][hand].state <= 0;
    const bool full = IsGaugeFull(o);
    const bool ammo = weapon.auxInt7 > 0;
    const float distance = opponentDistance;
    const bool guarding = ArmMotion(hand) == 2;
    bool f = false;
    bool c = false;
    switch (weapon.typeCode) {
    case HAND_WEAPON_NONE:
        f = arm.typeCode == ARM_BLADE && Roll(ai.melee) && distance < 2.0f;
        break;
    case HAND_WEAPON_GUN:
    case HAND_WEAPON_BURST_GUN:
    case HAND_WEAPON_SHOTGUN:
        f = Roll(ai.fire) && IsSighted() && ready && ammo;
        break;
    case HAND_WEAPON_ENERGY_GUN:
        f = ready && full && Roll(ai.fire) && IsSighted();
        break;
    case HAND_WEAPON_GUN_BLADE:
    case HAND_WEAPON_ENERGY_GUN_BLADE:
        f = ready && full && Roll(ai.fire) && IsSighted() && o.energy > 1000;
        c = distance < 5.0f;
        break;
    case HAND_WEAPON_GUN_BLADE_SWORD:
    case HAND_WEAPON_ENERGY_GUN_BLADE_SWORD:
        c = distance > 5.0f;
        break;
    case HAND_WEAPON_SHIELD:
        f = !guarding;
        break;
    case HAND_WEAPON_BLADE_SHIELD:
        c = distance < 5.0f;
        break;
    case HAND_WEAPON_BLADE_SHIELD_GUARD:
        f = !guarding;
        c = distance > 5.0f;
        break;
    case HAND_WEAPON_BOOMERANG:
        f = Roll(ai.fire) && distance < 5.0f && opponentFacingDot <= -0.55f;
        break;
    case HAND_WEAPON_EN_GUN_SHIELD:
        f = ready && full && Roll(ai.fire) && IsSighted();
        c = distance < 5.0f;
        break;
    case HAND_WEAPON_EN_GUN_SHIELD_GUARD:
    case HAND_WEAPON_ENERGY_SHIELD:
        f = Roll(ai.move) && Player().lockTarget != -1 && o.energy > 1000 && arm.auxInt2 == 0 && !guarding;
        c = weapon.typeCode == HAND_WEAPON_EN_GUN_SHIELD_GUARD && distance > 5.0f;
        break;
    case HAND_WEAPON_INTERCEPT_SHIELD:
        // No roll here: an incoming homing shot is answered as soon as the weapon is ready and
        // loaded. The flags are exact opposites, so a missile in flight with no ammunition left
        // raises the charged flag instead.
        f = ready && ammo && PlayerHomingShotFlies();
        c = !f;
        break;
    case HAND_WEAPON_INTERCEPT_SHIELD_GUARD:
        f = !guarding;
        c = PlayerHomingShotFlies();
        break;
    default:
        break;
    }
    *fire = f ? 1 : 0;
    *charged = c ? 1 : 0;
}

void DecideOpponentHandWeapons() {
    for (int hand = 0; hand < 2; hand++) {
        int fire = 0;
        int charged = 0;
        DecideOpponentHandWeaponFlags(hand, &fire, &charged);
        // Called even when both flags are 0, so the hand weapon code runs for both hands in every
        // update that decides.
        UseHandWeapon(BASE, hand, fire, charged);
    }
}

void UpdateOpponentMelee(int hand, Model* weaponModel, int bone, int damage, float reach) {
    const Machine& o = Opponent();
    WeaponAction& action = weaponActions[SIDE][hand];
    const float distance = opponentDistance;
    const float facing = opponentFacingDot;
    // Starting a lunge takes a roll, a heading within about 57 degrees of the player and a hand
    // with neither an action nor a cooldown running. The plain call after it is unconditional; the
    // two follow-ups depend on how much cooldown remains and on the arm's present motion, without
    // a roll.
    if (Roll(opponentPersonality.melee) && distance < 5.0f && facing <= -0.55f && action.actionFrames < 1 &&
        action.cooldownFrames < 1) {
        UpdateMeleeLunge(BASE, hand, 1, reach);
    }
    UpdateMeleeLunge(BASE, hand, 0, reach);
    if (distance < 3.0f && facing <= -0.65f && action.cooldownFrames > 10 && ArmMotion(hand) == 6) {
        UpdateMeleeLunge(BASE, hand, 3, reach);
    }
    if (distance < 4.0f && facing <= -0.55f && action.cooldownFrames > 30 && ArmMotion(hand) == 4) {
        UpdateMeleeLunge(BASE, hand, 2, reach);
    }

    // Read again because the lunge calls above may have changed the arm's motion. A blade tip
    // counts only in motions 4 to 6 and while the action is still armed with state 1.
    const int arm = ArmMotion(hand);
    if (arm < 4 || arm > 6 || action.state != 1) return;
    float tip[3];
    if (!GetBladePoint(weaponModel, bone, tip)) return;
    const float* p = Player().position;
    if (!IsWithinDistance(tip[0], tip[1], tip[2], p[0], p[1], p[2], reach)) return;
    action.state = 0;  // one hit a swing
    // The swing is already spent at this point, so a contact during a clash does no damage and
    // cannot land later in the same swing.
    if (o.clashFrames == 0) {
        ApplyHitToMachine(SIDE_PLAYER, damage, 20, tip[0], tip[1], tip[2]);
        PlayMeleeHitSound(Slot(PART_RIGHT_WEAPON + hand).auxInt5);
    }
}

int DecideOpponentSpecialPressed() {
    const Machine& o = Opponent();
    const OpponentPersonality& ai = opponentPersonality;
    const int32_t state = SpecialTimer(SIDE);
    const bool full = IsGaugeFull(o);
    const float distance = opponentDistance;
    bool pressed = false;
    // Several cases join two conditions with ||: the first presses to start, the second presses
    // again while the timer shows the special running, when energy is low, the player is close or,
    // for the hover, the machine is back on the ground. Conditions on opponentDecisionTimer tie a
    // special to a recent hit.
    switch (SpecialKind()) {
    case SPECIAL_PUNCH:
        pressed = Slot(PART_LEGS).typeCode != LEG_JUMPING && Roll(ai.melee) && distance < 2.0f &&
                  opponentFacingDot <= -0.85f;
        break;
    case SPECIAL_BODY_WEAPON:
        pressed = Roll(ai.fire) && state < 0 && IsSighted();
        break;
    case SPECIAL_HOVER:
        pressed = (Roll(ai.jump) && CurrentLegsMotion() == LEGS_AIR && state == 0 && full) ||
                  (o.jumpFrames < 1 && state != 0);
        break;
    case SPECIAL_EX_BOOST:
        pressed = (Roll(ai.move) && o.energy > 5000 && opponentEvadeTimer < 500 && full) ||
                  ((distance < 3.0f || o.energy < 3000) && state > 360);
        break;
    case SPECIAL_MISSILE_INTERCEPTOR:
        pressed = PlayerHomingShotFlies();
        break;
    case SPECIAL_BARRIER:
        pressed = (o.energy > 3000 && opponentDecisionTimer > 0 && full) ||
                  ((distance < 3.0f || o.energy < 2000) && state > 360);
        break;
    case SPECIAL_BEAM_SWORD:
        pressed = Slot(PART_LEFT_WEAPON).auxInt7 == 0 && state == 0;
        break;
    case SPECIAL_PHASE_SPIN:
        pressed = o.energy > 3000 && opponentDecisionTimer > 0 && full;
        break;
    case SPECIAL_CLOAK:
        pressed = (o.energy > 3000 && opponentDecisionTimer > 0 && full) || (o.energy < 2000 && state == 1);
        break;
    default:
        break;
    }
    return pressed ? 1 : 0;
}

void DecideOpponentSpecial() { UseBodySpecial(BASE, DecideOpponentSpecialPressed()); }

void UpdateOpponentSight() {
    Machine& o = Opponent();
    // The side value lies between -1 and 1, so sx stays within 500 and can be negated without
    // overflow. A side of 0.2 gives sx -100 and x 440; a player 6 units higher gives sy 60 and y
    // 260, since y grows downwards.
    const int32_t sx = -SaturateToInt(opponentSideCross * 500.0f);
    const int32_t sy = SaturateToInt((Player().position[1] - o.position[1]) * 10.0f);
    const float distance = opponentDistance;
    const bool gunRange = distance < Slot(PART_RIGHT_WEAPON).auxFloat4 || distance < Slot(PART_LEFT_WEAPON).auxFloat4;
    const bool onScreen = sx > -500 && sx < 500;
    if (!((onScreen && gunRange) || distance < Slot(PART_BODY).auxFloat4)) return;
    // A player far above or below puts the point far off the box; 64 bits
    // keep it there.
    const int64_t x = 340 - (int64_t)sx;
    const int64_t y = 320 - (int64_t)sy;
    const OpponentLockBox& box = opponentLockBox;
    const bool inBox = box.left < x && x < box.right && box.top < y && y < box.bottom;
    if (inBox || Slot(PART_HEAD).typeCode == HEAD_AUTO_LOCK) {
        // The box alone cannot tell front from back, because the side value is the same for both;
        // the facing test rules out a player behind. Auto lock skips the box but not this test or
        // the free sight range.
        o.lockTarget = (opponentFacingDot < -0.6f && opponentSightRange > distance) ? SIGHT_ON : SIGHT_OFF;
    } else {
        o.lockTarget = SIGHT_OFF;
    }
}

void DrawOpponentEffects() {
    const Machine& o = Opponent();
    // Runs before any drawing and whatever the armour. As the sight flag is renewed here and not
    // in UpdateOpponent(), updates without a draw between them decide on the same flag.
    UpdateOpponentSight();
    if (o.armour > 0) DrawBladeTrail(BASE);
    const int special = SpecialKind();
    if ((special == SPECIAL_EX_BOOST || special == SPECIAL_BARRIER) && SpecialTimer(SIDE) > 362) {
        Mesh::Draw(o.effectMesh, BLEND_ALPHA, 1.0f);
    }
    for (int hand = 0; hand < 2; hand++) DrawSwingingBlades(BASE, hand);
    for (int hand = 0; hand < 2; hand++) DrawMuzzleFlash(BASE, hand);
}
