// What a hit does to a machine, the knock-back of hits, and the blade clash,
// on the default machine against roster entry 2.
#include "game/combat/hits.h"

#include "engine/particle.h"
#include "engine/sound.h"
#include "game/combat/body_weapons.h"
#include "game/combat/explosions.h"
#include "game/shell/sound_table.h"
#include "tests/game/combat/battle_fixture.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Checks damage, knock-back and the blade clash by setting the global machines, part slots and
// enemies by hand, running one combat routine and comparing the state it leaves. Hits puts the
// opponent 3 ahead of the player, facing it, and supplies the slot and particle helpers. Knockback
// builds on it with fixed punch powers and forward axes, BladeClash with two machines already
// locked together. Because the state is global, tests that loop over cases put back what an
// earlier case changed before they arrange the next one.
class Hits : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        SetupOpponent(2);
        InitMachineForBattle(SIDE_OPPONENT);
        machines[1].position[0] = 0.0f;
        machines[1].position[1] = 0.0f;
        machines[1].position[2] = -3.0f;
        machines[1].yaw = 3.14159265f;
        // Runs after the position and yaw are set, so that the part poses are worked out from the
        // new placement.
        UpdateOpponentPartPoses();
        std::memset(wreckExplosions, 0, sizeof wreckExplosions);
        SetParticleMesh(nullptr);
    }

    // A base is an offset into partSlots, 0 for the player and 8 for the opponent, so base plus
    // category picks one part of one machine. SideOfBase turns the same base into the index 0 or 1
    // used for machines.
    static PartSlot& Slot(int base, int category) { return partSlots[base + category]; }

    // The machine at the origin with its parts apart from one another: the
    // legs at its feet, the body 5 up, the head 10 up and the arms 5 to
    // either side of the body, so a hit point names the part it is near.
    static void SpreadParts(int base) {
        Machine& m = machines[SideOfBase(base)];
        m.position[0] = m.position[1] = m.position[2] = 0.0f;
        const float points[5][3] = {{0, 0, 0}, {0, 5, 0}, {0, 10, 0}, {5, 5, 0}, {-5, 5, 0}};
        // The loop starts at the body because the legs are hit at the machine's own position, set
        // to the origin above. The first row of points stands for them and is not copied.
        for (int category = PART_BODY; category <= PART_LEFT_ARM; category++) {
            std::memcpy(Slot(base, category).attachPoint, points[category], sizeof points[category]);
        }
    }

    static int LiveParticles() {
        int live = 0;
        for (const Particle& p : particles) live += p.active ? 1 : 0;
        return live;
    }
};

// --- Hits -----------------------------------------------------------------

struct HitCase {
    const char* name;
    // 0 for the player or 8 for the opponent, as an offset into partSlots.
    int base;
    // Puts the machine into the state under test. It runs after the shared reset and before the
    // armour is read, so what it changes itself does not count as damage.
    void (*arrange)(int base);
    int damage;
    float point[3];
    // Armour the machine as a whole loses. It can be lost without a part being touched, as when a
    // blow passes a guard or lands too far from the parts.
    int armourLost;
    int partHit;       // the category that took the damage too, -1 none
    int stunAfter;     // the hit's stun is 15
    int guardLeft;     // the guarding weapon's durability after, -1 none
    bool guardSound;
};

