/*
 * Checks the combat HUD by drawing it on a real device and reading pixels back, next to direct
 * checks of its arithmetic and globals. The fixture puts the player's machine, the head part, the
 * view and the HUD counters into a known state. A test then changes game data, loads the HUD
 * textures, runs an update and a draw, and compares sampled pixels or the bar globals. Updates and
 * draws advance different state: the trailing armour bar moves with updates, while the lamp
 * animation and radar refresh move with draws. The number and order of these calls is therefore
 * part of what most tests assert.
 */
#include "game/combat/hud.h"

#include "engine/camera.h"
#include "game/combat/body_weapons.h"
#include "game/combat/hand_weapon.h"
#include "tests/game/combat/battle_fixture.h"
#include "tools/sample_data/hud_pictures.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

// The shift binds tighter than the mask, so this is (c >> shift) & 0xFF. Shift 16 gives red, 8
// green and 0 blue.
int Channel(uint32_t c, int shift) { return (int)(c >> shift & 0xFF); }

// Alpha is ignored. The tolerance absorbs small rounding differences in textured or tinted pixels;
// solid bars and blips are compared exactly instead.
bool Near(uint32_t a, uint32_t b, int tolerance = 4) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
    }
    return true;
}

// Tint c of a white texel pixel t: what the device shows.
uint32_t Tinted(uint32_t texel, uint32_t tint) {
    uint32_t out = 0xFF000000u;
    // Integer division truncates: a texel channel of 0x80 under a tint channel of 0x55 gives 128 *
    // 85 / 255 = 42.
    for (int shift : {0, 8, 16}) out |= (uint32_t)(Channel(texel, shift) * Channel(tint, shift) / 255) << shift;
    return out;
}

// Tests that draw must call LoadHudTextures themselves, after setting up the values the HUD takes
// as its starting point, such as part armour and ammunition.
class HudTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would go on to use a battle that was not set up.
        if (HasFatalFailure()) return;
        // Start every test from the state a fresh run has.
        hudDamageFlashFrames = hudEnergyWarningFrames = hudEnergyWarningTimer = 0;
        hudEnergySplit = 0.0f;
        hudLowerBar = hudEnergyBar = hudLampFrame = hudRadarTimer = 0;
        Machine& p = Player();
        p.maxArmour = 1000;
        p.armour = 1000;
        p.hitDisplayFrames = 0;
        // With this gauge value the tests expect the bars for reserve and main energy, not the
        // charging display.
        SetGauge(1000, 1000, 1000, 1000, 4000);
        machines[1].lockTarget = -1;
        // A zero search distance keeps radar blips off the screen, so enemies cannot disturb the
        // pixels that other tests sample.
        partSlots[PART_HEAD].auxFloat4 = 0.0f;
        partSlots[PART_HEAD].auxFloat3 = 0.0f;
        std::memset(&viewMatrix, 0, sizeof viewMatrix);
        // With the identity view, an enemy's x offset moves its blip right and its z offset moves
        // it up the radar.
        viewMatrix.m[0][0] = viewMatrix.m[1][1] = viewMatrix.m[2][2] = viewMatrix.m[3][3] = 1.0f;
        // The heading of an earlier refresh: a refresh takes the new one
        // only after the mission slots are drawn.
        hudRadarView = viewMatrix;
    }
    // This also runs after a test that loaded nothing or has already freed the textures, so
    // FreeHudTextures has to accept both.
    void TearDown() override {
        FreeHudTextures();
        BattleTest::TearDown();
    }
    // The arguments are maximum energy, maximum reserve, current energy, current reserve and ready
    // gauge, in that order.
    void SetGauge(int E, int R, int e, int r, int G) {
        Machine& p = Player();
        p.maxEnergy = E;
        p.maxReserve = R;
        p.energy = e;
        p.reserve = r;
        p.readyGauge = G;
    }
    // One battle update of the HUD, then its draw over a black screen.
    BackBuffer UpdateAndDraw() {
        UpdateHudDigits();
        return DrawOnly();
    }
    // Draws without an update, so armour trails stay put while the lamp and radar counters still
    // move on. The black clear matters: a part that is not drawn is recognised by 0xFF000000
    // showing through.
    BackBuffer DrawOnly() {
        GfxDevice* d = GetDevice();
        d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
        d->BeginScene();
        DrawHud();
        d->EndScene();
        return ReadBack();
    }
    // The four digits drawn at (x, y) with w by h cells, read back from the
    // font's segments; -1 for a cell that shows no digit.
    static void ReadDigits(const BackBuffer& b, int x, int y, int w, int h, int out[4]) {
        // The segment centres are given for a 24 by 48 cell and scaled to w by h, so a 12 by 24
        // cell halves them. Testing red or green reads white and red digits alike. The lit
        // segments form a bit mask that must equal a digit's whole mask; a dark cell has mask 0
        // and stays -1.
        for (int i = 0; i < 4; i++) {
            int mask = 0;
            for (int s = 0; s < 7; s++) {
                int px = x + w * i + hudSegmentCentres[s][0] * w / 24;
                int py = y + hudSegmentCentres[s][1] * h / 48;
                uint32_t c = b.At(px, py);
                if (Channel(c, 16) > 128 || Channel(c, 8) > 128) mask |= 1 << s;
            }
            out[i] = -1;
            for (int d = 0; d < 10; d++) {
                if (hudDigitSegments[d] == mask) out[i] = d;
            }
        }
    }
    // The brightest red and green anywhere in a box.
    static void MaxChannels(const BackBuffer& b, int x, int y, int w, int h, int* red, int* green) {
        *red = *green = 0;
        // Taking the maximum over the box avoids having to know where the glyph strokes lie. White
        // text gives high red and green, red text only high red, so the box must hold no other
        // bright pixels.
        for (int row = y; row < y + h; row++) {
            for (int col = x; col < x + w; col++) {
                *red = std::max(*red, Channel(b.At(col, row), 16));
                *green = std::max(*green, Channel(b.At(col, row), 8));
            }
        }
    }
    // The offsets are relative to the player, so they can be read directly as radar offsets and
    // lamp distances.
    void PlaceEnemy(int slot, float dx, float dy, float dz) {
        enemies[slot].active = 1;
        enemies[slot].position[0] = Player().position[0] + dx;
        enemies[slot].position[1] = Player().position[1] + dy;
        enemies[slot].position[2] = Player().position[2] + dz;
    }
};

