#include "tests/support/headless.h"

#include "engine/graphics_device.h"
#include "platform/os/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestran-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (made) path = made;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

void TempFolder::Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path full = std::filesystem::path(path) / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << bytes;
}

ScopedCurrentFolder::ScopedCurrentFolder(const std::string& folder) {
    previous = std::filesystem::current_path().string();
    std::filesystem::current_path(folder);
}

ScopedCurrentFolder::~ScopedCurrentFolder() { std::filesystem::current_path(previous); }

void DeviceTest::SetUp() {
    // The same drivers as ctest sets, for runs of a test program by hand.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    window = CreatePlatformWindow("test", 640, 480, false, DefaultWindowProcedure);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_TRUE(InitGraphics(window, 0, RESOLUTION_640X480, 1));
    ClearWindowMessages();
}

void DeviceTest::TearDown() {
    ShutdownGraphics();
    if (window) DestroyPlatformWindow(window);
    ClearWindowMessages();
}

BackBuffer ReadBack() {
    BackBuffer b;
    GfxDevice* device = GetDevice();
    if (device) device->ReadBackBuffer(&b.pixels);
    if (b.pixels.size() != 640u * 480u) b.pixels.assign(640u * 480u, 0);
    return b;
}

bool ColourNear(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        if (std::abs((int)(a >> shift & 0xFF) - (int)(b >> shift & 0xFF)) > tolerance) return false;
    }
    return true;
}

int CountNear(const BackBuffer& b, int x, int y, int w, int h, uint32_t colour, int tolerance) {
    int count = 0;
    for (int row = std::max(y, 0); row < std::min(y + h, 480); row++) {
        for (int col = std::max(x, 0); col < std::min(x + w, 640); col++) {
            count += ColourNear(b.At(col, row), colour, tolerance);
        }
    }
    return count;
}
