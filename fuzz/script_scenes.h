#pragma once
// Event scripts run the way the story runs them: as a mission's stage, its
// briefing and its demo, each through its scene's own entry and then one
// update and one draw a frame, following the scenes wherever the script and
// the keys lead. Used by the event-script fuzz target and by the tests that
// run hostile scripts; both bring up the device, the sound and the input
// first.
//
// The game names its files relative to the current folder, which must hold
// a DATA folder whose story scripts may be replaced: LinkSceneScripts points
// every mission's stage, briefing and demo script at one file, so whichever
// mission a run reaches plays the same bytes.
#include "engine/input.h"
#include "engine/mesh.h"
#include "engine/music.h"
#include "engine/particle.h"
#include "engine/render_state.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/explosions.h"
#include "game/combat/machine.h"
#include "game/combat/mission_battle.h"
#include "game/combat/player_machine.h"
#include "game/combat/stage.h"
#include "game/parts/assemble_screen.h"
#include "game/parts/booster.h"
#include "game/parts/part_slots.h"
#include "game/script/script_reader.h"
#include "game/shell/bitmap_font.h"
#include "game/shell/loading_scene.h"
#include "game/shell/main_menu.h"
#include "game/shell/message_window.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/scene.h"
#include "game/shell/title.h"
#include "platform/input/input_devices.h"
#include "platform/os/game_rand.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

// The script file every story script name points at, relative to the
// current folder.
inline const char* const SCENE_SCRIPT_FILE = "DATA/SCRIPT/scene_script.evs";
// The mission a run starts in: its stage is "Stage01", its briefing
// "Misson02", its demo "Demo01".
inline const int SCENE_SCRIPT_MISSION = 1;
// Missions a run can reach: the sortie's YES raises the number, and the
// briefing after the last mission starts over.
inline const int SCENE_SCRIPT_MISSIONS = 10;

enum SceneScriptStart {
    SCENE_SCRIPT_STAGE,
    SCENE_SCRIPT_BRIEFING,
    SCENE_SCRIPT_DEMO,
    SCENE_SCRIPT_STARTS,
};

// Replaces the story scripts of DATA/SCRIPT by links to SCENE_SCRIPT_FILE.
// False when the folder cannot be changed.
inline bool LinkSceneScripts() {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = fs::path(SCENE_SCRIPT_FILE).parent_path();
    if (!fs::is_directory(folder, error)) return false;
    for (int n = 0; n <= SCENE_SCRIPT_MISSIONS; ++n) {
        for (const char* form : {"Stage%02d.evs", "Misson%02d.evs", "Demo%02d.evs"}) {
            char name[32];
            std::snprintf(name, sizeof name, form, n);
            const fs::path link = folder / name;
            fs::remove(link, error);
            fs::create_symlink(fs::path(SCENE_SCRIPT_FILE).filename(), link, error);
            if (error) return false;
        }
    }
    return true;
}

