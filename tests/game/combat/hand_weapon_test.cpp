#include "game/combat/hand_weapon.h"

#include "engine/input.h"
#include "game/combat/explosions.h"
#include "game/combat/hand_aim.h"
#include "game/combat/thrown_weapon.h"
#include "game/parts/arms.h"
#include "game/parts/catalogue.h"
#include "game/parts/hand_weapons.h"
#include "game/shell/sound_table.h"
#include "platform/os/sjis.h"
#include "tests/game/combat/battle_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Z works hand 0 (right) and X hand 1 (left). S and A held together turn a press of Z into a
// charged use.
const uint32_t KEY_Z = 'Z', KEY_X = 'X', KEY_S = 'S', KEY_A = 'A';

// The default machine (ordinary arms, a rifle in the right hand and a blade
// in the left) with its hands driven one use at a time.
class HandWeapons : public BattleTest {
protected:
    // The order matters: the unlock bits and selectedId have to be set before the Load calls that
    // depend on them, and Pose comes last so that it works on the weapons just loaded.
    void SetUp() override {
        BattleTest::SetUp();
        nextShotIndex[0] = 0;
        nextShotIndex[1] = 0;
        std::memset(wreckExplosions, 0, sizeof wreckExplosions);
        // With the option on, two weapons of the same kind fire together, which would upset the
        // tests that count one hand's shots.
        dualAttackOption = 0;
        // Every weapon may be loaded; the default's rifle and blade in hand.
        for (int32_t& bits : unlockedParts) bits = -1;
        Weapon(0).selectedId = 1;
        LoadRightWeaponPart(SIDE_PLAYER);
        Weapon(1).selectedId = 5;
        LoadLeftWeaponPart(SIDE_PLAYER);
        Pose();
    }
    // The fixture's own globals are cleared while the base fixture is still up, so a raised option
    // or an advanced pool index does not reach the next test.
    void TearDown() override {
        dualAttackOption = 0;
        nextShotIndex[0] = 0;
        nextShotIndex[1] = 0;
        std::memset(wreckExplosions, 0, sizeof wreckExplosions);
        BattleTest::TearDown();
    }

    // The left slot directly follows the right one in the part order, so hand 0 or 1 can simply be
    // added to the right hand's index.
    static PartSlot& Weapon(int hand, int base = SIDE_PLAYER) { return partSlots[base + PART_RIGHT_WEAPON + hand]; }
    static PartSlot& Arm(int hand, int base = SIDE_PLAYER) { return partSlots[base + PART_RIGHT_ARM + hand]; }
    // weaponActions is indexed by side (0 or 1), unlike partSlots, which takes a base; callers
    // holding a base convert it with SideOfBase first.
    static WeaponAction& Action(int hand, int side = 0) { return weaponActions[side][hand]; }
    static int ArmMotion(int hand, int base = SIDE_PLAYER) { return Model::GetMotion(Arm(hand, base).model); }
    // Entries of a side's pool that shots have taken (fewer than 50 here).
    static int ShotsTaken(int side = 0) {
        int n = 0;
        for (const Shot& s : shots[side]) n += s.state != SHOT_STATE_FREE;
        return n;
    }
    // A weapon of that kind in the hand, with stats that let every kind act
    // at once: ammunition, a short interval, a small energy price.
    static void Equip(int hand, int kind, int base = SIDE_PLAYER) {
        // auxInt1, actionFrames, selectedId and the name are not touched here, so a test that
        // depends on one of them must set it itself.
        PartSlot& w = Weapon(hand, base);
        w.typeCode = kind;
        w.auxInt7 = 10;
        w.auxFloat2 = 5.0f;
        w.auxFloat4 = 50.0f;
        w.auxInt2 = 10;
        w.auxInt3 = 3;
        w.auxFloat3 = 2.0f;
        // The two shield kinds need a disc as their shot kind, because a raised disc is recognised
        // by the kind of its pool entry.
        w.auxInt5 = kind == HAND_WEAPON_ENERGY_SHIELD || kind == HAND_WEAPON_EN_GUN_SHIELD_GUARD ? SHOT_DISC_YELLOW
                                                                                                 : SHOT_RIFLE;
        w.auxInt6 = 100;
        // A value left here by an earlier row would count as a raised guard or a held disc, and
        // the next press would lower it instead of raising one.
        Arm(hand, base).auxInt2 = 0;
        WeaponAction& action = Action(hand, SideOfBase(base));
        action.state = 0;
        action.stateCounter = 0;
        // A cooldown or refire counter still running from the row before would keep the new weapon
        // from acting at once.
        action.cooldownFrames = 0;
        machines[SideOfBase(base)].burstShotsLeft[hand] = 0;
        machines[SideOfBase(base)].burstTimer[hand] = 0;
    }
    // The input poll of one update, then the player's weapon step alone.
    void UseWith(std::initializer_list<uint32_t> down) {
        // Each call is one poll, so the same key in two calls running is first a press and then a
        // hold. Nothing moves the shots in between, which keeps the pool counts steady.
        keys.Step(down);
        HandlePlayerWeaponInput();
    }
};

// --- Triggers ----------------------------------------------------------------

enum KeyState { KEYS_NONE, KEYS_PRESSED, KEYS_HELD, KEYS_CHARGED };

