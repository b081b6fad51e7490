#include "platform/os/clock.h"
#include "platform/os/game_rand.h"
#include "platform/os/paths.h"
#include "platform/os/sjis.h"
#include "platform/os/window.h"
#include "tests/support/child_run.h"
#include "tests/support/headless.h"
#include "tests/support/hostile_paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

TEST(GameRand, ReproducesTheUnseededRuntimeSequence) {
    SetGameRandState(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) EXPECT_EQ(GameRand(), value);
    // The state wraps in 32 bits and results stay within 15 bits.
    SetGameRandState(0xFFFFFFFFu);
    EXPECT_EQ(GameRand(), (int)(((0xFFFFFFFFu * 214013u + 2531011u) >> 16) & 0x7FFF));
    SetGameRandState(1);
}

TEST(Clock, TestClockIsSetAndAdvanced) {
    SetTestClock(5000);
    EXPECT_EQ(GetTimeMs(), 5000u);
    AdvanceTestClock(16);
    EXPECT_EQ(GetTimeMs(), 5016u);
    // 64-bit: no wrap past 2^32 ms.
    SetTestClock(0xFFFFFFF0ull);
    AdvanceTestClock(0x20);
    EXPECT_EQ(GetTimeMs(), 0x100000010ull);
    UseRealClock();
    uint64_t a = GetTimeMs();
    SleepMs(2);
    EXPECT_GE(GetTimeMs(), a + 2);
}

TEST(ShiftJis, LeadBytesOfCodePage932) {
    struct Case {
        unsigned char byte;
        bool lead;
    } cases[] = {{0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false}, {0xDF, false},
                 {0xE0, true},  {0xFC, true}, {0xFD, false}, {0x5C, false}, {0x41, false}};
    for (const Case& c : cases) EXPECT_EQ(IsSjisLeadByte(c.byte), c.lead) << (int)c.byte;
}

TEST(ShiftJis, ConvertsBothWaysWithCodePage932Rules) {
    // "表" ends in 0x5C; the backslash and tilde stay ASCII (not yen/overline);
    // "①" is one of the vendor extension rows.
    const std::string sjis = "\x95\x5C\\~\x87\x40";
    const std::string utf8 = "\xE8\xA1\xA8\\~\xE2\x91\xA0";
    EXPECT_EQ(SjisToUtf8(sjis), utf8);
    EXPECT_EQ(Utf8ToSjis(utf8), sjis);
    // A lone lead byte at the end is replaced, not dropped with the rest.
    EXPECT_EQ(SjisToUtf8("A\x81"), "A\xEF\xBF\xBD");
    EXPECT_EQ(Utf8ToSjis("A\xF0\x9F\x98\x80" "B"), "A?B");
}

TEST(ResolvePath, MatchesEachComponentIgnoringCase) {
    TempFolder folder;
    folder.Write("DATA/Stage/Map_01.X", "mesh");
    folder.Write("DATA/SOUND/a.wav", "wave");
    // "表" (0x95 0x5C): its trail byte must not become a separator.
    folder.Write("DATA/\x95\x5C/\x95\x5C.txt", "text");
    ScopedCurrentFolder here(folder.Path());

    struct Case {
        const char* game;
        const char* host;
    } cases[] = {
        {"DATA\\STAGE\\map_01.x", "DATA/Stage/Map_01.X"},
        {"data\\stage\\MAP_01.X", "DATA/Stage/Map_01.X"},
        {"DATA/Stage/Map_01.X", "DATA/Stage/Map_01.X"},
        {"DATA\\sound\\A.WAV", "DATA/SOUND/a.wav"},
        {"DATA\\\x95\x5C\\\x95\x5C.TXT", "DATA/\x95\x5C/\x95\x5C.txt"},
        // Missing: the existing prefix is matched, the rest kept as written.
        {"data\\STAGE\\missing.x", "DATA/Stage/missing.x"},
        {"nothing\\here.x", "nothing/here.x"},
        {"save\\data01.dat", "save/data01.dat"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.game), c.host) << c.game;
    EXPECT_TRUE(FileExists(ResolvePath("data\\stage\\map_01.x")));
    EXPECT_FALSE(FileExists(ResolvePath("data\\stage\\missing.x")));
    EXPECT_EQ(ResolvePath(""), "");
}

