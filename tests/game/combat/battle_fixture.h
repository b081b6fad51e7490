#pragma once
// A battle set up on the sample data as the battle scenes set it up: the
// sample stage with its objects and sky and ResetStageEnemies(1), a combat
// area, the default machine set up with InitMachineForBattle(0) and the
// chase camera, the game's sounds on an offline device and the injected
// keyboard. Step is one update in the battle's order (the player's step,
// the camera, the part poses, the stage animation, the double-tap
// detector) followed by a draw through the real device.
#include "game/combat/mission_battle.h"
#include "engine/camera.h"
#include "engine/graphics_device.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/render_state.h"
#include "engine/texture_cache.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/lock_on.h"
#include "game/combat/machine.h"
#include "game/combat/movement.h"
#include "game/combat/opponent_ai.h"
#include "game/combat/opponent_setup.h"
#include "game/combat/player_machine.h"
#include "game/combat/shots.h"
#include "game/combat/stage.h"
#include "game/parts/machine_pose.h"
#include "game/parts/part_slots.h"
#include "game/shell/message_window.h"
#include "game/shell/scene.h"
#include "game/shell/window_menu.h"
#include "platform/os/game_rand.h"
#include "tests/game/combat/player_placement.h"
#include "tests/game/combat/stage_fixture.h"
#include "tests/game/game_fixture.h"
#include "tests/game/parts/parts_fixture.h"
#include "tests/support/headless.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

// Frees what a battle holds and clears every global the machine, movement,
// stage and camera code reads or writes.
inline void ResetBattleGlobals() {
    FreeMachineEffects();
    ResetPartGlobals();
    ResetStageGlobals();
    std::memset(playerLastMove, 0, sizeof playerLastMove);
    std::memset(areaMin, 0, sizeof areaMin);
    std::memset(areaMax, 0, sizeof areaMax);
    stepTapCode = STEP_TAP_IDLE;
    stepTapTimer = 0;
    stepWithShouldersOption = 0;
    cameraEffectsOption = 1;
    cameraMode = CAMERA_CHASE;
    savedCameraMode = 0;
    cameraShakeCounter = 0;
    lookPitch = 0.0f;
    cameraFollowYaw = 0.0f;
    std::memset(cameraEye, 0, sizeof cameraEye);
    sideViewDepth = 0.0f;
    opponentDistance = 0.0f;
    opponentDecisionTimer = 0;
    opponentSightRange = 0.0f;
    opponentButtons = 0;
    opponentLockBox = OpponentLockBox{};
    opponentFacingDot = 0.0f;
    opponentSideCross = 0.0f;
    opponentEvadeTimer = 0;
    opponentBoostAllowed = 0;
    opponentPersonality = OpponentPersonality{};
    opponentRosterIndex = OPPONENT_NOT_SET_UP;
    std::memset(lockedTargetVelocity, 0, sizeof lockedTargetVelocity);
    ClearShots();  // the meshes of the shots a test fired
    std::memset(shots, 0, sizeof shots);
    fadeCounter = 0;
    FreeMessageWindowPictures();
    SetGameRandState(1);
    currentScene = SCENE_TITLE;
}

class BattleTest : public DeviceTest, protected PlayerPlacement {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        ResetBattleGlobals();
        here = std::make_unique<ScopedCurrentFolder>(SampleDataFolder());
        sounds.Start();
        keys.Start();
        currentScene = SCENE_MISSION_BATTLE;
        stageMesh = LoadMeshFromPath("DATA\\STAGE\\map_01.x");
        stageObjectMesh = LoadMeshFromPath("DATA\\STAGE\\map_obj01.x");
        skyMesh = LoadMeshFromPath("DATA\\BG\\map_sky01.x");
        ASSERT_NE(stageMesh, nullptr);
        ResetStageEnemies(1);
        SetArea(-19.0f, -200.0f, -19.0f, 19.0f, 200.0f, 19.0f);
        SetDefaultMachine();
        selectedCategory = -1;  // no part drawn as the garage's wireframe
        // The opponent's record stays far off, out of every test's way.
        machines[1].position[0] = 100.0f;
        machines[1].position[1] = -50.0f;
        PlaceMachine(0.0f, 0.0f, 0.0f, 0.0f);
        InitMachineForBattle(SIDE_PLAYER);
        ResetCamera();
        cameraMode = CAMERA_CHASE;
        SetPerspective(0.7853982f, 1.0f, 1500.0f);
    }
    void TearDown() override {
        keys.Stop();
        sounds.Stop();
        ResetBattleGlobals();
        // What the game frees at shutdown, so that no picture or mesh a
        // battle loaded outlives this test's device.
        FreeBattleResources();
        here.reset();
        DeviceTest::TearDown();
    }

    int LegsMotion() { return Model::GetMotion(Legs()); }

    static void SetArea(float x0, float y0, float z0, float x1, float y1, float z1) {
        areaMin[0] = x0;
        areaMin[1] = y0;
        areaMin[2] = z0;
        areaMax[0] = x1;
        areaMax[1] = y1;
        areaMax[2] = z1;
    }
    // One battle update with exactly these keys down.
    void Update(std::initializer_list<uint32_t> down = {}) {
        keys.Step(down);
        if (cameraMode == CAMERA_SIDE_VIEW) {
            UpdatePlayerMachineSideView();
        } else {
            UpdatePlayerMachine();
        }
        UpdateCamera();
        UpdatePlayerPartPoses();
        AnimateStageMeshes();
        DetectStepDoubleTap();
    }
    // What the battle draws of the stage and the player's machine.
    void Draw() {
        GfxDevice* d = GetDevice();
        SetAmbientColor(0xFF808080u);
        d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
        d->BeginScene();
        DrawStageMeshes();
        DrawPlayerParts();
        DrawPlayerEffects();
        d->EndScene();
    }
    void Step(std::initializer_list<uint32_t> down = {}) {
        Update(down);
        Draw();
    }
    void Steps(int count, std::initializer_list<uint32_t> down = {}) {
        for (int i = 0; i < count; i++) Step(down);
    }

    std::unique_ptr<ScopedCurrentFolder> here;
    SampleSounds sounds;
    InjectedKeys keys;
};
