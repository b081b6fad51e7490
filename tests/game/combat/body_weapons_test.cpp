// The body specials on the sample machine, one group per kind, driven by the
// special key through the player's update where the whole update matters,
// and by UseBodySpecial itself where other steps of the update would move
// the numbers under test.
#include "game/combat/body_weapons.h"

#include "engine/particle.h"
#include "game/combat/hand_weapon.h"
#include "game/combat/hits.h"
#include "game/parts/body.h"
#include "game/parts/legs.h"
#include "platform/os/sjis.h"
#include "platform/os/window.h"
#include "tests/game/combat/battle_fixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Letter keys are passed as the capital's character code, the way the platform's virtual-key codes
// name them. The arrow keys used below, such as KEY_LEFT, come from the headers.
constexpr uint32_t KEY_C = 'C';
constexpr uint32_t KEY_S = 'S';
constexpr uint32_t KEY_A = 'A';
constexpr uint32_t KEY_V = 'V';

// Bodies of the catalogue by index, one of each special and the body weapons.
enum {
    BODY_PUNCH = 0,
    BODY_GUN = 3,
    BODY_HOVER = 4,
    BODY_EX_BOOST = 6,
    BODY_SALVO_OF_4 = 8,
    BODY_CANNON = 9,
    BODY_BEAM = 10,
    BODY_INTERCEPTOR = 12,
    BODY_BARRIER = 14,
    BODY_SWORD = 15,
    BODY_SPIN = 16,
    BODY_CLOAK = 20,
};

// The pool holds particles of several effects at once, so the tests tell them apart by the
// lifetime they are given: 8 marks the charge particles and 5 the ex-boost's exhaust. A particle
// whose count has moved on no longer matches, so the count must be taken before anything ages the
// pool.
int ActiveParticles(int life) {
    int count = 0;
    for (const Particle& p : particles) count += p.active && p.lifeFrames == life;
    return count;
}

class BodySpecials : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        std::memset(unlockedParts, 0xFF, sizeof unlockedParts);
        std::memset(particles, 0, sizeof particles);
        // Fired() reads this index as a count of launches, which holds only if it starts at 0.
        nextShotIndex[0] = 0;
        nextShotIndex[1] = 0;
        Model::SetMotion(Legs(), LEGS_IDLE);
    }
    void TearDown() override {
        ClearShots();  // the launches loaded meshes
        BattleTest::TearDown();
    }

    // Fits a body and puts the machine back into a fresh battle state, standing at the origin.
    // Tests lean on this to refill the gauge, energy and ammunition and to return the special's
    // timer to 0 between cases. It leaves the shot index and the particle pool as they were, so a
    // test that counts those again must clear them itself. A failed ASSERT here ends only this
    // helper, not the calling test.
    void FitBody(int index) {
        Body().selectedId = index;
        ASSERT_EQ(LoadBodyPart(SIDE_PLAYER), 1);
        InitMachineForBattle(SIDE_PLAYER);
        Model::SetMotion(Legs(), LEGS_IDLE);
        PlaceMachine(0.0f, 0.0f, 0.0f, 0.0f);
        // Lets go of whatever the previous case held, so that the next key given counts as a new
        // press.
        keys.Step({});
    }
    PartSlot& Body() { return partSlots[PART_BODY]; }
    // A reference, so tests can also jump straight to a phase. What the number means depends on
    // the body: a countdown to the next shot for the guns, an on or off state for hover and cloak,
    // and a phase for ex-boost and barrier, which charge from 301, run from 361 and recover from
    // -50 up to 0.
    int32_t& Timer() { return SpecialTimer(0); }
    // A press of the special key in one whole update, then its release.
    void Press() {
        Step({KEY_C});
        Step();
    }
    // UseBodySpecial alone, with the keys down for its steering, then a draw.
    void Special(int pressed, std::initializer_list<uint32_t> down = {}) {
        // The press is passed as an argument, so C need not be in the list. A key counts as held
        // only from its second step in a row, so a test that needs one held must call this twice
        // with the same keys.
        keys.Step(down);
        UseBodySpecial(SIDE_PLAYER, pressed);
        Draw();
    }
    // Equals the number of launches as long as the index was zeroed first and has not wrapped
    // round the shot array.
    int Fired() { return nextShotIndex[0]; }
    // The displacement of the last update along the machine's forward axis,
    // in units.
    float ForwardMove(const float* move) {
        // Projects the move on the forward axis on the ground plane, so index 1 of each pair is z
        // and the vertical part of the move is ignored. A negative result is a move backwards.
        float forward[2];
        float right[2];
        BodyAxes(forward, right);
        // Dividing by the axis length gives units even when the axis taken from the model is
        // scaled.
        const float length = std::sqrt(forward[0] * forward[0] + forward[1] * forward[1]);
        return (move[0] * forward[0] + move[2] * forward[1]) / length;
    }
    // Knockback starts at 0, so any value above 0 afterwards shows that a blow landed.
    void PlaceEnemy(int slot, float x, float y, float z) {
        Enemy& e = enemies[slot];
        e.active = 1;
        e.kind = ENEMY_SPIDER;
        e.armour = 5000;
        e.position[0] = x;
        e.position[1] = y;
        e.position[2] = z;
        e.knockbackFrames = 0;
    }
};

// --- Punch

