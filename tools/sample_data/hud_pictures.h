#pragma once
#include <cstdint>
#include <vector>

// The battle HUD's pictures: flat colours per region, so that a look at the
// screen tells which rectangle of which picture is drawn, and white where the
// HUD tints a picture.

constexpr uint32_t HUD_RADAR_COLOUR = 0xFF103820;
constexpr uint32_t HUD_ARMOUR_PANEL_COLOUR = 0xFF303848;
constexpr uint32_t HUD_GAUGE_FRAME_COLOUR = 0xFF282828;
constexpr uint32_t HUD_FRAME_COLOUR = 0xFF506070;
// ranp.png: the lamp's four frames, grey levels so that the tint shows.
extern const uint32_t hudLampFrameColours[4];
// Weapon.png: rows 0 (right hand), 1 (left hand), 2 (body).
extern const uint32_t hudWeaponRowColours[3];
// Coment.png: the hit, damage and charging marks.
extern const uint32_t hudCommentColours[3];

// Font.png: digit d is a white seven-segment glyph in the 24 by 48 cell at
// x = 24 d. Segments, bit n of a digit's mask: 0 top, 1 upper right, 2 lower
// right, 3 bottom, 4 lower left, 5 upper left, 6 middle.
extern const uint8_t hudDigitSegments[10];
// The middle of each segment in the cell's texels, where a test looks.
extern const int hudSegmentCentres[7][2];

std::vector<uint8_t> MakeHudRadar();
std::vector<uint8_t> MakeHudFont();
std::vector<uint8_t> MakeHudArmourPanel();
std::vector<uint8_t> MakeHudLamp();
std::vector<uint8_t> MakeHudGaugeFrame();
std::vector<uint8_t> MakeHudBlip();
std::vector<uint8_t> MakeHudWeaponRows();
std::vector<uint8_t> MakeHudMarks();
std::vector<uint8_t> MakeHudFrame();
std::vector<uint8_t> MakeHudBreakage();
