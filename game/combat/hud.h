#pragma once
#include <cstdint>

#include "platform/math/math3d.h"

struct Image;

// The battle HUD over both battle scenes: armour panel and digits, the
// energy gauge, the breakage diagram, weapon panels, the marks, the warning
// lamp and the radar. All coordinates are pixels of the 640 by 480 screen.

constexpr int HUD_ARMOUR_BAR_PIXELS = 197;  // the armour bar at full armour
constexpr int HUD_GAUGE_PIXELS = 384;       // the energy gauge when full

// The pictures, all from DATA\INTERFACE; loaded by the first battle and
// kept until shutdown.
extern Image* hudRadarImage;
extern Image* hudFontImage;  // digit d is the 24 by 48 cell at (24 d, 0)
extern Image* hudArmourBarImage;
extern Image* hudLampImage;  // four 32 by 32 frames side by side
extern Image* hudEnergyBarImage;
extern Image* hudBlipImage;
extern Image* hudWeaponImage;   // three 128 by 32 rows
extern Image* hudCommentImage;  // the hit, damage and charging marks
extern Image* hudFrameImage;    // loaded with the others, never drawn
extern Image* hudBreakImage;

// Digit sets: thousands, hundreds, tens, ones.
extern int32_t hudArmourDigits[4];
extern int32_t hudOpponentArmourDigits[4];
extern int32_t hudMaxArmourDigits[4];
extern int32_t hudRightAmmoDigits[4];
extern int32_t hudLeftAmmoDigits[4];
extern int32_t hudBodyAmmoDigits[4];
extern int32_t hudRightStartAmmoDigits[4];
extern int32_t hudLeftStartAmmoDigits[4];
extern int32_t hudBodyStartAmmoDigits[4];

// Armour of part slots 0 to 4 at battle start.
extern int32_t hudPartStartArmour[5];
extern int32_t hudLastArmour;
extern int32_t hudTrailArmour;  // the red trailing bar's value
extern int32_t hudDamageFlashFrames;
extern int32_t hudEnergyWarningFrames;
extern int32_t hudEnergyWarningTimer;
extern float hudEnergySplit;  // pixels of the gauge the reserve owns
extern int32_t hudLowerBar;
extern int32_t hudEnergyBar;
extern int32_t hudLampFrame;  // 0 to 19, counted in draws
extern int32_t hudRadarTimer;
extern float hudRadarBlipX[11];
extern float hudRadarBlipZ[11];
// The view's heading at the last radar refresh; only _11, _13, _31 and _33
// (m[0][0], m[0][2], m[2][0], m[2][2]) are used.
extern Matrix hudRadarView;

// Splits v into the four digits shown; values outside 0-9999 have no font
// cells and show as 0000 or 9999.
void SplitHudDigits(int32_t v, int32_t digits[4]);
// A breakage diagram colour from green (c = s) to red (c near 0), worked out
// in 32-bit integer arithmetic so the channels step as the armour drops.
uint32_t HudBreakColour(int32_t startArmour, int32_t armour);

// Loads the HUD pictures on entering a battle (once the machines are set up)
// and takes the battle's start values.
void LoadHudTextures();
// Counts the displayed figures toward the machines' values, once per
// unpaused battle update.
void UpdateHudDigits();
// Once per unpaused battle draw.
void DrawHud();
// Frees every HUD picture that is loaded (at shutdown) and forgets it, so a
// later battle loads them again.
void FreeHudTextures();