TEST(HudDigits, SplitShowsFourDigitsAndClampsWhatHasNoCells) {
    struct Case {
        int32_t value;
        int32_t digits[4];
    };
    // Digits are stored with the thousands first. Values below 0 show as 0000 and values above
    // 9999 as 9999.
    const Case cases[] = {
        {0, {0, 0, 0, 0}},       {7, {0, 0, 0, 7}},     {42, {0, 0, 4, 2}},        {199, {0, 1, 9, 9}},
        {1000, {1, 0, 0, 0}},    {9999, {9, 9, 9, 9}},  {-1, {0, 0, 0, 0}},        {-2500, {0, 0, 0, 0}},
        {10000, {9, 9, 9, 9}},   {123456, {9, 9, 9, 9}}, {5060, {5, 0, 6, 0}},
    };
    for (const Case& c : cases) {
        // The prefill is no valid digit, so an entry that SplitHudDigits leaves unwritten fails
        // the comparison.
        int32_t d[4] = {-9, -9, -9, -9};
        SplitHudDigits(c.value, d);
        for (int i = 0; i < 4; i++) EXPECT_EQ(d[i], c.digits[i]) << "value " << c.value << " digit " << i;
    }
}

TEST(HudBreakage, ColoursStepInIntegerArithmetic) {
    struct Case {
        int32_t start, armour;
        uint32_t colour;
    };
    // Green and red are truncated separately, so they need not add up to 0xFF. For 500 of 1000,
    // green is 65 * 500 = 32500 = 0x7EF4, giving 7E. The expected red fits 0xFF0000 / 1000 = 16711
    // for each lost point: 16711 * 500 = 0x7F7EAC, giving 7F. Rounding or floating point would
    // change these values.
    const Case cases[] = {
        {1000, 1000, 0xFF00FD00u},  // 0xFF00 / 1000 = 65, times 1000
        {1000, 500, 0xFF7F7E00u},
        {1000, 1, 0xFFFE0000u},
        {255, 255, 0xFF00FF00u},
        {3, 2, 0xFF55AA00u},
        {0, 10, 0xFF000000u},  // no start value: no division by zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HudBreakColour(c.start, c.armour), c.colour) << c.start << " / " << c.armour;
    }
}

