/*
 * Turns the player's keys, and the opponent's choices, into movement. The movement functions do
 * not change a position themselves: they add to the machine's displacement, which other code
 * applies, and ask for energy through energyRequest. The motion running on the legs model doubles
 * as the memory of the current move, so the key handlers read it to decide what may start and, at
 * their end, what has to stop. Quick double presses are kept in stepTapCode by DetectStepDoubleTap
 * and become a stepMode request when HandlePlayerMoveInput reads them in a later update.
 */
#include "game/combat/movement.h"

#include "engine/input.h"
#include "engine/model.h"
#include "game/combat/machine.h"
#include "game/parts/legs.h"
#include "game/parts/part_slots.h"
#include "game/shell/window_menu.h"

uint8_t stepTapCode = STEP_TAP_IDLE;
int32_t stepTapTimer = 0;

namespace {

// A button is down when held or pressed this update, held only in the
// held state, and up only in the up state: a key released this update is
// neither, so what waits for a key to be up happens one update later.
bool IsDown(int button) {
    const ButtonState state = GetButton((uint8_t)button);
    return state == BUTTON_STATE_HELD || state == BUTTON_STATE_PRESSED;
}
bool IsHeld(int button) { return GetButton((uint8_t)button) == BUTTON_STATE_HELD; }
bool IsUp(int button) { return GetButton((uint8_t)button) == BUTTON_STATE_UP; }

Model* LegsModel(int base) { return partSlots[base + PART_LEGS].model; }
Model* BoosterModel(int base) { return partSlots[base + PART_BOOSTER].model; }
int CurrentLegsMotion(int base) { return Model::GetMotion(LegsModel(base)); }

float WalkingSpeed(int base) { return partSlots[base + PART_LEGS].auxFloat2; }
float TurnRate(int base) { return partSlots[base + PART_LEGS].auxFloat3; }
float& LegTwist(int base) { return partSlots[base + PART_LEGS].auxFloat1; }
float Thrust(int base) { return partSlots[base + PART_BOOSTER].auxFloat2; }
float BodyBoost(int base) { return partSlots[base + PART_BODY].auxFloat2; }
int32_t Fuel(int base) { return partSlots[base + PART_BOOSTER].auxInt2; }
bool HeadBypassesGauge(int base) { return partSlots[base + PART_HEAD].auxInt4 == 1; }

// Adds speed times one of the body's axes (row 0 right, row 2 forward) to
// the horizontal displacement.
void MoveAlongBodyRow(Machine* machine, int base, int row, float speed) {
    const Model* body = partSlots[base + PART_BODY].model;
    if (!body) return;
    // Moves of one update add up: a forward walk and a strafe of the same speed give a diagonal
    // about 1.4 times as fast. The height part of the axis is left out, so a body whose axis is
    // tilted covers less ground.
    machine->displacement[0] += speed * body->world.m[row][0];
    machine->displacement[2] += speed * body->world.m[row][2];
}
void MoveForward(Machine* machine, int base, float speed) { MoveAlongBodyRow(machine, base, 2, speed); }
void MoveRight(Machine* machine, int base, float speed) { MoveAlongBodyRow(machine, base, 0, speed); }

void LightBooster(int base) {
    if (Model::GetMotion(BoosterModel(base)) != 1) Model::SetMotion(BoosterModel(base), 1);
}

// The player's legs start a walking or boosting motion on the ground; the
// opponent's AI picks its own motions.
void StartGroundMotion(Machine* machine, int base, int motion, int alreadyA, int alreadyB) {
    if (base != SIDE_PLAYER) return;
    const int current = CurrentLegsMotion(base);
    // The two "already" motions are those that may go on: WalkMachineForward passes LEGS_BOOST as
    // well as LEGS_WALK, so walking does not break off a running boost motion. A vertical
    // displacement other than 0 counts as being in the air, where no ground motion starts and
    // jumpFrames is kept.
    if (current != alreadyA && current != alreadyB && machine->displacement[1] == 0.0f) {
        Model::SetMotion(LegsModel(base), motion);
        machine->jumpFrames = 0;
    }
}

bool MayBoost(const Machine* machine, int base) { return IsGaugeFull(*machine) || HeadBypassesGauge(base); }

// An empty reserve makes the booster burn armour instead of energy.
void PayBoost(Machine* machine, int base) {
    if (machine->reserve < 1) {
        // With a Fuel of 48 this takes 9 armour, as the division is between whole numbers; below 5
        // it takes nothing.
        machine->armour -= Fuel(base) / 5;
    } else {
        machine->energyRequest += Fuel(base);
    }
}

// Triple speed for five updates, then slowing to nothing at the 21st.
float StepSpeedFactor(const Machine* machine) {
    // The factor is 3.0 for stepFrames 0 to 4, then 1.5 at 5, 1.0 at 10 and 0 at 20. Beyond 20 it
    // turns negative and would push the machine back, so the step has to end there.
    return machine->stepFrames < 5 ? 3.0f : 2.0f - 0.1f * (float)machine->stepFrames;
}
float StepSpeed(const Machine* machine, int base) {
    return StepSpeedFactor(machine) * (Thrust(base) + BodyBoost(base) + machine->overweightFactor);
}

// What every step boost does besides moving: it always burns twice the
// fuel and puts the machine in the air pose.
void StartStepUpdate(Machine* machine, int base, float lean) {
    machine->energyRequest += 2 * Fuel(base);
    Model::SetMotion(BoosterModel(base), 1);
    Model::SetMotion(LegsModel(base), LEGS_AIR);
    machine->lean = lean;
    if (machine->jumpFrames > 0) machine->fallSpeed = 0.9f;
}

void StartSideStepUpdate(Machine* machine, int base, float roll, float twist) {
    StartStepUpdate(machine, base, -0.3f);
    // Set outright instead of built up as in the strafes. With the strafe keys up, the two recover
    // functions later bring both back toward 0.
    machine->roll = roll;
    LegTwist(base) = twist;
}

}  // namespace

