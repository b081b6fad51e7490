#include "game/combat/hand_aim.h"

#include "game/combat/hand_weapon.h"
#include "game/parts/hand_weapons.h"
#include "tests/game/combat/battle_fixture.h"

#include <cmath>

namespace {

// The player's machine with the rifle RIF-120L in its right hand, standing
// at the origin facing -z (its front is -(sin yaw, cos yaw)).
class HandAim : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        for (int32_t& bits : unlockedParts) bits = -1;
        Weapon().selectedId = 1;
        LoadRightWeaponPart(SIDE_PLAYER);
        nextShotIndex[0] = 0;
        nextShotIndex[1] = 0;
        Player().aimSpread = 0.0f;
        Player().aimYawOffset = 0.0f;
        Pose();
        UpdateRightWeaponPose(SIDE_PLAYER);
    }
    void TearDown() override {
        nextShotIndex[0] = 0;
        nextShotIndex[1] = 0;
        BattleTest::TearDown();
    }
    static PartSlot& Weapon(int base = SIDE_PLAYER) { return partSlots[base + PART_RIGHT_WEAPON]; }
    static PartSlot& Arm(int base = SIDE_PLAYER) { return partSlots[base + PART_RIGHT_ARM]; }
    static int ArmMotion(int base = SIDE_PLAYER) { return Model::GetMotion(Arm(base).model); }
    static void PlaceEnemy(int slot, float x, float y, float z) {
        enemies[slot].active = 1;
        enemies[slot].position[0] = x;
        enemies[slot].position[1] = y;
        enemies[slot].position[2] = z;
    }
    // The opponent (roster entry 2) beside the player, its rifle posed.
    void SetUpOpponent(float x, float z, float yaw) {
        SetupOpponent(2);
        Weapon(SIDE_OPPONENT).selectedId = 1;
        LoadRightWeaponPart(SIDE_OPPONENT);
        InitMachineForBattle(SIDE_OPPONENT);
        Machine& o = machines[1];
        o.position[0] = x;
        o.position[1] = 0.0f;
        o.position[2] = z;
        o.yaw = yaw;
        o.aimSpread = 0.0f;
        o.aimYawOffset = 0.0f;
        UpdateOpponentPartPoses();
    }
};

// --- Aiming --------------------------------------------------------------------

TEST_F(HandAim, TheAimTurnsInStepsOfSixHundredthsAndStaysWithinItsRange) {
    // A target straight behind: the aim test never passes, the offset runs
    // to its end and stops there.
    PlaceEnemy(0, 0.0f, 0.0f, 20.0f);
    Player().lockTarget = 0;
    float last = 0.0f;
    for (int i = 0; i < 60; i++) {
        AimArmAtTarget(SIDE_PLAYER, 0);
        const float offset = Player().aimYawOffset;
        EXPECT_LE(std::fabs(offset), 1.06f + 1e-5f);
        const float step = std::fabs(offset - last);
        EXPECT_TRUE(step < 1e-5f || std::fabs(step - 0.06f) < 1e-5f) << i;
        last = offset;
    }
    EXPECT_GT(std::fabs(last), 1.0f);
    EXPECT_EQ(ArmMotion(), 7);

    // A target a little to the side: the offset moves until the aim test
    // reaches 0.99, then holds.
    Player().aimYawOffset = 0.0f;
    PlaceEnemy(0, 5.0f, 0.0f, -20.0f);
    for (int i = 0; i < 30; i++) AimArmAtTarget(SIDE_PLAYER, 0);
    const float held = Player().aimYawOffset;
    EXPECT_NE(held, 0.0f);
    const float a = Player().yaw + held;
    const float dx = 0.0f - 5.0f, dz = 0.0f + 20.0f, length = std::sqrt(dx * dx + dz * dz);
    EXPECT_GE(std::sin(a) * dx / length + std::cos(a) * dz / length, 0.99f);
    AimArmAtTarget(SIDE_PLAYER, 0);
    EXPECT_EQ(Player().aimYawOffset, held);
}

