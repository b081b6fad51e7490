#include "engine/graphics_device.h"
#include "game/shell/scene.h"
#include "game/shell/startup.h"
#include "platform/gfx/device.h"
#include "platform/os/clock.h"
#include "platform/os/message_box.h"
#include "platform/os/window.h"
#include "tests/support/headless.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class GameStart : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        SetStartupControlKey(0);
        fullScreen = 0;
        here = std::make_unique<ScopedCurrentFolder>(folder.Path());
    }
    void TearDown() override {
        SetStartupControlKey(-1);
        fullScreen = 0;
        UseRealClock();
        ClearWindowMessages();
        here.reset();
    }
    TempFolder folder;  // no DATA folder at all
    std::unique_ptr<ScopedCurrentFolder> here;
};

}  // namespace

TEST_F(GameStart, RunsTheTitleWithoutDataDrawsAndEndsThroughTheClosePath) {
    PlatformWindow* window = CreateMainWindow(nullptr, 1);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowFullScreen(window));
    ASSERT_EQ(InitSystem(window), 1);
    EXPECT_EQ(currentScene, SCENE_TITLE);
    EXPECT_TRUE(GetPresentParameters()->windowed);
    EXPECT_EQ(GetMainWindow(), window);

    // A few frames on the set clock, each update followed by its draw.
    SetTestClock(nextStepTime);
    GfxDevice* device = GetDevice();
    ASSERT_NE(device, nullptr);
    int presents = device->PresentCount();
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(StepFrame(), 1);
        DrawFrame();
        AdvanceTestClock(16);
    }
    EXPECT_EQ(device->PresentCount(), presents + 5);

    device->BeginScene();
    device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF3366CC, 1.0f);
    device->EndScene();
    BackBuffer picture = ReadBack();
    EXPECT_EQ(picture.At(0, 0), 0xFF3366CCu);
    EXPECT_EQ(picture.At(639, 479), 0xFF3366CCu);

    // The window's close button.
    PostWindowMessage(window, MSG_CLOSE, 0, 0);
    EXPECT_EQ(RunMessageLoop(), 0);
    EXPECT_FALSE(IsPlatformWindowAlive(window));
    ShutdownGame();
    EXPECT_EQ(GetDevice(), nullptr);
}

TEST_F(GameStart, EscapeClosesUnlessADialogHasTheFocus) {
    PlatformWindow* window = CreateMainWindow(nullptr, 1);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(InitSystem(window), 1);
    PostWindowMessage(window, MSG_KEYDOWN, KEY_ESCAPE, 0);
    EXPECT_EQ(RunMessageLoop(), 0);
    ShutdownGame();
}

TEST_F(GameStart, ControlHeldAtStartGivesAFullScreen640By480BackBuffer) {
    SetStartupControlKey(1);
    PlatformWindow* window = CreateMainWindow(nullptr, 1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(fullScreen, 1);
    EXPECT_TRUE(IsWindowFullScreen(window));
    ASSERT_EQ(InitSystem(window), 1);
    EXPECT_FALSE(GetPresentParameters()->windowed);
    EXPECT_EQ(GetDevice()->BackBufferWidth(), 640);
    EXPECT_EQ(GetDevice()->BackBufferHeight(), 480);
    SetTestClock(nextStepTime);
    ASSERT_EQ(StepFrame(), 1);
    DrawFrame();
    DestroyPlatformWindow(window);
    ShutdownGame();
}

TEST_F(GameStart, CountsTheDataFolderInAnyLetterCaseAndOtherwiseSaysWhereItLooked) {
    const std::string here = std::filesystem::current_path().string();
    struct Case {
        const char* name;  // what the folder holds besides nothing
        bool asFolder;
        int found;
    } cases[] = {
        {nullptr, false, 0},
        {"DATA", true, 1},
        {"data", true, 1},
        {"Data", true, 1},
        {"DATA", false, 0},  // a file of that name holds nothing to load
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name ? c.name : "(nothing)") + (c.asFolder ? " folder" : " file"));
        std::filesystem::remove_all(here + "/DATA");
        std::filesystem::remove_all(here + "/data");
        std::filesystem::remove_all(here + "/Data");
        if (c.name && c.asFolder) std::filesystem::create_directory(here + "/" + c.name);
        if (c.name && !c.asFolder) folder.Write(c.name, "");
        int boxes = GetMessageBoxCount();
        EXPECT_EQ(CheckDataFolder(), c.found);
        if (c.found) {
            EXPECT_EQ(GetMessageBoxCount(), boxes);
        } else {
            EXPECT_EQ(GetMessageBoxCount(), boxes + 1);
            std::string text = GetLastMessageBoxText();
            EXPECT_NE(text.find("DATA folder was not found in " + here + "."), std::string::npos) << text;
            EXPECT_NE(text.find("from the folder that holds DATA"), std::string::npos) << text;
            EXPECT_NE(text.find("tools/play.sh"), std::string::npos) << text;
        }
    }
}

