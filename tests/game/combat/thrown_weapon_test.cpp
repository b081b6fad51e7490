#include "game/combat/thrown_weapon.h"

#include "game/combat/hand_weapon.h"
#include "game/combat/stage.h"
#include "tests/game/combat/melee_fixture.h"

#include <cmath>

namespace {

constexpr int BOOMERANG_ENTRY = 13;

// The player with the thrown weapon in the right hand.
class ThrownWeapon : public MeleeTest {
protected:
    void SetUp() override {
        MeleeTest::SetUp();
        Equip(0, BOOMERANG_ENTRY);
        ASSERT_EQ(Weapon().typeCode, HAND_WEAPON_BOOMERANG);
        ASSERT_FLOAT_EQ(Weapon().auxFloat2, 0.5f);
        ASSERT_FLOAT_EQ(Weapon().auxFloat4, 2.0f);
    }
    PartSlot& Weapon(int base = SIDE_PLAYER) { return Slot(base, PART_RIGHT_WEAPON); }
    WeaponAction& Hand(int side = 0) { return Action(side, 0); }
    Vector3 HandPoint(int base = SIDE_PLAYER) {
        Matrix m;
        EXPECT_TRUE(GetPartBoneWorld(ArmModel(base, 0), 3, &m));
        return Vector3{m.m[3][0], m.m[3][1], m.m[3][2]};
    }
    static void FillGauge(Machine& m) { m.readyGauge = 2 * (m.maxEnergy + m.maxReserve); }
    // One battle update: the pose update flies the weapon while it is away.
    void Fly() { Frame({}, [] {}); }
    // Flies until the weapon is back in the hand; the updates it took.
    int FlyUntilCaught(int limit = 600) {
        int updates = 0;
        while (Weapon().auxInt7 == 1 && updates < limit) {
            Fly();
            updates++;
        }
        return updates;
    }
    void ExpectCaught() {
        EXPECT_EQ(Weapon().auxInt7, 0);
        EXPECT_EQ(Hand().state, THROW_STATE_HELD);
        for (float axis : Weapon().detachedPosition) EXPECT_EQ(axis, 0.0f);
        for (float axis : Weapon().attachPoint) EXPECT_TRUE(std::isfinite(axis));
    }
    // A lock on enemy slot 0 standing there.
    void LockEnemyAt(float x, float y, float z) {
        PlaceEnemy(0, x, y, z);
        Player().lockTarget = 0;
    }
};

TEST_F(ThrownWeapon, AThrowNeedsAFullGauge) {
    Player().readyGauge -= 1;
    const int motion = ArmMotion(SIDE_PLAYER, 0);
    ThrowHandWeapon(SIDE_PLAYER, 0);
    EXPECT_EQ(Hand().state, THROW_STATE_HELD);
    EXPECT_EQ(Weapon().auxInt7, 0);
    for (float axis : Weapon().detachedPosition) EXPECT_EQ(axis, 0.0f);
    EXPECT_EQ(Player().energyRequest, 0);
    EXPECT_EQ(ArmMotion(SIDE_PLAYER, 0), motion);

    FillGauge(Player());
    SampleSounds::Silence();
    const Vector3 hand = HandPoint();
    ThrowHandWeapon(SIDE_PLAYER, 0);
    EXPECT_EQ(Hand().state, THROW_STATE_OUT);
    EXPECT_EQ(Weapon().auxInt7, 1);
    EXPECT_EQ(Player().energyRequest, Weapon().auxInt3);
    EXPECT_EQ(ArmMotion(SIDE_PLAYER, 0), 4);
    EXPECT_EQ(LegsMotion(), LEGS_THROW);
    EXPECT_FLOAT_EQ(Weapon().attachPoint[0], hand.x);
    EXPECT_FLOAT_EQ(Weapon().attachPoint[1], hand.y);
    EXPECT_FLOAT_EQ(Weapon().attachPoint[2], hand.z);
}

TEST_F(ThrownWeapon, WithoutALockItFliesFortyUnitsAheadAndBackIntoTheHand) {
    Mesh* stage = stageMesh;
    stageMesh = nullptr;  // open ground: no wall turns it early
    PlaceMachine(3.0f, 0.5f, 10.0f, 0.0f);
    ThrowHandWeapon(SIDE_PLAYER, 0);
    // The body's forward axis at the parts' scale 0.01, times 2000 and the
    // radius 2.0; the machine faces -z at yaw 0.
    EXPECT_NEAR(Weapon().detachedPosition[0], 3.0f, 0.1f);
    EXPECT_FLOAT_EQ(Weapon().detachedPosition[1], 1.5f);
    EXPECT_NEAR(Weapon().detachedPosition[2], -30.0f, 0.01f);
    SampleSounds::Silence();
    Fly();
    EXPECT_TRUE(SampleSounds::Playing(SOUND_SPIN));
    EXPECT_FLOAT_EQ(Weapon().auxFloat1, -0.5f);
    float farthest = 10.0f;
    int updates = 0;
    while (Weapon().auxInt7 == 1 && updates < 400) {
        Fly();
        updates++;
        farthest = std::min(farthest, Weapon().attachPoint[2]);
    }
    EXPECT_NEAR(farthest, -30.0f, 1.0f);  // it turns back within 1.0 of the point
    ExpectCaught();
    // 0.5 an update out and back.
    EXPECT_NEAR(updates, 160, 4);
    stageMesh = stage;
}

TEST_F(ThrownWeapon, ATargetWithinOneTurnsItBackInTheFirstUpdate) {
    const struct {
        float away;
        int state;
    } cases[] = {{0.5f, THROW_STATE_BACK}, {1.5f, THROW_STATE_OUT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        PlaceMachine(0.0f, 0.0f, 0.0f, 0.0f);
        Fly();
        const Vector3 hand = HandPoint();
        LockEnemyAt(hand.x + c.away, hand.y, hand.z);
        ThrowHandWeapon(SIDE_PLAYER, 0);
        // The machine steps away, so that the way back is long.
        PlaceMachine(6.0f, 0.0f, 0.0f, 0.0f);
        Fly();
        EXPECT_EQ(Hand().state, c.state);
        Weapon().auxInt7 = 0;
        Hand().state = THROW_STATE_HELD;
        for (float& axis : Weapon().detachedPosition) axis = 0.0f;
    }
}

TEST_F(ThrownWeapon, AWallWithinTwoAheadTurnsItBack) {
    // In flight toward a point beyond the wall at z = -20, spun to face the
    // wall (its model's third row along -z) or along it.
    const struct {
        float gap;  // to the wall before this update's move of 0.5
        float yaw;
        int state;
    } cases[] = {
        {2.3f, 3.14159265f, THROW_STATE_BACK},
        {2.7f, 3.14159265f, THROW_STATE_OUT},
        {2.3f, 1.5707963f, THROW_STATE_OUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gap << " " << c.yaw);
        Hand().state = THROW_STATE_OUT;
        Weapon().auxInt7 = 1;
        Weapon().attachPoint[0] = 0.0f;
        Weapon().attachPoint[1] = 1.2f;
        Weapon().attachPoint[2] = -20.0f + c.gap;
        Weapon().detachedPosition[0] = 0.0f;
        Weapon().detachedPosition[1] = 1.2f;
        Weapon().detachedPosition[2] = -40.0f;
        Model* model = Weapon().model;
        Model::SetPosition(model, 0.0f, 1.2f, -20.0f + c.gap);
        Model::SetScale(model, 0.01f);
        Model::SetAngle(model, 0.0f, c.yaw, 1.57f);
        Model::Update(model);
        UpdateThrownWeapon(SIDE_PLAYER, 0);
        EXPECT_EQ(Hand().state, c.state);
    }
}

TEST_F(ThrownWeapon, ItStrikesEnemiesAndTheOpponentOnlyWhileItTakesPart) {
    FillGauge(Player());
    LockEnemyAt(0.0f, 1.0f, -8.0f);
    ThrowHandWeapon(SIDE_PLAYER, 0);
    Fly();
    const Vector3 t = BladePoint(Weapon().model, 0);
    PlaceEnemy(3, t.x, t.y, t.z);
    Hand().hitSparkFrames = 0;
    Player().hitDisplayFrames = 0;
    Fly();
    EXPECT_EQ(Hand().hitSparkFrames, 1);
    EXPECT_EQ(Player().hitDisplayFrames, 30);

    PlaceEnemy(3, 0.0f, -100.0f, 0.0f);
    for (int active : {0, 1}) {
        SCOPED_TRACE(active);
        enemies[ENEMY_SLOT_OPPONENT].active = active;
        const Vector3 p = BladePoint(Weapon().model, 0);
        PlaceOpponent(p.x, p.y, p.z, 0.0f);
        Hand().hitSparkFrames = 0;
        UpdateThrownWeapon(SIDE_PLAYER, 0);
        EXPECT_EQ(Hand().hitSparkFrames, active);
    }
}

TEST_F(ThrownWeapon, EachEnemyInItsRadiusIsHitOncePerStun) {
    LockEnemyAt(0.0f, 1.0f, -15.0f);
    ThrowHandWeapon(SIDE_PLAYER, 0);
    Fly();
    // Two enemies ride along on the blade's point, one beyond its radius.
    auto follow = [&] {
        const Vector3 t = BladePoint(Weapon().model, 0);
        const float offsets[][2] = {{3, 0.0f}, {5, 1.5f}, {6, 2.5f}};
        for (const auto& o : offsets) {
            Enemy& e = enemies[(int)o[0]];
            e.position[0] = t.x + o[1];
            e.position[1] = t.y;
            e.position[2] = t.z;
        }
    };
    for (int slot : {3, 5, 6}) PlaceEnemy(slot, 0.0f, -100.0f, 0.0f);
    follow();
    const int32_t attack = Weapon().auxInt6;
    for (int update = 0; update < 8; update++) {
        Fly();
        follow();
    }
    EXPECT_EQ(enemies[3].armour, 100000 - attack);
    EXPECT_EQ(enemies[5].armour, 100000 - attack);
    EXPECT_EQ(enemies[6].armour, 100000);
    EXPECT_EQ(enemies[3].stunFrames, 10);
    // Once its stun has run down the weapon strikes it again.
    enemies[3].stunFrames = 1;
    Fly();
    EXPECT_EQ(enemies[3].armour, 100000 - 2 * attack);
    EXPECT_EQ(enemies[5].armour, 100000 - attack);
}

TEST_F(ThrownWeapon, TheOpponentsWeaponStrikesThePlayerButNotInTheUpdateOfItsCatch) {
    Weapon(SIDE_OPPONENT).selectedId = BOOMERANG_ENTRY;
    LoadRightWeaponPart(SIDE_OPPONENT);
    PlaceOpponent(0.0f, 0.0f, -6.0f, 3.14159265f);
    Opponent().lockTarget = 1;  // the player in sight
    FillGauge(Opponent());
    Fly();
    ThrowHandWeapon(SIDE_OPPONENT, 0);
    for (int axis = 0; axis < 3; axis++) {
        EXPECT_FLOAT_EQ(Weapon(SIDE_OPPONENT).detachedPosition[axis], Player().position[axis]);
    }

    // Out in flight, or half a unit from the hand on its way back.
    const float* o = Opponent().position;
    const float handHeight = Slot(SIDE_OPPONENT, PART_RIGHT_ARM).attachPoint[1];
    const struct {
        int state;
        float z;
        bool strikes;
    } cases[] = {{THROW_STATE_OUT, o[2] + 3.0f, true}, {THROW_STATE_BACK, o[2] + 0.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        PartSlot& w = Weapon(SIDE_OPPONENT);
        Hand(1).state = c.state;
        w.auxInt7 = 1;
        w.attachPoint[0] = o[0];
        w.attachPoint[1] = handHeight;
        w.attachPoint[2] = c.z;
        Model::SetPosition(w.model, o[0], handHeight, c.z);
        Model::SetScale(w.model, 0.01f);
        Model::SetAngle(w.model, 0.0f, 0.0f, 1.57f);
        Model::Update(w.model);
        const Vector3 t = BladePoint(w.model, 0);
        PlaceMachine(t.x, t.y, t.z, 0.0f);
        SampleSounds::Silence();
        UpdateThrownWeapon(SIDE_OPPONENT, 0);
        EXPECT_EQ(SampleSounds::Playing(SOUND_SLASH), c.strikes);
        EXPECT_EQ(w.auxInt7, c.strikes ? 1 : 0);
    }
}

TEST_F(ThrownWeapon, TheBladeGrowsWhileItsRadiusIsLongerThanTheBlade) {
    const struct {
        float before, after;
    } cases[] = {{10.0f, 40.0f}, {19.9f, 49.9f}, {20.0f, 20.0f}, {25.0f, 25.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        Hand().bladeLength = c.before;
        UpdateThrownWeapon(SIDE_PLAYER, 0);
        EXPECT_FLOAT_EQ(Hand().bladeLength, c.after);
    }
}

// Every flight ends in the hand: a weapon thrown onto its own target, at a
// target on the origin, fast enough to step past its points, or whose
// hand's records were reset in flight.
TEST_F(ThrownWeapon, EveryFlightEndsWithTheWeaponCaught) {
    enum Trouble { START_ON_TARGET, TARGET_AT_ORIGIN, FAST, RESET_STATE };
    const struct {
        const char* name;
        Trouble trouble;
    } cases[] = {
        {"starts on its target", START_ON_TARGET},
        {"target at the origin", TARGET_AT_ORIGIN},
        {"speed 3", FAST},
        {"state reset in flight", RESET_STATE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Hand().state = THROW_STATE_HELD;
        Equip(0, BOOMERANG_ENTRY);
        FillGauge(Player());
        PlaceMachine(6.0f, 0.0f, 6.0f, 0.0f);
        Fly();
        const Vector3 hand = HandPoint();
        switch (c.trouble) {
        case START_ON_TARGET: LockEnemyAt(hand.x, hand.y, hand.z); break;
        case TARGET_AT_ORIGIN: LockEnemyAt(0.0f, 0.0f, 0.0f); break;
        case FAST:
            // 7.5 away at 3 an update: as written it would rock 1.5 either
            // side of the point for ever.
            Weapon().auxFloat2 = 3.0f;
            LockEnemyAt(hand.x, hand.y, hand.z - 7.5f);
            break;
        case RESET_STATE: LockEnemyAt(6.0f, 1.0f, -6.0f); break;
        }
        ThrowHandWeapon(SIDE_PLAYER, 0);
        ASSERT_EQ(Weapon().auxInt7, 1);
        if (c.trouble == RESET_STATE) {
            for (int i = 0; i < 5; i++) Fly();
            Hand().state = THROW_STATE_HELD;
        }
        // Enemy 0 stays where it is; the weapon takes it out of the way.
        enemies[0].active = 0;
        FlyUntilCaught();
        ExpectCaught();
        Player().lockTarget = -1;
    }
}

}  // namespace
