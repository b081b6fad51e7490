#include "game/script/script_reader.h"
#include "platform/os/game_rand.h"
#include "tests/support/headless.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class ScriptReader : public ::testing::Test {
protected:
    void SetUp() override {
        cwd = std::make_unique<ScopedCurrentFolder>(folder.Path());
        std::memset(scriptState.variables, 0, sizeof scriptState.variables);
    }
    void TearDown() override {
        FreeScript();
        std::memset(scriptState.variables, 0, sizeof scriptState.variables);
        cwd.reset();
    }
    void Load(const std::string& text, const char* name = "t") {
        folder.Write(std::string("DATA/SCRIPT/") + name + ".evs", text);
        LoadScript(name);
    }
    TempFolder folder;
    std::unique_ptr<ScopedCurrentFolder> cwd;
};

// Runs reads named by letters: n number, w word, f float, c the command skip
// (its result) and then a word. Each read's value is printed into one string.
std::vector<std::string> Read(const char* reads) {
    std::vector<std::string> out;
    char text[64];
    for (const char* r = reads; *r; r++) {
        char word[SCRIPT_WORD_MAX + 1];
        switch (*r) {
            case 'n': std::snprintf(text, sizeof text, "%d", ReadScriptNumber()); out.push_back(text); break;
            case 'f': std::snprintf(text, sizeof text, "%.9g", ReadScriptFloat()); out.push_back(text); break;
            case 'w': ReadScriptWord(word, sizeof word); out.push_back(word); break;
            case 'c':
                out.push_back(std::to_string(SkipToScriptCommand()));
                ReadScriptWord(word, sizeof word);
                out.push_back(word);
                break;
        }
    }
    return out;
}

struct ReadCase {
    std::string text;
    const char* reads;
    std::vector<std::string> values;
    int position;  // after the reads
};

TEST_F(ScriptReader, ReadsWordsNumbersAndSkips) {
    const std::string longWord(200, 'A');
    const ReadCase cases[] = {
        {"x1F", "n", {"31"}, 3},
        {"x1f", "n", {"1"}, 2},  // lower case is no hex digit: the f stays
        {"-12", "n", {"-12"}, 3},
        {"+3", "n", {"0"}, 2},
        {"+16", "n", {"0"}, 3},  // past the variables
        {"R1", "n", {"0"}, 2},
        {"R0", "n", {"0"}, 2},
        {"-", "n", {"0"}, 1},
        {"1,2,3", "nnn", {"1", "2", "3"}, 5},
        {"4294967297", "n", {"1"}, 10},  // wraps in 32 bits
        {"2147483648", "n", {"-2147483648"}, 10},
        {"-2147483648", "n", {"-2147483648"}, 11},
        {"word\r\nnext", "w", {"word"}, 6},
        {"12\r\nnext", "n", {"12"}, 2},
        {"word}\r\n#X", "wc", {"word", "1", "#X"}, 9},
        // Trail bytes with the value of "}" or a blank stay in the word.
        {"\x83}\x82 Z end", "w", {"\x83}\x82 Z"}, 6},
        {"ab\x82", "w", {"ab\x82"}, 3},  // a last lead byte alone
        {"abc", "ww", {"abc", ""}, 3},
        {"#A\r\n// note", "cc", {"1", "#A", "0", ""}, 11},
        {"// a\r\n\r\n:label\r\n{\r\n}\r\n\t #X 5", "cn", {"1", "#X", "5"}, 28},
        {",#X", "c", {"1", "#X"}, 3},  // the word's own blank skip takes the comma
        {" \n#X", "w", {"#X"}, 4},
        {longWord + " B", "ww", {std::string(127, 'A'), "B"}, 202},
        {"1.00000000000000000000000000005 2", "fn", {"1", "2"}, 33},
        {"1.5 7", "fn", {"1.5", "7"}, 5},
        {"1.5 7", "nn", {"1", "0"}, 1},  // the point stops a number
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        Load(c.text);
        EXPECT_EQ(Read(c.reads), c.values);
        EXPECT_EQ(scriptState.position, c.position);
    }
}

