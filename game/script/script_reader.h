#pragma once
#include <cstdint>

// The one event script in memory and the interpreter's state. Scripts are
// Shift-JIS text: tab, space and comma are blanks, CR and LF end lines, "//"
// starts a comment, ":" at a command's place a label, "{" and "}" blocks.
// Every read stops at size, so a script cut short anywhere reads as words
// that end there and then as empty words.
struct ScriptState {
    char* text;        // the whole file as read, not zero-terminated; null when none
    int32_t size;      // bytes in text
    int32_t position;  // read position in text
    int32_t variables[16];
    char message[256];  // zero-terminated Shift-JIS
    int32_t revealRate;
    int32_t promptKind;
    int32_t waitCounter;  // script steps still to idle
};

extern ScriptState scriptState;

// The longest words kept, in bytes (a longer one is cut but read whole).
enum {
    SCRIPT_WORD_MAX = 127,
    SCRIPT_FILE_WORD_MAX = 19,
    SCRIPT_FLOAT_WORD_MAX = 15,
    SCRIPT_LABEL_MAX = 63,
    SCRIPT_VARIABLE_COUNT = 16,
};

// Loads "DATA\SCRIPT\<name>.evs" and starts reading at its first byte. A file
// that cannot be read leaves an empty script.
void LoadScript(const char* name);
// Skips blanks and then one LF; 0 when the end of the text was reached.
int SkipScriptBlanks();
// The next word, zero-terminated, with at most capacity - 1 bytes kept.
void ReadScriptWord(char* destination, int capacity);
int ReadScriptNumber();
float ReadScriptFloat();
// Skips comments, labels, line ends and braces; 1 when a command may start
// at position, 0 at the end of the text.
int SkipToScriptCommand();
// What the game's float reader makes of a word, whatever the host's locale.
float ParseScriptFloat(const char* word);
// Frees the text (at shutdown).
void FreeScript();