TEST_F(HandAim, ATargetStraightOverheadTurnsNothing) {
    PlaceEnemy(0, 0.0f, 10.0f, 0.0f);
    Player().lockTarget = 0;
    Player().aimYawOffset = 0.3f;
    for (int i = 0; i < 5; i++) AimArmAtTarget(SIDE_PLAYER, 0);
    EXPECT_FLOAT_EQ(Player().aimYawOffset, 0.3f);
}

TEST_F(HandAim, TheSpreadShrinksWithATargetAndComesFromTheArmWithout) {
    PlaceEnemy(0, 0.0f, 0.0f, -20.0f);
    Player().lockTarget = 0;
    Player().aimSpread = 0.03f;
    AimArmAtTarget(SIDE_PLAYER, 0);
    EXPECT_FLOAT_EQ(Player().aimSpread, 0.029f);
    Player().aimSpread = 0.0005f;
    AimArmAtTarget(SIDE_PLAYER, 0);
    EXPECT_EQ(Player().aimSpread, 0.0f);

    // No target: the arm lowers the weapon and the spread is the fire
    // control in whole thousands.
    const struct {
        int fireControl;
        float spread;
    } rows[] = {{440, 0.0f}, {999, 0.0f}, {1500, 1.0f}};
    Player().lockTarget = -1;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.fireControl);
        Model::SetMotion(Arm().model, 7);
        Arm().auxInt4 = r.fireControl;
        Player().aimSpread = 0.5f;
        Player().aimYawOffset = 0.4f;
        AimArmAtTarget(SIDE_PLAYER, 0);
        EXPECT_EQ(ArmMotion(), 8);
        EXPECT_FLOAT_EQ(Player().aimSpread, r.spread);
        EXPECT_EQ(Player().aimYawOffset, 0.0f);
    }
    // While the trigger is held the arm stays up.
    keys.Step({'Z'});
    keys.Step({'Z'});
    Model::SetMotion(Arm().model, 7);
    AimArmAtTarget(SIDE_PLAYER, 0);
    EXPECT_EQ(ArmMotion(), 7);
}

TEST_F(HandAim, ALockOutsideTheEnemySlotsIsNoTarget) {
    // Only 0 to 10 name an enemies entry; anything else aims like no lock.
    for (int lock : {11, 200, -2}) {
        SCOPED_TRACE(lock);
        Player().lockTarget = (int16_t)lock;
        Player().aimYawOffset = 0.5f;
        Model::SetMotion(Arm().model, 7);
        AimArmAtTarget(SIDE_PLAYER, 0);
        EXPECT_EQ(Player().aimYawOffset, 0.0f);
        EXPECT_EQ(ArmMotion(), 8);
        const int index = SpawnHandShot(SIDE_PLAYER, 0);
        EXPECT_FLOAT_EQ(shots[0][index].target[1], 0.0f) << "aimed along the weapon";
    }
}

TEST_F(HandAim, OnASideViewStageTheArmOnlyAims) {
    sideViewStage = 1;
    PlaceEnemy(0, 0.0f, 0.0f, 20.0f);
    Player().lockTarget = 0;
    Player().aimYawOffset = 0.2f;
    Player().aimSpread = 0.02f;
    Model::SetMotion(Arm().model, 1);
    AimArmAtTarget(SIDE_PLAYER, 0);
    EXPECT_EQ(ArmMotion(), 7);
    EXPECT_FLOAT_EQ(Player().aimYawOffset, 0.2f);
    EXPECT_FLOAT_EQ(Player().aimSpread, 0.02f);
    Player().lockTarget = -1;
    AimArmAtTarget(SIDE_PLAYER, 0);
    EXPECT_EQ(ArmMotion(), 7);
    EXPECT_FLOAT_EQ(Player().aimYawOffset, 0.2f);
}

