#pragma once
// Targets that run the game itself: the game names its files relative to
// the current folder ("DATA\STAGE\map_01.x", "save\data00.dat"), so these
// targets run in a folder that holds a DATA folder they may change (the
// scripts, the save files). tools/fuzz.sh makes one for each target and
// starts the target there with absolute paths for the corpus; the target
// never changes folder itself, which would move the fuzzer's relative paths.
#include "engine/graphics_device.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "game/shell/sound_table.h"
#include "game/shell/startup.h"
#include "game/shell/window_menu.h"
#include "platform/audio/sound_device.h"
#include "platform/input/input_devices.h"
#include "platform/os/window.h"
#include "platform/ui/ui.h"
#include "resources/window_resources.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

[[noreturn]] inline void FailGameFolder(const char* target, const char* why) {
    std::fprintf(stderr,
                 "%s: %s.\nStart it in a folder of its own that holds a sample DATA folder (tools/sample_data writes "
                 "one), with absolute paths for the corpus; tools/fuzz.sh does.\n",
                 target, why);
    std::exit(1);
}

// Takes the current folder's DATA for this process alone: two processes
// writing the same script or save would each run the other's bytes. Called
// with the first input, not at start: in fork mode the parent process starts
// too but runs no input, and its children come one after the other.
inline void ClaimGameFolder(const char* target) {
    static int folder = -1;
    folder = open("DATA", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) FailGameFolder(target, "the current folder holds no DATA folder");
    if (flock(folder, LOCK_EX | LOCK_NB) != 0) FailGameFolder(target, "another process runs on this DATA folder");
}

// The device on a 640 by 480 offscreen window, the game's sounds on a sound
// device without output, and the keyboard and joystick that the target sets
// itself. With the interface, the window has the game's window procedure and
// menu, and the dialogs can open.
inline void StartGameDevices(bool withInterface) {
    PlatformWindow* window =
        CreatePlatformWindow("fuzz", 640, 480, false, withInterface ? WindowProc : DefaultWindowProcedure);
    if (!window || !InitGraphics(window, 0, RESOLUTION_640X480, 1)) std::abort();
    if (withInterface) {
        if (!InitUi(window, FindMenuTemplate(MAIN_MENU_RESOURCE))) std::abort();
        gameWindow = window;
    }
    ClearWindowMessages();
    SetSoundDeviceMode(SOUND_DEVICE_OFFLINE);
    InitSound(nullptr);
    LoadSoundTable();
    UseRealInputDevices();
    ResetInputState();
    SetTestWindowFocus(1);
    SetTestJoystick(withInterface);
    InitInput(withInterface ? window : nullptr);
}
