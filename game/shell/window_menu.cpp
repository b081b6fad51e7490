#include "game/shell/window_menu.h"

#include "engine/input.h"
#include "game/combat/battle_camera.h"
#include "game/parts/assemble_screen.h"
#include "game/parts/part_slots.h"
#include "game/shell/save_file.h"
#include "game/shell/scene.h"
#include "game/shell/startup.h"
#include "platform/math/saturate.h"
#include "platform/os/message_box.h"
#include "platform/os/sjis.h"
#include "platform/os/window.h"
#include "platform/ui/ui.h"
#include "resources/window_resources.h"

#include <cstdio>
#include <cstring>
#include <string>

int cameraEffectsOption = 1;
int stepWithShouldersOption = 0;
int dualAttackOption = 0;
int keyBeingSet = 0;
int joySetupActive = 0;
int keyConfigValid = 0;

namespace {

const int KEY_ROWS = ID_SET_LAST - ID_SET_FIRST + 1;

// Paint area and channel (0 red, 1 green, 2 blue) of each SLIDER trackbar.
struct TrackbarChannel {
    int id;
    int area;
    int channel;
};
const TrackbarChannel TRACKBARS[] = {
    {ID_AREA1_RED, 0, 0}, {ID_AREA1_GREEN, 0, 1}, {ID_AREA1_BLUE, 0, 2},
    {ID_AREA2_RED, 1, 0}, {ID_AREA2_GREEN, 1, 1}, {ID_AREA2_BLUE, 1, 2},
    {ID_AREA3_RED, 2, 0}, {ID_AREA3_GREEN, 2, 1}, {ID_AREA3_BLUE, 2, 2},
};

const std::string& SystemCaption() {
    static const std::string text = Utf8ToSjis("システム");
    return text;
}

bool InGarageOrMainMenu() { return currentScene == SCENE_ASSEMBLE || currentScene == SCENE_MAIN_MENU; }

// The body's paint is what the sliders show and set.
float* BodyPaint(int area, int channel) {
    PaintColours& paint = paintColours[PART_BODY];
    float* column = channel == 0 ? paint.red : channel == 1 ? paint.green : paint.blue;
    return &column[area];
}

void SetItemNumber(UiDialog* dialog, int id, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetDialogItemText(dialog, id, text);
}

// The joystick goes back to the main window once no SETKEY is open.
void EndJoySetup() {
    if (joySetupActive != 1) return;
    InitInput(gameWindow);
    joySetupActive = 0;
}

void InitDialog(UiDialog* dialog) {
    SetDialogItemText(dialog, ID_PILOT_NAME, pilotName);
    SetDialogItemText(dialog, ID_MACHINE_NAME, machineName);
    // Each copy remembers the key it was opened for, so its OK assigns that
    // one even when another "セット" was pressed meanwhile.
    SetDialogValue(dialog, keyBeingSet);
    if (HasDialogItem(dialog, ID_JOY_BUTTON)) {
        // A damaged save may hold a slot outside the joystick's: it shows as
        // no button, so an OK without a number typed keeps it as it is.
        int slot = GetJoyButtonMap(keyBeingSet);
        if (slot >= 0 && slot < JOY_SLOT_COUNT) SetItemNumber(dialog, ID_JOY_BUTTON, slot - 4);
        else SetDialogItemText(dialog, ID_JOY_BUTTON, "");
    }
    CheckDialogButton(dialog, ID_CAMERA_EFFECTS, cameraEffectsOption);
    CheckDialogButton(dialog, ID_STEP_WITH_SHOULDERS, stepWithShouldersOption);
    CheckDialogButton(dialog, ID_DUAL_ATTACK, dualAttackOption);
    // Our joystick is not bound to a window, so it is opened again for the
    // main window; it is read every update either way.
    if (joySetupActive == 1) InitInput(gameWindow);
    keyConfigValid = 1;
    paintAllParts = 1;
    for (const TrackbarChannel& t : TRACKBARS) {
        SetTrackbarRange(dialog, t.id, 0, 100);
        SetTrackbarPosition(dialog, t.id, SaturateToInt(*BodyPaint(t.area, t.channel) * 100.0f));
    }
}

// The leading decimal digits of at most three characters; -1 when there are
// none.
int ReadButtonNumber(UiDialog* dialog) {
    char text[4];
    GetDialogItemText(dialog, ID_JOY_BUTTON, text, sizeof text);
    if (text[0] < '0' || text[0] > '9') return -1;
    int n = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) n = n * 10 + (*p - '0');
    return n;
}

void ConfirmJoyButton(UiDialog* dialog) {
    int key = GetDialogValue(dialog);
    if (key != 0) {
        int n = ReadButtonNumber(dialog);
        if (n < 0 || n > 10) return;
        SetJoyButtonMap(key, n + 4);
        keyConfigValid = 1;
    }
    EndJoySetup();
    CloseDialog(dialog);
}

void CheckKeyConfig(UiDialog* dialog) {
    static const std::string mark = Utf8ToSjis("※");
    for (int i = 0; i < KEY_ROWS; ++i) SetDialogItemText(dialog, ID_MARK_FIRST + i, "");
    for (int k = 4; k <= 13; ++k) {
        int c = FindJoyButtonMapConflict(k);
        if (c == 0) continue;
        SetDialogItemText(dialog, ID_MARK_FIRST + k - 4, mark.c_str());
        SetDialogItemText(dialog, ID_MARK_FIRST + c - 4, mark.c_str());
        keyConfigValid = 0;
    }
    if (keyConfigValid == 1) CloseDialog(dialog);
}

