// Bouts against the idle practice target through the real loop on the
// sample data, with loadouts that between them hold every kind of hand
// weapon: Z and X use the hands, S and A held make a press switch modes, D
// locks with an auto-lock head.
#include "engine/camera.h"
#include "engine/render_state.h"
#include "engine/sound.h"
#include "game/combat/enemies.h"
#include "game/combat/hand_weapon.h"
#include "game/combat/lock_on.h"
#include "game/combat/mission_battle.h"
#include "game/combat/opponent_setup.h"
#include "game/combat/shots.h"
#include "game/parts/catalogue.h"
#include "game/parts/head.h"
#include "game/shell/sound_table.h"
#include "tests/game/shell/arena_play_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Catalogue indices of the parts a bout fits.
struct Loadout {
    int rightArm, leftArm, rightWeapon, leftWeapon;
};

constexpr int AUTO_LOCK_HEAD = 9;

class ArenaWeaponsPlay : public ArenaPlay {
protected:
    static constexpr uint32_t KEY_Z = 'Z', KEY_X = 'X', KEY_S = 'S', KEY_A = 'A', KEY_D = 'D';

    static PartSlot& Weapon(int hand) { return partSlots[PART_RIGHT_WEAPON + hand]; }
    static PartSlot& Arm(int hand) { return partSlots[PART_RIGHT_ARM + hand]; }
    static int ArmMotion(int hand) { return Model::GetMotion(Arm(hand).model); }

    // The parts fitted as the garage fits them, before the arena select.
    static void Fit(const Loadout& l) {
        for (int32_t& bits : unlockedParts) bits = -1;
        const int ids[][2] = {{PART_HEAD, AUTO_LOCK_HEAD},
                              {PART_RIGHT_ARM, l.rightArm},
                              {PART_LEFT_ARM, l.leftArm},
                              {PART_RIGHT_WEAPON, l.rightWeapon},
                              {PART_LEFT_WEAPON, l.leftWeapon}};
        for (const auto& id : ids) {
            partSlots[id[0]].selectedId = id[1];
            partSlots[id[0]].equippedId = id[1];
        }
        for (int category : {PART_HEAD, PART_RIGHT_ARM, PART_LEFT_ARM}) ReloadPlayerPart(category);
    }
    // From the main menu into a bout against roster entry 0 on the first
    // stage, past the start delay.
    void StartBout(const Loadout& l) {
        Fit(l);
        ToArenaSelect();
        ASSERT_EQ(arenaOpponentIndex, OPPONENT_PRACTICE_TARGET);
        ChallengeOnStage(0);
        Frames(70);
        ASSERT_LT(battleStartDelay, 0);
        ASSERT_EQ(partSlots[PART_HEAD].typeCode, HEAD_AUTO_LOCK);
    }
    // The bout given up, back at the main menu.
    void Abandon() {
        Tap(KEY_SPACE);
        Tap(KEY_LEFT);
        Tap(KEY_RETURN);
        ASSERT_EQ(currentScene, SCENE_MAIN_MENU);
        Frames(3);
    }
    // A press with S and A held.
    void Charged(uint32_t key) {
        Frames(1, {KEY_S, KEY_A});
        Frames(1, {KEY_S, KEY_A, key});
        Frames(1);
    }
    // The flying entries of the player's pool with this guidance.
    static int Flying(int guidance, int meshType) {
        int n = 0;
        for (const Shot& s : shots[0])
            n += s.state == SHOT_STATE_FLYING && s.kind == guidance && s.meshType == meshType && s.mesh != nullptr;
        return n;
    }
    static int FirstFlying(int guidance) {
        for (int i = 0; i < SHOT_POOL_SIZE; i++)
            if (shots[0][i].state == SHOT_STATE_FLYING && shots[0][i].kind == guidance) return i;
        return -1;
    }
    // Where a point lies in the frame just drawn, by the camera's matrices.
    static bool OnScreen(const float* p, int* x, int* y) {
        Matrix m;
        MatrixMultiply(&m, &viewMatrix, &projectionMatrix);
        const Vector3 point{p[0], p[1], p[2]};
        Vector4 h;
        Vec3Transform(&h, &point, &m);
        if (!(h.w > 0.0f)) return false;
        *x = (int)((h.x / h.w * 0.5f + 0.5f) * 640.0f);
        *y = (int)((0.5f - h.y / h.w * 0.5f) * 480.0f);
        return *x >= 0 && *x < 640 && *y >= 0 && *y < 480;
    }
    // Pixels around a shot on screen that differ from the same place in a
    // frame drawn without it.
    static int ChangedAround(const Shot& s, const BackBuffer& now, const BackBuffer& before, int radius = 6) {
        int x = 0, y = 0;
        if (!OnScreen(s.position, &x, &y)) return 0;
        int n = 0;
        for (int row = std::max(y - radius, 0); row <= std::min(y + radius, 479); row++) {
            for (int col = std::max(x - radius, 0); col <= std::min(x + radius, 639); col++) {
                const uint32_t a = now.At(col, row), b = before.At(col, row);
                int d = 0;
                for (int shift : {0, 8, 16}) d += std::abs((int)(a >> shift & 0xFF) - (int)(b >> shift & 0xFF));
                n += d > 60;
            }
        }
        return n;
    }
    // Pixels of the bullet's brass round a shot on screen: red well above
    // blue, unlike the grey floor and the pale walls.
    static int BrassAround(const Shot& s, const BackBuffer& now, int radius = 8) {
        int x = 0, y = 0;
        if (!OnScreen(s.position, &x, &y)) return 0;
        int n = 0;
        for (int row = std::max(y - radius, 0); row <= std::min(y + radius, 479); row++) {
            for (int col = std::max(x - radius, 0); col <= std::min(x + radius, 639); col++) {
                const uint32_t c = now.At(col, row);
                const int r = (int)(c >> 16 & 0xFF), b = (int)(c & 0xFF);
                n += r > 120 && r - b > 90;
            }
        }
        return n;
    }
    static float DistanceFromPlayer(const Shot& s) {
        const float* p = machines[0].position;
        const float dx = s.position[0] - p[0], dz = s.position[2] - p[2];
        return std::sqrt(dx * dx + dz * dz);
    }
};

