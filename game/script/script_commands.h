#pragma once

// Runs one command of the loaded script, or one idle step of a "#WAIT". The
// scenes that run scripts call it once per update.
int StepScript();
// Draws the script's message and its YES/NO prompt for the scene showing them.
void DrawScriptText();
