#pragma once
// What the benchmark programs that bring their own main share: a drawing
// device on the offscreen driver, and the sample data written into a
// temporary folder that is made the current folder.
#include "engine/graphics_device.h"
#include "platform/os/window.h"
#include "tools/sample_data/sample_data.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

inline PlatformWindow*& BenchmarkWindow() {
    static PlatformWindow* window = nullptr;
    return window;
}

inline bool OpenBenchmarkDevice() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    BenchmarkWindow() = CreatePlatformWindow("benchmark", 640, 480, false, DefaultWindowProcedure);
    return BenchmarkWindow() && InitGraphics(BenchmarkWindow(), 0, RESOLUTION_640X480, 1);
}

inline void CloseBenchmarkDevice() {
    ShutdownGraphics();
    if (BenchmarkWindow()) DestroyPlatformWindow(BenchmarkWindow());
    BenchmarkWindow() = nullptr;
}

// One frame with nothing drawn, read back so that the driver finishes it:
// the baseline a frame benchmark's figure is read against.
inline uint32_t DrawEmptyFrame() {
    GfxDevice* d = GetDevice();
    d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
    d->BeginScene();
    d->EndScene();
    return d->ReadBackBufferPixel(320, 240);
}

class SampleDataFolder {
public:
    SampleDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestran-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        path = pattern;
        previous = std::filesystem::current_path().string();
        ok = WriteSampleData(path, true).ok;
        std::filesystem::current_path(path);
    }
    ~SampleDataFolder() {
        if (path.empty()) return;
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    bool Ok() const { return ok; }

private:
    std::string path;
    std::string previous;
    bool ok = false;
};
