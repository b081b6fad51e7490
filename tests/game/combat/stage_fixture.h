#pragma once
// The player's machine on the sample stage, for the contact and legs tests:
// the default parts loaded and posed, the stage, its objects and its sky, the
// game's sounds on an offline device and the injected keyboard. Step runs
// the contact of one update, applies the move at half strength as the
// machine step does, poses the parts and draws the stage and the machine.
#include "engine/camera.h"
#include "engine/graphics_device.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/render_state.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/machine.h"
#include "game/combat/stage.h"
#include "game/parts/machine_pose.h"
#include "game/parts/part_slots.h"
#include "game/shell/scene.h"
#include "tests/game/combat/player_placement.h"
#include "tests/game/game_fixture.h"
#include "tests/game/parts/parts_fixture.h"
#include "tests/support/headless.h"

#include <cmath>
#include <cstring>
#include <memory>

inline void ResetStageGlobals() {
    FreeMesh(stageMesh);
    FreeMesh(stageObjectMesh);
    FreeMesh(skyMesh);
    stageMesh = nullptr;
    stageObjectMesh = nullptr;
    skyMesh = nullptr;
    stageNumber = 0;
    stageMaterialRamp = 0.0f;
    sideViewStage = 0;
    FreeEnemies();
    std::memset(enemies, 0, sizeof enemies);
    cameraMode = CAMERA_CHASE;
    std::memset(cameraEye, 0, sizeof cameraEye);
    currentScene = SCENE_TITLE;
}

class StageFixture : public DeviceTest, protected PlayerPlacement {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        ResetPartGlobals();
        ResetStageGlobals();
        here = std::make_unique<ScopedCurrentFolder>(SampleDataFolder());
        sounds.Start();
        keys.Start();
        SetDefaultMachine();
        selectedCategory = -1;  // no part drawn as the garage's lines
        stageMesh = LoadMeshFromPath("DATA\\STAGE\\map_01.x");
        stageObjectMesh = LoadMeshFromPath("DATA\\STAGE\\map_obj01.x");
        skyMesh = LoadMeshFromPath("DATA\\BG\\map_sky01.x");
        ASSERT_NE(stageMesh, nullptr);
        ResetStageEnemies(1);
        for (Machine& m : machines) {
            m.lockTarget = -1;
            m.meleeTarget = -1;
            m.stepMode = STEP_NONE;
        }
        // The opponent stands far off, out of every test's way.
        machines[1].position[0] = 100.0f;
        machines[1].position[1] = -50.0f;
        PlaceMachine(0.0f, 0.0f, 0.0f, 0.0f);
    }
    void TearDown() override {
        keys.Stop();
        sounds.Stop();
        ResetStageGlobals();
        ResetPartGlobals();
        here.reset();
        DeviceTest::TearDown();
    }

    // The end of a machine update: the move at half strength, then the poses.
    void ApplyMove() {
        Machine& m = Player();
        for (int axis = 0; axis < 3; axis++) {
            m.position[axis] += m.displacement[axis] * 0.5f;
            m.displacement[axis] = 0.0f;
        }
        Pose();
    }
    void Contact() {
        UpdateMachineGroundContact(SIDE_PLAYER);
        UpdateMachineWallContact(SIDE_PLAYER);
    }
    // The stage and the machine seen from behind and above the player.
    void Draw() {
        GfxDevice* d = GetDevice();
        const Machine& m = Player();
        cameraEye[0] = m.position[0] + 4.0f * std::sin(m.yaw);
        cameraEye[1] = m.position[1] + 2.0f;
        cameraEye[2] = m.position[2] + 4.0f * std::cos(m.yaw);
        SetPerspective(0.7853982f, 1.0f, 1500.0f);
        SetCamera(cameraEye[0], cameraEye[1], cameraEye[2], viewPitch, m.yaw + 3.14f, 0.0f);
        SetAmbientColor(0xFF808080u);
        d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
        d->BeginScene();
        AnimateStageMeshes();
        DrawStageMeshes();
        DrawPlayerParts();
        d->EndScene();
    }
    // One update of contact and move with this displacement, then a draw.
    void Step(float dx = 0.0f, float dy = 0.0f, float dz = 0.0f) {
        Machine& m = Player();
        m.displacement[0] += dx;
        m.displacement[1] += dy;
        m.displacement[2] += dz;
        Contact();
        ApplyMove();
        Draw();
    }

    float viewPitch = 0.3f;
    std::unique_ptr<ScopedCurrentFolder> here;
    SampleSounds sounds;
    InjectedKeys keys;
};
