#pragma once
#include <cstdint>

// Float to integer, truncated toward zero as the game's casts were. Values
// beyond the integer's range stay at its ends and NaN gives 0, where a plain
// cast would be undefined.
inline int32_t SaturateToInt(float value) {
    if (!(value == value)) {
        return 0;
    }
    if (value >= 2147483648.0f) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT32_MIN;
    }
    return (int32_t)value;
}

// A wider integer held at the ends of the 32-bit range, for sums of
// saturated conversions that would overflow in int.
inline int32_t ClampToInt(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return (int32_t)value;
}
