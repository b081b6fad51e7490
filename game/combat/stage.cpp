#include "game/combat/stage.h"

#include <cmath>

Mesh* stageMesh = nullptr;
Mesh* stageObjectMesh = nullptr;
Mesh* skyMesh = nullptr;
int32_t stageNumber = 0;
float stageMaterialRamp = 0.0f;
int32_t sideViewStage = 0;

int IsWithinDistance(float ax, float ay, float az, float bx, float by, float bz, float r) {
    float dx = ax - bx;
    float dy = ay - by;
    float dz = az - bz;
    return std::sqrt(dx * dx + dy * dy + dz * dz) < r ? 1 : 0;
}

// Contact, animation and drawing follow.
void UpdateMachineGroundContact(int) {}
void UpdateMachineWallContact(int) {}
void ResetStageEnemies(int stageType) { stageNumber = stageType; }
void AnimateStageMeshes() {}
void DrawStageMeshes() {}
void FreeStageMeshes() {}
