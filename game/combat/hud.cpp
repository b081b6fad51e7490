/*
 * Turns the player's machine, its part slots and the enemy slots into the battle display.
 * LoadHudTextures fetches the pictures and records the start values that later bars and colours
 * are measured against, so it must run before the first update. UpdateHudDigits then converts live
 * values into digit sets, bar lengths and countdowns held in the globals below, and DrawHud paints
 * from those globals. Drawing also reads live armour, ammunition and positions, and it advances
 * the lamp and radar counters itself, so an extra draw speeds those two up.
 */
#include "game/combat/hud.h"

#include "engine/camera.h"
#include "engine/font.h"
#include "engine/image.h"
#include "engine/primitives.h"
#include "game/combat/body_weapons.h"
#include "game/combat/enemies.h"
#include "game/combat/hand_weapon.h"
#include "game/combat/machine.h"
#include "game/combat/stage.h"
#include "game/parts/part_slots.h"
#include "game/shell/scene.h"
#include "platform/math/saturate.h"

Image* hudRadarImage = nullptr;
Image* hudFontImage = nullptr;
Image* hudArmourBarImage = nullptr;
Image* hudLampImage = nullptr;
Image* hudEnergyBarImage = nullptr;
Image* hudBlipImage = nullptr;
Image* hudWeaponImage = nullptr;
Image* hudCommentImage = nullptr;
Image* hudFrameImage = nullptr;
Image* hudBreakImage = nullptr;

int32_t hudArmourDigits[4];
int32_t hudOpponentArmourDigits[4];
int32_t hudMaxArmourDigits[4];
int32_t hudRightAmmoDigits[4];
int32_t hudLeftAmmoDigits[4];
int32_t hudBodyAmmoDigits[4];
int32_t hudRightStartAmmoDigits[4];
int32_t hudLeftStartAmmoDigits[4];
int32_t hudBodyStartAmmoDigits[4];

int32_t hudPartStartArmour[5];
int32_t hudLastArmour;
int32_t hudTrailArmour;
int32_t hudDamageFlashFrames;
int32_t hudEnergyWarningFrames;
int32_t hudEnergyWarningTimer;
float hudEnergySplit;
int32_t hudLowerBar;
int32_t hudEnergyBar;
int32_t hudLampFrame;
int32_t hudRadarTimer;
float hudRadarBlipX[11];
float hudRadarBlipZ[11];
Matrix hudRadarView;

