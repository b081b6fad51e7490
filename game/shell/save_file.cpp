#include "game/shell/save_file.h"

#include "engine/input.h"
#include "game/parts/assemble_screen.h"
#include "game/parts/part_slots.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/scene.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"
#include "platform/os/sjis.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

char pilotName[40] = {};
char machineName[40] = {};
int8_t saveSlotNumber = 0;
char savePreviewText[40] = {};
int saveFailureStep = SAVE_STEP_NONE;
int saveWriteLimit = 0;

namespace {

constexpr size_t OFFSET_PILOT = 0x000;
constexpr size_t OFFSET_MACHINE = 0x028;
constexpr size_t OFFSET_PART_IDS = 0x050;
constexpr size_t OFFSET_PAINT = 0x05C;
constexpr size_t OFFSET_MISSION = 0x1C4;
constexpr size_t OFFSET_UNLOCKED = 0x1C8;
constexpr size_t OFFSET_JOY_SLOTS = 0x1E8;
constexpr int LAST_MISSION = 6;

// Why the last write or read failed, for the message box that SaveOrLoad
// shows: the folder missing (or the file, when reading) is told apart from
// everything else.
bool lastFailureWasMissing = false;

const char* const TEXT_CAPTION = "システム";
const char* const TEXT_NO_FOLDER = "saveフォルダがありません。\nsaveフォルダを作成してください。";
const char* const TEXT_SAVE_FAILED = "セーブできませんでした。";
const char* const TEXT_NO_FILE = "ファイルがありません";
const char* const TEXT_BROKEN_FILE = "ファイルが壊れています";
const char* const TEXT_NO_DATA = "データがありません";

void ShowSystemBox(const char* utf8) { ShowMessageBox(Utf8ToSjis(TEXT_CAPTION).c_str(), Utf8ToSjis(utf8).c_str()); }

void PutInt32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = (uint8_t)(value >> (8 * i));
}

uint32_t GetInt32(const uint8_t* at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= (uint32_t)at[i] << (8 * i);
    return value;
}

void PutFloat(uint8_t* at, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutInt32(at, bits);
}

float GetFloat(const uint8_t* at) {
    uint32_t bits = GetInt32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A name ends within its 40 bytes, and never with a Shift-JIS lead byte whose
// trail byte is missing: the typewriter and the font step two bytes for it.
bool RepairName(char (&name)[40], const char* what, const char* path) {
    bool repaired = false;
    if (name[39] != 0 && std::memchr(name, 0, 39) == nullptr) {
        std::fprintf(stderr, "%s: %s has no end; cut at byte 39\n", path, what);
        repaired = true;
    }
    name[39] = 0;
    size_t length = std::strlen(name);
    for (size_t i = 0; i < length; ++i) {
        if (!IsSjisLeadByte((unsigned char)name[i])) continue;
        if (i + 1 == length) {
            std::fprintf(stderr, "%s: %s ends in half a character; dropped\n", path, what);
            name[i] = 0;
            repaired = true;
            break;
        }
        ++i;
    }
    return repaired;
}

void RepairRecord(SaveRecord* record, const char* path) {
    RepairName(record->pilotName, "pilot name", path);
    RepairName(record->machineName, "machine name", path);
    // The briefing itself treats a mission above the last as the first; below
    // 0 would index its tables from the wrong end.
    if (record->missionNumber < 0 || record->missionNumber > LAST_MISSION) {
        std::fprintf(stderr, "%s: mission %d is not 0 to %d; loads as 0\n", path, record->missionNumber, LAST_MISSION);
        record->missionNumber = 0;
    }
    for (int c = 0; c < 8; ++c) {
        for (int v = 0; v < 9; ++v) {
            if (!std::isfinite(record->paint[c][v])) {
                std::fprintf(stderr, "%s: paint %d/%d is not a number; loads as 0\n", path, c, v);
                record->paint[c][v] = 0.0f;
            }
        }
    }
    // Part ids need nothing: every loader wraps whatever byte it is given.
    // Joystick slots outside 0-18 are kept; the input layer reads them as up.
}

void ReportFailure(const char* step, const std::string& path, int error) {
    std::fprintf(stderr, "save: %s %s: %s\n", step, path.c_str(), std::strerror(error));
}

// A step that the test hook makes fail behaves as its call failing with EIO.
bool Injected(int step) {
    if (saveFailureStep != step) return false;
    errno = EIO;
    return true;
}

bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        size_t piece = size - done;
        if (saveWriteLimit > 0 && piece > (size_t)saveWriteLimit) piece = (size_t)saveWriteLimit;
        // An injected failure strikes after half the record is on disk, as a
        // full disk would.
        if (saveFailureStep == SAVE_STEP_WRITE) {
            if (done >= size / 2) {
                errno = EIO;
                return false;
            }
            if (piece > size / 2 - done) piece = size / 2 - done;
        }
        ssize_t n = write(fd, bytes + done, piece);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += (size_t)n;
    }
    return true;
}

