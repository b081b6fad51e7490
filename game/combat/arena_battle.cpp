#include "game/combat/arena_battle.h"

#include "engine/graphics_device.h"
#include "engine/input.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/music.h"
#include "engine/particle.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/explosions.h"
#include "game/combat/hud.h"
#include "game/combat/lock_on.h"
#include "game/combat/machine.h"
#include "game/combat/mission_battle.h"
#include "game/combat/movement.h"
#include "game/combat/opponent_ai.h"
#include "game/combat/opponent_setup.h"
#include "game/combat/player_machine.h"
#include "game/combat/shots.h"
#include "game/combat/stage.h"
#include "game/parts/machine_pose.h"
#include "game/parts/part_slots.h"
#include "game/shell/bitmap_font.h"
#include "game/shell/main_menu.h"
#include "game/shell/message_window.h"
#include "game/shell/scene.h"
#include "platform/os/sjis.h"

#include <string>

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu;
// battleEndCounter: the fade out starts after this many frames of the end
// sequence, and the bout is left after END_FRAMES. Abandoning starts past it.
constexpr int FADE_OUT_FROM = 181;
constexpr int END_FRAMES = 240;
// The abandon prompt's question, "対戦を放棄しますか？".
constexpr int ABANDON_PROMPT = 5;

bool Pressed(int button) { return GetButton((uint8_t)button) == BUTTON_STATE_PRESSED; }
bool Held(int button) { return GetButton((uint8_t)button) == BUTTON_STATE_HELD; }

struct BoutTexts {
    std::string attack, win, lose;
};

// The bout's texts, converted to the game's Shift-JIS once.
const BoutTexts& Texts() {
    static const BoutTexts texts = {
        Utf8ToSjis("ＡＴＴＡＣＫ！"),
        Utf8ToSjis("ＹＯＵ　ＷＩＮ！"),
        Utf8ToSjis("ＹＯＵ　ＬＯＳＥ"),
    };
    return texts;
}

void StepPlayerMachine() {
    if (cameraMode == CAMERA_SIDE_VIEW) UpdatePlayerMachineSideView();
    else UpdatePlayerMachine();
}

// Enter pauses and unpauses, but not while the abandon prompt is open: there
// it answers the prompt.
void UpdatePauseAndPrompt() {
    // Only a prompt that was open as the update began takes an answer, so
    // the Enter that unpauses cannot also close the prompt Space opens.
    const bool promptWasOpen = pauseState == 2;
    if (Pressed(BUTTON_RETURN) && pauseState != 2) {
        if (pauseState == 1) {
            pauseState = 0;
            cameraMode = CAMERA_CHASE;
        } else {
            pauseState = 1;
            cameraMode = CAMERA_FREE;
            viewTarget = 0;
        }
    }
    if (pauseState == 0 && Pressed(BUTTON_RETURN) && Pressed(BUTTON_SPACE)) cameraMode = CAMERA_NEAR_CHASE;
    if (Pressed(BUTTON_SPACE) && pauseState == 0) {
        pauseState = 2;
        yesNoSelection = 0;
    }
    if (!promptWasOpen || pauseState != 2) return;
    if (Pressed(BUTTON_LEFT)) yesNoSelection = 1;
    if (Pressed(BUTTON_RIGHT)) yesNoSelection = 0;
    if (Pressed(BUTTON_RETURN) || Pressed(BUTTON_X) || Pressed(BUTTON_S)) {
        pauseState = 0;
        // YES: the end sequence starts where it leaves, at the next draw.
        if (yesNoSelection == 1) battleEndCounter = END_FRAMES + 1;
    }
}

// A destroyed machine's text, and the end sequence's count while the bout
// runs. Each destroyed machine counts, so two destroyed at once count twice.
void DrawDestroyedText(const std::string& text) {
    DrawMessageBand(48);
    DrawTypewriterText(text.c_str(), 44, 422, 24, 2, WHITE);
    if (battleEndCounter == 0) fadeCounter = 0;
    if (pauseState == 0) battleEndCounter += 1;
}

