#include "game/script/script_commands.h"

// The commands are still to come.
int StepScript() { return 1; }

void DrawScriptText() {}
