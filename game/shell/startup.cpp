#include "game/shell/startup.h"

#include "engine/graphics_device.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/mesh.h"
#include "engine/music.h"
#include "engine/render_state.h"
#include "engine/sound.h"
#include "game/combat/mission_battle.h"
#include "game/parts/assemble_screen.h"
#include "game/combat/stage.h"
#include "game/shell/bitmap_font.h"
#include "game/shell/loading_scene.h"
#include "game/shell/main_menu.h"
#include "game/shell/message_window.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/scene.h"
#include "game/shell/sound_table.h"
#include "game/shell/title.h"
#include "game/shell/window_menu.h"
#include "platform/os/clock.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"
#include "platform/os/window.h"
#include "platform/ui/ui.h"
#include "resources/window_resources.h"

#include <string>

int fullScreen = 0;
PlatformWindow* gameWindow = nullptr;

namespace {
const char* const WINDOW_TITLE = "KESTRAN Ver 0.84";
// The battle frees the stage meshes only in a battle scene; quitting from
// any other scene must not leave them behind.
void FreeStageMeshesAtShutdown() {
    for (Mesh** mesh : {&stageMesh, &stageObjectMesh, &skyMesh}) {
        FreeMesh(*mesh);
        *mesh = nullptr;
    }
}
const char* const DEVICE_ERROR_TEXT =
    "The graphics device could not be started: the game needs a window with OpenGL 3.3 (core profile).";
}

int WinMain(void* instance, void*, const char*, int showCommand) {
    // The display comes first: without one the game could not be seen even
    // with its data, and the display layer says so itself.
    if (!OpenDisplay()) {
        if (!NoDisplayFound()) ShowMessageBox("Error", DEVICE_ERROR_TEXT);
        return 1;
    }
    if (!CheckDataFolder()) return 1;
    PlatformWindow* window = CreateMainWindow(instance, showCommand);
    if (!window) {
        if (!NoDisplayFound()) ShowMessageBox("Error", DEVICE_ERROR_TEXT);
        return 1;
    }
    if (!InitSystem(window)) {
        DestroyPlatformWindow(window);
        return 1;
    }
    int exitCode = RunMessageLoop();
    ShutdownGame();
    return exitCode;
}

int CheckDataFolder() {
    if (FolderExists(ResolvePath("DATA"))) return 1;
    // Every picture, sound and script comes from DATA, so without it the
    // game would sit in a black window for ever; say where it looked instead.
    std::string folder = CurrentFolder();
    if (folder.empty()) folder = "the current folder";
    std::string text = "The game's DATA folder was not found in " + folder +
                       ". Start the game from the folder that holds DATA, or with tools/play.sh to play on "
                       "the sample data.";
    ShowHostMessageBox("KESTRAN", text.c_str());
    return 0;
}

PlatformWindow* CreateMainWindow(void*, int) {
    // SDL tells the state of Control only once a window has the focus, so the
    // window comes first and turns full screen when Control was held.
    PlatformWindow* window = CreatePlatformWindow(WINDOW_TITLE, 640, 480, false, WindowProc);
    if (!window) return nullptr;
    if (ReadStartupControlKey(window)) fullScreen = 1;
    if (fullScreen) {
        SetWindowFullScreen(window, true);
        ShowMouseCursor(false);
    }
    return window;
}

int InitSystem(PlatformWindow* window) {
    gameWindow = window;
    if (!InitGraphics(window, fullScreen, RESOLUTION_640X480, 1)) {
        // Every later draw relies on the device, so the game cannot go on.
        ShowMessageBox("Error", DEVICE_ERROR_TEXT);
        return 0;
    }
    // Without the interface (no Japanese face found) the game still runs,
    // only without its window menu.
    InitUi(window, FindMenuTemplate(MAIN_MENU_RESOURCE));
    InitSound(window);
    InitInput(window);
    InitGame();
    return 1;
}

int InitGame() {
    currentScene = SCENE_TITLE;
    SetPerspective(0.7853982f, 1.0f, 1500.0f);
    LoadSoundTable();
    EnterTitle();
    LoadFontTextures();
    nextStepTime = GetTimeMs();
    return 1;
}

void ShutdownGame() {
    // Music workers touch sound buffers, so they end before anything else;
    // the joystick and the audio device close before the GL context goes.
    StopAllMusic();
    ShutdownSound();
    ShutdownInput();
    // The screens' pictures and meshes hold textures of the cache, which the
    // battle resources release last, so the screens go first.
    FreeAssembleResources();
    FreeMainMenuResources();
    FreeMessageWindowPictures();
    FreeTitlePictures();
    FreeFontTextures();
    FreeMissionBriefingResources();
    FreeLoadingSceneResources();
    FreeStageMeshesAtShutdown();
    FreeBattleResources();
    ShutdownUi();
    ShutdownGraphics();
}

namespace {
bool loopHeld = false;
uint64_t lastHeldPresent = 0;
}

LoopStep RunMessageLoopStep(int* exitCode) {
    WindowMessage message;
    if (PeekWindowMessage(&message)) {
        if (!GetWindowMessage(&message)) {
            if (exitCode) *exitCode = (int)message.wParam;
            return LOOP_QUIT;
        }
        int boxes = GetMessageBoxCount();
        DispatchWindowMessage(message);
        // A message box holds the loop for as long as it is open.
        if (GetMessageBoxCount() != boxes) RestartStepSchedule();
        return LOOP_MESSAGE;
    }
    if (IsMenuOpen()) {
        // As a menu's own loop would: the game does not step while the menu
        // is down, but the menu itself must still be drawn and answer.
        uint64_t now = GetTimeMs();
        if (!loopHeld || now - lastHeldPresent >= 16) {
            loopHeld = true;
            lastHeldPresent = now;
            PresentAgain();
        } else {
            SleepMs(1);
        }
        return LOOP_HELD;
    }
    if (loopHeld) {
        loopHeld = false;
        RestartStepSchedule();
    }
    if (StepFrame()) {
        DrawFrame();
        return LOOP_FRAME;
    }
    // Nothing in the game depends on spinning; give the processor back.
    if (StepTimeRemaining() >= 2) SleepMs(1);
    return LOOP_IDLE;
}

int RunMessageLoop() {
    int exitCode = 0;
    while (RunMessageLoopStep(&exitCode) != LOOP_QUIT) {
    }
    return exitCode;
}
