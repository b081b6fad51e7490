#pragma once
#include <cstdint>
#include <string>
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

// Reads a whole file (a host path) into bytes. False when it cannot be
// opened or a read fails; bytes then holds what was read.
bool ReadWholeFile(const std::string& hostPath, std::vector<uint8_t>* bytes);
