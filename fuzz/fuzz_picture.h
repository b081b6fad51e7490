#pragma once
#include "platform/gfx/device.h"

#include <vector>

inline int FuzzPicture(const uint8_t* data, size_t size) {
    int w = 0, h = 0;
    bool alpha = false;
    std::vector<uint32_t> pixels;
    if (DecodePicture(data, size, &w, &h, &pixels, &alpha)) {
        if (w <= 0 || h <= 0 || pixels.size() != (size_t)w * h) __builtin_trap();
    }
    return 0;
}
