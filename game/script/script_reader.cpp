#include "game/script/script_reader.h"

// Reading and running scripts is still to come.
ScriptState scriptState = {};

void LoadScript(const char*) {}
