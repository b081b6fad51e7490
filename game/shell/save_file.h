#pragma once

// The player's names, Shift-JIS, zero-terminated; kept in the save files.
extern char pilotName[40];
extern char machineName[40];

// The content of one save file.
struct SaveRecord {
    // save true: fills the record from the game and writes the file in use;
    // false: reads that file and puts it into the game. Shows its own
    // message box on failure and returns false.
    bool SaveOrLoad(bool save);
};
