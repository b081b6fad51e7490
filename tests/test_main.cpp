#include "fuzz/headless_process.h"

#include <gtest/gtest.h>

// Every test runs headless: offscreen video on Mesa's software renderer and no
// sound card, whether ctest or a developer starts the program.
int main(int argc, char** argv) {
    StartHeadlessProcess();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
