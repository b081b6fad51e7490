#include "game/shell/save_load_screen.h"

#include "engine/font.h"
#include "engine/graphics_device.h"
#include "engine/input.h"
#include "engine/mesh.h"
#include "engine/render_state.h"
#include "engine/sound.h"
#include "game/combat/battle_camera.h"
#include "game/combat/machine.h"
#include "game/parts/machine_pose.h"
#include "game/shell/main_menu.h"
#include "game/shell/message_window.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/save_file.h"
#include "game/shell/scene.h"
#include "game/shell/sound_table.h"
#include "platform/math/saturate.h"
#include "platform/os/sjis.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

const uint32_t WHITE = 0xFFFFFFFF;
const int LAST_SLOT = 99;

bool Pressed(int button) { return GetButton((uint8_t)button) == BUTTON_STATE_PRESSED; }

// The screen's texts, converted to the game's Shift-JIS once; the file and
// mission lines are formats.
struct ScreenTexts {
    std::string save = Utf8ToSjis("セーブ");
    std::string load = Utf8ToSjis("ロード");
    std::string saveFile = Utf8ToSjis("セーブするファイル %d");
    std::string loadFile = Utf8ToSjis("ロードするファイル %d");
    std::string up = Utf8ToSjis("▲");
    std::string down = Utf8ToSjis("▼");
    std::string pilot = Utf8ToSjis("搭乗者名");
    std::string machine = Utf8ToSjis("機体名");
    std::string mission = Utf8ToSjis("現在のミッション%d");
};

const ScreenTexts& Texts() {
    static const ScreenTexts texts;
    return texts;
}

void RefreshPreview() {
    SaveRecord record;
    record.ReadSlotPreview();
}

// Down and Up step the file number within 0 to 99; the sound and the
// re-read come even when it is already at its limit.
void StepSlot(int delta) {
    int slot = saveSlotNumber + delta;
    if (slot < 0) slot = 0;
    if (slot > LAST_SLOT) slot = LAST_SLOT;
    saveSlotNumber = (int8_t)slot;
    RefreshPreview();
    PlaySoundEffect(SOUND_CURSOR, 0);
}

void Confirm() {
    screenStep = 0;
    if (yesNoSelection != 1) return;
    SaveRecord record;
    if (menuCursor == 0) {
        record.SaveOrLoad(true);
        record.ReadSlotPreview();
    } else {
        record.SaveOrLoad(false);
    }
    // Played whether or not it worked: a failure has shown its box.
    PlaySoundEffect(SOUND_EQUIP, 0);
}

}  // namespace

int EnterSaveLoadScreen() {
    saveSlotNumber = 0;
    menuCursor = missionNumber == 0 ? 1 : 0;
    screenStep = 0;
    RefreshPreview();
    return 1;
}

int UpdateSaveLoadScreen() {
    UpdateCamera();
    if (screenStep == 0) {
        if (Pressed(BUTTON_LEFT)) {
            PlaySoundEffect(SOUND_CURSOR, 0);
            menuCursor = 0;
        }
        if (Pressed(BUTTON_RIGHT)) {
            PlaySoundEffect(SOUND_CURSOR, 0);
            menuCursor = 1;
        }
        if (Pressed(BUTTON_DOWN)) StepSlot(-1);
        if (Pressed(BUTTON_UP)) StepSlot(+1);
    } else {
        if (Pressed(BUTTON_LEFT)) {
            yesNoSelection = 1;
            PlaySoundEffect(SOUND_CURSOR, 0);
        }
        if (Pressed(BUTTON_RIGHT)) {
            yesNoSelection = 0;
            PlaySoundEffect(SOUND_CURSOR, 0);
        }
    }
    if (Pressed(BUTTON_X) || Pressed(BUTTON_S) || Pressed(BUTTON_RETURN)) {
        // The prompt opens on the answer it was last closed with.
        if (screenStep == 0) screenStep = 1;
        else Confirm();
    }
    if (Pressed(BUTTON_V)) {
        menuCursor = 3;
        menuYaw = menuTargetYaw = -1.57f;
        screenStep = 0;
        EnterMainMenu();
        currentScene = SCENE_MAIN_MENU;
    }
    UpdatePlayerPartPoses();
    PlaceMenuMeshes();
    return 1;
}

int DrawSaveLoadScreen() {
    GfxDevice* device = GetDevice();
    if (device) device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
    Mesh::Draw(backgroundMesh, BLEND_ALPHA, 1.0f);
    DrawPlayerParts();

    DrawWindowFrame(300, 50, 320, 400);
    DrawWindowFrame(30, 50, 100, 48);
    DrawWindowFrame(180, 50, 100, 48);
    DrawWindowFrame(30, 150, 250, 80);

    const ScreenTexts& t = Texts();
    const bool blinkOn = promptBlinkCounter > 30;
    if (menuCursor != 0 || blinkOn) DrawTextLarge(t.save.c_str(), 50, 60, 100, 24, WHITE);
    if (menuCursor != 1 || blinkOn) DrawTextLarge(t.load.c_str(), 200, 60, 100, 24, WHITE);

    char line[64];
    std::snprintf(line, sizeof line, (menuCursor == 0 ? t.saveFile : t.loadFile).c_str(), (int)saveSlotNumber);
    DrawTextLarge(line, 50, 160, 300, 24, WHITE);
    // The arrows bob as the showcased machine turns.
    const int w = SaturateToInt(std::sin(10.0f * machines[0].yaw) * 10.0f);
    if (saveSlotNumber < LAST_SLOT) DrawTextLarge(t.up.c_str(), 242, 120 + w, 30, 24, WHITE);
    if (saveSlotNumber > 0) DrawTextLarge(t.down.c_str(), 242, 190 - w, 30, 24, WHITE);
    DrawTextLarge(savePreviewText, 50, 190, 300, 24, WHITE);

    // The game's current state, not the file's.
    DrawTextLarge(t.pilot.c_str(), 320, 70, 300, 24, WHITE);
    DrawTextLarge(pilotName, 320, 100, 300, 24, WHITE);
    DrawTextLarge(t.machine.c_str(), 320, 150, 300, 24, WHITE);
    DrawTextLarge(machineName, 320, 180, 300, 24, WHITE);
    std::snprintf(line, sizeof line, t.mission.c_str(), missionNumber);
    DrawTextLarge(line, 320, 250, 300, 24, WHITE);

    if (screenStep == 1) {
        DrawYesNoPrompt(menuCursor == 0 ? 2 : 4);
    } else {
        // The prompt advances the blink itself; without it the screen does,
        // so the selected choice blinks either way.
        ++promptBlinkCounter;
        if (promptBlinkCounter > 49) promptBlinkCounter = 0;
    }
    return 1;
}
