/*
 * Runs a mission battle as a scene. Entry resets the counters, loads the stage script and steps it
 * a few times before the first picture. The update then moves the machines, enemies, shots and
 * effects while pauseState is 0, and steps the script in a pause too. The draw pass is more than a
 * picture: it runs the lock-on, the fades and the clear count, and once that count has passed 180
 * it puts the player's machine back as fitted and switches currentScene. The battle needs both
 * passes to progress.
 */
#include "game/combat/mission_battle.h"

#include "engine/font.h"
#include "engine/graphics_device.h"
#include "engine/input.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/music.h"
#include "engine/particle.h"
#include "engine/primitives.h"
#include "engine/render_state.h"
#include "engine/texture_cache.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/explosions.h"
#include "game/combat/hud.h"
#include "game/combat/lock_on.h"
#include "game/combat/machine.h"
#include "game/combat/movement.h"
#include "game/combat/opponent_ai.h"
#include "game/combat/opponent_setup.h"
#include "game/combat/player_machine.h"
#include "game/combat/shots.h"
#include "game/combat/stage.h"
#include "game/parts/assemble_screen.h"
#include "game/parts/machine_pose.h"
#include "game/parts/part_slots.h"
#include "game/script/script_commands.h"
#include "game/script/script_reader.h"
#include "game/shell/bitmap_font.h"
#include "game/shell/main_menu.h"
#include "game/shell/message_window.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/scene.h"
#include "game/shell/staff_roll.h"
#include "platform/os/sjis.h"

#include <cstdio>
#include <string>

int defeatCount = 0;
int battleStartDelay = 0;
int battleEndCounter = 0;
int pauseState = 0;
int targetCount = 0;
int defeatAnnounced = 0;
int defeatMessageTimer = 0;
int16_t fadeRequest = 0;
Mesh* battleParticleMesh = nullptr;

namespace {

constexpr uint32_t YELLOW = 0xFFFFFF00u;
constexpr uint32_t RED = 0xFFFF0000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

// Where the opponent's machine waits while no rival takes part: the wall
// contact tests the player against that machine whether it fights or not.
constexpr float PARKED_OPPONENT[3] = {10000.0f, -10000.0f, 10000.0f};

bool Pressed(int button) { return GetButton((uint8_t)button) == BUTTON_STATE_PRESSED; }
bool Held(int button) { return GetButton((uint8_t)button) == BUTTON_STATE_HELD; }

// The scene's texts, converted to the game's Shift-JIS once.
const std::string& MashText() {
    static const std::string text = Utf8ToSjis("連打！");
    return text;
}
const std::string& PauseText() {
    static const std::string text = Utf8ToSjis("-ＰＡＵＳＥ-");
    return text;
}
const std::string& OutOfAreaText() {
    static const std::string text = Utf8ToSjis("-戦闘領域外-");
    return text;
}
const std::string& KillText() {
    static const std::string text = Utf8ToSjis("敵の撃破を確認");
    return text;
}

bool OpponentTakesPart() { return enemies[ENEMY_SLOT_OPPONENT].active == 1; }

void StepPlayerMachine() {
    if (cameraMode == CAMERA_SIDE_VIEW) UpdatePlayerMachineSideView();
    else UpdatePlayerMachine();
}

void TogglePause() {
    if (Pressed(BUTTON_RETURN)) {
        if (pauseState == 1) {
            pauseState = 0;
            cameraMode = CAMERA_CHASE;
        } else {
            pauseState = 1;
            cameraMode = CAMERA_FREE;
            viewTarget = 0;
        }
    }
    // pauseState has already been flipped here, so this line passes when Return and Space are
    // pressed in the same update and that Return has ended a pause: 1 has become 0, and
    // CAMERA_NEAR_CHASE replaces the CAMERA_CHASE set above. From 0 the same keys start a pause
    // instead.
    if (pauseState == 0 && Pressed(BUTTON_RETURN) && Pressed(BUTTON_SPACE)) cameraMode = CAMERA_NEAR_CHASE;
}

void LeaveClearedStage() {
    RestorePlayerAfterBattle();
    selectedCategory = -1;
    // Mission 5 gives 6 and returns to the main menu; mission 6 gives 7 and goes to the staff
    // roll.
    if (missionNumber + 1 < 7) {
        SoundStream::Stop(musicStream);
        musicStream = PlayMusic("DATA\\BGM\\BGM00.ogg");
        EnterMainMenu();
        currentScene = SCENE_MAIN_MENU;
    } else {
        EnterStaffRoll();
        currentScene = SCENE_STAFF_ROLL;
    }
    // Cleared together with battleEndCounter: CountClear still runs later in the same draw, and
    // with the old count it would start the clear sequence again.
    defeatCount = 0;
    battleEndCounter = 0;
    defeatMessageTimer = 0;
    defeatAnnounced = 0;
    FreeStageMeshes();
}

void DrawStartAndEndFades() {
    // Counts 1 to 120 leave the picture as it is, 121 to 180 draw the fade out, and at 181 the
    // stage is left.
    if (battleEndCounter < 121) {
        if (battleStartDelay > 0) DrawScreenFade(5, 0);
        return;
    }
    DrawScreenFade(3, 1);
    if (battleEndCounter > 180) LeaveClearedStage();
}

void DrawScriptFade() {
    if (fadeRequest == 0) return;
    DrawScreenFade(5, fadeRequest == -1 ? 1 : 0);
    if (fadeCounter >= 255) fadeRequest = 0;
}

void CountClear() {
    // The second test matters when targetCount is 0: no kills at all would reach it, and the stage
    // would clear before the fight.
    if (defeatCount >= targetCount && defeatCount > 0) {
        if (battleEndCounter == 0) fadeCounter = 0;
        if (pauseState == 0) battleEndCounter += 1;
    }
}

// The kill that reaches the target count is not announced: the clear
// sequence starts instead.
void DrawKillAnnouncement() {
    if (defeatAnnounced < defeatCount) {
        typewriterRevealCount = 0;
        defeatMessageTimer = 150;
        defeatAnnounced = defeatCount;
    }
    if (defeatCount < targetCount && defeatMessageTimer > 0) {
        defeatMessageTimer -= 1;
        DrawMessageBand(48);
        DrawTypewriterText(KillText().c_str(), 44, 422, 24, 1, WHITE);
    }
}

}  // namespace

