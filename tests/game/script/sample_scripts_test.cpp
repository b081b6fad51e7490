#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/texture_cache.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/machine.h"
#include "game/combat/mission_battle.h"
#include "game/combat/player_machine.h"
#include "game/combat/stage.h"
#include "game/script/script_commands.h"
#include "game/script/script_reader.h"
#include "game/shell/bitmap_font.h"
#include "platform/os/paths.h"
#include "platform/os/sjis.h"
#include "tests/game/game_fixture.h"
#include "tests/game/parts/parts_fixture.h"
#include "tools/sample_data/mission_files.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// What each command reads: n number, f float, w word, t message text, and
// the files named: m map n n n, o "DATA\%s.QMD", d "DATA\%s.x", b music.
const std::map<std::string, std::string> ARGUMENTS = {
    {"#WAIT", "n"},       {"#DEMOMOVECAMERA", "fffn"}, {"#DEMOMOVEOBJ", "ffffn"}, {"#DEMOMOVEPLAYER", "nfffffn"},
    {"#DEMOSETOBJ", "ffff"}, {"#DEMOSETCAMERA", "fff"}, {"#DEMOSETPLAYER", "nfffff"}, {"#DEMOSETTARGET", "nfff"},
    {"#DEMOOBJLOAD", "dfff"}, {"#DEMOWAIT", "n"},      {"#DEMORESET", ""},         {"#DEMOEXIT", ""},
    {"#TEXT", "t"},       {"#NOTEXT", ""},            {"#SPDSET", "n"},           {"#MISSONOBJ", "nfofff"},
    {"#MISSONSTG", "f"},  {"#KEY", ""},               {"#COMAND", "n"},           {"#YESNO", ""},
    {"#MAP", "m"},        {"#AREASET", "ffffff"},     {"#PLAYERSET", "nnffff"},   {"#ENEMYSET", "nnffff"},
    {"#BATTLEMODE", ""},  {"#DENEWAIT", "n"},         {"#POINTWAIT", "fff"},      {"#FADEOUT", ""},
    {"#FADEIN", ""},      {"#FADERESET", ""},         {"#BGM", "b"},              {"#PARTSMOTION", "nn"},
    {"#TARGETNUM", "n"},  {"#TARGETSET", "n"},        {"#AMBIENT", "n"},          {"#FOG", "n"},
    {"#SE", "n"},         {"#PAUSE", "n"},            {"#SCENE", "n"},            {"#PARTSCOLLECT", "nn"},
    {"#END", ""},
};

bool IsNumber(const std::string& w) {
    size_t i = (!w.empty() && (w[0] == '-' || w[0] == 'R')) ? 1 : 0;
    if (!w.empty() && w[0] == 'x') return w.size() > 1 && w.find_first_not_of("0123456789ABCDEF", 1) == std::string::npos;
    return w.size() > i && w.find_first_not_of("0123456789", i) == std::string::npos;
}

bool IsFloat(const std::string& w) {
    size_t i = (!w.empty() && w[0] == '-') ? 1 : 0;
    return w.size() > i && w.find_first_not_of("0123456789.", i) == std::string::npos;
}

std::string Word() {
    char word[SCRIPT_WORD_MAX + 1];
    ReadScriptWord(word, sizeof word);
    return word;
}

// One command as read: its keyword and the words of its arguments.
struct Command {
    std::string keyword;
    std::vector<std::string> arguments;
};

// Reads a whole script as commands by the table above, reporting what does
// not fit it; the files it names go into files.
std::vector<Command> ReadCommands(const char* name, std::set<std::string>* files) {
    std::vector<Command> commands;
    LoadScript(name);
    EXPECT_GT(scriptState.size, 0) << name;
    while (SkipToScriptCommand()) {
        Command command{Word(), {}};
        auto found = ARGUMENTS.find(command.keyword);
        if (found == ARGUMENTS.end()) {
            ADD_FAILURE() << name << ": not a command: " << command.keyword;
            break;
        }
        for (char kind : found->second) {
            if (kind == 'f' && command.keyword == "#DEMOSETTARGET" && std::stoi(command.arguments[0]) > 2) break;
            char path[64];
            if (kind == 'm') {
                int n[3];
                for (int& v : n) {
                    std::string w = Word();
                    EXPECT_TRUE(IsNumber(w)) << name << " " << command.keyword << " " << w;
                    command.arguments.push_back(w);
                    v = std::atoi(w.c_str());
                }
                std::snprintf(path, sizeof path, "DATA\\STAGE\\map_%02d.x", n[0]);
                files->insert(path);
                if (n[1]) {
                    std::snprintf(path, sizeof path, "DATA\\STAGE\\map_obj%02d.x", n[1]);
                    files->insert(path);
                }
                if (n[2]) {
                    std::snprintf(path, sizeof path, "DATA\\BG\\map_sky%02d.x", n[2]);
                    files->insert(path);
                }
                continue;
            }
            std::string w = Word();
            command.arguments.push_back(w);
            if (kind == 'n' || kind == 'f') {
                EXPECT_TRUE(kind == 'n' ? IsNumber(w) : IsFloat(w)) << name << " " << command.keyword << " " << w;
            }
            if (kind == 'o' || kind == 'd') {
                EXPECT_LE(w.size(), (size_t)SCRIPT_FILE_WORD_MAX) << w;
                files->insert("DATA\\" + w + (kind == 'o' ? ".QMD" : ".x"));
            }
            if (kind == 'b' && w != "-1") {
                std::snprintf(path, sizeof path, "DATA\\BGM\\BGM%02d.ogg", std::atoi(w.c_str()));
                files->insert(path);
            }
            if (kind == 't') {
                // Every character of a message is on the font pages.
                for (size_t i = 0; i < w.size(); i += 2)
                    EXPECT_GE(FindFontGlyph(w.c_str() + i), 0) << name << ": " << SjisToUtf8(w.substr(i, 2));
            }
        }
        commands.push_back(command);
    }
    return commands;
}

