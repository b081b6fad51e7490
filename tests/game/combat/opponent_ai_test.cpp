/*
 * Checks what the opponent decides, which buttons, hand weapons and specials it uses, and how
 * those decisions move it, strike the player and show on screen. PlaceOpponent poses the machine
 * and refreshes the values derived from it, such as distance and facing; a test then writes the
 * conditions it wants into the machine, its part slots and the global timers, and calls one
 * decision or action directly. BattleStep runs both machines through a full update and draw where
 * the order of the steps matters. Chance is controlled in two ways, by the personality's
 * thresholds and by the generator's state, which DrawsTaken and PeekDraw read and put back. The
 * state is global, so a value written before PlaceOpponent can be worked on by the state update
 * inside it.
 */
#include "game/combat/opponent_ai.h"

#include "game/combat/body_weapons.h"
#include "game/combat/hand_weapon.h"
#include "game/combat/legs_actions.h"
#include "game/combat/lock_on.h"
#include "game/combat/opponent_setup.h"
#include "game/combat/shots.h"
#include "game/parts/arms.h"
#include "game/parts/head.h"
#include "game/parts/legs.h"
#include "game/shell/sound_table.h"
#include "tests/game/combat/battle_fixture.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

// A battle with roster entry 2 set up as the opponent, ten units ahead of
// the player and facing it (a machine's front is -(sin yaw, cos yaw)).
class OpponentAi : public BattleTest {
protected:
    // The opponent is placed last, because placing runs UpdateOpponentState on the machine that
    // the set-up calls have just filled. An evade timer of 1000 keeps a plain decision call from
    // re-deciding by itself, so a test that wants a re-decision has to bring it about. At yaw pi
    // the front is -(sin, cos) = (0, +1), which from z = -10 points at the player at the origin.
    void SetUp() override {
        BattleTest::SetUp();
        SetupOpponent(2);
        InitMachineForBattle(SIDE_OPPONENT);
        opponentEvadeTimer = 1000;
        opponentBoostAllowed = 1;
        opponentSightRange = 100.0f;
        PlaceOpponent(0.0f, 0.0f, -10.0f, 3.14159265f);
    }

    Machine& Opponent() { return machines[1]; }
    PartSlot& Slot(int category) { return partSlots[SIDE_OPPONENT + category]; }
    int OpponentLegsMotion() { return Model::GetMotion(Slot(PART_LEGS).model); }

    // Puts the opponent somewhere and brings all that depends on the place up to date. The order
    // matters: the part poses come first, then the body's and legs' model matrices, then
    // UpdateOpponentState, which works out distance and facing. A test that also moves the player
    // must do so before this call, or those values still describe the player's old place. The
    // displacement is cleared so that no earlier movement carries on from the new spot.
    void PlaceOpponent(float x, float y, float z, float yaw) {
        Machine& o = Opponent();
        o.position[0] = x;
        o.position[1] = y;
        o.position[2] = z;
        o.yaw = yaw;
        std::memset(o.displacement, 0, sizeof o.displacement);
        UpdateOpponentPartPoses();
        Model::Update(Slot(PART_BODY).model);
        Model::Update(Slot(PART_LEGS).model);
        UpdateOpponentState();
    }
    // Gives all five thresholds one value. A roll passes when a draw from 0 to 99 less the
    // threshold is above zero, so 100 blocks every roll (99 - 100 = -1) and -1 lets every roll
    // through (0 + 1 = 1).
    static void SetThresholds(int32_t value) {
        opponentPersonality = OpponentPersonality{value, value, value, value, value};
    }

    // One battle update of both machines, then the battle's draw of both;
    // afterOpponent looks at the machines right after the opponent's step.
    void BattleStep(const std::function<void()>& afterOpponent = {}) {
        // No key is down, so the player's update gets no input and what happens in the step comes
        // from the opponent and the battle itself.
        keys.Step({});
        UpdatePlayerMachine();
        UpdateOpponent();
        // The callback sits before the pose pass, because that pass advances the models' frames;
        // after it, the frame the opponent's step had set could no longer be read.
        if (afterOpponent) afterOpponent();
        UpdateCamera();
        UpdateOpponentPartPoses();
        UpdatePlayerPartPoses();
        DetectStepDoubleTap();
        GfxDevice* d = GetDevice();
        SetAmbientColor(0xFF808080u);
        d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
        d->BeginScene();
        DrawStageMeshes();
        DrawOpponentParts();
        DrawPlayerParts();
        DrawPlayerEffects();
        DrawOpponentEffects();
        d->EndScene();
    }
};

// How many draws of the game's generator a call took.
int DrawsTaken(const std::function<void()>& call) {
    // Counts by replay: it notes the state before and after the call, goes back to the first and
    // draws until it meets the second. A call with one draw gives one turn of the loop and the
    // result 1, and the generator ends where the call left it. An unchanged state gives 0. The
    // count stops at 20, so 20 can also stand for more, and the generator is then left 20 draws
    // on.
    const uint32_t before = GetGameRandState();
    call();
    const uint32_t after = GetGameRandState();
    SetGameRandState(before);
    int draws = 0;
    while (GetGameRandState() != after && draws < 20) {
        GameRand();
        draws++;
    }
    return draws;
}

// The next draw's value mod 100, without taking it.
int PeekDraw() {
    // The state is put back after the draw, so the code under test gets this same value as its
    // next draw.
    const uint32_t state = GetGameRandState();
    const int value = GameRand() % 100;
    SetGameRandState(state);
    return value;
}