void ConfirmOptions(UiDialog* dialog) {
    if (IsDialogButtonChecked(dialog, ID_CAMERA_EFFECTS)) {
        cameraEffectsOption = 1;
        if (cameraShakeCounter > 0) {
            cameraShakeCounter = 0;
            // Only a running shake or clash close-up has a mode to hand back;
            // a counter left over from a battle must not move the menus'
            // camera into a stale mode.
            if (cameraMode == CAMERA_SHAKE || cameraMode == CAMERA_CLASH) cameraMode = savedCameraMode;
        }
    } else {
        cameraEffectsOption = 0;
    }
    stepWithShouldersOption = IsDialogButtonChecked(dialog, ID_STEP_WITH_SHOULDERS);
    dualAttackOption = IsDialogButtonChecked(dialog, ID_DUAL_ATTACK);
    CloseDialog(dialog);
}

void ConfirmNames(UiDialog* dialog) {
    GetDialogItemText(dialog, ID_PILOT_NAME, pilotName, sizeof pilotName);
    GetDialogItemText(dialog, ID_MACHINE_NAME, machineName, sizeof machineName);
    CloseDialog(dialog);
}

int DialogCommand(UiDialog* dialog, int id) {
    if (id >= ID_SET_FIRST && id <= ID_SET_LAST) {
        joySetupActive = 1;
        keyBeingSet = 4 + (id - ID_SET_FIRST);
        OpenGameDialog("SETKEY", dialog);
        return 1;
    }
    switch (id) {
    case ID_COLOUR_SETTINGS:
        if (InGarageOrMainMenu()) OpenGameDialog("SLIDER", dialog);
        return 1;
    case ID_KEY_CONFIG: {
        // KEY stays open after OPTION closes; it then belongs to the main
        // window.
        OpenGameDialog("KEY", dialog);
        CloseDialog(dialog);
        return 1;
    }
    case ID_CHECK_JOY_BUTTON:
        SetItemNumber(dialog, ID_JOY_BUTTON, TakeLastJoyButton());
        return 1;
    case ID_SETKEY_OK:
        ConfirmJoyButton(dialog);
        return 1;
    case ID_KEY_DEFAULT:
        for (int i = 0; i < KEY_MAP_SIZE; ++i) SetJoyButtonMap(i, i);
        keyConfigValid = 1;
        return 1;
    case ID_KEY_OK:
        CheckKeyConfig(dialog);
        return 1;
    case ID_NAME_OK:
        ConfirmNames(dialog);
        return 1;
    case ID_OK:
        ConfirmOptions(dialog);
        return 1;
    default:
        return 0;
    }
}

void TrackbarMoved(UiDialog* dialog, int id) {
    if (!InGarageOrMainMenu()) return;
    for (const TrackbarChannel& t : TRACKBARS) {
        if (t.id != id) continue;
        paintArea = t.area;
        *BodyPaint(t.area, t.channel) = (float)GetTrackbarPosition(dialog, id) / 100.0f;
    }
    ApplySliderColours();
}

void SaveOrLoadFromMenu(bool save) {
    static const std::string loaded = Utf8ToSjis("データロード完了！");
    static const std::string saved = Utf8ToSjis("データセーブ完了！");
    SaveRecord record{};
    if (record.SaveOrLoad(save)) ShowMessageBox(SystemCaption().c_str(), save ? saved.c_str() : loaded.c_str());
}

void MenuCommand(PlatformWindow* window, int id) {
    switch (id) {
    case MENU_LOAD:
        if (InGarageOrMainMenu()) SaveOrLoadFromMenu(false);
        break;
    case MENU_SAVE:
        SaveOrLoadFromMenu(true);
        break;
    case MENU_OPTION:
        OpenGameDialog("OPTION", nullptr);
        break;
    case MENU_EXIT:
        DestroyPlatformWindow(window);
        break;
    case MENU_COLOUR:
        if (InGarageOrMainMenu()) OpenGameDialog("SLIDER", nullptr);
        break;
    case MENU_NAME_ENTRY:
        if (InGarageOrMainMenu()) OpenGameDialog("NAME", nullptr);
        break;
    case MENU_CONTROLS_HELP:
        OpenGameDialog("HELP", nullptr);
        break;
    default:
        break;
    }
}

}  // namespace

UiDialog* OpenGameDialog(const char* templateName, UiDialog* owner) {
    return OpenDialog(FindDialogTemplate(templateName), owner, DialogProc);
}

int64_t WindowProc(PlatformWindow* window, uint32_t message, uint64_t wParam, int64_t lParam) {
    switch (message) {
    case MSG_COMMAND:
        MenuCommand(window, (int)wParam);
        break;
    case MSG_KEYDOWN:
        if (wParam == KEY_ESCAPE && !dialogHasFocus) {
            PostWindowMessage(window, MSG_CLOSE, 0, 0);
            return 0;
        }
        break;
    case MSG_DESTROY:
        // The menu and dialogs draw with the window's GL context, so they go
        // while it still stands.
        ShutdownUi();
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

int DialogProc(UiDialog* dialog, uint32_t message, uint64_t wParam, int64_t) {
    switch (message) {
    case MSG_INIT_DIALOG:
        InitDialog(dialog);
        return 1;
    case MSG_COMMAND:
        return DialogCommand(dialog, (int)wParam);
    case MSG_TRACKBAR:
        TrackbarMoved(dialog, (int)wParam);
        return 1;
    case MSG_CLOSE_BOX:
        EndJoySetup();
        CloseDialog(dialog);
        return 1;
    default:
        return 0;
    }
}
