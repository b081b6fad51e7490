#include "platform/math/saturate.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

TEST(Saturate, FloatsTruncateTowardZeroAndStayAtTheEndsOfTheRange) {
    struct Case {
        float value;
        int32_t expected;
    } cases[] = {
        {0.0f, 0},
        {-0.0f, 0},
        {2.9f, 2},
        {-2.9f, -2},
        {16777216.0f, 16777216},
        {2147483520.0f, 2147483520},  // the largest float below 2^31
        {2147483648.0f, INT32_MAX},
        {-2147483648.0f, INT32_MIN},
        {-2147483904.0f, INT32_MIN},
        {FLT_MAX, INT32_MAX},
        {-FLT_MAX, INT32_MIN},
        {INFINITY, INT32_MAX},
        {-INFINITY, INT32_MIN},
        {NAN, 0},
        {-NAN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SaturateToInt(c.value), c.expected) << c.value;
}

TEST(Saturate, WideSumsStayAtTheEndsOfTheRange) {
    struct Case {
        int64_t value;
        int32_t expected;
    } cases[] = {
        {0, 0},
        {-5, -5},
        {INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MIN},
        {(int64_t)INT32_MAX + 570, INT32_MAX},
        {64 - (int64_t)INT32_MIN, INT32_MAX},
        {(int64_t)INT32_MIN - 1, INT32_MIN},
        {INT64_MIN, INT32_MIN},
        {INT64_MAX, INT32_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(ClampToInt(c.value), c.expected) << c.value;
}

}  // namespace