// Each case peeks at the coming draw, lets the decision take it and compares the two. The
// comparison is strict: with threshold 41 a draw of 41 gives 0 and fails, while 42 gives 1 and
// passes.
TEST_F(OpponentAi, ARollPassesWhenTheDrawLessTheThresholdIsAboveZero) {
    // The punch's roll is its only draw: legs that may punch, the player
    // close and straight ahead.
    Slot(PART_BODY).typeCode = SPECIAL_PUNCH;
    Slot(PART_LEGS).typeCode = LEG_BIPED;
    PlaceOpponent(0.0f, 0.0f, -1.0f, 3.14159265f);
    const struct {
        uint32_t seed;
        int32_t threshold;
    } cases[] = {{1, 0}, {2, 0}, {7, 50}, {11, 50}, {12345, 99}, {99, 100}, {3, 100}, {5, 41}, {8, 77}};
    int passes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        SetGameRandState(c.seed);
        opponentPersonality.melee = c.threshold;
        const int draw = PeekDraw();
        int pressed = 0;
        EXPECT_EQ(DrawsTaken([&] { pressed = DecideOpponentSpecialPressed(); }), 1);
        EXPECT_EQ(pressed, draw - c.threshold > 0 ? 1 : 0);
        if (c.threshold == 100) {
            EXPECT_EQ(pressed, 0);
        }
        passes += pressed;
    }
    // Guards the table itself. If no seed in it gave a passing draw, a decision that returned 0
    // every time would satisfy the loop above.
    EXPECT_GT(passes, 0);
    // A condition before the roll that fails takes no draw at all.
    Slot(PART_LEGS).typeCode = LEG_JUMPING;
    // The legs are tested before the roll. A reordering that drew first would return the same
    // answer here but shift every later draw of the battle, which is why the number of draws is
    // checked and not just the result.
    EXPECT_EQ(DrawsTaken([] { DecideOpponentSpecialPressed(); }), 0);
}

// The kept distance is melee less fire, scaled by maxArmour / armour. With 100 and 0 at full
// armour it is 100, so at distance 1 the opponent backs off and at 150 it closes in. Both come
// without a roll, so they must show in each of the 200 updates, while a button that needs a roll
// must stay off.
TEST_F(OpponentAi, ThresholdsOf100KeepOnlyTheDistanceAndTheShields) {
    SetThresholds(100);
    opponentPersonality.fire = 0;  // keep = 100 * (maxArmour / armour)
    Player().lockTarget = ENEMY_SLOT_OPPONENT;
    Opponent().lockTarget = 1;
    Slot(PART_RIGHT_WEAPON).typeCode = HAND_WEAPON_SHIELD;
    Slot(PART_LEFT_WEAPON).typeCode = HAND_WEAPON_NONE;
    Slot(PART_LEFT_ARM).typeCode = ARM_BLADE;
    PlaceOpponent(0.0f, 0.0f, -1.0f, 3.14159265f);
    for (int update = 0; update < 200; update++) {
        SCOPED_TRACE(update);
        DecideOpponentButtons();
        EXPECT_EQ(opponentButtons, OPPONENT_BACK);
        int fire = 0, charged = 0;
        DecideOpponentHandWeaponFlags(0, &fire, &charged);
        EXPECT_EQ(fire, 1);  // the shield needs no roll
        DecideOpponentHandWeaponFlags(1, &fire, &charged);
        EXPECT_EQ(fire, 0);  // the blade arm's roll never passes
    }
    // Farther than it keeps it closes in, still without boosting.
    PlaceOpponent(0.0f, 0.0f, -150.0f, 3.14159265f);
    DecideOpponentButtons();
    EXPECT_EQ(opponentButtons, OPPONENT_FORWARD);
    // A hit lets the timer go at once, with no step; the re-decision it
    // forces zeroes the turn threshold for the rest of the battle.
    opponentDecisionTimer = 50;
    DecideOpponentButtons();
    EXPECT_EQ(opponentDecisionTimer, 0);
    EXPECT_EQ(Opponent().stepMode, STEP_NONE);
    EXPECT_EQ(opponentPersonality.turn, 0);
}

