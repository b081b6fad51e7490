/*
 * Checks how a machine is moved: the movement primitives called directly, the key handling on an
 * ordinary and on a side-view stage, and the double tap that asks for a boosted step. Expected
 * moves are not fixed numbers but are worked out from the fitted parts' own speeds plus the
 * overweight factor, laid along the body's forward or right axis. Displacement, tilt, motions and
 * key states carry over from one update to the next, so table cases clear the machine first and
 * let the keys up afterwards. Where the key handler and the tap detector both run, the handler
 * goes first, because it acts on the code the detector left one update earlier.
 */
#include "game/combat/movement.h"

#include "game/parts/legs.h"
#include "tests/game/combat/battle_fixture.h"

#include <cmath>
#include <vector>

namespace {

// The speeds a row's displacement is made of, from the fitted parts.
struct Speeds {
    // The first four are read from the legs, the booster, the body and the machine; k is the
    // multiplier a step has at its present frame and stays 0 for other moves.
    float walk, thrust, bodyBoost, factor, k;
};

class Movement : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        Player().overweightFactor = 0.5f;  // so that every speed shows it is added
        // A yaw off the main axes gives forward and right both an x and a z part, so that a move
        // along the wrong axis cannot pass.
        PlaceMachine(0.0f, 0.0f, 0.0f, 0.4f);
        // The axes hold only for the yaw just set; a test that turns the machine has to read them
        // again before it compares moves.
        BodyAxes(forward, right);
    }
    Speeds Current(float k = 0.0f) {
        return {partSlots[PART_LEGS].auxFloat2, partSlots[PART_BOOSTER].auxFloat2, partSlots[PART_BODY].auxFloat2,
                Player().overweightFactor, k};
    }
    // The unit of the energy requests: an update of boosting asks for one of these, an update of
    // stepping for two.
    int Fuel() { return partSlots[PART_BOOSTER].auxInt2; }
    float& Twist() { return partSlots[PART_LEGS].auxFloat1; }
    // Holds the keys for two polls, so that they read as held, not pressed.
    void Hold(std::initializer_list<uint32_t> down) {
        keys.Step(down);
        keys.Step(down);
    }
    // The speed carries the direction: moves backward or to the left are given as negative speeds
    // on the same axes. Height is not compared.
    void ExpectMoved(const float axis[2], float speed) {
        EXPECT_NEAR(Player().displacement[0], speed * axis[0], 1e-5f);
        EXPECT_NEAR(Player().displacement[2], speed * axis[1], 1e-5f);
    }
    // Clears what the primitives add to or look at, so that one case does not colour the next.
    // Position, yaw, the jump and step counts, the fall speed and the keys are left alone, and a
    // case that depends on them sets them itself.
    void Still() {
        Machine& m = Player();
        for (float& d : m.displacement) d = 0.0f;
        m.energyRequest = 0;
        m.lean = 0.0f;
        m.roll = 0.0f;
        Twist() = 0.0f;
        Model::SetMotion(Legs(), LEGS_IDLE);
        Model::SetMotion(Booster(), 0);
    }
    float forward[2], right[2];
};

using StepTaps = Movement;
using SideView = Movement;

float Walk(const Speeds& s) { return s.walk + s.factor; }
// A quarter of the forward walk, with the weight factor inside the division: legs of 0.3 and a
// factor of 0.1 walk ahead at 0.4 and back at 0.1.
float WalkBack(const Speeds& s) { return -(s.walk + s.factor) / 4.0f; }
float Boost(const Speeds& s) { return s.thrust + s.bodyBoost + s.factor; }
// Unlike the forward boost and the steps, this sum has no share from the body.
float BoostBack(const Speeds& s) { return -(s.thrust + s.factor); }
float StepSpeed(const Speeds& s) { return s.k * (s.thrust + s.bodyBoost + s.factor); }
float StepBack(const Speeds& s) { return -StepSpeed(s); }
float Nothing(const Speeds&) { return 0.0f; }

}  // namespace