void ParkOpponentMachine() {
    for (int axis = 0; axis < 3; ++axis) machines[1].position[axis] = PARKED_OPPONENT[axis];
}

void DrawClashGauge() {
    const Machine& player = machines[0];
    if (player.clashFrames <= 0) return;
    // Five pixels a frame for the player, growing leftward from the red middle: 20 frames give a
    // bar from x 200 to 300. The opponent's bar grows rightward from 350 by one pixel a frame.
    const int width = player.clashFrames * 10 / 2;
    FillRect2D(300 - width, 400, width, 20, BLEND_ALPHA, YELLOW);
    FillRect2D(350, 400, machines[1].clashFrames, 20, BLEND_ALPHA, YELLOW);
    FillRect2D(300, 400, 50, 20, BLEND_ALPHA, RED);
    DrawTextSmall(MashText().c_str(), 305, 402, 200, 32, YELLOW);
}

void DrawPauseText() {
    if (pauseState == 1) DrawTextLarge(PauseText().c_str(), 260, 208, 200, 32, 0xFF00FF00u);
}

void DrawAreaWarning() {
    const Machine& player = machines[0];
    float next[3];
    // With areaMax[0] at 100, a position of 96 and a displacement of 2 give 98, which is past 97:
    // the warning appears before the machine itself reaches the margin.
    for (int axis = 0; axis < 3; ++axis) next[axis] = player.position[axis] + player.displacement[axis];
    // No margin at the bottom: a machine on the floor of the area is inside.
    const bool outside = next[0] > areaMax[0] - 3.0f || next[0] < areaMin[0] + 3.0f ||
                         next[2] > areaMax[2] - 3.0f || next[2] < areaMin[2] + 3.0f ||
                         next[1] > areaMax[1] - 3.0f || next[1] < areaMin[1];
    if (outside) DrawTextLarge(OutOfAreaText().c_str(), 260, 208, 200, 32, 0xFFFF2200u);
}