TEST_F(BodySpecials, APunchStrikesEveryEnemyInReachOnceInItsLiveWindow) {
    ASSERT_GT(partSlots[PART_LEGS].auxInt6, 1) << "the legs' punch power";
    // The first two stand within about 0.7 of each other and the third 6 away, so one blow has two
    // targets to take and one to leave alone.
    PlaceEnemy(0, 0.0f, 0.7f, 0.0f);
    PlaceEnemy(1, 0.6f, 0.7f, -0.4f);
    PlaceEnemy(2, 6.0f, 0.7f, 0.0f);
    Step({KEY_C});
    ASSERT_EQ(LegsMotion(), LEGS_PUNCH);
    EXPECT_EQ(Player().punchFrames, 1);
    // The press update was the first, so these bring the count to 15, the last update before the
    // fist is live.
    Steps(14);
    EXPECT_EQ(Player().punchFrames, 15);
    EXPECT_EQ(Player().hitDisplayFrames, 0) << "the fist is live from its 16th update";
    Step();
    // The hit throws the counter from 16 to 40 instead of letting it count on, which is what keeps
    // the rest of the motion from striking again.
    EXPECT_EQ(Player().punchFrames, 40) << "the window closes on the hit";
    EXPECT_EQ(Player().hitDisplayFrames, 30);
    EXPECT_GT(enemies[0].knockbackFrames, 0);
    EXPECT_GT(enemies[1].knockbackFrames, 0) << "both enemies in reach take the same blow";
    EXPECT_EQ(enemies[2].knockbackFrames, 0);

    // No second blow, and once the punch motion ends a new punch starts.
    enemies[0].knockbackFrames = 0;
    enemies[1].knockbackFrames = 0;
    // The cap keeps a punch motion that never ends from hanging the test. The check for idle legs
    // after the loop then fails instead.
    int updates = 0;
    while (LegsMotion() == LEGS_PUNCH && updates < 60) {
        Step();
        updates++;
    }
    EXPECT_EQ(enemies[0].knockbackFrames, 0);
    EXPECT_EQ(LegsMotion(), LEGS_IDLE);
    Step({KEY_C});
    EXPECT_EQ(LegsMotion(), LEGS_PUNCH);
    EXPECT_EQ(Player().punchFrames, 1);
}

TEST_F(BodySpecials, APunchStartsFromStandingInTheAirOrInAClashOnLegsThatMayPunch) {
    const struct {
        const char* what;
        int legsType;
        int motion;
        int clash;
        bool punches;
    } cases[] = {
        {"standing", LEG_BIPED, LEGS_IDLE, 0, true},
        {"in the air", LEG_BIPED, LEGS_AIR, 0, true},
        {"walking", LEG_BIPED, LEGS_WALK, 0, false},
        {"walking in a clash", LEG_BIPED, LEGS_WALK, 5, true},
        {"jumping legs standing", LEG_JUMPING, LEGS_IDLE, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        partSlots[PART_LEGS].typeCode = c.legsType;
        Model::SetMotion(Legs(), c.motion);
        Player().clashFrames = c.clash;
        // A value no punch start would write: a start puts 1 here, so finding 77 still in place
        // shows that a refused punch left the counter untouched.
        Player().punchFrames = 77;
        Special(1);
        EXPECT_EQ(LegsMotion() == LEGS_PUNCH, c.punches);
        EXPECT_EQ(Player().punchFrames, c.punches ? 1 : 77);
    }
}

TEST_F(BodySpecials, ThePunchReachesTheOpponentOnlyWhileItTakesPart) {
    for (int active = 0; active < 2; active++) {
        SCOPED_TRACE(active);
        // The opponent is put back in full on each pass, because the blow of the active pass
        // changes its armour and knockback and may move it. Only the active flag of its enemy slot
        // differs between the passes.
        Machine& o = machines[1];
        o.position[0] = 0.3f;
        o.position[1] = 0.0f;
        o.position[2] = 0.0f;
        o.armour = 3000;
        o.knockbackFrames = 0;
        o.stunFrames = 0;
        o.loadMargin = 500;
        enemies[ENEMY_SLOT_OPPONENT].active = active;
        Player().hitDisplayFrames = 0;
        Model::SetMotion(Legs(), LEGS_IDLE);
        Step({KEY_C});
        // With the press that makes 17 updates, one past the 16th in which the fist comes alive.
        Steps(16);
        EXPECT_EQ(Player().hitDisplayFrames, active ? 30 : 0);
        EXPECT_EQ(o.armour < 3000, active == 1);
        EXPECT_EQ(o.knockbackFrames > 0, active == 1);
        // Runs the punch out, so that the next pass starts a new one and not in the middle of this
        // one.
        Steps(40);
    }
}

// --- Body weapons

TEST_F(BodySpecials, ABodyGunFiresOnAPressOnceItsRefireDelayHasRunOut) {
    FitBody(BODY_GUN);
    // For this body auxInt1 is the refire delay, auxInt7 the ammunition and auxInt6 the damage.
    // Reading them from the slot keeps the test valid if the catalogue's numbers change.
    const int32_t delay = Body().auxInt1;
    const int32_t ammo = Body().auxInt7;
    ASSERT_GT(delay, 0);
    Step({KEY_C});
    ASSERT_EQ(Fired(), 1);
    EXPECT_EQ(Body().auxInt7, ammo - 1);
    EXPECT_EQ(Timer(), delay);
    // The index is advanced before the shot is stored, so the first launch after a reset lies in
    // slot 1 and slot 0 stays unused.
    const Shot& shot = shots[0][1];
    EXPECT_NE(shot.state, SHOT_STATE_FREE);
    EXPECT_EQ(shot.damage, Body().auxInt6);
    EXPECT_LT(ForwardMove(playerLastMove), 0.0f) << "the recoil pushes the machine back";
    // Counting down from the delay, the timer is below 0 only in the
    // delay + 2nd update after the shot.
    Steps(delay - 1);
    Step({KEY_C});
    EXPECT_EQ(Fired(), 1) << "the timer is 0 on this press";
    // This update does two things: it releases the key, so that the next one is a new press, and
    // it takes the timer below 0. With a delay of 20, the refused press is the 20th update after
    // the shot and the accepted one the 22nd.
    Step();
    Step({KEY_C});
    EXPECT_EQ(Fired(), 2);
    EXPECT_EQ(Body().auxInt7, ammo - 2);
}

TEST_F(BodySpecials, ABodyWeaponOutOfAmmoBecomesAPunchOnAPress) {
    // With no ammunition the press only turns the body into a punch. With one round left the shot
    // still leaves and the body turns within the same press and release. In neither case does the
    // press that turns it also punch.
    const struct {
        int32_t ammo;
        int shots;
    } cases[] = {{0, 0}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ammo);
        FitBody(BODY_GUN);
        nextShotIndex[0] = 0;
        Body().auxInt7 = c.ammo;
        Press();
        EXPECT_EQ(Fired(), c.shots);
        EXPECT_EQ(Body().typeCode, SPECIAL_PUNCH);
        EXPECT_NE(LegsMotion(), LEGS_PUNCH);
        Press();
        EXPECT_EQ(LegsMotion(), LEGS_PUNCH) << "the next press punches";
        Steps(50);
    }
}