TEST(SampleScripts, ReadAsCommandsEndingOnTheEndAndNameFilesThatExist) {
    ScopedCurrentFolder here(SampleDataFolder());
    std::set<std::string> named, used;
    std::map<std::string, std::vector<Command>> scripts;
    for (int i = 0; i < sampleScriptCount; i++) {
        const char* name = sampleScripts[i].name;
        SCOPED_TRACE(name);
        scripts[name] = ReadCommands(name, &named);
        ASSERT_FALSE(scripts[name].empty());
        EXPECT_EQ(scripts[name].back().keyword, "#END");
        for (const Command& c : scripts[name]) used.insert(c.keyword);
        // Shift-JIS with CR LF throughout.
        const std::string text(scriptState.text, scriptState.size);
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
            EXPECT_TRUE(at > 0 && text[at - 1] == '\r');
    }
    FreeScript();
    for (int k = 1; k <= 7; k++)
        for (const char* kind : {"Misson", "Demo", "Stage"}) {
            char name[16];
            std::snprintf(name, sizeof name, "%s%02d", kind, k);
            EXPECT_TRUE(scripts.count(name)) << name;
        }
    for (const std::string& file : named) EXPECT_TRUE(FileExists(ResolvePath(file))) << file;
    // Every command but the arena's battle start.
    for (const auto& [keyword, arguments] : ARGUMENTS) {
        EXPECT_TRUE(keyword == "#BATTLEMODE" || used.count(keyword)) << keyword;
    }

    auto mapOf = [&](const char* name) {
        for (const Command& c : scripts[name])
            if (c.keyword == "#MAP") return std::atoi(c.arguments[0].c_str());
        return -1;
    };
    std::set<int> stageMaps;
    bool rival = false;
    for (int k = 1; k <= 7; k++) {
        char stage[16], demo[16];
        std::snprintf(stage, sizeof stage, "Stage%02d", k);
        std::snprintf(demo, sizeof demo, "Demo%02d", k);
        stageMaps.insert(mapOf(stage));
        // A demo on the side-view map would turn its camera into the side view.
        EXPECT_NE(mapOf(demo), 7) << demo;
        for (const Command& c : scripts[stage])
            if (c.keyword == "#PLAYERSET" && c.arguments[0] == "1" && std::atoi(c.arguments[1].c_str()) < 0) rival = true;
    }
    EXPECT_TRUE(stageMaps.count(7));
    EXPECT_TRUE(stageMaps.count(3) || stageMaps.count(4) || stageMaps.count(6));
    EXPECT_TRUE(rival);
}

}  // namespace

namespace {

bool Inside(const float* p) {
    for (int axis = 0; axis < 3; axis++)
        if (!(p[axis] > areaMin[axis] && p[axis] < areaMax[axis])) return false;
    return true;
}

// The ten steps a mission battle's entry runs set up the whole stage: its
// map, the area, the player and every enemy inside the area, and something
// to count the clear by.
class SampleStages : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        here = std::make_unique<ScopedCurrentFolder>(SampleDataFolder());
        ResetPartGlobals();
    }
    void TearDown() override {
        for (Mesh** mesh : {&stageMesh, &stageObjectMesh, &skyMesh}) {
            FreeMesh(*mesh);
            *mesh = nullptr;
        }
        for (Enemy& enemy : enemies) FreeModel(enemy.model);
        std::memset(enemies, 0, sizeof enemies);
        FreeMachineEffects();
        ResetPartGlobals();
        FreeScript();
        std::memset(&scriptState, 0, sizeof scriptState);
        sideViewStage = stageNumber = 0;
        targetCount = defeatCount = 0;
        cameraMode = CAMERA_SHOWCASE;
        ReleaseTextureCache();
        here.reset();
        DeviceTest::TearDown();
    }
    std::unique_ptr<ScopedCurrentFolder> here;
};

TEST_F(SampleStages, TheFirstTenStepsSetUpEachStage) {
    for (int k = 1; k <= 7; k++) {
        char name[16];
        std::snprintf(name, sizeof name, "Stage%02d", k);
        SCOPED_TRACE(name);
        targetCount = -1;
        LoadScript(name);
        for (int i = 0; i < 10; i++) StepScript();
        EXPECT_NE(stageMesh, nullptr);
        EXPECT_TRUE(Inside(machines[0].position));
        int placed = 0, marked = 0;
        for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) {
            if (!enemies[slot].active) continue;
            placed++;
            marked += enemies[slot].countsAsKill;
            EXPECT_TRUE(Inside(enemies[slot].position)) << slot;
        }
        const bool rival = enemies[ENEMY_SLOT_OPPONENT].active == 1;
        EXPECT_TRUE(!rival || Inside(machines[1].position));
        // The point stage places its enemies later.
        EXPECT_TRUE(k == 2 || placed + rival > 0);
        EXPECT_TRUE(targetCount > 0 || (targetCount == 0 && marked > 0));
        EXPECT_LE(targetCount, placed + rival + (k == 2 ? 2 : 0));
    }
}

}  // namespace
