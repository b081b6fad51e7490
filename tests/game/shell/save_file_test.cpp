#include "game/parts/catalogue.h"
#include "platform/os/message_box.h"
#include "tests/game/shell/save_fixture.h"
#include "tests/support/child_run.h"
#include "tests/support/hostile_paths.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The fixture file, written byte by byte at the record's offsets so that a
// fault shared by the encoder and the decoder cannot hide.
struct FixtureValues {
    const char* pilotUtf8 = "テスト操縦者";
    const char* machine = "Fixture Mk2";
    int8_t partIds[8] = {2, 1, 3, 1, 2, 4, 2, 4};
    float Paint(int c, int v) const { return 0.01f * (float)(c * 9 + v + 1); }
    int8_t mission = 6;
    int32_t Unlocked(int c) const { return (int32_t)(0x0FFFFFFFu | ((uint32_t)c << 28)); }
    int32_t JoySlot(int i) const { return 18 - i; }
};

void Put32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = (char)((value >> (8 * i)) & 0xFF);
}

void PutFloatAt(std::string& bytes, size_t at, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Put32(bytes, at, bits);
}

std::string FixtureBytes(const FixtureValues& f = FixtureValues()) {
    std::string bytes(532, '\0');
    const std::string pilot = Sjis(f.pilotUtf8);
    bytes.replace(0x000, pilot.size(), pilot);
    bytes.replace(0x028, std::strlen(f.machine), f.machine);
    for (int c = 0; c < 8; ++c) bytes[0x050 + c] = (char)f.partIds[c];
    for (int c = 0; c < 8; ++c)
        for (int v = 0; v < 9; ++v) PutFloatAt(bytes, 0x05C + 36 * c + 4 * v, f.Paint(c, v));
    bytes[0x1C4] = (char)f.mission;
    for (int c = 0; c < 8; ++c) Put32(bytes, 0x1C8 + 4 * c, (uint32_t)f.Unlocked(c));
    for (int i = 0; i < 11; ++i) Put32(bytes, 0x1E8 + 4 * i, (uint32_t)f.JoySlot(i));
    return bytes;
}

// What a load may change, copied whole so that a failed load can be shown to
// have changed nothing.
struct GameSnapshot {
    char pilot[40], machine[40];
    PartSlot slots[PART_SLOT_COUNT];
    PaintColours paint[PART_SLOT_COUNT];
    int32_t unlocked[PART_CATEGORY_COUNT];
    int joyMap[KEY_MAP_SIZE];
    int mission;

    static GameSnapshot Take() {
        GameSnapshot s;
        std::memset(&s, 0, sizeof s);
        std::memcpy(s.pilot, pilotName, 40);
        std::memcpy(s.machine, machineName, 40);
        std::memcpy(s.slots, partSlots, sizeof s.slots);
        std::memcpy(s.paint, paintColours, sizeof s.paint);
        std::memcpy(s.unlocked, unlockedParts, sizeof s.unlocked);
        std::memcpy(s.joyMap, joyButtonMap, sizeof s.joyMap);
        s.mission = missionNumber;
        return s;
    }
    bool operator==(const GameSnapshot& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

class SaveFile : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        SetDefaultMachine();
        selectedCategory = -1;
        std::strcpy(pilotName, "Before");
        std::strcpy(machineName, "Old machine");
        // Buttons outside 4-14 are not in the file: marked so that a load
        // touching them shows.
        for (int b : {0, 1, 2, 3, 15, 16, 17, 18}) joyButtonMap[b] = 11;
    }
    bool Load(int slot) {
        saveSlotNumber = (int8_t)slot;
        SaveRecord record;
        return record.SaveOrLoad(false);
    }
    bool Save(int slot) {
        saveSlotNumber = (int8_t)slot;
        SaveRecord record;
        return record.SaveOrLoad(true);
    }
    std::string LastBox() const { return SjisToUtf8(GetLastMessageBoxText()); }
};

}  // namespace

