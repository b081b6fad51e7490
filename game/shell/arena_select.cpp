#include "game/shell/arena_select.h"

#include "engine/font.h"
#include "engine/graphics_device.h"
#include "engine/input.h"
#include "engine/mesh.h"
#include "engine/music.h"
#include "engine/render_state.h"
#include "engine/sound.h"
#include "game/combat/battle_camera.h"
#include "game/combat/machine.h"
#include "game/combat/opponent_setup.h"
#include "game/combat/stage.h"
#include "game/parts/machine_pose.h"
#include "game/parts/part_slots.h"
#include "game/shell/loading_scene.h"
#include "game/shell/main_menu.h"
#include "game/shell/message_window.h"
#include "game/shell/save_file.h"
#include "game/shell/scene.h"
#include "game/shell/sound_table.h"
#include "platform/math/saturate.h"
#include "platform/os/game_rand.h"
#include "platform/os/sjis.h"

#include <cmath>
#include <string>

int arenaOpponentIndex = 0;

namespace {

const int LAST_OPPONENT = 35;
const int RANDOM_STAGE = 6;
const uint32_t WHITE = 0xFFFFFFFF;
const uint32_t ORANGE = 0xFFFF9900;
// The loading scene's mode that runs "Arena%02d" of stageNumber.
const int LOADING_ARENA = 6;

bool Pressed(int button) { return GetButton((uint8_t)button) == BUTTON_STATE_PRESSED; }

struct ArenaTexts {
    std::string stageNames[RANDOM_STAGE];  // stageNumber 1 to 6
    std::string versus, up, down, beaten, chooseStage;
};

// The screen's texts, converted to the game's Shift-JIS once.
const ArenaTexts& Texts() {
    static const ArenaTexts texts = {
        {Utf8ToSjis("バトルアリーナ"), Utf8ToSjis("廃墟の都市"), Utf8ToSjis("テスト平野"),
         Utf8ToSjis("テストベース"), Utf8ToSjis("宇宙空間"), Utf8ToSjis("ランダム")},
        Utf8ToSjis("ＶＳ"),
        Utf8ToSjis("▲"),
        Utf8ToSjis("▼"),
        Utf8ToSjis("勝利済み"),
        Utf8ToSjis("バトルステージを選んでください。"),
    };
    return texts;
}

void BrowseOpponent(int step) {
    arenaOpponentIndex += step;
    if (arenaOpponentIndex > LAST_OPPONENT) arenaOpponentIndex = 0;
    if (arenaOpponentIndex < 0) arenaOpponentIndex = LAST_OPPONENT;
    PlaySoundEffect(SOUND_CURSOR, 0);
    SetupOpponent(arenaOpponentIndex);
}

void BrowseStage(int step) {
    stageNumber += step;
    if (stageNumber > RANDOM_STAGE) stageNumber = 1;
    if (stageNumber < 1) stageNumber = RANDOM_STAGE;
    PlaySoundEffect(SOUND_CURSOR, 0);
}

// A title drawn twice, orange a little down and right of the white, for a
// shadow.
void DrawShadowedText(const std::string& text, int x, int y, int w, int h) {
    DrawTextLarge(text.c_str(), x + 2, y + 2, w, h, ORANGE);
    DrawTextLarge(text.c_str(), x, y, w, h, WHITE);
}

}  // namespace

int EnterArenaSelect() {
    SetupOpponent(arenaOpponentIndex);
    screenStep = 0;
    stageNumber = 1;
    return 1;
}