// Each row is tried in four key states, and the flags that reached the hand are inferred from
// their effects: a shot, a motion, a guard flag, or a changed kind for the charge.
TEST_F(HandWeapons, EachKindFiresAndChargesOnItsOwnKeyState) {
    // What a set fire flag does to the hand, for the kinds where it shows.
    const std::function<bool()> shot = [] { return ShotsTaken() > 0; };
    const std::function<bool()> swung = [this] { return ArmMotion(0) == 9; };
    const std::function<bool()> guarded = [] { return Arm(0).auxInt2 == 1; };
    // Equip gives 10 in auxInt7 and raising a disc sets it to 300, so the 300 tells a raised disc
    // from an arm that merely has the guard motion.
    const std::function<bool()> disc = [this] { return ArmMotion(0) == 2 && Weapon(0).auxInt7 == 300; };
    // A throw sets the cooldown to 50, which waits while the weapon is away.
    const std::function<bool()> thrown = [] { return Action(0).cooldownFrames >= 49; };
    // An empty std::function converts to false, so the fire check below is skipped for rows that
    // use it while their charge is still checked.
    const std::function<bool()> unseen;  // the combo reads the button itself
    const struct {
        int kind;
        KeyState fireOn;  // KEYS_NONE: never
        bool charges;
        std::function<bool()> fired;
    } rows[] = {
        {HAND_WEAPON_NONE, KEYS_PRESSED, false, swung},
        {HAND_WEAPON_GUN, KEYS_HELD, false, shot},
        {HAND_WEAPON_BURST_GUN, KEYS_PRESSED, false, shot},
        {HAND_WEAPON_SHIELD, KEYS_PRESSED, false, guarded},
        {HAND_WEAPON_BLADE, KEYS_NONE, false, unseen},
        {HAND_WEAPON_BLADE_SHIELD, KEYS_PRESSED, true, unseen},
        {HAND_WEAPON_GUN_BLADE, KEYS_HELD, true, shot},
        {HAND_WEAPON_ENERGY_GUN, KEYS_HELD, false, shot},
        {HAND_WEAPON_ENERGY_GUN_BLADE, KEYS_HELD, true, shot},
        {HAND_WEAPON_SHOTGUN, KEYS_PRESSED, false, shot},
        {HAND_WEAPON_BOOMERANG, KEYS_PRESSED, false, thrown},
        {HAND_WEAPON_EN_GUN_SHIELD, KEYS_PRESSED, true, shot},
        {HAND_WEAPON_ENERGY_SHIELD, KEYS_PRESSED, false, disc},
        {HAND_WEAPON_INTERCEPT_SHIELD, KEYS_HELD, true, shot},
        {HAND_WEAPON_BLADE_SHIELD_GUARD, KEYS_PRESSED, true, guarded},
        {HAND_WEAPON_GUN_BLADE_SWORD, KEYS_PRESSED, true, unseen},
        {HAND_WEAPON_ENERGY_GUN_BLADE_SWORD, KEYS_PRESSED, true, unseen},
        {HAND_WEAPON_EN_GUN_SHIELD_GUARD, KEYS_PRESSED, true, disc},
        {HAND_WEAPON_INTERCEPT_SHIELD_GUARD, KEYS_PRESSED, true, guarded},
    };
    const char* stateNames[] = {"none", "pressed", "held", "charged"};
    for (const auto& r : rows) {
        for (KeyState state : {KEYS_NONE, KEYS_PRESSED, KEYS_HELD, KEYS_CHARGED}) {
            SCOPED_TRACE(std::to_string(r.kind) + " " + stateNames[state]);
            ClearShots();
            Equip(0, r.kind);
            Equip(1, HAND_WEAPON_BLADE);
            Model::SetMotion(Arm(0).model, 1);
            // Energy weapons refuse to fire below this exact value, so the gauge is refilled for
            // each state.
            Player().readyGauge = 2 * (Player().maxEnergy + Player().maxReserve);
            // Each state is reached from all keys up, as the player would.
            keys.Step({});
            keys.Step({});
            switch (state) {
            case KEYS_NONE: UseWith({}); break;
            case KEYS_PRESSED: UseWith({KEY_Z}); break;
            // The press is polled without running the weapon step, so the hand sees just the hold.
            // A kind that fires on the press must stay quiet here.
            case KEYS_HELD:
                // The press that comes first is let go unused by the hand.
                keys.Step({KEY_Z});
                Equip(0, r.kind);
                Model::SetMotion(Arm(0).model, 1);
                ClearShots();
                UseWith({KEY_Z});
                break;
            case KEYS_CHARGED:
                // S and A go down one poll ahead, which leaves Z as the fresh press in the poll
                // that the hand sees.
                keys.Step({KEY_S, KEY_A});
                UseWith({KEY_S, KEY_A, KEY_Z});
                break;
            }
            // In the charged state Z is newly pressed, so kinds that fire on a press fire as well
            // as charge. Kinds that fire on a hold do not, since Z has been down for one poll
            // only.
            const bool fireExpected = r.fireOn != KEYS_NONE && (state == r.fireOn ||
                                                                 (state == KEYS_CHARGED && r.fireOn == KEYS_PRESSED));
            if (r.fired) {
                EXPECT_EQ(r.fired(), fireExpected);
            }
            // The switch is seen as a changed kind, so a one-mode weapon must come through all
            // four states with the kind it started with.
            const bool switched = Weapon(0).typeCode != r.kind;
            EXPECT_EQ(switched, r.charges && state == KEYS_CHARGED);
        }
    }
    // A kind the table does not know does nothing at all.
    ClearShots();
    // 14 is not among the kinds in the table above. The two uses that follow cover both the press
    // and the hold.
    Equip(0, 14);
    Model::SetMotion(Arm(0).model, 1);
    UseWith({KEY_Z});
    UseWith({KEY_Z});
    EXPECT_EQ(ShotsTaken(), 0);
    EXPECT_EQ(ArmMotion(0), 1);
    // An idle gun would have lowered this counter from 0 to -1, so a 0 shows that the refire count
    // did not run either.
    EXPECT_EQ(Action(0).state, 0);
}

TEST_F(HandWeapons, DualAttackUsesBothHandsWithTheFlagsOfTheHandWhoseKeyFired) {
    dualAttackOption = 1;
    Equip(0, HAND_WEAPON_GUN);
    Equip(1, HAND_WEAPON_GUN);
    // Z alone: both guns fire in the update of its first hold.
    UseWith({KEY_Z});
    // The second poll is the hold that guns need. Each hand has spent one of its ten rounds after
    // it.
    UseWith({KEY_Z});
    EXPECT_EQ(Weapon(0).auxInt7, 9);
    EXPECT_EQ(Weapon(1).auxInt7, 9);
    EXPECT_EQ(ShotsTaken(), 2);

    // X alone: hand 0 runs once without fire, then with hand 1's flags, so
    // its counter goes down twice in the update and hand 1's once.
    UseWith({});
    UseWith({KEY_X});
    // A counter of 4 is too high for a shot in this update, so the counters show how often each
    // hand ran without a shot resetting them.
    Action(0).state = 4;
    Action(1).state = 4;
    UseWith({KEY_X});
    // Hand 0 goes from 4 to 3 in its run without fire and to 2 in its run with hand 1's flags;
    // hand 1 goes from 4 to 3.
    EXPECT_EQ(Action(0).state, 2);
    EXPECT_EQ(Action(1).state, 3);
    EXPECT_EQ(Weapon(0).auxInt7, 9) << "its counter is not yet down";

    // Different kinds in the two hands: each hand on its own key.
    Equip(0, HAND_WEAPON_GUN);
    Equip(1, HAND_WEAPON_ENERGY_GUN);
    ClearShots();
    UseWith({KEY_Z});
    UseWith({KEY_Z});
    EXPECT_EQ(ShotsTaken(), 1);
    // Had the energy gun in the left hand fired, it would have asked for its price of 10, so 0
    // shows that Z did not reach it.
    EXPECT_EQ(Player().energyRequest, 0);

    // Without the option the same kinds stay apart.
    dualAttackOption = 0;
    Equip(0, HAND_WEAPON_GUN);
    Equip(1, HAND_WEAPON_GUN);
    UseWith({});
    UseWith({KEY_Z});
    UseWith({KEY_Z});
    EXPECT_EQ(Weapon(0).auxInt7, 9);
    // The untouched ten rounds show that Z stayed with the right hand, although both hands hold
    // the same kind.
    EXPECT_EQ(Weapon(1).auxInt7, 10);
}

// --- Guns ----------------------------------------------------------------------

TEST_F(HandWeapons, AHeldGunFiresOnItsFirstHeldUpdateThenEveryInterval) {
    Equip(0, HAND_WEAPON_GUN);
    // Enough rounds that running empty cannot end the firing within the fifteen updates.
    Weapon(0).auxInt7 = 100;
    std::vector<int> fired;
    UseWith({KEY_Z});  // the press alone does not fire
    EXPECT_EQ(ShotsTaken(), 0);
    for (int held = 1; held <= 15; held++) {
        const int before = Weapon(0).auxInt7;
        UseWith({KEY_Z});
        // A fall in ammunition marks a shot, which also works when shots from earlier updates are
        // still in the pool.
        if (Weapon(0).auxInt7 != before) fired.push_back(held);
    }
    // The interval is 5: the shot at update 1 sets the counter to 5, updates 2 to 6 each take one
    // off, and at 0 the gun fires again at update 6.
    EXPECT_EQ(fired, (std::vector<int>{1, 6, 11}));

    // An interval of 7.9 is a counter of 7.
    Equip(0, HAND_WEAPON_GUN);
    // The interval is cut to a whole number, not rounded, so 7.9 must not become 8.
    Weapon(0).auxFloat2 = 7.9f;
    UseWith({KEY_Z});
    EXPECT_EQ(Action(0).state, 7);
}

