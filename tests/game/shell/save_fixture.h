#pragma once
// A game folder of its own for tests that write save files: DATA points at
// the shared sample data, "save" is empty, and the game's records are reset
// around each test.
#include "engine/input.h"
#include "engine/texture_cache.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/save_file.h"
#include "game/shell/scene.h"
#include "tests/game/game_fixture.h"
#include "tests/game/parts/parts_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline void ResetSaveGlobals() {
    ResetPartGlobals();
    ResetInputState();
    std::memset(pilotName, 0, sizeof pilotName);
    std::memset(machineName, 0, sizeof machineName);
    std::memset(savePreviewText, 0, sizeof savePreviewText);
    saveSlotNumber = 0;
    saveFailureStep = SAVE_STEP_NONE;
    saveWriteLimit = 0;
    missionNumber = 0;
    currentScene = SCENE_MAIN_MENU;
}

// The bytes of a whole file; empty when it cannot be read.
inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SaveFolderTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        std::filesystem::create_directory_symlink(SampleDataFolder() + "/DATA", folder.Path() + "/DATA");
        std::filesystem::create_directory(folder.Path() + "/save");
        here = std::make_unique<ScopedCurrentFolder>(folder.Path());
        ResetSaveGlobals();
    }
    void TearDown() override {
        ResetSaveGlobals();
        ReleaseTextureCache();
        here.reset();
        DeviceTest::TearDown();
    }
    std::string SavePath(int slot) const {
        char name[32];
        std::snprintf(name, sizeof name, "/save/data%02d.dat", slot);
        return folder.Path() + name;
    }
    void WriteSave(int slot, const std::string& bytes) const {
        std::ofstream(SavePath(slot), std::ios::binary | std::ios::trunc) << bytes;
    }
    TempFolder folder;
    std::unique_ptr<ScopedCurrentFolder> here;
};