TEST_F(ArenaWeaponsPlay, ARifleLockedOnTheTargetHitsItAndAShieldGuards) {
    ToMainMenu();
    StartBout({1, 1, 1, 9});  // RIF-120L and WH-SH-S01
    ASSERT_EQ(Weapon(0).typeCode, HAND_WEAPON_GUN);
    ASSERT_EQ(Weapon(1).typeCode, HAND_WEAPON_SHIELD);
    EXPECT_EQ(Flying(GUIDE_STRAIGHT, SHOT_MESH_BULLET), 0);

    // D locks the opponent's mirror slot; the right arm comes up to aim.
    Frames(1, {KEY_D});
    Frames(1);
    ASSERT_EQ(machines[0].lockTarget, ENEMY_SLOT_OPPONENT);
    Frames(20);
    EXPECT_EQ(ArmMotion(0), 7);

    // Z held: a shot on the first held update, then one every 20.
    const int32_t ammo = Weapon(0).auxInt7;
    const int32_t armour = machines[1].armour;
    int mostHitFrames = 0, mostKnockback = 0;
    Frames(1, {KEY_Z});
    for (int i = 0; i < 60; i++) {
        Frames(1, {KEY_Z});
        mostHitFrames = std::max(mostHitFrames, (int)machines[0].hitDisplayFrames);
        mostKnockback = std::max(mostKnockback, (int)machines[1].knockbackFrames);
    }
    EXPECT_EQ(Weapon(0).auxInt7, ammo - 3);
    EXPECT_GT(weaponActions[0][0].state, 0) << "the refire counter runs";
    // The shots reached the target: the player's hit display and the
    // target's knock-back.
    EXPECT_GE(mostHitFrames, 29) << "set to 30, the HUD's draw counts it down";
    EXPECT_GE(mostKnockback, 1);
    EXPECT_LT(machines[1].armour, armour);

    // The last shot still flies. Paused, it stands still while the free
    // camera rises behind the machine until the line of fire shows past it.
    const int index = FirstFlying(GUIDE_STRAIGHT);
    ASSERT_GE(index, 0);
    const Shot& shot = shots[0][index];
    EXPECT_EQ(shot.damage, 100);
    EXPECT_EQ(shot.meshType, SHOT_MESH_BULLET);
    EXPECT_GT(DistanceFromPlayer(shot), 5.0f);
    Tap(KEY_RETURN);
    ASSERT_EQ(pauseState, 1);
    Frames(60, {'C'});
    EXPECT_GT(BrassAround(shot, ReadBack()), 0) << "the bullet's mesh on the back buffer";
    // The same frame without that entry shows no brass there.
    shots[0][index].state = SHOT_STATE_FREE;
    Frames(1);
    EXPECT_EQ(BrassAround(shot, ReadBack()), 0);
    Tap(KEY_RETURN);
    ASSERT_EQ(pauseState, 0);

    // X raises the shield and the next press lowers it.
    Tap(KEY_X);
    EXPECT_EQ(ArmMotion(1), 2);
    EXPECT_EQ(Arm(1).auxInt2, 1);
    Tap(KEY_X);
    EXPECT_EQ(ArmMotion(1), 1);
    EXPECT_EQ(Arm(1).auxInt2, 0);
    Abandon();
}