TEST_F(HandWeapons, TheRefireCounterOfARestingGunWaitsAtMinusOne) {
    Equip(0, HAND_WEAPON_GUN);
    // Without a floor the counter would stand near -500 after this loop and go on falling for as
    // long as the gun rests.
    for (int i = 0; i < 500; i++) UseWith({});
    EXPECT_EQ(Action(0).state, -1);
    // A counter left lower by older code is not raised, only no longer
    // lowered.
    Action(0).state = -7;
    UseWith({});
    EXPECT_EQ(Action(0).state, -7);
    // The rested gun still fires at once.
    UseWith({KEY_Z});
    UseWith({KEY_Z});
    EXPECT_EQ(Weapon(0).auxInt7, 9);
}

TEST_F(HandWeapons, TheBurstGunFiresFifteenBurstsOfThreeFromFortyFiveRounds) {
    Weapon(0).typeCode = HAND_WEAPON_NONE;
    ApplyBuiltInHandWeapon(0, SIDE_PLAYER, BUILT_IN_STROMNADEL);
    ASSERT_EQ(Weapon(0).typeCode, HAND_WEAPON_BURST_GUN);
    std::vector<int> shotUpdates;
    int bursts = 0;
    // The limit of 2000 ends the loop if the gun never runs empty; the size check below then fails
    // instead of the test hanging.
    for (int update = 0; update < 2000 && Weapon(0).auxInt7 > 0; update++) {
        const int before = Weapon(0).auxInt7;
        // Read before the use, so that a rise from 0 can be told from a burst already under way.
        const int left = Player().burstShotsLeft[0];
        UseHandWeapon(SIDE_PLAYER, 0, 1, 0);
        if (Weapon(0).auxInt7 != before) shotUpdates.push_back(update);
        // A burst is counted once, at the use where the shots left go from 0 to more than 0. 45
        // rounds at three a burst make 15.
        if (left == 0 && Player().burstShotsLeft[0] > 0) bursts++;
    }
    EXPECT_EQ(bursts, 15);
    ASSERT_EQ(shotUpdates.size(), 45u);
    // Steps through the shots in threes and checks the two gaps inside each burst. The size check
    // above is fatal, so the indexes stay in range.
    for (size_t i = 0; i < shotUpdates.size(); i += 3) {
        EXPECT_EQ(shotUpdates[i + 1] - shotUpdates[i], 9) << i;  // auxFloat3 + 1
        EXPECT_EQ(shotUpdates[i + 2] - shotUpdates[i + 1], 9) << i;
    }
    EXPECT_EQ(Player().burstShotsLeft[0], 0);
    // Empty: the next pull lets it go; the ordinary arm keeps it in the hand.
    UseHandWeapon(SIDE_PLAYER, 0, 1, 0);
    EXPECT_EQ(Weapon(0).typeCode, HAND_WEAPON_NONE);
    EXPECT_FALSE(IsDetached(&Weapon(0)));
}

TEST_F(HandWeapons, TheShotgunFiresItsMainShotAndFirstPelletTogether) {
    Weapon(0).selectedId = 5;  // SH-6S: six pellets
    ASSERT_EQ(LoadRightWeaponPart(SIDE_PLAYER), 1);
    ASSERT_EQ(Weapon(0).typeCode, HAND_WEAPON_SHOTGUN);
    Pose();
    UseHandWeapon(SIDE_PLAYER, 0, 1, 0);
    EXPECT_EQ(ShotsTaken(), 2);
    EXPECT_EQ(Weapon(0).auxInt7, 29);
    // Six pellets less the one that left with the main shot.
    EXPECT_EQ(Action(0).stateCounter, 5);
    EXPECT_FLOAT_EQ(Player().aimSpread, 0.03f);
    for (int pellet = 2; pellet <= 6; pellet++) {
        // The trigger is up, yet each use lets one more pellet go: the count is 3 after pellet 2
        // and 7 after pellet 6.
        UseHandWeapon(SIDE_PLAYER, 0, 0, 0);
        EXPECT_EQ(ShotsTaken(), 1 + pellet);
    }
    UseHandWeapon(SIDE_PLAYER, 0, 0, 0);
    EXPECT_EQ(ShotsTaken(), 7);
    EXPECT_EQ(Weapon(0).auxInt7, 29) << "pellets use no ammunition";
}

TEST_F(HandWeapons, EnergyGunsFireOnlyWithAFullGaugeAndAskForTheirEnergy) {
    for (int kind : {HAND_WEAPON_ENERGY_GUN, HAND_WEAPON_ENERGY_GUN_BLADE, HAND_WEAPON_EN_GUN_SHIELD}) {
        SCOPED_TRACE(kind);
        ClearShots();
        Equip(0, kind);
        // Unlike Equip's price of 10, so the request below can be tied to this weapon's own
        // setting.
        Weapon(0).auxInt2 = 230;
        Player().energyRequest = 0;
        const int32_t full = 2 * (Player().maxEnergy + Player().maxReserve);
        // One below the threshold must block both the shot and the request; a weapon that asked
        // without firing would drain energy for nothing.
        Player().readyGauge = full - 1;
        UseHandWeapon(SIDE_PLAYER, 0, 1, 0);
        EXPECT_EQ(ShotsTaken(), 0);
        EXPECT_EQ(Player().energyRequest, 0);
        Player().readyGauge = full;
        UseHandWeapon(SIDE_PLAYER, 0, 1, 0);
        EXPECT_EQ(ShotsTaken(), 1);
        EXPECT_EQ(Player().energyRequest, 230);
        EXPECT_EQ(Weapon(0).auxInt7, 10) << "no ammunition";
    }
}

TEST_F(HandWeapons, EmptyGunsOfOneModeAreDroppedWhenFiredAndTwoModeGunsKept) {
    // Two separate outcomes are checked: whether the kind is cleared, and whether the weapon also
    // falls from the hand. The blade arm row clears the kind but keeps the weapon attached.
    const struct {
        int kind;
        int armKind;
        bool dropped;   // the kind becomes 0
        bool detached;  // and the weapon leaves the hand
    } rows[] = {
        {HAND_WEAPON_GUN, ARM_PLAIN, true, true},
        {HAND_WEAPON_BURST_GUN, ARM_PLAIN, true, true},
        {HAND_WEAPON_SHOTGUN, ARM_MELEE, true, true},
        {HAND_WEAPON_GUN, ARM_BLADE, true, false},
        {HAND_WEAPON_GUN_BLADE, ARM_PLAIN, false, false},
        {HAND_WEAPON_INTERCEPT_SHIELD, ARM_PLAIN, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.kind) + " in arm kind " + std::to_string(r.armKind));
        // Without this, the drop sound of an earlier row could still be playing and satisfy the
        // sound check for this one.
        SampleSounds::Silence();
        ClearShots();
        Equip(0, r.kind);
        Weapon(0).auxInt7 = 0;
        // Zeroed so that a drop position from the previous row is not taken for one written by
        // this row.
        std::memset(Weapon(0).detachedPosition, 0, sizeof Weapon(0).detachedPosition);
        Arm(0).typeCode = r.armKind;
        // Any value other than 0 would do: the dropped weapon must take over the machine's heading
        // in auxFloat1.
        Player().yaw = 0.7f;
        // Only a pull of the trigger lets it go.
        UseHandWeapon(SIDE_PLAYER, 0, 0, 0);
        EXPECT_EQ(Weapon(0).typeCode, r.kind);
        UseHandWeapon(SIDE_PLAYER, 0, 1, 0);
        EXPECT_EQ(Weapon(0).typeCode, r.dropped ? HAND_WEAPON_NONE : r.kind);
        EXPECT_EQ(IsDetached(&Weapon(0)), r.detached);
        EXPECT_EQ(SampleSounds::Playing(SOUND_HIT2), r.detached);
        EXPECT_EQ(ShotsTaken(), 0);
        if (r.detached) {
            Matrix hand;
            // The weapon is dropped where bone 3 of the arm is, so the expected position comes
            // from that bone's world matrix.
            GetModelBoneWorld(&hand, Arm(0).model, 3);
            EXPECT_FLOAT_EQ(Weapon(0).detachedPosition[0], hand.m[3][0]);
            EXPECT_FLOAT_EQ(Weapon(0).detachedPosition[1], hand.m[3][1]);
            EXPECT_FLOAT_EQ(Weapon(0).auxFloat1, 0.7f);
        }
    }
}