// With melee 60 and fire 58 the distance kept is 2 at full armour, 4 at half and 8 at a quarter.
// So 1.9, 3.9 and 7.9 are too close and bring the back button, while 2.5 and 4.5 do not.
TEST_F(OpponentAi, TheKeptDistanceGrowsWithDamageAndIsNeverNegative) {
    SetThresholds(100);
    opponentPersonality.melee = 60;
    opponentPersonality.fire = 58;  // keep 2 undamaged
    const struct {
        int32_t armourDivisor;
        float distance;
        int back;
    } cases[] = {{1, 1.9f, 1}, {1, 2.5f, 0}, {2, 3.9f, 1}, {2, 4.5f, 0}, {4, 7.9f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        Opponent().armour = Opponent().maxArmour / c.armourDivisor;
        PlaceOpponent(0.0f, 0.0f, -c.distance, 3.14159265f);
        DecideOpponentButtons();
        EXPECT_EQ((opponentButtons & OPPONENT_BACK) != 0, c.back == 1);
    }
    // Here melee less fire is 0 - 100, a negative distance. Even at 0.5 the opponent is then
    // farther off than it wants to be, so it goes forward.
    opponentPersonality.melee = 0;
    opponentPersonality.fire = 100;
    PlaceOpponent(0.0f, 0.0f, -0.5f, 3.14159265f);
    DecideOpponentButtons();
    EXPECT_NE(opponentButtons & OPPONENT_FORWARD, 0);
}

// A re-decision reloads the evade timer with move * 100, and the same call then counts it down by
// one. Move 0 gives 0 - 1 = -1, which is already due again in the next update; move 50 gives 5000
// - 1 = 4999, and the next call leaves the buttons as they were. The extra bit 0x800 tells the two
// apart, since it survives until the buttons are rebuilt.
TEST_F(OpponentAi, MoveZeroReDecidesEveryUpdate) {
    SetThresholds(100);
    opponentPersonality.move = 0;
    opponentEvadeTimer = -1;
    for (int update = 0; update < 5; update++) {
        opponentButtons |= 0x800;  // no button of its own: only a re-decision clears it
        DecideOpponentButtons();
        EXPECT_EQ(opponentEvadeTimer, -1);
        EXPECT_EQ(opponentButtons & 0x800, 0);
    }
    opponentPersonality.move = 50;
    DecideOpponentButtons();
    EXPECT_EQ(opponentEvadeTimer, 4999);
    opponentButtons |= 0x800;
    DecideOpponentButtons();
    EXPECT_NE(opponentButtons & 0x800, 0);
}

// Follows the decision timer down from 50 for 40 seeds. Above 10 each call re-decides, which shows
// as an evade timer of 30 * 100 - 1 = 2999. A step needs the timer to be above 10 after its
// countdown as well: at 12 it becomes 11 and a step may come, at 11 it becomes 10 and none does.
TEST_F(OpponentAi, AStunReDecidesAndMayStepUntilTheTimerReachesTen) {
    opponentPersonality = OpponentPersonality{50, 100, 100, 30, 100};
    // The player off to the side: it does not face it.
    PlaceOpponent(20.0f, 0.0f, 0.0f, 3.14159265f);
    int steps = 0;
    for (uint32_t seed = 1; seed <= 40; seed++) {
        SetGameRandState(seed);
        opponentDecisionTimer = 10 * 5;
        opponentEvadeTimer = 1000;
        for (int update = 0; update < 60; update++) {
            SCOPED_TRACE(update);
            const int32_t before = opponentDecisionTimer;
            // Cleared before each call, so a step mode found afterwards was set by this very
            // update.
            Opponent().stepMode = STEP_NONE;
            DecideOpponentButtons();
            if (before > 10) {
                EXPECT_EQ(opponentEvadeTimer, 30 * 100 - 1);
            }
            if (before - 1 > 10) {
                // Either it steps, forward since the player is far, or the
                // timer is let go.
                const bool stepped = Opponent().stepMode != STEP_NONE;
                if (stepped) {
                    EXPECT_EQ(Opponent().stepMode, STEP_FORWARD);
                }
                // Without a step the timer must have been let go to 0. With a step it may also
                // have just counted down, in which case the next update is still in the stun range
                // and can roll again.
                EXPECT_TRUE(opponentDecisionTimer == 0 || (stepped && opponentDecisionTimer == before - 1));
                steps += stepped;
            } else {
                EXPECT_EQ(Opponent().stepMode, STEP_NONE);
                // The countdown has no floor: once let go to 0, the timer goes on to -1, -2 and so
                // on.
                EXPECT_EQ(opponentDecisionTimer, before - 1);
            }
            // Put back to 1000 so that a reload to 2999 in the next update can be told from a
            // timer that merely counted on.
            opponentEvadeTimer = 1000;
        }
    }
    // Shows that at least one seed took the stepping branch; otherwise the checks on the step's
    // direction would never have run.
    EXPECT_GT(steps, 0);
    // With the player behind it, it lets the timer go at once, without a step.
    PlaceOpponent(0.0f, 0.0f, 20.0f, 3.14159265f);
    opponentDecisionTimer = 50;
    Opponent().stepMode = STEP_NONE;
    DecideOpponentButtons();
    EXPECT_EQ(opponentDecisionTimer, 0);
    EXPECT_EQ(Opponent().stepMode, STEP_NONE);
}

// While the player is locked on the opponent, the state update hands the opponent's displacement
// on as the locked target's velocity. A running cloak, meaning a special timer that is not zero,
// breaks the lock, and the velocity goes to zero with it.
TEST_F(OpponentAi, TheCloakDropsThePlayersLock) {
    Slot(PART_BODY).typeCode = SPECIAL_CLOAK;
    Player().lockTarget = ENEMY_SLOT_OPPONENT;
    Opponent().displacement[0] = 0.25f;
    UpdateOpponentState();
    EXPECT_EQ(Player().lockTarget, ENEMY_SLOT_OPPONENT);
    EXPECT_EQ(lockedTargetVelocity[0], 0.25f);
    SpecialTimer(1) = 5;
    // Set again so that the zero velocity checked below comes from the lost lock and not from an
    // opponent that stands still.
    Opponent().displacement[0] = 0.25f;
    UpdateOpponentState();
    EXPECT_EQ(Player().lockTarget, -1);
    EXPECT_EQ(lockedTargetVelocity[0], 0.0f);
}

// The right weapon's range of 50 alone lets the test run, as the other two ranges are zero. The
// box lists left, bottom, top and right, and its edges do not count as inside: the point (340,
// 320) is in when 339 < 340 < 341 and 319 < 320 < 321, but a left edge of 340 already shuts it
// out. An auto-lock head skips the box, yet still needs the player in front and no wall nearer.
TEST_F(OpponentAi, TheSightTestAndItsBoxEdges) {
    Slot(PART_RIGHT_WEAPON).auxFloat4 = 50.0f;
    Slot(PART_LEFT_WEAPON).auxFloat4 = 0.0f;
    Slot(PART_BODY).auxFloat4 = 0.0f;
    Slot(PART_HEAD).typeCode = HEAD_NORMAL;
    // The player straight ahead at the same height lands on (340, 320).
    const struct {
        const char* what;
        OpponentLockBox box;
        int head;
        float sightRange;
        float playerX;
        int expected;
    } cases[] = {
        {"inside", {339, 321, 319, 341}, HEAD_NORMAL, 100.0f, 0.0f, 1},
        {"on the left edge", {340, 321, 319, 341}, HEAD_NORMAL, 100.0f, 0.0f, -1},
        {"on the right edge", {339, 321, 319, 340}, HEAD_NORMAL, 100.0f, 0.0f, -1},
        {"on the top edge", {339, 321, 320, 341}, HEAD_NORMAL, 100.0f, 0.0f, -1},
        {"on the bottom edge", {339, 320, 319, 341}, HEAD_NORMAL, 100.0f, 0.0f, -1},
        {"a type-3 head off the box", {0, 1, 0, 1}, HEAD_AUTO_LOCK, 100.0f, 0.0f, 1},
        {"a wall nearer than the player", {339, 321, 319, 341}, HEAD_NORMAL, 9.0f, 0.0f, -1},
        {"a type-3 head, the player beside", {0, 1, 0, 1}, HEAD_AUTO_LOCK, 100.0f, 15.0f, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opponentLockBox = c.box;
        Slot(PART_HEAD).typeCode = c.head;
        Player().position[0] = c.playerX;
        PlaceOpponent(0.0f, 0.0f, -10.0f, 3.14159265f);
        opponentSightRange = c.sightRange;
        // 7 is neither of the two answers, 1 and -1, so a flag that was left untouched can be
        // recognised.
        Opponent().lockTarget = 7;
        UpdateOpponentSight();
        EXPECT_EQ(Opponent().lockTarget, c.expected);
    }
    // Beyond every range the flag keeps its value; the body's range tests
    // even a player off the screen.
    Player().position[0] = 0.0f;
    Slot(PART_HEAD).typeCode = HEAD_NORMAL;
    // At 60 the player is beyond the weapon's 50, so the flag keeps its 7. Raising the body's
    // range to 70 brings the test back, and it then fails on the box (0, 1, 0, 1) left over from
    // the last case.
    PlaceOpponent(0.0f, 0.0f, -60.0f, 3.14159265f);
    Opponent().lockTarget = 7;
    UpdateOpponentSight();
    EXPECT_EQ(Opponent().lockTarget, 7);
    Slot(PART_BODY).auxFloat4 = 70.0f;
    UpdateOpponentSight();
    EXPECT_EQ(Opponent().lockTarget, -1);  // a normal head, off the tiny box
}

// Since every roll passes, a fire flag of 0 must come from a condition of the weapon kind. The
// draws column fixes where the roll stands among the conditions: a blade arm too far away still
// takes its draw, so there the roll precedes the distance, while an energy gun with a short gauge
// takes none, so there the gauge comes first. Changing that order would shift all later random
// decisions.
TEST_F(OpponentAi, HandWeaponFlagsByKind) {
    opponentPersonality = OpponentPersonality{-1, -1, -1, -1, -1};  // every roll passes
    Slot(PART_RIGHT_ARM).typeCode = ARM_PLAIN;
    Model* arm = Slot(PART_RIGHT_ARM).model;
    const struct {
        const char* what;
        int kind;
        int armKind;
        float distance;
        bool sighted, ready, full, ammo, locked, homing;
        int32_t energy;
        int fire, charged, draws;
    } cases[] = {
        {"no weapon, blade arm, close", HAND_WEAPON_NONE, ARM_BLADE, 1.5f, 0, 0, 0, 0, 0, 0, 5000, 1, 0, 1},
        {"no weapon, plain arm", HAND_WEAPON_NONE, ARM_PLAIN, 1.5f, 0, 0, 0, 0, 0, 0, 5000, 0, 0, 0},
        {"no weapon, blade arm, far", HAND_WEAPON_NONE, ARM_BLADE, 2.5f, 0, 0, 0, 0, 0, 0, 5000, 0, 0, 1},
        {"gun", HAND_WEAPON_GUN, ARM_PLAIN, 20.0f, 1, 1, 0, 1, 0, 0, 5000, 1, 0, 1},
        {"gun out of ammo", HAND_WEAPON_GUN, ARM_PLAIN, 20.0f, 1, 1, 0, 0, 0, 0, 5000, 0, 0, 1},
        {"shotgun unsighted", HAND_WEAPON_SHOTGUN, ARM_PLAIN, 20.0f, 0, 1, 0, 1, 0, 0, 5000, 0, 0, 1},
        {"energy gun", HAND_WEAPON_ENERGY_GUN, ARM_PLAIN, 20.0f, 1, 1, 1, 0, 0, 0, 5000, 1, 0, 1},
        {"energy gun, gauge short", HAND_WEAPON_ENERGY_GUN, ARM_PLAIN, 20.0f, 1, 1, 0, 0, 0, 0, 5000, 0, 0, 0},
        {"gun-blade near", HAND_WEAPON_GUN_BLADE, ARM_PLAIN, 4.0f, 1, 1, 1, 0, 0, 0, 5000, 1, 1, 1},
        {"gun-blade low energy", HAND_WEAPON_ENERGY_GUN_BLADE, ARM_PLAIN, 6.0f, 1, 1, 1, 0, 0, 0, 900, 0, 0, 1},
        {"gun-blade's sword far", HAND_WEAPON_GUN_BLADE_SWORD, ARM_PLAIN, 6.0f, 1, 1, 1, 1, 0, 0, 5000, 0, 1, 0},
        {"energy sword near", HAND_WEAPON_ENERGY_GUN_BLADE_SWORD, ARM_PLAIN, 4.0f, 1, 1, 1, 1, 0, 0, 5000, 0, 0, 0},
        {"shield", HAND_WEAPON_SHIELD, ARM_PLAIN, 20.0f, 0, 0, 0, 0, 0, 0, 5000, 1, 0, 0},
        {"blade shield near", HAND_WEAPON_BLADE_SHIELD, ARM_PLAIN, 4.0f, 0, 0, 0, 0, 0, 0, 5000, 0, 1, 0},
        {"blade shield guard far", HAND_WEAPON_BLADE_SHIELD_GUARD, ARM_PLAIN, 6.0f, 0, 0, 0, 0, 0, 0, 5000, 1, 1, 0},
        {"boomerang", HAND_WEAPON_BOOMERANG, ARM_PLAIN, 4.0f, 0, 0, 0, 0, 0, 0, 5000, 1, 0, 1},
        {"boomerang far", HAND_WEAPON_BOOMERANG, ARM_PLAIN, 6.0f, 0, 0, 0, 0, 0, 0, 5000, 0, 0, 1},
        {"energy gun shield near", HAND_WEAPON_EN_GUN_SHIELD, ARM_PLAIN, 4.0f, 1, 1, 1, 0, 0, 0, 5000, 1, 1, 1},
        {"its guard, locked", HAND_WEAPON_EN_GUN_SHIELD_GUARD, ARM_PLAIN, 6.0f, 0, 0, 0, 0, 1, 0, 5000, 1, 1, 1},
        {"its guard, unlocked", HAND_WEAPON_EN_GUN_SHIELD_GUARD, ARM_PLAIN, 4.0f, 0, 0, 0, 0, 0, 0, 5000, 0, 0, 1},
        {"energy shield", HAND_WEAPON_ENERGY_SHIELD, ARM_PLAIN, 6.0f, 0, 0, 0, 0, 1, 0, 5000, 1, 0, 1},
        {"intercept shield, a missile", HAND_WEAPON_INTERCEPT_SHIELD, ARM_PLAIN, 20.0f, 0, 1, 0, 1, 0, 1, 5000, 1, 0, 0},
        {"intercept shield, none", HAND_WEAPON_INTERCEPT_SHIELD, ARM_PLAIN, 20.0f, 0, 1, 0, 1, 0, 0, 5000, 0, 1, 0},
        {"its guard, a missile", HAND_WEAPON_INTERCEPT_SHIELD_GUARD, ARM_PLAIN, 20.0f, 0, 0, 0, 0, 0, 1, 5000, 1, 1, 0},
        {"blade", HAND_WEAPON_BLADE, ARM_PLAIN, 1.0f, 1, 1, 1, 1, 1, 1, 5000, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Slot(PART_RIGHT_WEAPON).typeCode = c.kind;
        Slot(PART_RIGHT_WEAPON).auxInt7 = c.ammo ? 3 : 0;
        Slot(PART_RIGHT_ARM).typeCode = c.armKind;
        PlaceOpponent(0.0f, 0.0f, -c.distance, 3.14159265f);
        Machine& o = Opponent();
        o.lockTarget = c.sighted ? 1 : -1;
        weaponActions[1][0].state = c.ready ? 0 : 3;
        o.readyGauge = c.full ? 2 * (o.maxEnergy + o.maxReserve) : 0;
        o.energy = c.energy;
        Player().lockTarget = c.locked ? ENEMY_SLOT_OPPONENT : -1;
        shots[0][17].state = c.homing ? SHOT_STATE_FLYING : SHOT_STATE_FREE;
        // The kind stays homing even when the shot slot is free, so the cases without a missile
        // also check that a free slot's leftover kind is ignored.
        shots[0][17].kind = GUIDE_HOMING;
        // Both start at -1, which no case expects, so a path that forgets to write one of the
        // flags fails.
        int fire = -1, charged = -1;
        EXPECT_EQ(DrawsTaken([&] { DecideOpponentHandWeaponFlags(0, &fire, &charged); }), c.draws);
        EXPECT_EQ(fire, c.fire);
        EXPECT_EQ(charged, c.charged);
    }
    // A bit drone counts as a missile; a straight shot does not.
    Slot(PART_RIGHT_WEAPON).typeCode = HAND_WEAPON_INTERCEPT_SHIELD_GUARD;
    int fire = 0, charged = 0;
    for (int guidance : {GUIDE_BIT, GUIDE_STRAIGHT}) {
        shots[0][17].state = SHOT_STATE_FLYING;
        shots[0][17].kind = guidance;
        DecideOpponentHandWeaponFlags(0, &fire, &charged);
        EXPECT_EQ(charged, guidance == GUIDE_BIT ? 1 : 0);
    }
    // Without its arm model a shield reads as not guarding.
    Slot(PART_RIGHT_ARM).model = nullptr;
    Slot(PART_RIGHT_WEAPON).typeCode = HAND_WEAPON_SHIELD;
    DecideOpponentHandWeaponFlags(0, &fire, &charged);
    EXPECT_EQ(fire, 1);
    Slot(PART_RIGHT_ARM).model = arm;
}

// A press both starts and ends a special, so the expected 1 has two meanings. A barrier at rest is
// pressed when a hit has set the decision timer to 20; one that is running (400) is pressed to end
// it once energy is down to 1500. The ex-boost starts with the evade timer at 400 but waits at
// 600, and when running it is ended at distance 2. The last case makes every condition favourable
// for a kind that does not exist and still expects 0.
TEST_F(OpponentAi, SpecialPressedByKind) {
    opponentPersonality = OpponentPersonality{-1, -1, -1, -1, -1};
    const struct {
        const char* what;
        int kind;
        float distance;
        int32_t state, energy;
        bool full, sighted, homing;
        int32_t decisionTimer, evadeTimer, jumpFrames, leftAmmo;
        int pressed;
    } cases[] = {
        {"punch close", SPECIAL_PUNCH, 1.5f, 0, 5000, 1, 0, 0, 0, 1000, 0, 1, 1},
        {"punch too far", SPECIAL_PUNCH, 2.5f, 0, 5000, 1, 0, 0, 0, 1000, 0, 1, 0},
        {"body weapon ready and sighted", SPECIAL_BODY_WEAPON, 20.0f, -1, 5000, 1, 1, 0, 0, 1000, 0, 1, 1},
        {"body weapon reloading", SPECIAL_BODY_WEAPON, 20.0f, 0, 5000, 1, 1, 0, 0, 1000, 0, 1, 0},
        {"hover lets go on the ground", SPECIAL_HOVER, 20.0f, 5, 5000, 0, 0, 0, 0, 1000, 0, 1, 1},
        {"ex-boost dash", SPECIAL_EX_BOOST, 20.0f, 0, 6000, 1, 0, 0, 0, 400, 0, 1, 1},
        {"ex-boost waits", SPECIAL_EX_BOOST, 20.0f, 0, 6000, 1, 0, 0, 0, 600, 0, 1, 0},
        {"ex-boost stops close", SPECIAL_EX_BOOST, 2.0f, 400, 6000, 0, 0, 0, 0, 600, 0, 1, 1},
        {"interceptor, a missile", SPECIAL_MISSILE_INTERCEPTOR, 20.0f, 0, 5000, 0, 0, 1, 0, 1000, 0, 1, 1},
        {"interceptor, none", SPECIAL_MISSILE_INTERCEPTOR, 20.0f, 0, 5000, 0, 0, 0, 0, 1000, 0, 1, 0},
        {"barrier when hit", SPECIAL_BARRIER, 20.0f, 0, 5000, 1, 0, 0, 20, 1000, 0, 1, 1},
        {"barrier drops low", SPECIAL_BARRIER, 20.0f, 400, 1500, 0, 0, 0, 0, 1000, 0, 1, 1},
        {"barrier idle", SPECIAL_BARRIER, 20.0f, 0, 5000, 1, 0, 0, 0, 1000, 0, 1, 0},
        {"beam sword, left hand empty", SPECIAL_BEAM_SWORD, 20.0f, 0, 5000, 0, 0, 0, 0, 1000, 0, 0, 1},
        {"beam sword, left hand loaded", SPECIAL_BEAM_SWORD, 20.0f, 0, 5000, 0, 0, 0, 0, 1000, 0, 1, 0},
        {"phase spin when hit", SPECIAL_PHASE_SPIN, 20.0f, 0, 5000, 1, 0, 0, 20, 1000, 0, 1, 1},
        {"cloak when hit", SPECIAL_CLOAK, 20.0f, 0, 5000, 1, 0, 0, 20, 1000, 0, 1, 1},
        {"cloak off when low", SPECIAL_CLOAK, 20.0f, 1, 1500, 0, 0, 0, 0, 1000, 0, 1, 1},
        {"no such special", 9, 1.0f, 0, 9000, 1, 1, 1, 20, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Slot(PART_BODY).typeCode = c.kind;
        Slot(PART_LEGS).typeCode = LEG_BIPED;
        Slot(PART_LEFT_WEAPON).auxInt7 = c.leftAmmo;
        PlaceOpponent(0.0f, 0.0f, -c.distance, 3.14159265f);
        Machine& o = Opponent();
        // The case's values go in after PlaceOpponent, so that the state update inside it cannot
        // change them before the decision reads them.
        SpecialTimer(1) = c.state;
        o.energy = c.energy;
        o.readyGauge = c.full ? 2 * (o.maxEnergy + o.maxReserve) : 0;
        o.lockTarget = c.sighted ? 1 : -1;
        o.jumpFrames = c.jumpFrames;
        opponentDecisionTimer = c.decisionTimer;
        opponentEvadeTimer = c.evadeTimer;
        shots[0][3].state = c.homing ? SHOT_STATE_FLYING : SHOT_STATE_FREE;
        shots[0][3].kind = GUIDE_HOMING;
        EXPECT_EQ(DecideOpponentSpecialPressed(), c.pressed);
    }
}

// The practice target must leave the decision before any timer is touched: an overdue evade timer
// of -5 would otherwise be reloaded and counted down. Seeing it still at -5 proves more than the
// empty buttons do.
TEST_F(OpponentAi, OnlyThePracticeTargetIdlesARivalAfterItActs) {
    SetupOpponent(OPPONENT_PRACTICE_TARGET);
    InitMachineForBattle(SIDE_OPPONENT);
    PlaceOpponent(0.0f, 0.0f, -10.0f, 3.14159265f);
    opponentEvadeTimer = -5;
    DecideOpponentButtons();
    EXPECT_EQ(opponentButtons, 0);
    EXPECT_EQ(opponentEvadeTimer, -5);
    // A rival keeps the arena's reward bits, but it is no practice target.
    SetupOpponent(-1);
    // Makes sure the rival really carries the reward bit; without it the case would not show that
    // the bit alone does not idle an opponent.
    ASSERT_EQ(arenaRewardBits, 1);
    InitMachineForBattle(SIDE_OPPONENT);
    PlaceOpponent(0.0f, 0.0f, -10.0f, 3.14159265f);
    DecideOpponentButtons();
    EXPECT_NE(opponentButtons & (OPPONENT_FORWARD | OPPONENT_BACK), 0);
    // A destroyed opponent decides nothing either.
    opponentButtons = 0;
    Opponent().armour = 0;
    DecideOpponentButtons();
    EXPECT_EQ(opponentButtons, 0);
}

// With both machines on one spot the direction between them has length zero, and dividing by it
// would give NaN, which then spreads through yaw and position. Distance, facing and side are
// expected to be plain zeros instead. Thresholds of -1 let every roll pass, so the decision is not
// cut short by chance before it uses them.
TEST_F(OpponentAi, OneSpotGivesNoNaN) {
    Slot(PART_RIGHT_WEAPON).auxFloat4 = 50.0f;
    Slot(PART_BODY).auxFloat4 = 50.0f;
    Slot(PART_HEAD).typeCode = HEAD_AUTO_LOCK;
    PlaceOpponent(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(opponentDistance, 0.0f);
    EXPECT_EQ(opponentFacingDot, 0.0f);
    EXPECT_EQ(opponentSideCross, 0.0f);
    UpdateOpponentSight();
    EXPECT_EQ(Opponent().lockTarget, -1);  // it does not face a player on its own spot
    SetThresholds(-1);
    DecideOpponentButtons();
    EXPECT_FALSE(std::isnan(Opponent().yaw));
    BattleStep();
    for (float p : Opponent().position) EXPECT_FALSE(std::isnan(p));
}

TEST_F(OpponentAi, ButtonsMoveTurnAndStrafeTheMachine) {
    float forward[2];
    {
        // Row 2 of the body's world matrix is its z axis, and its x and z parts give the walking
        // direction on the ground. It is read before any button is applied, because turning
        // changes the heading.
        const Matrix& w = Slot(PART_BODY).model->world;
        forward[0] = w.m[2][0];
        forward[1] = w.m[2][2];
    }
    Machine& o = Opponent();
    const float walk = Slot(PART_LEGS).auxFloat2 + o.overweightFactor;
    const float turn = Slot(PART_LEGS).auxFloat3;
    Slot(PART_LEGS).typeCode = LEG_BIPED;

    opponentButtons = OPPONENT_FORWARD | OPPONENT_TURN_LEFT;
    const float yaw = o.yaw;
    ApplyOpponentButtons();
    EXPECT_FLOAT_EQ(o.displacement[0], walk * forward[0]);
    EXPECT_FLOAT_EQ(o.displacement[2], walk * forward[1]);
    EXPECT_FLOAT_EQ(o.yaw, yaw + turn * 0.5f);

    // Cleared so that the sideways movement checked below comes from the strafe alone and not from
    // the walk before it.
    std::memset(o.displacement, 0, sizeof o.displacement);
    opponentButtons = OPPONENT_STRAFE_LEFT;
    Slot(PART_LEGS).auxFloat1 = 0.0f;
    o.roll = 0.0f;
    ApplyOpponentButtons();
    EXPECT_FLOAT_EQ(Slot(PART_LEGS).auxFloat1, turn + 0.05f);
    EXPECT_FLOAT_EQ(o.roll, -0.07f);
    EXPECT_NE(o.displacement[0] * o.displacement[0] + o.displacement[2] * o.displacement[2], 0.0f);
    // Hover legs do not twist.
    Slot(PART_LEGS).typeCode = LEG_HOVER;
    Slot(PART_LEGS).auxFloat1 = 0.5f;
    opponentButtons = OPPONENT_STRAFE_RIGHT;
    ApplyOpponentButtons();
    // The twist falls from 0.5 by the return of 0.2. Legs that do twist would have added the
    // strafe's own share in the same call.
    EXPECT_FLOAT_EQ(Slot(PART_LEGS).auxFloat1, 0.3f);  // only the return of the left side

    // The legs' motion follows the buttons, and a jump takes over from 18 on.
    opponentButtons = OPPONENT_BACK;
    PickOpponentLegsMotion();
    EXPECT_EQ(OpponentLegsMotion(), LEGS_WALK_BACK);
    o.jumpFrames = 18;
    PickOpponentLegsMotion();
    EXPECT_EQ(OpponentLegsMotion(), LEGS_AIR);
}

// The jump uses up its button, so holding it over does not start a second one. With no direction
// pressed it counts as a standing jump.
TEST_F(OpponentAi, TheJumpButtonJumpsAndDashJumpsASlide) {
    Machine& o = Opponent();
    opponentButtons = OPPONENT_JUMP;
    UpdateOpponentJump();
    EXPECT_EQ(OpponentLegsMotion(), LEGS_JUMP);
    EXPECT_EQ(o.jumpFrames, 2);
    EXPECT_EQ(opponentButtons & OPPONENT_JUMP, 0);
    EXPECT_EQ(o.standingJump, 1);
    EXPECT_TRUE(SampleSounds::Playing(SOUND_JUMP));

    // In a slide the jump button is its dash-jump key.
    o.jumpFrames = 0;
    std::memset(o.displacement, 0, sizeof o.displacement);
    Model::SetMotion(Slot(PART_LEGS).model, LEGS_STEP_SLIDE);
    ASSERT_EQ(OpponentLegsMotion(), LEGS_STEP_SLIDE);
    // First an update without the button: the slide alone must not jump. With the button the jump
    // count starts at 18, the count from which PickOpponentLegsMotion shows the air motion, so the
    // jump's opening is skipped.
    opponentButtons = 0;
    UpdateLegsActions(SIDE_OPPONENT);
    EXPECT_EQ(o.jumpFrames, 0);
    opponentButtons = OPPONENT_JUMP;
    UpdateLegsActions(SIDE_OPPONENT);
    EXPECT_EQ(o.jumpFrames, 18);
    EXPECT_FLOAT_EQ(o.displacement[1], 0.8f);
}

// Motions the opponent's step sets in every update start again each time:
// right after the step the model is on motion 0's first frame, and the pose
// pass steps it once, never further. The booster while boosting is not
// allowed, and the legs of the opponent standing over the player's wreck.
TEST_F(OpponentAi, TheMotionsItsStepSetsInEveryUpdateHoldTheirFirstPose) {
    SetThresholds(100);
    const struct {
        const char* what;
        int category;
        int from;  // the motion it plays before
        bool playerDestroyed;
    } cases[] = {
        {"booster without boost", PART_BOOSTER, 1, false},
        {"legs over the wreck", PART_LEGS, LEGS_WALK, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Model* model = Slot(c.category).model;
        ASSERT_NE(model, nullptr);
        const uint16_t first = model->motionStart[0];
        ASSERT_NE(first, MOTION_NONE);
        // Another motion plays first, so the opponent's step really has to switch to motion 0 in
        // the first update. The wreck case comes last in the table because it leaves the player's
        // armour at 0.
        Model::SetMotion(model, c.from);
        if (c.playerDestroyed) Player().armour = 0;
        for (int update = 0; update < 30; update++) {
            SCOPED_TRACE(update);
            opponentBoostAllowed = 0;
            Opponent().lockTarget = -1;
            // Declared outside the callback because it carries the expected frame across the pose
            // pass: it is filled right after the opponent's step and compared once BattleStep has
            // returned.
            Model stepped{};
            BattleStep([&] {
                ASSERT_EQ(Model::GetMotion(model), 0);
                EXPECT_EQ(model->frame, first);
                stepped = *model;  // shares the tables, steps only its own frame
                Model::AdvanceFrame(&stepped);
            });
            EXPECT_EQ(model->frame, stepped.frame) << "one step from the first frame";
        }
    }
}

// State 1 means the slash still has its blow to give, and the hit sets it to 0, so one slash costs
// the player its 100 armour once. The call without a model comes first and must leave the state at
// 1, or the second call would have nothing left to strike with.
TEST_F(OpponentAi, TheBladeTipHitsThePlayerButNotWithoutItsModel) {
    Model* arm = Slot(PART_RIGHT_ARM).model;
    Model* weapon = Slot(PART_RIGHT_WEAPON).model;
    ASSERT_NE(arm, nullptr);
    Model::SetMotion(arm, 4);
    if (Model::GetMotion(arm) != 4) GTEST_SKIP() << "the sample arm has no swing";
    opponentPersonality.melee = 100;
    Matrix bone;
    ASSERT_TRUE(GetPartBoneWorld(weapon, 0, &bone));
    // Row 3 of the bone's matrix is its origin and row 2 its z axis with the scale still in it, so
    // the player goes 50 bone units down that axis. If the axis had length 0.03, that would be 50
    // * 0.03 = 1.5 from the bone.
    for (int axis = 0; axis < 3; axis++) Player().position[axis] = bone.m[3][axis] - 50.0f * bone.m[2][axis];
    weaponActions[1][0].state = 1;
    UpdateOpponentMelee(0, nullptr, 0, 100, 2.0f);
    EXPECT_EQ(weaponActions[1][0].state, 1);  // no model, no tip
    const int armour = Player().armour;
    UpdateOpponentMelee(0, weapon, 0, 100, 2.0f);
    EXPECT_EQ(weaponActions[1][0].state, 0);
    EXPECT_EQ(Player().armour, armour - 100) << "the blow costs the player its damage";
    EXPECT_EQ(Player().stunFrames, 20);
}

// Draws the same scene without and with a running barrier and counts the pixels that differ. More
// than 500 must change, which a few stray pixels from the moving machines would not reach.
TEST_F(OpponentAi, TheOpponentsEffectsShowAndItsFlashLightsUp) {
    Machine& o = Opponent();
    PlaceOpponent(0.0f, 0.0f, -4.0f, 3.14159265f);
    Slot(PART_BODY).typeCode = SPECIAL_BARRIER;
    o.effectColour[0] = 1.0f;
    InitMachineForBattle(SIDE_OPPONENT);
    BattleStep();
    const BackBuffer without = ReadBack();
    SpecialTimer(1) = 400;
    UpdateOpponentState();
    // Set a second time so that the drawn step starts from the full 400, whatever the state update
    // before it took off.
    SpecialTimer(1) = 400;
    BattleStep();
    const BackBuffer with = ReadBack();
    int changed = 0;
    for (size_t i = 0; i < with.pixels.size(); i++) changed += with.pixels[i] != without.pixels[i];
    EXPECT_GT(changed, 500);

    // A gun without its muzzle bone counts its flash down but lights nothing.
    Slot(PART_RIGHT_WEAPON).typeCode = HAND_WEAPON_GUN;
    Model* gun = Slot(PART_RIGHT_WEAPON).model;
    Slot(PART_RIGHT_WEAPON).model = nullptr;
    o.muzzleFlashFrames[0] = 5;
    DrawOpponentEffects();
    EXPECT_EQ(o.muzzleFlashFrames[0], 4);
    GfxLight light{};
    // The light structure starts zeroed, so a failed read would also show range 0. Checking the
    // result first makes sure the range below was really read from the device.
    ASSERT_GE(GetDevice()->GetLight(2, &light), 0);
    EXPECT_EQ(light.range, 0.0f);
    Slot(PART_RIGHT_WEAPON).model = gun;
}

// Two runs of the whole battle from one generator state.
TEST_F(OpponentAi, OneGeneratorStateGivesOneButtonTrace) {
    // Both runs must start alike, so machines, places and timers are all set anew. The generator
    // is seeded last: draws taken during the set-up then cannot shift the first update's
    // decisions.
    auto run = [&] {
        SetupOpponent(2);
        InitMachineForBattle(SIDE_OPPONENT);
        InitMachineForBattle(SIDE_PLAYER);
        PlaceMachine(0.0f, 0.0f, 0.0f, 0.0f);
        opponentEvadeTimer = 0;
        opponentDecisionTimer = 0;
        opponentBoostAllowed = 1;
        PlaceOpponent(0.0f, 0.0f, -12.0f, 3.14159265f);
        SetGameRandState(4242);
        std::vector<int32_t> trace;
        for (int update = 0; update < 600; update++) {
            BattleStep();
            trace.push_back(opponentButtons);
        }
        return trace;
    };
    const float start[3] = {0.0f, 0.0f, -12.0f};
    const std::vector<int32_t> first = run();
    // Measured between the two runs, because the second one puts the opponent back at its start.
    float moved = 0.0f;
    for (int axis = 0; axis < 3; axis++) moved += std::fabs(Opponent().position[axis] - start[axis]);
    const std::vector<int32_t> second = run();
    EXPECT_EQ(first, second);
    EXPECT_GT(moved, 0.5f);
    int changes = 0;
    for (size_t i = 1; i < first.size(); i++) changes += first[i] != first[i - 1];
    // Two traces in which nothing happens would also be equal. The distance moved and more than
    // five button changes show that the opponent was really deciding.
    EXPECT_GT(changes, 5);
}

}  // namespace