TEST_F(BodySpecials, ASalvoLeavesInThePressUpdateAndThenEveryIntervalPlusOne) {
    FitBody(BODY_SALVO_OF_4);
    const int interval = (int)Body().auxFloat2;
    const int32_t ammo = Body().auxInt7;
    ASSERT_GT(interval, 0);
    std::vector<int> leaving;
    int fired = 0;
    // Records the update in which the launch count changed, with the press in update pressAt. Two
    // launches in one update would be recorded once, so the ammunition check below is needed to
    // settle how many left. The count is captured by reference and carries over from one run to
    // the next.
    auto run = [&](int updates, int pressAt) {
        for (int u = 0; u < updates; u++) {
            if (u == pressAt) {
                Step({KEY_C});
            } else {
                Step();
            }
            if (Fired() != fired) leaving.push_back(u);
            fired = Fired();
        }
    };
    // The run goes on to the update where a fifth missile would leave. With an interval of 9 the
    // four leave in updates 0, 10, 20 and 30, and the run ends with update 40.
    run(4 * (interval + 1) + 1, 0);
    const std::vector<int> first = {0, interval + 1, 2 * (interval + 1), 3 * (interval + 1)};
    EXPECT_EQ(leaving, first);
    EXPECT_EQ(Body().auxInt7, ammo - 4) << "the missiles are counted as they leave";
    EXPECT_EQ(Player().burstShotsLeft[2], 0);

    // The next salvo waits for what is left of the interval.
    leaving.clear();
    // Lets the refire delay run out first, so that only the interval can hold back the next salvo.
    Steps(Body().auxInt1);
    run(interval + 2, 0);
    // The missile comes a whole interval after the press, although far more updates than that have
    // passed since the last one left. So the interval counts down only while missiles are pending.
    // The first salvo found it at 0 and left at once.
    EXPECT_EQ(leaving, std::vector<int>{interval});
}

TEST_F(BodySpecials, TheBeamBodyStreamsItsShotsOnePerUpdateOnlyWithAFullGauge) {
    FitBody(BODY_BEAM);
    const int count = (int)Body().auxFloat3;
    ASSERT_GT(count, 1);
    const int32_t energy = Player().energy;
    Step({KEY_C});
    EXPECT_EQ(Fired(), 1) << "the first beam shot leaves at once";
    // Half the cost is a loose bound on purpose: it proves the payment without depending on what
    // else the same update does to the energy.
    EXPECT_LT(Player().energy, energy - Body().powerUse / 2) << "the shot's energy is paid";
    // Runs two updates past the end of the stream, where the count must stand still. For 5 shots
    // the expected counts are 2, 3, 4, 5, 5 and 5.
    for (int i = 2; i <= count + 2; i++) {
        Step();
        EXPECT_EQ(Fired(), std::min(i, count));
    }
    EXPECT_FLOAT_EQ(Player().aimSpread, 0.03f);

    FitBody(BODY_BEAM);
    // Fitting the body does not touch the shot index, which still counts the stream above.
    nextShotIndex[0] = 0;
    Player().readyGauge = 0;
    Step({KEY_C});
    Steps(3);
    EXPECT_EQ(Fired(), 0);
    EXPECT_EQ(Timer(), Body().auxInt1 - 3) << "the refire delay runs all the same";
}

TEST_F(BodySpecials, TheCannonNeedsAFullGauge) {
    FitBody(BODY_CANNON);
    const int32_t ammo = Body().auxInt7;
    Player().readyGauge = 0;
    Step({KEY_C});
    EXPECT_EQ(Fired(), 0);
    // The refit refills the gauge and clears any delay the refused press began, leaving the full
    // gauge as the only difference. The shot index is still 0, so it needs no reset.
    FitBody(BODY_CANNON);
    Step({KEY_C});
    EXPECT_EQ(Fired(), 1);
    EXPECT_EQ(Body().auxInt7, ammo - 1);
}

TEST_F(BodySpecials, TheInterceptorFiresEverySecondUpdateWhileHeldNeverOnAMerePress) {
    FitBody(BODY_INTERCEPTOR);
    // The rhythm expected below depends on this delay. With another value the held key would fire
    // at other updates.
    ASSERT_EQ(Body().auxInt1, 1);
    Steps(10, {KEY_C});
    EXPECT_EQ(Fired(), 5) << "held from the second update: fires in updates 2, 4, 6, 8 and 10";
    // The tenth update was one that fired, so recoil would show in its move.
    EXPECT_EQ(ForwardMove(playerLastMove), 0.0f) << "interceptor shots have no recoil";
    nextShotIndex[0] = 0;
    // Each press is followed by a release, so the key is never down for two updates together and
    // never counts as held.
    for (int i = 0; i < 6; i++) Press();
    EXPECT_EQ(Fired(), 0);
}

// --- Hover