std::string FolderOf(const std::string& hostPath) {
    size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return hostPath.substr(0, slash);
}

// Writes bytes to hostPath so that the file is always either the old one or
// the new one: a temporary beside it, synced, closed, renamed over it, and
// the folder synced so that the rename itself lasts.
bool WriteFileSafely(const std::string& hostPath, const uint8_t* bytes, size_t size) {
    lastFailureWasMissing = false;
    const std::string temporary = hostPath + ".tmp";
    // A FIFO or a link to a device at the temporary's name is refused, never
    // waited on or written into; the old file is then untouched.
    int fd = Injected(SAVE_STEP_CREATE) ? -1 : OpenPlainFile(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644, 0);
    if (fd < 0) {
        lastFailureWasMissing = errno == ENOENT || errno == ENOTDIR;
        ReportFailure("cannot create", temporary, errno);
        return false;
    }
    const char* failed = nullptr;
    int error = 0;
    if (!WriteAll(fd, bytes, size)) failed = "cannot write";
    else if (Injected(SAVE_STEP_SYNC) || fsync(fd) != 0) failed = "cannot sync";
    if (failed) error = errno;
    // The descriptor is closed whatever happened before, and its result
    // counts: some file systems report a lost write only here.
    int closed = close(fd);
    if (Injected(SAVE_STEP_CLOSE)) closed = -1;
    if (!failed && closed != 0) {
        failed = "cannot close";
        error = errno;
    }
    if (!failed && (Injected(SAVE_STEP_RENAME) || rename(temporary.c_str(), hostPath.c_str()) != 0)) {
        failed = "cannot rename";
        error = errno;
    }
    if (failed) {
        ReportFailure(failed, temporary, error);
        unlink(temporary.c_str());
        return false;
    }
    const std::string folder = FolderOf(hostPath);
    int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || fsync(folderFd) != 0) {
        // The new file is in place but may not survive a power cut.
        ReportFailure("cannot sync folder", folder, errno);
        if (folderFd >= 0) close(folderFd);
        return false;
    }
    close(folderFd);
    return true;
}

// Reads the first size bytes of hostPath; false when it cannot be opened,
// is not a plain file, or is shorter. Only the record is read, so a long
// file needs no size limit.
bool ReadFilePrefix(const std::string& hostPath, uint8_t* bytes, size_t size) {
    lastFailureWasMissing = false;
    int fd = OpenPlainFile(hostPath, O_RDONLY, 0, 0);
    if (fd < 0) {
        lastFailureWasMissing = errno == ENOENT || errno == ENOTDIR;
        return false;
    }
    size_t done = 0;
    while (done < size) {
        ssize_t n = read(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += (size_t)n;
    }
    close(fd);
    return done == size;
}

void FormatSlotPath(char* out, size_t size) { std::snprintf(out, size, "save\\data%02d.dat", (int)saveSlotNumber); }

void FillFromGame(SaveRecord* record) {
    std::memset(record, 0, sizeof *record);
    std::memcpy(record->pilotName, pilotName, sizeof record->pilotName);
    std::memcpy(record->machineName, machineName, sizeof record->machineName);
    std::memcpy(record->unlockedParts, unlockedParts, sizeof record->unlockedParts);
    for (int i = 0; i < SAVE_JOY_BUTTON_COUNT; ++i) record->joySlots[i] = GetJoyButtonMap(SAVE_JOY_FIRST_BUTTON + i);
    // In a battle selectedId holds the battle's losses (-1 a lost weapon, 0
    // a blown-off arm or head); the machine the player built is equippedId.
    const bool inBattle = currentScene == SCENE_MISSION_BATTLE || currentScene == SCENE_ARENA_BATTLE;
    for (int c = 0; c < PART_CATEGORY_COUNT; ++c) {
        const PartSlot& slot = partSlots[c];
        record->partIds[c] = (int8_t)((inBattle ? slot.equippedId : slot.selectedId) & 0xFF);
        const PaintColours& paint = paintColours[c];
        for (int a = 0; a < 3; ++a) {
            record->paint[c][a] = paint.red[a];
            record->paint[c][3 + a] = paint.green[a];
            record->paint[c][6 + a] = paint.blue[a];
        }
    }
    record->missionNumber = (int8_t)(missionNumber & 0xFF);
}

void PutIntoGame(const SaveRecord& record) {
    std::memcpy(pilotName, record.pilotName, sizeof pilotName);
    std::memcpy(machineName, record.machineName, sizeof machineName);
    std::memcpy(unlockedParts, record.unlockedParts, sizeof unlockedParts);
    for (int c = 0; c < PART_CATEGORY_COUNT; ++c) {
        partSlots[c].selectedId = record.partIds[c];
        partSlots[c].equippedId = record.partIds[c];
        PaintColours& paint = paintColours[c];
        for (int a = 0; a < 3; ++a) {
            paint.red[a] = record.paint[c][a];
            paint.green[a] = record.paint[c][3 + a];
            paint.blue[a] = record.paint[c][6 + a];
        }
    }
    for (int i = 0; i < SAVE_JOY_BUTTON_COUNT; ++i) SetJoyButtonMap(SAVE_JOY_FIRST_BUTTON + i, record.joySlots[i]);
    // Each arm reloads its hand weapon with it, so the left-hand weapon comes
    // with the left arm. The selected category's reload matters only in the
    // garage.
    for (int c = PART_LEGS; c <= PART_RIGHT_WEAPON; ++c) ReloadPlayerPart(c);
    ReloadPlayerPart(selectedCategory);
    ApplyAllPartColours();
    missionNumber = record.missionNumber;
    // A load from the window menu in the main menu or the garage would keep
    // the old machine's limits otherwise.
    UpdateGarageTotals();
}

}  // namespace