TEST_F(HandAim, TheOpponentInSightAimsAtThePlayerNotAtAnEnemySlot) {
    // The opponent ten ahead of the player, facing it; the player to its
    // left side. Enemy slot 1 stands on the other side: a sight flag read
    // as a slot would turn the aim the wrong way.
    SetUpOpponent(0.0f, -10.0f, 3.14159265f + 0.5f);
    PlaceEnemy(1, 20.0f, 0.0f, -10.0f);
    machines[1].lockTarget = 1;
    for (int i = 0; i < 30; i++) AimArmAtTarget(SIDE_OPPONENT, 0);
    const Machine& o = machines[1];
    const float a = o.yaw + o.aimYawOffset;
    const float dx = o.position[0] - Player().position[0], dz = o.position[2] - Player().position[2];
    const float length = std::sqrt(dx * dx + dz * dz);
    EXPECT_GE(std::sin(a) * dx / length + std::cos(a) * dz / length, 0.99f);
    EXPECT_EQ(ArmMotion(SIDE_OPPONENT), 7);
    // Out of sight it lowers its weapon and looks ahead.
    machines[1].lockTarget = -1;
    AimArmAtTarget(SIDE_OPPONENT, 0);
    EXPECT_EQ(machines[1].aimYawOffset, 0.0f);
    EXPECT_EQ(ArmMotion(SIDE_OPPONENT), 8);
}

// --- Shots ----------------------------------------------------------------------

TEST_F(HandAim, AShotSetsTheFlashTheCounterAndTheKick) {
    Weapon().auxFloat2 = 7.9f;
    Weapon().auxFloat1 = 0.5f;
    weaponActions[0][0].armAngle = 0.1f;
    Model::SetMotion(Arm().model, 8);
    FireHandShot(SIDE_PLAYER, 0);
    EXPECT_EQ(Player().muzzleFlashFrames[0], 5);
    EXPECT_EQ(ArmMotion(), 7);
    EXPECT_EQ(weaponActions[0][0].state, 7);
    EXPECT_FLOAT_EQ(weaponActions[0][0].armAngle, -0.4f);
    EXPECT_EQ(nextShotIndex[0], 1);
    EXPECT_NE(shots[0][1].state, SHOT_STATE_FREE);
}

TEST_F(HandAim, ShotsGoRoundThePoolAndLeaveFromTheMuzzle) {
    nextShotIndex[0] = 48;
    EXPECT_EQ(SpawnHandShot(SIDE_PLAYER, 0), 49);
    EXPECT_EQ(SpawnHandShot(SIDE_PLAYER, 0), 0);
    EXPECT_EQ(nextShotIndex[0], 0);
    // The sample weapon's bone 0 is its muzzle, in front of the grip that
    // the hand holds.
    Matrix muzzle;
    ASSERT_TRUE(GetPartBoneWorld(Weapon().model, 0, &muzzle));
    const Shot& s = shots[0][0];
    EXPECT_FLOAT_EQ(s.position[0], muzzle.m[3][0]);
    EXPECT_FLOAT_EQ(s.position[1], muzzle.m[3][1]);
    EXPECT_FLOAT_EQ(s.position[2], muzzle.m[3][2]);
    const float* grip = Weapon().model->world.m[3];
    EXPECT_GT(std::fabs(s.position[0] - grip[0]) + std::fabs(s.position[2] - grip[2]), 0.2f);
    EXPECT_EQ(s.damage, 100);
    EXPECT_FLOAT_EQ(s.range, 130.0f);
    EXPECT_FLOAT_EQ(s.yaw, Player().yaw);
    // The opponent's side has its own index.
    SetUpOpponent(0.0f, -10.0f, 3.14159265f);
    EXPECT_EQ(SpawnHandShot(SIDE_OPPONENT, 0), 1);
    EXPECT_EQ(nextShotIndex[1], 1);
}

TEST_F(HandAim, AShotTakingAnEntryStartsItsFlightAfresh) {
    // The entry's last shot had flown far and was still flying.
    shots[0][1].state = SHOT_STATE_FLYING;
    shots[0][1].travelled = 500.0f;
    EXPECT_EQ(SpawnHandShot(SIDE_PLAYER, 0), 1);
    EXPECT_EQ(shots[0][1].travelled, 0.0f);
    UpdateShots();
    EXPECT_EQ(shots[0][1].state, SHOT_STATE_FLYING) << "its own range ahead of it";
}