// Right hand: radius 3, strength 40, durability 100; left hand: radius 10,
// strength 20, durability 60.
void Guard(int base, int hand) {
    // Motion 2 on an arm is what makes the hit code treat that hand's weapon as guarding. The
    // hand, 0 for right and 1 for left, is added to the right arm's category.
    Model::SetMotion(partSlots[base + PART_RIGHT_ARM + hand].model, 2);
    ASSERT_EQ(Model::GetMotion(partSlots[base + PART_RIGHT_ARM + hand].model), 2);
}
void RightGuard(int base) { Guard(base, 0); }
void LeftGuard(int base) { Guard(base, 1); }
void BothGuard(int base) {
    Guard(base, 0);
    Guard(base, 1);
}
void Barrier(int base) {
    // The barrier is up from 361 on the special timer, so 361 and 360 sit on either side of the
    // limit. The body's auxInt6 is its strength: of a blow of 30 it takes 25 and lets 5 through.
    SpecialTimer(SideOfBase(base)) = 361;
    partSlots[base + PART_BODY].auxInt6 = 25;
}
void BarrierDown(int base) {
    SpecialTimer(SideOfBase(base)) = 360;
    partSlots[base + PART_BODY].auxInt6 = 25;
}
// A stun above 1 makes the machine ignore hits, so this 2 stays as it is, while the 1 below lets
// the hit in and is replaced by its 15.
void Stunned(int base) { machines[SideOfBase(base)].stunFrames = 2; }
void BarelyStunned(int base) { machines[SideOfBase(base)].stunFrames = 1; }
void Spinning(int base) { machines[SideOfBase(base)].spinDirection = -1; }
// Brings the body down to height 1, so that a hit at 0.5 is equally near the legs at 0 and the
// body. The order in which parts are tried then decides, and legs at armour 0 drop out of it.
void BodyLow(int base) { partSlots[base + PART_BODY].attachPoint[1] = 1.0f; }
void BodyLowLegsBroken(int base) {
    BodyLow(base);
    partSlots[base + PART_LEGS].armour = 0;
}
void Nothing(int) {}

