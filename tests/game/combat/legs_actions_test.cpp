// The player's jump and booster flight, step boosts and the slides after
// them, and the two firing stances, on the sample stage.
#include "game/combat/legs_actions.h"

#include "engine/model.h"
#include "game/combat/machine.h"
#include "game/combat/opponent_ai.h"
#include "game/combat/player_machine.h"
#include "game/shell/sound_table.h"
#include "platform/os/window.h"
#include "tests/game/combat/stage_fixture.h"

#include <initializer_list>
#include <vector>

namespace {

// Puts the player on the sample stage with idle legs and the booster off. The tests set motions,
// counters and keys by hand and then call a single action function, so what changes comes from
// that function and not from a whole battle update.
class LegsActions : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        // The battle state is set up first; the placement and the motions below then give the
        // tests their own starting point.
        InitMachineForBattle(SIDE_PLAYER);
        PlaceMachine(0, 0, 0, 0);
        Model::SetMotion(Legs(), LEGS_IDLE);
        Model::SetMotion(Booster(), 0);
    }
    void TearDown() override {
        FreeMachineEffects();
        StageFixture::TearDown();
    }
    // Keys down for one update: pressed on the first, held after.
    void Keys(std::initializer_list<uint32_t> down) { keys.Step(down); }
    // The second step with the same keys turns the press into a hold. Use this where the code
    // should see a key kept down, and Keys after a release where it should see a fresh press.
    void Hold(std::initializer_list<uint32_t> down) {
        keys.Step(down);
        keys.Step(down);
    }
    // Clears the movement between calls, so that an expectation sees what one update contributed
    // and not a sum with the update before.
    void ClearMove() { std::memset(Player().displacement, 0, sizeof Player().displacement); }
    float JumpPower() { return partSlots[PART_LEGS].auxFloat4; }
    // The rise of one update of booster flight or of a dash jump: a hundredth of the booster's and
    // the body's values together.
    float FlightLift() { return (partSlots[PART_BOOSTER].auxFloat2 + partSlots[PART_BODY].auxFloat2) / 100.0f; }
    // Takes the x and z parts of the third row of the legs' world matrix, the direction along
    // which the slides carry the machine.
    void LegsForward(float out[2]) {
        const Matrix& w = Legs()->world;
        out[0] = w.m[2][0];
        out[1] = w.m[2][2];
    }
    Model* RightArm() { return partSlots[PART_RIGHT_ARM].model; }
    Model* LeftArm() { return partSlots[PART_LEFT_ARM].model; }
    // The twists are returned by reference, so tests can set them as well as read them.
    float& RightTwist() { return partSlots[PART_RIGHT_ARM].auxFloat3; }
    float& LeftTwist() { return partSlots[PART_LEFT_ARM].auxFloat3; }
    // The player's four entries. Their armAngle holds pitch in 0 (right) and 1 (left), and yaw in
    // 2 (right) and 3 (left); the yaws move together with the twists.
    WeaponAction* Actions() { return weaponActions[0]; }
};

TEST_F(LegsActions, JumpStartsOnlyWithoutADirectionHeld) {
    ASSERT_GT(JumpPower(), 0.0f);
    const struct {
        const char* what;
        uint32_t held;  // 0: none
        int startLegs;
        bool jumps;
    } cases[] = {
        {"standing", 0, LEGS_IDLE, true},
        {"up held", KEY_UP, LEGS_IDLE, false},
        {"down held", KEY_DOWN, LEGS_IDLE, false},
        {"A held", 'A', LEGS_IDLE, false},
        {"S held", 'S', LEGS_IDLE, false},
        {"in the air", 0, LEGS_AIR, false},
        {"turning keys do not stop it", KEY_LEFT, LEGS_WALK, true},
    };
    Machine& m = Player();
    for (const auto& c : cases) {
        // Stops the sound of the row before, which would otherwise count as this row's jump sound.
        SampleSounds::Silence();
        // Everything is let go first so that V below is a new press, while the direction key, held
        // for two steps, is already down when V arrives.
        Keys({});
        m.jumpFrames = 0;
        m.standingJump = 0;
        Model::SetMotion(Legs(), c.startLegs);
        if (c.held) Hold({c.held});
        if (c.held)
            Keys({c.held, 'V'});
        else
            Keys({'V'});
        HandlePlayerJumpAndBoost();
        // The counter stands at 2 right after the press, not 1. The timing of the lift in the next
        // test follows from this.
        EXPECT_EQ(m.jumpFrames, c.jumps ? 2 : 0) << c.what;
        EXPECT_EQ(SampleSounds::Playing(SOUND_JUMP), c.jumps) << c.what;
        EXPECT_EQ(Model::GetMotion(Legs()) == LEGS_JUMP, c.jumps) << c.what;
        EXPECT_EQ(m.standingJump, c.jumps ? 1 : 0) << c.what;
        Draw();
    }
}