void LeaveArenaBattle() {
    if (machines[1].armour < 1 && arenaRewardCategory >= 0 && arenaRewardCategory < PART_CATEGORY_COUNT) {
        unlockedParts[arenaRewardCategory] |= arenaRewardBits;
    }
    RestorePlayerAfterBattle();
    Machine& opponent = machines[1];
    opponent.lean = 0.0f;
    opponent.roll = 0.0f;
    opponent.yaw = 0.0f;
    opponent.aimYawOffset = 0.0f;
    InitMachineForBattle(SIDE_OPPONENT);
    for (int category : {PART_LEGS, PART_RIGHT_ARM, PART_LEFT_ARM, PART_BOOSTER}) {
        Model::SetMotion(partSlots[SIDE_OPPONENT + category].model, 0);
    }
    Model::SetMotion(opponent.specialModel, 0);
    // The legs' twist (auxFloat1) of both machines.
    partSlots[PART_LEGS].auxFloat1 = 0.0f;
    partSlots[SIDE_OPPONENT + PART_LEGS].auxFloat1 = 0.0f;
    SoundStream::Stop(musicStream);
    musicStream = PlayMusic("DATA\\BGM\\BGM00.ogg");
    EnterMainMenu();
    currentScene = SCENE_MAIN_MENU;
    defeatCount = 0;
    battleEndCounter = 0;
    defeatMessageTimer = 0;
    defeatAnnounced = 0;
    FreeExplosionMeshes();
    FreeWreckExplosionMeshes();
    FreeStageMeshes();
    // The opponent's set-up marks its mirror slot present again; a beaten
    // opponent must not stay a lock target or a radar blip into the next
    // mission. Its parts come back with the next set-up.
    enemies[ENEMY_SLOT_OPPONENT].active = 0;
}

}  // namespace

int EnterArenaBattle() {
    battleStartDelay = 60;
    ResetCamera();
    InitMachineForBattle(SIDE_PLAYER);
    InitMachineForBattle(SIDE_OPPONENT);
    UpdatePlayerPartPoses();
    InitLockOn();
    LoadHudTextures();
    ClearShots();
    if (!battleParticleMesh) battleParticleMesh = LoadMeshFromPath("DATA\\SYSTEM\\PARTICLE.X");
    SetParticleMesh(battleParticleMesh);
    fadeCounter = 0;
    return 1;
}

int UpdateArenaBattle() {
    battleStartDelay -= 1;
    if (pauseState == 0 && battleStartDelay < 0) StepPlayerMachine();
    UpdateCamera();
    if (pauseState == 0) {
        // In the arena the opponent and the shots wait for the start too.
        if (battleStartDelay < 0) {
            UpdateOpponent();
            UpdateShots();
        }
        UpdateOpponentPartPoses();
        UpdatePlayerPartPoses();
        AnimateStageMeshes();
        UpdateParticles();
        UpdateExplosions();
        DetectStepDoubleTap();
        UpdateHudDigits();
    }
    UpdatePauseAndPrompt();
    return 1;
}

int DrawArenaBattle() {
    GfxDevice* device = GetDevice();
    if (device) device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
    DrawStageMeshes();
    DrawOpponentParts();
    DrawPlayerParts();
    DrawPlayerEffects();
    DrawOpponentEffects();
    DrawShots();
    DrawExplosions();
    if (pauseState == 0) {
        DrawHud();
        if (cameraMode != CAMERA_SIDE_VIEW) UpdateLockOn();
    }
    DrawParticles();
    if (battleEndCounter < FADE_OUT_FROM) {
        if (battleStartDelay > 0) DrawScreenFade(5, 0);
    } else {
        DrawScreenFade(3, 1);
        if (battleEndCounter > END_FRAMES) {
            LeaveArenaBattle();
            // The main menu draws from the next frame; nothing of the bout
            // goes over the faded picture.
            return 1;
        }
    }
    if (!Held(BUTTON_SPACE)) {
        const BoutTexts& texts = Texts();
        DrawClashGauge();
        // The typewriter's reveal count runs on from one text to the next.
        if (battleStartDelay > 0) {
            DrawMessageBand(48);
            DrawTypewriterText(texts.attack.c_str(), 44, 422, 24, 2, WHITE);
        }
        if (machines[1].armour < 1) DrawDestroyedText(texts.win);
        if (machines[0].armour < 1) DrawDestroyedText(texts.lose);
        DrawPauseText();
        DrawAreaWarning();
    }
    if (pauseState == 2) DrawYesNoPrompt(ABANDON_PROMPT);
    return 1;
}
