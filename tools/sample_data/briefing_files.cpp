#include "tools/sample_data/briefing_files.h"

#include "tools/sample_data/screen_pictures.h"

#include <cstddef>

std::vector<uint8_t> MakeMissionFrame() {
    const int w = 1024, h = 512, rim = MISSION_FRAME_RIM;
    std::vector<uint32_t> pixels((size_t)w * h, 0);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const bool edge = x < rim || y < rim || x >= w - rim || y >= h - rim;
            const bool divider = y >= MISSION_DIVIDER_TOP && y < MISSION_DIVIDER_BOTTOM;
            if (edge || divider) pixels[(size_t)y * w + x] = MISSION_FRAME_COLOUR;
        }
    }
    return EncodePng(w, h, pixels);
}