void WalkMachineForward(Machine* machine, int base) {
    StartGroundMotion(machine, base, LEGS_WALK, LEGS_BOOST, LEGS_WALK);
    MoveForward(machine, base, WalkingSpeed(base) + machine->overweightFactor);
}

void WalkMachineBackward(Machine* machine, int base) {
    StartGroundMotion(machine, base, LEGS_WALK_BACK, LEGS_BOOST_BACK, LEGS_WALK_BACK);
    MoveForward(machine, base, -(WalkingSpeed(base) + machine->overweightFactor) / 4.0f);
}

void BoostMachineForward(Machine* machine, int base) {
    if (!MayBoost(machine, base)) {
        WalkMachineForward(machine, base);
        return;
    }
    PayBoost(machine, base);
    LightBooster(base);
    StartGroundMotion(machine, base, LEGS_BOOST, LEGS_BOOST, LEGS_BOOST);
    MoveForward(machine, base, Thrust(base) + BodyBoost(base) + machine->overweightFactor);
}

void BoostMachineBackward(Machine* machine, int base) {
    if (!MayBoost(machine, base)) {
        WalkMachineBackward(machine, base);
        return;
    }
    PayBoost(machine, base);
    LightBooster(base);
    StartGroundMotion(machine, base, LEGS_BOOST_BACK, LEGS_BOOST_BACK, LEGS_BOOST_BACK);
    // Backwards the body's own boost does not help.
    MoveForward(machine, base, -(Thrust(base) + machine->overweightFactor));
}

void StepBoostMachineForward(Machine* machine, int base) {
    // A step asks for the full gauge itself; the head that lets MayBoost pass does not help here.
    if (!IsGaugeFull(*machine)) {
        WalkMachineForward(machine, base);
        return;
    }
    StartStepUpdate(machine, base, 0.3f);
    MoveForward(machine, base, StepSpeed(machine, base));
}

void StepBoostMachineBackward(Machine* machine, int base) {
    if (!IsGaugeFull(*machine)) {
        WalkMachineBackward(machine, base);
        return;
    }
    StartStepUpdate(machine, base, -0.3f);
    MoveForward(machine, base, -StepSpeed(machine, base));
}

void StepBoostMachineRight(Machine* machine, int base) {
    if (!IsGaugeFull(*machine)) return;
    StartSideStepUpdate(machine, base, -0.7f, -0.75f);
    MoveRight(machine, base, StepSpeed(machine, base));
}

void StepBoostMachineLeft(Machine* machine, int base) {
    if (!IsGaugeFull(*machine)) return;
    StartSideStepUpdate(machine, base, 0.7f, 0.75f);
    MoveRight(machine, base, -StepSpeed(machine, base));
}