// Each row is one hit on a freshly reset machine. A guard takes off its strength but wears by the
// whole damage, down to 0 at the lowest: a blow of 150 on strength 40 costs 110 armour and all 100
// durability. A guard whose radius the hit is outside stops nothing and does not wear. With both
// hands guarding, the right one is asked first, and at distance 5, beyond its radius of 3, the
// expected loss is still 0.
TEST_F(Hits, AHitCostsWhatTheGuardBarrierAndPartsLetThrough) {
    const HitCase cases[] = {
        {"a stunned machine ignores it", 0, Stunned, 30, {0, 1, 0}, 0, -1, 2, -1, false},
        {"a stun of 1 no longer shields", 0, BarelyStunned, 30, {0, 1, 0}, 30, PART_LEGS, 15, -1, false},
        {"a phase spin ignores it", 0, Spinning, 30, {0, 1, 0}, 0, -1, 0, -1, false},
        {"a guarded blow below the strength", 0, RightGuard, 30, {0, 1, 0}, 0, -1, 15, 70, true},
        {"a guarded blow above it wears the shield to 0", 0, RightGuard, 150, {0, 1, 0}, 110, -1, 15, 0, true},
        {"a blow at the guard radius misses", 0, RightGuard, 30, {0, 3, 0}, 0, -1, 15, 100, false},
        {"the left hand guards alone", 0, LeftGuard, 30, {0, 5, 0}, 10, -1, 15, 30, true},
        {"the right hand's guard decides", 0, BothGuard, 30, {0, 5, 0}, 0, -1, 15, 100, false},
        {"a barrier takes its strength", 0, Barrier, 30, {0, 1, 0}, 5, -1, 15, -1, false},
        {"a barrier takes a weak blow whole", 0, Barrier, 20, {0, 1, 0}, 0, -1, 15, -1, false},
        {"below 361 the barrier is down", 0, BarrierDown, 30, {0, 1, 0}, 30, PART_LEGS, 15, -1, false},
        {"the legs at the feet", 0, Nothing, 30, {0, 1, 0}, 30, PART_LEGS, 15, -1, false},
        {"1.5 away touches no part", 0, Nothing, 30, {0, 1.5f, 0}, 30, -1, 15, -1, false},
        {"the head", 0, Nothing, 30, {0, 11, 0}, 30, PART_HEAD, 15, -1, false},
        {"the right arm", 0, Nothing, 30, {5, 5.5f, 0}, 30, PART_RIGHT_ARM, 15, -1, false},
        {"the left arm", 0, Nothing, 30, {-5, 4, 0}, 30, PART_LEFT_ARM, 15, -1, false},
        {"the legs before the body", 0, BodyLow, 30, {0, 0.5f, 0}, 30, PART_LEGS, 15, -1, false},
        {"broken legs are passed over", 0, BodyLowLegsBroken, 30, {0, 0.5f, 0}, 30, PART_BODY, 15, -1, false},
        {"the opponent's body", 8, Nothing, 30, {0, 5, 0}, 30, PART_BODY, 15, -1, false},
        {"the opponent's guard", 8, RightGuard, 30, {0, 1, 0}, 0, -1, 15, 70, true},
    };
    // A copy of the slots as fitted, put back before each case, since hits wear down part armour
    // and guard durability and some arrangements change the slots too.
    PartSlot fitted[PART_SLOT_COUNT];
    std::memcpy(fitted, partSlots, sizeof fitted);
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::memcpy(partSlots, fitted, sizeof fitted);
        const int side = SideOfBase(c.base);
        Machine& m = machines[side];
        InitMachineForBattle(c.base);
        SpreadParts(c.base);
        for (int hand = 0; hand < 2; hand++) {
            // The motion belongs to the model, which the slot only points to, so restoring the
            // slots does not end an earlier case's guard.
            Model::SetMotion(partSlots[c.base + PART_RIGHT_ARM + hand].model, 0);
            PartSlot& weapon = Slot(c.base, PART_RIGHT_WEAPON + hand);
            // The weapon's auxFloat4 is its guard radius, auxInt6 its strength and auxInt7 its
            // durability. The hands differ in all three, so the results show which one guarded.
            weapon.auxFloat4 = hand == 0 ? 3.0f : 10.0f;
            weapon.auxInt6 = hand == 0 ? 40 : 20;
            weapon.auxInt7 = hand == 0 ? 100 : 60;
        }
        SampleSounds::Silence();
        // The 7 here and the -99 below are marker values that a hit does not produce, so a case
        // that should leave the timer and the mirror slot alone can prove it.
        opponentDecisionTimer = 7;
        enemies[ENEMY_SLOT_OPPONENT].armour = -99;
        c.arrange(c.base);
        m.busyFrames = 0.0f;
        const int armour = m.armour;
        int parts[5];
        // Read after the arrangement, which may already have set a part's armour to 0.
        for (int category = 0; category < 5; category++) parts[category] = Slot(c.base, category).armour;

        ApplyHitToMachine(c.base, c.damage, 15, c.point[0], c.point[1], c.point[2]);

        EXPECT_EQ(armour - m.armour, c.armourLost);
        for (int category = 0; category < 5; category++) {
            // All five parts are compared, so damage that lands on a neighbouring part fails the
            // case as well as damage that is missing.
            const int lost = category == c.partHit ? c.damage : 0;
            EXPECT_EQ(parts[category] - Slot(c.base, category).armour, lost) << "part " << category;
        }
        EXPECT_EQ(m.stunFrames, c.stunAfter);
        // A hit that counts also keeps the machine busy for its stun of 15, even when a guard or
        // barrier takes the whole damage. An ignored hit leaves the 0 set above.
        EXPECT_EQ(m.busyFrames, c.stunAfter == 15 ? 15.0f : 0.0f);
        if (c.guardLeft >= 0) {
            // With both hands guarding, the right weapon is the one looked at, and its durability
            // must still be the full 100.
            const int hand = c.arrange == LeftGuard ? 1 : 0;
            EXPECT_EQ(Slot(c.base, PART_RIGHT_WEAPON + hand).auxInt7, c.guardLeft);
        }
        EXPECT_EQ(SampleSounds::Playing(SOUND_GUARD), c.guardSound);
        // Only the opponent's unguarded hits wake its decisions and reach
        // its mirror slot.
        const bool reachesArmour = c.base == SIDE_OPPONENT && c.partHit >= 0;
        EXPECT_EQ(opponentDecisionTimer, reachesArmour ? 150 : 7);
        EXPECT_EQ(enemies[ENEMY_SLOT_OPPONENT].armour, reachesArmour ? m.armour : -99);
        // These three are not in partSlots, so the copy does not reset them. Left in place, a stun
        // of 15 or a spin would shield the machine from the next case's hit.
        m.stunFrames = 0;
        m.spinDirection = 0;
        SpecialTimer(side) = 0;
    }
}

