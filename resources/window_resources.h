#pragma once
// The window menu and the dialog templates, as data: what the menu bar and
// the dialogs show and the ids their commands carry. Texts are UTF-8 (they go
// straight to the user interface); positions and sizes are dialog units of
// the template's font, a quarter of its average character width across and
// an eighth of its height down.

enum DialogControlKind {
    CONTROL_STATIC,    // a text; "\n" breaks the line
    CONTROL_FRAME,     // a framed box with its caption at the top
    CONTROL_EDIT,      // a one-line text field
    CONTROL_CHECK,     // a check box with its label
    CONTROL_BUTTON,    // a push button
    CONTROL_TRACKBAR,  // a horizontal slider
    CONTROL_MARK,      // a text the dialog sets itself, empty at first
};

enum { CONTROL_NO_ID = -1 };

struct DialogControl {
    DialogControlKind kind;
    int id;  // CONTROL_NO_ID for texts and frames nobody addresses
    const char* text;
    int x, y, width, height;
};

struct DialogTemplate {
    const char* name;   // what the game opens it by: "HELP", "KEY", ...
    const char* title;  // the title bar
    const char* fontName;
    int fontPoints;
    int width, height;
    const DialogControl* controls;
    int controlCount;
};

struct MenuItemTemplate {
    const char* text;  // "&" marks the access key
    int id;
    bool separatorBefore;
};

struct MenuPopupTemplate {
    const char* text;
    const MenuItemTemplate* items;
    int itemCount;
};

struct MenuTemplate {
    int resourceId;
    const MenuPopupTemplate* popups;
    int popupCount;
};

enum { MAIN_MENU_RESOURCE = 101 };

// Command ids of the menu.
enum MenuCommandId {
    MENU_LOAD = 40001,
    MENU_EXIT = 40002,
    MENU_CONTROLS_HELP = 40003,
    MENU_COLOUR = 40007,
    MENU_NAME_ENTRY = 40010,
    MENU_SAVE = 40011,
    MENU_OPTION = 40019,
};

// Control ids of the dialogs.
enum DialogControlId {
    ID_OK = 1,
    ID_AREA1_RED = 1002, ID_AREA1_GREEN = 1003, ID_AREA1_BLUE = 1004,
    ID_AREA2_RED = 1006, ID_AREA2_GREEN = 1007, ID_AREA2_BLUE = 1008,
    ID_AREA3_RED = 1015, ID_AREA3_GREEN = 1016, ID_AREA3_BLUE = 1017,
    ID_COLOUR_SETTINGS = 1036,
    ID_PILOT_NAME = 1037,
    ID_MACHINE_NAME = 1038,
    ID_JOY_BUTTON = 1039,
    ID_CAMERA_EFFECTS = 1041,
    ID_STEP_WITH_SHOULDERS = 1044,
    ID_DUAL_ATTACK = 1045,
    ID_KEY_CONFIG = 1047,
    ID_KEY_OK = 1056,
    ID_KEY_DEFAULT = 1057,
    ID_CHECK_JOY_BUTTON = 1058,
    ID_SET_FIRST = 1060,   // "セット" of virtual button 4 + (id - ID_SET_FIRST)
    ID_SET_LAST = 1069,
    ID_MARK_FIRST = 1070,  // its mark field
    ID_MARK_LAST = 1079,
    ID_NAME_OK = 1080,
    ID_SETKEY_OK = 1081,
};

// The menu of the main window.
const MenuTemplate* FindMenuTemplate(int resourceId);
// A dialog template by name; null when there is none.
const DialogTemplate* FindDialogTemplate(const char* name);
// Every template, for the user interface to learn which characters it draws.
const DialogTemplate* const* AllDialogTemplates(int* count);
