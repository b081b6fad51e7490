// The battle of mission 1 fought to its clear through the real main loop on
// the sample data: the HUD over the fight, the enemies' fire on the player,
// and the player's rifle on the enemies until the target count.
#include "game/combat/enemies.h"
#include "game/combat/hud.h"
#include "game/combat/machine.h"
#include "game/combat/mission_battle.h"
#include "game/parts/part_slots.h"
#include "platform/gfx/device.h"
#include "tests/game/shell/mission_play_fixture.h"
#include "tools/sample_data/hud_pictures.h"

#include <cmath>
#include <cstdlib>

namespace {

class PlayMissionEnemies : public PlayAMission {
protected:
    static constexpr uint32_t KEY_Z = 'Z';

    static bool Near(uint32_t a, uint32_t b, int tolerance = 8) {
        for (int shift : {0, 8, 16}) {
            if (std::abs((int)(a >> shift & 0xFF) - (int)(b >> shift & 0xFF)) > tolerance) return false;
        }
        return true;
    }
    // Pixels in a box that pass a test of their red, green and blue.
    template <typename Test>
    static int Count(const BackBuffer& picture, int x0, int y0, int x1, int y1, Test test) {
        int count = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                const uint32_t c = picture.At(x, y);
                count += test((int)(c >> 16) & 0xFF, (int)(c >> 8) & 0xFF, (int)c & 0xFF);
            }
        return count;
    }
    static int White(const BackBuffer& picture, int x0, int y0, int x1, int y1) {
        return Count(picture, x0, y0, x1, y1, [](int r, int g, int b) { return r > 0xC0 && g > 0xC0 && b > 0xC0; });
    }
    static int Living() {
        int n = 0;
        for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) n += enemies[slot].active == 1 && enemies[slot].armour > 0;
        return n;
    }
    // Where the radar shows a slot, as the HUD places it from its last
    // refresh: the blip's centre.
    static void BlipCentre(int slot, int* x, int* y) {
        const Machine& p = machines[0];
        const float k = partSlots[PART_HEAD].auxFloat4 / 200.0f;
        const float a = (hudRadarBlipZ[slot] - p.position[2]) / k;
        const float b = (hudRadarBlipX[slot] - p.position[0]) / k;
        const float forward = a * hudRadarView.m[2][2] + b * hudRadarView.m[0][2];
        const float right = a * hudRadarView.m[2][0] + b * hudRadarView.m[0][0];
        *x = 570 + (int)right + 4;
        *y = 64 - (int)forward + 4;
    }
    // Turns the machine toward the nearest living enemy, firing the rifle
    // (a press every other update) once it is roughly in front.
    void FightNearest() {
        const Machine& p = machines[0];
        int nearest = -1;
        float best = 1e9f;
        for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) {
            const Enemy& e = enemies[slot];
            if (e.active != 1 || e.armour <= 0) continue;
            const float d = std::hypot(e.position[0] - p.position[0], e.position[2] - p.position[2]);
            if (d < best) {
                best = d;
                nearest = slot;
            }
        }
        if (nearest < 0) {
            Frames(1);
            return;
        }
        const Enemy& e = enemies[nearest];
        // A machine's front is -(sin yaw, cos yaw).
        const float want = std::atan2(-(e.position[0] - p.position[0]), -(e.position[2] - p.position[2]));
        float turn = want - p.yaw;
        while (turn > 3.14159265f) turn -= 6.2831853f;
        while (turn < -3.14159265f) turn += 6.2831853f;
        const uint32_t steer = turn > 0.1f ? KEY_RIGHT_CODE : turn < -0.1f ? KEY_LEFT_CODE : 0u;
        // The rifle fires while Z is held.
        const bool aimed = std::fabs(turn) < 0.4f;
        if (steer && aimed) Frames(1, {steer, KEY_Z});
        else if (steer) Frames(1, {steer});
        else Frames(1, {KEY_Z});
    }
};

TEST_F(PlayMissionEnemies, TheFirstMissionIsFoughtToItsClear) {
    NewGameToTheMenu();
    MenuToTheBriefing();
    BriefingToTheBattle();
    // The start delay, and the script's first message gone from over the
    // panels.
    Frames(170);
    ASSERT_EQ(currentScene, SCENE_MISSION_BATTLE);
    ASSERT_EQ(targetCount, 3);
    ASSERT_EQ(Living(), 3);

    // The HUD: the armour panel with its full green bar, the gauge, the
    // weapon panels with their part names and a blip for every enemy.
    BackBuffer hud = ReadBack();
    EXPECT_TRUE(Near(hud.At(20, 50), HUD_ARMOUR_PANEL_COLOUR));
    EXPECT_EQ(hud.At(52 + 196, 19), 0xFF00FF00u);
    EXPECT_GT(Count(hud, 14, 78, 15, 462, [](int r, int g, int b) { return g == 0xFF && r == 0 && b == 0; }), 100)
        << "the gauge's main energy";
    EXPECT_TRUE(Near(hud.At(390 + 124, 440 + 28), hudWeaponRowColours[0]));
    EXPECT_TRUE(Near(hud.At(120 + 124, 440 + 28), hudWeaponRowColours[1]));
    EXPECT_GT(White(hud, 390, 440, 520, 460), 20) << "the right-hand weapon's name";
    EXPECT_GT(White(hud, 120, 440, 250, 460), 20) << "the left-hand weapon's name";
    for (int slot = 0; slot < 3; slot++) {
        SCOPED_TRACE(slot);
        int x, y;
        BlipCentre(slot, &x, &y);
        const float h = enemies[slot].position[1] - machines[0].position[1];
        EXPECT_EQ(hud.At(x, y), h > 3.0f ? 0xFF00FFFFu : 0xFFFF0000u);
    }

    // Walking toward them until their fire lands: the bar shortens and the
    // damage mark flashes on the update of the hit.
    const int full = machines[0].maxArmour;
    int walked = 0;
    while (machines[0].armour == full && walked++ < 600) Frames(1, {KEY_UP_CODE});
    ASSERT_LT(machines[0].armour, full) << "an enemy's shot hit the player";
    BackBuffer hit = ReadBack();
    EXPECT_NE(hit.At(52 + 196, 19), 0xFF00FF00u);
    EXPECT_TRUE(Near(hit.At(80, 410), hudCommentColours[1])) << "the damage mark";

    // The rifle on the nearest enemy until the three are down; each kill
    // but the last is announced.
    int announced = 0;
    for (int i = 0; i < 3000 && defeatCount < 3 && currentScene == SCENE_MISSION_BATTLE; i++) {
        const int before = defeatCount;
        FightNearest();
        if (defeatCount > before && defeatCount < 3) {
            EXPECT_EQ(defeatAnnounced, defeatCount);
            EXPECT_GE(defeatMessageTimer, 140);
            if (White(ReadBack(), 44, 422, 400, 446) > 50) announced++;
        }
        ASSERT_GT(machines[0].armour, 0) << "the player was destroyed";
    }
    ASSERT_EQ(defeatCount, 3);
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(Living(), 0);

    // The clear sequence fades out and returns to the menu.
    ASSERT_GE(FramesUntil(SCENE_MAIN_MENU, 400), 0);
    EXPECT_EQ(defeatCount, 0);
}

}  // namespace