TEST_F(SaveFile, TheFixtureLoadsIntoEveryFieldAndSavesBackToTheSameBytes) {
    const FixtureValues f;
    const std::string bytes = FixtureBytes(f);
    WriteSave(7, bytes);
    ASSERT_TRUE(Load(7));

    EXPECT_EQ(SjisToUtf8(pilotName), f.pilotUtf8);
    EXPECT_STREQ(machineName, f.machine);
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(partSlots[c].selectedId, f.partIds[c]) << c;
        EXPECT_EQ(partSlots[c].equippedId, f.partIds[c]) << c;
        EXPECT_NE(partSlots[c].model, nullptr) << c;
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(paintColours[c].red[a], f.Paint(c, a));
            EXPECT_EQ(paintColours[c].green[a], f.Paint(c, 3 + a));
            EXPECT_EQ(paintColours[c].blue[a], f.Paint(c, 6 + a));
        }
        EXPECT_EQ(unlockedParts[c], f.Unlocked(c));
    }
    EXPECT_EQ(missionNumber, 6);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(joyButtonMap[4 + i], f.JoySlot(i)) << 4 + i;
    for (int b : {0, 1, 2, 3, 15, 16, 17, 18}) EXPECT_EQ(joyButtonMap[b], 11) << b;
    // The loaded paint reaches the models' materials.
    EXPECT_EQ(paintColours[PART_BODY].red[0], f.Paint(PART_BODY, 0));

    std::filesystem::remove(SavePath(7));
    ASSERT_TRUE(Save(7));
    const std::string written = FileBytes(SavePath(7));
    EXPECT_EQ(written.size(), 532u);
    EXPECT_TRUE(written == bytes) << "the saved state differs from the fixture it was loaded from";
    EXPECT_FALSE(std::filesystem::exists(SavePath(7) + ".tmp"));
}

TEST_F(SaveFile, AStoredMinusOneWrapsToTheLastEntryAndTheGarageTotalsFollow) {
    FixtureValues f;
    f.partIds[PART_LEGS] = -1;  // 0xFF in the file
    WriteSave(3, FixtureBytes(f));
    machines[0].armour = -12345;
    ASSERT_TRUE(Load(3));
    EXPECT_EQ(partSlots[PART_LEGS].selectedId, LEGS_ENTRY_COUNT - 1);
    EXPECT_NE(machines[0].armour, -12345) << "a load recomputes the garage totals";
}

TEST_F(SaveFile, InABattleTheSaveStoresWhatWasEquippedNotTheLosses) {
    for (int scene : {SCENE_MISSION_BATTLE, SCENE_ARENA_BATTLE, SCENE_MAIN_MENU}) {
        currentScene = scene;
        partSlots[PART_RIGHT_WEAPON].equippedId = 3;
        partSlots[PART_RIGHT_WEAPON].selectedId = -1;
        partSlots[PART_HEAD].equippedId = 2;
        partSlots[PART_HEAD].selectedId = 0;
        ASSERT_TRUE(Save(1));
        const std::string bytes = FileBytes(SavePath(1));
        const bool battle = scene != SCENE_MAIN_MENU;
        EXPECT_EQ((int8_t)bytes[0x050 + PART_RIGHT_WEAPON], battle ? 3 : -1) << scene;
        EXPECT_EQ((int8_t)bytes[0x050 + PART_HEAD], battle ? 2 : 0) << scene;
    }
}

TEST_F(SaveFile, ReservedBytesAreWrittenZeroAndIgnoredWhenRead) {
    std::string bytes = FixtureBytes();
    for (size_t at : {0x058u, 0x05Bu, 0x17Cu, 0x1C3u, 0x1C5u, 0x1C7u}) bytes[at] = (char)0xEE;
    WriteSave(2, bytes);
    ASSERT_TRUE(Load(2));
    ASSERT_TRUE(Save(4));
    EXPECT_TRUE(FileBytes(SavePath(4)) == FixtureBytes());
}