TEST_F(HandAim, KneelingAndBracingRaiseTheDamage) {
    const struct {
        int legsMotion;
        int damage;
    } rows[] = {{LEGS_AERIAL_BRACE, 121}, {LEGS_KNEEL, 162}, {LEGS_IDLE, 81}};
    Weapon().auxInt6 = 81;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.legsMotion);
        Model::SetMotion(Legs(), r.legsMotion);
        EXPECT_EQ(shots[0][SpawnHandShot(SIDE_PLAYER, 0)].damage, r.damage);
    }
}

TEST_F(HandAim, ALockedShotLeadsItsTargetByItsMotion) {
    lookPitch = 0.2f;
    PlaceEnemy(3, 3.0f, 1.0f, -4.0f);
    Player().lockTarget = 3;
    lockedTargetVelocity[0] = 0.1f;
    lockedTargetVelocity[1] = 0.0f;
    lockedTargetVelocity[2] = -0.2f;
    const Shot& s = shots[0][SpawnHandShot(SIDE_PLAYER, 0)];
    EXPECT_FLOAT_EQ(s.pitch, -0.2f);
    const float lead = (3.0f - s.speed) * 0.4f * 5.0990195f;  // the enemy's distance
    EXPECT_NEAR(s.target[0], 3.0f + 0.1f * lead, 1e-4f);
    EXPECT_NEAR(s.target[1], 1.5f, 1e-4f);
    EXPECT_NEAR(s.target[2], -4.0f - 0.2f * lead, 1e-4f);
}

TEST_F(HandAim, TheOpponentLeadsThePlayersLastMove) {
    SetUpOpponent(0.0f, -10.0f, 3.14159265f);
    lookPitch = 0.1f;
    machines[1].lockTarget = 1;
    opponentDistance = 10.0f;
    playerLastMove[0] = 0.05f;
    playerLastMove[2] = 0.02f;
    Player().position[1] = 2.0f;
    const Shot& s = shots[1][SpawnHandShot(SIDE_OPPONENT, 0)];
    EXPECT_FLOAT_EQ(s.pitch, 0.1f);
    const float lead = (3.0f - s.speed) * 0.2f * 10.0f;
    EXPECT_NEAR(s.target[0], 0.05f * lead, 1e-4f);
    EXPECT_NEAR(s.target[1], 2.5f, 1e-4f);
    EXPECT_NEAR(s.target[2], 0.02f * lead, 1e-4f);
}

TEST_F(HandAim, WithoutALockTheShotAimsAlongTheWeaponToTheLookHeight) {
    lookPitch = 0.1f;
    for (float height : {0.0f, 7.0f}) {
        SCOPED_TRACE(height);
        PlaceMachine(2.0f, height, 1.0f, 0.0f);
        UpdateRightWeaponPose(SIDE_PLAYER);
        const Shot& s = shots[0][SpawnHandShot(SIDE_PLAYER, 0)];
        const Matrix& w = Weapon().model->world;
        EXPECT_FLOAT_EQ(s.target[1], -50.0f) << "absolute, not above the machine";
        EXPECT_NEAR(s.target[0], 2.0f + w.m[2][0] * 130.0f * 1000.0f, 1e-2f);
        EXPECT_NEAR(s.target[2], 1.0f + w.m[2][2] * 130.0f * 1000.0f, 1e-2f);
    }
    // The opponent out of sight does the same from its own place.
    SetUpOpponent(5.0f, -10.0f, 3.14159265f);
    machines[1].lockTarget = -1;
    const Shot& o = shots[1][SpawnHandShot(SIDE_OPPONENT, 0)];
    EXPECT_FLOAT_EQ(o.pitch, 0.1f);
    EXPECT_FLOAT_EQ(o.target[1], -50.0f);
}

}  // namespace
