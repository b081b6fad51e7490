// The dialog procedure over real dialogs of the interface layer: what each
// dialog shows when it opens and what its commands and trackbars change.
#include "engine/graphics_device.h"
#include "engine/input.h"
#include "game/combat/battle_camera.h"
#include "game/parts/assemble_screen.h"
#include "game/parts/part_slots.h"
#include "game/shell/save_file.h"
#include "game/shell/scene.h"
#include "game/shell/startup.h"
#include "game/shell/window_menu.h"
#include "platform/input/input_devices.h"
#include "platform/os/sjis.h"
#include "platform/os/window.h"
#include "platform/ui/ui.h"
#include "resources/window_resources.h"
#include "tests/support/headless.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        window = CreatePlatformWindow("test", 640, 480, false, WindowProc);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(InitGraphics(window, 0, RESOLUTION_640X480, 1));
        ASSERT_TRUE(InitUi(window, FindMenuTemplate(MAIN_MENU_RESOURCE)));
        gameWindow = window;
        ResetInputState();
        SetTestWindowFocus(1);
        SetTestJoystick(true);
        InitInput(window);
        currentScene = SCENE_MAIN_MENU;
        keyBeingSet = 0;
        joySetupActive = 0;
        keyConfigValid = 0;
        cameraEffectsOption = 1;
        stepWithShouldersOption = 0;
        dualAttackOption = 0;
        std::memcpy(savedPaint, paintColours, sizeof savedPaint);
        std::strcpy(savedPilot, pilotName);
        std::strcpy(savedMachine, machineName);
    }
    void TearDown() override {
        DestroyPlatformWindow(window);
        ShutdownGraphics();
        ClearWindowMessages();
        ShutdownInput();
        UseRealInputDevices();
        ResetInputState();
        gameWindow = nullptr;
        currentScene = SCENE_TITLE;
        keyBeingSet = joySetupActive = keyConfigValid = 0;
        cameraEffectsOption = 1;
        stepWithShouldersOption = dualAttackOption = 0;
        cameraMode = savedCameraMode = cameraShakeCounter = 0;
        paintArea = 0;
        paintAllParts = 0;
        std::memcpy(paintColours, savedPaint, sizeof savedPaint);
        std::strcpy(pilotName, savedPilot);
        std::strcpy(machineName, savedMachine);
    }

    static UiDialog* Open(const char* name, UiDialog* owner = nullptr) {
        UiDialog* d = OpenGameDialog(name, owner);
        EXPECT_NE(d, nullptr) << name;
        return d;
    }
    static void Press(UiDialog* dialog, int id) { DialogProc(dialog, MSG_COMMAND, (uint64_t)id, 0); }
    static std::string Text(UiDialog* dialog, int id) {
        char buffer[64];
        GetDialogItemText(dialog, id, buffer, sizeof buffer);
        return SjisToUtf8(buffer);
    }
    static void Type(UiDialog* dialog, int id, const char* utf8) {
        SetDialogItemText(dialog, id, Utf8ToSjis(utf8).c_str());
    }
    static bool IsOpen(UiDialog* dialog) {
        for (int i = 0; UiDialog* d = FindOpenDialog(nullptr, i); ++i)
            if (d == dialog) return true;
        return false;
    }
    // SETKEY for the "セット" button of a KEY dialog.
    static UiDialog* SetKeyFor(UiDialog* key, int setId) {
        Press(key, setId);
        return FindOpenDialog("SETKEY", CountOpenDialogs("SETKEY") - 1);
    }

    PlatformWindow* window = nullptr;
    PaintColours savedPaint[PART_SLOT_COUNT];
    char savedPilot[40];
    char savedMachine[40];
};

