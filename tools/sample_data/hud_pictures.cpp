#include "tools/sample_data/hud_pictures.h"

#include "tools/sample_data/screen_pictures.h"

#include <cstddef>

const uint32_t hudLampFrameColours[4] = {0xFFFFFFFF, 0xFFB0B0B0, 0xFF707070, 0xFF404040};
const uint32_t hudWeaponRowColours[3] = {0xFF503070, 0xFF305040, 0xFF604030};
const uint32_t hudCommentColours[3] = {0xFFE04040, 0xFF4040E0, 0xFFE0E040};

const uint8_t hudDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
const int hudSegmentCentres[7][2] = {{12, 4}, {20, 14}, {20, 34}, {12, 44}, {4, 34}, {4, 14}, {12, 24}};

namespace {

struct Picture {
    int width, height;
    std::vector<uint32_t> pixels;
    Picture(int w, int h, uint32_t fill) : width(w), height(h), pixels((size_t)w * h, fill) {}
    void Fill(int x, int y, int w, int h, uint32_t colour) {
        for (int row = y; row < y + h && row < height; row++) {
            for (int col = x; col < x + w && col < width; col++) pixels[(size_t)row * width + col] = colour;
        }
    }
    std::vector<uint8_t> Png() const { return EncodePng(width, height, pixels); }
};

// Segment rectangles in a 24 by 48 cell, in the order of the mask's bits.
const int segmentRects[7][4] = {
    {3, 1, 18, 6}, {17, 4, 6, 20}, {17, 24, 6, 20}, {3, 41, 18, 6}, {1, 24, 6, 20}, {1, 4, 6, 20}, {3, 21, 18, 6},
};

}  // namespace

std::vector<uint8_t> MakeHudRadar() {
    Picture p(64, 64, HUD_RADAR_COLOUR);
    return p.Png();
}

std::vector<uint8_t> MakeHudFont() {
    Picture p(256, 64, 0);
    for (int d = 0; d < 10; d++) {
        for (int s = 0; s < 7; s++) {
            if (!(hudDigitSegments[d] >> s & 1)) continue;
            const int* r = segmentRects[s];
            p.Fill(24 * d + r[0], r[1], r[2], r[3], 0xFFFFFFFF);
        }
    }
    return p.Png();
}

std::vector<uint8_t> MakeHudArmourPanel() { return Picture(256, 64, HUD_ARMOUR_PANEL_COLOUR).Png(); }

std::vector<uint8_t> MakeHudLamp() {
    Picture p(128, 32, 0);
    for (int i = 0; i < 4; i++) p.Fill(32 * i, 0, 32, 32, hudLampFrameColours[i]);
    return p.Png();
}

std::vector<uint8_t> MakeHudGaugeFrame() { return Picture(32, 512, HUD_GAUGE_FRAME_COLOUR).Png(); }

std::vector<uint8_t> MakeHudBlip() { return Picture(8, 8, 0xFFFFFFFF).Png(); }

std::vector<uint8_t> MakeHudWeaponRows() {
    Picture p(128, 128, 0);
    for (int i = 0; i < 3; i++) p.Fill(0, 32 * i, 128, 32, hudWeaponRowColours[i]);
    return p.Png();
}

std::vector<uint8_t> MakeHudMarks() {
    Picture p(64, 64, 0);
    p.Fill(0, 0, 64, 21, hudCommentColours[0]);
    p.Fill(0, 21, 64, 22, hudCommentColours[1]);
    p.Fill(0, 43, 64, 21, hudCommentColours[2]);
    return p.Png();
}

std::vector<uint8_t> MakeHudFrame() { return Picture(64, 64, HUD_FRAME_COLOUR).Png(); }

std::vector<uint8_t> MakeHudBreakage() {
    Picture p(128, 128, 0);
    p.Fill(0, 96, 64, 32, 0xFFFFFFFF);   // body
    p.Fill(0, 0, 32, 64, 0xFFFFFFFF);    // right arm
    p.Fill(32, 0, 32, 64, 0xFFFFFFFF);   // left arm
    p.Fill(0, 64, 32, 32, 0xFFFFFFFF);   // head
    p.Fill(64, 0, 64, 128, 0xFFFFFFFF);  // legs
    return p.Png();
}