// Gives each part in turn exactly as much armour as the hit takes, 10, so that it ends at 0.
// Broken legs cost speed, a broken body loses its special, and both darken but stay on, while the
// head and arms come off.
TEST_F(Hits, APartBreaksWithItsOwnBlastAtOnce) {
    for (int category = PART_LEGS; category <= PART_LEFT_ARM; category++) {
        SCOPED_TRACE(category);
        InitMachineForBattle(SIDE_PLAYER);
        SpreadParts(SIDE_PLAYER);
        SetParticleMesh(nullptr);
        SampleSounds::Silence();
        PartSlot& part = Slot(SIDE_PLAYER, category);
        part.armour = 10;
        std::memset(part.detachedPosition, 0, sizeof part.detachedPosition);
        // Gives the body a special it can lose, so the change to a punch is visible when the body
        // breaks and its absence when another part does.
        Slot(SIDE_PLAYER, PART_BODY).typeCode = SPECIAL_BARRIER;
        const float speed = Slot(SIDE_PLAYER, PART_LEGS).auxFloat2;
        const float* at = category == PART_LEGS ? machines[0].position : part.attachPoint;
        // Copied before the hit, because at points into live data and the checks below need the
        // place the part had beforehand.
        const float point[3] = {at[0], at[1], at[2]};

        ApplyHitToMachine(SIDE_PLAYER, 10, 15, point[0], point[1] + 0.5f, point[2]);

        EXPECT_EQ(part.armour, 0);
        // Broken legs keep 0.7 of their speed. Breaking another part must leave the speed exactly
        // as it was.
        EXPECT_FLOAT_EQ(Slot(SIDE_PLAYER, PART_LEGS).auxFloat2, category == PART_LEGS ? speed * 0.7f : speed);
        EXPECT_EQ(Slot(SIDE_PLAYER, PART_BODY).typeCode, category == PART_BODY ? SPECIAL_PUNCH : SPECIAL_BARRIER)
            << "a broken body only punches";
        if (category == PART_LEGS || category == PART_BODY) {
            // The default paint is grey 0.5, 0.6 and 0.4 in areas 1-3.
            const float greys[3] = {0.5f, 0.6f, 0.4f};
            for (int area = 0; area < 3; area++) {
                const GfxMaterial* material = GetModelMaterial(part.model, area);
                if (!material) continue;
                // Breaking takes 0.3 off each grey, so 0.5, 0.6 and 0.4 become 0.2, 0.3 and 0.1.
                // Areas without a material are skipped.
                EXPECT_NEAR(material->ambient.r, greys[area] - 0.3f, 1e-6f) << "area " << area;
                EXPECT_NEAR(material->ambient.b, greys[area] - 0.3f, 1e-6f) << "area " << area;
            }
            EXPECT_FALSE(IsDetached(&part));
        } else {
            EXPECT_TRUE(IsDetached(&part));
            for (int axis = 0; axis < 3; axis++) {
                // The part comes off near its old place, shifted on each axis by -0.5 to 0.49. The
                // extra 1e-5 allows for float rounding at the upper end.
                EXPECT_GE(part.detachedPosition[axis], point[axis] - 0.5f);
                EXPECT_LE(part.detachedPosition[axis], point[axis] + 0.49f + 1e-5f);
            }
        }
        // The part's wreck entry blasts in the same update and is done.
        EXPECT_EQ(wreckExplosions[category].state, 0);
        EXPECT_TRUE(SampleSounds::Playing(SOUND_EXPLOSION2));
        ASSERT_EQ(LiveParticles(), 1);
        EXPECT_FLOAT_EQ(particles[0].scale, 3.0f);
        EXPECT_FLOAT_EQ(particles[0].position.y, point[1] + 0.5f);
    }
}

// --- Knock-back -----------------------------------------------------------

class Knockback : public Hits {
protected:
    void SetUp() override {
        Hits::SetUp();
        // Both machines punch with 100 along a known forward axis.
        for (int base : {SIDE_PLAYER, SIDE_OPPONENT}) {
            // In the legs' slot auxInt6 is the punch power that drives the knock-back; in a
            // weapon's or the body's slot the same field holds a strength.
            Slot(base, PART_LEGS).auxInt6 = 100;
            Matrix& world = Slot(base, PART_BODY).model->world;
            // Row 2 of the body's world matrix is the forward axis the victim is pushed along. The
            // sides get different values, so a push taken from the wrong machine shows up.
            world.m[2][0] = base == SIDE_PLAYER ? 0.006f : -0.004f;
            world.m[2][2] = base == SIDE_PLAYER ? -0.008f : 0.002f;
        }
    }
};

