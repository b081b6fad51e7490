#pragma once
// The story's scenes (briefing, demo, mission battle) on the sample data,
// through the real device: each Step runs the current scene's update with
// the keys given down and then the draw of the scene it left running, as
// the main loop does.
#include "engine/image.h"
#include "engine/mesh.h"
#include "engine/music.h"
#include "engine/particle.h"
#include "engine/render_state.h"
#include "engine/texture_cache.h"
#include "fuzz/script_scenes.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/explosions.h"
#include "game/combat/machine.h"
#include "game/combat/mission_battle.h"
#include "game/combat/player_machine.h"
#include "game/combat/stage.h"
#include "game/script/script_reader.h"
#include "game/shell/bitmap_font.h"
#include "game/shell/loading_scene.h"
#include "game/shell/main_menu.h"
#include "game/shell/message_window.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/scene.h"
#include "game/shell/title.h"
#include "tests/game/game_fixture.h"
#include "tests/game/parts/parts_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

// Frees and clears what the story's scenes hold between tests.
inline void ResetStoryGlobals() { ResetSceneScriptGlobals(); }

class StoryTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        LinkSampleData();
        here = std::make_unique<ScopedCurrentFolder>(folder.Path());
        ResetStoryGlobals();
        sounds.Start();
        keys.Start();
        SetPerspective(0.7853982f, 1.0f, 1500.0f);
        SetDefaultMachine();
    }
    void TearDown() override {
        keys.Stop();
        StopAllMusic();
        sounds.Stop();
        ResetStoryGlobals();
        // What the game frees at shutdown, so that no picture or mesh a
        // battle loaded outlives this test's device.
        FreeBattleResources();
        here.reset();
        DeviceTest::TearDown();
    }
    // A script of the sample data's script folder, replaced for this test;
    // lines end in CR LF.
    void WriteScript(const char* name, const std::string& lines) {
        std::string text;
        for (char c : lines) {
            if (c == '\n') text += "\r\n";
            else text += c;
        }
        // The sample's script is a link into the shared folder: it goes, and
        // the test's own takes its place.
        const std::string relative = std::string("DATA/SCRIPT/") + name + ".evs";
        std::remove((folder.Path() + "/" + relative).c_str());
        folder.Write(relative, text);
    }
    void Step(std::initializer_list<uint32_t> down = {}) {
        keys.Step(down);
        sceneUpdateFunctions[currentScene]();
        sceneDrawFunctions[currentScene]();
    }
    void Steps(int n, std::initializer_list<uint32_t> down = {}) {
        for (int i = 0; i < n; ++i) Step(down);
    }
    // A key pressed for one update and let go in the next.
    void Tap(uint32_t key) {
        Step({key});
        Step({});
    }
    // The sample data, shared by the whole test program, seen through links
    // from this test's own folder; only the scripts' folder is the test's,
    // so that a test may replace a script.
    void LinkSampleData() {
        const std::string shared = SampleDataFolder() + "/DATA";
        const std::string own = folder.Path() + "/DATA";
        mkdir(own.c_str(), 0755);
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(shared)) {
            const std::string name = entry.path().filename().string();
            if (name != "SCRIPT") {
                std::filesystem::create_directory_symlink(entry.path(), own + "/" + name);
                continue;
            }
            mkdir((own + "/SCRIPT").c_str(), 0755);
            for (const std::filesystem::directory_entry& script : std::filesystem::directory_iterator(entry.path())) {
                std::filesystem::create_symlink(script.path(), own + "/SCRIPT/" + script.path().filename().string());
            }
        }
    }
    TempFolder folder;
    std::unique_ptr<ScopedCurrentFolder> here;
    SampleSounds sounds;
    InjectedKeys keys;
};

// Virtual-key codes the tests press.
enum : uint32_t {
    VK_RETURN_KEY = 0x0D,
    VK_SPACE_KEY = 0x20,
    VK_LEFT_KEY = 0x25,
    VK_UP_KEY = 0x26,
    VK_RIGHT_KEY = 0x27,
    VK_DOWN_KEY = 0x28,
    VK_S_KEY = 0x53,
    VK_V_KEY = 0x56,
    VK_X_KEY = 0x58,
    VK_Z_KEY = 0x5A,
};

// Lit pixels of the back buffer within a rectangle, every step-th pixel.
inline int CountLit(const BackBuffer& picture, int x0, int y0, int x1, int y1, int step = 2) {
    int lit = 0;
    for (int y = y0; y < y1; y += step)
        for (int x = x0; x < x1; x += step)
            if (picture.At(x, y) & 0xFFFFFF) ++lit;
    return lit;
}