TEST_F(ArenaWeaponsPlay, TwoModeWeaponsSwitchOnAChargedPressAndTheDiscShows) {
    ToMainMenu();
    // ハイペリオン and WH-SH-E04.
    StartBout({1, 1, 20, 18});
    ASSERT_EQ(Weapon(0).typeCode, HAND_WEAPON_GUN_BLADE);
    ASSERT_EQ(Weapon(1).typeCode, HAND_WEAPON_ENERGY_SHIELD);
    Frames(1, {KEY_Z});
    Frames(1, {KEY_Z});
    Frames(1);
    EXPECT_EQ(Weapon(0).auxInt7, 99);
    EXPECT_EQ(Flying(GUIDE_STRAIGHT, SHOT_MESH_BULLET), 1);
    Charged(KEY_Z);
    EXPECT_EQ(Weapon(0).typeCode, HAND_WEAPON_GUN_BLADE_SWORD);
    Charged(KEY_Z);
    EXPECT_EQ(Weapon(0).typeCode, HAND_WEAPON_GUN_BLADE);
    // The melee mode's combo took the press as a lunge, which the switch
    // cut short: the machine slides out of it before it acts again.
    Frames(30);

    // The disc: raised in front of the body, drawn there, lowered again.
    const BackBuffer before = ReadBack();
    Tap(KEY_X);
    const int disc = HeldShieldDisc(SIDE_PLAYER, 1);
    ASSERT_GE(disc, 0);
    EXPECT_EQ(Arm(1).auxInt2, disc + 1);
    EXPECT_EQ(Flying(GUIDE_DISC, SHOT_MESH_DISC), 1);
    // It grows out of the body; at its largest it shows round the machine.
    for (int i = 0; i < 25 && shots[0][disc].scale < 0.9f; i++) Frames(1);
    EXPECT_GT(ChangedAround(shots[0][disc], ReadBack(), before, 60), 20) << "the disc's mesh on the back buffer";
    Tap(KEY_X);
    EXPECT_EQ(shots[0][disc].state, SHOT_STATE_FREE);
    EXPECT_EQ(Arm(1).auxInt2, 0);
    Abandon();

    // 棲雷風拿亜 and the laser boomerang.
    StartBout({1, 1, 11, 13});
    ASSERT_EQ(Weapon(0).typeCode, HAND_WEAPON_ENERGY_GUN_BLADE);
    ASSERT_EQ(Weapon(1).typeCode, HAND_WEAPON_BOOMERANG);
    Frames(1, {KEY_Z});
    Frames(1, {KEY_Z});
    EXPECT_EQ(Flying(GUIDE_SPIN, SHOT_MESH_LASER2), 1) << "a beam";
    Frames(1);
    Charged(KEY_Z);
    EXPECT_EQ(Weapon(0).typeCode, HAND_WEAPON_ENERGY_GUN_BLADE_SWORD);
    EXPECT_EQ(Weapon(0).auxInt2, 3);
    Charged(KEY_Z);
    EXPECT_EQ(Weapon(0).typeCode, HAND_WEAPON_ENERGY_GUN_BLADE);
    // The melee mode's combo took the press as a lunge, which the switch
    // cut short: the machine slides out of it before it acts again.
    Frames(30);
    EXPECT_EQ(Weapon(0).auxInt2, 230);
    // The throw's cooldown starts with the press.
    Frames(1, {KEY_X});
    EXPECT_GE(weaponActions[0][1].cooldownFrames, 49);  // 50 while a started throw is away
    Frames(1);
    Abandon();
}

