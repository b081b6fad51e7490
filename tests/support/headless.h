#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct PlatformWindow;

// A new empty folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return path; }
    // Writes bytes to a file below the folder (host separators), making the
    // folders on the way.
    void Write(const std::string& relative, const std::string& bytes) const;

private:
    std::string path;
};

// Runs the body with the current folder set to folder, restoring it after.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::string& folder);
    ~ScopedCurrentFolder();

private:
    std::string previous;
};

// A test with the real drawing device: a 640 by 480 window on the offscreen
// driver and the engine's graphics brought up on it.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    PlatformWindow* window = nullptr;
};

// The 640 by 480 back buffer, rows from the top.
struct BackBuffer {
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[(size_t)y * 640 + (size_t)x]; }
};
BackBuffer ReadBack();
// Whether two colours lie within tolerance of each other in red, green and
// blue.
bool ColourNear(uint32_t a, uint32_t b, int tolerance = 8);
// How many pixels of a rectangle, clipped to the screen, lie near a colour.
int CountNear(const BackBuffer& b, int x, int y, int w, int h, uint32_t colour, int tolerance = 8);