namespace {

// The strafes' common part: the walking motion, and the sideways move at
// boosting speed while the booster burns and V is held.
void StrafePlayer(float direction) {
    Machine& player = machines[0];
    const int motion = CurrentLegsMotion(SIDE_PLAYER);
    if (motion != LEGS_WALK && player.displacement[1] == 0.0f && Model::GetMotion(BoosterModel(SIDE_PLAYER)) != 1 &&
        motion != LEGS_BOOST && motion != LEGS_BOOST_BACK) {
        Model::SetMotion(LegsModel(SIDE_PLAYER), LEGS_WALK);
    }
    float speed;
    // The strafe pays nothing for boosting speed. In HandlePlayerMoveInput a held S or A with V
    // has already passed through one of the boost functions, which pays and lights the booster
    // when it may boost, so the strafe has to come after them.
    if (Model::GetMotion(BoosterModel(SIDE_PLAYER)) == 1 && IsHeld(BUTTON_V)) {
        speed = Thrust(SIDE_PLAYER) + BodyBoost(SIDE_PLAYER) + player.overweightFactor;
    } else {
        speed = WalkingSpeed(SIDE_PLAYER) + player.overweightFactor;
    }
    MoveRight(&player, SIDE_PLAYER, direction * speed);
}

// Hover and floating legs do not twist.
bool LegsTwist() {
    const int type = partSlots[PART_LEGS].typeCode;
    return type != LEG_HOVER && type != LEG_FLOATING;
}

}  // namespace

void StrafePlayerRight() {
    Machine& player = machines[0];
    // The limit is tested before the step is added, so the twist can end one step past it: with a
    // TurnRate of 0.03, 1.56 still grows to 1.64. The roll behaves the same way around 0.7.
    if (LegTwist(SIDE_PLAYER) <= 1.57f && LegsTwist()) LegTwist(SIDE_PLAYER) += TurnRate(SIDE_PLAYER) + 0.05f;
    if (player.roll >= -0.7f) player.roll -= 0.07f;
    StrafePlayer(1.0f);
}

void StrafePlayerLeft() {
    Machine& player = machines[0];
    if (LegTwist(SIDE_PLAYER) >= -1.57f && LegsTwist()) LegTwist(SIDE_PLAYER) -= TurnRate(SIDE_PLAYER) + 0.05f;
    if (player.roll <= 0.7f) player.roll += 0.07f;
    StrafePlayer(-1.0f);
}

namespace {

// Without S and A the legs untwist by 0.2 an update, stopping at 0, and the
// roll settles toward 0 by 0.07.
void RecoverFromRightStrafe() {
    Machine& player = machines[0];
    float& twist = LegTwist(SIDE_PLAYER);
    if (twist >= 0.0f) {
        twist -= 0.2f;
        if (twist < 0.0f) twist = 0.0f;
    }
    // The roll is not stopped at 0. With both strafe keys up, -0.03 becomes 0.04 here and
    // RecoverFromLeftStrafe, called right after, takes it back to -0.03, so it stays within one
    // step of 0.
    if (player.roll <= 0.0f) player.roll += 0.07f;
}

void RecoverFromLeftStrafe() {
    Machine& player = machines[0];
    float& twist = LegTwist(SIDE_PLAYER);
    if (twist <= 0.0f) {
        twist += 0.2f;
        if (twist > 0.0f) twist = 0.0f;
    }
    if (player.roll >= 0.0f) player.roll -= 0.07f;
}

// A boost that loses its key or its direction slides out, the booster off.
void EndBoost(int slide) {
    Model::SetMotion(LegsModel(SIDE_PLAYER), slide);
    Model::SetMotion(BoosterModel(SIDE_PLAYER), 0);
}

void FallBackFromMoves() {
    // S and A count too, because the strafes run on the forward motions: the walk or boost goes on
    // while one of the three keys is not up.
    const bool forwardUp = IsUp(BUTTON_UP) && IsUp(BUTTON_S) && IsUp(BUTTON_A);
    switch (CurrentLegsMotion(SIDE_PLAYER)) {
    case LEGS_WALK:
        if (forwardUp) Model::SetMotion(LegsModel(SIDE_PLAYER), LEGS_IDLE);
        break;
    case LEGS_WALK_BACK:
        if (IsUp(BUTTON_DOWN)) Model::SetMotion(LegsModel(SIDE_PLAYER), LEGS_IDLE);
        break;
    case LEGS_BOOST:
        if (IsUp(BUTTON_V) || forwardUp) EndBoost(LEGS_STEP_SLIDE);
        break;
    case LEGS_BOOST_BACK:
        if (IsUp(BUTTON_V) || (IsUp(BUTTON_DOWN) && IsUp(BUTTON_S) && IsUp(BUTTON_A))) EndBoost(LEGS_SIDE_SLIDE);
        break;
    default:
        break;
    }
}

}  // namespace

