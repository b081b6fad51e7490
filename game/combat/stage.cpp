#include "game/combat/stage.h"

#include "engine/graphics_device.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/picking.h"
#include "engine/render_state.h"
#include "engine/sound.h"
#include "game/combat/battle_camera.h"
#include "game/combat/body_weapons.h"
#include "game/combat/enemies.h"
#include "game/combat/machine.h"
#include "game/combat/opponent_ai.h"
#include "game/combat/shots.h"
#include "game/parts/part_slots.h"
#include "game/shell/scene.h"
#include "game/shell/sound_table.h"

#include <cmath>

Mesh* stageMesh = nullptr;
Mesh* stageObjectMesh = nullptr;
Mesh* skyMesh = nullptr;
int32_t stageNumber = 0;
float stageMaterialRamp = 0.0f;
int32_t sideViewStage = 0;

namespace {

// A wall ray reacts only to a wall this close to its start, measured level.
constexpr float WALL_REACH = 2.0f;
constexpr float WALL_RAY_RANGE = 100.0f;

Model* LegsModel(int base) { return partSlots[base + PART_LEGS].model; }
Model* BoosterModel(int base) { return partSlots[base + PART_BOOSTER].model; }

float LevelDistance(const Vector3& a, const Vector3& b) {
    float dx = a.x - b.x;
    float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// A vertical ray against the stage: the height it meets, or false.
bool StageHeight(float x, float y, float z, float dy, float* height) {
    Vector3 origin{x, y, z};
    Vector3 direction{0.0f, dy, 0.0f};
    Vector3 hit;
    float range = WALL_RAY_RANGE;
    if (PickMesh(stageMesh, &hit, &origin, &direction, &range) < 0) return false;
    *height = hit.y;
    return true;
}

void StopHorizontalMove(Machine* m) {
    m->displacement[0] = 0.0f;
    m->displacement[2] = 0.0f;
    m->knockback[0] = 0.0f;
    m->knockback[1] = 0.0f;
    m->knockback[2] = 0.0f;
    m->knockbackFrames = 0;
}

// One of the four wall rays. It starts three displacements behind the
// machine, so that a wall the last updates brought it up to is still in
// reach; a reacting ray stops the machine and pushes it back off the wall.
void CastWallRay(Machine* m, float dirX, float dirZ, float pushX, float pushZ) {
    Vector3 origin{m->position[0] - 3.0f * m->displacement[0], m->position[1] + 1.0f,
                   m->position[2] - 3.0f * m->displacement[2]};
    Vector3 direction{dirX, 0.0f, dirZ};
    Vector3 hit;
    float range = WALL_RAY_RANGE;
    if (PickMesh(stageMesh, &hit, &origin, &direction, &range) < 0) return;
    if (!(LevelDistance(origin, hit) < WALL_REACH)) return;
    StopHorizontalMove(m);
    m->displacement[0] = pushX;
    m->displacement[2] = pushZ;
}

// The four rays above start too far behind a machine that moves fast (a
// step boost, a fast body's boost) to see a wall just ahead of it, so one
// more looks along the move itself from where the machine stands. It stops
// the move without a push; at walking speed the four rays react first.
void CastMoveRay(Machine* m) {
    float dx = m->displacement[0];
    float dz = m->displacement[2];
    if (dx == 0.0f && dz == 0.0f) return;
    Vector3 origin{m->position[0], m->position[1] + 1.0f, m->position[2]};
    Vector3 direction{dx, 0.0f, dz};
    Vector3 hit;
    float range = WALL_RAY_RANGE;
    if (PickMesh(stageMesh, &hit, &origin, &direction, &range) < 0) return;
    float length = std::sqrt(dx * dx + dz * dz);
    if (LevelDistance(origin, hit) < length * 0.5f + 0.5f) StopHorizontalMove(m);
}

void UpdateOpponentSightRange(const Machine* m, float dirX, float dirZ) {
    Vector3 origin{m->position[0], m->position[1] + 3.0f, m->position[2]};
    Vector3 direction{dirX, 0.0f, dirZ};
    Vector3 hit;
    float range = WALL_RAY_RANGE;
    if (PickMesh(stageMesh, &hit, &origin, &direction, &range) < 0)
        opponentSightRange = 100.0f;
    else
        opponentSightRange = LevelDistance(origin, hit);
}

// Keeps a machine from moving into a body standing at (bx, by, bz): a
// horizontal move ending within 1.0 of it is dropped, and so is a vertical one.
void BlockAgainst(Machine* m, float bx, float by, float bz) {
    if (IsWithinDistance(m->position[0] + m->displacement[0], m->position[1], m->position[2] + m->displacement[2],
                         bx, by, bz, 1.0f)) {
        m->displacement[0] = 0.0f;
        m->displacement[2] = 0.0f;
        m->knockback[0] = 0.0f;
        m->knockback[2] = 0.0f;
    }
    if (IsWithinDistance(m->position[0], m->position[1] + m->displacement[1], m->position[2], bx, by, bz, 1.0f)) {
        m->displacement[1] = 0.0f;
        m->knockback[1] = 0.0f;
    }
}

void StopExBoostAgainstWall(Machine* m, int base) {
    int side = SideOfBase(base);
    WeaponAction& special = weaponActions[side][2];
    if (m->displacement[0] == 0.0f && m->displacement[2] == 0.0f &&
        partSlots[base + PART_BODY].typeCode == SPECIAL_EX_BOOST && special.state > 365) {
        special.state = 0;
        m->lean = 0.0f;
        Model::SetMotion(m->specialModel, 3);
        Model::SetMotion(LegsModel(base), LEGS_IDLE);
    }
}

// The glowing stages' 0-2 ramp: rising to 1 and falling back every 200 updates.
float GlowLevel() {
    stageMaterialRamp += 0.01f;
    if (stageMaterialRamp > 2.0f) stageMaterialRamp = 0.0f;
    return stageMaterialRamp < 1.0f ? stageMaterialRamp : 2.0f - stageMaterialRamp;
}

void TurnSky() {
    stageMaterialRamp += 0.0001f;
    Mesh::SetAngle(skyMesh, 0.0f, stageMaterialRamp, 0.0f);
    if (sideViewStage == 1) {
        const Machine& player = machines[0];
        Mesh::SetPosition(skyMesh, player.position[0] + 4.0f * std::sin(3.14f), player.position[1] + 1.5f,
                          player.position[2] + 4.0f * std::cos(3.14f));
    } else {
        Mesh::SetPosition(skyMesh, cameraEye[0], cameraEye[1], cameraEye[2]);
    }
}

void SetDepthTest(uint32_t on) {
    if (GfxDevice* device = GetDevice()) device->SetRenderState(RS_ZENABLE, on);
}

}  // namespace

int IsWithinDistance(float ax, float ay, float az, float bx, float by, float bz, float r) {
    float dx = ax - bx;
    float dy = ay - by;
    float dz = az - bz;
    return std::sqrt(dx * dx + dy * dy + dz * dz) < r ? 1 : 0;
}

void UpdateMachineGroundContact(int base) {
    Machine* m = &machines[SideOfBase(base)];
    Model* legs = LegsModel(base);
    float* position = m->position;
    float* displacement = m->displacement;

    float height;
    if (Model::GetMotion(legs) == LEGS_AIR) {
        float start = position[1] + displacement[1] - (sideViewStage == 1 ? 0.0f : 1.0f);
        if (StageHeight(position[0], start, position[2], 1.0f, &height) &&
            height - 1.5f <= position[1] + displacement[1]) {
            position[1] = height - 1.5f;
            m->jumpFrames = 0;
            if (displacement[1] > 0.0f) displacement[1] = 0.0f;
        }
    }

    if (StageHeight(position[0], position[1] + 1.0f, position[2], -1.0f, &height)) {
        if (height + 0.05f >= position[1]) {
            position[1] = sideViewStage == 1 ? height : height - 0.02f;
            if (m->fallSpeed + displacement[1] > 2.48f) {
                Model::SetMotion(legs, LEGS_HARD_LANDING);
            } else if (m->fallSpeed > 0.18f) {
                Model::SetMotion(legs, LEGS_IDLE);
                PlaySoundEffect(SOUND_WALK, 0);
                Model::SetMotion(BoosterModel(base), 0);
                displacement[1] = 0.0f;
                m->knockbackFrames = 0;
                m->jumpFrames = 0;
            }
            if (m->jumpFrames > 20) {
                m->jumpFrames = 0;
                Model::SetMotion(BoosterModel(base), 0);
                displacement[1] = 0.0f;
            }
            m->fallSpeed = 0.0f;
        } else {
            if (m->fallSpeed - displacement[1] < 1.0f) m->fallSpeed += 0.03f;
            displacement[0] *= 1.2f;
            displacement[2] *= 1.2f;
            displacement[1] -= m->fallSpeed;
        }
    }

    if ((displacement[1] != 0.0f || m->jumpFrames > 20) && Model::GetMotion(legs) < LEGS_PUNCH)
        Model::SetMotion(legs, LEGS_AIR);

    if (position[1] < -100.0f || position[1] > 100.0f) {
        position[1] = 5.0f;
        m->fallSpeed = 0.0f;
    }
}

void UpdateMachineWallContact(int base) {
    int side = SideOfBase(base);
    Machine* m = &machines[side];
    Model* body = partSlots[base + PART_BODY].model;
    // The body's facing and side axes, level. A null body model gives zero
    // axes; such rays take the vertical path, which finds no face.
    float forwardX = 0.0f, forwardZ = 0.0f, sideX = 0.0f, sideZ = 0.0f;
    if (body) {
        forwardX = body->world.m[2][0];
        forwardZ = body->world.m[2][2];
        sideX = body->world.m[0][0];
        sideZ = body->world.m[0][2];
    }
    const float yaw = m->yaw;
    const float sideYaw = yaw + 1.57f;

    if (m->displacement[0] > 0.0f || m->displacement[2] > 0.0f) {
        CastWallRay(m, forwardX, forwardZ, 0.5f * std::sin(yaw), 0.5f * std::cos(yaw));
        if (base == SIDE_OPPONENT) UpdateOpponentSightRange(m, forwardX, forwardZ);
    }
    if (m->displacement[0] < 0.0f || m->displacement[2] < 0.0f)
        CastWallRay(m, -forwardX, -forwardZ, -0.5f * std::sin(yaw), -0.5f * std::cos(yaw));
    CastWallRay(m, sideX, sideZ, 0.5f * std::sin(sideYaw), 0.5f * std::cos(sideYaw));
    CastWallRay(m, -sideX, -sideZ, -0.5f * std::sin(sideYaw), -0.5f * std::cos(sideYaw));
    CastMoveRay(m);

    for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) {
        const Enemy& enemy = enemies[slot];
        if (enemy.active == 1) BlockAgainst(m, enemy.position[0], enemy.position[1], enemy.position[2]);
    }
    const Machine& other = machines[1 - side];
    BlockAgainst(m, other.position[0], other.position[1], other.position[2]);