TEST_F(HudTest, GaugeFullSplitsReserveAndMainAndChargingShowsTheGauge) {
    struct Case {
        int E, R, e, r, G;
        float split;
        int lower, energy;
    };
    // The expected values fit a total height of 384 pixels shared out by the maxima. In the second
    // case the split is 384 * 500 / 2000 = 96, the lower bar fills half of that, 48, and full main
    // energy takes the remaining 384 - 96 = 288.
    const Case cases[] = {
        {1000, 1000, 1000, 1000, 4000, 192.0f, 192, 192},
        {1000, 1000, 1000, 500, 4000, 96.0f, 48, 288},
        {1000, 1000, 500, 0, 4000, 0.0f, 0, 192},  // no reserve: main takes the height
        {0, 0, 0, 0, 0, 0.0f, 0, 0},               // no energy at all: empty, not NaN
        {0, 500, 0, 500, 1000, 384.0f, 384, 0},
        {-100, 0, 0, 0, 0, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SetGauge(c.E, c.R, c.e, c.r, c.G);
        UpdateHudDigits();
        EXPECT_FLOAT_EQ(hudEnergySplit, c.split) << c.E << "/" << c.R << "/" << c.r;
        EXPECT_EQ(hudLowerBar, c.lower) << c.E << "/" << c.R << "/" << c.r;
        EXPECT_EQ(hudEnergyBar, c.energy) << c.E << "/" << c.R << "/" << c.r;
    }
    // Charging: the lower bar is the ready gauge; the rest keeps its values.
    SetGauge(1000, 1000, 1000, 1000, 4000);
    // This full update sets the split and main bar to 192 first; the charging update after it must
    // leave both alone.
    UpdateHudDigits();
    SetGauge(1000, 1000, 1000, 1000, 1000);
    UpdateHudDigits();
    EXPECT_EQ(hudLowerBar, 96);
    EXPECT_EQ(hudEnergyBar, 192);
    EXPECT_FLOAT_EQ(hudEnergySplit, 192.0f);
}

TEST_F(HudTest, ArmourBarShrinksAtOnceWhileTheTrailingBarFollows) {
    // Armour is set before loading, so the trail starts at 500 too and the first draw shows no red
    // behind the green.
    Player().armour = 500;
    LoadHudTextures();
    BackBuffer b = UpdateAndDraw();
    EXPECT_EQ(b.At(52, 19), 0xFF00FF00u);
    EXPECT_EQ(b.At(52 + 97, 19), 0xFF00FF00u);
    EXPECT_TRUE(Near(b.At(52 + 98, 19), HUD_ARMOUR_PANEL_COLOUR));

    Player().armour = 400;
    b = UpdateAndDraw();  // the trail is now 490
    // Armour 400 of 1000 covers 78 pixels and the trail of 490 covers 96, so offsets 78 to 95 are
    // red. The trail drops by 10 an update: eight more take it from 490 to 410, and the ninth
    // reaches 400, where the red vanishes.
    EXPECT_EQ(b.At(52 + 77, 19), 0xFF00FF00u);
    EXPECT_EQ(b.At(52 + 78, 19), 0xFFFF0000u);
    EXPECT_EQ(b.At(52 + 95, 19), 0xFFFF0000u);
    EXPECT_TRUE(Near(b.At(52 + 96, 19), HUD_ARMOUR_PANEL_COLOUR));
    for (int i = 0; i < 8; i++) UpdateHudDigits();
    EXPECT_EQ(hudTrailArmour, 410);
    b = UpdateAndDraw();
    EXPECT_EQ(hudTrailArmour, 400);
    EXPECT_TRUE(Near(b.At(52 + 78, 19), HUD_ARMOUR_PANEL_COLOUR));

    // A destroyed machine's armour below 0 draws no bar at all.
    Player().armour = -50;
    // The trail is lowered by hand as well, since it would otherwise still stand near 400 and draw
    // a red bar.
    hudTrailArmour = -50;
    b = UpdateAndDraw();
    EXPECT_TRUE(Near(b.At(52, 19), HUD_ARMOUR_PANEL_COLOUR));
    int d[4];
    ReadDigits(b, 105, 33, 12, 24, d);
    // Unreadable cells would each contribute -1 and give -1111, so a blank display does not pass
    // as zero.
    EXPECT_EQ(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3], 0);
}

