// Bouts against the idle practice target through the real loop on the
// sample data: the lock box finds it and the thrown weapon flies to it and
// back; a blade lunges and slashes in a combo and a bare arm swings its fist.
#include "engine/model.h"
#include "game/combat/enemies.h"
#include "game/combat/hand_weapon.h"
#include "game/combat/lock_on.h"
#include "game/combat/mission_battle.h"
#include "game/combat/thrown_weapon.h"
#include "tests/game/shell/arena_play_fixture.h"
#include "tools/sample_data/hud_pictures.h"
#include "tools/sample_data/lock_marker.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t GREEN = 0xFF00FF00u;
constexpr uint32_t RED = 0xFFFF0000u;

class ArenaMeleePlay : public ArenaPlay {
protected:
    static constexpr uint32_t KEY_Z = 'Z', KEY_X = 'X';
    static constexpr int LEFT = 1;   // the left hand's index
    static constexpr int RIGHT = 0;  // the right hand's index

    // Fits a catalogue entry in one of the player's part slots, as the
    // garage equips it.
    static void Equip(int category, int id) {
        partSlots[category].selectedId = id;
        partSlots[category].equippedId = id;
        ReloadPlayerPart(category);
    }
    static int ArmMotion(int hand) { return Model::GetMotion(partSlots[PART_RIGHT_ARM + hand].model); }
    static float TargetDistance() {
        const float* p = machines[0].position;
        const float* o = machines[1].position;
        const float dx = p[0] - o[0], dy = p[1] - o[1], dz = p[2] - o[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    // Into a bout against roster entry 0 on the first stage, past the
    // start delay.
    void StartBoutAgainstTarget() {
        ToArenaSelect();
        ASSERT_EQ(arenaOpponentIndex, 0);
        ChallengeOnStage(0);
        Frames(70);
        ASSERT_LT(battleStartDelay, 0);
        ASSERT_EQ(enemies[ENEMY_SLOT_OPPONENT].active, 1);
    }
    // Holds a key until the lock is or is not on the opponent. The key is
    // let go by the next call with other keys; a let-go and a new press of
    // the same key would be a double tap, a step.
    void TurnUntilLocked(uint32_t key, bool locked) {
        for (int i = 0; i < 400 && (machines[0].lockTarget == ENEMY_SLOT_OPPONENT) != locked; ++i) Frames(1, {key});
        ASSERT_EQ(machines[0].lockTarget == ENEMY_SLOT_OPPONENT, locked);
    }
    // A blow lands only once the target's stun from the last has run out.
    void WaitForTargetStun() {
        FramesUntil(60, [&] { return machines[1].stunFrames < 2; });
    }
    // Runs frames until the condition holds, at most n.
    template <typename Condition>
    void FramesUntil(int n, Condition condition) {
        for (int i = 0; i < n && !condition(); ++i) Frames(1);
    }
    // The box's top bar in one colour along its whole width.
    static bool TopBarIs(const BackBuffer& b, uint32_t colour) {
        return CountNear(b, lockBox.left, lockBox.top, lockBox.width, 2, colour) == lockBox.width * 2;
    }
    // The HUD's hit mark, shown while a hit is fresh (it blinks off one
    // frame in five).
    bool HitMarkShown() {
        if (machines[0].hitDisplayFrames % 5 == 0) Frames(1);
        return CountNear(ReadBack(), 50, 370, 64, 21, hudCommentColours[0]) > 64 * 21 / 2;
    }
    // Where the opponent shows in the frame just drawn.
    static bool OpponentOnScreen(int* x, int* y) {
        const float* p = enemies[ENEMY_SLOT_OPPONENT].position;
        return ProjectWorldToScreen(p[0], p[1], p[2], x, y);
    }
};

TEST_F(ArenaMeleePlay, TheTargetIsLockedAndTheBoomerangFliesToItAndBack) {
    ToMainMenu();
    // The boomerang in the right hand, the rifle, whose range makes the
    // lock, in the left.
    // Both unlocked as arena rewards would.
    unlockedParts[PART_RIGHT_WEAPON] |= 1 << 12;
    unlockedParts[PART_LEFT_WEAPON] |= 1 << 0;
    Equip(PART_RIGHT_WEAPON, 13);
    Equip(PART_LEFT_WEAPON, 1);
    ASSERT_EQ(partSlots[PART_RIGHT_WEAPON].typeCode, HAND_WEAPON_BOOMERANG);
    ASSERT_EQ(partSlots[PART_LEFT_WEAPON].typeCode, HAND_WEAPON_GUN);
    StartBoutAgainstTarget();
    // The box comes from the fitted arms' and weapons' fire controls.
    EXPECT_EQ(lockBox.width, partSlots[PART_RIGHT_ARM].auxInt4 + partSlots[PART_RIGHT_WEAPON].auxInt4);
    EXPECT_EQ(lockBox.height, partSlots[PART_LEFT_ARM].auxInt4 + partSlots[PART_LEFT_WEAPON].auxInt4);
    ASSERT_GT(lockBox.width, 0);

    // Turned away, the box is green and no marker shows.
    TurnUntilLocked(KEY_RIGHT, false);
    Frames(20, {KEY_RIGHT});
    ASSERT_EQ(machines[0].lockTarget, -1);
    BackBuffer away = ReadBack();
    EXPECT_TRUE(TopBarIs(away, GREEN));
    EXPECT_EQ(CountNear(away, 0, 0, 640, 480, LOCK_MARKER_COLOUR), 0);

    // Turned back, the opponent is locked: the box turns red and the marker
    // rings it with its distance beside.
    TurnUntilLocked(KEY_LEFT, true);
    Frames(1);
    BackBuffer locked = ReadBack();
    EXPECT_EQ(currentScene, SCENE_ARENA_BATTLE);
    EXPECT_TRUE(TopBarIs(locked, RED));
    int x = 0, y = 0;
    ASSERT_TRUE(OpponentOnScreen(&x, &y));
    EXPECT_GT(CountNear(locked, x - 16, y - 16, 32, 32, LOCK_MARKER_COLOUR), 20);
    EXPECT_GT(CountNear(locked, x + 32, y + 16, 60, 20, RED), 10);
    // On round until it stands mid-screen, still locked.
    for (int i = 0; i < 200 && OpponentOnScreen(&x, &y) && std::abs(x - 320) > 10; ++i) Frames(1, {KEY_LEFT});
    Frames(1);
    ASSERT_TRUE(OpponentOnScreen(&x, &y));
    EXPECT_NEAR(x, 320, 12);
    ASSERT_EQ(machines[0].lockTarget, ENEMY_SLOT_OPPONENT);

    // Thrown at the lock: it flies to the opponent's position, strikes it on
    // the way, turns there and comes back into the hand.
    const PartSlot& boomerang = partSlots[PART_RIGHT_WEAPON];
    const WeaponAction& hand = weaponActions[0][RIGHT];
    const int32_t armour = machines[1].armour;
    Frames(1, {KEY_Z});
    ASSERT_EQ(hand.state, THROW_STATE_OUT);
    EXPECT_EQ(boomerang.auxInt7, 1);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(boomerang.detachedPosition[axis], enemies[ENEMY_SLOT_OPPONENT].position[axis]) << axis;
    }
    FramesUntil(200, [&] { return machines[1].armour < armour; });
    ASSERT_LT(machines[1].armour, armour);
    EXPECT_EQ(currentScene, SCENE_ARENA_BATTLE);
    EXPECT_TRUE(HitMarkShown());
    FramesUntil(200, [&] { return hand.state == THROW_STATE_BACK; });
    ASSERT_EQ(hand.state, THROW_STATE_BACK);
    FramesUntil(300, [&] { return hand.state == THROW_STATE_HELD; });
    ASSERT_EQ(hand.state, THROW_STATE_HELD);
    EXPECT_EQ(boomerang.auxInt7, 0);
    EXPECT_EQ(boomerang.detachedPosition[0], 0.0f);
    EXPECT_EQ(boomerang.detachedPosition[1], 0.0f);
    EXPECT_EQ(boomerang.detachedPosition[2], 0.0f);
    // Caught, it is held for the next throw and the lock is still on.
    Frames(1);
    EXPECT_EQ(machines[0].lockTarget, ENEMY_SLOT_OPPONENT);
    EXPECT_TRUE(TopBarIs(ReadBack(), RED));

    // Paused, the box and the marker are gone; unpaused, they are back.
    Tap(KEY_RETURN);
    ASSERT_EQ(pauseState, 1);
    BackBuffer paused = ReadBack();
    EXPECT_EQ(CountNear(paused, lockBox.left, lockBox.top, lockBox.width, 2, RED), 0);
    EXPECT_EQ(CountNear(paused, 0, 0, 640, 480, LOCK_MARKER_COLOUR), 0);
    Tap(KEY_RETURN);
    ASSERT_EQ(pauseState, 0);
    EXPECT_TRUE(TopBarIs(ReadBack(), RED));
}

TEST_F(ArenaMeleePlay, ABladeLungesAndCombosThenABareArmSwings) {
    ToMainMenu();
    // The right hand empty, so that its arm swings its fist; the left holds
    // the side blade of the new game's machine.
    Equip(PART_RIGHT_WEAPON, 0);
    ASSERT_EQ(partSlots[PART_LEFT_WEAPON].typeCode, HAND_WEAPON_BLADE);
    StartBoutAgainstTarget();

    // Walked up to it, the target comes within half the arm's reach, in
    // front: the melee target.
    for (int i = 0; i < 600 && TargetDistance() >= 4.0f; ++i) Frames(1, {KEY_UP});
    Frames(1);
    ASSERT_LT(TargetDistance(), 4.0f);
    ASSERT_EQ(machines[0].meleeTarget, ENEMY_SLOT_OPPONENT);

    // X lunges at it and slashes once there.
    const WeaponAction& blade = weaponActions[0][LEFT];
    int32_t armour = machines[1].armour;
    const float before = TargetDistance();
    Frames(1, {KEY_X});
    EXPECT_EQ(ArmMotion(LEFT), 3);
    EXPECT_GT(blade.actionFrames, 0);
    FramesUntil(60, [&] { return ArmMotion(LEFT) == 4; });
    ASSERT_EQ(ArmMotion(LEFT), 4);
    EXPECT_LT(TargetDistance(), before - 1.0f);
    EXPECT_LT(machines[1].armour, armour);
    EXPECT_TRUE(HitMarkShown());

    // Pressed again while the slash runs, the second and then the third
    // slash, each striking once. A slash on the ground keeps the machine
    // busy for a while, and a blow lands only once the last one's stun is
    // over: the presses come then.
    for (int motion : {6, 5}) {
        SCOPED_TRACE(motion);
        armour = machines[1].armour;
        WaitForTargetStun();
        for (int i = 0; i < 30 && ArmMotion(LEFT) != motion; ++i) Tap(KEY_X);
        ASSERT_EQ(ArmMotion(LEFT), motion);
        // Pressed within its window; the cooldown has run one update since.
        EXPECT_GE(blade.cooldownFrames, motion == 6 ? 30 : 10);
        FramesUntil(20, [&] { return machines[1].armour < armour; });
        EXPECT_LT(machines[1].armour, armour);
        EXPECT_TRUE(HitMarkShown());
    }

    // Z swings the bare right arm: twisted at first, striking from its 11th
    // update on.
    armour = machines[1].armour;
    WaitForTargetStun();
    for (int i = 0; i < 30 && ArmMotion(RIGHT) != 9; ++i) Tap(KEY_Z);
    ASSERT_EQ(ArmMotion(RIGHT), 9);
    Frames(4);
    EXPECT_LT(partSlots[PART_RIGHT_ARM].auxFloat3, 0.0f);
    EXPECT_EQ(machines[1].armour, armour);
    FramesUntil(40, [&] { return machines[1].armour < armour; });
    EXPECT_LT(machines[1].armour, armour);
    EXPECT_TRUE(HitMarkShown());
    EXPECT_EQ(currentScene, SCENE_ARENA_BATTLE);
}

}  // namespace