TEST_F(Movement, PrimitivesGateMoveAndPay) {
    const float SAME = -9.0f;  // the field is left as it was
    struct Row {
        const char* what;
        void (*primitive)(Machine*, int);
        bool fullGauge;
        // The bypass goes into the head's auxInt4. It lets a plain boost start before the gauge
        // has filled, but it does not do so for a step.
        int reserve, bypass, jumpFrames, stepFrames;
        float (*speed)(const Speeds&);
        bool sideways;
        float k;
        int fuels;  // energy asked for, in fuel units
        bool armourPaid;
        int legs, booster;
        float lean, roll, twist, fallSpeed;
    };
    const Row rows[] = {
        {"walk", WalkMachineForward, true, 100, 0, 0, 0, Walk, false, 0, 0, false, LEGS_WALK, 0, SAME, SAME, SAME,
         SAME},
        {"walk back", WalkMachineBackward, true, 100, 0, 0, 0, WalkBack, false, 0, 0, false, LEGS_WALK_BACK, 0, SAME,
         SAME, SAME, SAME},
        {"boost", BoostMachineForward, true, 100, 0, 0, 0, Boost, false, 0, 1, false, LEGS_BOOST, 1, SAME, SAME, SAME,
         SAME},
        {"boost on a filling gauge walks", BoostMachineForward, false, 100, 0, 0, 0, Walk, false, 0, 0, false,
         LEGS_WALK, 0, SAME, SAME, SAME, SAME},
        {"a bypassing head boosts anyway", BoostMachineForward, false, 100, 1, 0, 0, Boost, false, 0, 1, false,
         LEGS_BOOST, 1, SAME, SAME, SAME, SAME},
        {"boost on an empty reserve costs armour", BoostMachineForward, true, 0, 0, 0, 0, Boost, false, 0, 0, true,
         LEGS_BOOST, 1, SAME, SAME, SAME, SAME},
        {"boost back, without the body's boost", BoostMachineBackward, true, 100, 0, 0, 0, BoostBack, false, 0, 1,
         false, LEGS_BOOST_BACK, 1, SAME, SAME, SAME, SAME},
        {"boost back on a filling gauge walks back", BoostMachineBackward, false, 100, 0, 0, 0, WalkBack, false, 0, 0,
         false, LEGS_WALK_BACK, 0, SAME, SAME, SAME, SAME},
        {"step", StepBoostMachineForward, true, 100, 0, 0, 0, StepSpeed, false, 3.0f, 2, false, LEGS_AIR, 1, 0.3f, SAME,
         SAME, SAME},
        {"step in the air holds the fall", StepBoostMachineForward, true, 100, 0, 5, 10, StepSpeed, false, 1.0f, 2,
         false, LEGS_AIR, 1, 0.3f, SAME, SAME, 0.9f},
        {"step on a filling gauge walks, whatever the head", StepBoostMachineForward, false, 100, 1, 0, 0, Walk, false,
         0, 0, false, LEGS_WALK, 0, SAME, SAME, SAME, SAME},
        {"step back", StepBoostMachineBackward, true, 100, 0, 0, 5, StepBack, false, 1.5f, 2, false, LEGS_AIR, 1,
         -0.3f, SAME, SAME, SAME},
        {"step back on a filling gauge walks back", StepBoostMachineBackward, false, 100, 0, 0, 0, WalkBack, false, 0,
         0, false, LEGS_WALK_BACK, 0, SAME, SAME, SAME, SAME},
        {"step right", StepBoostMachineRight, true, 100, 0, 0, 2, StepSpeed, true, 3.0f, 2, false, LEGS_AIR, 1, -0.3f,
         -0.7f, -0.75f, SAME},
        {"the step's last update moves nothing", StepBoostMachineRight, true, 100, 0, 0, 20, StepSpeed, true, 0.0f, 2,
         false, LEGS_AIR, 1, -0.3f, -0.7f, -0.75f, SAME},
        {"a side step on a filling gauge does nothing", StepBoostMachineRight, false, 100, 1, 0, 0, Nothing, true, 0,
         0, false, LEGS_IDLE, 0, SAME, SAME, SAME, SAME},
        {"step left", StepBoostMachineLeft, true, 100, 0, 0, 0, StepBack, true, 3.0f, 2, false, LEGS_AIR, 1, -0.3f,
         0.7f, 0.75f, SAME},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Still();
        Machine& m = Player();
        // A full gauge is twice the sum of both maxima; the other cases start from an empty one.
        m.readyGauge = row.fullGauge ? 2 * (m.maxEnergy + m.maxReserve) : 0;
        m.reserve = row.reserve;
        m.armour = 1000;
        m.jumpFrames = row.jumpFrames;
        m.stepFrames = (int16_t)row.stepFrames;
        m.fallSpeed = 0.2f;
        // The marker goes in after Still has zeroed these fields. Reading it back shows that the
        // primitive left the field alone, and reading 0.3 shows that the value was set outright
        // and not added to what was there.
        m.lean = SAME;
        m.roll = SAME;
        Twist() = SAME;
        partSlots[PART_HEAD].auxInt4 = row.bypass;
        row.primitive(&m, SIDE_PLAYER);
        ExpectMoved(row.sideways ? right : forward, row.speed(Current(row.k)));
        EXPECT_EQ(m.energyRequest, row.fuels * Fuel());
        // With nothing in reserve the boost asks for no energy and takes a fifth of the fuel
        // figure from the armour: a fuel of 50 would leave 990 of the 1000.
        EXPECT_EQ(m.armour, row.armourPaid ? 1000 - Fuel() / 5 : 1000);
        EXPECT_EQ(LegsMotion(), row.legs);
        EXPECT_EQ(Model::GetMotion(Booster()), row.booster);
        EXPECT_EQ(m.lean, row.lean);
        EXPECT_EQ(m.roll, row.roll);
        EXPECT_EQ(Twist(), row.twist);
        EXPECT_EQ(m.fallSpeed, row.fallSpeed == SAME ? 0.2f : row.fallSpeed);
    }
}

