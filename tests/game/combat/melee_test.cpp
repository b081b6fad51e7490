#include "game/combat/melee.h"

#include "game/combat/hand_weapon.h"
#include "game/parts/arms.h"
#include "tests/game/combat/melee_fixture.h"

#include <cmath>
#include <vector>

namespace {

constexpr int BLADE_ENTRY = 8;  // a blade of reach 2.2
constexpr float BLADE_REACH = 2.2f;
constexpr uint32_t KEY_Z = 'Z';

class ArmSwing : public MeleeTest {
protected:
    void SetUp() override {
        MeleeTest::SetUp();
        Equip(0, 0);  // a bare right arm swings its fist
        ASSERT_EQ(Slot(SIDE_PLAYER, PART_RIGHT_ARM).typeCode, ARM_BLADE);
    }
    // What the hand's trigger does to start a swing.
    void StartSwing(int hand) {
        Model::SetMotion(ArmModel(SIDE_PLAYER, hand), 9);
        Player().swingFrames[hand] = 0;
    }
    void SwingFrame() {
        Frame({}, [] { UpdateArmBladeSwing(SIDE_PLAYER, 0); });
    }
    // Puts enemy 0 on the fist's point and runs one update; whether it hit.
    bool SwingFrameAtFist() {
        const Vector3 t = BladePoint(ArmModel(SIDE_PLAYER, 0), 0);
        PlaceEnemy(0, t.x, t.y, t.z);
        Player().hitDisplayFrames = 0;
        SwingFrame();
        return Player().hitDisplayFrames == 30;
    }
};

TEST_F(ArmSwing, HitsOnlyFromItsEleventhToItsThirtyNinthUpdate) {
    const struct {
        int update;
        bool hits;
    } cases[] = {{1, false}, {10, false}, {11, true}, {25, true}, {39, true}, {40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.update);
        PlaceEnemy(0, 0.0f, -100.0f, 0.0f);
        StartSwing(0);
        for (int i = 1; i < c.update; i++) SwingFrame();
        EXPECT_EQ(SwingFrameAtFist(), c.hits);
        EXPECT_EQ(Player().swingFrames[0], c.hits ? 40 : c.update);
    }
}

TEST_F(ArmSwing, OneSwingHitsEveryEnemyInReachOnceThenItsWindowCloses) {
    StartSwing(0);
    for (int i = 1; i < 11; i++) SwingFrame();
    const Vector3 t = BladePoint(ArmModel(SIDE_PLAYER, 0), 0);
    PlaceEnemy(0, t.x, t.y, t.z);
    PlaceEnemy(4, t.x + 1.5f, t.y, t.z);
    PlaceEnemy(7, t.x + 2.5f, t.y, t.z);  // beyond the fist's reach of 2.0
    SampleSounds::Silence();
    SwingFrame();
    EXPECT_EQ(Player().swingFrames[0], 40);
    EXPECT_EQ(Player().hitDisplayFrames, 30);
    EXPECT_TRUE(SampleSounds::Playing(SOUND_HIT2));
    // The arm's attack and the hand slot's bonus, with the fist's short stun.
    const int32_t damage = Slot(SIDE_PLAYER, PART_RIGHT_ARM).auxInt6 + Slot(SIDE_PLAYER, PART_RIGHT_WEAPON).auxInt1;
    ASSERT_GT(damage, 0);
    EXPECT_EQ(enemies[0].armour, 100000 - damage);
    EXPECT_EQ(enemies[4].armour, 100000 - damage);
    EXPECT_EQ(enemies[7].armour, 100000);
    EXPECT_EQ(enemies[0].stunFrames, 1);
    // The arm is still in its swing, but the window is shut.
    ASSERT_EQ(ArmMotion(SIDE_PLAYER, 0), 9);
    EXPECT_FALSE(SwingFrameAtFist());
}

TEST_F(ArmSwing, TwistsTheBodyOnlyForAnArmThatSwingsAlone) {
    const struct {
        bool right, left;
        float rightTwist, leftTwist;
    } cases[] = {{true, false, -3.0f, 0.0f}, {false, true, 0.0f, 3.0f}, {true, true, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.right << c.left);
        Equip(1, 0);
        for (int hand = 0; hand < 2; hand++) Slot(SIDE_PLAYER, PART_RIGHT_ARM + hand).auxFloat3 = 0.0f;
        Model::SetMotion(ArmModel(SIDE_PLAYER, 0), 1);
        Model::SetMotion(ArmModel(SIDE_PLAYER, 1), 1);
        if (c.right) StartSwing(0);
        if (c.left) StartSwing(1);
        for (int i = 0; i < 15; i++) {
            Frame({}, [] {
                UpdateArmBladeSwing(SIDE_PLAYER, 0);
                UpdateArmBladeSwing(SIDE_PLAYER, 1);
            });
        }
        EXPECT_NEAR(Slot(SIDE_PLAYER, PART_RIGHT_ARM).auxFloat3, c.rightTwist, 1e-4f);
        EXPECT_NEAR(Slot(SIDE_PLAYER, PART_LEFT_ARM).auxFloat3, c.leftTwist, 1e-4f);
    }
}

TEST_F(ArmSwing, TheOpponentsFistHitsThePlayer) {
    Model::SetMotion(ArmModel(SIDE_OPPONENT, 0), 9);
    Opponent().swingFrames[0] = 15;
    PlaceOpponent(0.0f, 0.0f, -1.5f, 3.14159265f);
    Frame({}, [] {});
    const Vector3 t = BladePoint(ArmModel(SIDE_OPPONENT, 0), 0);
    PlaceMachine(t.x, t.y, t.z, 0.0f);
    SampleSounds::Silence();
    UpdateArmBladeSwing(SIDE_OPPONENT, 0);
    EXPECT_EQ(Opponent().swingFrames[0], 40);
    EXPECT_TRUE(SampleSounds::Playing(SOUND_HIT2));
}

class Combo : public MeleeTest {
protected:
    void SetUp() override {
        MeleeTest::SetUp();
        Equip(0, BLADE_ENTRY);
        ASSERT_EQ(Blade().typeCode, HAND_WEAPON_BLADE);
        Model::SetMotion(ArmModel(SIDE_PLAYER, 0), 1);
    }
    PartSlot& Blade() { return Slot(SIDE_PLAYER, PART_RIGHT_WEAPON); }
    // The right hand's combo back to idle (the record's effect objects stay
    // with it).
    void ResetCombo() {
        WeaponAction& a = Action(0, 0);
        a.state = 0;
        a.actionFrames = 0;
        a.cooldownFrames = 0;
        a.hitSparkFrames = 0;
    }
    // One update of the right hand's combo, with Z pressed or not.
    // A press needs the key up before, so a pressing update first lets go.
    void ComboFrame(bool press) {
        if (press) keys.Step({});
        Frame(press ? std::initializer_list<uint32_t>{KEY_Z} : std::initializer_list<uint32_t>{},
              [this] { UpdateMeleeCombo(0, Blade().model, 0, 600, BLADE_REACH); });
    }
    // A lunge without a target ends by the arm's reach in an update without
    // a press: the first slash alone.
    void FirstSlash() {
        ResetCombo();
        Player().meleeTarget = -1;
        Model::SetMotion(ArmModel(SIDE_PLAYER, 0), 1);
        ComboFrame(true);
        for (int i = 0; i < 100 && ArmMotion(SIDE_PLAYER, 0) == 3; i++) ComboFrame(false);
        ASSERT_EQ(ArmMotion(SIDE_PLAYER, 0), 4);
        ASSERT_EQ(Action(0, 0).cooldownFrames, 49);
    }
    // A melee target 1.4 in front of the player: the lunge slashes at once.
    void TargetClose() {
        PlaceEnemy(0, 0.0f, 0.0f, -1.4f);
        Player().meleeTarget = 0;
    }
};

TEST_F(Combo, ATargetWithinOneAndAHalfSlashesInTheUpdateTheLungeStarts) {
    TargetClose();
    SampleSounds::Silence();
    ComboFrame(true);
    EXPECT_EQ(Action(0, 0).actionFrames, 0);
    EXPECT_EQ(Action(0, 0).cooldownFrames, 49);
    EXPECT_EQ(LegsMotion(), LEGS_THROW);
    EXPECT_EQ(Model::GetMotion(Booster()), 0);
    EXPECT_FLOAT_EQ(Action(0, 0).lungeTarget[2], -1.4f);
    // The press that started the lunge is still this update's press when
    // the combo asks for the second slash, and the first slash's cooldown
    // is on time for it: the arm goes on into the second slash at once.
    EXPECT_EQ(ArmMotion(SIDE_PLAYER, 0), 6);
}

TEST_F(Combo, ALungeThatCostsEnergyNeedsAFullGauge) {
    const struct {
        int32_t cost;
        bool full;
        bool lunges;
    } cases[] = {{300, false, false}, {0, false, true}, {300, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cost << " " << c.full);
        ResetCombo();
        Action(0, 0).cooldownFrames = 0;
        Model::SetMotion(ArmModel(SIDE_PLAYER, 0), 1);
        Player().energyRequest = 0;
        Blade().auxInt3 = c.cost;
        const int32_t full = 2 * (Player().maxEnergy + Player().maxReserve);
        Player().readyGauge = c.full ? full : full - 1;
        ComboFrame(true);
        EXPECT_EQ(Action(0, 0).actionFrames, c.lunges ? 2 : 0);
        EXPECT_EQ(ArmMotion(SIDE_PLAYER, 0), c.lunges ? 3 : 1);
        EXPECT_EQ(Player().energyRequest, c.lunges ? c.cost : 0);
    }
}

// After the first slash the cooldown counts down from 50: a press while it
// is above 30 in the first slash gives the second, one while it is above 10
// in the second gives the third.
TEST_F(Combo, TheSecondAndThirdSlashComeOnlyOnTime) {
    const struct {
        std::vector<int> presses;  // updates after the first slash
        int motion;
    } cases[] = {
        {{}, 4}, {{10}, 6}, {{18}, 6}, {{19}, 4}, {{25}, 4}, {{10, 20}, 5}, {{10, 38}, 5}, {{10, 39}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case ending in motion " << c.motion << " after "
                                        << (c.presses.empty() ? 0 : c.presses.back()));
        FirstSlash();
        const int last = c.presses.empty() ? 0 : c.presses.back();
        for (int update = 1; update <= last; update++) {
            bool press = false;
            for (int p : c.presses) press = press || p == update;
            ComboFrame(press);
        }
        EXPECT_EQ(ArmMotion(SIDE_PLAYER, 0), c.motion);
    }
}

TEST_F(Combo, EachStepHitsOnceAndShakesTheCamera) {
    FirstSlash();
    // An enemy stays on the blade's point all through.
    auto follow = [&] {
        const Vector3 t = BladePoint(Blade().model, 0);
        PlaceEnemy(1, t.x, t.y, t.z);
    };
    std::vector<int> hits;
    // The first slash came without its hit: it is struck now.
    follow();
    Action(0, 0).hitSparkFrames = 0;
    ComboFrame(false);
    if (Action(0, 0).hitSparkFrames == 1) hits.push_back(0);
    const int presses[] = {10, 20};
    for (int update = 1; update < 45; update++) {
        follow();
        bool press = false;
        for (int p : presses) press = press || p == update;
        Action(0, 0).hitSparkFrames = 0;
        cameraShakeCounter = 0;
        ComboFrame(press);
        if (Action(0, 0).hitSparkFrames == 1) {
            hits.push_back(update);
            EXPECT_EQ(cameraShakeCounter, 1);
            EXPECT_EQ(Player().hitDisplayFrames, 30);
        }
    }
    EXPECT_EQ(hits, (std::vector<int>{0, 10, 20}));

    // In the shake view the shake is stronger.
    cameraMode = CAMERA_SHAKE;
    Action(0, 0).state = 1;
    follow();
    ComboFrame(false);
    EXPECT_EQ(cameraShakeCounter, 2);
}

TEST_F(Combo, ALungeEndsByTheArmsReachOrAtOnceInTheAirWithoutATarget) {
    // No target: the lunge runs at a point far ahead until the arm's reach
    // in updates is used up.
    const int32_t reach = Slot(SIDE_PLAYER, PART_RIGHT_ARM).auxInt5;
    ASSERT_GT(reach, 2);
    ComboFrame(true);
    int updates = 1;
    while (ArmMotion(SIDE_PLAYER, 0) == 3 && updates < 200) {
        ComboFrame(false);
        updates++;
    }
    EXPECT_EQ(updates, reach);
    EXPECT_EQ(ArmMotion(SIDE_PLAYER, 0), 4);
    // It pulled toward the point ahead, along the body's forward axis.
    EXPECT_LT(Player().displacement[2], 0.0f);

    // In the air without a target the slash comes at once.
    ResetCombo();
    Model::SetMotion(ArmModel(SIDE_PLAYER, 0), 1);
    Player().jumpFrames = 5;
    ComboFrame(true);
    EXPECT_EQ(Action(0, 0).actionFrames, 0);
    EXPECT_EQ(Action(0, 0).cooldownFrames, 49);
    EXPECT_EQ(ArmMotion(SIDE_PLAYER, 0), 6);  // the same press gives the second slash
}

TEST_F(Combo, ALungeStartingOnItsTargetSlashesWithoutPulling) {
    PlaceEnemy(0, Player().position);
    Player().meleeTarget = 0;
    ComboFrame(true);
    EXPECT_EQ(Action(0, 0).actionFrames, 0);
    EXPECT_EQ(Action(0, 0).cooldownFrames, 49);
    for (float axis : Player().displacement) {
        EXPECT_TRUE(std::isfinite(axis));
        EXPECT_EQ(axis, 0.0f);
    }
    // Also in the air, where the pull has a vertical part.
    ResetCombo();
    Model::SetMotion(ArmModel(SIDE_PLAYER, 0), 1);
    Player().jumpFrames = 5;
    ComboFrame(true);
    for (float axis : Player().displacement) EXPECT_TRUE(std::isfinite(axis));
    MovePlayerMachine();
    for (float axis : Player().position) EXPECT_TRUE(std::isfinite(axis));
}

TEST_F(Combo, ABladeWithoutItsModelOrBoneStrikesNothing) {
    // An enemy at the origin, where a missing bone's point would land.
    PlaceMachine(5.0f, 0.0f, 5.0f, 0.0f);
    PlaceEnemy(0, 0.0f, 0.0f, 0.0f);
    const struct {
        Model* model;
        int bone;
    } cases[] = {{nullptr, 0}, {Blade().model, 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bone);
        Model::SetMotion(ArmModel(SIDE_PLAYER, 0), 4);
        Action(0, 0).state = 1;
        Action(0, 0).hitSparkFrames = 0;
        float p[3] = {7.0f, 7.0f, 7.0f};
        EXPECT_FALSE(GetBladePoint(c.model, c.bone, p));
        EXPECT_EQ(p[0], 7.0f);
        Frame({}, [&] { UpdateMeleeCombo(0, c.model, c.bone, 600, 100.0f); });
        EXPECT_EQ(Action(0, 0).state, 1);
        EXPECT_EQ(Action(0, 0).hitSparkFrames, 0);
    }
}

// The player's blade on the opponent, which stands on the blade's point.
class BladeOnOpponent : public Combo {
protected:
    void SetUp() override {
        Combo::SetUp();
        Equip(1, BLADE_ENTRY);
        PlaceOpponent(0.0f, 0.0f, -1.5f, 3.14159265f);
        enemies[ENEMY_SLOT_OPPONENT].active = 1;
        opponentFacingDot = -0.9f;
    }
    // One update of the hand's slash with its hit still to come.
    void Strike(int hand) {
        Model::SetMotion(ArmModel(SIDE_PLAYER, hand), 4);
        Action(0, hand).state = 1;
        Model* blade = Slot(SIDE_PLAYER, PART_RIGHT_WEAPON + hand).model;
        Frame({}, [] {});
        const Vector3 t = BladePoint(blade, 0);
        Opponent().position[0] = t.x;
        Opponent().position[1] = t.y;
        Opponent().position[2] = t.z;
        UpdateMeleeCombo(hand, blade, 0, 600, BLADE_REACH);
    }
};

TEST_F(BladeOnOpponent, AClashNeedsASwingingArmBothLevelAndFacing) {
    const struct {
        const char* name;
        int rightMotion, leftMotion;  // the opponent's arms
        int hand;                     // the player's striking hand
        int16_t playerHandBefore;
        float playerRise, opponentRise, facing;
        bool clash;
        int16_t opponentHand, playerHand;
    } cases[] = {
        {"right swings", 4, 1, 0, -1, 0.0f, 0.0f, -0.9f, true, 0, 2},
        {"left swings", 1, 5, 0, -1, 0.0f, 0.0f, -0.9f, true, 1, 2},
        {"both swing", 3, 6, 0, -1, 0.0f, 0.0f, -0.9f, true, 2, 2},
        {"right hand was the clashing one", 4, 1, 0, 0, 0.0f, 0.0f, -0.9f, true, 0, 0},
        {"left hand strikes", 4, 1, 1, 0, 0.0f, 0.0f, -0.9f, true, 0, 1},
        {"facing at the limit", 6, 1, 0, -1, 0.0f, 0.0f, -0.8f, true, 0, 2},
        {"no arm swings", 1, 7, 0, 0, 0.0f, 0.0f, -0.9f, false, -1, -1},
        {"player in a jump", 4, 1, 0, 0, 0.5f, 0.0f, -0.9f, false, -1, -1},
        {"opponent in a jump", 4, 1, 0, 0, 0.0f, -0.2f, -0.9f, false, -1, -1},
        {"not facing", 4, 1, 0, 0, 0.0f, 0.0f, -0.7f, false, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player().clashFrames = 0;
        Opponent().clashFrames = 0;
        Player().clashHand = c.playerHandBefore;
        Opponent().clashHand = 5;
        Player().displacement[1] = c.playerRise;
        Opponent().displacement[1] = c.opponentRise;
        opponentFacingDot = c.facing;
        Model::SetMotion(ArmModel(SIDE_OPPONENT, 0), c.rightMotion);
        Model::SetMotion(ArmModel(SIDE_OPPONENT, 1), c.leftMotion);
        ASSERT_EQ(ArmMotion(SIDE_OPPONENT, 0), c.rightMotion);
        ASSERT_EQ(ArmMotion(SIDE_OPPONENT, 1), c.leftMotion);
        Opponent().stunFrames = 0;
        const int32_t armour = Opponent().armour;
        cameraShakeCounter = 0;
        Strike(c.hand);
        EXPECT_EQ(Action(0, c.hand).state, 0);
        EXPECT_EQ(Action(0, c.hand).hitSparkFrames, 1);
        EXPECT_EQ(Player().hitDisplayFrames, 30);
        EXPECT_EQ(Player().clashFrames, c.clash ? 50 : 0);
        EXPECT_EQ(Opponent().clashFrames, c.clash ? 250 : 0);
        EXPECT_EQ(Opponent().clashHand, c.opponentHand);
        EXPECT_EQ(Player().clashHand, c.playerHand);
        EXPECT_EQ(cameraShakeCounter, c.clash ? 0 : 1);
        // A clash does no damage: the clash itself settles it later.
        EXPECT_EQ(Opponent().stunFrames, c.clash ? 0 : 20);
        if (c.clash) {
            EXPECT_EQ(Opponent().armour, armour);
        } else {
            EXPECT_LT(Opponent().armour, armour);
        }
    }
}

TEST_F(BladeOnOpponent, TheOpponentIsStruckOnlyWhileItsMirrorSlotIsActive) {
    for (int active : {0, 1}) {
        SCOPED_TRACE(active);
        enemies[ENEMY_SLOT_OPPONENT].active = active;
        Model::SetMotion(ArmModel(SIDE_OPPONENT, 0), 4);
        Player().clashFrames = 0;
        Strike(0);
        EXPECT_EQ(Action(0, 0).state, active ? 0 : 1);
        EXPECT_EQ(Player().clashFrames, active ? 50 : 0);
    }
}

TEST_F(MeleeTest, TheOpponentsLungeRunsAlongItsBodysHeading) {
    // The player stands off to the side; nothing sets the opponent's melee
    // target, so its lunge goes where its body faces (+z at yaw pi).
    PlaceMachine(6.0f, 0.0f, 0.0f, 0.0f);
    PlaceOpponent(0.0f, 0.0f, -10.0f, 3.14159265f);
    ASSERT_EQ(Opponent().meleeTarget, -1);
    Opponent().readyGauge = 2 * (Opponent().maxEnergy + Opponent().maxReserve);
    lookPitch = 0.01f;
    UpdateMeleeLunge(SIDE_OPPONENT, 0, 1, 1.0f);
    const WeaponAction& a = Action(1, 0);
    EXPECT_EQ(a.actionFrames, 1);
    EXPECT_EQ(a.state, 1);
    EXPECT_EQ(ArmMotion(SIDE_OPPONENT, 0), 3);
    EXPECT_NEAR(a.lungeTarget[0], 0.0f, 0.02f);  // the models turn by 3.14, not pi
    EXPECT_NEAR(a.lungeTarget[2], -5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(a.lungeTarget[1], Slot(SIDE_OPPONENT, PART_RIGHT_WEAPON).attachPoint[1] + 1.0f);
    const float* p = Opponent().position;
    const float dy = p[1] - a.lungeTarget[1];
    const float dist = std::sqrt(25.0f + dy * dy);
    UpdateMeleeLunge(SIDE_OPPONENT, 0, 0, 1.0f);
    EXPECT_EQ(a.actionFrames, 2);
    EXPECT_NEAR(Opponent().displacement[2], 5.0f / dist * 0.5f, 1e-3f);
    EXPECT_NEAR(Opponent().displacement[0], 0.0f, 0.01f);
    EXPECT_EQ(Model::GetMotion(Slot(SIDE_OPPONENT, PART_BOOSTER).model), 1);
}

TEST_F(MeleeTest, TheSampleArmsSlashLongEnoughForTheCombo) {
    // Each slash must outlast its combo window and then rest in motion 1.
    for (int motion : {4, 6, 5}) {
        SCOPED_TRACE(motion);
        Model::SetMotion(ArmModel(SIDE_PLAYER, 0), motion);
        int updates = 0;
        while (ArmMotion(SIDE_PLAYER, 0) == motion && updates < 500) {
            Frame({}, [] {});
            updates++;
        }
        EXPECT_GE(updates, 50);
        EXPECT_EQ(ArmMotion(SIDE_PLAYER, 0), 1);
    }
}

}  // namespace