TEST_F(HandWeapons, ABuiltInGunFiredEmptyComesBackFullOnTheNextUpdate) {
    Arm(0).typeCode = ARM_WEAPON_ARM;
    // For this kind of arm auxInt7 names the built-in weapon, and a use with an empty weapon slot
    // fills the slot from it.
    Arm(0).auxInt7 = BUILT_IN_VALCAN;
    Weapon(0).typeCode = HAND_WEAPON_NONE;
    UseHandWeapon(SIDE_PLAYER, 0, 0, 0);
    EXPECT_EQ(Weapon(0).typeCode, HAND_WEAPON_GUN);
    EXPECT_EQ(Weapon(0).auxInt7, 1000);
    EXPECT_EQ(Weapon(0).selectedId, -1);
    Weapon(0).auxInt7 = 0;
    UseHandWeapon(SIDE_PLAYER, 0, 1, 0);
    EXPECT_EQ(Weapon(0).typeCode, HAND_WEAPON_NONE);
    UseHandWeapon(SIDE_PLAYER, 0, 1, 0);
    EXPECT_EQ(Weapon(0).typeCode, HAND_WEAPON_GUN);
    // The trigger was down in this use as well, but the count is the full 1000: the use that
    // brings the gun back does not fire it.
    EXPECT_EQ(Weapon(0).auxInt7, 1000);
    EXPECT_EQ(std::string(Weapon(0).name), "WA01-VALCAN");
}

// Where each shot of the player's side left, in the order they were fired;
// the battle step here moves no shot, so a shot still lies where it left.
struct ShotOrigins {
    int last = 0;
    std::vector<std::array<float, 3>> at;
    void Collect() {
        while (last != nextShotIndex[0]) {
            last = (last + 1) % SHOT_POOL_SIZE;
            const float* p = shots[0][last].position;
            at.push_back({p[0], p[1], p[2]});
        }
    }
};