TEST_F(LegsActions, StandingJumpLiftsFromItsNineteenthFrame) {
    Machine& m = Player();
    Keys({'V'});
    HandlePlayerJumpAndBoost();
    EXPECT_EQ(m.displacement[1], 0.0f);
    std::vector<float> lifts;
    for (int update = 1; update <= 18; update++) {
        // V is let go after the press, so what follows is the jump running by itself, without the
        // booster.
        Keys({});
        ClearMove();
        UpdateLegsActions(SIDE_PLAYER);  // the jump motion's own handling
        lifts.push_back(m.displacement[1]);
        Draw();
    }
    // 17 updates after the press jumpFrames is 19 and the lift begins.
    for (int i = 0; i < 16; i++) EXPECT_EQ(lifts[i], 0.0f) << i + 1;
    // From 2 after the press, one a call: 19 at the 17th update, which is lifts[16], and 20 at the
    // 18th.
    EXPECT_EQ(m.jumpFrames, 20);
    EXPECT_FLOAT_EQ(lifts[16], JumpPower());
    EXPECT_FLOAT_EQ(lifts[17], JumpPower());
    // The jump also counts the machine as busy, one for each of the 18 updates.
    EXPECT_EQ(m.busyFrames, 18.0f);
    // A dash jump lifts by the booster's and body's speed instead.
    m.standingJump = 0;
    // The jump is still under way at frame 20, so with no key down the call below goes on lifting,
    // and the flag just cleared picks which lift it uses.
    ClearMove();
    HandlePlayerJumpAndBoost();
    EXPECT_FLOAT_EQ(m.displacement[1], FlightLift());
}