TEST_F(DialogTest, TwoActionKeysOnOneButtonAreMarkedUntilTheDefaultsReturn) {
    UiDialog* key = Open("KEY");
    UiDialog* setZ = SetKeyFor(key, 1060);
    ASSERT_NE(setZ, nullptr);
    EXPECT_EQ(GetDialogOwner(setZ), key);
    EXPECT_EQ(joySetupActive, 1);
    Type(setZ, ID_JOY_BUTTON, "5");
    Press(setZ, ID_SETKEY_OK);
    EXPECT_FALSE(IsOpen(setZ));
    EXPECT_EQ(joySetupActive, 0);
    UiDialog* setX = SetKeyFor(key, 1063);
    Type(setX, ID_JOY_BUTTON, "5");
    Press(setX, ID_SETKEY_OK);
    EXPECT_EQ(GetJoyButtonMap(BUTTON_Z), 9);
    EXPECT_EQ(GetJoyButtonMap(BUTTON_X), 9);

    Press(key, ID_KEY_OK);
    EXPECT_TRUE(IsOpen(key));
    EXPECT_EQ(keyConfigValid, 0);
    for (int row = 0; row < 10; ++row) {
        // Z is row 0 (1070) and X row 3 (1073); joystick button 5 is also F's
        // own by default, so F's row 5 (1075) is marked too.
        bool marked = row == 0 || row == 3 || row == 5;
        EXPECT_EQ(Text(key, ID_MARK_FIRST + row), marked ? "※" : "") << "row " << row;
    }

    Press(key, ID_KEY_DEFAULT);
    EXPECT_EQ(keyConfigValid, 1);
    for (int i = 0; i < KEY_MAP_SIZE; ++i) EXPECT_EQ(GetJoyButtonMap(i), i);
    Press(key, ID_KEY_OK);
    EXPECT_FALSE(IsOpen(key));
}

TEST_F(DialogTest, SetKeyShowsTheAssignedButtonAndItsOkMakesTheNewButtonAct) {
    UiDialog* key = Open("KEY");
    UiDialog* setC = SetKeyFor(key, 1062);
    EXPECT_EQ(keyBeingSet, BUTTON_C);
    EXPECT_EQ(Text(setC, ID_JOY_BUTTON), "2");
    Type(setC, ID_JOY_BUTTON, "7");
    Press(setC, ID_SETKEY_OK);
    EXPECT_EQ(GetJoyButtonMap(BUTTON_C), 11);

    JoystickReading reading;
    reading.buttons[7] = true;
    SetTestJoystickReading(reading);
    UpdateInput();
    EXPECT_EQ(GetButton(BUTTON_C), BUTTON_STATE_PRESSED);
    EXPECT_EQ(GetButton(BUTTON_X), BUTTON_STATE_UP);

    // "キー確認" shows the highest button held since it was last asked.
    UiDialog* again = SetKeyFor(key, 1062);
    Press(again, ID_CHECK_JOY_BUTTON);
    EXPECT_EQ(Text(again, ID_JOY_BUTTON), "7");
}

TEST_F(DialogTest, SetKeyEntries) {
    struct Case {
        const char* entry;
        int assigned;  // the joystick slot C gets, or -1 when the dialog stays open
    } cases[] = {
        {"0", 4},    {"10", 14},  {"007", 11}, {"3x", 7},  {"11", -1},
        {"", -1},    {"a", -1},   {"-1", -1},  {" 5", -1}, {"1234", -1},  // only "123" is read
    };
    UiDialog* key = Open("KEY");
    for (const Case& c : cases) {
        SetJoyButtonMap(BUTTON_C, 6);
        UiDialog* set = SetKeyFor(key, 1062);
        Type(set, ID_JOY_BUTTON, c.entry);
        Press(set, ID_SETKEY_OK);
        if (c.assigned < 0) {
            EXPECT_TRUE(IsOpen(set)) << "\"" << c.entry << "\"";
            EXPECT_EQ(GetJoyButtonMap(BUTTON_C), 6) << "\"" << c.entry << "\"";
            EXPECT_EQ(joySetupActive, 1);
            DialogProc(set, MSG_CLOSE_BOX, 0, 0);
            EXPECT_FALSE(IsOpen(set));
            EXPECT_EQ(joySetupActive, 0) << "the close box gives the joystick back";
        } else {
            EXPECT_FALSE(IsOpen(set)) << "\"" << c.entry << "\"";
            EXPECT_EQ(GetJoyButtonMap(BUTTON_C), c.assigned) << "\"" << c.entry << "\"";
        }
    }
}

TEST_F(DialogTest, SetKeyShowsNoButtonForASlotOutsideTheJoystickAndItsOkKeepsIt) {
    struct Case {
        int slot;           // C's slot as a save left it
        const char* shown;  // the edit when SETKEY opens
    } cases[] = {
        {INT_MIN, ""}, {-1, ""}, {19, ""}, {INT_MAX, ""}, {0, "-4"}, {3, "-1"}, {4, "0"}, {18, "14"},
    };
    UiDialog* key = Open("KEY");
    for (const Case& c : cases) {
        SetJoyButtonMap(BUTTON_C, c.slot);
        UiDialog* set = SetKeyFor(key, 1062);
        EXPECT_EQ(Text(set, ID_JOY_BUTTON), c.shown) << c.slot;
        if (c.shown[0] == '\0') {
            Press(set, ID_SETKEY_OK);
            EXPECT_TRUE(IsOpen(set)) << c.slot;
            EXPECT_EQ(GetJoyButtonMap(BUTTON_C), c.slot);
        }
        // A number typed is stored whatever the slot was.
        Type(set, ID_JOY_BUTTON, "6");
        Press(set, ID_SETKEY_OK);
        EXPECT_FALSE(IsOpen(set)) << c.slot;
        EXPECT_EQ(GetJoyButtonMap(BUTTON_C), 10) << c.slot;
    }
}

