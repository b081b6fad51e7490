#include "tools/sample_data/lock_marker.h"

#include "tools/sample_data/screen_pictures.h"

#include <cmath>

std::vector<uint8_t> MakeLockMarker() {
    std::vector<uint32_t> pixels(32 * 32, 0u);
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 32; x++) {
            // Texel centres, so that the ring is symmetric about (16, 16).
            const float r = std::hypot((float)x + 0.5f - 16.0f, (float)y + 0.5f - 16.0f);
            if (r >= LOCK_MARKER_INNER_RADIUS && r <= LOCK_MARKER_OUTER_RADIUS) pixels[y * 32 + x] = LOCK_MARKER_COLOUR;
        }
    }
    return EncodePng(32, 32, pixels);
}
