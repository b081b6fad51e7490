#pragma once
// The real game on the sample data through the real main loop: each frame is
// one StepFrame (update) and one DrawFrame, with keys held as given.
#include "engine/graphics_device.h"
#include "engine/input.h"
#include "game/shell/scene.h"
#include "game/shell/startup.h"
#include "platform/input/input_devices.h"
#include "platform/os/clock.h"
#include "platform/os/window.h"
#include "tests/support/headless.h"
#include "tools/sample_data/sample_data.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

class PlayOnSampleData : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSampleData(folder.Path(), false).ok);
        cwd = std::make_unique<ScopedCurrentFolder>(folder.Path());
        SetStartupControlKey(0);
        window = CreateMainWindow(nullptr, 1);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(InitSystem(window), 1);
        ResetInputState();
        SetTestWindowFocus(1);
        SetTestClock(nextStepTime);
    }
    void TearDown() override {
        ResetInputState();
        UseRealInputDevices();
        if (window) DestroyPlatformWindow(window);
        ShutdownGame();
        ClearWindowMessages();
        SetStartupControlKey(-1);
        UseRealClock();
        currentScene = SCENE_TITLE;
        cwd.reset();
    }
    // Runs n frames of the loop (update then draw) with the keys held.
    void Frames(int n, std::initializer_list<uint32_t> keys = {}) {
        for (uint32_t k : held) SetTestKeyDown(k, false);
        held.assign(keys.begin(), keys.end());
        for (uint32_t k : held) SetTestKeyDown(k, true);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(StepFrame(), 1);
            DrawFrame();
            AdvanceTestClock(16);
        }
    }
    void Tap(uint32_t key) {
        Frames(1, {key});
        Frames(1);
    }
    TempFolder folder;
    std::unique_ptr<ScopedCurrentFolder> cwd;
    PlatformWindow* window = nullptr;
    std::vector<uint32_t> held;
};