TEST_F(Movement, AStepRunsFastForFiveUpdatesThenSlowsToNothing) {
    // The multiplier is 3 through frame 4. From frame 5 on the points listed lie on (20 -
    // stepFrames) / 10: frame 5 gives 1.5, frame 10 gives 1.0, frame 19 gives 0.1 and frame 20
    // gives 0.
    const struct {
        int stepFrames;
        float k;
    } curve[] = {{0, 3.0f}, {4, 3.0f}, {5, 1.5f}, {10, 1.0f}, {19, 0.1f}, {20, 0.0f}};
    for (const auto& point : curve) {
        SCOPED_TRACE(point.stepFrames);
        Still();
        Player().stepFrames = (int16_t)point.stepFrames;
        StepBoostMachineForward(&Player(), SIDE_PLAYER);
        ExpectMoved(forward, StepSpeed(Current(point.k)));
    }
}

TEST_F(Movement, TheGroundMotionsStartOnlyOnTheGround) {
    Still();
    // The upward move and the running jump count put the machine in the air, where neither call
    // may change the legs' motion or restart the count.
    Player().displacement[1] = 0.1f;
    Player().jumpFrames = 7;
    WalkMachineForward(&Player(), SIDE_PLAYER);
    BoostMachineForward(&Player(), SIDE_PLAYER);
    EXPECT_EQ(LegsMotion(), LEGS_IDLE);
    EXPECT_EQ(Player().jumpFrames, 7);
    EXPECT_EQ(Model::GetMotion(Booster()), 1);  // the booster lights anyway
}