TEST_F(LegsActions, SlidesCarryTheMachineOnAndDashJump) {
    Machine& m = Player();
    float forward[2];
    LegsForward(forward);
    // With a zero forward direction the carry expectations below would compare 0 with 0 and prove
    // nothing.
    ASSERT_NE(forward[0] * forward[0] + forward[1] * forward[1], 0.0f);
    for (int slide : {LEGS_STEP_SLIDE, LEGS_SIDE_SLIDE}) {
        // A forward step slides on along the legs' direction, a side slide against it.
        const float sign = slide == LEGS_STEP_SLIDE ? 1.0f : -1.0f;
        Model::SetMotion(Legs(), slide);
        m.busyFrames = 0.0f;
        Keys({});
        // The carry is 20 minus the busy count after it has gone up: 19 on the first update, 1 on
        // the 19th, 0 on the 20th. Two further updates show that the count stops at 20 and the
        // carry does not turn negative.
        for (int update = 1; update <= 22; update++) {
            ClearMove();
            UpdateLegsActions(SIDE_PLAYER);
            const float carry = update < 20 ? (float)(20 - update) : 0.0f;
            EXPECT_FLOAT_EQ(m.displacement[0], sign * carry * forward[0]) << slide << " " << update;
            EXPECT_FLOAT_EQ(m.displacement[2], sign * carry * forward[1]) << slide << " " << update;
        }
        EXPECT_EQ(m.busyFrames, 20.0f);
        Draw();
    }

    // The dash jump out of a forward slide.
    Model::SetMotion(Legs(), LEGS_STEP_SLIDE);
    // With no carry left, the sideways movement checked below comes from the dash jump alone.
    m.busyFrames = 19.0f;  // the slide's carry is over: 20 - 20
    m.jumpFrames = 0;
    m.fallSpeed = 0.0f;
    m.standingJump = 1;
    Hold({'V'});
    ClearMove();
    // A dash jump stretches the movement already there by half: 0.2 becomes 0.3 and -0.4 becomes
    // -0.6. The starting values differ in sign and size so that a fixed push would not pass.
    m.displacement[0] = 0.2f;
    m.displacement[2] = -0.4f;
    UpdateLegsActions(SIDE_PLAYER);
    EXPECT_FLOAT_EQ(m.displacement[1], 0.8f);
    EXPECT_FLOAT_EQ(m.displacement[0], 0.3f);
    EXPECT_FLOAT_EQ(m.displacement[2], -0.6f);
    EXPECT_FLOAT_EQ(m.fallSpeed, -0.5f);
    // The jump joins in at frame 18, close to the 19th where a standing jump first lifts, and it
    // clears the standing flag so that later frames use the flight lift.
    EXPECT_EQ(m.jumpFrames, 18);
    EXPECT_EQ(m.standingJump, 0);

    // Out of a side slide: the jump power's fifth and one jump frame.
    Model::SetMotion(Legs(), LEGS_SIDE_SLIDE);
    m.busyFrames = 19.0f;
    // V is still held from the step above. The movement is zero here, so just the upward part of
    // this jump can be seen.
    m.jumpFrames = 0;
    m.fallSpeed = 0.0f;
    ClearMove();
    UpdateLegsActions(SIDE_PLAYER);
    EXPECT_FLOAT_EQ(m.displacement[1], JumpPower() / 5.0f);
    EXPECT_EQ(m.jumpFrames, 1);

    // The ex-boost's recovery slide is left alone.
    Model::SetMotion(Legs(), LEGS_STEP_SLIDE);
    // A negative special timer marks the recovery. Even with V held there is no carry, no busy
    // count and no jump.
    SpecialTimer(0) = -20;
    m.busyFrames = 3.0f;
    m.jumpFrames = 0;
    ClearMove();
    UpdateLegsActions(SIDE_PLAYER);
    EXPECT_EQ(m.busyFrames, 3.0f);
    EXPECT_EQ(m.displacement[0], 0.0f);
    EXPECT_EQ(m.displacement[1], 0.0f);
    // The timer goes back to 0 so that it does not reach into later code.
    SpecialTimer(0) = 0;
    Draw();
}

TEST_F(LegsActions, BusyCountsByLegsMotion) {
    Machine& m = Player();
    const struct {
        int legs;
        int clash;
        // Starting from 5 tells the three outcomes apart: 6 counted on, 0 reset, 5 left alone.
        // Walking resets the count unless a clash is running, which leaves it as it is.
        float busyAfter;  // from 5
        // Kneeling and rising drop both the knockback counter and its movement; a hard landing, a
        // throw or a walk keeps them.
        bool clearsKnockback;
    } cases[] = {
        {LEGS_HARD_LANDING, 0, 6, false}, {LEGS_THROW, 0, 6, false}, {LEGS_KNEEL, 0, 6, true},
        {LEGS_RISE, 0, 6, true},          {LEGS_WALK, 0, 0, false},  {LEGS_WALK, 4, 5, false},
    };
    for (const auto& c : cases) {
        Model::SetMotion(Legs(), c.legs);
        m.busyFrames = 5.0f;
        m.clashFrames = c.clash;
        m.knockbackFrames = 7;
        m.knockback[1] = 0.4f;
        UpdateLegsActions(SIDE_PLAYER);
        EXPECT_EQ(m.busyFrames, c.busyAfter) << c.legs;
        EXPECT_EQ(m.knockbackFrames, c.clearsKnockback ? 0 : 7) << c.legs;
        EXPECT_EQ(m.knockback[1], c.clearsKnockback ? 0.0f : 0.4f) << c.legs;
    }
    // A hand action on the ground keeps the machine busy; in a jump it does not.
    m.clashFrames = 0;
    Model::SetMotion(Legs(), LEGS_IDLE);
    // The busy count comes in at 5 from the last row and leaves at 1, so a hand action on idle
    // legs starts it afresh and does not count on from the old value.
    Actions()[1].actionFrames = 3;
    m.jumpFrames = 0;
    UpdateLegsActions(SIDE_PLAYER);
    EXPECT_EQ(m.busyFrames, 1.0f);
    // The action is still at 3 frames; the running jump alone turns the result back to 0.
    m.jumpFrames = 4;
    UpdateLegsActions(SIDE_PLAYER);
    EXPECT_EQ(m.busyFrames, 0.0f);
    Draw();
}

