#pragma once
// Save files: "save\data%02d.dat", one fixed record of 532 bytes with no
// magic, version or checksum. The bytes are packed field by field in
// little-endian order (never a copy of this struct), and every field that a
// damaged file could make harmful is repaired when read.
//
// Layout (offset, size): pilot name 0x000 40, machine name 0x028 40, part
// ids of the player's categories 0-7 0x050 8 (signed bytes), reserved 0x058
// 4, paint 0x05C 288 (per category red 1-3, green 1-3, blue 1-3, float32),
// reserved 0x17C 72, mission 0x1C4 1 (signed byte), reserved 0x1C5 3,
// unlocked-part words 0x1C8 32, joystick slots of virtual buttons 4-14
// 0x1E8 44. Reserved bytes are written 0 and ignored.
#include <cstddef>
#include <cstdint>

// The player's names, Shift-JIS, zero-terminated; kept in the save files.
extern char pilotName[40];
extern char machineName[40];

constexpr size_t SAVE_RECORD_SIZE = 532;
constexpr int SAVE_JOY_FIRST_BUTTON = 4;
constexpr int SAVE_JOY_BUTTON_COUNT = 11;  // virtual buttons 4 to 14

// The file number in use, 0 to 99; 0 at start.
extern int8_t saveSlotNumber;
// The pilot name stored in the file of saveSlotNumber, or "データがありません"
// when it cannot be read. Shift-JIS.
extern char savePreviewText[40];

struct SaveRecord {
    char pilotName[40];
    char machineName[40];
    int8_t partIds[8];  // selectedId per PartCategory, low byte
    float paint[8][9];  // per category: red 1-3, green 1-3, blue 1-3
    int8_t missionNumber;
    int32_t unlockedParts[8];
    int32_t joySlots[SAVE_JOY_BUTTON_COUNT];  // joyButtonMap[4 .. 14]

    // save true: fills the record from the game and writes the file of
    // saveSlotNumber; false: reads that file and puts it into the game.
    // Shows its own message box on failure and returns false.
    bool SaveOrLoad(bool save);
    // Writes the record to path (game form) through a temporary file beside
    // it, so that the old file stays whole whatever happens. False on any
    // failure; the old file is then unchanged.
    bool WriteToFile(const char* path);
    // Reads the first 532 bytes of path (game form) and repairs what needs
    // it. False when the file cannot be opened or is shorter; the record is
    // then unchanged.
    bool ReadFromFile(const char* path);
    // Sets savePreviewText for saveSlotNumber. No message box.
    void ReadSlotPreview();
};

// Packing and unpacking alone, without checks: Decode takes the bytes as
// they stand.
void EncodeSaveRecord(const SaveRecord& record, uint8_t out[SAVE_RECORD_SIZE]);
void DecodeSaveRecord(const uint8_t in[SAVE_RECORD_SIZE], SaveRecord* record);

// Tests: the step of writing a save that fails as its system call would
// (with EIO), and a limit that splits each write into short pieces (0: no
// limit).
enum SaveWriteStep {
    SAVE_STEP_NONE = 0,
    SAVE_STEP_CREATE,
    SAVE_STEP_WRITE,
    SAVE_STEP_SYNC,
    SAVE_STEP_CLOSE,
    SAVE_STEP_RENAME,
};
extern int saveFailureStep;
extern int saveWriteLimit;
