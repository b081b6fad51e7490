#pragma once
// The real game on the sample data, started as the program starts it, with
// injected keys and mouse events: the scene, the records and the picture at
// each stop.
#include "engine/graphics_device.h"
#include "engine/input.h"
#include "game/combat/machine.h"
#include "game/parts/assemble_screen.h"
#include "game/parts/part_slots.h"
#include "game/shell/main_menu.h"
#include "game/shell/scene.h"
#include "game/shell/startup.h"
#include "game/shell/title.h"
#include "platform/input/input_devices.h"
#include "platform/os/clock.h"
#include "platform/os/window.h"
#include "platform/ui/ui.h"
#include "tests/support/headless.h"
#include "tools/sample_data/sample_data.h"

#include <gtest/gtest.h>

#include <SDL.h>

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
            // The real loop may have left the clock between two steps.
            if (GetTimeMs() < nextStepTime) SetTestClock(nextStepTime);
            ASSERT_EQ(StepFrame(), 1);
            DrawFrame();
            AdvanceTestClock(16);
        }
    }
    void Tap(uint32_t key) {
        Frames(1, {key});
        Frames(1);
    }

    // --- The real message loop, one turn at a time; the test clock moves on
    // a millisecond whenever the loop waits. Returns how many updates ran.
    int RunLoop(uint64_t ms) {
        int updates = 0;
        uint64_t end = GetTimeMs() + ms;
        while (GetTimeMs() < end) updates += LoopTurn();
        return updates;
    }
    // Turns of the loop until the interface has drawn n more frames.
    int UiFrames(int n) {
        int updates = 0;
        int target = GetDevice()->PresentCount() + n;
        for (int guard = 0; guard < 100000 && GetDevice()->PresentCount() < target; ++guard) updates += LoopTurn();
        return updates;
    }
    // Hands every waiting message to its procedure.
    void Drain() {
        while (PeekWindowMessage(nullptr)) LoopTurn();
    }
    int LoopTurn() {
        LoopStep step = RunMessageLoopStep(&exitCode);
        if (step == LOOP_QUIT) quit = true;
        if (step == LOOP_IDLE || step == LOOP_HELD) AdvanceTestClock(1);
        return step == LOOP_FRAME ? 1 : 0;
    }
    // Mouse events as the window would get them, in window pixels.
    void PushMouse(uint32_t type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        Uint32 id = SDL_GetWindowID(GetSdlWindow(window));
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = id;
            e.motion.x = (int)x;
            e.motion.y = (int)y;
        } else {
            e.button.windowID = id;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = (int)x;
            e.button.y = (int)y;
        }
        SDL_PushEvent(&e);
    }
    void Click(float x, float y) {
        PushMouse(SDL_MOUSEMOTION, x, y);
        UiFrames(1);
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        UiFrames(1);
        PushMouse(SDL_MOUSEBUTTONUP, x, y);
        UiFrames(2);
        Drain();
    }
    void Click(const UiRect& r) { Click(r.x + r.width / 2, r.y + r.height / 2); }
    // Pulls the menu of popup down and chooses item (template texts).
    void ChooseMenuItem(const char* popup, const char* item) {
        UiFrames(1);
        UiRect r;
        ASSERT_TRUE(FindMenuRect(popup, &r)) << popup;
        Click(r);
        ASSERT_TRUE(IsMenuOpen());
        ASSERT_TRUE(FindMenuRect(item, &r)) << item;
        Click(r);
    }
    void ClickItem(UiDialog* dialog, int id) {
        UiRect r;
        ASSERT_TRUE(FindDialogItemRect(dialog, id, &r)) << id;
        Click(r);
    }
    // Text typed into the edit field that has the focus, replacing what it
    // held (Control+A first).
    void TypeText(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(GetSdlWindow(window));
        e.key.keysym.scancode = SDL_SCANCODE_A;
        SDL_SetModState(KMOD_LCTRL);
        SDL_PushEvent(&e);
        UiFrames(1);
        // Control is let go with the key, as the interface reads the
        // modifiers at each key event.
        SDL_SetModState(KMOD_NONE);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
        UiFrames(1);
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        t.text.windowID = e.key.windowID;
        SDL_strlcpy(t.text.text, utf8, sizeof t.text.text);
        SDL_PushEvent(&t);
        UiFrames(2);
        ClearWindowMessages();  // the game's own copies of the keys above
    }

    TempFolder folder;
    std::unique_ptr<ScopedCurrentFolder> cwd;
    int exitCode = 0;
    bool quit = false;
    PlatformWindow* window = nullptr;
    std::vector<uint32_t> held;
};