namespace {

// Colours are packed as alpha, red, green, blue from the top byte down, the layout HudBreakColour
// also builds.
constexpr uint32_t HUD_WHITE = 0xFFFFFFFFu;
constexpr uint32_t HUD_GREEN = 0xFF00FF00u;
constexpr uint32_t HUD_RED = 0xFFFF0000u;
constexpr uint32_t HUD_ORANGE = 0xFFFF5500u;
constexpr uint32_t HUD_YELLOW = 0xFFFFFF00u;
constexpr uint32_t HUD_CYAN = 0xFF00FFFFu;
// The gauge's bars grow upward from here.
constexpr int HUD_GAUGE_TOP = 78;

// In the order they are loaded and freed.
Image** const hudImages[10] = {
    &hudRadarImage,   &hudFontImage,   &hudArmourBarImage, &hudLampImage,  &hudEnergyBarImage,
    &hudBlipImage,    &hudWeaponImage, &hudCommentImage,   &hudFrameImage, &hudBreakImage,
};
// Entry i is loaded into the pointer at hudImages[i], so the two tables must keep the same order.
const char* const hudImageFiles[10] = {
    "DATA\\INTERFACE\\Lader.png", "DATA\\INTERFACE\\Font.png",   "DATA\\INTERFACE\\APbar.png",
    "DATA\\INTERFACE\\ranp.png",  "DATA\\INTERFACE\\ENbar.png",  "DATA\\INTERFACE\\point.png",
    "DATA\\INTERFACE\\Weapon.png", "DATA\\INTERFACE\\Coment.png", "DATA\\INTERFACE\\InterFace.png",
    "DATA\\INTERFACE\\Break.png",
};

// The breakage diagram's parts in drawing order: slot, screen and source
// rectangles.
struct HudBreakPart {
    // Indexes both partSlots and the five entries of hudPartStartArmour, so it has to stay within
    // 0 to 4.
    int slot;
    int x, y, w, h;
    int sx, sy, sw, sh;
};
const HudBreakPart hudBreakParts[5] = {
    {PART_BODY, 541, 358, 64, 32, 0, 96, 64, 32},      {PART_RIGHT_ARM, 525, 355, 32, 64, 0, 0, 32, 64},
    {PART_LEFT_ARM, 587, 355, 32, 64, 32, 0, 32, 64}, {PART_HEAD, 557, 346, 32, 32, 0, 64, 32, 32},
    {PART_LEGS, 540, 390, 64, 128, 64, 0, 64, 128},
};

// Scales one 24 by 48 font cell per digit to w by h, stepping w pixels to the right. A digit of 7
// reads from source x 168. Entries must be 0 to 9, which SplitHudDigits ensures.
void DrawHudDigits(const int32_t digits[4], int x, int y, int w, int h, uint32_t colour) {
    for (int i = 0; i < 4; i++) {
        DrawImage(x + w * i, y, w, h, hudFontImage, digits[i] * 24, 0, 24, 48, 0, colour);
    }
}

// A bar of length pixels; a destroyed machine's armour stays below 0 until
// its next update, and such a length draws nothing.
void FillHudBar(int x, int y, int w, int h, uint32_t colour) {
    if (w <= 0 || h <= 0) return;
    FillRect2D(x, y, w, h, 0, colour);
}

// Scales value so that maxArmour fills 197 pixels: 1000 of 4000 gives about 49. A maximum of 0 or
// less gives an empty bar instead of a division by zero.
int ArmourBarLength(int32_t value, int32_t maxArmour) {
    if (maxArmour <= 0) return 0;
    return SaturateToInt((float)HUD_ARMOUR_BAR_PIXELS / (float)maxArmour * (float)value);
}

// Full means the ready gauge has reached twice the combined capacity: with 1000 main and 500
// reserve the threshold is 3000. A machine with no capacity and a gauge of 0 also counts as full.
int GaugeIsFull(const Machine& m) { return m.readyGauge >= 2 * (m.maxEnergy + m.maxReserve); }

// Works in two modes. A full gauge shows the reserve below the main energy; otherwise one bar
// shows the charge, and the split and main bar keep their old values, which DrawHudGauge does not
// read in that mode.
void UpdateHudGauge() {
    const Machine& m = machines[0];
    float E = (float)m.maxEnergy, R = (float)m.maxReserve;
    float e = (float)m.energy, r = (float)m.reserve, G = (float)m.readyGauge;
    // A legal machine may have no main energy at all (the garage's capacity
    // counts the reserve, the battle's main energy does not): every quotient
    // over a maximum of 0 or below gives an empty bar instead of a NaN.
    if (GaugeIsFull(m)) {
        if (m.maxEnergy + m.maxReserve <= 0 || m.reserve == 0 || m.maxReserve <= 0) {
            hudEnergySplit = 0.0f;
            hudLowerBar = 0;
        } else {
            // The split follows the reserve left, not its maximum. With maxima of 1000 and 500 and
            // 250 in reserve, it is 384 / (1500 / 250) = 64 pixels, and the lower bar is 250 /
            // (500 / 64) = 32. A full reserve gives 128 for both.
            hudEnergySplit = (float)HUD_GAUGE_PIXELS / ((E + R) / r);
            hudLowerBar = SaturateToInt(r / (R / hudEnergySplit));
        }
        // Main energy gets whatever the split leaves: with a split of 64, full main energy fills
        // 320 pixels and half fills 160.
        float mainPixels = (float)HUD_GAUGE_PIXELS - hudEnergySplit;
        hudEnergyBar = (m.maxEnergy <= 0 || mainPixels <= 0.0f) ? 0 : SaturateToInt(e / (E / mainPixels));
    } else {
        // While charging, the bar spans twice the capacity: a ready gauge of 1500 out of 3000
        // gives 192 pixels.
        hudLowerBar =
            m.maxEnergy + m.maxReserve <= 0 ? 0 : SaturateToInt(G / ((E + R) * 2.0f / (float)HUD_GAUGE_PIXELS));
    }
}

void DrawHudBreakage() {
    for (const HudBreakPart& part : hudBreakParts) {
        int32_t c = partSlots[part.slot].armour;
        int32_t s = hudPartStartArmour[part.slot];
        // A broken part is left out of the diagram altogether, as is one that began the battle
        // without armour.
        if (c <= 0 || s <= 0) continue;
        DrawImage(part.x, part.y, part.w, part.h, hudBreakImage, part.sx, part.sy, part.sw, part.sh, 0,
                  HudBreakColour(s, c));
    }
}

void DrawHudGauge() {
    DrawImage(0, 60, 30, 406, hudEnergyBarImage, 0, 0, 32, 512, 0, HUD_WHITE);
    // Both bars are anchored at their lower ends. With a split of 64, a lower bar of 32 and a main
    // bar of 320, red covers y 430 to 462 and green 78 to 398. The sums are done in 64 bits and
    // clamped because a saturated length plus the offset could overflow an int.
    if (GaugeIsFull(machines[0])) {
        FillHudBar(3, ClampToInt(HUD_GAUGE_TOP + (int64_t)SaturateToInt((float)HUD_GAUGE_PIXELS - (float)hudLowerBar)),
                   22, hudLowerBar, HUD_RED);
        FillHudBar(3,
                   ClampToInt(HUD_GAUGE_TOP +
                              (int64_t)SaturateToInt((float)HUD_GAUGE_PIXELS - hudEnergySplit - (float)hudEnergyBar)),
                   22, hudEnergyBar, HUD_GREEN);
    } else {
        // The charge bar rises from y 462: a length of 192 starts at 270.
        FillHudBar(3, ClampToInt((int64_t)HUD_GAUGE_PIXELS - hudLowerBar + HUD_GAUGE_TOP), 22, hudLowerBar, HUD_RED);
    }
}

void DrawHudPanelName(const char* name, int x, int y, int w) {
    if (name) DrawTextSmall(name, x, y, w, 20, HUD_WHITE);
}

void DrawHudWeapons() {
    const PartSlot& right = partSlots[PART_RIGHT_WEAPON];
    const PartSlot& left = partSlots[PART_LEFT_WEAPON];
    const PartSlot& body = partSlots[PART_BODY];
    DrawImage(390, 440, 128, 32, hudWeaponImage, 0, 0, 128, 32, 0, HUD_WHITE);
    DrawHudPanelName(right.name, 390, 440, 130);
    DrawImage(120, 440, 128, 32, hudWeaponImage, 0, 32, 128, 32, 0, HUD_WHITE);
    DrawHudPanelName(left.name, 120, 440, 130);
    DrawImage(255, 440, 128, 32, hudWeaponImage, 0, 64, 128, 32, 0, HUD_WHITE);
    // The punch draws its power from the legs, so the panel names them. BreakPart switches a
    // broken body to the punch, which changes this panel in mid-battle.
    if (body.typeCode == SPECIAL_PUNCH) {
        DrawHudPanelName(partSlots[PART_LEGS].name, 255, 440, 128);
    } else {
        DrawHudPanelName(body.name, 255, 440, 130);
    }

    // Shields and blades count durability or nothing: only guns out of
    // ammunition turn red.
    uint32_t rightColour = (right.auxInt7 > 0 || right.typeCode >= HAND_WEAPON_SHIELD) ? HUD_WHITE : HUD_RED;
    uint32_t leftColour = (left.auxInt7 > 0 || left.typeCode >= HAND_WEAPON_SHIELD) ? HUD_WHITE : HUD_RED;
    // Only a body weapon can turn red; other specials stay white even with a count of 0.
    uint32_t bodyColour = (body.auxInt7 > 0 || body.typeCode != SPECIAL_BODY_WEAPON) ? HUD_WHITE : HUD_RED;
    DrawHudDigits(hudRightAmmoDigits, 418, 455, 8, 16, rightColour);
    DrawHudDigits(hudRightStartAmmoDigits, 466, 455, 8, 16, HUD_WHITE);
    DrawHudDigits(hudLeftAmmoDigits, 148, 455, 8, 16, leftColour);
    DrawHudDigits(hudLeftStartAmmoDigits, 196, 455, 8, 16, HUD_WHITE);
    DrawHudDigits(hudBodyAmmoDigits, 283, 455, 8, 16, bodyColour);
    DrawHudDigits(hudBodyStartAmmoDigits, 331, 455, 8, 16, HUD_WHITE);
}

void DrawHudMarks() {
    // The remainder is 0 on every fifth count and at rest, so the mark blinks while the counter
    // runs and stays hidden once it reaches 0.
    if (machines[0].hitDisplayFrames % 5 != 0) {
        DrawImage(50, 370, 64, 21, hudCommentImage, 0, 0, 64, 21, 0, HUD_WHITE);
    }
    // Odd counts show the mark and even ones hide it, so it flickers until the countdown ends at
    // 0, which is even.
    if (hudDamageFlashFrames % 2 == 1) {
        DrawImage(50, 400, 64, 22, hudCommentImage, 0, 21, 64, 22, 0, HUD_WHITE);
    }
    if (hudEnergyWarningFrames > 0) {
        DrawImage(50, 430, 64, 21, hudCommentImage, 0, 43, 64, 21, 0, HUD_WHITE);
    }
}

void DrawHudLamp() {
    hudLampFrame += 1;
    if (hudLampFrame >= 20) hudLampFrame = 0;
    uint32_t colour = 0;
    // This test comes first, so orange takes precedence over the yellow proximity warning.
    if (machines[1].lockTarget == 1) {
        colour = HUD_ORANGE;
    } else {
        const Machine& p = machines[0];
        // A tenth of the head's value, while the radar reaches about three tenths: a head of 200
        // lights the lamp within 20 units and plots blips out to about 60.
        float range = partSlots[PART_HEAD].auxFloat4 / 10.0f;
        for (int i = 0; i < ENEMY_SLOT_COUNT; i++) {
            const Enemy& en = enemies[i];
            if (en.active && IsWithinDistance(en.position[0], en.position[1], en.position[2], p.position[0],
                                              p.position[1], p.position[2], range)) {
                colour = HUD_YELLOW;
                break;
            }
        }
    }
    // Each of the four frames lasts five draws. The frame counter runs on even while no colour is
    // chosen and the lamp is dark.
    if (colour) DrawImage(6, 9, 32, 32, hudLampImage, (hudLampFrame / 5) * 32, 0, 32, 32, 0, colour);
}

void DrawHudRadar() {
    DrawImage(510, 5, 128, 128, hudRadarImage, 0, 0, 64, 64, 0, HUD_WHITE);
    const PartSlot& head = partSlots[PART_HEAD];
    float s = head.auxFloat4;
    // A zero radar value would make the scale k zero; only the empty dial is drawn then, and the
    // refresh timer stands still.
    if (s == 0.0f) return;
    const Machine& p = machines[0];
    hudRadarTimer = ClampToInt((int64_t)hudRadarTimer - 1);
    for (int i = 0; i < ENEMY_SLOT_COUNT; i++) {
        const Enemy& en = enemies[i];
        // Positions are sampled only when the timer has run below 0, so blips show where enemies
        // were at the last refresh, though the player's own position, the heights and the active
        // flags are read live.
        if (hudRadarTimer < 0) {
            hudRadarBlipX[i] = en.position[0];
            hudRadarBlipZ[i] = en.position[2];
            // Resetting the timer ends the refresh, so this slot has to be the last one visited;
            // any slot after it would keep its old position. A head value of 30 gives a refresh
            // every 31 draws.
            if (i == ENEMY_SLOT_OPPONENT) {
                hudRadarView.m[0][0] = viewMatrix.m[0][0];
                hudRadarView.m[0][2] = viewMatrix.m[0][2];
                hudRadarView.m[2][0] = viewMatrix.m[2][0];
                hudRadarView.m[2][2] = viewMatrix.m[2][2];
                hudRadarTimer = SaturateToInt(head.auxFloat3);
            }
        }
        float k = s / 200.0f;
        float a = (hudRadarBlipZ[i] - p.position[2]) / k;
        float b = (hudRadarBlipX[i] - p.position[0]) / k;
        // Clips in world axes, before the rotation: a must lie between -60 and 60, b between -59
        // and 65. Written as a negated test so that a NaN position is skipped too.
        if (!(a + 570.0f > 510.0f && a + 570.0f < 630.0f && b + 64.0f > 5.0f && b + 64.0f < 129.0f)) continue;
        if (en.active != 1) continue;
        // Turns the world offset into the heading saved at the last refresh. With an unrotated
        // view and a head of 200, an enemy 30 units along +z lands at x 570, y 34, above the
        // dial's centre.
        float forward = a * hudRadarView.m[2][2] + b * hudRadarView.m[0][2];
        float right = a * hudRadarView.m[2][0] + b * hudRadarView.m[0][0];
        float h = en.position[1] - p.position[1];
        uint32_t colour = HUD_RED;
        if (h > 3.0f) {
            colour = HUD_CYAN;
        } else if (h < -3.0f) {
            colour = HUD_YELLOW;
        }
        // A heading that went NaN or infinite (an infinite yaw) must not
        // carry the blip past the integer range.
        const int x = ClampToInt(570 + (int64_t)SaturateToInt(right));
        const int y = ClampToInt(64 - (int64_t)SaturateToInt(forward));
        DrawImage(x, y, 8, 8, hudBlipImage, 0, 0, 8, 8, 0, colour);
    }
}

}  // namespace

