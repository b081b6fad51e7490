#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

// The game names its files in Windows form, relative to the current folder
// ("DATA\STAGE\map_01.x"). The data folders were made on a file system that
// ignores letter case, so each component that does not exist under its exact
// name is matched without regard to ASCII case. Every file the game opens goes
// through this.
//
// Backslashes become slashes only at single-byte positions: the trail byte of
// a Shift-JIS character may be 0x5C. Host names stay the game's bytes.
// A component that matches nothing is kept as written, so the result names
// the file that opening or creating it would use.
std::string ResolvePath(const char* gameName);
std::string ResolvePath(const std::string& gameName);

// The same conversion of separators without touching the file system.
std::string ToHostSeparators(const std::string& gameName);

bool FileExists(const std::string& hostPath);
bool FolderExists(const std::string& hostPath);
// The absolute current folder (host bytes), empty when it cannot be told.
std::string CurrentFolder();

// The most a whole-file read takes. Every reader bounds its own data far
// below this; the limit only keeps a damaged or hostile file from being
// swallowed whole before a parser can say no.
constexpr uint64_t WHOLE_FILE_LIMIT = 256ull << 20;

// Opens a host path the way every file of the game is opened: without
// blocking, so that a FIFO (or a device) in a data or save folder cannot stall
// the game in open, and kept only when the opened descriptor is a regular
// file. The descriptor that comes back blocks again as usual.
// flags are open's (O_CLOEXEC is always added); O_TRUNC takes effect only once
// the file is known to be regular. maxSize 0 is no limit; a larger file is
// refused. size, when given, receives the file's length.
// -1 when refused, with errno from open (ENOENT and ENOTDIR mean missing),
// EINVAL for what is not a regular file, EFBIG for one that is too large.
int OpenPlainFile(const std::string& hostPath, int flags, mode_t createMode, uint64_t maxSize, uint64_t* size = nullptr);

// The same for reading through stdio ("rb"); null when refused.
FILE* OpenPlainFileToRead(const std::string& hostPath, uint64_t maxSize);

// Reads a whole file (a host path) into bytes. False when it cannot be
// opened, is not a regular file, is larger than WHOLE_FILE_LIMIT (bytes then
// empty, as for a missing file) or a read fails (bytes then holds what was
// read).
bool ReadWholeFile(const std::string& hostPath, std::vector<uint8_t>* bytes);