TEST_F(ArenaWeaponsPlay, InterceptorsShotgunPelletsAndALaserFly) {
    ToMainMenu();
    // 機動迎撃機銃防盾 and ブレード内臓型シールド.
    StartBout({1, 1, 18, 7});
    ASSERT_EQ(Weapon(0).typeCode, HAND_WEAPON_INTERCEPT_SHIELD);
    ASSERT_EQ(Weapon(1).typeCode, HAND_WEAPON_BLADE_SHIELD);
    Frames(1, {KEY_Z});
    Frames(5, {KEY_Z});
    EXPECT_EQ(Weapon(0).auxInt7, 597) << "every second update";
    EXPECT_GE(Flying(GUIDE_INTERCEPT, SHOT_MESH_BULLET), 1);
    Frames(1);
    Charged(KEY_Z);
    EXPECT_EQ(Weapon(0).typeCode, HAND_WEAPON_INTERCEPT_SHIELD_GUARD);
    Tap(KEY_Z);
    EXPECT_EQ(ArmMotion(0), 2) << "its guard";
    Charged(KEY_X);
    EXPECT_EQ(Weapon(1).typeCode, HAND_WEAPON_BLADE_SHIELD_GUARD);
    // The melee mode's combo took the press as a lunge, which the switch
    // cut short: the machine slides out of it before it acts again.
    Frames(30);
    Tap(KEY_X);
    EXPECT_EQ(ArmMotion(1), 2);
    Abandon();

    // SH-6S and the left-hand RIF-E200.
    StartBout({1, 1, 5, 11});
    ASSERT_EQ(Weapon(0).typeCode, HAND_WEAPON_SHOTGUN);
    ASSERT_EQ(Weapon(1).typeCode, HAND_WEAPON_ENERGY_GUN);
    Frames(1, {KEY_Z});
    Frames(7);
    EXPECT_EQ(Weapon(0).auxInt7, 29);
    EXPECT_EQ(Flying(GUIDE_STRAIGHT, SHOT_MESH_BULLET), 7) << "the main shot and six pellets";
    Frames(1, {KEY_X});
    Frames(1, {KEY_X});
    EXPECT_EQ(Flying(GUIDE_SPIN, SHOT_MESH_LASER), 1);
    Frames(1);
    Abandon();
}

TEST_F(ArenaWeaponsPlay, BuiltInWeaponsBladesAndTheBareHand) {
    ToMainMenu();
    // 倭 in an ordinary right arm; the left arm's built-in burst gun.
    StartBout({1, 5, 6, 0});
    ASSERT_EQ(Weapon(0).typeCode, HAND_WEAPON_BLADE);
    EXPECT_EQ(Weapon(1).typeCode, HAND_WEAPON_BURST_GUN);
    EXPECT_EQ(Weapon(1).selectedId, -1);
    EXPECT_EQ(Weapon(1).auxInt7, 45);
    Frames(1, {KEY_X});
    Frames(20);
    EXPECT_EQ(Weapon(1).auxInt7, 42) << "one burst of three";
    EXPECT_EQ(Flying(GUIDE_STRAIGHT, SHOT_MESH_BULLET), 3);
    // The blade's combo reads Z itself; the blade stays in the hand.
    Tap(KEY_Z);
    Frames(10);
    EXPECT_EQ(Weapon(0).typeCode, HAND_WEAPON_BLADE);
    Abandon();

    // An empty ordinary right arm; the left arm's built-in EN gun shield.
    StartBout({1, 11, 0, 0});
    ASSERT_EQ(Weapon(0).typeCode, HAND_WEAPON_NONE);
    EXPECT_EQ(Weapon(1).typeCode, HAND_WEAPON_EN_GUN_SHIELD);
    Frames(1, {KEY_Z});
    EXPECT_EQ(ArmMotion(0), 9) << "the arm's own swing";
    EXPECT_TRUE(IsSoundEffectPlaying(SOUND_PUNCH));
    Frames(1);
    Tap(KEY_X);
    EXPECT_EQ(Flying(GUIDE_SPIN, SHOT_MESH_LASER2), 1) << "its beam";
    Charged(KEY_X);
    EXPECT_EQ(Weapon(1).typeCode, HAND_WEAPON_EN_GUN_SHIELD_GUARD);
    Frames(1, {KEY_X});
    Frames(1);
    const int disc = HeldShieldDisc(SIDE_PLAYER, 1);
    ASSERT_GE(disc, 0);
    EXPECT_EQ(Flying(GUIDE_DISC, SHOT_MESH_DISC), 1);
    Charged(KEY_X);
    EXPECT_EQ(Weapon(1).typeCode, HAND_WEAPON_EN_GUN_SHIELD);
    Abandon();
}

}  // namespace