void SplitHudDigits(int32_t v, int32_t digits[4]) {
    if (v < 0) v = 0;
    if (v > 9999) v = 9999;
    int32_t thousands = v / 1000;
    int32_t hundreds = (v - 1000 * thousands) / 100;
    int32_t tens = (v - 100 * hundreds - 1000 * thousands) / 10;
    digits[0] = thousands;
    digits[1] = hundreds;
    digits[2] = tens;
    digits[3] = v - 100 * hundreds - 1000 * thousands - 10 * tens;
}

uint32_t HudBreakColour(int32_t startArmour, int32_t armour) {
    if (startArmour <= 0) return 0xFF000000u;
    // Unsigned so that a part repaired above its start value wraps instead
    // of overflowing.
    uint32_t s = (uint32_t)startArmour, c = (uint32_t)armour;
    // Dividing before multiplying keeps the product within 32 bits for armour from 0 to the start
    // value, and the mask stops remainders spilling into lower channels. Half of 1000 gives green
    // 65 * 500 = 0x7EF4, masked to 0x7E00, and red 0x7F0000, so the colour is 0xFF7F7E00.
    uint32_t green = ((0xFF00u / s) * c) & 0xFF00u;
    uint32_t red = ((0xFF0000u / s) * (s - c)) & 0xFF0000u;
    return 0xFF000000u | red | green;
}