TEST_F(HudTest, ArmourBarLongerThanTheIntegerRangeRunsOffTheScreen) {
    Player().maxArmour = 1;
    Player().armour = INT32_MAX;
    LoadHudTextures();
    BackBuffer b = UpdateAndDraw();
    EXPECT_EQ(b.At(52, 19), 0xFF00FF00u);
    // Half armour is 98 pixels, so a full bar ends near x 248. Green at 450 shows that the huge
    // length was neither wrapped to a negative number nor cut to the panel.
    EXPECT_EQ(b.At(450, 19), 0xFF00FF00u);
}

TEST_F(HudTest, ArmourDigitsTurnRedBelowAFifthAndTheOpponentsShowOnlyInTheArena) {
    struct Case {
        int armour;
        bool red;
    };
    machines[1].armour = 321;
    machines[1].maxArmour = 2000;
    // The limit is strict: a fifth of 1000 is 200, so 199 is red and 200 is not.
    for (const Case& c : {Case{199, true}, Case{200, false}}) {
        Player().armour = c.armour;
        LoadHudTextures();
        BackBuffer b = UpdateAndDraw();
        int d[4];
        ReadDigits(b, 105, 33, 12, 24, d);
        EXPECT_EQ(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3], c.armour);
        // The top segment of the hundreds' digit (a 1 has none; use the tens).
        uint32_t lit = b.At(105 + 12 * 2 + 6, 33 + 2);
        EXPECT_EQ(Channel(lit, 16) > 128, c.red) << c.armour;
        EXPECT_EQ(Channel(lit, 8) > 128, !c.red) << c.armour;
        ReadDigits(b, 181, 33, 12, 24, d);
        EXPECT_EQ(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3], 1000);
        ReadDigits(b, 285, 25, 12, 24, d);
        EXPECT_EQ(d[0], -1) << "no opponent digits in a mission";
    }
    // The opponent's digits depend on the scene alone here; its armour was already set during the
    // mission draws above.
    currentScene = SCENE_ARENA_BATTLE;
    BackBuffer b = UpdateAndDraw();
    int d[4];
    ReadDigits(b, 285, 25, 12, 24, d);
    EXPECT_EQ(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3], 321);
    EXPECT_GT(Channel(b.At(285 + 12 * 1 + 6, 25 + 2), 16), 128);  // 321 < 400: red
}

TEST_F(HudTest, GaugeBarsOnScreen) {
    LoadHudTextures();
    struct Case {
        int E, R, e, r, G;
        int redTop, greenTop, greenBottom;  // greenTop -1: no green bar
    };
    // The red bar grows up from row 462 and the green bar stands on the split line, reaching row
    // 78 when main energy is full. In the second case red starts at row 414 and green ends at row
    // 365, which leaves a gap for the spent reserve.
    const Case cases[] = {
        {1000, 1000, 1000, 1000, 4000, 462 - 192, 78, 462 - 192 - 1},
        {1000, 1000, 1000, 500, 4000, 462 - 48, 78, 462 - 96 - 1},
        {1000, 1000, 1000, 1000, 1000, 462 - 96, -1, -1},  // charging
        {0, 0, 0, 0, 0, 462, -1, -1},                        // nothing to show
    };
    for (const Case& c : cases) {
        SetGauge(c.E, c.R, c.e, c.r, c.G);
        BackBuffer b = UpdateAndDraw();
        const int x = 14;
        if (c.redTop < 462) {
            EXPECT_EQ(b.At(x, c.redTop), 0xFFFF0000u) << c.r << " " << c.G;
            EXPECT_EQ(b.At(x, 461), 0xFFFF0000u) << c.r << " " << c.G;
        }
        EXPECT_NE(b.At(x, c.redTop - 1), 0xFFFF0000u) << c.r << " " << c.G;
        if (c.greenTop >= 0) {
            EXPECT_EQ(b.At(x, c.greenTop), 0xFF00FF00u);
            EXPECT_EQ(b.At(x, c.greenBottom), 0xFF00FF00u);
            EXPECT_NE(b.At(x, c.greenBottom + 1), 0xFF00FF00u);
        } else {
            // Row 200 lies inside the green bar of the full cases. While charging it must not be
            // green, although hudEnergyBar still holds its earlier height.
            EXPECT_NE(b.At(x, 200), 0xFF00FF00u);
        }
    }
}