int UpdateArenaSelect() {
    UpdateCamera();
    if (screenStep == 0) {
        if (Pressed(BUTTON_UP)) BrowseOpponent(1);
        if (Pressed(BUTTON_DOWN)) BrowseOpponent(-1);
    } else if (screenStep == 2) {
        if (Pressed(BUTTON_UP)) BrowseStage(1);
        if (Pressed(BUTTON_DOWN)) BrowseStage(-1);
    }
    UpdatePlayerPartPoses();
    UpdateOpponentPartPoses();

    if (Pressed(BUTTON_RETURN) || Pressed(BUTTON_X) || Pressed(BUTTON_S)) {
        if (screenStep == 0) {
            // The challenge prompt always opens on NO.
            screenStep = 1;
            yesNoSelection = 0;
        } else if (screenStep == 1) {
            if (yesNoSelection == 1) {
                screenStep = 2;
                PlaySoundEffect(SOUND_EQUIP, 0);
            } else {
                screenStep = 0;
            }
        } else if (screenStep == 2) {
            if (stageNumber == RANDOM_STAGE) stageNumber = GameRand() % 5 + 1;
            PlaySoundEffect(SOUND_EQUIP, 0);
            SoundStream::Stop(musicStream);
            EnterLoadingScene(LOADING_ARENA);
            currentScene = SCENE_LOADING;
            // The loading scene has started the arena's script: nothing of
            // this screen may run after it, not even V's way back to the
            // menu, or the menu would stand over a running script.
            return 1;
        }
    }

    if (Pressed(BUTTON_V)) {
        menuCursor = 2;
        screenStep = 0;
        menuYaw = menuTargetYaw = 3.14f;
        EnterMainMenu();
        currentScene = SCENE_MAIN_MENU;
    }

    if (screenStep == 1) {
        if (Pressed(BUTTON_LEFT)) yesNoSelection = 1;
        if (Pressed(BUTTON_RIGHT)) yesNoSelection = 0;
    }

    const float* p = machines[0].position;
    Mesh::SetPosition(backgroundMesh, p[0], p[1], p[2]);
    Mesh::SetAngle(backgroundMesh, 0.0f, -machines[0].yaw / 10.0f, 0.0f);
    return 1;
}

int DrawArenaSelect() {
    GfxDevice* device = GetDevice();
    if (device) device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
    Mesh::Draw(backgroundMesh, BLEND_ALPHA, 1.0f);
    DrawPlayerParts();
    DrawOpponentParts();

    const ArenaTexts& texts = Texts();
    // The arrows bob with the turning player machine.
    const int w = SaturateToInt(std::sin(10.0f * machines[0].yaw) * 10.0f);
    DrawShadowedText(texts.versus, 300, 240, 100, 24);
    if (arenaOpponentName) DrawTextLarge(arenaOpponentName, 400, 390, 300, 24, WHITE);
    if (arenaOpponentText) DrawTextLarge(arenaOpponentText, 50, 445, 640, 24, WHITE);
    DrawTextLarge(pilotName, 50, 390, 300, 24, WHITE);
    if (screenStep == 0) {
        if (arenaOpponentIndex < LAST_OPPONENT) DrawTextLarge(texts.up.c_str(), 480, 30 + w, 30, 24, WHITE);
        if (arenaOpponentIndex > 0) DrawTextLarge(texts.down.c_str(), 480, 420 - w, 30, 24, WHITE);
    }
    if (arenaRewardCategory >= 0 && arenaRewardCategory < PART_CATEGORY_COUNT &&
        (unlockedParts[arenaRewardCategory] & arenaRewardBits) != 0) {
        DrawShadowedText(texts.beaten, 500, 340, 300, 24);
    }
    if (screenStep == 1) DrawYesNoPrompt(3);
    if (screenStep == 2) {
        DrawTextLarge(texts.up.c_str(), 300, 180 + w, 30, 24, WHITE);
        DrawWindowFrame(220, 220, 200, 48);
        if (stageNumber >= 1 && stageNumber <= RANDOM_STAGE)
            DrawTextLarge(texts.stageNames[stageNumber - 1].c_str(), 250, 230, 240, 24, WHITE);
        DrawTextLarge(texts.down.c_str(), 300, 280 - w, 30, 24, WHITE);
        DrawTextLarge(texts.chooseStage.c_str(), 150, 350, 640, 24, WHITE);
    }
    return 1;
}
