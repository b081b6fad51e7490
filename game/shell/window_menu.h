#pragma once
// The main window's procedure with the menu's commands, and the one dialog
// procedure of the HELP, KEY, NAME, OPTION, SETKEY and SLIDER dialogs. Both
// run from the message loop, between frames.
#include "platform/input/input_devices.h"  // dialogHasFocus

#include <cstdint>

struct PlatformWindow;
struct UiDialog;

int64_t WindowProc(PlatformWindow* window, uint32_t message, uint64_t wParam, int64_t lParam);
// 1 when it handled the message.
int DialogProc(UiDialog* dialog, uint32_t message, uint64_t wParam, int64_t lParam);

// Opens a dialog by template name, owned by owner (null: the main window).
UiDialog* OpenGameDialog(const char* templateName, UiDialog* owner);

// The options dialog's three switches, 0 or 1, for the current run.
extern int cameraEffectsOption;
extern int stepWithShouldersOption;
extern int dualAttackOption;
// The virtual button (4 to 13) whose joystick button SETKEY edits; 0 until a
// "セット" button was used. Each SETKEY copy keeps the one it opened with.
extern int keyBeingSet;
// 1 while a SETKEY dialog is open.
extern int joySetupActive;
// 0 after KEY's check found two action keys on one joystick button.
extern int keyConfigValid;
