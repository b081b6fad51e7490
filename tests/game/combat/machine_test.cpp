#include "game/combat/machine.h"

#include "game/combat/body_weapons.h"
#include "game/parts/arms.h"
#include "game/parts/body.h"
#include "game/parts/booster.h"
#include "game/parts/hand_weapons.h"
#include "game/parts/head.h"
#include "game/parts/legs.h"
#include "game/shell/sound_table.h"
#include "tests/game/combat/battle_fixture.h"

#include <algorithm>
#include <cstring>

namespace {

using MachineSetUp = BattleTest;
using MachineEnergy = BattleTest;
using MachineMove = BattleTest;

// Every part's weight and power use 0, so that a row's numbers are the
// body's and the legs' alone.
void ClearLoads(int base) {
    for (int category = 0; category < PART_CATEGORY_COUNT; category++) {
        partSlots[base + category].weight = 0;
        partSlots[base + category].powerUse = 0;
    }
}

GfxColour Ambient(Mesh* mesh, int material) {
    const GfxMaterial* m = GetMeshMaterial(mesh, material);
    return m ? m->ambient : GfxColour{-1, -1, -1, -1};
}

}  // namespace

TEST_F(MachineSetUp, EnergyReserveAndLoadFromTheParts) {
    struct Row {
        const char* what;
        int32_t main, reserve;        // body capacities
        int32_t capacity, weight;     // legs load capacity, the weight of all parts
        int32_t wantReserve, wantMargin;
        float wantFactor;
    };
    const Row rows[] = {
        {"5500 and 1600", 5500, 1600, 1000, 500, 1066, 500, 0.0f},
        {"equal capacities", 3000, 3000, 1000, 500, 6000, 500, 0.0f},
        {"no reserve", 3000, 0, 1000, 500, 0, 500, 0.0f},
        {"reserve above main", 1000, 2000, 1000, 500, 4000, 500, 0.0f},
        {"no main capacity", 0, 100, 1000, 500, 200, 500, 0.0f},
        {"exactly at capacity", 3000, 1000, 1000, 1000, 666, 0, 0.0f},
        {"1.9 times over", 3000, 1000, 1000, 1900, 666, -900, 0.0f},
        {"twice over", 3000, 1000, 1000, 2000, 666, -1000, -1.0f},
        {"margin as large as capacity", 3000, 1000, 1000, 0, 666, 1000, 1.0f},
        {"legs with no capacity", 3000, 1000, 0, 100, 666, -100, -100.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ClearLoads(SIDE_PLAYER);
        partSlots[PART_BODY].auxInt2 = row.main;
        partSlots[PART_BODY].auxInt3 = row.reserve;
        partSlots[PART_LEGS].auxInt1 = row.capacity;
        partSlots[PART_HEAD].weight = row.weight;
        partSlots[PART_BOOSTER].powerUse = 300;
        partSlots[PART_LEFT_WEAPON].powerUse = 200;
        partSlots[PART_BODY].powerUse = 999;  // the body's own use is not paid
        InitMachineForBattle(SIDE_PLAYER);
        const Machine& m = Player();
        EXPECT_EQ(m.energy, row.main - 500);
        EXPECT_EQ(m.maxEnergy, m.energy);
        EXPECT_EQ(m.reserve, row.wantReserve);
        EXPECT_EQ(m.maxReserve, m.reserve);
        EXPECT_EQ(m.loadMargin, row.wantMargin);
        EXPECT_EQ(m.overweightFactor, row.wantFactor);
        EXPECT_EQ(m.readyGauge, 2 * (m.maxEnergy + m.maxReserve));
        EXPECT_TRUE(IsGaugeFull(m));
    }
}

TEST_F(MachineSetUp, ClearsTheFightButKeepsPlaceAndHeading) {
    Machine& m = Player();
    m.position[0] = 3.0f;
    m.position[1] = 1.5f;
    m.position[2] = -7.0f;
    m.yaw = 1.25f;
    m.displacement[0] = 0.4f;
    m.lean = 0.3f;
    m.stepFrames = 12;
    m.jumpFrames = 30;
    m.fallSpeed = 0.7f;
    m.knockbackFrames = 4;
    m.clashFrames = 9;
    m.clashHand = 1;
    m.busyFrames = 7.0f;
    m.energyRequest = 55;
    m.stepMode = STEP_LEFT;
    m.burstShotsLeft[2] = 3;
    m.hitDisplayFrames = 17;  // not the set-up's to clear
    machines[1].lockTarget = 1;
    machines[1].meleeTarget = 4;
    m.lockTarget = 10;
    SpecialTimer(0) = 400;
    weaponActions[0][1].armAngle = 0.6f;
    weaponActions[0][3].actionFrames = 5;
    partSlots[PART_RIGHT_ARM].auxFloat3 = 3.5f;
    fadeCounter = 40;
    InitMachineForBattle(SIDE_PLAYER);

    EXPECT_EQ(m.position[0], 3.0f);
    EXPECT_EQ(m.position[1], 1.5f);
    EXPECT_EQ(m.position[2], -7.0f);
    EXPECT_EQ(m.yaw, 1.25f);
    EXPECT_EQ(m.displacement[0], 0.0f);
    EXPECT_EQ(m.lean, 0.0f);
    EXPECT_EQ(m.stepFrames, 0);
    EXPECT_EQ(m.jumpFrames, 0);
    EXPECT_EQ(m.fallSpeed, 0.0f);
    EXPECT_EQ(m.knockbackFrames, 0);
    EXPECT_EQ(m.clashFrames, 0);
    EXPECT_EQ(m.clashHand, -1);
    EXPECT_EQ(m.busyFrames, 0.0f);
    EXPECT_EQ(m.energyRequest, 0);
    EXPECT_EQ(m.stepMode, STEP_NONE);
    EXPECT_EQ(m.burstShotsLeft[2], 0);
    EXPECT_EQ(m.hitDisplayFrames, 17);
    EXPECT_EQ(m.lockTarget, -1);
    EXPECT_EQ(machines[1].lockTarget, -1);
    EXPECT_EQ(machines[1].meleeTarget, -1);
    EXPECT_EQ(SpecialTimer(0), 0);
    EXPECT_EQ(weaponActions[0][1].armAngle, 0.0f);
    EXPECT_EQ(weaponActions[0][3].actionFrames, 0);
    EXPECT_EQ(partSlots[PART_RIGHT_ARM].auxFloat3, 0.0f);
    EXPECT_EQ(fadeCounter, 0);
    const int32_t partsArmour = partSlots[PART_LEGS].armour + partSlots[PART_BODY].armour +
                                partSlots[PART_HEAD].armour + partSlots[PART_RIGHT_ARM].armour +
                                partSlots[PART_LEFT_ARM].armour;
    EXPECT_EQ(m.armour, partsArmour);
    EXPECT_EQ(m.maxArmour, partsArmour);
}

TEST_F(MachineSetUp, EffectObjectsAreTintedAndReplacedNotPiledUp) {
    Player().effectColour[0] = 0.25f;
    Player().effectColour[1] = 0.5f;
    Player().effectColour[2] = 0.75f;
    weaponActions[0][0].bladeColour[0] = 1.0f;
    weaponActions[0][1].bladeColour[2] = 1.0f;
    InitMachineForBattle(SIDE_PLAYER);
    const int models = CountLiveModels();
    // A mission clear sets the machine up again: the last set is let go (the
    // leak checker of the sanitizer build holds the meshes to it).
    InitMachineForBattle(SIDE_PLAYER);
    EXPECT_EQ(CountLiveModels(), models);

    const GfxColour effect = Ambient(Player().effectMesh, 0);
    EXPECT_EQ(effect.r, 0.25f);
    EXPECT_EQ(effect.g, 0.5f);
    EXPECT_EQ(effect.b, 0.75f);
    for (int w = 0; w < WEAPON_ACTION_COUNT; w++) {
        SCOPED_TRACE(w);
        const WeaponAction& action = weaponActions[0][w];
        ASSERT_NE(action.muzzleFlashMesh, nullptr);
        ASSERT_NE(action.bladeModel, nullptr);
        // Records 2 and 3 glow in the colours of the right and left hand.
        const GfxMaterial* glow = GetModelMaterial(action.bladeModel, 0);
        ASSERT_NE(glow, nullptr);
        EXPECT_EQ(glow->ambient.r, w % 2 == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(glow->ambient.b, w % 2 == 1 ? 1.0f : 0.0f);
    }

    // A barrier body wears the barrier shell instead of the boost shell.
    Mesh* boostShell = Player().effectMesh;
    ASSERT_NE(boostShell, nullptr);
    const float boostAlpha = GetMeshMaterial(boostShell, 0)->diffuse.a;
    partSlots[PART_BODY].typeCode = SPECIAL_BARRIER;
    InitMachineForBattle(SIDE_PLAYER);
    ASSERT_NE(Player().effectMesh, nullptr);
    EXPECT_NE(GetMeshMaterial(Player().effectMesh, 0)->diffuse.a, boostAlpha);
}

TEST_F(MachineSetUp, MissingEffectFilesLeaveNullsAndNoCrash) {
    TempFolder empty;
    ScopedCurrentFolder there(empty.Path());
    InitMachineForBattle(SIDE_PLAYER);
    EXPECT_EQ(Player().effectMesh, nullptr);
    for (const WeaponAction& action : weaponActions[0]) {
        EXPECT_EQ(action.muzzleFlashMesh, nullptr);
        EXPECT_EQ(action.bladeModel, nullptr);
    }
    SpecialTimer(0) = 400;
    Step();
}

TEST_F(MachineSetUp, TheOpponentGetsItsMirrorAndLockBox) {
    // Its slots still empty, as "#PLAYERSET" finds them before the
    // opponent's set-up: every divisor is 0.
    opponentButtons = 0x84;
    machines[1].position[0] = 4.0f;
    machines[1].position[2] = -2.0f;
    InitMachineForBattle(SIDE_OPPONENT);
    EXPECT_EQ(machines[1].reserve, 0);
    EXPECT_EQ(machines[1].overweightFactor, 0.0f);
    EXPECT_EQ(opponentButtons, 0);
    EXPECT_EQ(enemies[ENEMY_SLOT_OPPONENT].active, 1);
    EXPECT_EQ(enemies[ENEMY_SLOT_OPPONENT].position[0], 4.0f);
    EXPECT_EQ(enemies[ENEMY_SLOT_OPPONENT].position[2], -2.0f);

    partSlots[SIDE_OPPONENT + PART_LEGS].armour = 700;
    partSlots[SIDE_OPPONENT + PART_RIGHT_ARM].auxInt4 = 200;
    partSlots[SIDE_OPPONENT + PART_RIGHT_WEAPON].auxInt4 = 101;
    partSlots[SIDE_OPPONENT + PART_LEFT_ARM].auxInt4 = 150;
    partSlots[SIDE_OPPONENT + PART_LEFT_WEAPON].auxInt4 = 51;
    InitMachineForBattle(SIDE_OPPONENT);
    EXPECT_EQ(enemies[ENEMY_SLOT_OPPONENT].armour, 700);
    EXPECT_EQ(opponentLockBox.left, 169);  // (640 - 301) / 2, truncated
    EXPECT_EQ(opponentLockBox.right, 471);
    EXPECT_EQ(opponentLockBox.top, 139);  // (480 - 201) / 2
    EXPECT_EQ(opponentLockBox.bottom, 339);
    // The player's record is left alone.
    EXPECT_NE(Player().maxEnergy, 0);
}

TEST_F(MachineEnergy, RegenerationPaymentAndTheGauge) {
    const int32_t full = 2 * (10000 + 2000);
    struct Row {
        const char* what;
        int base;
        int32_t energy, reserve, gauge, request, bypass;
        int32_t wantEnergy, wantReserve, wantGauge;
        bool beep;
    };
    const Row rows[] = {
        {"reserve first, slowly on a full gauge", 0, 5000, 1000, full, 0, 0, 5000, 1010, full, false},
        {"reserve faster while the gauge fills", 0, 5000, 1000, 100, 0, 0, 5000, 1050, 150, false},
        {"then the main energy", 0, 5000, 2000, full, 0, 0, 5010, 2000, full, false},
        {"neither grows past its maximum", 0, 10000, 2000, full, 0, 0, 10000, 2000, full, false},
        {"a request is paid from the main energy", 0, 5000, 2000, full, 300, 0, 4710, 2000, full, false},
        // 110 - 500 leaves -390: a quarter of the request plus the shortfall.
        {"overspending takes from the reserve", 0, 100, 2000, full, 500, 0, 0, 1778, full, true},
        {"the opponent overspends silently", 8, 100, 2000, full, 500, 0, 0, 1778, full, false},
        // The gauge drops to 0 and refills by 50 in the same update.
        {"a dry reserve empties the gauge", 0, 0, 100, full, 1000, 0, 0, 0, 50, true},
        {"unless the head bypasses it", 0, 0, 100, full, 1000, 1, 0, 0, full, true},
        {"a refilling gauge pays nothing", 0, 5000, 2000, 100, 500, 0, 5050, 2000, 150, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SampleSounds::Silence();
        Machine m{};
        m.maxEnergy = 10000;
        m.maxReserve = 2000;
        m.energy = row.energy;
        m.reserve = row.reserve;
        m.readyGauge = row.gauge;
        m.energyRequest = row.request;
        partSlots[row.base + PART_HEAD].auxInt4 = row.bypass;
        UpdateMachineEnergy(&m, row.base);
        EXPECT_EQ(m.energy, row.wantEnergy);
        EXPECT_EQ(m.reserve, row.wantReserve);
        EXPECT_EQ(m.readyGauge, row.wantGauge);
        EXPECT_EQ(m.energyRequest, 0);
        EXPECT_EQ(SampleSounds::Playing(SOUND_BEEP), row.beep);
    }
}

TEST_F(MachineMove, HalfTheDisplacementWithinTheArea) {
    SetArea(-10.0f, -10.0f, -10.0f, 10.0f, 10.0f, 10.0f);
    Machine& m = Player();
    m.position[0] = 9.5f;
    m.position[1] = 1.0f;
    m.position[2] = -9.0f;
    struct Row {
        float move[3];
        float want[3];
    };
    const Row rows[] = {
        // Over areaMax on x only: x stays, y and z still move.
        {{1.0f, 0.2f, 0.4f}, {9.5f, 1.1f, -8.8f}},
        // Exactly on the border counts as outside (both tests are strict).
        {{0.5f, 0.0f, -1.0f}, {9.5f, 1.1f, -9.3f}},
        {{-1.0f, -0.2f, -1.0f}, {9.0f, 1.0f, -9.3f}},
    };
    for (const Row& row : rows) {
        std::memcpy(m.displacement, row.move, sizeof m.displacement);
        MovePlayerMachine();
        for (int axis = 0; axis < 3; axis++) {
            EXPECT_FLOAT_EQ(m.position[axis], row.want[axis]) << axis;
            EXPECT_EQ(m.displacement[axis], 0.0f);
            // The opponent leads its shots by the whole displacement.
            EXPECT_EQ(playerLastMove[axis], row.move[axis]);
        }
    }
}

TEST_F(MachineMove, StunCountsOnBelowZero) {
    Player().stunFrames = 1;
    MovePlayerMachine();
    MovePlayerMachine();
    EXPECT_EQ(Player().stunFrames, -1);
}

TEST_F(MachineMove, ACloakedPlayerGivesNoLeadAndNoLock) {
    partSlots[PART_BODY].typeCode = SPECIAL_CLOAK;
    machines[1].lockTarget = 1;
    Player().displacement[0] = 0.3f;
    MovePlayerMachine();
    EXPECT_EQ(playerLastMove[0], 0.3f);
    EXPECT_EQ(machines[1].lockTarget, 1);  // the cloak is not up yet

    SpecialTimer(0) = 30;
    for (int i = 0; i < 3; i++) {
        Player().displacement[0] = 0.3f;
        machines[1].lockTarget = 1;
        MovePlayerMachine();
        EXPECT_EQ(playerLastMove[0], 0.0f);
        EXPECT_EQ(machines[1].lockTarget, -1);
    }
    EXPECT_GT(Player().position[0], 0.4f);  // it still moves
}

TEST_F(MachineMove, TheShellFollowsTheMachineWhileTheSpecialIsUp) {
    Machine& m = Player();
    m.position[0] = 2.0f;
    m.position[2] = -3.0f;
    m.effectColour[1] = 0.5f;
    Mesh* shell = m.effectMesh;
    ASSERT_NE(shell, nullptr);
    SpecialTimer(0) = 362;  // not yet
    MovePlayerMachine();
    EXPECT_EQ(shell->position.x, 0.0f);

    SpecialTimer(0) = 363;
    const uint32_t state = GetGameRandState();
    const float jitter = (float)(GameRand() % 100 - 50) * 0.01f;
    SetGameRandState(state);
    MovePlayerMachine();
    EXPECT_EQ(shell->position.x, 2.0f);
    EXPECT_EQ(shell->position.y, partSlots[PART_LEGS].attachPoint[1]);
    EXPECT_EQ(shell->position.z, -3.0f);
    EXPECT_EQ(shell->scale.x, 1.0f + jitter);
    EXPECT_EQ(Ambient(shell, 0).g, 0.5f + jitter);
    EXPECT_EQ(shell->angle.y, m.yaw);
}

namespace {

// The machine's fight: the first 50 updates ask 2000 each, then nothing. The
// lowest reserve and gauge it passes through.
struct EnergyLows {
    int32_t reserve, gauge;
};

EnergyLows SpendThenRest(Machine* m, int base) {
    EnergyLows lows{m->reserve, m->readyGauge};
    for (int update = 0; update < 3000; update++) {
        if (update < 50) m->energyRequest = 2000;
        UpdateMachineEnergy(m, base);
        lows.reserve = std::min(lows.reserve, m->reserve);
        lows.gauge = std::min(lows.gauge, m->readyGauge);
    }
    return lows;
}

}  // namespace

TEST_F(MachineEnergy, AMachineUsingMorePowerThanItsMainCapacitySpendsWhatItHasAndRegrowsNothing) {
    // Parts whose power use is within main plus reserve capacity, as the
    // garage lets a machine leave, but above the main capacity alone.
    for (int32_t& bits : unlockedParts) bits = -1;
    const struct {
        int category;
        int entry;
        int (*load)(int base);
    } parts[] = {
        {PART_LEGS, 12, LoadLegsPart},           {PART_BODY, 3, LoadBodyPart},
        {PART_HEAD, 9, LoadHeadPart},            {PART_RIGHT_ARM, 5, LoadRightArmPart},
        {PART_LEFT_ARM, 5, LoadLeftArmPart},     {PART_BOOSTER, 2, LoadBoosterPart},
        {PART_RIGHT_WEAPON, 14, LoadRightWeaponPart}, {PART_LEFT_WEAPON, 20, LoadLeftWeaponPart},
    };
    for (const auto& p : parts) {
        partSlots[p.category].selectedId = p.entry;
        ASSERT_EQ(p.load(SIDE_PLAYER), 1) << p.category;
    }
    InitMachineForBattle(SIDE_PLAYER);
    Machine& m = Player();
    ASSERT_EQ(m.energy, -1250);
    ASSERT_EQ(m.reserve, 6000);
    ASSERT_EQ(m.readyGauge, 9500);
    const EnergyLows lows = SpendThenRest(&m, SIDE_PLAYER);
    EXPECT_GE(lows.reserve, 0);
    EXPECT_GE(lows.gauge, 0);
    EXPECT_EQ(m.energy, 0);
    EXPECT_EQ(m.reserve, 0);
    EXPECT_EQ(m.readyGauge, 0);
}

TEST_F(MachineEnergy, TheDefaultMachineSpendsAndRegrowsAsBefore) {
    // The default machine with its rifle and blade in hand.
    for (int32_t& bits : unlockedParts) bits = -1;
    ASSERT_EQ(LoadRightWeaponPart(SIDE_PLAYER), 1);
    ASSERT_EQ(LoadLeftWeaponPart(SIDE_PLAYER), 1);
    InitMachineForBattle(SIDE_PLAYER);
    Machine& m = Player();
    EXPECT_EQ(m.armour, 3800);
    EXPECT_EQ(m.energy, 4210);
    EXPECT_EQ(m.reserve, 1066);
    EXPECT_EQ(m.readyGauge, 10552);
    EXPECT_EQ(m.loadMargin, 1170);
    const EnergyLows lows = SpendThenRest(&m, SIDE_PLAYER);
    // The reserve runs dry and the gauge empties, refilling by 21 in the
    // same update.
    EXPECT_EQ(lows.reserve, 0);
    EXPECT_EQ(lows.gauge, 21);
    // Back to where it started and one step beyond: neither is clamped to
    // its maximum.
    EXPECT_EQ(m.energy, 4221);
    EXPECT_EQ(m.reserve, 1071);
    EXPECT_EQ(m.readyGauge, 10563);
}