TEST_F(Knockback, AMachineIsPushedByItsLoadMarginAndNeverByZero) {
    struct Case {
        int target;
        int32_t margin;
        float x, y, z;  // the knock-back expected
    };
    // The push is punch times axis over margin / 500: at margin 1000 that is 100 * 0.006 / 2 =
    // 0.3. The lift is punch over half the margin in whole numbers, so 500 gives 100 / 250 = 0.4,
    // and margins of 1 and -1 halve to 0, count as 1 and give 100. The lift has a floor of 0.2,
    // which also catches the negative result at -500.
    const Case cases[] = {
        {ENEMY_SLOT_OPPONENT, 500, 0.6f, 0.4f, -0.8f},
        {ENEMY_SLOT_OPPONENT, 1000, 0.3f, 0.2f, -0.4f},  // half as far, lifted at least 0.2
        {ENEMY_SLOT_OPPONENT, -500, -0.6f, 0.2f, 0.8f},  // overloaded: pulled in
        {ENEMY_SLOT_OPPONENT, 0, 0.6f, 100.0f, -0.8f},   // divisors of 0 count as 1
        {ENEMY_SLOT_OPPONENT, 1, 300.0f, 100.0f, -400.0f},
        {ENEMY_SLOT_OPPONENT, -1, -300.0f, 100.0f, 400.0f},
        {-1, 500, -0.4f, 0.4f, 0.2f},  // the player, pushed along the opponent's axis
        {-1, 0, -0.4f, 100.0f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.target) + " margin " + std::to_string(c.margin));
        // Target -1 means the player and ENEMY_SLOT_OPPONENT the opponent's machine; other indices
        // are plain enemies, tested further down.
        Machine& victim = machines[c.target == -1 ? 0 : 1];
        victim.loadMargin = c.margin;
        victim.jumpFrames = 0;
        victim.fallSpeed = 0.3f;
        StartKnockback(c.target);
        // The tolerance grows with the expected value, as the results run from 0.2 to 400.
        EXPECT_NEAR(victim.knockback[0], c.x, std::fabs(c.x) * 1e-5f);
        EXPECT_NEAR(victim.knockback[1], c.y, c.y * 1e-5f);
        EXPECT_NEAR(victim.knockback[2], c.z, std::fabs(c.z) * 1e-5f);
        EXPECT_EQ(victim.fallSpeed, 0.0f);
        // Half the punch power of 100, whatever the margin.
        EXPECT_EQ(victim.knockbackFrames, 50);
    }
}

TEST_F(Knockback, AnAirborneVictimKeepsItsFallAndLift) {
    Machine& victim = machines[1];
    victim.loadMargin = 500;
    // Any jump frames left count as airborne. The sideways push and the 50 frames still apply, but
    // the lift of 0.7 and the fall speed stay as set here.
    victim.jumpFrames = 1;
    victim.fallSpeed = 0.3f;
    victim.knockback[1] = 0.7f;
    StartKnockback(ENEMY_SLOT_OPPONENT);
    EXPECT_FLOAT_EQ(victim.knockback[0], 0.6f);
    EXPECT_FLOAT_EQ(victim.knockback[1], 0.7f);
    EXPECT_FLOAT_EQ(victim.fallSpeed, 0.3f);
    EXPECT_EQ(victim.knockbackFrames, 50);
}

TEST_F(Knockback, AnEnemyIsPushedByHalfThePunch) {
    for (int power : {100, 30}) {
        SCOPED_TRACE(power);
        Slot(SIDE_PLAYER, PART_LEGS).auxInt6 = power;
        Enemy& e = enemies[3];
        e.jumpFrames = 0;
        e.fallSpeed = 0.3f;
        StartKnockback(3);
        EXPECT_FLOAT_EQ(e.knockback[0], (float)power * 0.006f / 2.0f);
        // An enemy has no load margin: the push is halved and the lift is power / 300. For 100
        // that is 0.33, while for 30 it would be 0.1 and is raised to the floor of 0.2.
        EXPECT_FLOAT_EQ(e.knockback[1], power == 100 ? 100.0f / 300.0f : 0.2f);
        EXPECT_FLOAT_EQ(e.knockback[2], (float)power * -0.008f / 2.0f);
        EXPECT_EQ(e.fallSpeed, 0.0f);
        EXPECT_EQ(e.knockbackFrames, power / 2);
    }
    Enemy& flying = enemies[4];
    flying.jumpFrames = 5;
    flying.knockback[1] = 0.9f;
    StartKnockback(4);
    EXPECT_FLOAT_EQ(flying.knockback[1], 0.9f);
    EXPECT_EQ(machines[1].knockbackFrames, 0) << "an enemy's knock-back moves no machine";
}

