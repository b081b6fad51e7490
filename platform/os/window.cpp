#include "platform/os/window.h"

#include "platform/os/message_box.h"

#include <SDL.h>

#include <cstring>
#include <deque>

struct PlatformWindow {
    SDL_Window* sdl = nullptr;
    WindowProcedure procedure = nullptr;
    bool fullScreen = false;
};

namespace {

std::deque<WindowMessage> queue;
PlatformWindow* mainWindow = nullptr;  // the one window SDL events go to
RawEventHook rawEventHook = nullptr;
int startupControlKey = -1;

void Enqueue(PlatformWindow* window, uint32_t message, uint64_t wParam, int64_t lParam) {
    WindowMessage m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    queue.push_back(m);
}

void TranslateSdlEvent(const SDL_Event& e) {
    if (rawEventHook && rawEventHook(e)) return;
    switch (e.type) {
    case SDL_QUIT:
        // SDL turns SIGINT and SIGTERM into this: close like the close button.
        if (mainWindow) Enqueue(mainWindow, MSG_CLOSE, 0, 0);
        else PostQuitMessage(0);
        break;
    case SDL_WINDOWEVENT:
        if (!mainWindow) break;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) Enqueue(mainWindow, MSG_CLOSE, 0, 0);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Enqueue(mainWindow, MSG_ACTIVATE, 1, 0);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Enqueue(mainWindow, MSG_ACTIVATE, 0, 0);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (!mainWindow) break;
        uint32_t vk = ScancodeToVirtualKey(e.key.keysym.scancode);
        if (vk) Enqueue(mainWindow, e.type == SDL_KEYDOWN ? MSG_KEYDOWN : MSG_KEYUP, vk, e.key.repeat);
        break;
    }
    default:
        break;
    }
}

void PumpSdlEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) TranslateSdlEvent(e);
}

}  // namespace

uint32_t ScancodeToVirtualKey(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 0x41 + (uint32_t)(scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return 0x31 + (uint32_t)(scancode - SDL_SCANCODE_1);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return 0x70 + (uint32_t)(scancode - SDL_SCANCODE_F1);
    switch (scancode) {
    case SDL_SCANCODE_0: return 0x30;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KEY_RETURN;
    case SDL_SCANCODE_ESCAPE: return KEY_ESCAPE;
    case SDL_SCANCODE_SPACE: return KEY_SPACE;
    case SDL_SCANCODE_BACKSPACE: return KEY_BACK;
    case SDL_SCANCODE_TAB: return KEY_TAB;
    case SDL_SCANCODE_LEFT: return KEY_LEFT;
    case SDL_SCANCODE_UP: return KEY_UP;
    case SDL_SCANCODE_RIGHT: return KEY_RIGHT;
    case SDL_SCANCODE_DOWN: return KEY_DOWN;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return KEY_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return KEY_CONTROL;
    default: return 0;
    }
}

namespace {

bool noDisplayFound = false;

}  // namespace

const char* const NO_DISPLAY_TEXT =
    "No display was found, so the game has no window to show. Start it in a desktop session, or with DISPLAY "
    "(or WAYLAND_DISPLAY) naming your display, for example: DISPLAY=:0 ./kestran";

bool IsInvisibleVideoDriver(const char* driver, const char* requested) {
    bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    return invisible && !(requested && *requested);
}

bool NoDisplayFound() { return noDisplayFound; }

bool OpenDisplay() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "SDL video: %s", SDL_GetError());
        return false;
    }
    // With no display SDL falls back to a driver that shows nothing; a game
    // started like that would run unseen and never end. Only a run that asks
    // for such a driver (the tests, a headless recording) gets one.
    if (IsInvisibleVideoDriver(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER"))) {
        noDisplayFound = true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ShowMessageBox("KESTRAN", NO_DISPLAY_TEXT);
        return false;
    }
    return true;
}

