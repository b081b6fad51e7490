#include "game/shell/title.h"

#include "engine/image.h"
#include "engine/input.h"
#include "engine/music.h"
#include "engine/render_state.h"
#include "engine/sound.h"
#include "game/combat/battle_camera.h"
#include "game/combat/mission_battle.h"
#include "game/parts/assemble_screen.h"
#include "game/parts/part_slots.h"
#include "game/script/script_reader.h"
#include "game/shell/message_window.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/save_file.h"
#include "game/shell/scene.h"
#include "game/shell/sound_table.h"
#include "game/shell/window_menu.h"
#include "platform/os/sjis.h"

#include <cstring>
#include <string>

Image* titleImage = nullptr;
Image* gameOverImage = nullptr;
int gameOverCounter = 0;

namespace {

bool Pressed(int button) { return GetButton((uint8_t)button) == BUTTON_STATE_PRESSED; }

void SetName(char (&name)[40], const char* utf8) {
    std::string sjis = Utf8ToSjis(utf8);
    std::memset(name, 0, sizeof name);
    std::memcpy(name, sjis.data(), sjis.size() < sizeof name - 1 ? sjis.size() : sizeof name - 1);
}

// Both pictures are 1024 by 512 textures stretched over the whole screen.
void DrawFullScreenPicture(Image* image) {
    if (image) DrawImage(0, 0, 640, 480, image, 0, 0, 1024, 512, BLEND_ALPHA, 0xFFFFFFFF);
}

}  // namespace

void FreeTitlePictures() {
    FreeImage(titleImage);
    titleImage = nullptr;
    FreeImage(gameOverImage);
    gameOverImage = nullptr;
}

int EnterTitle() {
    FreeImage(titleImage);
    titleImage = LoadImageFile("DATA\\SYSTEM\\TITLE.png", 0);
    musicStream = PlayMusic("DATA\\BGM\\BGM07.ogg");
    cameraMode = CAMERA_SHOWCASE;
    cameraEffectsOption = 1;
    // A wait left counting by a mission that ended during "#WAIT" would
    // otherwise keep the title from ever starting a game: only script steps
    // count it down, and the title runs none.
    scriptState.waitCounter = 0;
    return 1;
}

int UpdateTitle() {
    if ((Pressed(BUTTON_RETURN) || Pressed(BUTTON_S)) && scriptState.waitCounter <= 0) {
        PlaySoundEffect(SOUND_EQUIP, 0);
        SoundStream::Stop(musicStream);
        musicStream = PlayMusic("DATA\\BGM\\BGM00.ogg");
        SetName(pilotName, "プレイヤー");
        SetName(machineName, "初期型機体");
        unlockedParts[PART_RIGHT_WEAPON] |= 0x5;
        unlockedParts[PART_LEFT_WEAPON] |= 0x110;
        currentScene = SCENE_ASSEMBLE;
        missionNumber = 0;
        defeatCount = 0;
        FreeImage(titleImage);
        titleImage = nullptr;
        EnterAssembleScreen();
    }
    return 1;
}

int DrawTitle() {
    DrawFullScreenPicture(titleImage);
    return 1;
}

int EnterGameOver() {
    fadeCounter = 0;
    FreeImage(gameOverImage);
    gameOverImage = LoadImageFile("DATA\\SYSTEM\\GAMEOVER.png", 0);
    gameOverCounter = 0;
    currentScene = SCENE_GAME_OVER;
    return 1;
}

int UpdateGameOver() {
    ++gameOverCounter;
    if (Pressed(BUTTON_Z) || Pressed(BUTTON_SPACE) || Pressed(BUTTON_X) || Pressed(BUTTON_S) || gameOverCounter > 400) {
        EnterTitle();
        currentScene = SCENE_TITLE;
        FreeImage(gameOverImage);
        gameOverImage = nullptr;
    }
    return 1;
}

int DrawGameOver() {
    DrawFullScreenPicture(gameOverImage);
    DrawScreenFade(1, 0);
    return 1;
}
