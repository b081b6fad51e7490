#pragma once
#include <cstdint>

struct PlatformWindow;
struct DialogTemplate;
struct MenuTemplate;

// The window menu bar and the modeless dialogs, drawn over the picture after
// Present has scaled the back buffer into the window; the back buffer itself
// never holds them. Everything here runs on the main thread, between frames:
// a click on a menu item, a dialog button or a trackbar posts a message that
// the message loop hands to the window or dialog procedure later, never
// from inside a draw.
//
// Texts that the game reads or writes here (edit fields, marks) are game text
// in Shift-JIS; the templates' own texts are UTF-8.

// One open dialog. A handle stays valid until the dialog closes.
struct UiDialog;

// Messages a dialog procedure receives (MSG_COMMAND of platform/os/window.h
// carries a button's id in wParam).
enum DialogMessageId : uint32_t {
    MSG_INIT_DIALOG = 0x110,  // sent while OpenDialog runs
    MSG_TRACKBAR = 0x114,     // wParam: the trackbar's id; lParam: its position
    MSG_CLOSE_BOX = 0x112,    // the title bar's close box
};

// Returns 1 when it handled the message.
using DialogProcedure = int (*)(UiDialog* dialog, uint32_t message, uint64_t wParam, int64_t lParam);

// Brings the layer up on the window whose GL context the device made, with
// the menu bar of menu (null: no bar). Stops SDL's text input, which SDL
// starts switched on. False when the context or the font cannot be set up;
// the game then runs without menu and dialogs.
bool InitUi(PlatformWindow* window, const MenuTemplate* menu);
// Closes every dialog and lets go of the GL objects; the GL context must
// still be current.
void ShutdownUi();
bool IsUiRunning();

// The height of the menu bar strip at the top of the window; 0 in full
// screen or without a bar.
int MenuBarHeight();

// While a menu is pulled down the game does not step; the loop re-presents
// the last picture with the interface instead.
bool IsMenuOpen();

// The face the dialogs draw with: the font file the text-font layer finds
// for the templates' face (empty before InitUi).
const char* UiFontFile();

// --- For the dialog procedure, in place of the platform's dialog calls.
// owner null: the main window. Creates a new copy every time, sends it
// MSG_INIT_DIALOG before returning, and puts it in front of its owner with
// the input focus. Null for an unknown template or before InitUi.
UiDialog* OpenDialog(const DialogTemplate* dialogTemplate, UiDialog* owner, DialogProcedure procedure);
// The dialogs it owned stay open and go to its owner.
void CloseDialog(UiDialog* dialog);
const DialogTemplate* GetDialogTemplate(UiDialog* dialog);
// A number the procedure keeps with one copy.
void SetDialogValue(UiDialog* dialog, int value);
int GetDialogValue(UiDialog* dialog);

// Each call on a control the template does not have does nothing (or reads
// as empty, unchecked, position 0).
bool HasDialogItem(UiDialog* dialog, int id);
// Edit fields, statics and marks. Text is Shift-JIS.
void SetDialogItemText(UiDialog* dialog, int id, const char* sjis);
// Writes at most size - 1 bytes of the item's text as Shift-JIS and a zero.
// Characters code page 932 lacks are left out, and the text is cut at a
// character boundary, never inside a double-byte pair. Returns the length.
int GetDialogItemText(UiDialog* dialog, int id, char* buffer, int size);
void CheckDialogButton(UiDialog* dialog, int id, int checked);
int IsDialogButtonChecked(UiDialog* dialog, int id);
void SetTrackbarRange(UiDialog* dialog, int id, int minimum, int maximum);
void SetTrackbarPosition(UiDialog* dialog, int id, int position);
int GetTrackbarPosition(UiDialog* dialog, int id);

// 1 while one of the dialogs has the input focus.
bool AnyDialogHasFocus();
// Whether SDL's text input is on: only while an edit field is being typed in.
bool IsTextInputActive();

// --- Drawing: runs one frame of the interface over what Present has put in
// the window. The device's Present calls it.
void DrawUiFrame(int drawableWidth, int drawableHeight);

// --- Tests and tools: find what is open and where it is on the window.
int CountOpenDialogs(const char* templateName);
// The windows the interface keeps, shown or not (the menu bar's among them).
int CountUiWindows();
// The index-th open copy of a template, in the order they were opened.
UiDialog* FindOpenDialog(const char* templateName, int index);
// The dialog in front (the last one that took the focus); null when none.
UiDialog* FrontDialog();
UiDialog* GetDialogOwner(UiDialog* dialog);
// The window rectangle (in window pixels) of a menu bar title or a menu item
// (by its template text) or of a dialog's control, as last drawn.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
};
// Text in an edit field as the user would have typed it (UTF-8).
void TypeDialogItemText(UiDialog* dialog, int id, const char* utf8);
bool FindMenuRect(const char* text, UiRect* rect);
bool FindDialogItemRect(UiDialog* dialog, int id, UiRect* rect);
bool FindDialogRect(UiDialog* dialog, UiRect* rect);
