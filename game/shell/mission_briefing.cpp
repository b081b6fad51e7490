#include "game/shell/mission_briefing.h"

#include "engine/graphics_device.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/picking.h"
#include "engine/qmd_model.h"
#include "engine/render_state.h"
#include "game/combat/battle_camera.h"
#include "game/combat/machine.h"
#include "game/combat/stage.h"
#include "game/script/script_commands.h"
#include "game/script/script_reader.h"
#include "game/shell/bitmap_font.h"
#include "game/shell/main_menu.h"
#include "game/shell/message_window.h"
#include "game/shell/scene.h"

#include <cstdio>

int missionNumber = 0;
Image* missionImage = nullptr;
Model* missionObjects[MISSION_OBJECT_COUNT] = {};
float missionObjectHeight[MISSION_OBJECT_COUNT] = {};
float missionObjectDrop[MISSION_OBJECT_COUNT] = {};
float briefingStageScale = 0.0f;

namespace {

bool Pressed(int button) { return GetButton((uint8_t)button) == BUTTON_STATE_PRESSED; }

// The models and the stage model of the last briefing; each entry loads
// them anew.
void FreeBriefingModels() {
    for (Model*& model : missionObjects) {
        FreeModel(model);
        model = nullptr;
    }
    FreeMesh(stageMesh);
    stageMesh = nullptr;
}

}  // namespace

int EnterMissionBriefing() {
    if (!missionImage) missionImage = LoadImageFile("DATA\\SYSTEM\\Mission.png", 0);
    FreeBriefingModels();
    for (Model*& model : missionObjects) model = LoadQmdModel("DATA\\PLAYER\\None.QMD");
    typewriterRevealCount = 0;
    screenStep = 0;
    char name[32];
    std::snprintf(name, sizeof name, "Misson%02d", missionNumber + 1);
    LoadScript(name);
    machines[0].yaw = 0.0f;
    // Only after the script is chosen: a story past its last mission starts
    // over from the next briefing on.
    if (missionNumber > 6) missionNumber = 0;
    return 1;
}

int UpdateMissionBriefing() {
    UpdateCamera();
    if (Pressed(BUTTON_V)) {
        screenStep = 0;
        menuCursor = 1;
        menuYaw = menuTargetYaw = 1.57f;
        EnterMainMenu();
        currentScene = SCENE_MAIN_MENU;
        // The briefing's script must not run on over the menu: a sortie
        // answered in this same update would start the demo from there.
        return 1;
    }
    if (Pressed(BUTTON_X)) typewriterRevealCount = 0;

    const float yaw = machines[0].yaw;
    Mesh::SetPosition(stageMesh, 0.0f, 0.2f, 0.0f);
    Mesh::SetScale(stageMesh, briefingStageScale, briefingStageScale, briefingStageScale);
    Mesh::SetAngle(stageMesh, 0.2f, yaw, 0.0f);
    for (int i = 0; i < MISSION_OBJECT_COUNT; ++i) {
        // Each model grows upwards from flat to its full height.
        if (missionObjectDrop[i] > 0.0f) missionObjectDrop[i] -= 0.0001f;
        const float height = missionObjectHeight[i];
        Model::SetPosition(missionObjects[i], (float)(1 - i), 1.1f, 0.0f);
        Model::SetScale3(missionObjects[i], height, height - missionObjectDrop[i], height);
        Model::SetAngle(missionObjects[i], 0.4f, yaw, 0.0f);
    }
    StepScript();
    return 1;
}

int DrawMissionBriefing() {
    GfxDevice* device = GetDevice();
    if (device) device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
    if (stageMesh) {
        // Solid only while Z is held, from the update after the press on.
        if (GetButton(BUTTON_Z) == BUTTON_STATE_HELD) Mesh::Draw(stageMesh, BLEND_ALPHA, 1.0f);
        else DrawMeshWireframe(stageMesh);
    }
    for (Model* model : missionObjects) Model::Draw(model);
    if (missionImage) DrawImage(0, 0, 640, 480, missionImage, 0, 0, 1024, 512, BLEND_ALPHA, 0xFFFFFFFF);
    DrawMessageBand(96);
    DrawScriptText();
    return 1;
}

void FreeMissionBriefingResources() {
    FreeBriefingModels();
    FreeImage(missionImage);
    missionImage = nullptr;
}