void HandlePlayerMoveInput() {
    Machine& player = machines[0];
    const bool shoulders = stepWithShouldersOption != 0;

    // Held does not include the update of the press, so a fresh press of Up walks once before the
    // boost takes over. With Down held as well there is no forward boost, though Up still walks.
    if ((IsHeld(BUTTON_UP) || IsHeld(BUTTON_S) || IsHeld(BUTTON_A)) && IsHeld(BUTTON_V) && !IsHeld(BUTTON_DOWN)) {
        BoostMachineForward(&player, SIDE_PLAYER);
    } else if (IsDown(BUTTON_UP)) {
        if (stepTapCode == STEP_TAP_FORWARD) {
            player.stepMode = STEP_FORWARD;
        } else {
            WalkMachineForward(&player, SIDE_PLAYER);
        }
    }

    if (IsHeld(BUTTON_DOWN) && IsHeld(BUTTON_V)) {
        BoostMachineBackward(&player, SIDE_PLAYER);
    } else if (IsDown(BUTTON_DOWN) && CurrentLegsMotion(SIDE_PLAYER) != LEGS_WALK) {
        // Reached when the legs are not in the forward walk: with Up and Down both down, a forward
        // walk started above keeps the backward one out.
        if (stepTapCode == STEP_TAP_BACK) {
            player.stepMode = STEP_BACK;
        } else {
            WalkMachineBackward(&player, SIDE_PLAYER);
        }
    }

    if (IsDown(BUTTON_LEFT)) {
        if (!shoulders && stepTapCode == STEP_TAP_LEFT) {
            player.stepMode = STEP_LEFT;
        } else {
            player.yaw -= TurnRate(SIDE_PLAYER) * 0.5f;
        }
    }
    if (IsDown(BUTTON_RIGHT)) {
        if (!shoulders && stepTapCode == STEP_TAP_RIGHT) {
            player.stepMode = STEP_RIGHT;
        } else {
            player.yaw += TurnRate(SIDE_PLAYER) * 0.5f;
        }
    }

    if (IsHeld(BUTTON_S)) {
        if (shoulders && stepTapCode == STEP_TAP_RIGHT) {
            player.stepMode = STEP_RIGHT;
        } else {
            StrafePlayerRight();
        }
    } else {
        RecoverFromRightStrafe();
        if (IsHeld(BUTTON_A)) {
            if (shoulders && stepTapCode == STEP_TAP_LEFT) {
                player.stepMode = STEP_LEFT;
            } else {
                StrafePlayerLeft();
            }
        } else {
            RecoverFromLeftStrafe();
        }
    }

    FallBackFromMoves();
}