TEST_F(LegsActions, BoosterFlight) {
    Machine& m = Player();
    const int32_t fuel = partSlots[PART_BOOSTER].auxInt2;
    // Without a fuel cost the energy and armour expectations could not tell a flight from none.
    ASSERT_GT(fuel, 0);
    ASSERT_TRUE(IsGaugeFull(m));
    const struct {
        const char* what;
        int gauge;     // 1 full, 0 empty
        int bypass;    // head's gaugeBypass
        int reserve;   // 0: empty
        int jumpFrames;
        float fallSpeed;
        int booster;   // booster motion before
        int timer;     // special timer
        bool flies;
        float lift;        // beyond the booster's, in multiples: 1/3 bonus
        int jumpAfter;
        float fallAfter;
    } cases[] = {
        {"lift-off", 1, 0, 1, 0, 0.0f, 0, 0, true, 1.0f / 3.0f, 1, 0.5f},
        {"high up", 1, 0, 1, 18, 2.0f, 1, 0, true, 0.0f, 18, 1.95f},
        {"empty gauge", 0, 0, 1, 0, 0.0f, 0, 0, false, 0.0f, 0, 0.0f},
        {"empty gauge, bypass head", 0, 1, 1, 0, 0.0f, 0, 0, true, 1.0f / 3.0f, 1, 0.5f},
        {"empty reserve", 1, 0, 0, 0, 0.0f, 0, 0, true, 1.0f / 3.0f, 1, 0.5f},
    };
    for (const auto& c : cases) {
        // Refills gauge, reserve and armour, which the rows before may have emptied or spent.
        InitMachineForBattle(SIDE_PLAYER);
        // In the air, V cannot start a standing jump, so the movement comes from the booster and
        // from a jump already running.
        Model::SetMotion(Legs(), LEGS_AIR);
        Model::SetMotion(Booster(), c.booster);
        partSlots[PART_HEAD].auxInt4 = c.bypass;
        if (!c.gauge) m.readyGauge = 0;
        if (!c.reserve) m.reserve = 0;
        m.jumpFrames = c.jumpFrames;
        m.fallSpeed = c.fallSpeed;
        SpecialTimer(0) = c.timer;
        const int32_t armour = m.armour;
        // Flight works on V kept down, unlike the jump, which wants a press.
        Hold({'V'});
        ClearMove();
        HandlePlayerJumpAndBoost();
        if (!c.flies) {
            EXPECT_EQ(m.displacement[1], 0.0f) << c.what;
            EXPECT_EQ(m.energyRequest, 0) << c.what;
            EXPECT_EQ(Model::GetMotion(Booster()), c.booster) << c.what;
            continue;
        }
        // A jump under way also rises, here as a dash jump.
        const float rise = c.jumpFrames != 0 ? (m.standingJump ? JumpPower() : FlightLift()) : 0.0f;
        EXPECT_NEAR(m.displacement[1], FlightLift() + c.lift + rise, 1e-5f) << c.what;
        EXPECT_EQ(m.energyRequest, fuel) << c.what;
        // With no reserve, a fifth of the fuel cost comes off the armour, rounded down.
        EXPECT_EQ(m.armour, c.reserve ? armour : armour - fuel / 5) << c.what;
        EXPECT_EQ(Model::GetMotion(Booster()), 1) << c.what;
        // The row entering at 18 leaves at 19 because the jump under way counts its own frame;
        // jumpAfter serves the rows that enter at 0.
        EXPECT_EQ(m.jumpFrames, c.jumpFrames == 18 ? 19 : c.jumpAfter) << c.what;
        EXPECT_FLOAT_EQ(m.fallSpeed, c.fallAfter) << c.what;
        Draw();
    }
    partSlots[PART_HEAD].auxInt4 = 0;

    // A barrier or ex-boost up adds its own lift.
    InitMachineForBattle(SIDE_PLAYER);
    Model::SetMotion(Legs(), LEGS_AIR);
    m.jumpFrames = 0;
    // V is still held from the table's last row, so this is again a lift-off, now with a running
    // special timer.
    SpecialTimer(0) = 361;
    ClearMove();
    HandlePlayerJumpAndBoost();
    // The body's share comes from another field than in FlightLift, and the divisor is 120 and not
    // 100, so the extra lift is no plain multiple of the flight lift.
    const float extra = JumpPower() / 5.0f +
                        (partSlots[PART_BOOSTER].auxFloat2 + partSlots[PART_BODY].auxFloat3) / 120.0f;
    EXPECT_NEAR(m.displacement[1], FlightLift() + 1.0f / 3.0f + extra, 1e-5f);
    SpecialTimer(0) = 0;

    // A step boost running in the air is no flight.
    m.stepMode = STEP_FORWARD;
    m.jumpFrames = 0;
    ClearMove();
    HandlePlayerJumpAndBoost();
    EXPECT_EQ(m.displacement[1], 0.0f);
    m.stepMode = STEP_NONE;

    // The booster goes out once both V and C are up.
    Model::SetMotion(Booster(), 1);
    // This also lets V go: C by itself keeps the booster lit, though it does not light it here.
    Hold({'C'});
    HandlePlayerJumpAndBoost();
    EXPECT_EQ(Model::GetMotion(Booster()), 1);
    Hold({});
    HandlePlayerJumpAndBoost();
    EXPECT_EQ(Model::GetMotion(Booster()), 0);
    Draw();
}