TEST_F(ScriptReader, AWordTooLongIsCutAtTheFirstCharacterThatDoesNotFit) {
    const struct {
        std::string text;
        int capacity;  // bytes, the terminator's included
        std::string word;
        int position;  // the whole word and its blank are consumed
    } cases[] = {
        // A single-byte character after the one that did not fit is not
        // spliced onto the cut.
        {"ab\x82\xa0" "c next", 4, "ab", 6},
        {"abc\x82\xa0" "de next", 5, "abc", 8},
        {"a\x82\xa0" "b next", 4, "a\x82\xa0", 5},
        {"\x82\xa0" "a next", 2, "", 4},
        {"abcd\x82\xa0" "e next", 4, "abc", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " into " + std::to_string(c.capacity));
        Load(c.text);
        char word[8];
        std::memset(word, 'X', sizeof word);
        ReadScriptWord(word, c.capacity);
        EXPECT_EQ(std::string(word), c.word);
        EXPECT_EQ(scriptState.position, c.position);
        EXPECT_EQ(Read("w"), std::vector<std::string>{"next"});
    }
}

TEST_F(ScriptReader, PrefixesReadVariablesAndTheRandomGenerator) {
    Load("+3 +15 R6 R0");
    scriptState.variables[3] = 7;
    scriptState.variables[15] = -4;
    SetGameRandState(1);
    const int first = GameRand() % 6;
    GameRand();  // R0 draws a number too
    const int third = GameRand();
    SetGameRandState(1);
    EXPECT_EQ(Read("nnnn"), (std::vector<std::string>{"7", "-4", std::to_string(first), "0"}));
    EXPECT_EQ(GameRand(), third);
}

TEST_F(ScriptReader, AMissingFileAfterAPresentOneReadsEmpty) {
    Load("#TEXT hello\r\n#END\r\n");
    EXPECT_EQ(scriptState.size, 19);
    LoadScript("absent");
    EXPECT_EQ(scriptState.text, nullptr);
    EXPECT_EQ(scriptState.size, 0);
    EXPECT_EQ(Read("cnfw"), (std::vector<std::string>{"0", "", "0", "0", ""}));
    EXPECT_EQ(scriptState.position, 0);
}

struct FloatCase {
    const char* word;
    float value;
};

const FloatCase FLOAT_CASES[] = {
    {"1.5", 1.5f}, {"-.5", -0.5f}, {"+2.", 2.0f}, {"1e3", 1000.0f}, {"2D-1", static_cast<float>(0.2)},
    {"0.1", static_cast<float>(0.1)}, {"1.5x", 1.5f}, {"e5", 0.0f}, {"inf", 0.0f}, {"nan", 0.0f},
    {"0x10", 0.0f}, {"", 0.0f}, {"3e", 3.0f}, {"-", 0.0f}, {"1e99", HUGE_VALF}, {"-1e-99", -0.0f},
};

void ExpectFloatTable() {
    for (const FloatCase& c : FLOAT_CASES) {
        SCOPED_TRACE(c.word);
        const float value = ParseScriptFloat(c.word);
        EXPECT_EQ(std::memcmp(&value, &c.value, sizeof value), 0) << value;
    }
}

TEST_F(ScriptReader, FloatsReadTheRuntimeFormOnly) { ExpectFloatTable(); }

TEST_F(ScriptReader, FloatsIgnoreACommaDecimalLocale) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"};
    const char* chosen = nullptr;
    for (const char* name : locales)
        if (std::setlocale(LC_NUMERIC, name)) {
            chosen = name;
            break;
        }
    if (!chosen) GTEST_SKIP() << "no comma-decimal locale installed";
    ExpectFloatTable();
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