TEST_F(Movement, StrafesTwistRollAndRecover) {
    Still();
    const float turn = partSlots[PART_LEGS].auxFloat3;
    StrafePlayerRight();
    EXPECT_FLOAT_EQ(Twist(), turn + 0.05f);
    EXPECT_FLOAT_EQ(Player().roll, -0.07f);
    EXPECT_EQ(LegsMotion(), LEGS_WALK);
    ExpectMoved(right, Walk(Current()));

    // Limits: the twist stops past 1.57, the roll past -0.7.
    Still();
    // Both values start beyond their limits, so the strafe has to leave them exactly as they are;
    // it does not pull them back to the limit either.
    Twist() = 1.6f;
    Player().roll = -0.75f;
    StrafePlayerRight();
    EXPECT_EQ(Twist(), 1.6f);
    EXPECT_EQ(Player().roll, -0.75f);
    Twist() = -1.6f;
    Player().roll = 0.75f;
    StrafePlayerLeft();
    EXPECT_EQ(Twist(), -1.6f);
    EXPECT_EQ(Player().roll, 0.75f);

    // Hover legs do not twist; a burning booster with V held strafes at
    // boosting speed.
    Still();
    // Nothing below sets the type back, so the unwinding at the end of this test is checked on
    // hover legs too.
    partSlots[PART_LEGS].typeCode = LEG_HOVER;
    Model::SetMotion(Booster(), 1);
    Hold({'V'});
    StrafePlayerLeft();
    EXPECT_EQ(Twist(), 0.0f);
    EXPECT_EQ(LegsMotion(), LEGS_IDLE);  // no walk while the booster burns
    ExpectMoved(right, -Boost(Current()));

    // With S and A up the twist unwinds by 0.2 to 0 and the roll settles.
    Still();
    Twist() = 0.5f;
    Player().roll = -0.35f;
    keys.Step({});
    HandlePlayerMoveInput();
    EXPECT_FLOAT_EQ(Twist(), 0.3f);
    EXPECT_FLOAT_EQ(Player().roll, -0.28f);
    // Less than one step of 0.2 from the middle: the twist has to stop at 0 and not swing over to
    // 0.1.
    Twist() = -0.1f;
    HandlePlayerMoveInput();
    EXPECT_EQ(Twist(), 0.0f);
}