// --- Blade clash ----------------------------------------------------------

// A clash as the melee combo starts it: both right hands locked, the
// opponent 3 ahead and never mashing unless a test gives it thresholds.
class BladeClash : public Hits {
protected:
    void SetUp() override {
        Hits::SetUp();
        Arrange();
    }
    // The clash's first update still to come.
    void Arrange() {
        // By side, then hand, right before left. A press takes power / 100 off a count, so the
        // player's hands are worth 10 and 5 and the opponent's 8 and 6.
        const int powers[2][2] = {{1000, 500}, {800, 600}};
        for (int side = 0; side < 2; side++) {
            const int base = side == 0 ? SIDE_PLAYER : SIDE_OPPONENT;
            for (int hand = 0; hand < 2; hand++) {
                PartSlot& weapon = Slot(base, PART_RIGHT_WEAPON + hand);
                weapon.auxInt6 = powers[side][hand];
                weapon.auxInt5 = side == 0 ? 1 : 2;
                Model::SetMotion(Slot(base, PART_RIGHT_ARM + hand).model, 0);
                weaponActions[side][hand].bladeColour[0] = 0.2f;
            }
            Machine& m = machines[side];
            m.armour = 9000;
            m.stunFrames = 0;
            m.knockbackFrames = 0;
            m.busyFrames = 0.0f;
            Slot(base, PART_LEGS).auxInt6 = 60;
            m.loadMargin = 500;
        }
        machines[0].yaw = 0.0f;
        machines[1].yaw = 3.14159265f;
        // The opponent mashes when its rolls of 0 to 99 exceed the thresholds by more than 10, so
        // thresholds of 100 rule it out.
        opponentPersonality = OpponentPersonality{100, 100, 100, 100, 100};
        opponentDistance = 3.0f;
        // Each side's count is what it must mash down to 0 to win, and 0 on the player's side also
        // means that no clash runs. A clashHand of 0 is the right hand, 2 both hands and -1 none.
        machines[0].clashFrames = 50;
        machines[1].clashFrames = 250;
        machines[0].clashHand = 0;
        machines[1].clashHand = 0;
    }
    // The keys given are those held during this update, and a press counts only in the update
    // where the key goes down. An update without keys in between releases them.
    void ClashStep(std::initializer_list<uint32_t> down = {}) {
        keys.Step(down);
        UpdateBladeClash();
    }
    static int ArmMotion(int base, int hand) { return Model::GetMotion(Slot(base, PART_RIGHT_ARM + hand).model); }
    static bool ClashRuns() { return machines[0].clashFrames != 0; }
    static void ExpectEnded() {
        for (const Machine& m : machines) {
            EXPECT_EQ(m.clashFrames, 0);
            EXPECT_EQ(m.clashHand, -1);
            EXPECT_EQ(m.busyFrames, 0.0f);
        }
    }
};