TEST(ResolvePath, PrefersTheExactNameWhenSeveralMatch) {
    TempFolder folder;
    folder.Write("DATA/bgm.ogg", "a");
    folder.Write("DATA/BGM.ogg", "b");
    ScopedCurrentFolder here(folder.Path());
    EXPECT_EQ(ResolvePath("DATA\\BGM.ogg"), "DATA/BGM.ogg");
    EXPECT_EQ(ResolvePath("DATA\\bgm.ogg"), "DATA/bgm.ogg");
    // Neither exact: the first in sorted order, the same on every run.
    EXPECT_EQ(ResolvePath("DATA\\Bgm.OGG"), "DATA/BGM.ogg");
}

TEST(ReadWholeFile, RefusesAtOnceWhatIsNotAPlainFileOrIsTooLarge) {
    TempFolder folder;
    folder.Write("plain.bin", "plain bytes");
    const std::string at = folder.Path() + "/";
    for (HostilePath kind : {HOSTILE_FIFO, HOSTILE_ZERO_DEVICE, HOSTILE_OVER_LIMIT})
        ASSERT_TRUE(MakeHostilePath(at + std::to_string(kind), kind)) << HostilePathName(kind);

    struct Case {
        const char* name;
        std::string path;
        bool accepted;
        std::string bytes;  // what the read leaves; a refusal leaves nothing
    } cases[] = {
        {"a plain file", at + "plain.bin", true, "plain bytes"},
        {"a missing file", at + "missing.bin", false, ""},
        {"a folder", folder.Path(), false, ""},
        {HostilePathName(HOSTILE_FIFO), at + std::to_string(HOSTILE_FIFO), false, ""},
        {HostilePathName(HOSTILE_ZERO_DEVICE), at + std::to_string(HOSTILE_ZERO_DEVICE), false, ""},
        {HostilePathName(HOSTILE_OVER_LIMIT), at + std::to_string(HOSTILE_OVER_LIMIT), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildOutcome outcome = RunInChild(
            [&] {
                std::vector<uint8_t> bytes;
                bool accepted = ReadWholeFile(c.path, &bytes);
                return accepted == c.accepted && std::string(bytes.begin(), bytes.end()) == c.bytes;
            },
            HOSTILE_HANG_SECONDS);
        EXPECT_TRUE(outcome.finished) << "hung or crashed";
        EXPECT_TRUE(outcome.result);
        EXPECT_LT(outcome.megabytes, HOSTILE_MEGABYTES);
    }
}

TEST(OpenPlainFile, GivesABlockingDescriptorAndRefusesWithoutTouchingTheRest) {
    TempFolder folder;
    const std::string plain = folder.Path() + "/plain.bin";
    const std::string fifo = folder.Path() + "/fifo";
    folder.Write("plain.bin", "0123456789");
    ASSERT_TRUE(MakeHostilePath(fifo, HOSTILE_FIFO));

    uint64_t size = 0;
    int fd = OpenPlainFile(plain, O_RDONLY, 0, 0, &size);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "reads must wait as usual";
    close(fd);

    // Over the size asked for: refused, and the file stays as it was.
    EXPECT_EQ(OpenPlainFile(plain, O_RDONLY, 0, 9), -1);
    EXPECT_EQ(errno, EFBIG);
    fd = OpenPlainFile(plain, O_WRONLY | O_TRUNC, 0, 0, &size);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(size, 0u);
    close(fd);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadWholeFile(plain, &bytes));
    EXPECT_TRUE(bytes.empty()) << "a plain file is truncated once it is known to be one";

    // A FIFO for writing with nobody reading would block a plain open for
    // ever; for reading, with nobody writing, too.
    struct Case {
        const char* name;
        int flags;
    } cases[] = {{"writing", O_WRONLY | O_CREAT | O_TRUNC}, {"reading", O_RDONLY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildOutcome outcome = RunInChild(
            [&] {
                errno = 0;
                return OpenPlainFile(fifo, c.flags, 0644, 0) == -1 && errno != 0;
            },
            HOSTILE_HANG_SECONDS);
        EXPECT_TRUE(outcome.finished) << "hung or crashed";
        EXPECT_TRUE(outcome.result);
    }
}

TEST(Window, OnlyAnInvisibleDriverNobodyAskedForMeansNoDisplay) {
    struct Case {
        const char* driver;
        const char* requested;
        bool noDisplay;
    } cases[] = {
        {"offscreen", nullptr, true}, {"dummy", nullptr, true},     {"offscreen", "", true},
        {"offscreen", "offscreen", false}, {"dummy", "dummy", false}, {"offscreen", "x11,offscreen", false},
        {"x11", nullptr, false},      {"wayland", nullptr, false},  {nullptr, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInvisibleVideoDriver(c.driver, c.requested), c.noDisplay)
            << (c.driver ? c.driver : "null") << " / " << (c.requested ? c.requested : "unset");
}