TEST_F(Movement, FallBacksComeOneUpdateAfterTheRelease) {
    struct Row {
        const char* what;
        std::vector<uint32_t> moving;
        std::vector<uint32_t> releasedTo;
        int motion, fallBack, booster;
    };
    // Keeping UP down when V is let go still ends the boost in its slide, not in a walk.
    const Row rows[] = {
        {"walk", {KEY_UP}, {}, LEGS_WALK, LEGS_IDLE, 0},
        {"walk back", {KEY_DOWN}, {}, LEGS_WALK_BACK, LEGS_IDLE, 0},
        {"boost loses V", {KEY_UP, 'V'}, {KEY_UP}, LEGS_BOOST, LEGS_STEP_SLIDE, 0},
        {"boost loses its direction", {KEY_UP, 'V'}, {'V'}, LEGS_BOOST, LEGS_STEP_SLIDE, 0},
        {"boost back", {KEY_DOWN, 'V'}, {}, LEGS_BOOST_BACK, LEGS_SIDE_SLIDE, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Still();
        // Three updates take the keys from pressed to held, so that the motion being left is well
        // established.
        for (int i = 0; i < 3; i++) {
            keys.Step(row.moving);
            HandlePlayerMoveInput();
        }
        ASSERT_EQ(LegsMotion(), row.motion);
        keys.Step(row.releasedTo);  // released: not yet up
        HandlePlayerMoveInput();
        EXPECT_EQ(LegsMotion(), row.motion);
        keys.Step(row.releasedTo);
        HandlePlayerMoveInput();
        EXPECT_EQ(LegsMotion(), row.fallBack);
        EXPECT_EQ(Model::GetMotion(Booster()), row.booster);
        // Two empty polls bring the keys from released to up; with one, the next row would begin
        // on a release.
        keys.Step({});
        keys.Step({});
    }
}

TEST_F(Movement, NoWalkingBackWhileTheLegsStillWalkForward) {
    Still();
    // With the legs set to the forward walk by hand, the first DOWN moves nothing. The same call
    // drops the legs to idle, as no key keeps the walk going, and that frees the next update to
    // walk back.
    Model::SetMotion(Legs(), LEGS_WALK);
    keys.Step({KEY_DOWN});
    HandlePlayerMoveInput();
    EXPECT_EQ(Player().displacement[0], 0.0f);
    EXPECT_EQ(Player().displacement[2], 0.0f);
    EXPECT_EQ(LegsMotion(), LEGS_IDLE);  // UP, S and A are up
    keys.Step({KEY_DOWN});
    HandlePlayerMoveInput();
    EXPECT_EQ(LegsMotion(), LEGS_WALK_BACK);
}

TEST_F(Movement, TurnKeysTurnByHalfTheTurnRate) {
    const float turn = partSlots[PART_LEGS].auxFloat3;
    const float yaw = Player().yaw;
    keys.Step({KEY_LEFT});
    HandlePlayerMoveInput();
    EXPECT_FLOAT_EQ(Player().yaw, yaw - turn * 0.5f);
    // LEFT reads as released in this poll and turns no further, so one turn to the right restores
    // the first yaw.
    keys.Step({KEY_RIGHT});
    HandlePlayerMoveInput();
    EXPECT_FLOAT_EQ(Player().yaw, yaw);
}

TEST_F(StepTaps, TwoPressesWithinNineteenUpdatesRequestAStep) {
    struct Row {
        uint32_t key;
        // Counted from the first press to the second: 19 updates still make a double tap, 20 do
        // not.
        int gap;
        // With the option on, the side steps answer to S and A in place of the arrows: RIGHT twice
        // at a gap of 19 steps only with it off, S only with it on.
        int shoulders;
        int wantStep;
    };
    const Row rows[] = {
        {KEY_UP, 19, 0, STEP_FORWARD},  {KEY_UP, 20, 0, STEP_NONE},    {KEY_DOWN, 19, 0, STEP_BACK},
        {KEY_RIGHT, 19, 0, STEP_RIGHT}, {KEY_RIGHT, 20, 0, STEP_NONE}, {KEY_LEFT, 2, 0, STEP_LEFT},
        {KEY_RIGHT, 19, 1, STEP_NONE},  {'S', 19, 1, STEP_RIGHT},      {'A', 19, 1, STEP_LEFT},
        {'S', 19, 0, STEP_NONE},        {'A', 20, 1, STEP_NONE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.key << " " << row.gap << " " << row.shoulders);
        Still();
        Player().stepMode = STEP_NONE;
        stepWithShouldersOption = row.shoulders;
        stepTapCode = STEP_TAP_IDLE;
        stepTapTimer = 0;
        // The movement keys read the detector's code of the update before.
        auto update = [&](bool down) {
            keys.Step(down ? std::vector<uint32_t>{row.key} : std::vector<uint32_t>{});
            HandlePlayerMoveInput();
            DetectStepDoubleTap();
        };
        update(true);
        // The first press was update 0, so a gap of 19 needs 18 updates without the key before the
        // second press.
        for (int i = 1; i < row.gap; i++) update(false);
        update(true);
        EXPECT_EQ(Player().stepMode, STEP_NONE);
        update(true);  // still down: the completed tap is taken
        EXPECT_EQ(Player().stepMode, row.wantStep);
        keys.Step({});
        keys.Step({});
    }
    stepWithShouldersOption = 0;
}

TEST_F(StepTaps, ACompletedTapIsForgottenTwentyUpdatesAfterTheFirst) {
    keys.Step({KEY_UP});
    DetectStepDoubleTap();
    EXPECT_EQ(stepTapCode, 0);
    EXPECT_EQ(stepTapTimer, -19);
    for (int i = 0; i < 3; i++) {
        keys.Step({});
        DetectStepDoubleTap();
    }
    keys.Step({KEY_UP});
    DetectStepDoubleTap();
    EXPECT_EQ(stepTapCode, STEP_TAP_FORWARD);
    // Three updates without the key, the second press and these fifteen make 19 since the first
    // press, and the code still stands. The update after them is the twentieth and drops it,
    // although the key is still down.
    for (int i = 0; i < 15; i++) {
        keys.Step({KEY_UP});
        DetectStepDoubleTap();
        EXPECT_EQ(stepTapCode, STEP_TAP_FORWARD) << i;
    }
    keys.Step({KEY_UP});
    DetectStepDoubleTap();
    EXPECT_EQ(stepTapCode, STEP_TAP_IDLE);
    EXPECT_EQ(stepTapTimer, 0);
    // A third press after that begins a new first tap.
    keys.Step({});
    keys.Step({KEY_UP});
    DetectStepDoubleTap();
    EXPECT_EQ(stepTapCode, 0);
}

TEST_F(SideView, KeysReadByTheFacingAlongTheTrack) {
    // Yaw 0 faces left along the track and 3.14 faces right, so one key means forward in one row
    // and backward in another: LEFT walks ahead at yaw 0 and back at 3.14.
    struct Row {
        const char* what;
        float yaw;
        std::vector<uint32_t> held;
        float (*speed)(const Speeds&);
        float wantYaw;
    };
    // On a side-view stage the direction key walks as well while V boosts forward, and the two
    // speeds add up within one update.
    auto boostAndWalk = [](const Speeds& s) { return Boost(s) + Walk(s); };
    const Row rows[] = {
        {"boost forward also walks, facing left", 0.0f, {KEY_LEFT, 'V'}, boostAndWalk, 0.0f},
        {"boost forward also walks, facing right", 3.14f, {KEY_RIGHT, 'V'}, boostAndWalk, 3.14f},
        {"walk forward", 0.0f, {KEY_LEFT}, Walk, 0.0f},
        {"walk back", 3.14f, {KEY_LEFT}, WalkBack, 3.14f},
        {"boost back", 3.14f, {KEY_LEFT, 'V'}, BoostBack, 3.14f},
        {"both directions cancel the boost", 0.0f, {KEY_LEFT, KEY_RIGHT, 'V'}, Walk, 0.0f},
        {"A faces left", 3.14f, {'A'}, Nothing, 0.0f},
        {"S faces right", 0.0f, {'S'}, Nothing, 3.14f},
        {"not while boosting", 0.0f, {'S', 'V'}, Nothing, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Still();
        PlaceMachine(0.0f, 0.0f, 0.0f, row.yaw);
        // Each row may turn the machine, so the axes the move is measured on are read anew.
        BodyAxes(forward, right);
        keys.Step(row.held);
        keys.Step(row.held);
        HandlePlayerMoveInputSideView();
        ExpectMoved(forward, row.speed(Current()));
        EXPECT_EQ(Player().yaw, row.wantYaw);
        keys.Step({});
        keys.Step({});
    }
}

TEST_F(SideView, FAndDStrafeByTheFacing) {
    for (float yaw : {0.0f, 3.14f}) {
        SCOPED_TRACE(yaw);
        Still();
        PlaceMachine(0.0f, 0.0f, 0.0f, yaw);
        BodyAxes(forward, right);
        Hold({'F'});
        HandlePlayerMoveInputSideView();
        // Facing left F strafes right (the roll goes negative), facing right
        // it strafes left.
        // (facing right the right strafe's recovery runs first and adds to it).
        EXPECT_FLOAT_EQ(Player().roll, yaw == 0.0f ? -0.07f : 0.14f);
        // The right axis turns round with the machine, so the opposite sign means that F carries
        // it the same way along the track in both facings.
        ExpectMoved(right, (yaw == 0.0f ? 1.0f : -1.0f) * Walk(Current()));
        keys.Step({});
        keys.Step({});
    }
}