void LoadHudTextures() {
    for (int i = 0; i < 10; i++) {
        // Pictures kept from an earlier battle are reused, while the start values below are taken
        // afresh each time.
        if (!*hudImages[i]) *hudImages[i] = LoadImageFile(hudImageFiles[i], 0);
    }
    const Machine& p = machines[0];
    // Matching the current armour here keeps the first update from raising the damage mark.
    hudLastArmour = p.armour;
    hudTrailArmour = p.armour;
    SplitHudDigits(p.maxArmour, hudMaxArmourDigits);
    SplitHudDigits(partSlots[PART_RIGHT_WEAPON].auxInt7, hudRightStartAmmoDigits);
    SplitHudDigits(partSlots[PART_LEFT_WEAPON].auxInt7, hudLeftStartAmmoDigits);
    SplitHudDigits(partSlots[PART_BODY].auxInt7, hudBodyStartAmmoDigits);
    for (int i = 0; i < 5; i++) hudPartStartArmour[i] = partSlots[i].armour;
}

void UpdateHudDigits() {
    // Not const: the update also counts down the hit mark's timer, which lives in the machine
    // itself.
    Machine& p = machines[0];
    SplitHudDigits(p.armour, hudArmourDigits);
    SplitHudDigits(machines[1].armour, hudOpponentArmourDigits);
    SplitHudDigits(partSlots[PART_RIGHT_WEAPON].auxInt7, hudRightAmmoDigits);
    SplitHudDigits(partSlots[PART_LEFT_WEAPON].auxInt7, hudLeftAmmoDigits);
    SplitHudDigits(partSlots[PART_BODY].auxInt7, hudBodyAmmoDigits);

    UpdateHudGauge();

    // Any change counts, a gain in armour as well as a loss. The countdown below runs in the same
    // update, so the first value drawn is 29.
    if (p.armour != hudLastArmour) {
        hudLastArmour = p.armour;
        hudDamageFlashFrames = 30;
    }
    if (--hudDamageFlashFrames < 0) hudDamageFlashFrames = 0;
    if (--p.hitDisplayFrames < 0) p.hitDisplayFrames = 0;

    hudEnergyWarningTimer -= 1;
    hudEnergyWarningFrames -= 1;
    // While the gauge is short of full the mark repeats every 31 updates, shown for 20 and hidden
    // for 11. With a full gauge the timer keeps falling, so the mark appears at once when the
    // gauge next drops.
    if (!GaugeIsFull(p) && hudEnergyWarningTimer < 0) {
        hudEnergyWarningFrames = 20;
        hudEnergyWarningTimer = 30;
    }

    // Falls by 10 per update and may stop up to 9 below the armour: from 1000 toward 995 it ends
    // at 990. It never rises.
    if (hudTrailArmour > p.armour) hudTrailArmour -= 10;
}

