#pragma once
#include <cstdint>

struct Mesh;

// What the demo commands set up for a scripted cut-scene; kept between
// demos except what the loading scene's entry and the skip clear.
struct DemoState {
    Mesh* object;  // the demo object, null when none
    float objectPosition[3];
    float objectYaw;
    float objectYawStep;
    float machineYawStep;
    float machineLeanStep;
    float eye[3];
    float objectVelocity[3];
    float eyeVelocity[3];
    // (-1, -1, -1) means the player's machine, (-2, -2, -2) the opponent's.
    float target[3];
    int32_t waitCount;
    // Positive moves the player's machine, negative the opponent's.
    int32_t machineTweenFrames;
    int32_t objectTweenFrames;
    int32_t eyeTweenFrames;
    int32_t waitReturnPosition;
};

extern DemoState demoState;

// The scene's modes, held in cameraMode: 5 starts the mission battle on the
// next update (CAMERA_START_MISSION), 6 runs an arena script up to its
// "#BATTLEMODE", 7 plays a demo with the script's camera (CAMERA_SCRIPT).
enum { LOADING_MODE_ARENA = 6 };

int EnterLoadingScene(int mode);
int UpdateLoadingScene();
int DrawLoadingScene();

// The per-update steps of the demo's machine, object and camera tweens.
void TweenDemoPlayer();
void TweenDemoObject();
void TweenDemoCamera();
// Frees the demo object (at shutdown).
void FreeLoadingSceneResources();