TEST_F(HudTest, AmmunitionRedOnlyForAnEmptyGun) {
    struct Case {
        int slot, typeCode, ammo, x;
        bool red;
    };
    // Slots for a shield, blade or punch stay white at zero ammunition, because for them zero does
    // not mean an empty gun.
    const Case cases[] = {
        {PART_RIGHT_WEAPON, HAND_WEAPON_GUN, 0, 418, true},
        {PART_RIGHT_WEAPON, HAND_WEAPON_GUN, 12, 418, false},
        {PART_RIGHT_WEAPON, HAND_WEAPON_SHIELD, 0, 418, false},
        {PART_LEFT_WEAPON, HAND_WEAPON_BURST_GUN, 0, 148, true},
        {PART_LEFT_WEAPON, HAND_WEAPON_BLADE, 0, 148, false},
        {PART_BODY, SPECIAL_BODY_WEAPON, 0, 283, true},
        {PART_BODY, SPECIAL_PUNCH, 0, 283, false},
    };
    for (const Case& c : cases) {
        partSlots[c.slot].typeCode = c.typeCode;
        partSlots[c.slot].auxInt7 = c.ammo;
        LoadHudTextures();
        BackBuffer b = UpdateAndDraw();
        int red, green;
        MaxChannels(b, c.x, 455, 32, 16, &red, &green);
        // Bright red is present in white and red digits alike, so this proves that something was
        // drawn; the green check then tells the two colours apart.
        EXPECT_GT(red, 128) << c.slot << " " << c.typeCode;
        EXPECT_EQ(green > 128, !c.red) << c.slot << " " << c.typeCode << " " << c.ammo;
        // The start count beside it is always white.
        MaxChannels(b, c.x + 48, 455, 32, 16, &red, &green);
        EXPECT_GT(green, 128);
    }
    BackBuffer b = DrawOnly();
    EXPECT_TRUE(Near(b.At(390 + 120, 440 + 28), hudWeaponRowColours[0]));
    EXPECT_TRUE(Near(b.At(120 + 120, 440 + 28), hudWeaponRowColours[1]));
    EXPECT_TRUE(Near(b.At(255 + 120, 440 + 28), hudWeaponRowColours[2]));
}

TEST_F(HudTest, BreakageTintsEachPartAndDropsABrokenOne) {
    // The armour held at loading becomes the start value for the tints, so the full 1000 is set
    // before LoadHudTextures and the damage after it.
    for (int i = 0; i < 5; i++) partSlots[i].armour = 1000;
    LoadHudTextures();
    partSlots[PART_BODY].armour = 500;
    partSlots[PART_RIGHT_ARM].armour = 0;
    BackBuffer b = UpdateAndDraw();
    EXPECT_TRUE(Near(b.At(570, 384), HudBreakColour(1000, 500)));  // body below the head
    EXPECT_TRUE(Near(b.At(587 + 28, 355 + 40), HudBreakColour(1000, 1000)));  // left arm
    EXPECT_TRUE(Near(b.At(570, 480 - 4), HudBreakColour(1000, 1000)));        // legs
    EXPECT_EQ(b.At(530, 400), 0xFF000000u);                                   // right arm gone
    // One point is enough for the part to be drawn again, in nearly pure red (0xFFFE0000); only
    // the zero above removed it.
    partSlots[PART_RIGHT_ARM].armour = 1;
    b = DrawOnly();
    EXPECT_TRUE(Near(b.At(530, 400), HudBreakColour(1000, 1)));
}

TEST_F(HudTest, LampOrangeForTheOpponentsLockYellowForANearEnemy) {
    LoadHudTextures();
    partSlots[PART_HEAD].auxFloat4 = 100.0f;  // the lamp's range is 10
    machines[1].lockTarget = 1;
    BackBuffer b = UpdateAndDraw();
    EXPECT_TRUE(Near(b.At(22, 25), Tinted(hudLampFrameColours[0], 0xFFFF5500u)));
    // The first draw came with the update, so these four make five and the next one is the sixth.
    for (int i = 0; i < 4; i++) DrawOnly();
    b = DrawOnly();  // the sixth draw shows frame 1
    EXPECT_TRUE(Near(b.At(22, 25), Tinted(hudLampFrameColours[1], 0xFFFF5500u)));

    machines[1].lockTarget = -1;
    // The draws above moved the animation on; resetting it makes the next draw show frame 0 again,
    // which the yellow check expects.
    hudLampFrame = 0;
    PlaceEnemy(3, 9.9f, 0.0f, 0.0f);
    b = DrawOnly();
    EXPECT_TRUE(Near(b.At(22, 25), Tinted(hudLampFrameColours[0], 0xFFFFFF00u)));
    PlaceEnemy(3, 10.0f, 0.0f, 0.0f);  // the distance must be below the range
    b = DrawOnly();
    EXPECT_TRUE(Near(b.At(22, 25), HUD_ARMOUR_PANEL_COLOUR));
}

