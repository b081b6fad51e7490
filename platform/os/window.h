#pragma once
#include <cstdint>

union SDL_Event;
struct SDL_Window;

// The main window and its message queue. The game is written around a window
// procedure that receives messages and a loop that peeks for them; this keeps
// that shape over SDL's event queue.
struct PlatformWindow;

enum WindowMessageId : uint32_t {
    MSG_NONE = 0,
    MSG_CLOSE,     // a request to close (close button, Escape, SIGINT/SIGTERM)
    MSG_DESTROY,   // the window is going away
    MSG_QUIT,      // ends the message loop; wParam carries the exit code
    MSG_KEYDOWN,   // wParam: virtual-key code
    MSG_KEYUP,     // wParam: virtual-key code
    MSG_COMMAND,   // wParam: menu or dialog command id
    MSG_ACTIVATE,  // wParam: 1 gained the input focus, 0 lost it
};

// A receiver that is not a window (a dialog of the user interface): the
// loop's dispatch hands the message to handler with the receiver's number,
// which the handler looks up, so that a message for a dialog closed in the
// meantime is dropped.
using MessageHandler = int64_t (*)(uint64_t receiver, uint32_t message, uint64_t wParam, int64_t lParam);

struct WindowMessage {
    PlatformWindow* window = nullptr;
    uint32_t message = MSG_NONE;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    MessageHandler handler = nullptr;
    uint64_t receiver = 0;
};

using WindowProcedure = int64_t (*)(PlatformWindow* window, uint32_t message, uint64_t wParam, int64_t lParam);

// Virtual-key codes the window reports (the values of the Windows codes, so
// the game's key tables keep their numbers).
enum : uint32_t {
    KEY_BACK = 0x08,
    KEY_TAB = 0x09,
    KEY_RETURN = 0x0D,
    KEY_SHIFT = 0x10,
    KEY_CONTROL = 0x11,
    KEY_ESCAPE = 0x1B,
    KEY_SPACE = 0x20,
    KEY_LEFT = 0x25,
    KEY_UP = 0x26,
    KEY_RIGHT = 0x27,
    KEY_DOWN = 0x28,
};

// Initialises SDL's video on first use. False when it cannot, and also when
// SDL found no display and fell back to a driver that shows nothing without
// being asked for it: NoDisplayFound() then holds, and NO_DISPLAY_TEXT has
// been shown (standard error, and a box where one can show).
bool OpenDisplay();
// Creates the window with an OpenGL-capable surface, opening the display
// first. Returns null when OpenDisplay fails or SDL cannot make a window.
PlatformWindow* CreatePlatformWindow(const char* title, int width, int height, bool fullScreen, WindowProcedure procedure);
bool NoDisplayFound();
extern const char* const NO_DISPLAY_TEXT;
// True for a driver with no visible window ("offscreen", "dummy") that was not
// asked for: requested is the SDL_VIDEODRIVER setting, null or empty when unset.
bool IsInvisibleVideoDriver(const char* driver, const char* requested);
// Sends MSG_DESTROY to the window procedure, then destroys the window.
void DestroyPlatformWindow(PlatformWindow* window);
bool IsPlatformWindowAlive(PlatformWindow* window);

SDL_Window* GetSdlWindow(PlatformWindow* window);
bool IsWindowFullScreen(PlatformWindow* window);
bool WindowHasFocus(PlatformWindow* window);
// Desktop full screen; the picture is letterboxed at 4:3 by Present.
void SetWindowFullScreen(PlatformWindow* window, bool fullScreen);
void ShowMouseCursor(bool show);

// Whether Control is held as the program starts. SDL knows the key state only
// once the window has the input focus, so this waits for it briefly. Tests
// set the answer with SetStartupControlKey (1 held, 0 not, -1 ask SDL).
bool ReadStartupControlKey(PlatformWindow* window);
void SetStartupControlKey(int held);

// Message loop. PeekWindowMessage reports whether a message waits without
// taking it; GetWindowMessage takes it and returns false for MSG_QUIT.
bool PeekWindowMessage(WindowMessage* message);
bool GetWindowMessage(WindowMessage* message);
int64_t DispatchWindowMessage(const WindowMessage& message);
void PostWindowMessage(PlatformWindow* window, uint32_t message, uint64_t wParam, int64_t lParam);
void PostQuitMessage(int exitCode);
void PostReceiverMessage(MessageHandler handler, uint64_t receiver, uint32_t message, uint64_t wParam, int64_t lParam);
int64_t SendWindowMessage(PlatformWindow* window, uint32_t message, uint64_t wParam, int64_t lParam);
// What a window procedure hands on for messages it does not handle itself:
// MSG_CLOSE destroys the window.
int64_t DefaultWindowProcedure(PlatformWindow* window, uint32_t message, uint64_t wParam, int64_t lParam);
// Drops every queued message (tests start from an empty queue).
void ClearWindowMessages();

// Lets the user-interface layer see each SDL event first; returning true
// consumes it.
using RawEventHook = bool (*)(const SDL_Event& event);
void SetRawEventHook(RawEventHook hook);

uint32_t ScancodeToVirtualKey(int scancode);