TEST_F(SaveFile, DamagedFilesFailOrLoadRepaired) {
    const FixtureValues f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;  // applied to the fixture's bytes
        bool loads;
        std::function<void()> check;  // on what the load put into the game
    };
    const auto none = [] {};
    const Case cases[] = {
        {"empty", [](std::string& b) { b.clear(); }, false, none},
        {"531 bytes", [](std::string& b) { b.resize(531); }, false, none},
        {"533 bytes", [](std::string& b) { b.push_back('\x7F'); }, true, [&] { EXPECT_EQ(missionNumber, 6); }},
        {"1 MB", [](std::string& b) { b.resize(1 << 20, '\xAB'); }, true, [&] { EXPECT_STREQ(machineName, f.machine); }},
        {"pilot name with no zero", [](std::string& b) { b.replace(0, 40, std::string(40, 'N')); }, true,
         [] { EXPECT_EQ(std::string(pilotName), std::string(39, 'N')); }},
        {"machine name ends in a lead byte at 38",
         [](std::string& b) { b.replace(0x28, 40, std::string(38, 'M') + "\x82" + "A"); }, true,
         [] { EXPECT_EQ(std::string(machineName), std::string(38, 'M')); }},
        {"slot -1", [](std::string& b) { Put32(b, 0x1E8, 0xFFFFFFFFu); }, true, [] { EXPECT_EQ(joyButtonMap[4], -1); }},
        {"slot 19", [](std::string& b) { Put32(b, 0x1E8, 19); }, true, [] { EXPECT_EQ(joyButtonMap[4], 19); }},
        {"slot INT_MAX", [](std::string& b) { Put32(b, 0x1E8, (uint32_t)INT_MAX); }, true,
         [] { EXPECT_EQ(joyButtonMap[4], INT_MAX); }},
        {"mission -1", [](std::string& b) { b[0x1C4] = (char)0xFF; }, true, [] { EXPECT_EQ(missionNumber, 0); }},
        {"mission 7", [](std::string& b) { b[0x1C4] = 7; }, true, [] { EXPECT_EQ(missionNumber, 0); }},
        {"mission 127", [](std::string& b) { b[0x1C4] = 127; }, true, [] { EXPECT_EQ(missionNumber, 0); }},
        {"paint NaN", [&](std::string& b) { PutFloatAt(b, 0x05C, nan); }, true,
         [] { EXPECT_EQ(paintColours[0].red[0], 0.0f); }},
        {"paint +inf", [&](std::string& b) { PutFloatAt(b, 0x05C + 36 + 4, inf); }, true,
         [] { EXPECT_EQ(paintColours[1].red[1], 0.0f); }},
        {"paint -inf", [&](std::string& b) { PutFloatAt(b, 0x05C + 36 * 7 + 32, -inf); }, true,
         [] { EXPECT_EQ(paintColours[7].blue[2], 0.0f); }},
        {"paint 1e30", [](std::string& b) { PutFloatAt(b, 0x05C + 12, 1e30f); }, true,
         [] { EXPECT_EQ(paintColours[0].green[0], 1e30f); }},
        {"paint 1.005", [](std::string& b) { PutFloatAt(b, 0x05C + 24, 1.005f); }, true,
         [] { EXPECT_EQ(paintColours[0].blue[0], 1.005f); }},
        {"legs id 0x7F", [](std::string& b) { b[0x050] = 0x7F; }, true,
         [] { EXPECT_EQ(partSlots[PART_LEGS].selectedId, 0); }},
        {"legs id 0x80", [](std::string& b) { b[0x050] = (char)0x80; }, true,
         [] { EXPECT_EQ(partSlots[PART_LEGS].selectedId, LEGS_ENTRY_COUNT - 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDefaultMachine();
        selectedCategory = -1;
        std::strcpy(pilotName, "Before");
        std::string bytes = FixtureBytes(f);
        c.damage(bytes);
        WriteSave(5, bytes);
        const GameSnapshot before = GameSnapshot::Take();
        const int boxes = GetMessageBoxCount();
        EXPECT_EQ(Load(5), c.loads);
        if (c.loads) {
            c.check();
            // Whatever was repaired, the names end inside their arrays.
            EXPECT_LT(std::strlen(pilotName), 40u);
            EXPECT_LT(std::strlen(machineName), 40u);
        } else {
            EXPECT_TRUE(GameSnapshot::Take() == before) << "a failed load changed the game";
            EXPECT_EQ(GetMessageBoxCount(), boxes + 1);
            EXPECT_EQ(LastBox(), "ファイルが壊れています");
        }
    }
}

TEST_F(SaveFile, AnAssignmentOutsideTheSlotsReadsAsUp) {
    std::string bytes = FixtureBytes();
    Put32(bytes, 0x1E8, 19);          // BUTTON_Z
    Put32(bytes, 0x1E8 + 4, 0x80000000u);  // BUTTON_V
    WriteSave(6, bytes);
    ASSERT_TRUE(Load(6));
    SetTestJoystick(true);
    InitInput(nullptr);
    JoystickReading reading;
    for (bool& b : reading.buttons) b = true;
    SetTestJoystickReading(reading);
    SetTestWindowFocus(1);
    UpdateInput();
    EXPECT_EQ(GetButton(BUTTON_Z), BUTTON_STATE_UP);
    EXPECT_EQ(GetButton(BUTTON_V), BUTTON_STATE_UP);
    EXPECT_NE(GetButton(BUTTON_C), BUTTON_STATE_UP) << "the other buttons still read the joystick";
    ShutdownInput();
    UseRealInputDevices();
}

TEST_F(SaveFile, MissingFilesAndFoldersGiveTheirOwnMessages) {
    const GameSnapshot before = GameSnapshot::Take();
    EXPECT_FALSE(Load(42));
    EXPECT_EQ(LastBox(), "ファイルがありません");
    EXPECT_TRUE(GameSnapshot::Take() == before);

    std::filesystem::create_directory(SavePath(43));
    EXPECT_FALSE(Load(43));
    EXPECT_EQ(LastBox(), "ファイルが壊れています");
    EXPECT_TRUE(GameSnapshot::Take() == before);

    SaveRecord record;
    saveSlotNumber = 42;
    record.ReadSlotPreview();
    EXPECT_EQ(SjisToUtf8(savePreviewText), "データがありません");

    std::filesystem::remove_all(folder.Path() + "/save");
    EXPECT_FALSE(Save(0));
    EXPECT_EQ(LastBox(), "saveフォルダがありません。\nsaveフォルダを作成してください。");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/save")) << "the folder is never made";
}

TEST_F(SaveFile, AFailureAtAnyStepLeavesTheOldFileAsItWas) {
    const std::string old = FixtureBytes();
    std::strcpy(pilotName, "New pilot");
    for (int step : {SAVE_STEP_CREATE, SAVE_STEP_WRITE, SAVE_STEP_SYNC, SAVE_STEP_CLOSE, SAVE_STEP_RENAME}) {
        SCOPED_TRACE(step);
        WriteSave(8, old);
        saveFailureStep = step;
        const int boxes = GetMessageBoxCount();
        EXPECT_FALSE(Save(8));
        EXPECT_EQ(GetMessageBoxCount(), boxes + 1);
        EXPECT_EQ(LastBox(), "セーブできませんでした。");
        EXPECT_TRUE(FileBytes(SavePath(8)) == old);
        EXPECT_FALSE(std::filesystem::exists(SavePath(8) + ".tmp"));
    }
    saveFailureStep = SAVE_STEP_NONE;
    ASSERT_TRUE(Save(8));
    EXPECT_STREQ(FileBytes(SavePath(8)).c_str(), "New pilot");
}

TEST_F(SaveFile, AFifoOrTheZeroDeviceInTheSaveFolderIsRefusedAtOnce) {
    enum Action { LOAD, PREVIEW, SAVE };
    struct Case {
        const char* what;
        HostilePath kind;
        bool atTemporary;  // in place of data12.dat.tmp, else of data12.dat
        Action action;
        bool readerOpen;   // someone holds the FIFO's reading end
    } cases[] = {
        {"load from a FIFO", HOSTILE_FIFO, false, LOAD, false},
        {"preview of a FIFO", HOSTILE_FIFO, false, PREVIEW, false},
        {"load from the zero device", HOSTILE_ZERO_DEVICE, false, LOAD, false},
        {"preview of the zero device", HOSTILE_ZERO_DEVICE, false, PREVIEW, false},
        {"save through a FIFO as the temporary", HOSTILE_FIFO, true, SAVE, false},
        {"save through a FIFO being read as the temporary", HOSTILE_FIFO, true, SAVE, true},
        {"save through the zero device as the temporary", HOSTILE_ZERO_DEVICE, true, SAVE, false},
    };
    const std::string old = FixtureBytes();
    const std::string temporary = SavePath(12) + ".tmp";
    std::strcpy(pilotName, "New pilot");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(SavePath(12));
        std::filesystem::remove(temporary);
        if (c.atTemporary) WriteSave(12, old);
        ASSERT_TRUE(MakeHostilePath(c.atTemporary ? temporary : SavePath(12), c.kind));
        int reader = c.readerOpen ? open(temporary.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        ASSERT_EQ(reader >= 0, c.readerOpen);
        ChildOutcome outcome = RunInChild(
            [&] {
                const GameSnapshot before = GameSnapshot::Take();
                if (c.action == LOAD)
                    return !Load(12) && LastBox() == "ファイルが壊れています" && GameSnapshot::Take() == before;
                if (c.action == SAVE) return !Save(12) && LastBox() == "セーブできませんでした。";
                saveSlotNumber = 12;
                SaveRecord record;
                record.ReadSlotPreview();
                return SjisToUtf8(savePreviewText) == "データがありません";
            },
            HOSTILE_HANG_SECONDS);
        EXPECT_TRUE(outcome.finished) << "hung or crashed";
        EXPECT_TRUE(outcome.result);
        EXPECT_LT(outcome.megabytes, HOSTILE_MEGABYTES);
        if (c.atTemporary) {
            EXPECT_TRUE(FileBytes(SavePath(12)) == old) << "the saved file was lost";
        }
        if (reader >= 0) {
            char got[SAVE_RECORD_SIZE];
            EXPECT_LE(read(reader, got, sizeof got), 0) << "the record went into the FIFO";
            close(reader);
        }
    }
    std::filesystem::remove(SavePath(12));
    std::filesystem::remove(temporary);
}

TEST_F(SaveFile, ShortWritesAreContinuedAndALeftoverTemporaryIsReplaced) {
    std::strcpy(pilotName, "Piecemeal");
    // A leftover from a save that was cut off is neither read nor in the way.
    folder.Write("save/data09.dat.tmp", std::string(900, 'x'));
    saveWriteLimit = 7;
    ASSERT_TRUE(Save(9));
    saveWriteLimit = 0;
    const std::string bytes = FileBytes(SavePath(9));
    ASSERT_EQ(bytes.size(), 532u);
    EXPECT_STREQ(bytes.c_str(), "Piecemeal");
    EXPECT_FALSE(std::filesystem::exists(SavePath(9) + ".tmp"));
    SaveRecord record;
    saveSlotNumber = 9;
    record.ReadSlotPreview();
    EXPECT_STREQ(savePreviewText, "Piecemeal");
}

TEST_F(SaveFile, KilledInTheMiddleOfSavingTheFileIsAlwaysOneWholeRecord) {
    FixtureValues a, b;
    b.mission = 3;
    b.machine = "Second record";
    const std::string oldBytes(532, 'o');
    const std::string bytesA = FixtureBytes(a), bytesB = FixtureBytes(b);
    SaveRecord recordA, recordB;
    DecodeSaveRecord(reinterpret_cast<const uint8_t*>(bytesA.data()), &recordA);
    DecodeSaveRecord(reinterpret_cast<const uint8_t*>(bytesB.data()), &recordB);
    WriteSave(11, oldBytes);
    std::mt19937 random(20);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int seen[3] = {};
    for (int round = 0; round < 60; ++round) {
        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned i = 0;; ++i) (i % 2 ? recordB : recordA).WriteToFile("save\\data11.dat");
        }
        usleep((useconds_t)delayUs(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string now = FileBytes(SavePath(11));
        const int which = now == oldBytes ? 0 : now == bytesA ? 1 : now == bytesB ? 2 : -1;
        ASSERT_NE(which, -1) << "round " << round << ": the file holds " << now.size() << " bytes of neither record";
        ++seen[which];
    }
    EXPECT_GT(seen[1] + seen[2], 0) << "the child never finished a save";
}

TEST_F(SaveFile, EncodeAndDecodeAreInverseAndLittleEndian) {
    const std::string bytes = FixtureBytes();
    SaveRecord record;
    DecodeSaveRecord(reinterpret_cast<const uint8_t*>(bytes.data()), &record);
    EXPECT_EQ(record.unlockedParts[7], 0x7FFFFFFF);
    EXPECT_EQ(record.joySlots[0], 18);
    EXPECT_EQ(record.missionNumber, 6);
    uint8_t out[SAVE_RECORD_SIZE];
    EncodeSaveRecord(record, out);
    EXPECT_EQ(std::memcmp(out, bytes.data(), SAVE_RECORD_SIZE), 0);
}