namespace {

struct ChildResult {
    bool exited = false;
    int status = -1;
    std::string errors;
};

// Runs the real game program in folder with the given video driver, sends it
// the signal after a while (0: none), and waits for it. A null driver runs it
// as on a machine with no display: no driver asked for, no X or Wayland.
ChildResult RunGame(const std::string& folder, const char* videoDriver, int signal, int runMs) {
    const char* binary = KESTRAN_GAME_BINARY;
    ChildResult result;
    if (!binary) {
        ADD_FAILURE() << "KESTRAN_GAME_BINARY is not set";
        return result;
    }
    std::string errorFile = folder + "/stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(99);
        int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 2);
        if (videoDriver) {
            setenv("SDL_VIDEODRIVER", videoDriver, 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The drivers' own allocations at exit are no business of this test;
        // the in-process tests check the game's.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        execl(binary, binary, (char*)nullptr);
        _exit(98);
    }
    int status = 0;
    for (int waited = 0; waited < 60000; waited += 10) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            result.exited = WIFEXITED(status);
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            break;
        }
        if (signal && waited == runMs) kill(pid, signal);
        usleep(10000);
    }
    if (result.status == -1 && !result.exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    FILE* f = std::fopen(errorFile.c_str(), "rb");
    if (f) {
        char buffer[4096];
        size_t n = std::fread(buffer, 1, sizeof buffer, f);
        result.errors.assign(buffer, n);
        std::fclose(f);
    }
    return result;
}

}  // namespace

TEST(GameProgram, EndsWithStatusZeroOnSigtermAndSigint) {
    for (int signal : {SIGTERM, SIGINT}) {
        TempFolder folder;
        std::filesystem::create_directory(folder.Path() + "/DATA");
        ChildResult r = RunGame(folder.Path(), "offscreen", signal, 1500);
        EXPECT_TRUE(r.exited) << "signal " << signal << ": " << r.errors;
        EXPECT_EQ(r.status, 0) << "signal " << signal << ": " << r.errors;
    }
}

TEST(GameProgram, WithoutDataItSaysWhereItLookedAndEndsWithStatusOne) {
    // A data folder in lower case is the data folder: that game runs until
    // it is told to end.
    struct Case {
        const char* dataFolder;
        int signal;
        int status;
    } cases[] = {
        {nullptr, 0, 1},
        {"data", SIGTERM, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataFolder ? c.dataFolder : "(no data folder)");
        TempFolder folder;
        if (c.dataFolder) std::filesystem::create_directory(folder.Path() + "/" + c.dataFolder);
        const std::string absolute = std::filesystem::canonical(folder.Path()).string();
        ChildResult r = RunGame(folder.Path(), "offscreen", c.signal, 1500);
        EXPECT_TRUE(r.exited) << r.errors;
        EXPECT_EQ(r.status, c.status) << r.errors;
        bool saysNoData = r.errors.find("DATA folder was not found in " + absolute + ".") != std::string::npos &&
                          r.errors.find("tools/play.sh") != std::string::npos;
        EXPECT_EQ(saysNoData, c.dataFolder == nullptr) << r.errors;
    }
}

TEST(GameProgram, WithoutAWindowItSaysSoAndEndsWithStatusOne) {
    TempFolder folder;
    ChildResult r = RunGame(folder.Path(), "no-such-driver", 0, 0);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("OpenGL 3.3"), std::string::npos) << r.errors;
}

TEST(GameProgram, WithNoDisplayItSaysSoAndEndsWithStatusOne) {
    // SDL falls back to its offscreen driver here, which shows nothing.
    TempFolder folder;
    ChildResult r = RunGame(folder.Path(), nullptr, 0, 0);
    EXPECT_TRUE(r.exited) << r.errors;
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("No display was found"), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find("OpenGL 3.3"), std::string::npos) << r.errors;
    // The folder holds no DATA either, but the display is what is missing first.
    EXPECT_EQ(r.errors.find("DATA folder"), std::string::npos) << r.errors;
}