TEST_F(DialogTest, EachSetKeyCopyAssignsTheKeyItWasOpenedFor) {
    UiDialog* key = Open("KEY");
    UiDialog* forC = SetKeyFor(key, 1062);
    UiDialog* forZ = SetKeyFor(key, 1060);
    EXPECT_EQ(CountOpenDialogs("SETKEY"), 2);
    EXPECT_EQ(keyBeingSet, BUTTON_Z);
    EXPECT_EQ(Text(forC, ID_JOY_BUTTON), "2") << "each copy keeps what it opened with";
    EXPECT_EQ(Text(forZ, ID_JOY_BUTTON), "0");
    Type(forC, ID_JOY_BUTTON, "3");
    Press(forC, ID_SETKEY_OK);
    EXPECT_EQ(GetJoyButtonMap(BUTTON_C), 7);
    EXPECT_EQ(GetJoyButtonMap(BUTTON_Z), 4);
    Type(forZ, ID_JOY_BUTTON, "8");
    Press(forZ, ID_SETKEY_OK);
    EXPECT_EQ(GetJoyButtonMap(BUTTON_Z), 12);
    EXPECT_EQ(CountOpenDialogs("SETKEY"), 0);
}

TEST_F(DialogTest, DialogsOpenedOverAndOverKeepTheInterfacesWindowsFew) {
    // Each round shows a KEY dialog with two SETKEY copies over it, then
    // closes them; the interface must not gain a window a round (it counts
    // their focus order in a short and aborts once that runs over).
    auto round = [&] {
        UiDialog* key = Open("KEY");
        UiDialog* forC = SetKeyFor(key, 1062);
        UiDialog* forZ = SetKeyFor(key, 1060);
        GetDevice()->Present();
        CloseDialog(forC);
        GetDevice()->Present();
        UiDialog* again = SetKeyFor(key, 1062);
        GetDevice()->Present();
        CloseDialog(again);
        CloseDialog(forZ);
        CloseDialog(key);
        GetDevice()->Present();
    };
    round();
    const int windows = CountUiWindows();
    EXPECT_GT(windows, 0);
    for (int i = 0; i < 40; ++i) round();
    EXPECT_EQ(CountUiWindows(), windows);
    EXPECT_EQ(CountOpenDialogs(nullptr), 0);
}

TEST_F(DialogTest, OptionsOpenAsTheyStandAndOkKeepsThem) {
    stepWithShouldersOption = 1;
    cameraEffectsOption = 0;
    UiDialog* option = Open("OPTION");
    EXPECT_EQ(IsDialogButtonChecked(option, ID_CAMERA_EFFECTS), 0);
    EXPECT_EQ(IsDialogButtonChecked(option, ID_STEP_WITH_SHOULDERS), 1);
    EXPECT_EQ(IsDialogButtonChecked(option, ID_DUAL_ATTACK), 0);
    Press(option, ID_OK);
    EXPECT_FALSE(IsOpen(option));
    EXPECT_EQ(cameraEffectsOption, 0);
    EXPECT_EQ(stepWithShouldersOption, 1);
    EXPECT_EQ(dualAttackOption, 0);

    option = Open("OPTION");
    CheckDialogButton(option, ID_DUAL_ATTACK, 1);
    CheckDialogButton(option, ID_STEP_WITH_SHOULDERS, 0);
    Press(option, ID_OK);
    EXPECT_EQ(dualAttackOption, 1);
    EXPECT_EQ(stepWithShouldersOption, 0);
}