TEST_F(BodySpecials, HoverTogglesInTheAirAndHoldsTheMachineUpUnlessItSinks) {
    FitBody(BODY_HOVER);
    Player().jumpFrames = 25;
    // The hover adds the fall speed it finds to the displacement, cancelling the fall, and then
    // lowers that speed by 0.03. From 0.5 that gives a lift of 0.5 and leaves 0.47, and it is why
    // the later check adds 0.03 back.
    Player().fallSpeed = 0.5f;
    Special(1);
    EXPECT_EQ(Timer(), 1);
    EXPECT_EQ(Model::GetMotion(Booster()), 1);
    EXPECT_EQ(Player().energyRequest, Body().powerUse);
    EXPECT_FLOAT_EQ(Player().fallSpeed, 0.47f);
    EXPECT_FLOAT_EQ(Player().displacement[1], 0.5f);

    // V alone lets it sink; V with a direction holds it up again.
    Special(0, {KEY_V});
    // In the call above V was only just pressed and the hover still lifted. Clearing the
    // displacement here leaves the next call, with V held, to show on its own that no lift is
    // added.
    Player().displacement[1] = 0.0f;
    Special(0, {KEY_V});
    EXPECT_FLOAT_EQ(Player().displacement[1], 0.0f);
    Special(0, {KEY_V, KEY_S});
    Special(0, {KEY_V, KEY_S});
    EXPECT_FLOAT_EQ(Player().displacement[1], Player().fallSpeed + 0.03f);

    // A second press is the other half of the toggle and takes the timer from 1 back to 0.
    Special(1);
    EXPECT_EQ(Timer(), 0);
    // On the ground a press punches instead.
    Player().jumpFrames = 0;
    Model::SetMotion(Legs(), LEGS_IDLE);
    Special(1);
    EXPECT_EQ(Timer(), 0);
    EXPECT_EQ(LegsMotion(), LEGS_PUNCH);
}

// --- Ex-boost and barrier

