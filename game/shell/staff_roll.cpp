#include "game/shell/staff_roll.h"

#include "engine/font.h"
#include "engine/graphics_device.h"
#include "engine/mesh.h"
#include "engine/music.h"
#include "engine/render_state.h"
#include "game/combat/battle_camera.h"
#include "game/combat/machine.h"
#include "game/shell/main_menu.h"
#include "game/shell/message_window.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/scene.h"
#include "game/shell/title.h"
#include "platform/os/sjis.h"

#include <string>

int staffRollScroll = 480;

namespace {

struct RollLine {
    int offset;
    int x;
    const char* utf8;
};

const RollLine ROLL_LINES[STAFF_ROLL_LINE_COUNT] = {
    {32, 150, "＜企画＞"},
    {64, 250, "ＭＯＲＶＥＬ"},
    {128, 150, "＜プログラム＞"},
    {160, 250, "ＭＯＲＶＥＬ"},
    {224, 150, "＜モデリング＞"},
    {256, 250, "ＭＯＲＶＥＬ"},
    {320, 150, "＜サウンド＞"},
    {352, 250, "QUILLAN"},
    {384, 250, "Brask Sound Works"},
    {416, 250, "ザ・ロムロムズ"},
    {480, 150, "＜ライブラリ＞"},
    {512, 250, "ZORU Ver2.0"},
};

// The roll ends once its top has passed this line.
const int ROLL_END = -1500;

const std::string& LineText(int i) {
    static std::string texts[STAFF_ROLL_LINE_COUNT];
    static bool converted = false;
    if (!converted) {
        for (int j = 0; j < STAFF_ROLL_LINE_COUNT; ++j) texts[j] = Utf8ToSjis(ROLL_LINES[j].utf8);
        converted = true;
    }
    return texts[i];
}

}  // namespace

int StaffRollLineY(int line) { return staffRollScroll + ROLL_LINES[line].offset; }

int EnterStaffRoll() {
    cameraMode = CAMERA_SHOWCASE;
    fadeCounter = 0;
    ResetCamera();
    staffRollScroll = 480;
    SoundStream::Stop(musicStream);
    musicStream = PlayMusic("DATA\\BGM\\END.ogg");
    SetAmbientColor(0xFFF0F0F0);
    SetFog(3, 800.0f, 1000.0f, 0);
    // Loaded afresh even when the menus hold it already; the old copy goes
    // first, and the menus and the garage then use the new one.
    FreeMesh(backgroundMesh);
    backgroundMesh = LoadMeshFromPath("DATA\\BG\\Back.x");
    return 1;
}

int UpdateStaffRoll() {
    staffRollScroll -= 1;
    if (staffRollScroll < ROLL_END) {
        missionNumber = 0;
        SoundStream::Stop(musicStream);
        EnterTitle();
        currentScene = SCENE_TITLE;
    }
    UpdateCamera();
    const float* p = machines[0].position;
    Mesh::SetPosition(backgroundMesh, p[0], p[1], p[2]);
    Mesh::SetAngle(backgroundMesh, 0.0f, -machines[0].yaw / 10.0f, 0.0f);
    return 1;
}

int DrawStaffRoll() {
    GfxDevice* device = GetDevice();
    if (device) device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
    Mesh::Draw(backgroundMesh, BLEND_ALPHA, 1.0f);
    for (int i = 0; i < STAFF_ROLL_LINE_COUNT; ++i) {
        DrawTextLarge(LineText(i).c_str(), ROLL_LINES[i].x, StaffRollLineY(i), 640, 24, 0xFFFFFFFF);
    }
    return 1;
}