TEST_F(LegsActions, StepBoostRunsTwentyOneUpdatesThenSlides) {
    Machine& m = Player();
    const struct {
        int mode;
        int slide;
    } cases[] = {{STEP_FORWARD, LEGS_STEP_SLIDE},
                 {STEP_BACK, LEGS_SIDE_SLIDE},
                 {STEP_RIGHT, LEGS_SIDE_SLIDE},
                 {STEP_LEFT, LEGS_SIDE_SLIDE}};
    for (const auto& c : cases) {
        InitMachineForBattle(SIDE_PLAYER);
        PlaceMachine(0, 0, 0, 0);
        m.stepMode = (int16_t)c.mode;
        int updates = 0;
        // The limit of 30 makes a step that does not end fail the count below instead of hanging
        // the test.
        while (m.stepMode != STEP_NONE && updates < 30) {
            UpdateStepBoost(&m, SIDE_PLAYER);
            updates++;
            // The 21st update ends the step and puts the legs into the slide, so the air motion
            // and the lean are expected on the first 20 alone.
            if (m.stepMode != STEP_NONE) {
                EXPECT_EQ(Model::GetMotion(Legs()), LEGS_AIR) << c.mode;
                EXPECT_NE(m.lean, 0.0f) << c.mode;
            }
            Contact();
            ApplyMove();
            Draw();
        }
        EXPECT_EQ(updates, 21) << c.mode;
        EXPECT_EQ(m.stepFrames, 0);
        EXPECT_EQ(m.lean, 0.0f);
        EXPECT_EQ(Model::GetMotion(Legs()), c.slide) << c.mode;
    }
    // No step asked for: nothing.
    m.stepFrames = 4;
    ClearMove();
    UpdateStepBoost(&m, SIDE_PLAYER);
    EXPECT_EQ(m.stepFrames, 4);
    EXPECT_EQ(m.displacement[0], 0.0f);
}