float Apart(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TEST_F(HandWeapons, ABuiltInGunWrittenAgainAfterItsDropFiresFromTheHand) {
    const struct {
        const char* what;
        int hand;
        int armEntry;
        uint32_t key;
        int ammo;
        bool burst;
        size_t shotsAfter;  // at least, fired by the gun written again
    } rows[] = {
        // Held through the drop and the rewrite: the new gun fires at once.
        {"the valcan arm", 0, 8, KEY_Z, 4, false, 6},
        // Bursts on presses 80 updates apart, so that the refire counter
        // has run out at the empty press; held through the drop and the
        // rewrite, then pressed again at once.
        {"the burst gun arm", 1, 5, KEY_X, 6, true, 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ClearShots();
        nextShotIndex[0] = 0;
        Weapon(r.hand).selectedId = 0;
        Arm(r.hand).selectedId = r.armEntry;
        ASSERT_EQ(r.hand == 0 ? LoadRightArmPart(SIDE_PLAYER) : LoadLeftArmPart(SIDE_PLAYER), 1);
        ASSERT_EQ(r.hand == 0 ? LoadRightWeaponPart(SIDE_PLAYER) : LoadLeftWeaponPart(SIDE_PLAYER), 1);
        PlaceMachine(0.0f, 0.0f, 0.0f, 0.0f);
        InitMachineForBattle(SIDE_PLAYER);
        Steps(2);
        ASSERT_EQ(Weapon(r.hand).selectedId, -1) << "the arm wrote its gun";
        Weapon(r.hand).auxInt7 = r.ammo;
        ShotOrigins origins;
        size_t beforeDrop = 0;
        bool dropped = false;
        for (int update = 0; update < 320; update++) {
            const int t = update % 80;
            if (!r.burst || t <= 2 || t == 4) {
                Step({r.key});
            } else {
                Step();
            }
            origins.Collect();
            if (!dropped && Weapon(r.hand).typeCode == HAND_WEAPON_NONE) {
                dropped = true;
                beforeDrop = origins.at.size();
            }
        }
        ASSERT_TRUE(dropped);
        ASSERT_GE(beforeDrop, 2u);
        ASSERT_GE(origins.at.size(), beforeDrop + r.shotsAfter);
        for (size_t i = beforeDrop; i < origins.at.size(); i++) {
            float nearest = 1e9f;
            for (size_t j = 0; j < beforeDrop; j++) nearest = std::min(nearest, Apart(origins.at[i], origins.at[j]));
            EXPECT_LT(nearest, 0.1f) << "shot " << i << " left at y " << origins.at[i][1];
        }
    }
}

TEST_F(HandWeapons, ACatalogueGunDroppedFromABuiltInWeaponArmStillFalls) {
    // A-44ML BLACKARTS with RIF-120L in its hand, fired empty.
    Arm(1).selectedId = 5;
    ASSERT_EQ(LoadLeftArmPart(SIDE_PLAYER), 1);
    Weapon(1).selectedId = 1;
    ASSERT_EQ(LoadLeftWeaponPart(SIDE_PLAYER), 1);
    Pose();
    Weapon(1).auxInt7 = 0;
    UseHandWeapon(SIDE_PLAYER, 1, 1, 0);
    ASSERT_EQ(Weapon(1).typeCode, HAND_WEAPON_NONE);
    const float dropped = Weapon(1).detachedPosition[1];
    ASSERT_TRUE(IsDetached(&Weapon(1)));
    // The arm's own gun takes the slot while the rifle goes on falling.
    UseHandWeapon(SIDE_PLAYER, 1, 0, 0);
    EXPECT_EQ(Weapon(1).typeCode, HAND_WEAPON_BURST_GUN);
    EXPECT_EQ(Weapon(1).selectedId, -1);
    EXPECT_FLOAT_EQ(Weapon(1).detachedPosition[1], dropped);
    Step();
    EXPECT_NEAR(Weapon(1).detachedPosition[1], dropped - 0.1f, 1e-5f);
}

// --- Mode changes ----------------------------------------------------------------

// What a slot holds before a switch: a different value in every field the
// table writes, so that each write and each swap shows.
struct ModeFields {
    // attack is auxInt6, the value in use, and other is auxInt1, where the idle mode's value is
    // kept. energy, shotKind and ammo are auxInt2, auxInt5 and auxInt7.
    int kind, attack, other, energy, shotKind, ammo;
    float interval, real3, reach, actionFrames;
};

void FillModeFields(PartSlot* w, WeaponAction* a, const ModeFields& f) {
    w->typeCode = f.kind;
    w->auxInt6 = f.attack;
    w->auxInt1 = f.other;
    w->auxInt2 = f.energy;
    w->auxInt5 = f.shotKind;
    w->auxInt7 = f.ammo;
    w->auxFloat2 = f.interval;
    w->auxFloat3 = f.real3;
    w->auxFloat4 = f.reach;
    // The table keeps the frames as a float beside the other reals, while the action stores them
    // as a whole number.
    a->actionFrames = (int32_t)f.actionFrames;
}

TEST_F(HandWeapons, EveryTwoModeWeaponSwitchesByTheTableOnEitherSide) {
    // The opponent's slots and machine must exist before the loop below switches weapons on its
    // side.
    SetupOpponent(2);
    InitMachineForBattle(SIDE_OPPONENT);
    const ModeFields before = {0, 66, 11, 22, 55, 77, 2.5f, 33.9f, 44.0f, 9};
    // Example, 6 to 60: attack 66 and other 11 change places, the shot kind becomes 2 and the rest
    // stays. For 13 to 113 it is energy 22 and ammo 77 that change places.
    const struct {
        int from;
        // For 11 to 111 the attack comes from auxFloat3, where 33.9 is cut to 33, and the old
        // attack 66 goes back into that field as 66.0.
        ModeFields after;
    } rows[] = {
        {5, {50, 66, 11, 22, 55, 77, 2.5f, 33.9f, 44.0f, 0}},
        {50, {5, 66, 11, 22, 55, 77, 2.5f, 33.9f, 44.0f, 9}},
        {6, {60, 11, 66, 22, 2, 77, 2.5f, 33.9f, 44.0f, 9}},
        {60, {6, 11, 66, 22, 1, 77, 2.5f, 33.9f, 44.0f, 0}},
        {8, {80, 11, 66, 3, 1, 77, 2.5f, 33.9f, 44.0f, 9}},
        {80, {8, 11, 66, 230, 5, 77, 2.5f, 33.9f, 44.0f, 0}},
        {11, {111, 33, 11, 8, 14, 77, 2.5f, 66.0f, 2.0f, 9}},
        {111, {11, 33, 11, 100, 5, 77, 30.0f, 66.0f, 150.0f, 9}},
        {13, {113, 50, 11, 77, 55, 22, 2.5f, 33.9f, 1.0f, 9}},
        {113, {13, 1, 11, 77, 55, 22, 2.5f, 33.9f, 20.0f, 9}},
    };
    for (int base : {SIDE_PLAYER, SIDE_OPPONENT}) {
        for (const auto& r : rows) {
            SCOPED_TRACE(std::to_string(r.from) + " on base " + std::to_string(base));
            // Each switch must make its own equip sound, so the one from the row before is stopped
            // first.
            SampleSounds::Silence();
            PartSlot& w = Weapon(0, base);
            WeaponAction& a = Action(0, SideOfBase(base));
            ModeFields f = before;
            f.kind = r.from;
            FillModeFields(&w, &a, f);
            Arm(0, base).auxInt2 = 0;
            // The charge flag is given without the fire flag, so the switch is tested apart from
            // any shot.
            UseHandWeapon(base, 0, 0, 1);
            EXPECT_EQ(w.typeCode, r.after.kind);
            EXPECT_EQ(w.auxInt6, r.after.attack);
            EXPECT_EQ(w.auxInt1, r.after.other);
            EXPECT_EQ(w.auxInt2, r.after.energy);
            EXPECT_EQ(w.auxInt5, r.after.shotKind);
            EXPECT_EQ(w.auxInt7, r.after.ammo);
            EXPECT_FLOAT_EQ(w.auxFloat2, r.after.interval);
            EXPECT_FLOAT_EQ(w.auxFloat3, r.after.real3);
            EXPECT_FLOAT_EQ(w.auxFloat4, r.after.reach);
            EXPECT_EQ(a.actionFrames, (int32_t)r.after.actionFrames);
            EXPECT_TRUE(SampleSounds::Playing(SOUND_EQUIP));
        }
    }
    // One-mode weapons ignore a charged use and make no sound.
    SampleSounds::Silence();
    Equip(0, HAND_WEAPON_GUN);
    UseHandWeapon(SIDE_PLAYER, 0, 0, 1);
    EXPECT_EQ(Weapon(0).typeCode, HAND_WEAPON_GUN);
    EXPECT_FALSE(SampleSounds::Playing(SOUND_EQUIP));
}

TEST_F(HandWeapons, SwitchingBackRestoresWhatTheOtherModeKept) {
    // 棲雷風拿亜 (entry 11): 230 energy per beam, 3 as a sword.
    Weapon(0).selectedId = 11;
    ASSERT_EQ(LoadRightWeaponPart(SIDE_PLAYER), 1);
    ASSERT_EQ(Weapon(0).typeCode, HAND_WEAPON_ENERGY_GUN_BLADE);
    const int32_t beam = Weapon(0).auxInt6, sword = Weapon(0).auxInt1;
    UseHandWeapon(SIDE_PLAYER, 0, 0, 1);
    EXPECT_EQ(Weapon(0).typeCode, HAND_WEAPON_ENERGY_GUN_BLADE_SWORD);
    EXPECT_EQ(Weapon(0).auxInt6, sword);
    // The energy price is not swapped with a kept value: the switch writes 3 for the sword and 230
    // for the beam, whatever the slot held.
    EXPECT_EQ(Weapon(0).auxInt2, 3);
    UseHandWeapon(SIDE_PLAYER, 0, 0, 1);
    EXPECT_EQ(Weapon(0).typeCode, HAND_WEAPON_ENERGY_GUN_BLADE);
    EXPECT_EQ(Weapon(0).auxInt6, beam);
    EXPECT_EQ(Weapon(0).auxInt2, 230);

    // The EN gun shield keeps the idle attack in a real field: a whole value
    // comes back whole.
    Weapon(1).typeCode = HAND_WEAPON_NONE;
    ApplyBuiltInHandWeapon(1, SIDE_PLAYER, BUILT_IN_EN_GUN_SHIELD);
    // The first switch makes this 0 the attack and puts the 100 here as a float; the second brings
    // 100 back. Whole numbers of this size are exact in a float, so nothing is lost.
    Weapon(1).auxFloat3 = 0.0f;
    UseHandWeapon(SIDE_PLAYER, 1, 0, 1);
    EXPECT_EQ(Weapon(1).typeCode, HAND_WEAPON_EN_GUN_SHIELD_GUARD);
    UseHandWeapon(SIDE_PLAYER, 1, 0, 1);
    EXPECT_EQ(Weapon(1).typeCode, HAND_WEAPON_EN_GUN_SHIELD);
    EXPECT_EQ(Weapon(1).auxInt6, 100);
}

// --- Shields, the throw, the bare hand ------------------------------------------

TEST_F(HandWeapons, TheGuardGoesUpAndDownOnEachPress) {
    Weapon(1).selectedId = 9;  // WH-SH-S01
    ASSERT_EQ(LoadLeftWeaponPart(SIDE_PLAYER), 1);
    ASSERT_EQ(Weapon(1).typeCode, HAND_WEAPON_SHIELD);
    UseWith({KEY_X});
    // Motion 2 is the raised guard and motion 1 the lowered arm. The flag in auxInt2 has to change
    // together with the motion.
    EXPECT_EQ(ArmMotion(1), 2);
    EXPECT_EQ(Arm(1).auxInt2, 1);
    UseWith({KEY_X});  // held: no change
    EXPECT_EQ(Arm(1).auxInt2, 1);
    // The key must come up for one poll, or the next X would count as a hold and leave the guard
    // raised.
    UseWith({});
    UseWith({KEY_X});
    EXPECT_EQ(ArmMotion(1), 1);
    EXPECT_EQ(Arm(1).auxInt2, 0);
}

TEST_F(HandWeapons, AUsedUpShieldBreaksAtTheNextUseAndTheHandEndsEmpty) {
    Weapon(1).selectedId = 9;
    ASSERT_EQ(LoadLeftWeaponPart(SIDE_PLAYER), 1);
    Weapon(1).auxInt7 = 0;
    // No trigger is needed: any use that finds the durability at 0 starts the breaking, takes it
    // to -1 and requests the blast.
    UseHandWeapon(SIDE_PLAYER, 1, 0, 0);
    EXPECT_EQ(Weapon(1).auxInt7, -1);
    EXPECT_EQ(wreckExplosions[1].state, EXPLOSION_REQUESTED) << "the left hand's entry";
    EXPECT_EQ(wreckExplosions[0].state, EXPLOSION_FREE);
    // Starts at 1 because the use above was already the first update of the breaking.
    int updates = 1;
    // Nothing but UseHandWeapon runs in this loop, so the break has to reach its end through these
    // uses alone. The limit of 200 guards against one that never ends.
    while (Weapon(1).typeCode == HAND_WEAPON_SHIELD && updates < 200) {
        UseHandWeapon(SIDE_PLAYER, 1, 0, 0);
        updates++;
    }
    // When the wreck blast is over the hand holds the catalogue's empty
    // entry.
    EXPECT_EQ(updates, 101);
    EXPECT_EQ(Weapon(1).selectedId, 0);
    EXPECT_EQ(Weapon(1).typeCode, HAND_WEAPON_NONE);
    EXPECT_EQ(std::string(Weapon(1).name), std::string(leftWeaponCatalogue[0].name));
    EXPECT_EQ(ArmMotion(1), 0);

    // A wreck entry that never frees: the breaking ends past -1000.
    Weapon(1).selectedId = 9;
    ASSERT_EQ(LoadLeftWeaponPart(SIDE_PLAYER), 1);
    // From -998 the three uses below reach -999, -1000 and -1001, and the last is the first value
    // below the limit.
    Weapon(1).auxInt7 = -998;
    wreckExplosions[1].state = 1;
    UseHandWeapon(SIDE_PLAYER, 1, 0, 0);
    // Putting the blast back to its first frame after each use keeps it from finishing, so the
    // counter alone can end the breaking.
    wreckExplosions[1].frames = 0;
    EXPECT_EQ(Weapon(1).typeCode, HAND_WEAPON_SHIELD);
    UseHandWeapon(SIDE_PLAYER, 1, 0, 0);
    wreckExplosions[1].frames = 0;
    EXPECT_EQ(Weapon(1).typeCode, HAND_WEAPON_SHIELD) << "-1000 is not yet below -1000";
    UseHandWeapon(SIDE_PLAYER, 1, 0, 0);
    EXPECT_EQ(Weapon(1).typeCode, HAND_WEAPON_NONE);
    EXPECT_EQ(Weapon(1).selectedId, 0);
}

TEST_F(HandWeapons, TheBattleSetUpClearsLeftOverGuardFlagsAndDiscs) {
    Arm(0).auxInt2 = 1;
    // Read as a disc this would mean pool entry 6, since the arm stores the index plus one. It
    // must go just like a plain guard flag of 1.
    Arm(1).auxInt2 = 7;
    InitMachineForBattle(SIDE_PLAYER);
    EXPECT_EQ(Arm(0).auxInt2, 0);
    EXPECT_EQ(Arm(1).auxInt2, 0);
    SetupOpponent(2);
    Arm(0, SIDE_OPPONENT).auxInt2 = 3;
    InitMachineForBattle(SIDE_OPPONENT);
    EXPECT_EQ(Arm(0, SIDE_OPPONENT).auxInt2, 0);
}

TEST_F(HandWeapons, TheThrowStartsItsCooldownWhetherOrNotItFlies) {
    Equip(0, HAND_WEAPON_BOOMERANG);
    // An empty gauge holds the weapon in the hand, which separates starting the cooldown from the
    // flight itself.
    Player().readyGauge = 0;  // the throw cannot start
    UseHandWeapon(SIDE_PLAYER, 0, 1, 0);
    EXPECT_EQ(Action(0).state, THROW_STATE_HELD);
    // The throw sets 50 and the same use already takes one off.
    EXPECT_EQ(Action(0).cooldownFrames, 49);
    // No second throw while it runs down.
    UseHandWeapon(SIDE_PLAYER, 0, 1, 0);
    EXPECT_EQ(Action(0).cooldownFrames, 48);
    // Sixty uses are more than the 48 left, so the counter has time to pass 0 and show where it
    // stops.
    for (int i = 0; i < 60; i++) UseHandWeapon(SIDE_PLAYER, 0, 0, 0);
    EXPECT_EQ(Action(0).cooldownFrames, -1) << "stops once below 0";
    // Away from the hand the cooldown waits.
    Action(0).state = THROW_STATE_OUT;
    Action(0).cooldownFrames = 10;
    UseHandWeapon(SIDE_PLAYER, 0, 1, 0);
    EXPECT_EQ(Action(0).cooldownFrames, 10);
    Action(0).state = THROW_STATE_HELD;
}

TEST_F(HandWeapons, AnEmptyOrdinaryArmSwingsOnAPress) {
    Equip(0, HAND_WEAPON_NONE);
    Model::SetMotion(Arm(0).model, 1);
    // A leftover count of 12 makes the restart visible: a swing that did not set it back to 0
    // would show 13.
    Player().swingFrames[0] = 12;
    SampleSounds::Silence();
    UseHandWeapon(SIDE_PLAYER, 0, 1, 0);
    EXPECT_EQ(ArmMotion(0), 9);
    EXPECT_EQ(Player().swingFrames[0], 1);  // 0, and the swing's own update in the same use
    EXPECT_TRUE(SampleSounds::Playing(SOUND_PUNCH));
    // A second press during the swing does not restart it.
    Player().swingFrames[0] = 5;
    UseHandWeapon(SIDE_PLAYER, 0, 1, 0);
    // A restart would give 1 here, as it did above; 6 is the running swing moved on by one.
    EXPECT_EQ(Player().swingFrames[0], 6);
    // A plain arm does nothing.
    Arm(0).typeCode = ARM_PLAIN;
    Model::SetMotion(Arm(0).model, 1);
    UseHandWeapon(SIDE_PLAYER, 0, 1, 0);
    EXPECT_EQ(ArmMotion(0), 1);
}

// --- Built-in weapons ----------------------------------------------------------------

TEST_F(HandWeapons, EachBuiltInTypeWritesItsRow) {
    // Values 66, 77, 9.0, 4 and 99.0 are the ones put in before each call, so a row that lists one
    // of them expects that field to be left alone. The last two rows use types outside the known
    // range.
    const struct {
        int type;
        const char* name;
        int kind;  // -1: left as it was
        int attack, ammo;
        float reach;
        int selectedId;
        float bladeLength;
    } rows[] = {
        {BUILT_IN_VALCAN, "WA01-VALCAN", HAND_WEAPON_GUN, 50, 1000, 50.0f, -1, 99.0f},
        {BUILT_IN_EN_GUN_SHIELD, "ＥＮガンシールド", HAND_WEAPON_EN_GUN_SHIELD, 100, 77, 150.0f, -1, 99.0f},
        {BUILT_IN_BLADE, "ブレード", -1, 66, 77, 9.0f, 4, 25.0f},
        {BUILT_IN_ARM_BLADE, "アームブレード", HAND_WEAPON_BLADE, 450, 0, 4.0f, -1, 25.0f},
        {BUILT_IN_STROMNADEL, "ストロムナーデル", HAND_WEAPON_BURST_GUN, 80, 45, 50.0f, -1, 99.0f},
        {BUILT_IN_NACHTMISER, "ナハトミザァ", HAND_WEAPON_BLADE, 600, 0, 2.0f, -1, 15.0f},
        {BUILT_IN_M09BL, "X-M09BL", HAND_WEAPON_BLADE, 610, 0, 3.0f, -1, 35.0f},
        {BUILT_IN_MANTIS, "蟷螂", HAND_WEAPON_BLADE, 700, 0, 3.5f, -1, 40.0f},
        {8, nullptr, -1, 66, 77, 9.0f, 4, 99.0f},
        {-1, nullptr, -1, 66, 77, 9.0f, 4, 99.0f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        PartSlot& w = Weapon(1);
        w.typeCode = HAND_WEAPON_NONE;
        w.selectedId = 4;
        w.auxInt6 = 66;
        w.auxInt7 = 77;
        w.auxFloat4 = 9.0f;
        const char* oldName = w.name;
        // Set again for each row, because the row for BUILT_IN_BLADE turns the arm into ARM_MELEE.
        Arm(1).typeCode = ARM_BUILT_IN_WEAPON;
        Action(1).bladeLength = 99.0f;
        // The result is 1 for unknown types too, so it does not tell whether anything was written.
        EXPECT_EQ(ApplyBuiltInHandWeapon(1, SIDE_PLAYER, r.type), 1);
        // The slot keeps its name in Shift-JIS while the table here is UTF-8, so the expected text
        // is converted before comparing.
        EXPECT_EQ(std::string(w.name), r.name ? Utf8ToSjis(r.name) : std::string(oldName));
        EXPECT_EQ(w.typeCode, r.kind == -1 ? HAND_WEAPON_NONE : r.kind);
        EXPECT_EQ(w.auxInt6, r.attack);
        EXPECT_EQ(w.auxInt7, r.ammo);
        EXPECT_FLOAT_EQ(w.auxFloat4, r.reach);
        EXPECT_EQ(w.selectedId, r.selectedId);
        EXPECT_FLOAT_EQ(Action(1).bladeLength, r.bladeLength);
        EXPECT_EQ(Arm(1).typeCode, r.type == BUILT_IN_BLADE ? ARM_MELEE : ARM_BUILT_IN_WEAPON);
        EXPECT_EQ(Weapon(0).typeCode, HAND_WEAPON_GUN) << "the other hand is left alone";
    }
}

TEST_F(HandWeapons, ABuiltInBladeStartsTheSidesActionsAfreshInItsColour) {
    // Both hands get values other than 0, because taking up a built-in blade in one hand resets
    // the actions of the whole side.
    for (WeaponAction& a : weaponActions[0]) {
        a.state = 3;
        a.actionFrames = 4;
        a.cooldownFrames = 5;
    }
    Weapon(0).typeCode = HAND_WEAPON_NONE;
    ApplyBuiltInHandWeapon(0, SIDE_PLAYER, BUILT_IN_MANTIS);
    for (const WeaponAction& a : weaponActions[0]) {
        EXPECT_EQ(a.state, 0);
        EXPECT_EQ(a.actionFrames, 0);
        EXPECT_EQ(a.cooldownFrames, 0);
    }
    const GfxMaterial* right = GetModelMaterial(Action(0).bladeModel, 0);
    ASSERT_NE(right, nullptr);
    EXPECT_FLOAT_EQ(right->ambient.r, 0.8f);
    EXPECT_FLOAT_EQ(right->ambient.g, 0.0f);
    const GfxMaterial* left = GetModelMaterial(Action(1).bladeModel, 0);
    ASSERT_NE(left, nullptr);
    // The left blade must keep its own colour: the new one goes to the hand that took the built-in
    // weapon, although the reset covers both.
    EXPECT_FLOAT_EQ(left->ambient.r, Action(1).bladeColour[0]);
    EXPECT_FLOAT_EQ(left->ambient.g, Action(1).bladeColour[1]);
}

}  // namespace

namespace {

// WH-SH-E04 in the left hand: a yellow disc at 9 energy an update.
class ShieldDiscs : public HandWeapons {
protected:
    void SetUp() override {
        HandWeapons::SetUp();
        Weapon(1).selectedId = 18;
        // In SetUp a fatal failure keeps the test body from running, so no test goes on with the
        // wrong weapon in the hand.
        ASSERT_EQ(LoadLeftWeaponPart(SIDE_PLAYER), 1);
        ASSERT_EQ(Weapon(1).typeCode, HAND_WEAPON_ENERGY_SHIELD);
        Pose();
        UpdatePlayerPartPoses();
    }
    // One use of the left hand, pressed or not, with this update's request.
    int32_t Use(int fire) {
        // The request is cleared first, so the result is the price of this one use and not a
        // running sum.
        Player().energyRequest = 0;
        UseHandWeapon(SIDE_PLAYER, 1, fire, 0);
        return Player().energyRequest;
    }
    static int FlyingDiscs() {
        int n = 0;
        // Both conditions are needed: rifle shots fly in the same pool, and an entry that is no
        // longer flying does not count, whatever its kind.
        for (const Shot& s : shots[0]) n += s.state == SHOT_STATE_FLYING && s.kind == GUIDE_DISC;
        return n;
    }
};

TEST_F(ShieldDiscs, APressRaisesADiscThatIsPaidForUntilThePressThatLowersIt) {
    EXPECT_EQ(Use(1), 0) << "raising asks for nothing";
    EXPECT_EQ(ArmMotion(1), 2);
    EXPECT_EQ(Weapon(1).auxInt7, 300);
    // The arm stores the entry's index plus one, which leaves 0 free to mean that no disc is held.
    EXPECT_EQ(Arm(1).auxInt2, nextShotIndex[0] + 1);
    EXPECT_EQ(HeldShieldDisc(SIDE_PLAYER, 1), nextShotIndex[0]);
    EXPECT_EQ(FlyingDiscs(), 1);
    EXPECT_EQ(Use(0), 9);
    EXPECT_EQ(Use(0), 9);
    const int index = HeldShieldDisc(SIDE_PLAYER, 1);
    // The press that lowers the disc still pays the 9, since the disc was up when the use began;
    // the next use asks for nothing.
    EXPECT_EQ(Use(1), 9);
    EXPECT_EQ(ArmMotion(1), 1);
    EXPECT_EQ(Arm(1).auxInt2, 0);
    EXPECT_EQ(shots[0][index].state, SHOT_STATE_FREE);
    EXPECT_EQ(shots[0][index].range, 0.0f);
    EXPECT_EQ(Use(0), 0);
}

TEST_F(ShieldDiscs, ADiscAtTheFirstEntryOfThePoolIsHeldLikeAnyOther) {
    // The index moves on before it is used, so from 49 the disc goes round to entry 0. The arm
    // then holds 1; a bare index of 0 would look like no disc.
    nextShotIndex[0] = 49;
    Use(1);
    EXPECT_EQ(nextShotIndex[0], 0);
    EXPECT_EQ(Arm(1).auxInt2, 1);
    EXPECT_EQ(Use(0), 9) << "the disc at entry 0 is paid for";
    // The next press lowers it instead of raising a second one.
    Use(1);
    EXPECT_EQ(FlyingDiscs(), 0);
    EXPECT_EQ(shots[0][0].state, SHOT_STATE_FREE);
    EXPECT_EQ(ArmMotion(1), 1);
}

TEST_F(ShieldDiscs, ADiscWhoseEntryAnotherShotTookIsStillHeldAndItsLoweringFreesNothing) {
    Use(1);
    const int disc = HeldShieldDisc(SIDE_PLAYER, 1);
    ASSERT_GE(disc, 0);
    // The rifle in the right hand fires into the disc's entry.
    nextShotIndex[0] = disc - 1;
    FireHandShot(SIDE_PLAYER, 0);
    ASSERT_EQ(shots[0][disc].kind, GUIDE_STRAIGHT);
    EXPECT_EQ(HeldShieldDisc(SIDE_PLAYER, 1), -1) << "no disc flies there";
    EXPECT_EQ(Use(0), 9) << "the arm still holds its disc";
    EXPECT_EQ(ArmMotion(1), 2);
    // The press lowers the arm and leaves the rifle's shot flying.
    EXPECT_EQ(Use(1), 9);
    EXPECT_EQ(ArmMotion(1), 1);
    EXPECT_EQ(Arm(1).auxInt2, 0);
    EXPECT_EQ(shots[0][disc].state, SHOT_STATE_FLYING);
    EXPECT_EQ(FlyingDiscs(), 0);
    // Values outside the pool name no entry: held, paid for, lowered, and
    // no shot is freed.
    for (int stored : {-3, 51, 1000}) {
        SCOPED_TRACE(stored);
        Model::SetMotion(Arm(1).model, 2);
        Arm(1).auxInt2 = stored;
        EXPECT_EQ(HeldShieldDisc(SIDE_PLAYER, 1), -1);
        const int taken = ShotsTaken();
        EXPECT_EQ(Use(0), 9);
        Use(1);
        EXPECT_EQ(ArmMotion(1), 1);
        EXPECT_EQ(Arm(1).auxInt2, 0);
        EXPECT_EQ(ShotsTaken(), taken);
        EXPECT_EQ(FlyingDiscs(), 0);
    }
}

TEST_F(ShieldDiscs, ADiscFreedByAHitIsPaidForUntilThePressThatLowersTheArm) {
    Use(1);
    const int disc = HeldShieldDisc(SIDE_PLAYER, 1);
    ASSERT_GE(disc, 0);
    // An enemy right at the front of the machine takes the disc's hit.
    Enemy& enemy = enemies[0];
    for (int axis = 0; axis < 3; axis++) enemy.position[axis] = Player().position[axis];
    enemy.position[1] += 1.0f;
    enemy.active = 1;
    enemy.armour = 1000;
    enemy.stunFrames = 0;
    UpdateShots();
    Draw();
    ASSERT_EQ(shots[0][disc].state, SHOT_STATE_FREE) << "the hit freed the disc's entry";
    EXPECT_LT(enemy.armour, 1000);
    for (int update = 0; update < 3; update++) EXPECT_EQ(Use(0), 9) << update;
    EXPECT_EQ(ArmMotion(1), 2) << "the guard stays up";
    EXPECT_EQ(Weapon(1).auxInt7, 300);
    // A rifle shot now flies in the disc's old entry; the press lowers the
    // arm, raises no disc and leaves that shot alone.
    nextShotIndex[0] = disc - 1;
    FireHandShot(SIDE_PLAYER, 0);
    ASSERT_EQ(shots[0][disc].state, SHOT_STATE_FLYING);
    Weapon(1).auxInt7 = 120;
    EXPECT_EQ(Use(1), 9);
    EXPECT_EQ(ArmMotion(1), 1);
    EXPECT_EQ(Arm(1).auxInt2, 0);
    EXPECT_EQ(shots[0][disc].state, SHOT_STATE_FLYING);
    EXPECT_EQ(shots[0][disc].kind, GUIDE_STRAIGHT);
    EXPECT_EQ(FlyingDiscs(), 0);
    EXPECT_EQ(Weapon(1).auxInt7, 120) << "no fresh disc was raised";
    EXPECT_EQ(Use(0), 0);
}

TEST_F(ShieldDiscs, TheDiscDropsWhenItsDurabilityOrTheMachinesArmourIsGone) {
    Use(1);
    Weapon(1).auxInt7 = 0;
    // Read before the use, because dropping the disc clears the number that leads to its entry.
    const int disc = HeldShieldDisc(SIDE_PLAYER, 1);
    Use(0);
    EXPECT_EQ(ArmMotion(1), 1);
    EXPECT_EQ(shots[0][disc].state, SHOT_STATE_FREE);
    EXPECT_EQ(Arm(1).auxInt2, 0);

    Use(1);
    // Raising a new disc fills the durability again, so the drop below can only come from the
    // armour.
    ASSERT_EQ(Weapon(1).auxInt7, 300);
    const int second = HeldShieldDisc(SIDE_PLAYER, 1);
    Player().armour = 0;
    Use(0);
    EXPECT_EQ(ArmMotion(1), 1);
    EXPECT_EQ(shots[0][second].state, SHOT_STATE_FREE);
    EXPECT_EQ(HeldShieldDisc(SIDE_PLAYER, 1), -1);
}

}  // namespace

namespace {

// Adds nothing to its base; it gives the opponent's case a suite name of its own.
class OpponentShieldDisc : public HandWeapons {};

TEST_F(OpponentShieldDisc, AnOpponentWhoseDiscWasHitPaysForItUntilItsDurabilityRunsOut) {
    SetupOpponent(2);
    InitMachineForBattle(SIDE_OPPONENT);
    UpdateOpponentPartPoses();
    Equip(1, HAND_WEAPON_ENERGY_SHIELD, SIDE_OPPONENT);
    Equip(0, HAND_WEAPON_NONE, SIDE_OPPONENT);
    Arm(0, SIDE_OPPONENT).typeCode = ARM_PLAIN;
    machines[1].energy = 5000;
    Player().lockTarget = ENEMY_SLOT_OPPONENT;
    opponentPersonality = OpponentPersonality{-1, -1, -1, -1, -1};  // every roll passes
    // The disc of entry 4 of the enemy side's pool has hit something: the
    // entry is free, the arm still holds it, in the guard or moved out of it.
    Arm(1, SIDE_OPPONENT).auxInt2 = 5;
    Weapon(1, SIDE_OPPONENT).auxInt7 = 300;
    for (int motion : {2, 1, 2}) {
        SCOPED_TRACE(motion);
        Model::SetMotion(Arm(1, SIDE_OPPONENT).model, motion);
        machines[1].energyRequest = 0;
        for (int update = 1; update <= 3; update++) {
            DecideOpponentHandWeapons();
            EXPECT_EQ(machines[1].energyRequest, 10 * update) << "it goes on paying";
            EXPECT_EQ(Arm(1, SIDE_OPPONENT).auxInt2, 5) << "and raises no other disc";
            EXPECT_EQ(Model::GetMotion(Arm(1, SIDE_OPPONENT).model), motion);
        }
        EXPECT_EQ(ShotsTaken(1), 0);
    }
    // Its durability gone in the guard, the arm comes down, and the next
    // decision raises a fresh disc.
    Weapon(1, SIDE_OPPONENT).auxInt7 = 0;
    DecideOpponentHandWeapons();
    EXPECT_EQ(Model::GetMotion(Arm(1, SIDE_OPPONENT).model), 1);
    EXPECT_EQ(Arm(1, SIDE_OPPONENT).auxInt2, 0);
    DecideOpponentHandWeapons();
    EXPECT_EQ(Model::GetMotion(Arm(1, SIDE_OPPONENT).model), 2);
    const int disc = HeldShieldDisc(SIDE_OPPONENT, 1);
    ASSERT_GE(disc, 0);
    EXPECT_EQ(shots[1][disc].kind, GUIDE_DISC);
    EXPECT_EQ(Weapon(1, SIDE_OPPONENT).auxInt7, 300);
    // Held, it is not raised again.
    DecideOpponentHandWeapons();
    EXPECT_EQ(HeldShieldDisc(SIDE_OPPONENT, 1), disc);
}

}  // namespace
