#include "platform/os/message_box.h"

#include "platform/os/sjis.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
int messageBoxCount = 0;
std::string lastMessageBoxText;

// The offscreen and dummy drivers have no way to show a box, and SDL's X11
// fallback would try a display that a headless run must not depend on.
bool DisplayCanShowBoxes() {
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        return SDL_getenv("DISPLAY") != nullptr || SDL_getenv("WAYLAND_DISPLAY") != nullptr;
    }
    return true;
}

void ShowUtf8Box(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    if (DisplayCanShowBoxes()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}
}  // namespace

void ShowMessageBox(const char* title, const char* text) {
    ++messageBoxCount;
    lastMessageBoxText = text ? text : "";
    ShowUtf8Box(SjisToUtf8(title ? title : ""), SjisToUtf8(text ? text : ""));
}

void ShowHostMessageBox(const char* title, const char* text) {
    ++messageBoxCount;
    lastMessageBoxText = Utf8ToSjis(text ? text : "");
    ShowUtf8Box(title ? title : "", text ? text : "");
}

int GetMessageBoxCount() { return messageBoxCount; }

const char* GetLastMessageBoxText() { return lastMessageBoxText.c_str(); }