TEST_F(DialogTest, OptionOkEndsARunningCameraEffectOnly) {
    struct Case {
        int mode;
        int counter;
        int modeAfter;
    } cases[] = {
        {CAMERA_CHASE, 0, CAMERA_CHASE}, {CAMERA_CHASE, 1, CAMERA_CHASE},
        {CAMERA_SHOWCASE, 0, CAMERA_SHOWCASE}, {CAMERA_SHOWCASE, 1, CAMERA_SHOWCASE},
        {CAMERA_SHAKE, 0, CAMERA_SHAKE}, {CAMERA_SHAKE, 1, CAMERA_NEAR_CHASE},
        {CAMERA_CLASH, 0, CAMERA_CLASH}, {CAMERA_CLASH, 1, CAMERA_NEAR_CHASE},
    };
    for (const Case& c : cases) {
        cameraMode = c.mode;
        savedCameraMode = CAMERA_NEAR_CHASE;
        cameraShakeCounter = c.counter;
        UiDialog* option = Open("OPTION");
        Press(option, ID_OK);
        EXPECT_EQ(cameraMode, c.modeAfter) << "mode " << c.mode << " counter " << c.counter;
        EXPECT_EQ(cameraShakeCounter, 0) << "mode " << c.mode << " counter " << c.counter;
    }
}

TEST_F(DialogTest, KeyConfigOpensKeyAndClosesOptionLeavingKeyOpen) {
    UiDialog* option = Open("OPTION");
    Press(option, ID_KEY_CONFIG);
    EXPECT_FALSE(IsOpen(option));
    UiDialog* key = FindOpenDialog("KEY", 0);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(GetDialogOwner(key), nullptr) << "it now belongs to the main window";
}

TEST_F(DialogTest, NamesAreCutAtThirtyNineBytesOnACharacterBoundary) {
    struct Case {
        std::string typed;
        std::string stored;  // UTF-8 of what the record holds
    } cases[] = {
        {std::string(39, 'a'), std::string(39, 'a')},
        {std::string(45, 'b'), std::string(39, 'b')},
        // 20 double-byte characters are 40 bytes: 19 fit.
        {"あいうえおかきくけこさしすせそたちつてと", "あいうえおかきくけこさしすせそたちつて"},
        // A pair that would take bytes 38 and 39 is left out whole.
        {std::string(38, 'c') + "名", std::string(38, 'c')},
        {std::string(37, 'c') + "名", std::string(37, 'c') + "名"},
        // "é" has no code page 932 form and is left out.
        {"Ren\xC3\xA9 機", "Ren 機"},
    };
    for (const Case& c : cases) {
        UiDialog* name = Open("NAME");
        // Typed text is UTF-8 in the field and may hold what code page 932 lacks.
        TypeDialogItemText(name, ID_PILOT_NAME, c.typed.c_str());
        TypeDialogItemText(name, ID_MACHINE_NAME, "機体");
        Press(name, ID_NAME_OK);
        EXPECT_FALSE(IsOpen(name));
        EXPECT_EQ(SjisToUtf8(pilotName), c.stored) << c.typed;
        EXPECT_LE(std::strlen(pilotName), 39u);
        EXPECT_EQ(SjisToUtf8(machineName), "機体");
    }
}

TEST_F(DialogTest, EveryDialogOpensWithTheNamesAndPaintOfNow) {
    std::strcpy(pilotName, Utf8ToSjis("一番").c_str());
    paintColours[PART_BODY].red[0] = 0.5f;
    paintColours[PART_BODY].green[1] = 0.999f;
    paintColours[PART_BODY].blue[2] = 1.0f;
    UiDialog* first = Open("NAME");
    UiDialog* slider = Open("SLIDER");
    EXPECT_EQ(paintAllParts, 1);
    EXPECT_EQ(keyConfigValid, 1);
    EXPECT_EQ(GetTrackbarPosition(slider, ID_AREA1_RED), 50);
    EXPECT_EQ(GetTrackbarPosition(slider, ID_AREA2_GREEN), 99);
    EXPECT_EQ(GetTrackbarPosition(slider, ID_AREA3_BLUE), 100);
    std::strcpy(pilotName, Utf8ToSjis("二番").c_str());
    UiDialog* second = Open("NAME");
    EXPECT_EQ(Text(first, ID_PILOT_NAME), "一番");
    EXPECT_EQ(Text(second, ID_PILOT_NAME), "二番");
}