void DrawHud() {
    const Machine& p = machines[0];
    const Machine& o = machines[1];
    DrawImage(0, 0, 256, 64, hudArmourBarImage, 0, 0, 256, 64, 0, HUD_WHITE);
    // Red goes first and green covers it, leaving visible only the stretch of armour lost
    // recently.
    FillHudBar(52, 8, ArmourBarLength(hudTrailArmour, p.maxArmour), 22, HUD_RED);
    FillHudBar(52, 8, ArmourBarLength(p.armour, p.maxArmour), 22, HUD_GREEN);
    DrawHudDigits(hudMaxArmourDigits, 181, 33, 12, 24, HUD_GREEN);
    DrawHudDigits(hudArmourDigits, 105, 33, 12, 24, p.armour < 0.2 * p.maxArmour ? HUD_RED : HUD_GREEN);
    if (currentScene == SCENE_ARENA_BATTLE) {
        DrawHudDigits(hudOpponentArmourDigits, 285, 25, 12, 24,
                      o.armour < 0.2 * o.maxArmour ? HUD_RED : HUD_GREEN);
    }
    DrawHudBreakage();
    DrawHudGauge();
    DrawHudWeapons();
    DrawHudMarks();
    DrawHudLamp();
    DrawHudRadar();
}

// The pointers must be cleared after freeing, because LoadHudTextures fills only null ones and
// would otherwise leave the HUD drawing from freed images.
void FreeHudTextures() {
    for (Image** image : hudImages) {
        FreeImage(*image);
        *image = nullptr;
    }
}
