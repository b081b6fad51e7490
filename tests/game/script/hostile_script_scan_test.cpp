// Scripts made of random commands of the interpreter's table with random and
// extreme arguments (huge, negative, out of float range, NaN-like words,
// missing, over-long, random "R" forms), each run as a stage, a briefing and
// a demo through the real scenes, update and draw. The sanitizer build is
// what watches them; the scan itself only checks that the reader and the
// scenes stay within their bounds.
#include "fuzz/script_scenes.h"
#include "tests/game/story_fixture.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// The commands and their arguments: n an integer, f a float, w a word.
struct ScanCommand {
    const char* keyword;
    const char* arguments;
};
const ScanCommand SCAN_COMMANDS[] = {
    {"#WAIT", "n"},
    {"#DEMOMOVECAMERA", "fffn"},
    {"#DEMOMOVEOBJ", "ffffn"},
    {"#DEMOMOVEPLAYER", "nfffffn"},
    {"#DEMOSETOBJ", "ffff"},
    {"#DEMOSETCAMERA", "fff"},
    {"#DEMOSETPLAYER", "nfffff"},
    {"#DEMOSETTARGET", "nfff"},
    {"#DEMOOBJLOAD", "wfff"},
    {"#DEMOWAIT", "n"},
    {"#DEMORESET", ""},
    {"#DEMOEXIT", ""},
    {"#TEXT", "w"},
    {"#NOTEXT", ""},
    {"#SPDSET", "n"},
    {"#MISSONOBJ", "nfwfff"},
    {"#MISSONSTG", "f"},
    {"#KEY", ""},
    {"#COMAND", "n"},
    {"#YESNO", ""},
    {"#MAP", "nnn"},
    {"#AREASET", "ffffff"},
    {"#PLAYERSET", "nnffff"},
    {"#ENEMYSET", "nnffff"},
    {"#BATTLEMODE", ""},
    {"#DENEWAIT", "n"},
    {"#POINTWAIT", "fff"},
    {"#FADEOUT", ""},
    {"#FADEIN", ""},
    {"#FADERESET", ""},
    {"#BGM", "n"},
    {"#PARTSMOTION", "nn"},
    {"#TARGETNUM", "n"},
    {"#TARGETSET", "n"},
    {"#AMBIENT", "n"},
    {"#FOG", "n"},
    {"#SE", "n"},
    {"#PAUSE", "n"},
    {"#SCENE", "n"},
    {"#PARTSCOLLECT", "nn"},
    {"#END", ""},
};

// Random scripts from a fixed seed. std::mt19937's sequence is the same on
// every standard library; the distributions are not, so none is used.
class HostileScripts {
public:
    explicit HostileScripts(uint32_t seed) : random(seed) {}