TEST_F(BladeClash, TheFirstUpdateFacesTheMachinesAndEachPressLowersTheCount) {
    ClashStep();
    EXPECT_EQ(LegsMotion(), LEGS_BOOST);
    EXPECT_EQ(Model::GetMotion(Slot(SIDE_OPPONENT, PART_LEGS).model), LEGS_BOOST);
    EXPECT_EQ(ArmMotion(SIDE_PLAYER, 0), 4);
    EXPECT_EQ(ArmMotion(SIDE_PLAYER, 1), 0) << "only the clashing arm";
    EXPECT_EQ(ArmMotion(SIDE_OPPONENT, 0), 4);
    // The opponent is turned to the player's yaw plus 3.14f, not the closer value of pi that
    // Arrange set, so the exact comparison proves the yaw was written.
    EXPECT_EQ(machines[1].yaw, machines[0].yaw + 3.14f);
    EXPECT_EQ(machines[0].busyFrames, 11.0f) << "10, then one for the update";
    EXPECT_EQ(machines[1].busyFrames, 10.0f);
    EXPECT_TRUE(SampleSounds::Playing(SOUND_SPARK));
    EXPECT_EQ(LiveParticles(), 6) << "three sparks for each clashing hand";
    const Vector3 sparks = particles[0].position;
    EXPECT_FLOAT_EQ(sparks.y, 0.8f);
    EXPECT_FLOAT_EQ(sparks.z, -0.8f) << "0.8 ahead of the player";
    EXPECT_FLOAT_EQ(particles[0].red, 0.2f);

    // The next updates do not start it again: the arms keep grinding.
    Model::SetMotion(Slot(SIDE_PLAYER, PART_RIGHT_ARM).model, 5);
    ClashStep({'Z'});
    EXPECT_EQ(ArmMotion(SIDE_PLAYER, 0), 5);
    EXPECT_EQ(machines[0].clashFrames, 40) << "a press of Z lowers it by 1000 / 100";
    ClashStep({'Z'});
    EXPECT_EQ(machines[0].clashFrames, 40) << "holding counts nothing";
    ClashStep({'X'});
    EXPECT_EQ(machines[0].clashFrames, 40) << "the free hand's key counts nothing";
    machines[0].clashHand = 2;
    // Releases X, so that both keys are new presses in the next update. Together they take 10 and
    // 5 off the 40.
    ClashStep();
    ClashStep({'Z', 'X'});
    EXPECT_EQ(machines[0].clashFrames, 25) << "locked with both hands, both keys count";
    EXPECT_EQ(machines[1].clashFrames, 250);
    EXPECT_TRUE(ClashRuns());
}

TEST_F(BladeClash, TheOpponentMashesWhenBothRollsBeatTheirThresholdsBy11) {
    SetGameRandState(1);
    // Looks ahead at the two rolls the update will draw, melee first and then move. The same seed
    // is set again before each update so that it draws them too.
    const int melee = GameRand() % 100;
    const int move = GameRand() % 100;
    // Keeps the thresholds below, up to 11 under the rolls, from going negative.
    ASSERT_GE(melee, 11);
    ASSERT_GE(move, 11);
    const int margins[3][2] = {{11, 11}, {10, 11}, {11, 10}};
    for (const auto& margin : margins) {
        SCOPED_TRACE(std::to_string(margin[0]) + ", " + std::to_string(margin[1]));
        machines[1].clashFrames = 250;
        opponentPersonality.melee = melee - margin[0];
        opponentPersonality.move = move - margin[1];
        SetGameRandState(1);
        ClashStep();
        const bool mashes = margin[0] == 11 && margin[1] == 11;
        EXPECT_EQ(machines[1].clashFrames, mashes ? 242 : 250) << "by 800 / 100";
    }
    // Locked with both hands, each hand rolls for itself.
    machines[1].clashHand = 2;
    machines[1].clashFrames = 250;
    opponentPersonality = OpponentPersonality{0, 0, 0, 0, 0};
    SetGameRandState(7);
    int expected = 250;
    for (int hand = 0; hand < 2; hand++) {
        // Follows the draw order of the update: when a hand's first roll fails, its second is not
        // drawn, so the next hand starts one number earlier in the sequence.
        if (GameRand() % 100 > 10 && GameRand() % 100 > 10) expected -= hand == 0 ? 8 : 6;
    }
    SetGameRandState(7);
    ClashStep();
    EXPECT_EQ(machines[1].clashFrames, expected);
}

