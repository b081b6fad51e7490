#pragma once
// What the game's screens need in a test: the sample data folder as the
// current folder, the game's sounds on an offline sound device, and an
// injected keyboard that the test presses keys on one update at a time.
#include "engine/input.h"
#include "engine/sound.h"
#include "game/shell/sound_table.h"
#include "platform/audio/sound_device.h"
#include "platform/input/input_devices.h"
#include "platform/os/window.h"
#include "tests/support/headless.h"
#include "tools/sample_data/sample_data.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

// The injected keyboard; each Step is one update's input poll.
class InjectedKeys {
public:
    void Start() {
        UseRealInputDevices();
        ResetInputState();
        SetTestWindowFocus(1);
        SetTestKeyDown(0, false);
        SetTestJoystick(false);
        InitInput(nullptr);
    }
    void Stop() {
        ShutdownInput();
        UseRealInputDevices();
        ResetInputState();
    }
    // Polls with exactly these keys down.
    void Step(std::initializer_list<uint32_t> keys) { Step(std::vector<uint32_t>(keys)); }
    void Step(const std::vector<uint32_t>& keys) {
        for (uint32_t key : down) SetTestKeyDown(key, false);
        down.clear();
        for (uint32_t key : keys) {
            SetTestKeyDown(key, true);
            down.insert(key);
        }
        UpdateInput();
    }

private:
    std::set<uint32_t> down;
};

// The sound effects of the sample data, loaded into the engine's slots of
// an offline device, so that tests can ask which one plays.
class SampleSounds {
public:
    void Start() {
        SetSoundDeviceMode(SOUND_DEVICE_OFFLINE);
        InitSound(nullptr);
        LoadSoundTable();
    }
    void Stop() {
        ShutdownSound();
        SetSoundDeviceMode(SOUND_DEVICE_OUTPUT);
    }
    static void Silence() {
        for (int slot = 0; slot < SOUND_TABLE_SIZE; slot++) StopSoundEffect(slot);
    }
    static bool Playing(int slot) { return IsSoundEffectPlaying(slot); }
};

// The sample DATA folder, written once per test program.
inline const std::string& SampleDataFolder() {
    static TempFolder folder;
    static const bool written = WriteSampleData(folder.Path(), true).ok;
    EXPECT_TRUE(written);
    return folder.Path();
}