void RestorePlayerAfterBattle() {
    Machine& player = machines[0];
    InitMachineForBattle(SIDE_PLAYER);
    ResetCamera();
    pauseState = 0;
    player.lean = 0.0f;
    player.roll = 0.0f;
    player.aimYawOffset = 0.0f;
    cameraMode = CAMERA_SHOWCASE;
    for (int category : {PART_LEGS, PART_RIGHT_ARM, PART_LEFT_ARM, PART_BOOSTER}) {
        Model::SetMotion(partSlots[category].model, 0);
    }
    Model::SetMotion(player.specialModel, 0);
    previewHeight = 0.0f;
    // Every part comes back as the garage fitted it, so a head or an arm
    // blown off in battle is on again in the menus and the next battle.
    for (int category : {PART_RIGHT_WEAPON, PART_LEFT_WEAPON}) {
        if (partSlots[category].selectedId == -1) partSlots[category].selectedId = 0;
    }
    for (int category = 0; category < PART_CATEGORY_COUNT; ++category) {
        partSlots[category].selectedId = partSlots[category].equippedId;
        ReloadPlayerPart(category);
        ApplyPartColours(category);
    }
    UpdateGarageTotals();
    nextShotIndex[0] = 0;
    // The legs once more, released through their slot first so that the
    // loader, which frees what the slot holds, does not free them twice.
    PartSlot& legs = partSlots[PART_LEGS];
    FreeModel(legs.model);
    legs.model = nullptr;
    ReloadPlayerPart(PART_LEGS);
    ApplyPartColours(PART_LEGS);
    // The preview copy is made after the last reload because the earlier legs model has just been
    // freed. Without a legs model previewModel becomes null, not a pointer to an empty copy.
    CopyModelShared(&previewModelCopy, legs.model);
    previewModel = legs.model ? &previewModelCopy : nullptr;
    fadeCounter = 0;
}

int EnterMissionBattle() {
    battleStartDelay = 60;
    ResetCamera();
    InitMachineForBattle(SIDE_PLAYER);
    char name[32];
    std::snprintf(name, sizeof name, "Stage%02d", missionNumber);
    LoadScript(name);
    UpdatePlayerPartPoses();
    InitLockOn();
    LoadHudTextures();
    ClearShots();
    if (!battleParticleMesh) battleParticleMesh = LoadMeshFromPath("DATA\\SYSTEM\\PARTICLE.X");
    SetParticleMesh(battleParticleMesh);
    // Only a clear resets these; after a lost mission the next one would
    // miss its first announcements, or start in the clear sequence.
    battleEndCounter = 0;
    defeatAnnounced = 0;
    defeatMessageTimer = 0;
    // Lets the script's opening commands run before the first frame. The test below has to come
    // after these steps, so that an opponent the script brings in is not parked.
    for (int i = 0; i < 10; ++i) StepScript();
    if (!OpponentTakesPart()) ParkOpponentMachine();
    fadeCounter = 0;
    return 1;
}

int UpdateMissionBattle() {
    battleStartDelay -= 1;
    // The count is lowered first, so 60 at entry becomes -1 in the 61st update, the first in which
    // the player's machine is stepped. The count runs on in a pause, and the opponent is not held
    // back by it.
    if (pauseState == 0 && battleStartDelay < 0) StepPlayerMachine();
    UpdateCamera();
    if (pauseState == 0) {
        if (OpponentTakesPart()) {
            UpdateOpponent();
            UpdateOpponentPartPoses();
        }
        UpdatePlayerPartPoses();
        AnimateStageMeshes();
        UpdateEnemies();
        UpdateShots();
        UpdateParticles();
        UpdateExplosions();
        // Runs after the player's machine has read the tap code, so a double tap completed now is
        // acted on in the next update.
        DetectStepDoubleTap();
        UpdateHudDigits();
    }
    // Stands outside the pause test, or a pause could not be ended. The new state takes effect
    // from the next update.
    TogglePause();
    StepScript();
    return 1;
}

int DrawMissionBattle() {
    GfxDevice* device = GetDevice();
    if (device) device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
    DrawStageMeshes();
    DrawEnemies();
    if (OpponentTakesPart()) DrawOpponentParts();
    DrawPlayerParts();
    DrawPlayerEffects();
    DrawOpponentEffects();
    DrawShots();
    DrawExplosions();
    if (pauseState == 0) {
        DrawHud();
        if (cameraMode != CAMERA_SIDE_VIEW) UpdateLockOn();
    }
    DrawStartAndEndFades();
    DrawScriptFade();
    DrawParticles();
    // Holding Space hides the gauge and the texts of this block, and as CountClear sits in it, the
    // clear count stands still meanwhile.
    if (!Held(BUTTON_SPACE)) {
        DrawClashGauge();
        CountClear();
        DrawPauseText();
        if (sideViewStage == 0) DrawAreaWarning();
    }
    DrawKillAnnouncement();
    DrawScriptText();
    return 1;
}

void FreeBattleResources() {
    FreeMesh(battleParticleMesh);
    // Null makes the next EnterMissionBattle load the mesh again instead of using a freed one.
    battleParticleMesh = nullptr;
    FreeMachineEffects();
    FreeEnemies();
    FreeExplosionMeshes();
    FreeWreckExplosionMeshes();
    FreeStageMeshes();
    FreeHudTextures();
    FreeLockMarker();
    ReleaseTextureCache();
}