    StopExBoostAgainstWall(m, base);
}

void ResetStageEnemies(int stageType) {
    stageNumber = stageType;
    for (Enemy& enemy : enemies) {
        enemy.active = 0;
        enemy.kind = 0;
        enemy.position[1] = -100.0f;
    }
    FreeEnemyShots();
}

void AnimateStageMeshes() {
    Mesh::SetScale(stageMesh, 1.0f, 1.0f, 1.0f);
    Mesh::SetAngle(stageMesh, 0.0f, 0.0f, 0.0f);
    switch (stageNumber) {
    case 3:
    case 4: {
        float v = GlowLevel();
        SetMeshMaterialAmbient(stageMesh, 2, v, 0.0f, 0.0f);
        break;
    }
    case 6: {
        float v = GlowLevel();
        SetMeshMaterialAmbient(stageMesh, 2, 0.0f, v, 0.0f);
        break;
    }
    case 7:
        sideViewStage = 1;
        cameraMode = CAMERA_SIDE_VIEW;
        machines[0].meleeTarget = -1;
        machines[0].lockTarget = -1;
        break;
    case 0:
    case 1:
    case 2:
    case 5:
    case 8:
        TurnSky();
        break;
    default:
        break;
    }
}

void DrawStageMeshes() {
    if (skyMesh) {
        SetPerspective(1.1219975f, 1.0f, 1500.0f);
        SetDepthTest(0);
        Mesh::Draw(skyMesh, BLEND_ALPHA, 1.0f);
        SetPerspective(0.7853982f, 1.0f, 1500.0f);
        SetDepthTest(1);
    }
    Mesh::Draw(stageMesh, BLEND_ALPHA, 1.0f);
    Mesh::Draw(stageObjectMesh, BLEND_ALPHA, 1.0f);
}

void FreeStageMeshes() {
    if (currentScene != SCENE_MISSION_BATTLE && currentScene != SCENE_ARENA_BATTLE) return;
    FreeMesh(stageMesh);
    FreeMesh(stageObjectMesh);
    FreeMesh(skyMesh);
    stageMesh = nullptr;
    stageObjectMesh = nullptr;
    skyMesh = nullptr;
}