TEST_F(BladeClash, TheWinnerStrikesTheLoserWithBothBlades) {
    for (int winner : {0, 1}) {
        SCOPED_TRACE(winner);
        Arrange();
        const int loser = 1 - winner;
        if (winner == 0) {
            // The press of Z in this update takes the last 10 off, so the player reaches 0 and
            // wins.
            machines[0].clashFrames = 10;
        } else {
            machines[1].clashFrames = 0;  // mashed down this update
        }
        SampleSounds::Silence();
        ClashStep({'Z'});
        const int loserBase = loser == 0 ? SIDE_PLAYER : SIDE_OPPONENT;
        const int winnerBase = winner == 0 ? SIDE_PLAYER : SIDE_OPPONENT;
        // The powers of the two clashing hands add up, 1000 and 800, whichever side wins. The free
        // hands' 500 and 600 stay out of it.
        EXPECT_EQ(machines[loser].armour, 9000 - 1800) << "both clashing blades' power";
        EXPECT_EQ(machines[loser].stunFrames, 20);
        EXPECT_EQ(machines[loser].knockbackFrames, 30) << "the winner's punch power 60";
        EXPECT_EQ(machines[winner].knockbackFrames, 0);
        EXPECT_EQ(machines[winner].armour, 9000);
        EXPECT_EQ(ArmMotion(winnerBase, 0), 4) << "the winning blade swings";
        EXPECT_EQ(ArmMotion(winnerBase, 1), 0);
        EXPECT_EQ(ArmMotion(loserBase, 0), 0);
        EXPECT_TRUE(SampleSounds::Playing(winner == 0 ? SOUND_SLASH : SOUND_SLASH2));
        ExpectEnded();
    }
}

TEST_F(BladeClash, NeitherGivingWayBothAreThrownApartAt500) {
    int updates = 0;
    // Nobody mashes here, so only the clash's own clock can end it. It is set to 10 in the first
    // update and goes up by 1 in each, reaching 500 after 490. The limit of 600 stops the loop if
    // the clash fails to end.
    while (ClashRuns() && updates < 600) {
        ClashStep();
        updates++;
    }
    EXPECT_EQ(updates, 490) << "from 10 to 500";
    EXPECT_EQ(machines[0].knockbackFrames, 30);
    EXPECT_EQ(machines[1].knockbackFrames, 30);
    ExpectEnded();
}

TEST_F(BladeClash, ItEndsAtOnceWhenTheMachinesPartOrAreThrown) {
    struct Case {
        const char* name;
        float distance;
        int playerKnockback, opponentKnockback;
        bool ends;
    };
    const Case cases[] = {
        {"5 apart is still close", 5.0f, 0, 0, false},
        {"further than 5", 5.01f, 0, 0, true},
        {"the player thrown", 3.0f, 1, 0, true},
        {"the opponent thrown", 3.0f, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arrange();
        // Set after Arrange, which puts the distance back to 3 and clears the knock-back frames.
        opponentDistance = c.distance;
        machines[0].knockbackFrames = c.playerKnockback;
        machines[1].knockbackFrames = c.opponentKnockback;
        ClashStep();
        if (c.ends) {
            ExpectEnded();
        } else {
            EXPECT_EQ(machines[0].clashFrames, 50);
            EXPECT_EQ(machines[0].clashHand, 0);
        }
    }
}

TEST_F(BladeClash, ADestroyedMachineEndsTheClashInItsFirstUpdate) {
    ClashStep();
    // The opponent falls to a shot between two updates: it mashes no more.
    machines[1].armour = 0;
    // With thresholds of 0 a living opponent would roll to mash, so an unchanged generator state
    // shows that the clash ended before any roll.
    opponentPersonality = OpponentPersonality{0, 0, 0, 0, 0};
    const uint32_t state = GetGameRandState();
    ClashStep({'Z'});
    EXPECT_EQ(GetGameRandState(), state) << "no rolls, no sparks";
    EXPECT_EQ(ArmMotion(SIDE_PLAYER, 0), 0);
    EXPECT_EQ(ArmMotion(SIDE_OPPONENT, 0), 0);
    ExpectEnded();

    // The player destroyed mid-clash: its update no longer runs the clash.
    Arrange();
    // Uses the fixture's full Step instead of ClashStep, as what is tested is that the clash gets
    // ended even when the player's own update no longer reaches it.
    Step();
    ASSERT_TRUE(ClashRuns());
    machines[0].armour = 0;
    Step();
    EXPECT_EQ(ArmMotion(SIDE_OPPONENT, 0), 0);
    ExpectEnded();
}

}  // namespace