// The script bytes that every story script then reads.
inline bool WriteSceneScript(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(SCENE_SCRIPT_FILE, "wb");
    if (!file) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// Frees whatever the part slots and the machines' effects hold and clears
// every global the part loaders read or write.
inline void ResetPartSlotGlobals() {
    // The battle set-up's effect meshes and blade models, the special models
    // and the slots' models.
    FreeMachineEffects();
    for (Mesh*& mesh : boosterFlameMesh) FreeMesh(mesh);
    std::memset(partSlots, 0, sizeof partSlots);
    std::memset(paintColours, 0, sizeof paintColours);
    std::memset(unlockedParts, 0, sizeof unlockedParts);
    std::memset(machines, 0, sizeof machines);
    std::memset(weaponActions, 0, sizeof weaponActions);
    std::memset(boosterFlameOn, 0, sizeof boosterFlameOn);
    std::memset(boosterFlameMesh, 0, sizeof boosterFlameMesh);
    std::memset(boosterFlameRed, 0, sizeof boosterFlameRed);
    std::memset(boosterFlameGreen, 0, sizeof boosterFlameGreen);
    std::memset(boosterFlameBlue, 0, sizeof boosterFlameBlue);
    selectedCategory = -1;
    paintAllParts = 0;
    previewHeight = 0.0f;
    previewScale = 0.0f;
}

// Frees what the scenes loaded, screens first and the battle's resources,
// which release the texture cache, last (as the game's shutdown does), and
// clears the globals they read, so the next run starts from the same state.
inline void ResetSceneScriptGlobals() {
    StopAllMusic();
    FreeMainMenuResources();
    FreeMessageWindowPictures();
    FreeTitlePictures();
    FreeMissionBriefingResources();
    FreeLoadingSceneResources();
    // Whatever scene the run ended in.
    for (Mesh** mesh : {&stageMesh, &stageObjectMesh, &skyMesh, &backgroundMesh}) {
        FreeMesh(*mesh);
        *mesh = nullptr;
    }
    ResetPartSlotGlobals();
    SetParticleMesh(nullptr);
    FreeBattleResources();
    FreeScript();
    std::memset(enemies, 0, sizeof enemies);
    std::memset(explosions, 0, sizeof explosions);
    std::memset(wreckExplosions, 0, sizeof wreckExplosions);
    std::memset(&demoState, 0, sizeof demoState);
    std::memset(missionObjectHeight, 0, sizeof missionObjectHeight);
    std::memset(missionObjectDrop, 0, sizeof missionObjectDrop);
    std::memset(&scriptState, 0, sizeof scriptState);
    previewModel = nullptr;
    briefingStageScale = 0.0f;
    missionNumber = 0;
    screenStep = 0;
    menuCursor = 0;
    menuYaw = menuTargetYaw = 0.0f;
    defeatCount = targetCount = 0;
    battleStartDelay = battleEndCounter = 0;
    defeatAnnounced = defeatMessageTimer = 0;
    pauseState = 0;
    fadeRequest = 0;
    fadeCounter = 0;
    yesNoSelection = 0;
    typewriterRevealCount = 0;
    sideViewStage = 0;
    stageNumber = 0;
    cameraMode = CAMERA_CHASE;
    cameraShakeCounter = 0;
    currentScene = SCENE_TITLE;
}

// The keys of frame n: Left and then X once every SCENE_SCRIPT_KEY_FRAMES
// frames, so that pages turn, the sortie question is answered YES and a
// demo is skipped.
inline const int SCENE_SCRIPT_KEY_FRAMES = 16;
inline void PressSceneScriptKeys(int frame) {
    enum : uint32_t { KEY_LEFT = 0x25, KEY_X = 0x58 };
    SetTestKeyDown(KEY_LEFT, frame % SCENE_SCRIPT_KEY_FRAMES == SCENE_SCRIPT_KEY_FRAMES - 2);
    SetTestKeyDown(KEY_X, frame % SCENE_SCRIPT_KEY_FRAMES == SCENE_SCRIPT_KEY_FRAMES - 1);
    UpdateInput();
}

// Starts the script in its scene as the story enters it, with the default
// machine fitted and the game's random numbers from their first.
inline void EnterSceneScript(SceneScriptStart start) {
    ResetSceneScriptGlobals();
    SetGameRandState(1);
    SetPerspective(0.7853982f, 1.0f, 1500.0f);
    SetDefaultMachine();
    missionNumber = SCENE_SCRIPT_MISSION;
    switch (start) {
    case SCENE_SCRIPT_STAGE:
        // As the loading scene starts a mission.
        currentScene = SCENE_MISSION_BATTLE;
        EnterMissionBattle();
        cameraMode = CAMERA_CHASE;
        break;
    case SCENE_SCRIPT_BRIEFING:
        // As the main menu's choice of the next mission.
        cameraMode = CAMERA_SHOWCASE;
        EnterMissionBriefing();
        currentScene = SCENE_MISSION_BRIEFING;
        break;
    default:
        // As the sortie's YES.
        currentScene = SCENE_LOADING;
        EnterLoadingScene(CAMERA_SCRIPT);
        break;
    }
}

// Runs the script from its scene's entry for at most frames updates and
// draws, stopping early once the script has held still for settle frames
// (on its "#END", or a wait no key ends). Returns the frames run.
inline int RunSceneScript(SceneScriptStart start, int frames, int settle) {
    EnterSceneScript(start);
    int still = 0;
    int32_t lastPosition = -1;
    int32_t lastDemoWait = -1;
    int frame = 0;
    while (frame < frames && still < settle) {
        PressSceneScriptKeys(frame);
        sceneUpdateFunctions[currentScene]();
        sceneDrawFunctions[currentScene]();
        ++frame;
        // A polling command goes back to its own word each step: only a
        // "#DEMOWAIT" counts meanwhile.
        const bool moved = scriptState.position != lastPosition || scriptState.waitCounter > 0 ||
                           demoState.waitCount != lastDemoWait;
        still = moved ? 0 : still + 1;
        lastPosition = scriptState.position;
        lastDemoWait = demoState.waitCount;
    }
    return frame;
}