TEST_F(HudTest, RadarBlipsByHeightInsideTheWindowRefreshedAndTurnedWithTheView) {
    LoadHudTextures();
    partSlots[PART_HEAD].auxFloat4 = 200.0f;  // one unit a pixel
    partSlots[PART_HEAD].auxFloat3 = 3.0f;
    // A blip is 8 by 8 pixels with its corner at (570 + x offset, 64 - z offset), so the samples
    // below add 4 to hit its middle. Its colour depends on the height difference from the player.
    PlaceEnemy(0, 10.0f, 4.0f, 20.0f);    // above: cyan at (580, 44)
    PlaceEnemy(1, -30.0f, 0.0f, -10.0f);  // level: red at (540, 74)
    PlaceEnemy(2, 20.0f, -4.0f, -40.0f);  // below: yellow at (590, 104)
    PlaceEnemy(3, 0.0f, 0.0f, 61.0f);     // outside the window
    BackBuffer b = UpdateAndDraw();
    EXPECT_EQ(b.At(584, 48), 0xFF00FFFFu);
    EXPECT_EQ(b.At(544, 78), 0xFFFF0000u);
    EXPECT_EQ(b.At(594, 108), 0xFFFFFF00u);
    // Slot 3's blip would have its corner at row 64 - 61 = 3 and cover rows 3 to 10, so this pixel
    // shows that it was left out.
    EXPECT_TRUE(Near(b.At(574, 8), HUD_RADAR_COLOUR));
    EXPECT_TRUE(Near(b.At(520, 120), HUD_RADAR_COLOUR));

    // Moves show only at the next refresh, three draws later.
    PlaceEnemy(0, -20.0f, 4.0f, 20.0f);
    for (int i = 0; i < 3; i++) {
        b = DrawOnly();
        EXPECT_EQ(b.At(584, 48), 0xFF00FFFFu) << i;
    }
    b = DrawOnly();
    EXPECT_TRUE(Near(b.At(584, 48), HUD_RADAR_COLOUR));
    EXPECT_EQ(b.At(554, 48), 0xFF00FFFFu);

    // A quarter turn of the view: forward takes the x offset, right the z.
    std::memset(&viewMatrix, 0, sizeof viewMatrix);
    viewMatrix.m[0][2] = 1.0f;
    viewMatrix.m[2][0] = 1.0f;
    viewMatrix.m[1][1] = viewMatrix.m[3][3] = 1.0f;
    // The refresh comes at every fourth draw here, so four draws end exactly on one.
    for (int i = 0; i < 4; i++) b = DrawOnly();
    // The heading is taken after the mission slots at a refresh, so they
    // turn one draw later.
    b = DrawOnly();
    EXPECT_EQ(b.At(570 + 20 + 4, 64 + 20 + 4), 0xFF00FFFFu);  // right = a = 20, forward = b = -20

    // An inactive slot shows no blip; without search distance none at all.
    enemies[1].active = 0;
    for (int i = 0; i < 4; i++) b = DrawOnly();
    // Under the turned view slot 1's offset (-30, -10) means right -10 and forward -30, which puts
    // the corner at (560, 94) and the middle here.
    EXPECT_TRUE(Near(b.At(570 - 10 + 4, 64 + 30 + 4), HUD_RADAR_COLOUR));
    partSlots[PART_HEAD].auxFloat4 = 0.0f;
    // One draw is enough, because losing the search distance hides the blips without waiting for a
    // refresh.
    b = DrawOnly();
    EXPECT_TRUE(Near(b.At(594, 88), HUD_RADAR_COLOUR));
}

