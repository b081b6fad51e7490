#pragma once

// Shows a message to the user: a box when a real display is there, and the
// same text on standard error always, so a headless run shows it too.
// Title and text are game text (Shift-JIS).
void ShowMessageBox(const char* title, const char* text);
// The same for host text (UTF-8), such as a folder's name.
void ShowHostMessageBox(const char* title, const char* text);

// How many boxes were asked for since start (tests check that a message
// was given without a display).
int GetMessageBoxCount();
// The text of the last box asked for (Shift-JIS), empty before the first.
const char* GetLastMessageBoxText();
