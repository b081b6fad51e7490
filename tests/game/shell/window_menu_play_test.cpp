// The window menu and the dialogs in the running game: injected mouse
// events on the menu bar and the dialogs, through the real message loop.
#include "game/shell/save_file.h"
#include "platform/os/message_box.h"
#include "game/shell/window_menu.h"
#include "platform/os/sjis.h"
#include "resources/window_resources.h"
#include "tests/game/shell/play_fixture.h"

#include <cstring>
#include <filesystem>

namespace {

class WindowMenuPlay : public PlayOnSampleData {
protected:
    // From the title through the garage into the main menu.
    void ToMainMenu() {
        Frames(2);
        Tap(KEY_RETURN);
        ASSERT_EQ(currentScene, SCENE_ASSEMBLE);
        Frames(2);
        Tap(KEY_RETURN);
        ASSERT_EQ(currentScene, SCENE_MAIN_MENU);
        Frames(3);
    }
    // Counts bright pixels of the main menu's help line along the bottom.
    static int HelpLinePixels() {
        BackBuffer b = ReadBack();
        int text = 0;
        for (int x = 50; x < 400; ++x)
            if ((b.At(x, 457) & 0xFFFFFF) > 0x808080) ++text;
        return text;
    }
    static int LitPixels() {
        BackBuffer b = ReadBack();
        int lit = 0;
        for (int y = 0; y < 480; y += 4)
            for (int x = 0; x < 640; x += 4)
                if (b.At(x, y) & 0xFFFFFF) ++lit;
        return lit;
    }
};

TEST_F(WindowMenuPlay, MouseOpensTheMenuAndPressesADialogButton) {
    ASSERT_TRUE(IsUiRunning());
    EXPECT_GT(MenuBarHeight(), 10);
    UiFrames(2);
    EXPECT_FALSE(IsMenuOpen());
    ChooseMenuItem("システム(&F)", "オプション（&O）");
    EXPECT_FALSE(IsMenuOpen()) << "choosing an item closes the menu";
    ASSERT_EQ(CountOpenDialogs("OPTION"), 1);
    UiDialog* option = FindOpenDialog("OPTION", 0);
    UiFrames(2);
    EXPECT_EQ(FrontDialog(), option);
    EXPECT_EQ(IsDialogButtonChecked(option, ID_CAMERA_EFFECTS), 1);

    ClickItem(option, ID_CAMERA_EFFECTS);
    EXPECT_EQ(IsDialogButtonChecked(option, ID_CAMERA_EFFECTS), 0);
    EXPECT_EQ(cameraEffectsOption, 1) << "nothing changes before OK";
    ClickItem(option, ID_OK);
    EXPECT_EQ(CountOpenDialogs("OPTION"), 0);
    EXPECT_EQ(cameraEffectsOption, 0);
}

TEST_F(WindowMenuPlay, APulledDownMenuHoldsTheLoopAndTheScheduleRestartsAfter) {
    Frames(2);
    UiFrames(2);
    // 200 ms is past the step clock's own limit of lag; 20 ms (and the
    // frame it takes the menu to close) would be caught up in a burst of two
    // or three updates if the schedule did not restart.
    for (uint64_t held : {200u, 20u}) {
        UiRect system;
        ASSERT_TRUE(FindMenuRect("システム(&F)", &system));
        // The menu opens as the button goes down.
        PushMouse(SDL_MOUSEMOTION, system.x + system.width / 2, system.y + system.height / 2);
        PushMouse(SDL_MOUSEBUTTONDOWN, system.x + system.width / 2, system.y + system.height / 2);
        for (int guard = 0; guard < 1000 && !IsMenuOpen(); ++guard) LoopTurn();
        ASSERT_TRUE(IsMenuOpen());
        PushMouse(SDL_MOUSEBUTTONUP, system.x + system.width / 2, system.y + system.height / 2);
        int presents = GetDevice()->PresentCount();
        EXPECT_EQ(RunLoop(held), 0) << "no update while the menu is down";
        EXPECT_GT(GetDevice()->PresentCount(), presents + 1) << "the picture and the menu are shown again meanwhile";

        // A click beside the menu closes it.
        PushMouse(SDL_MOUSEMOTION, 320, 300);
        PushMouse(SDL_MOUSEBUTTONDOWN, 320, 300);
        int burst = 0;
        for (int guard = 0; guard < 1000 && IsMenuOpen(); ++guard) burst += LoopTurn();
        ASSERT_FALSE(IsMenuOpen());
        PushMouse(SDL_MOUSEBUTTONUP, 320, 300);
        burst += RunLoop(10);
        EXPECT_LE(burst, 1) << "held " << held << " ms: no burst of updates to catch up";
        EXPECT_GE(RunLoop(64), 3) << "the 16 ms rhythm goes on from the close";
    }
}

TEST_F(WindowMenuPlay, AFocusedDialogMakesEveryButtonReadUp) {
    ToMainMenu();
    WindowProc(window, MSG_COMMAND, MENU_CONTROLS_HELP, 0);
    UiFrames(2);
    ASSERT_NE(FrontDialog(), nullptr);
    EXPECT_EQ(dialogHasFocus, 1);
    Frames(2, {'Z', KEY_LEFT, KEY_RETURN});
    for (int b = 0; b < VIRTUAL_BUTTON_COUNT; ++b) EXPECT_EQ(GetButton((uint8_t)b), BUTTON_STATE_UP) << "button " << b;
    EXPECT_EQ(currentScene, SCENE_MAIN_MENU);

    // A click on the picture gives the focus back to the game.
    Click(600, 440);
    EXPECT_EQ(dialogHasFocus, 0);
    EXPECT_EQ(CountOpenDialogs("HELP"), 1) << "the dialog stays open behind";
    Frames(1, {'Z'});
    EXPECT_NE(GetButton(BUTTON_Z), BUTTON_STATE_UP);
}

// Options, key configuration and one "セット" by mouse; the joystick is read
// while SETKEY has the focus, so "キー確認" sees the button held meanwhile.
TEST_F(WindowMenuPlay, AJoystickButtonIsSetThroughTheDialogs) {
    ToMainMenu();
    SetTestJoystick(true);
    ChooseMenuItem("システム(&F)", "オプション（&O）");
    UiDialog* option = FindOpenDialog("OPTION", 0);
    ASSERT_NE(option, nullptr);
    UiFrames(1);
    ClickItem(option, ID_KEY_CONFIG);
    EXPECT_EQ(CountOpenDialogs("OPTION"), 0);
    UiDialog* key = FindOpenDialog("KEY", 0);
    ASSERT_NE(key, nullptr);
    UiFrames(1);
    ClickItem(key, 1060);  // "セット" of the right-hand weapon, BUTTON_Z
    UiDialog* set = FindOpenDialog("SETKEY", 0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(joySetupActive, 1);
    EXPECT_EQ(keyBeingSet, BUTTON_Z);
    UiFrames(1);
    EXPECT_EQ(FrontDialog(), set);

    JoystickReading reading;
    reading.buttons[9] = true;
    SetTestJoystickReading(reading);
    Frames(2);
    EXPECT_EQ(GetButton(BUTTON_Z), BUTTON_STATE_UP) << "the game does not see it";
    SetTestJoystickReading(JoystickReading{});
    Frames(1);
    ClickItem(set, ID_CHECK_JOY_BUTTON);
    char shown[8];
    GetDialogItemText(set, ID_JOY_BUTTON, shown, sizeof shown);
    EXPECT_STREQ(shown, "9");
    ClickItem(set, ID_SETKEY_OK);
    EXPECT_EQ(CountOpenDialogs("SETKEY"), 0);
    EXPECT_EQ(joySetupActive, 0);
    EXPECT_EQ(GetJoyButtonMap(BUTTON_Z), 13);
    UiFrames(1);
    ClickItem(key, ID_KEY_OK);
    EXPECT_EQ(CountOpenDialogs("KEY"), 1) << "slot 13 is also Space's own";
    ClickItem(key, ID_KEY_DEFAULT);
    ClickItem(key, ID_KEY_OK);
    EXPECT_EQ(CountOpenDialogs("KEY"), 0);
    EXPECT_EQ(GetJoyButtonMap(BUTTON_Z), BUTTON_Z);
}

TEST_F(WindowMenuPlay, TextInputRunsOnlyInAnActiveEdit) {
    EXPECT_FALSE(IsTextInputActive()) << "stopped at start-up";
    ToMainMenu();
    WindowProc(window, MSG_COMMAND, MENU_NAME_ENTRY, 0);
    UiDialog* name = FindOpenDialog("NAME", 0);
    ASSERT_NE(name, nullptr);
    UiFrames(2);
    EXPECT_FALSE(IsTextInputActive()) << "a dialog in front is not yet an edit";
    ClickItem(name, ID_PILOT_NAME);
    EXPECT_TRUE(IsTextInputActive());
    ClickItem(name, ID_NAME_OK);
    EXPECT_EQ(CountOpenDialogs("NAME"), 0);
    EXPECT_FALSE(IsTextInputActive());
}

TEST_F(WindowMenuPlay, OwnedDialogsStayInFrontOfTheirOwner) {
    ToMainMenu();
    WindowProc(window, MSG_COMMAND, MENU_CONTROLS_HELP, 0);
    UiDialog* help = FindOpenDialog("HELP", 0);
    UiFrames(2);
    ClickItem(help, ID_COLOUR_SETTINGS);
    ASSERT_EQ(CountOpenDialogs("SLIDER"), 1);
    UiDialog* slider = FindOpenDialog("SLIDER", 0);
    UiFrames(2);
    EXPECT_EQ(FrontDialog(), slider);
    // A click on a part of HELP that SLIDER does not cover focuses HELP,
    // yet SLIDER stays drawn in front of it.
    UiRect h, s;
    ASSERT_TRUE(FindDialogRect(help, &h));
    ASSERT_TRUE(FindDialogRect(slider, &s));
    float x = h.x + h.width - 8, y = h.y + h.height - 8;
    ASSERT_FALSE(x >= s.x && x < s.x + s.width && y >= s.y && y < s.y + s.height);
    Click(x, y);
    EXPECT_EQ(FrontDialog(), help);
    UiRect track;
    ASSERT_TRUE(FindDialogItemRect(slider, ID_AREA1_RED, &track));
    // A trackbar click moves the body's paint (the main menu paints).
    float before = paintColours[PART_BODY].red[0];
    Click(track.x + track.width - 2, track.y + track.height / 2);
    EXPECT_EQ(FrontDialog(), slider) << "SLIDER took the click, so it was in front";
    EXPECT_NE(paintColours[PART_BODY].red[0], before);
    EXPECT_GT(paintColours[PART_BODY].red[0], 0.9f);
}

// From the main menu: a save through the menu, the name changed in the
// name entry, and the load that brings the saved name back.
TEST_F(WindowMenuPlay, NameEntryFromTheMenuThenLoadBringsTheSavedNameBack) {
    ToMainMenu();
    ChooseMenuItem("システム(&F)", "セーブ(&S)");
    EXPECT_EQ(SjisToUtf8(GetLastMessageBoxText()), "データセーブ完了！");

    int help = HelpLinePixels();
    int lit = LitPixels();
    EXPECT_EQ(SjisToUtf8(pilotName), "プレイヤー");
    ChooseMenuItem("アセンブル(&A)", "ネームエントリー(&N)");
    UiDialog* name = FindOpenDialog("NAME", 0);
    ASSERT_NE(name, nullptr);
    char shown[40];
    GetDialogItemText(name, ID_PILOT_NAME, shown, sizeof shown);
    EXPECT_STREQ(shown, pilotName);
    ClickItem(name, ID_PILOT_NAME);
    TypeText("新しい名前");
    ClickItem(name, ID_NAME_OK);
    EXPECT_EQ(CountOpenDialogs("NAME"), 0);
    EXPECT_EQ(SjisToUtf8(pilotName), "新しい名前");
    EXPECT_EQ(SjisToUtf8(machineName), "初期型機体");

    // The game went on meanwhile, and its picture never held the dialog.
    Frames(2);
    EXPECT_EQ(currentScene, SCENE_MAIN_MENU);
    EXPECT_NEAR(HelpLinePixels(), help, 3);
    EXPECT_NEAR(LitPixels(), lit, lit / 10 + 20);

    ChooseMenuItem("システム(&F)", "ロード(&L)");
    EXPECT_EQ(SjisToUtf8(GetLastMessageBoxText()), "データロード完了！");
    EXPECT_EQ(SjisToUtf8(pilotName), "プレイヤー");
    EXPECT_EQ(SjisToUtf8(machineName), "初期型機体");
    Frames(2);
    EXPECT_EQ(currentScene, SCENE_MAIN_MENU);
    EXPECT_NE(partSlots[PART_BODY].model, nullptr) << "the loaded machine is fitted";
    EXPECT_NEAR(HelpLinePixels(), help, 3);
}

TEST_F(WindowMenuPlay, SaveWorksInEverySceneAndLoadOnlyInTheGarageAndTheMainMenu) {
    const std::filesystem::path file = std::filesystem::path(folder.Path()) / "save" / "data00.dat";
    auto command = [&](int id) {
        PostWindowMessage(window, MSG_COMMAND, (uint64_t)id, 0);
        Drain();
    };
    Frames(2);
    ASSERT_EQ(currentScene, SCENE_TITLE);
    int boxes = GetMessageBoxCount();
    command(MENU_LOAD);
    EXPECT_EQ(GetMessageBoxCount(), boxes) << "no load on the title screen, not even a message";
    command(MENU_SAVE);
    EXPECT_EQ(GetMessageBoxCount(), boxes + 1);
    EXPECT_EQ(SjisToUtf8(GetLastMessageBoxText()), "データセーブ完了！");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 532u);

    std::filesystem::remove(file);
    Tap(KEY_RETURN);
    ASSERT_EQ(currentScene, SCENE_ASSEMBLE);
    command(MENU_SAVE);
    EXPECT_TRUE(std::filesystem::exists(file));
    command(MENU_LOAD);
    EXPECT_EQ(SjisToUtf8(GetLastMessageBoxText()), "データロード完了！");
    EXPECT_EQ(currentScene, SCENE_ASSEMBLE);
}

TEST_F(WindowMenuPlay, EscapeClosesAPulledDownMenuAndNotTheGame) {
    Frames(2);
    UiFrames(1);
    UiRect help;
    ASSERT_TRUE(FindMenuRect("ヘルプ(&H)", &help));
    Click(help);
    ASSERT_TRUE(IsMenuOpen());
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(GetSdlWindow(window));
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
    UiFrames(2);
    Drain();
    EXPECT_FALSE(IsMenuOpen());
    EXPECT_FALSE(quit);
    EXPECT_TRUE(IsPlatformWindowAlive(window));
    // With the menu closed, Escape closes the game as always.
    SDL_PushEvent(&e);
    for (int guard = 0; guard < 100 && !quit; ++guard) LoopTurn();
    EXPECT_TRUE(quit);
    window = nullptr;
}

TEST_F(WindowMenuPlay, TheMenuExitEndsTheLoop) {
    Frames(2);
    ChooseMenuItem("システム(&F)", "終了(&X)");
    for (int guard = 0; guard < 100 && !quit; ++guard) LoopTurn();
    EXPECT_TRUE(quit);
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(IsPlatformWindowAlive(window));
    EXPECT_FALSE(IsUiRunning());
    window = nullptr;
}


// Windowed, the bar keeps the top strip of the window and the picture is
// scaled into the rest; the dialogs are drawn over the window only, never
// into the back buffer.
TEST_F(WindowMenuPlay, TheBarAndTheDialogsAreInTheWindowNotInThePicture) {
    Frames(3);
    WindowProc(window, MSG_COMMAND, MENU_OPTION, 0);
    UiFrames(2);
    UiDialog* option = FindOpenDialog("OPTION", 0);
    ASSERT_NE(option, nullptr);
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(GetDevice()->ReadWindowPixels(&shown, &w, &h));
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    BackBuffer picture = ReadBack();
    auto grey = [](uint32_t c) {
        int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        return r > 180 && r == g && g == b;
    };
    auto blueSky = [](uint32_t c) { return (c & 0xFF) > ((c >> 16) & 0xFF) + 8; };
    int bar = MenuBarHeight();
    // The bar across the top of the window; the title's sky right below it.
    EXPECT_TRUE(grey(shown[(size_t)(bar / 2) * 640 + 600])) << std::hex << shown[(size_t)(bar / 2) * 640 + 600];
    EXPECT_TRUE(blueSky(shown[(size_t)(bar + 2) * 640 + 600])) << std::hex << shown[(size_t)(bar + 2) * 640 + 600];
    // The back buffer has the sky at its very top and no dialog anywhere.
    EXPECT_TRUE(blueSky(picture.At(600, 1))) << std::hex << picture.At(600, 1);
    UiRect r;
    ASSERT_TRUE(FindDialogRect(option, &r));
    int x = (int)(r.x + r.width - 6), y = (int)(r.y + r.height - 6);
    EXPECT_TRUE(grey(shown[(size_t)y * 640 + x])) << "the dialog's face in the window";
    int py = (y - bar) * 480 / (480 - bar);
    EXPECT_FALSE(grey(picture.At(x, py))) << std::hex << picture.At(x, py);
}

}  // namespace