void HandlePlayerMoveInputSideView() {
    Machine& player = machines[0];
    // The track runs along the view: yaw 0 faces left on the screen, 3.14
    // right, so the keys mean forward or back by the facing.
    const bool facingLeft = player.yaw == 0.0f;
    // Exact comparison works because the turns below assign these same two constants. With a yaw
    // of another value the machine has neither facing, and the arrows, F and D do not move it.
    const bool facingRight = player.yaw == 3.14f;

    if ((facingLeft && IsHeld(BUTTON_LEFT) && IsHeld(BUTTON_V) && !IsHeld(BUTTON_RIGHT)) ||
        (facingRight && IsHeld(BUTTON_RIGHT) && IsHeld(BUTTON_V) && !IsHeld(BUTTON_LEFT))) {
        BoostMachineForward(&player, SIDE_PLAYER);
    }
    // A boost forward also walks.
    if ((facingRight && IsDown(BUTTON_RIGHT)) || (facingLeft && IsDown(BUTTON_LEFT))) {
        WalkMachineForward(&player, SIDE_PLAYER);
    }
    if (((facingRight && IsHeld(BUTTON_LEFT) && IsHeld(BUTTON_V)) ||
         (facingLeft && IsHeld(BUTTON_RIGHT) && IsHeld(BUTTON_V))) &&
        CurrentLegsMotion(SIDE_PLAYER) != LEGS_WALK) {
        BoostMachineBackward(&player, SIDE_PLAYER);
    }
    // Read again, as the boost above may have just set LEGS_BOOST_BACK; in that case the backward
    // walk is left out.
    const int motion = CurrentLegsMotion(SIDE_PLAYER);
    if (motion != LEGS_BOOST_BACK && motion != LEGS_WALK &&
        ((facingRight && IsDown(BUTTON_LEFT)) || (facingLeft && IsDown(BUTTON_RIGHT)))) {
        WalkMachineBackward(&player, SIDE_PLAYER);
    }

    // A held V or a held opposite arrow blocks the turn. With A and S both down and neither turn
    // blocked, the second line wins and the machine faces right.
    if (IsDown(BUTTON_A) && !IsHeld(BUTTON_V) && !IsHeld(BUTTON_RIGHT)) player.yaw = 0.0f;
    if (IsDown(BUTTON_S) && !IsHeld(BUTTON_V) && !IsHeld(BUTTON_LEFT)) player.yaw = 3.14f;

    // The machine's right side changes with its facing, so F and D swap strafes between the two
    // yaws and each key keeps its direction on the stage.
    if ((player.yaw == 0.0f && IsHeld(BUTTON_F)) || (player.yaw == 3.14f && IsHeld(BUTTON_D))) {
        StrafePlayerRight();
    } else {
        RecoverFromRightStrafe();
    }
    if ((player.yaw == 3.14f && IsHeld(BUTTON_F)) || (player.yaw == 0.0f && IsHeld(BUTTON_D))) {
        StrafePlayerLeft();
    } else {
        RecoverFromLeftStrafe();
    }

    switch (CurrentLegsMotion(SIDE_PLAYER)) {
    case LEGS_WALK:
    case LEGS_WALK_BACK:
        if (IsUp(BUTTON_RIGHT) && IsUp(BUTTON_LEFT) && IsUp(BUTTON_F) && IsUp(BUTTON_D)) {
            Model::SetMotion(LegsModel(SIDE_PLAYER), LEGS_IDLE);
        }
        break;
    case LEGS_BOOST:
        if (IsUp(BUTTON_V) || (IsUp(BUTTON_RIGHT) && IsUp(BUTTON_LEFT))) EndBoost(LEGS_STEP_SLIDE);
        break;
    case LEGS_BOOST_BACK:
        if (IsUp(BUTTON_V) || (IsUp(BUTTON_RIGHT) && IsUp(BUTTON_LEFT))) EndBoost(LEGS_SIDE_SLIDE);
        break;
    default:
        break;
    }
}

namespace {

// Within a table every firstTap has to differ from the others and from the idle and completed
// codes; otherwise a press of one key could finish the tap of another.
struct WatchedTap {
    int button;
    uint8_t firstTap;
    uint8_t completed;
};

// A press of a watched button either completes the double tap its first
// press began or begins a new one.
void WatchTap(const WatchedTap& tap) {
    if (GetButton((uint8_t)tap.button) != BUTTON_STATE_PRESSED) return;
    if (stepTapCode == tap.firstTap) {
        stepTapCode = tap.completed;
    } else {
        // Another watched key drops a waiting tap: Up, Right, Up leaves 0 waiting and makes no
        // step. The branch above leaves the timer alone, so a completed code lasts for what
        // remains of the first press's window.
        stepTapCode = tap.firstTap;
        stepTapTimer = -20;
    }
}

}  // namespace

void DetectStepDoubleTap() {
    static const WatchedTap arrows[] = {
        {BUTTON_UP, 0, STEP_TAP_FORWARD},
        {BUTTON_DOWN, 1, STEP_TAP_BACK},
        {BUTTON_RIGHT, 3, STEP_TAP_RIGHT},
        {BUTTON_LEFT, 2, STEP_TAP_LEFT},
    };
    // With the shoulder option the side steps move to the strafe keys.
    static const WatchedTap shoulders[] = {
        {BUTTON_UP, 0, STEP_TAP_FORWARD},
        {BUTTON_DOWN, 1, STEP_TAP_BACK},
        {BUTTON_S, 8, STEP_TAP_RIGHT},
        {BUTTON_A, STEP_TAP_FIRST_A, STEP_TAP_LEFT},
    };
    // Both tables must have the same length, or this choice between arrays no longer yields an
    // array to loop over. Of two keys pressed in one update, the later entry has the last word.
    for (const WatchedTap& tap : stepWithShouldersOption ? shoulders : arrows) WatchTap(tap);
    // The press sets -20 and this adds 1 in the same call, so the 21st call, counting the press as
    // the first, reaches 1 and forgets the tap. A second press in the 20th call still counts, as
    // the keys are handled before the next call; in the 21st it is wiped at once.
    stepTapTimer += 1;
    if (stepTapTimer > 0) {
        stepTapCode = STEP_TAP_IDLE;
        stepTapTimer = 0;
    }
}