TEST_F(DialogTest, TrackbarsPaintOnlyInTheGarageAndTheMainMenu) {
    for (int scene : {SCENE_TITLE, SCENE_ASSEMBLE, SCENE_MAIN_MENU, SCENE_SAVE_LOAD, SCENE_MISSION_BATTLE}) {
        currentScene = scene;
        for (int i = 0; i < PART_CATEGORY_COUNT; ++i) paintColours[i] = PaintColours{};
        paintArea = 0;
        UiDialog* slider = Open("SLIDER");
        SetTrackbarPosition(slider, ID_AREA2_GREEN, 40);
        DialogProc(slider, MSG_TRACKBAR, ID_AREA2_GREEN, 40);
        bool paints = scene == SCENE_ASSEMBLE || scene == SCENE_MAIN_MENU;
        EXPECT_EQ(paintColours[PART_BODY].green[1], paints ? 0.4f : 0.0f) << "scene " << scene;
        EXPECT_EQ(paintColours[PART_LEGS].green[1], paints ? 0.4f : 0.0f) << "every player part, scene " << scene;
        EXPECT_EQ(paintArea, paints ? 1 : 0) << "scene " << scene;
        CloseDialog(slider);
    }
}

TEST_F(DialogTest, ColourSettingsOpensSliderFromHelpOnlyInTheGarageAndTheMainMenu) {
    UiDialog* help = Open("HELP");
    currentScene = SCENE_TITLE;
    Press(help, ID_COLOUR_SETTINGS);
    EXPECT_EQ(CountOpenDialogs("SLIDER"), 0);
    currentScene = SCENE_ASSEMBLE;
    Press(help, ID_COLOUR_SETTINGS);
    Press(help, ID_COLOUR_SETTINGS);
    ASSERT_EQ(CountOpenDialogs("SLIDER"), 2) << "every opening is a new copy";
    EXPECT_EQ(GetDialogOwner(FindOpenDialog("SLIDER", 0)), help);
}

TEST_F(DialogTest, MenuCommandsOpenTheirDialogsInTheirScenes) {
    struct Case {
        int command;
        const char* dialog;
        bool anywhere;
    } cases[] = {
        {MENU_OPTION, "OPTION", true},      {MENU_CONTROLS_HELP, "HELP", true},
        {MENU_COLOUR, "SLIDER", false},     {MENU_NAME_ENTRY, "NAME", false},
    };
    for (const Case& c : cases) {
        for (int scene : {SCENE_TITLE, SCENE_ASSEMBLE, SCENE_MAIN_MENU, SCENE_ARENA_BATTLE}) {
            currentScene = scene;
            int before = CountOpenDialogs(c.dialog);
            WindowProc(window, MSG_COMMAND, (uint64_t)c.command, 0);
            bool opens = c.anywhere || scene == SCENE_ASSEMBLE || scene == SCENE_MAIN_MENU;
            EXPECT_EQ(CountOpenDialogs(c.dialog), before + (opens ? 1 : 0)) << c.dialog << " scene " << scene;
        }
    }
}

TEST_F(DialogTest, TemplatesHoldTheirControls) {
    struct Case {
        const char* name;
        const char* title;
        int ids[4];
    } cases[] = {
        {"HELP", "操作方法", {ID_COLOUR_SETTINGS}},
        {"KEY", "キーコンフィグ", {ID_KEY_OK, ID_KEY_DEFAULT, 1069, 1079}},
        {"NAME", "ネームエントリー", {ID_PILOT_NAME, ID_MACHINE_NAME, ID_NAME_OK}},
        {"OPTION", "オプション", {ID_CAMERA_EFFECTS, ID_STEP_WITH_SHOULDERS, ID_DUAL_ATTACK, ID_KEY_CONFIG}},
        {"SETKEY", "キー設定確認", {ID_JOY_BUTTON, ID_CHECK_JOY_BUTTON, ID_SETKEY_OK}},
        {"SLIDER", "機体カラー設定", {ID_AREA1_RED, ID_AREA2_BLUE, ID_AREA3_RED, ID_AREA3_BLUE}},
    };
    for (const Case& c : cases) {
        const DialogTemplate* t = FindDialogTemplate(c.name);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_STREQ(t->title, c.title);
        UiDialog* d = Open(c.name);
        for (int id : c.ids) {
            if (id == 0) continue;
            EXPECT_TRUE(HasDialogItem(d, id)) << c.name << " " << id;
        }
        EXPECT_FALSE(HasDialogItem(d, 9999));
    }
    const MenuTemplate* menu = FindMenuTemplate(MAIN_MENU_RESOURCE);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->popupCount, 3);
    EXPECT_STREQ(menu->popups[0].items[0].text, "ロード(&L)");
    EXPECT_EQ(menu->popups[0].items[3].id, MENU_EXIT);
    EXPECT_TRUE(menu->popups[0].items[3].separatorBefore);
}

}  // namespace
