#pragma once
#include <cstdint>

struct Mesh;

// The stage a battle is fought on. The stage mesh is both what is drawn and
// what the machines collide with; it sits at the origin with no turn and
// scale 1, so rays against it are given in world coordinates. The object
// mesh is only drawn and the sky only drawn and turned. Each pointer is null
// when its file was absent; the stage command loads them, FreeStageMeshes
// frees them in a battle scene.
extern Mesh* stageMesh;
extern Mesh* stageObjectMesh;
extern Mesh* skyMesh;

// The stage type given to ResetStageEnemies: 3 and 4 glow red on material 2,
// 6 glows green, 7 is the side-view stage, the rest turn the sky.
extern int32_t stageNumber;
// The glow's 0-2 ramp on glowing stages, the sky's yaw on the others; it runs
// on from one stage to the next.
extern float stageMaterialRamp;
// 1 once a side-view stage has run; nothing clears it again.
extern int32_t sideViewStage;

// 1 when the two points are strictly closer than r.
int IsWithinDistance(float ax, float ay, float az, float bx, float by, float bz, float r);

// Once per update for each machine in battle (base 0 the player, 8 the
// opponent), ground before walls, before the displacement is applied.
void UpdateMachineGroundContact(int base);
void UpdateMachineWallContact(int base);

// The stage command's reset: the stage type, every enemy slot emptied and
// the enemy side's shots freed.
void ResetStageEnemies(int stageType);
void AnimateStageMeshes();
void DrawStageMeshes();
// Frees the three stage meshes, but only in the mission and arena battles.
void FreeStageMeshes();
