#include "game/shell/main_menu.h"

#include "engine/font.h"
#include "engine/graphics_device.h"
#include "engine/input.h"
#include "engine/mesh.h"
#include "engine/render_state.h"
#include "engine/sound.h"
#include "game/combat/battle_camera.h"
#include "game/combat/machine.h"
#include "game/parts/assemble_screen.h"
#include "game/parts/machine_pose.h"
#include "game/parts/part_slots.h"
#include "game/shell/arena_select.h"
#include "game/shell/message_window.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/save_load_screen.h"
#include "game/shell/scene.h"
#include "game/shell/sound_table.h"
#include "platform/os/sjis.h"

#include <cstdio>
#include <string>

int menuCursor = 0;
int screenStep = 0;
float menuYaw = 0.0f;
float menuTargetYaw = 0.0f;
Mesh* menuMesh = nullptr;
Mesh* backgroundMesh = nullptr;

namespace {

bool Pressed(int button) { return GetButton((uint8_t)button) == BUTTON_STATE_PRESSED; }
// Down: pressed in this update or held from before.
bool Down(int button) {
    const ButtonState state = GetButton((uint8_t)button);
    return state == BUTTON_STATE_PRESSED || state == BUTTON_STATE_HELD;
}

// The help lines, converted to the game's Shift-JIS once; the mission line
// is a format with the mission's number.
const std::string& HelpLine(int choice) {
    static const std::string lines[4] = {
        Utf8ToSjis("アセンブル画面に行きます"),
        Utf8ToSjis("ミッションを開始します 　　　　現在のミッション%d"),
        Utf8ToSjis("アリーナに行きます"),
        Utf8ToSjis("ゲームデータの記録や読み込みを行います"),
    };
    return lines[choice];
}

}  // namespace

void LoadMenuMeshes() {
    if (!menuMesh) menuMesh = LoadMeshFromPath("DATA\\INTERFACE\\Menu.x");
    if (!backgroundMesh) backgroundMesh = LoadMeshFromPath("DATA\\BG\\Back.x");
}

void FreeMainMenuResources() {
    FreeMesh(menuMesh);
    menuMesh = nullptr;
}

// The background and the ring of boards stand around the machine; the
// background turns a tenth as fast as the machine, the ring by the cursor.
void PlaceMenuMeshes() {
    const float* p = machines[0].position;
    Mesh::SetPosition(backgroundMesh, p[0], p[1], p[2]);
    Mesh::SetAngle(backgroundMesh, 0.0f, -machines[0].yaw / 10.0f, 0.0f);
    Mesh::SetPosition(menuMesh, p[0], p[1], p[2]);
    Mesh::SetAngle(menuMesh, 0.0f, menuYaw, 0.0f);
}

int EnterMainMenu() {
    cameraMode = CAMERA_SHOWCASE;
    fadeCounter = 0;
    ResetCamera();
    for (int side = 0; side < MACHINE_COUNT; ++side) {
        for (int action = 0; action < WEAPON_ACTION_COUNT; ++action) {
            weaponActions[side][action].armAngle = 0.0f;
            weaponActions[side][action].actionFrames = 0;
        }
    }
    for (int slot : {3, 4, 11, 12}) partSlots[slot].auxFloat3 = 0.0f;
    SetAmbientColor(0xFFF0F0F0);
    SetFog(3, 800.0f, 1000.0f, 0);
    LoadMenuMeshes();
    UpdateGarageTotals();
    return 1;
}

int UpdateMainMenu() {
    UpdateCamera();
    if (Pressed(BUTTON_RIGHT)) {
        menuCursor = menuCursor + 1 > 3 ? 0 : menuCursor + 1;
        menuTargetYaw += 1.57f;
        PlaySoundEffect(SOUND_CURSOR, 0);
    }
    if (Pressed(BUTTON_LEFT)) {
        menuCursor = menuCursor - 1 < 0 ? 3 : menuCursor - 1;
        menuTargetYaw -= 1.57f;
        PlaySoundEffect(SOUND_CURSOR, 0);
    }
    UpdatePlayerPartPoses();
    if (Down(BUTTON_Z)) machines[0].yaw -= 0.04f;
    if (Down(BUTTON_V)) machines[0].yaw += 0.06f;

    if (Pressed(BUTTON_RETURN) || Pressed(BUTTON_S) || Pressed(BUTTON_X)) {
        PlaySoundEffect(SOUND_EQUIP, 0);
        switch (menuCursor) {
        case 0:
            // Back into the garage without its entry: it keeps the state of
            // the first visit.
            selectedCategory = PART_LEGS;
            partSlots[PART_LEGS].selectedId = partSlots[PART_LEGS].equippedId;
            ReloadPlayerPart(PART_LEGS);
            CopyPreviewModel(PART_LEGS);
            currentScene = SCENE_ASSEMBLE;
            menuCursor = 0;
            break;
        case 1:
            EnterMissionBriefing();
            currentScene = SCENE_MISSION_BRIEFING;
            menuCursor = 0;
            break;
        case 2:
            EnterArenaSelect();
            currentScene = SCENE_ARENA_SELECT;
            menuCursor = 0;
            break;
        default:
            EnterSaveLoadScreen();
            currentScene = SCENE_SAVE_LOAD;
            break;
        }
        menuYaw = menuTargetYaw = 0.0f;
    }

    if (menuYaw < menuTargetYaw) {
        menuYaw += 0.104f;
        if (menuYaw > menuTargetYaw) menuYaw = menuTargetYaw;
    } else if (menuYaw > menuTargetYaw) {
        menuYaw -= 0.104f;
        if (menuYaw < menuTargetYaw) menuYaw = menuTargetYaw;
    }

    PlaceMenuMeshes();
    return 1;
}

int DrawMainMenu() {
    GfxDevice* device = GetDevice();
    if (device) device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
    Mesh::Draw(backgroundMesh, BLEND_ALPHA, 1.0f);
    Mesh::Draw(menuMesh, BLEND_ALPHA, 1.0f);
    DrawPlayerParts();
    char line[256];
    FormatMenuHelpLine(line, sizeof line);
    DrawTextLarge(line, 50, 445, 640, 24, 0xFFFFFFFF);
    return 1;
}

void FormatMenuHelpLine(char* out, size_t size) {
    if (menuCursor == 1) std::snprintf(out, size, HelpLine(1).c_str(), missionNumber + 1);
    else std::snprintf(out, size, "%s", HelpLine(menuCursor >= 0 && menuCursor <= 3 ? menuCursor : 0).c_str());
}