TEST_F(LegsActions, AerialBraceByTheAimingArms) {
    Machine& m = Player();
    // The right weapon weighs 300, so the left one at 100 is lighter and at 500 heavier. The
    // weights matter when both arms aim.
    partSlots[PART_RIGHT_WEAPON].weight = 300;
    const struct {
        const char* what;
        bool right, left;
        int leftWeight;
        bool braces;
        // In the order of weaponActions: right pitch, left pitch, right yaw, left yaw. The arm
        // that does not aim swings out by 0.6 and 1.6 and takes motion 3; the aiming arm, in
        // motion 7, stays level.
        float angles[4];
        float rightTwist, leftTwist;
        int rightArm, leftArm;  // motions after
    } cases[] = {
        {"right aims", true, false, 100, true, {0, 0.6f, 0, -1.6f}, 3.5f, 1.6f, 7, 3},
        {"left aims", false, true, 100, true, {0.6f, 0, 1.6f, 0}, -1.6f, -3.5f, 3, 7},
        {"both, left lighter", true, true, 100, true, {0, 0, 0, 0}, 3.5f, 1.6f, 7, 7},
        {"both, left heavier", true, true, 500, true, {0, 0, 0, 0}, -1.6f, -3.5f, 7, 7},
        {"neither", false, false, 100, false, {0, 0, 0, 0}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        InitMachineForBattle(SIDE_PLAYER);
        partSlots[PART_LEFT_WEAPON].weight = c.leftWeight;
        Model::SetMotion(Legs(), LEGS_AIR);
        Model::SetMotion(RightArm(), c.right ? 7 : 0);
        Model::SetMotion(LeftArm(), c.left ? 7 : 0);
        // Frame 19 is the first that allows the brace. Together with a lock and an aiming arm it
        // meets all the conditions varied below.
        m.jumpFrames = 19;
        m.lockTarget = 3;
        ClearMove();
        UpdateFiringStance(SIDE_PLAYER);
        EXPECT_EQ(Model::GetMotion(Legs()), c.braces ? LEGS_AERIAL_BRACE : LEGS_AIR) << c.what;
        for (int w = 0; w < 4; w++) EXPECT_FLOAT_EQ(Actions()[w].armAngle, c.angles[w]) << c.what << " " << w;
        // A refused brace says nothing about the twists, so they are checked just for the rows
        // that brace.
        if (c.braces) {
            EXPECT_FLOAT_EQ(RightTwist(), c.rightTwist) << c.what;
            EXPECT_FLOAT_EQ(LeftTwist(), c.leftTwist) << c.what;
        }
        EXPECT_EQ(Model::GetMotion(RightArm()), c.rightArm) << c.what;
        EXPECT_EQ(Model::GetMotion(LeftArm()), c.leftArm) << c.what;
        Draw();
    }
    // Held while still; moving again falls back to the air with level arms.
    Model::SetMotion(RightArm(), 7);
    Model::SetMotion(LeftArm(), 0);
    InitMachineForBattle(SIDE_PLAYER);
    Model::SetMotion(Legs(), LEGS_AIR);
    m.jumpFrames = 19;
    m.lockTarget = 3;
    UpdateFiringStance(SIDE_PLAYER);
    // The first call enters the brace; this one shows that a machine standing still stays in it.
    UpdateFiringStance(SIDE_PLAYER);
    EXPECT_EQ(Model::GetMotion(Legs()), LEGS_AERIAL_BRACE);
    // A sideways movement as small as 0.1 is enough to break the brace.
    m.displacement[0] = 0.1f;
    UpdateFiringStance(SIDE_PLAYER);
    EXPECT_EQ(Model::GetMotion(Legs()), LEGS_AIR);
    EXPECT_EQ(Actions()[0].armAngle, 0.0f);
    EXPECT_EQ(Actions()[1].armAngle, 0.0f);
    // Not before the 19th jump frame, not without a lock, not in a hand action.
    const struct {
        int jumpFrames, lock, action;
    } refusals[] = {{18, 3, 0}, {19, -1, 0}, {19, 3, 2}};
    for (const auto& r : refusals) {
        InitMachineForBattle(SIDE_PLAYER);
        Model::SetMotion(Legs(), LEGS_AIR);
        m.jumpFrames = r.jumpFrames;
        m.lockTarget = (int16_t)r.lock;
        Actions()[0].actionFrames = r.action;
        UpdateFiringStance(SIDE_PLAYER);
        EXPECT_EQ(Model::GetMotion(Legs()), LEGS_AIR) << r.jumpFrames << " " << r.lock << " " << r.action;
    }
    Actions()[0].actionFrames = 0;
}

TEST_F(LegsActions, KneelOnFourKeysAndRiseOnV) {
    Machine& m = Player();
    Model::SetMotion(RightArm(), 7);
    Model::SetMotion(LeftArm(), 0);
    m.lockTarget = 10;
    // Three of the four keys do nothing; the fourth kneels and stops the machine.
    Hold({'S', 'F', 'A'});
    // A small movement lets the test see the difference: it survives three keys and is wiped by
    // the fourth.
    m.displacement[0] = 0.1f;
    UpdateFiringStance(SIDE_PLAYER);
    EXPECT_EQ(Model::GetMotion(Legs()), LEGS_IDLE);
    EXPECT_EQ(m.displacement[0], 0.1f);
    Hold({'S', 'F', 'A', 'D'});
    UpdateFiringStance(SIDE_PLAYER);
    EXPECT_EQ(m.displacement[0], 0.0f);
    EXPECT_EQ(Model::GetMotion(Legs()), LEGS_KNEEL);
    // The right arm aims, so it is the left arm that gets a pitch of -1.2 and a yaw of 0.8, while
    // both twists change.
    EXPECT_FLOAT_EQ(Actions()[1].armAngle, -1.2f);
    EXPECT_FLOAT_EQ(Actions()[3].armAngle, 0.8f);
    EXPECT_FLOAT_EQ(LeftTwist(), -3.5f);
    EXPECT_FLOAT_EQ(RightTwist(), -1.8f);
    Draw();

    // Kneeling holds with the keys let go: the aiming arm level, the other
    // arm's lowered pitch at -1.2.
    Actions()[0].armAngle = 0.3f;
    Actions()[1].armAngle = -0.4f;
    Hold({});
    UpdateFiringStance(SIDE_PLAYER);
    EXPECT_EQ(Model::GetMotion(Legs()), LEGS_KNEEL);
    EXPECT_EQ(Actions()[0].armAngle, 0.0f);
    EXPECT_FLOAT_EQ(Actions()[1].armAngle, -1.2f);
    // The twists are not relaxed while kneeling.
    EXPECT_FLOAT_EQ(LeftTwist(), -3.5f);

    // V gets up.
    Hold({'V'});
    UpdateFiringStance(SIDE_PLAYER);
    EXPECT_EQ(Model::GetMotion(Legs()), LEGS_RISE);
    EXPECT_EQ(Actions()[0].armAngle, 0.0f);
    EXPECT_EQ(Actions()[1].armAngle, 0.0f);
    Draw();

    // No lock, or V or a direction held: no kneel.
    const struct {
        int lock;
        uint32_t extra;
    } refusals[] = {{-1, 0}, {10, 'V'}, {10, KEY_UP}, {10, KEY_DOWN}};
    for (const auto& r : refusals) {
        // Back to idle for each row, so that a kneel in one row cannot hide behind the next. All
        // four keys are down, which leaves the lock or the extra key as the reason for the
        // refusal.
        Model::SetMotion(Legs(), LEGS_IDLE);
        m.lockTarget = (int16_t)r.lock;
        if (r.extra)
            Hold({'S', 'F', 'A', 'D', r.extra});
        else
            Hold({'S', 'F', 'A', 'D'});
        UpdateFiringStance(SIDE_PLAYER);
        EXPECT_EQ(Model::GetMotion(Legs()), LEGS_IDLE) << r.lock << " " << r.extra;
    }
}

TEST_F(LegsActions, TwistsRelaxAndThrowsTurnTheTorso) {
    Model::SetMotion(Legs(), LEGS_IDLE);
    // The twist and the yaw of an arm start at the same value here and must ease back together, by
    // 0.2 an update.
    LeftTwist() = 0.5f;
    RightTwist() = -0.3f;
    Actions()[3].armAngle = 0.5f;
    Actions()[2].armAngle = -0.3f;
    Model::SetMotion(LeftArm(), 0);
    Model::SetMotion(RightArm(), 0);
    UpdateFiringStance(SIDE_PLAYER);
    EXPECT_FLOAT_EQ(LeftTwist(), 0.3f);
    EXPECT_FLOAT_EQ(Actions()[3].armAngle, 0.3f);
    EXPECT_FLOAT_EQ(RightTwist(), -0.1f);
    UpdateFiringStance(SIDE_PLAYER);
    UpdateFiringStance(SIDE_PLAYER);
    EXPECT_EQ(RightTwist(), 0.0f);
    EXPECT_EQ(Actions()[2].armAngle, 0.0f);
    // A step may cross zero: 0.5 is 0.3 after one update and -0.1 after three. The fourth update
    // then lands on exactly 0, so the arm does not swing to and fro.
    EXPECT_NEAR(LeftTwist(), -0.1f, 1e-5f);
    UpdateFiringStance(SIDE_PLAYER);
    EXPECT_EQ(LeftTwist(), 0.0f);
    EXPECT_EQ(Actions()[3].armAngle, 0.0f);

    // An arm left in the stance pose with a yaw offset comes back.
    Model::SetMotion(LeftArm(), 3);
    LeftTwist() = 1.6f;
    Actions()[3].armAngle = -1.6f;
    Actions()[1].armAngle = 0.6f;
    // A single update puts the arm back to motion 0 and clears pitch and yaw completely, where the
    // easing above would have taken 1.6 down by just 0.2.
    UpdateFiringStance(SIDE_PLAYER);
    EXPECT_EQ(Model::GetMotion(LeftArm()), 0);
    EXPECT_EQ(Actions()[1].armAngle, 0.0f);
    EXPECT_EQ(Actions()[3].armAngle, 0.0f);

    // During a throw the swinging arms turn the torso by 0.05 an update.
    LeftTwist() = 0.0f;
    RightTwist() = 0.0f;
    Model::SetMotion(Legs(), LEGS_THROW);
    // The sign depends on the arm as well as on its motion: 4 on the right and 6 on the left both
    // add 0.05.
    Model::SetMotion(RightArm(), 4);
    Model::SetMotion(LeftArm(), 6);
    UpdateFiringStance(SIDE_PLAYER);
    UpdateFiringStance(SIDE_PLAYER);
    EXPECT_FLOAT_EQ(RightTwist(), 0.1f);
    EXPECT_FLOAT_EQ(Actions()[2].armAngle, 0.1f);
    EXPECT_FLOAT_EQ(LeftTwist(), 0.1f);
    EXPECT_FLOAT_EQ(Actions()[3].armAngle, 0.1f);
    // Motion 6 on the right and 5 on the left subtract, so one update takes both twists from 0.1
    // back to 0.05.
    Model::SetMotion(RightArm(), 6);
    Model::SetMotion(LeftArm(), 5);
    UpdateFiringStance(SIDE_PLAYER);
    EXPECT_NEAR(RightTwist(), 0.05f, 1e-6f);
    EXPECT_NEAR(LeftTwist(), 0.05f, 1e-6f);
    Draw();
}

TEST_F(LegsActions, OpponentSlidesTakeNoDashJumpKey) {
    // The opponent's legs are the player's model for this test.
    Machine& o = machines[1];
    // The opponent's parts follow in the same array, offset by SIDE_OPPONENT. The model is
    // borrowed, so both sides' legs are now one and the same object.
    partSlots[SIDE_OPPONENT + PART_LEGS].model = Legs();
    Model::SetMotion(Legs(), LEGS_STEP_SLIDE);
    o.busyFrames = 0.0f;
    o.jumpFrames = 0;
    Hold({'V'});
    UpdateLegsActions(SIDE_OPPONENT);
    EXPECT_EQ(o.jumpFrames, 0);
    EXPECT_EQ(o.displacement[1], 0.0f);
    // The slide itself still counts for the opponent; it is just the held V that has no effect on
    // it.
    EXPECT_EQ(o.busyFrames, 1.0f);
    // Gives the borrowed model up before the tear-down, so that it does not turn up in two slots.
    partSlots[SIDE_OPPONENT + PART_LEGS].model = nullptr;
}

TEST_F(LegsActions, OpponentKneelWish) {
    Machine& o = machines[1];
    partSlots[SIDE_OPPONENT + PART_RIGHT_WEAPON].auxFloat4 = 600.0f;
    o.lockTarget = 1;
    // At a distance of 12 the wish to kneel stops the machine, and at 8 it does not, so the limit
    // lies between the two. Both sideways parts are set to show that they are cleared together.
    opponentDistance = 12.0f;
    o.displacement[0] = 0.01f;
    o.displacement[2] = 0.3f;
    UpdateFiringStance(SIDE_OPPONENT);
    EXPECT_EQ(o.displacement[0], 0.0f);
    EXPECT_EQ(o.displacement[2], 0.0f);
    // Near the player it keeps moving.
    opponentDistance = 8.0f;
    o.displacement[2] = 0.3f;
    UpdateFiringStance(SIDE_OPPONENT);
    EXPECT_EQ(o.displacement[2], 0.3f);
    // The weapon value and the distance are globals, put back to zero so that they do not reach
    // into other tests.
    partSlots[SIDE_OPPONENT + PART_RIGHT_WEAPON].auxFloat4 = 0.0f;
    opponentDistance = 0.0f;
}

}  // namespace