TEST_F(BodySpecials, ExBoostAndBarrierChargeRunAndRecover) {
    const struct {
        int body;
        int recovery;  // updates from the end to the timer's 0
        bool dashes;
    } cases[] = {{BODY_EX_BOOST, 50, true}, {BODY_BARRIER, 25, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        FitBody(c.body);
        std::memset(particles, 0, sizeof particles);
        Step({KEY_C});
        EXPECT_EQ(Timer(), 301);
        if (c.dashes) {
            EXPECT_EQ(Model::GetMotion(Player().specialModel), 1);
        }
        // From 301 these bring the timer to 329, one short of the first update that emits
        // particles.
        Steps(28);
        EXPECT_EQ(ActiveParticles(8), 0) << "no charge particles before 330";
        Step();
        EXPECT_EQ(Timer(), 330);
        EXPECT_EQ(ActiveParticles(8), 100);
        // Presses while charging change nothing.
        Step({KEY_C});
        // Releases the key between the two presses, so that both count as presses and both are
        // ignored.
        Step();
        Step({KEY_C});
        EXPECT_EQ(Timer(), 333);
        Steps(30);
        EXPECT_EQ(Timer(), 363);
        // The charge has filled the pool, and nothing ages it here.
        std::memset(particles, 0, sizeof particles);
        const int32_t energy = Player().energy;
        Step();
        EXPECT_LT(Player().energy, energy) << "running costs energy every update";
        if (c.dashes) {
            // The dash speed is auxFloat3 in hundredths of a unit per update. The bound asks for a
            // little under half of it, enough to tell a dash from a machine that merely drifts.
            EXPECT_GT(ForwardMove(playerLastMove), 0.5f * Body().auxFloat3 * 0.01f * 0.9f);
            EXPECT_GT(ActiveParticles(5), 0) << "exhaust";
        }
        // A press while running ends it; the recovery takes the machine's
        // legs into the slide and ends at 0.
        Step({KEY_C});
        EXPECT_EQ(Player().lean, 0.0f);
        EXPECT_EQ(LegsMotion(), LEGS_STEP_SLIDE);
        if (c.dashes) {
            EXPECT_EQ(Model::GetMotion(Player().specialModel), 3);
        }
        // The update that ended the special was already the first of the recovery. The ex-boost
        // stands at -49 and climbs by 1, so 48 updates leave -1. The barrier stands at -48 and
        // climbs by 2, so 23 updates leave -2. One more takes either to 0.
        Steps(c.recovery - 2);
        EXPECT_LT(Timer(), 0);
        Step();
        EXPECT_EQ(Timer(), 0);
    }
}

TEST_F(BodySpecials, ExBoostAndBarrierNeedAFullGaugeAndEndWhenEnergyRunsOut) {
    const struct {
        int body;
        bool emptyGauge;  // else energy 10
    } cases[] = {{BODY_EX_BOOST, true}, {BODY_EX_BOOST, false}, {BODY_BARRIER, true}, {BODY_BARRIER, false}};
    for (const auto& c : cases) {
        // Puts both parts of the case in one number: 61 is the ex-boost with an empty gauge, 60
        // the ex-boost with little energy, and 141 and 140 the same for the barrier.
        SCOPED_TRACE(c.body * 10 + c.emptyGauge);
        FitBody(c.body);
        Player().readyGauge = 0;
        Special(1);
        EXPECT_EQ(Timer(), 0) << "no start without a full gauge";
        FitBody(c.body);
        Special(1);
        // Skips the charge and lands in the running phase, which begins at 361.
        Timer() = 370;
        if (c.emptyGauge) {
            Player().readyGauge = 0;
        } else {
            Player().energy = 10;
        }
        Special(0);
        // Ending sets the timer to -50 and the same call already takes the first recovery step,
        // which is 1 for the ex-boost and 2 for the barrier.
        EXPECT_EQ(Timer(), c.body == BODY_EX_BOOST ? -49 : -48);
    }
}

TEST_F(BodySpecials, TheExBoostRecoverySlideFadesOutOverFortyNineUpdates) {
    FitBody(BODY_EX_BOOST);
    // The overweight factor is added to the body's own speed, so the slide depends on the load as
    // well as on the body.
    const float speed = Body().auxFloat3 + Player().overweightFactor;
    Timer() = -50;
    float slides[50];
    for (float& slide : slides) {
        // The special adds to the displacement, so without this each slide would include all those
        // before it.
        std::memset(Player().displacement, 0, sizeof Player().displacement);
        Special(0);
        slide = ForwardMove(Player().displacement);
    }
    EXPECT_EQ(Timer(), 0);
    // The slide is the speed times the timer's distance from 0, in hundredths. The first call
    // steps -50 to -49 and gives 0.49, the 25th reaches -25 and gives 0.25, the 49th reaches -1
    // and gives 0.01, and the 50th reaches 0 and gives nothing.
    EXPECT_NEAR(slides[0], 0.49f * speed * 0.01f, 1e-5f);
    EXPECT_NEAR(slides[24], 0.25f * speed * 0.01f, 1e-5f);
    EXPECT_NEAR(slides[48], 0.01f * speed * 0.01f, 1e-6f);
    EXPECT_EQ(slides[49], 0.0f);
}

// A motion a special sets in every update starts again each time: right
// after the special's step the model is on the motion's first frame, and
// the pose pass of that update steps it once, never further. The ex-boost
// dash, both recovery slides, hovering and the unfolding sword arm.
TEST_F(BodySpecials, TheMotionsASpecialSetsInEveryUpdateHoldTheirFirstPose) {
    // The update counts keep each case inside its phase. The recoveries run for 50 and 25 updates,
    // up to the one that reaches 0. The sword arm stops at 19, since 19 steps of 0.15 make 2.85
    // and the 20th would pass 2.9 and change the motion.
    const struct {
        const char* what;
        int body;
        int32_t timer;
        int category;
        int motion;
        int updates;
    } cases[] = {
        {"ex-boost dash", BODY_EX_BOOST, 362, PART_LEGS, LEGS_AIR, 19},
        {"ex-boost recovery", BODY_EX_BOOST, -50, PART_LEGS, LEGS_STEP_SLIDE, 50},
        {"barrier recovery", BODY_BARRIER, -50, PART_LEGS, LEGS_STEP_SLIDE, 25},
        {"hover", BODY_HOVER, 1, PART_BOOSTER, 1, 30},
        {"sword arm unfolding", BODY_SWORD, 1, PART_LEFT_ARM, 2, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FitBody(c.body);
        Model* model = partSlots[c.category].model;
        ASSERT_NE(model, nullptr);
        // Frames run through all motions of a model, so a motion is known by the frame it starts
        // on. The check below makes sure this model has the motion at all.
        const uint16_t first = model->motionStart[c.motion];
        ASSERT_NE(first, MOTION_NONE);
        // Puts the booster and the left arm in another motion first, so that finding the expected
        // one later proves that the special set it.
        Model::SetMotion(partSlots[PART_BOOSTER].model, 0);
        Model::SetMotion(partSlots[PART_LEFT_ARM].model, 0);
        // The hover works only in the air, and 25 jump frames put the machine there. The other
        // cases stand on the ground.
        Player().jumpFrames = c.body == BODY_HOVER ? 25 : 0;
        Timer() = c.timer;
        for (int update = 0; update < c.updates; update++) {
            SCOPED_TRACE(update);
            keys.Step({});
            UseBodySpecial(SIDE_PLAYER, 0);
            ASSERT_EQ(Model::GetMotion(model), c.motion);
            EXPECT_EQ(model->frame, first);
            Model stepped = *model;  // shares the tables, steps only its own frame
            Model::AdvanceFrame(&stepped);
            UpdatePlayerPartPoses();
            EXPECT_EQ(model->frame, stepped.frame) << "one step from the first frame";
            Draw();
        }
        if (c.body == BODY_EX_BOOST && c.timer > 0) {
            // Each update sets the motion back to its first frame and then steps once, so the
            // model ends one frame in however long the dash lasts.
            EXPECT_EQ(model->frame, first + 1u) << "the dash never gets past the air motion's second frame";
        }
        Timer() = 0;
    }
}

TEST_F(BodySpecials, AChargeParticleStartingOnItsCentreStandsStill) {
    // A state whose next three draws are all 50 mod 100: the first barrier
    // particle starts exactly on the body's attach point.
    uint32_t seed = 0;
    // Tries the generator's states in turn and stops when the counter wraps round to 0, which
    // leaves seed at 0 for the check below. If the draws are evenly spread, about one state in a
    // million fits.
    for (uint32_t s = 1; s != 0; s++) {
        SetGameRandState(s);
        // The draws are made from left to right and stop at the first that fails, so all three are
        // consecutive draws from the same state.
        if (GameRand() % 100 == 50 && GameRand() % 100 == 50 && GameRand() % 100 == 50) {
            seed = s;
            break;
        }
    }
    ASSERT_NE(seed, 0u);
    FitBody(BODY_BARRIER);
    std::memset(particles, 0, sizeof particles);
    // The next step makes it 330, the first update that emits charge particles.
    Timer() = 329;
    // The state is set right before the update, after the fitting, so that no other draw comes
    // between it and the first particle.
    SetGameRandState(seed);
    UpdateBarrier(SIDE_PLAYER);
    Draw();
    const float* p = Body().attachPoint;
    int onCentre = 0;
    for (const Particle& particle : particles) {
        if (!particle.active) continue;
        // A direction found by dividing a zero offset by its own length would be NaN. The check
        // covers the other particles of the burst too.
        EXPECT_TRUE(std::isfinite(particle.velocity.x) && std::isfinite(particle.velocity.y) &&
                    std::isfinite(particle.velocity.z));
        // Exact comparison is right here, because an offset of zero leaves the attach point's
        // numbers unchanged.
        if (particle.position.x == p[0] && particle.position.y == p[1] && particle.position.z == p[2]) {
            onCentre++;
            EXPECT_EQ(particle.velocity.x, 0.0f);
            EXPECT_EQ(particle.velocity.y, 0.0f);
            EXPECT_EQ(particle.velocity.z, 0.0f);
        }
    }
    // Without this the test would pass even if the chosen state had put no particle on the centre.
    EXPECT_EQ(onCentre, 1);
}

// --- Beam sword

TEST_F(BodySpecials, TheBeamSwordUnfoldsOnceAndArmsTheLeftHandWithoutALeak) {
    FitBody(BODY_SWORD);
    Model* leftArm = partSlots[PART_LEFT_ARM].model;
    // Each of the two models loaded replaces the one the machine held, if any.
    const int models = CountLiveModels() + (Player().specialModel == nullptr) +
                       (partSlots[PART_LEFT_WEAPON].model == nullptr);
    Special(1);
    EXPECT_EQ(Timer(), 1);
    EXPECT_EQ(Model::GetMotion(leftArm), 2);
    // The press already makes the first step, so the count starts at 1. After 19 updates the arm
    // is at -2.85, still short of -2.9, and the 20th takes it to about -3. The cap of 40 ends the
    // loop if the arm never gets there.
    int updates = 1;
    while (Timer() == 1 && updates < 40) {
        Special(0);
        updates++;
    }
    EXPECT_EQ(updates, 20) << "0.15 a update down past -2.9";
    EXPECT_EQ(Timer(), 2);
    EXPECT_EQ(Body().typeCode, SPECIAL_PUNCH);
    EXPECT_EQ(Model::GetMotion(leftArm), 1);
    EXPECT_EQ(CountLiveModels(), models) << "the special and left-hand models are replaced, not added";

    const PartSlot& sword = partSlots[PART_LEFT_WEAPON];
    ASSERT_NE(sword.model, nullptr) << "WH_BL7.QMD";
    EXPECT_GE(GetModelMesh(sword.model, 0)->materialCount, 3u);
    EXPECT_EQ(sword.selectedId, -1);
    // The slot holds its texts in Shift-JIS while the literals here are UTF-8, so they are
    // converted before the comparison.
    EXPECT_EQ(std::string(sword.name), Utf8ToSjis("ATW-02H ビームソード"));
    EXPECT_EQ(std::string(sword.description), Utf8ToSjis("ハイドランのボディに装備されたビームソード"));
    EXPECT_EQ(sword.typeCode, HAND_WEAPON_BLADE);
    EXPECT_EQ(sword.auxInt6, 600);
    EXPECT_EQ(sword.auxFloat4, 2.0f);
    EXPECT_EQ(sword.auxInt3, 50);
    EXPECT_EQ(sword.weight, 0);
    const WeaponAction& left = weaponActions[0][1];
    EXPECT_EQ(left.bladeColour[0], 1.0f);
    EXPECT_EQ(left.bladeColour[1], 0.5f);
    const GfxMaterial* glow = GetModelMaterial(left.bladeModel, 0);
    ASSERT_NE(glow, nullptr);
    // The blade's glow must carry the weapon's colour, so this is the same 0.5 as the green part
    // of bladeColour above.
    EXPECT_EQ(glow->ambient.g, 0.5f);

    // It comes out once: the body now punches and nothing is loaded again.
    Model* special = Player().specialModel;
    Model* blade = sword.model;
    // A punch does not start from every leg motion, so the legs are put in one that allows it.
    Model::SetMotion(Legs(), LEGS_IDLE);
    Special(1);
    EXPECT_EQ(LegsMotion(), LEGS_PUNCH);
    EXPECT_EQ(Player().specialModel, special);
    EXPECT_EQ(sword.model, blade);
    EXPECT_EQ(CountLiveModels(), models);
}

// --- Phase spin

TEST_F(BodySpecials, ThePhaseSpinEndsOnItsStartHeading) {
    const struct {
        float yaw;
        bool left;
    } cases[] = {{0.0f, false}, {1.0f, false}, {-2.5f, true}, {3.14f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        FitBody(BODY_SPIN);
        Player().yaw = c.yaw;
        // Left held, not just pressed, turns the other way.
        const std::vector<uint32_t> down = c.left ? std::vector<uint32_t>{KEY_LEFT} : std::vector<uint32_t>{};
        keys.Step(down);
        keys.Step(down);
        // Called directly because Special() would step the keys once more with none down, and Left
        // would no longer be held.
        UseBodySpecial(SIDE_PLAYER, 1);
        Draw();
        EXPECT_EQ(Player().spinDirection, c.left ? -1 : 1);
        EXPECT_EQ(Player().energyRequest, Body().powerUse);
        EXPECT_EQ(Timer(), Body().auxInt1 - 1);
        int updates = 1;
        while (Player().spinDirection != 0 && updates < 40) {
            // Left is released from here on, so the turn has to go on by the direction stored at
            // its start.
            EXPECT_NE(Player().yaw, c.yaw);
            Special(0);
            updates++;
        }
        EXPECT_GE(updates, 17);
        EXPECT_LE(updates, 18);
        // The comparison is exact on purpose. Adding up rounded steps of a full turn could end
        // slightly off, so the start heading has to be put back as it was.
        EXPECT_EQ(Player().yaw, c.yaw);
        EXPECT_EQ(Body().auxFloat4, 0.0f);
        // The spin is over long before its timer is, so this press comes too early and must be
        // refused.
        Special(1);
        EXPECT_EQ(Player().spinDirection, 0) << "no new spin until its timer runs out";
    }
}

TEST_F(BodySpecials, APhaseSpinNeedsAFullGaugeAndEnergy) {
    FitBody(BODY_SPIN);
    Player().readyGauge = 0;
    Special(1);
    EXPECT_EQ(Player().spinDirection, 0);
    // Refills the gauge, so that the second refusal can come only from the lack of energy.
    FitBody(BODY_SPIN);
    Player().energy = 10;
    Special(1);
    EXPECT_EQ(Player().spinDirection, 0);
}

// --- Cloak

float DiffuseAlpha(Model* model, int material) {
    const GfxMaterial* m = GetModelMaterial(model, material);
    // No material has an alpha of -1, so a missing model or material fails the comparison instead
    // of crashing the test.
    return m ? m->diffuse.a : -1.0f;
}

TEST_F(BodySpecials, TheCloakFadesThePartsWithinTheirMaterialsAndComesBack) {
    FitBody(BODY_CLOAK);
    // The head's model holds one material only.
    Mesh* head = GetModelMesh(partSlots[PART_HEAD].model, 0);
    ASSERT_NE(head, nullptr);
    ASSERT_GE(head->materialCount, 2u);
    const uint32_t headMaterials = head->materialCount;
    // The second material stays in memory but is now past the count. A fade that used a fixed
    // number of materials would change it, and the check of materials[1] below would show it.
    head->materialCount = 1;

    Step({KEY_C});
    EXPECT_EQ(Timer(), 1);
    // The cloak fades by 0.02 an update and begins in the update of the press.
    EXPECT_FLOAT_EQ(Body().auxFloat3, 0.98f);
    for (int category = 0; category < PART_CATEGORY_COUNT; category++) {
        if (!GetModelMesh(partSlots[category].model, 0)) continue;  // an empty hand
        EXPECT_FLOAT_EQ(DiffuseAlpha(partSlots[category].model, 0), 0.98f) << category;
    }
    EXPECT_FLOAT_EQ(DiffuseAlpha(partSlots[PART_LEGS].model, 2), 0.98f);
    EXPECT_EQ(head->materials[1].diffuse.a, 1.0f) << "past the head's materials";
    Steps(60);
    // From 1 the steps reach 0.1 after 45 updates. Rounding may leave the value just above 0.1,
    // and then one more step takes it to about 0.08. The two bounds accept either end.
    EXPECT_LE(Body().auxFloat3, 0.1f);
    EXPECT_GT(Body().auxFloat3, 0.07f) << "it stops fading at 0.1";
    EXPECT_FLOAT_EQ(DiffuseAlpha(partSlots[PART_BODY].model, 1), Body().auxFloat3);

    Step({KEY_C});
    EXPECT_EQ(Timer(), 0);
    // Coming back is immediate: the alpha returns to exactly 1 in the update of the press, with no
    // fading in.
    EXPECT_EQ(Body().auxFloat3, 1.0f);
    EXPECT_EQ(DiffuseAlpha(partSlots[PART_BODY].model, 1), 1.0f);
    EXPECT_EQ(DiffuseAlpha(partSlots[PART_HEAD].model, 0), 1.0f);

    // It also ends by itself when the gauge empties.
    Step();
    Step({KEY_C});
    Player().readyGauge = 0;
    Step();
    EXPECT_EQ(Timer(), 0);
    EXPECT_EQ(DiffuseAlpha(partSlots[PART_LEGS].model, 0), 1.0f);
    // Gives the mesh its real count back before the teardown. Since the count was changed only
    // EXPECTs have been used in this test, so a failed check cannot skip this line.
    head->materialCount = headMaterials;
}

// --- A body broken during its special

TEST_F(BodySpecials, ABodyBrokenDuringItsSpecialEndsIt) {
    // Each case brings a body into the middle of its special, breaks it, and then checks what that
    // special must leave behind. That the timer is 0 and the body has become a punch is checked
    // for all of them after the break.
    const struct {
        const char* what;
        int body;
        bool hit;  // else the break's own call of the ending
        std::function<void()> start;
        std::function<void()> check;
    } cases[] = {
        // Hits do not reach the parts while a barrier or dash is up (from
        // 361), so a body breaks before or after one.
        {"charging ex-boost", BODY_EX_BOOST, true,
         [&] {
             // 340 lies within the charge. The lean and the special model's motion are set by
             // hand, so that the check can see the ending undo them.
             Timer() = 340;
             Player().lean = 0.6f;
             Model::SetMotion(Player().specialModel, 1);
         },
         [&] {
             EXPECT_EQ(Player().lean, 0.0f);
             EXPECT_EQ(Model::GetMotion(Player().specialModel), 3);
         }},
        {"recovering ex-boost", BODY_EX_BOOST, true, [&] { Timer() = -30; }, [&] {}},
        {"charging barrier", BODY_BARRIER, true, [&] { Timer() = 340; }, [&] {}},
        {"recovering barrier", BODY_BARRIER, true, [&] { Timer() = -20; }, [&] {}},
        {"hovering", BODY_HOVER, true, [&] { Timer() = 1; }, [&] {}},
        {"cloaked", BODY_CLOAK, true,
         [&] {
             // Goes through the real updates instead of setting the timer, because the parts must
             // have faded for their return to mean anything. After 11 updates the alpha is about
             // 0.78.
             Step({KEY_C});
             Steps(10);
         },
         [&] {
             EXPECT_EQ(Body().auxFloat3, 1.0f);
             EXPECT_EQ(DiffuseAlpha(partSlots[PART_LEGS].model, 0), 1.0f);
             EXPECT_EQ(DiffuseAlpha(partSlots[PART_BODY].model, 2), 1.0f);
         }},
        // The unfolding arm is in the guard pose, so hits end on its hand's
        // guard and the body breaks only some other way.
        {"sword unfolding", BODY_SWORD, false,
         [&] {
             Special(1);
             Special(0);
         },
         [&] {
             // The unfolding is called off as a whole: the arm goes back to its rest and no blade
             // is handed over.
             EXPECT_EQ(Model::GetMotion(partSlots[PART_LEFT_ARM].model), 0);
             EXPECT_EQ(weaponActions[0][1].armAngle, 0.0f);
             EXPECT_NE(partSlots[PART_LEFT_WEAPON].typeCode, HAND_WEAPON_BLADE);
         }},
        // Hits glance off a spinning machine; a break ends the turn on its
        // start heading all the same.
        {"spinning", BODY_SPIN, false,
         [&] {
             // A start heading other than 0 tells a restored heading from one that was merely
             // cleared.
             Player().yaw = 1.0f;
             Special(1);
             Special(0);
         },
         [&] {
             EXPECT_EQ(Player().spinDirection, 0);
             EXPECT_EQ(Player().yaw, 1.0f);
         }},
        {"salvo pending", BODY_SALVO_OF_4, true, [&] { Step({KEY_C}); },
         [&] { EXPECT_EQ(Player().burstShotsLeft[2], 0); }},
        {"beam streaming", BODY_BEAM, true, [&] { Step({KEY_C}); },
         [&] { EXPECT_EQ(weaponActions[0][2].stateCounter, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FitBody(c.body);
        c.start();
        if (c.hit) {
            // A hit on the body alone, which it does not survive.
            partSlots[PART_LEGS].armour = 0;
            // A single point of armour against a hit of 10, struck at the body's own attach point
            // below, so the body breaks at once.
            Body().armour = 1;
            Player().stunFrames = 0;
            const float* at = Body().attachPoint;
            ApplyHitToMachine(SIDE_PLAYER, 10, 0, at[0], at[1], at[2]);
        } else {
            // Stands in for a break that no hit can bring about. The special is ended while the
            // body still has its own type, and only then does the type become a punch.
            EndBodySpecial(SIDE_PLAYER);
            Body().typeCode = SPECIAL_PUNCH;
        }
        ASSERT_EQ(Body().typeCode, SPECIAL_PUNCH);
        EXPECT_EQ(Timer(), 0);
        c.check();
        Draw();
    }
}

// --- The opponent's steering

class OpponentBodySpecials : public BodySpecials {
protected:
    void SetUp() override {
        BodySpecials::SetUp();
        SetupOpponent(2);
        machines[1].position[0] = 0.0f;
        machines[1].position[1] = 0.0f;
        // The opponent stands 10 away and is turned by half a circle, so its axes point against
        // the world's and a move mistaken for one along the world axes would have the wrong sign.
        machines[1].position[2] = -10.0f;
        machines[1].yaw = 3.14159265f;
    }
    void FitOpponentBody(int index) {
        partSlots[SIDE_OPPONENT + PART_BODY].selectedId = index;
        ASSERT_EQ(LoadBodyPart(SIDE_OPPONENT), 1);
        InitMachineForBattle(SIDE_OPPONENT);
        // The tests call UseBodySpecial without a whole update, so the pose and the body's world
        // matrix have to be brought up to date here. OpponentMove reads its axes from that matrix.
        UpdateOpponentPartPoses();
        Model::Update(partSlots[SIDE_OPPONENT + PART_BODY].model);
    }
    // The opponent's displacement along its right and forward axes.
    void OpponentMove(float* right, float* forward) {
        // Rows 0 and 2 of the matrix are the right and forward axes. Each is divided by its length
        // on the ground plane, so a scaled model does not change the result.
        const Matrix& w = partSlots[SIDE_OPPONENT + PART_BODY].model->world;
        const float* d = machines[1].displacement;
        *right = (d[0] * w.m[0][0] + d[2] * w.m[0][2]) / std::hypot(w.m[0][0], w.m[0][2]);
        *forward = (d[0] * w.m[2][0] + d[2] * w.m[2][2]) / std::hypot(w.m[2][0], w.m[2][2]);
    }
};

TEST_F(OpponentBodySpecials, TheOpponentSteersItsDashAndSpinByItsButtonsMovements) {
    const struct {
        const char* what;
        int32_t buttons;
        std::vector<uint32_t> playerKeys;
        int right;  // sign of the move along the right axis; 0: along forward
    } dashes[] = {
        {"its left strafe goes right, as S does", OPPONENT_STRAFE_LEFT, {}, 1},
        {"its right strafe goes left, as A does", OPPONENT_STRAFE_RIGHT, {}, -1},
        {"no strafe goes forward", OPPONENT_FORWARD, {}, 0},
        {"the player's S is not its key", 0, {KEY_S}, 0},
        {"nor the player's A", 0, {KEY_A}, 0},
    };
    FitOpponentBody(BODY_EX_BOOST);
    for (const auto& c : dashes) {
        SCOPED_TRACE(c.what);
        // Stepped twice so that the player's keys count as held. A dash that wrongly read them
        // would then be steered by them.
        keys.Step(c.playerKeys);
        keys.Step(c.playerKeys);
        opponentButtons = c.buttons;
        // Well inside the running phase, which lets one fitted body serve all these cases without
        // charging again.
        SpecialTimer(1) = 370;
        std::memset(machines[1].displacement, 0, sizeof machines[1].displacement);
        UseBodySpecial(SIDE_OPPONENT, 0);
        Draw();
        float right;
        float forward;
        OpponentMove(&right, &forward);
        const float speed = (partSlots[SIDE_OPPONENT + PART_BODY].auxFloat3 + machines[1].overweightFactor) * 0.01f;
        // A strafe takes the place of the forward move and is not added to it. The whole speed
        // appears on one axis with the sign from the table, and the other axis stays at 0.
        EXPECT_NEAR(right, (float)c.right * speed, 1e-4f);
        EXPECT_NEAR(forward, c.right == 0 ? speed : 0.0f, 1e-4f);
    }

    // The lean of the dash's start follows its forward button, not Up.
    const struct {
        int32_t buttons;
        std::vector<uint32_t> playerKeys;
        float lean;
    } leans[] = {{OPPONENT_FORWARD, {}, 0.2f}, {0, {KEY_UP}, 0.0f}};
    for (const auto& c : leans) {
        keys.Step(c.playerKeys);
        keys.Step(c.playerKeys);
        opponentButtons = c.buttons;
        machines[1].lean = 0.0f;
        // The call steps this to 361, where the dash starts, so the lean seen is what a single
        // update adds.
        SpecialTimer(1) = 360;
        UseBodySpecial(SIDE_OPPONENT, 0);
        EXPECT_FLOAT_EQ(machines[1].lean, c.lean);
    }

    const struct {
        int32_t buttons;
        std::vector<uint32_t> playerKeys;
        int direction;
    } spins[] = {{OPPONENT_TURN_RIGHT, {}, -1}, {OPPONENT_TURN_LEFT, {}, 1}, {0, {KEY_LEFT}, 1}};
    for (const auto& c : spins) {
        // A new fit for each case, because a spin leaves the timer running and a second one would
        // be refused.
        FitOpponentBody(BODY_SPIN);
        keys.Step(c.playerKeys);
        keys.Step(c.playerKeys);
        opponentButtons = c.buttons;
        UseBodySpecial(SIDE_OPPONENT, 1);
        // Without a turn button the spin goes in the direction 1. In the last case the player
        // holds Left, which would give -1 if the opponent read the keyboard.
        EXPECT_EQ(machines[1].spinDirection, c.direction) << c.buttons;
    }
}

}  // namespace