PlatformWindow* CreatePlatformWindow(const char* title, int width, int height, bool fullScreen, WindowProcedure procedure) {
    if (!OpenDisplay()) return nullptr;
    // The device draws through OpenGL 3.3 core into an off-screen back buffer,
    // so the window itself needs no depth buffer.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* sdl = SDL_CreateWindow(title, 0, 0, width, height, flags);
    if (!sdl) {
        SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "SDL window: %s", SDL_GetError());
        return nullptr;
    }
    // A window destroyed earlier in the run is kept until a new one takes
    // its place: handles to it may have waited in the queue until now.
    if (mainWindow && !mainWindow->sdl) {
        for (WindowMessage& m : queue)
            if (m.window == mainWindow) m.window = nullptr;
        delete mainWindow;
    }
    auto* window = new PlatformWindow;
    window->sdl = sdl;
    window->procedure = procedure;
    window->fullScreen = fullScreen;
    mainWindow = window;
    return window;
}

void DestroyPlatformWindow(PlatformWindow* window) {
    if (!window || !window->sdl) return;
    if (window->procedure) window->procedure(window, MSG_DESTROY, 0, 0);
    SDL_DestroyWindow(window->sdl);
    window->sdl = nullptr;
    // The record stays allocated: handles to it may still sit in the queue or
    // in the game's globals, and the run ends soon after.
}

bool IsPlatformWindowAlive(PlatformWindow* window) { return window && window->sdl; }

SDL_Window* GetSdlWindow(PlatformWindow* window) { return window ? window->sdl : nullptr; }

bool IsWindowFullScreen(PlatformWindow* window) { return window && window->fullScreen; }

bool WindowHasFocus(PlatformWindow* window) {
    if (!window || !window->sdl) return false;
    return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void SetWindowFullScreen(PlatformWindow* window, bool fullScreen) {
    if (!window || !window->sdl) return;
    SDL_SetWindowFullscreen(window->sdl, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window->fullScreen = fullScreen;
}

void ShowMouseCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

void SetStartupControlKey(int held) { startupControlKey = held; }

bool ReadStartupControlKey(PlatformWindow* window) {
    if (startupControlKey >= 0) return startupControlKey != 0;
    if (!window || !window->sdl) return false;
    // Give the window manager a moment to hand us the focus; events that come
    // in meanwhile stay queued for the message loop.
    for (int waited = 0; waited < 300 && !WindowHasFocus(window); waited += 10) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    SDL_PumpEvents();
    return (SDL_GetModState() & KMOD_CTRL) != 0;
}

bool PeekWindowMessage(WindowMessage* message) {
    if (queue.empty()) PumpSdlEvents();
    if (queue.empty()) return false;
    if (message) *message = queue.front();
    return true;
}

bool GetWindowMessage(WindowMessage* message) {
    while (queue.empty()) {
        PumpSdlEvents();
        if (queue.empty()) SDL_Delay(1);
    }
    WindowMessage m = queue.front();
    queue.pop_front();
    if (message) *message = m;
    return m.message != MSG_QUIT || m.handler != nullptr;
}

int64_t DispatchWindowMessage(const WindowMessage& message) {
    if (message.handler) return message.handler(message.receiver, message.message, message.wParam, message.lParam);
    return SendWindowMessage(message.window, message.message, message.wParam, message.lParam);
}

int64_t SendWindowMessage(PlatformWindow* window, uint32_t message, uint64_t wParam, int64_t lParam) {
    if (!window || !window->sdl) return 0;
    if (window->procedure) return window->procedure(window, message, wParam, lParam);
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

void PostWindowMessage(PlatformWindow* window, uint32_t message, uint64_t wParam, int64_t lParam) {
    Enqueue(window, message, wParam, lParam);
}

void PostReceiverMessage(MessageHandler handler, uint64_t receiver, uint32_t message, uint64_t wParam, int64_t lParam) {
    WindowMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.handler = handler;
    m.receiver = receiver;
    queue.push_back(m);
}

void PostQuitMessage(int exitCode) { Enqueue(nullptr, MSG_QUIT, (uint64_t)(uint32_t)exitCode, 0); }

int64_t DefaultWindowProcedure(PlatformWindow* window, uint32_t message, uint64_t, int64_t) {
    if (message == MSG_CLOSE) DestroyPlatformWindow(window);
    return 0;
}

void ClearWindowMessages() {
    PumpSdlEvents();
    queue.clear();
}

void SetRawEventHook(RawEventHook hook) { rawEventHook = hook; }