TEST_F(HudTest, RadarBlipOfAHeadingGoneNanOrInfiniteStaysInTheIntegerRange) {
    struct Case {
        const char* what;
        float yaw;      // the camera's, when the heading comes from a camera
        float heading;  // else every heading entry of the view
        bool atCentre;  // NaN turns into the radar's centre
    } cases[] = {
        {"infinite yaw", INFINITY, 0.0f, true},
        {"NaN yaw", NAN, 0.0f, true},
        {"heading past the float range", 0.0f, FLT_MAX, false},
        {"heading past the float range below", 0.0f, -FLT_MAX, false},
    };
    // SetCamera changes the global camera, so it is saved here and put back at the end. The checks
    // between are non-fatal, so a failed one does not skip the restore.
    const Camera savedCamera = viewCamera;
    LoadHudTextures();
    partSlots[PART_HEAD].auxFloat4 = 200.0f;
    for (const Case& c : cases) {
        // A frequency below the integer range refreshes at every draw.
        partSlots[PART_HEAD].auxFloat3 = -1e10f;
        hudRadarTimer = 0;
        PlaceEnemy(0, 10.0f, 0.0f, 20.0f);
        if (c.heading == 0.0f) {
            SetCamera(0.0f, 0.0f, 0.0f, 0.0f, c.yaw, 0.0f);
        } else {
            // Multiplying FLT_MAX by offsets of 10 and 20 overflows the float range, so the blip
            // lands far outside the window instead of at the centre.
            viewMatrix.m[0][0] = viewMatrix.m[0][2] = viewMatrix.m[2][0] = viewMatrix.m[2][2] = c.heading;
        }
        // The first draw takes the heading after the blip.
        DrawOnly();
        BackBuffer b = UpdateAndDraw();
        // The frequency of -1e10 does not fit an int32_t, and the timer must hold the nearest
        // limit.
        EXPECT_EQ(hudRadarTimer, INT32_MIN) << c.what;
        int red = 0;
        for (int y = 5; y < 133; y++) {
            for (int x = 510; x < 638; x++) red += b.At(x, y) == 0xFFFF0000u;
        }
        // A level enemy's blip is red and 8 by 8, so a fully visible one counts 64 pixels across
        // the radar's 128 by 128 area. The real offset (10, 20) would not put it at the centre;
        // only the NaN handling does.
        EXPECT_EQ(red, c.atCentre ? 64 : 0) << c.what;
        if (c.atCentre) {
            EXPECT_EQ(b.At(574, 68), 0xFFFF0000u) << c.what;
        }
    }
    viewCamera = savedCamera;
}

TEST_F(HudTest, MarksBlink) {
    LoadHudTextures();
    const int hitY = 380, damageY = 410, chargeY = 440;
    Player().hitDisplayFrames = 30;
    BackBuffer b = UpdateAndDraw();  // 29: on
    EXPECT_TRUE(Near(b.At(80, hitY), hudCommentColours[0]));
    EXPECT_FALSE(Near(b.At(80, damageY), hudCommentColours[1]));
    EXPECT_FALSE(Near(b.At(80, chargeY), hudCommentColours[2]));  // the gauge is full
    Player().hitDisplayFrames = 6;
    b = UpdateAndDraw();  // 5: off
    EXPECT_FALSE(Near(b.At(80, hitY), hudCommentColours[0]));

    // The fall from 1000 to 900 starts the damage mark, which blinks faster than the hit mark: it
    // is already off one update later.
    Player().armour = 900;
    b = UpdateAndDraw();  // 29: on
    EXPECT_TRUE(Near(b.At(80, damageY), hudCommentColours[1]));
    b = UpdateAndDraw();  // 28: off
    EXPECT_FALSE(Near(b.At(80, damageY), hudCommentColours[1]));

    // Charging: shown for 20 of every 31 updates.
    SetGauge(1000, 1000, 1000, 1000, 100);
    // Counting over one whole period makes the result independent of where in the blink cycle the
    // loop starts.
    int shown = 0;
    for (int i = 0; i < 31; i++) {
        b = UpdateAndDraw();
        if (Near(b.At(80, chargeY), hudCommentColours[2])) shown++;
    }
    EXPECT_EQ(shown, 20);
}

TEST_F(HudTest, LoadsAgainAfterFree) {
    LoadHudTextures();
    // Proving the images exist first gives the null checks after the free their meaning.
    ASSERT_NE(hudRadarImage, nullptr);
    ASSERT_NE(hudFrameImage, nullptr);
    FreeHudTextures();
    EXPECT_EQ(hudRadarImage, nullptr);
    EXPECT_EQ(hudBreakImage, nullptr);
    LoadHudTextures();
    BackBuffer b = UpdateAndDraw();
    EXPECT_TRUE(Near(b.At(574, 120), HUD_RADAR_COLOUR));
}

}  // namespace