    // Lines ending in CR LF, one command each.
    std::string Script(int commands) {
        std::string text;
        for (int i = 0; i < commands; ++i) {
            const ScanCommand& command = SCAN_COMMANDS[Below(std::size(SCAN_COMMANDS))];
            std::string line = command.keyword;
            for (const char* kind = command.arguments; *kind; ++kind) {
                // An argument left out: the command reads the next line's words.
                if (Below(16) == 0) break;
                line += Below(8) == 0 ? "," : " ";
                line += *kind == 'n' ? Number() : *kind == 'f' ? Float() : Word();
            }
            if (Below(32) == 0) line += " " + Word();  // a stray word after the arguments
            text += line + "\r\n";
        }
        return text;
    }

private:
    uint32_t Below(size_t n) { return (uint32_t)(random() % n); }
    template <size_t N>
    std::string Pick(const char* const (&words)[N]) {
        return words[Below(N)];
    }
    std::string Number() {
        static const char* const extreme[] = {
            "2147483647", "-2147483648", "4294967295", "99999999999999999999", "xFFFFFFFF", "x80000000", "x7FFFFFFF",
            "-1",         "-999999",     "R0",         "R",                    "R-5",       "R2147483647", "+15",
            "+16",        "+99999",      "-",          "x",                    "nan",       "1e39",        "abc",
        };
        // Half of them small, so that table entries are reached as well as
        // the tables' edges.
        switch (Below(4)) {
        case 0: return Pick(extreme);
        case 1: return "R" + std::to_string(1 + Below(40));
        default: return std::to_string(Below(10));
        }
    }
    std::string Float() {
        // Words that read as no finite float.
        static const char* const unbounded[] = {"1e39", "-1e39", "nan", "inf"};
        static const char* const extreme[] = {
            "3.4028236e38", "1e-46", "NaN", "-nan", "-inf", "infinity", "1e",      "--1",
            ".",            "-0",    "0x10", "1.5.5", "e5",   "R5",       "x1F",     "999999999999999999",
            "1e38",         "-3.4e38", "123456789012345678901234567890",
        };
        switch (Below(8)) {
        case 0:
        case 1: return Pick(unbounded);
        case 2: return Pick(extreme);
        default: return std::to_string((int)Below(60) - 30) + "." + std::to_string(Below(100));
        }
    }
    std::string Word() {
        static const char* const words[] = {
            "ENEMY\\Spider", "BG\\Carrier", "PLAYER\\None", "STAGE\\map_01", "no_such_file", "..\\..\\DATA\\SYSTEM\\TITLE",
            "\x83\x65\x83\x58\x83\x67", "\x81\x40\x81\x40", "\x83", "}", "{", ":label", "//", "#END", "",
        };
        switch (Below(6)) {
        case 0: return std::string(20 + Below(300), 'A' + (char)Below(26));  // over-long
        case 1: {
            // Shift-JIS text, sometimes cut after a lead byte.
            std::string text;
            for (uint32_t i = 0, n = 1 + Below(80); i < n; ++i) text += "\x83\x65";
            if (Below(2)) text += "\x83";
            return text;
        }
        default: return Pick(words);
        }
    }

    std::mt19937 random;
};

class HostileScriptScan : public StoryTest {};

// Each line's first byte, to tell which command a read position is in.
std::vector<int32_t> LineStarts(const std::string& text) {
    std::vector<int32_t> starts = {0};
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\n') starts.push_back((int32_t)i + 1);
    return starts;
}

}  // namespace

// A script that holds on a command no key ends (a long wait, a kill count
// never reached, "#END") goes on from the command after it, in the same
// scene's entry, until every command has run in each of the three scenes.
TEST_F(HostileScriptScan, RandomCommandsWithExtremeArgumentsRunInEveryScene) {
    const int SCRIPTS = 5;
    const int COMMANDS = 300;
    const int FRAMES = 200;
    const int SETTLE = SCENE_SCRIPT_KEY_FRAMES + 4;
    ASSERT_TRUE(LinkSceneScripts());
    HostileScripts scripts(26);
    for (int n = 0; n < SCRIPTS; ++n) {
        const std::string script = scripts.Script(COMMANDS);
        const std::vector<int32_t> lines = LineStarts(script);
        for (int start = 0; start < SCENE_SCRIPT_STARTS; ++start) {
            for (size_t from = 0; from < lines.size();) {
                const std::string rest = script.substr((size_t)lines[from]);
                ASSERT_TRUE(WriteSceneScript((const uint8_t*)rest.data(), rest.size()));
                RunSceneScript((SceneScriptStart)start, FRAMES, SETTLE);
                ASSERT_GE(currentScene, 0);
                ASSERT_LT(currentScene, (int)SCENE_COUNT);
                ASSERT_GE(scriptState.position, 0);
                ASSERT_LE(scriptState.position, scriptState.size);
                ASSERT_NE(std::memchr(scriptState.message, 0, sizeof scriptState.message), nullptr);
                // The line the script stopped in, counted in the rest that
                // ran (a scene that loads its script again starts it over).
                size_t held = 0;
                while (from + held + 1 < lines.size() && lines[from + held + 1] - lines[from] <= scriptState.position)
                    ++held;
                from += held + 1;
            }
        }
    }
}