void EncodeSaveRecord(const SaveRecord& record, uint8_t out[SAVE_RECORD_SIZE]) {
    std::memset(out, 0, SAVE_RECORD_SIZE);
    std::memcpy(out + OFFSET_PILOT, record.pilotName, 40);
    std::memcpy(out + OFFSET_MACHINE, record.machineName, 40);
    for (int c = 0; c < 8; ++c) out[OFFSET_PART_IDS + c] = (uint8_t)record.partIds[c];
    for (int c = 0; c < 8; ++c)
        for (int v = 0; v < 9; ++v) PutFloat(out + OFFSET_PAINT + 36 * c + 4 * v, record.paint[c][v]);
    out[OFFSET_MISSION] = (uint8_t)record.missionNumber;
    for (int c = 0; c < 8; ++c) PutInt32(out + OFFSET_UNLOCKED + 4 * c, (uint32_t)record.unlockedParts[c]);
    for (int i = 0; i < SAVE_JOY_BUTTON_COUNT; ++i) PutInt32(out + OFFSET_JOY_SLOTS + 4 * i, (uint32_t)record.joySlots[i]);
}

void DecodeSaveRecord(const uint8_t in[SAVE_RECORD_SIZE], SaveRecord* record) {
    std::memcpy(record->pilotName, in + OFFSET_PILOT, 40);
    std::memcpy(record->machineName, in + OFFSET_MACHINE, 40);
    for (int c = 0; c < 8; ++c) record->partIds[c] = (int8_t)in[OFFSET_PART_IDS + c];
    for (int c = 0; c < 8; ++c)
        for (int v = 0; v < 9; ++v) record->paint[c][v] = GetFloat(in + OFFSET_PAINT + 36 * c + 4 * v);
    record->missionNumber = (int8_t)in[OFFSET_MISSION];
    for (int c = 0; c < 8; ++c) record->unlockedParts[c] = (int32_t)GetInt32(in + OFFSET_UNLOCKED + 4 * c);
    for (int i = 0; i < SAVE_JOY_BUTTON_COUNT; ++i) record->joySlots[i] = (int32_t)GetInt32(in + OFFSET_JOY_SLOTS + 4 * i);
}

bool SaveRecord::WriteToFile(const char* path) {
    uint8_t bytes[SAVE_RECORD_SIZE];
    EncodeSaveRecord(*this, bytes);
    return WriteFileSafely(ResolvePath(path), bytes, sizeof bytes);
}

bool SaveRecord::ReadFromFile(const char* path) {
    uint8_t bytes[SAVE_RECORD_SIZE];
    const std::string hostPath = ResolvePath(path);
    if (!ReadFilePrefix(hostPath, bytes, sizeof bytes)) return false;
    DecodeSaveRecord(bytes, this);
    RepairRecord(this, hostPath.c_str());
    return true;
}

bool SaveRecord::SaveOrLoad(bool save) {
    char path[32];
    FormatSlotPath(path, sizeof path);
    if (save) {
        FillFromGame(this);
        if (!WriteToFile(path)) {
            ShowSystemBox(lastFailureWasMissing ? TEXT_NO_FOLDER : TEXT_SAVE_FAILED);
            return false;
        }
        return true;
    }
    if (!ReadFromFile(path)) {
        ShowSystemBox(lastFailureWasMissing ? TEXT_NO_FILE : TEXT_BROKEN_FILE);
        return false;
    }
    PutIntoGame(*this);
    return true;
}

void SaveRecord::ReadSlotPreview() {
    char path[32];
    FormatSlotPath(path, sizeof path);
    if (ReadFromFile(path)) {
        std::memcpy(savePreviewText, pilotName, sizeof savePreviewText);
        return;
    }
    const std::string none = Utf8ToSjis(TEXT_NO_DATA);
    std::memset(savePreviewText, 0, sizeof savePreviewText);
    std::memcpy(savePreviewText, none.data(), none.size() < sizeof savePreviewText - 1 ? none.size() : sizeof savePreviewText - 1);
}
