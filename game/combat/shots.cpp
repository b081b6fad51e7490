#include "game/combat/shots.h"

#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/particle.h"
#include "engine/picking.h"
#include "engine/render_state.h"
#include "engine/sound.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/explosions.h"
#include "game/combat/hits.h"
#include "game/combat/lock_on.h"
#include "game/combat/machine.h"
#include "game/combat/opponent_ai.h"
#include "game/combat/stage.h"
#include "game/parts/part_slots.h"
#include "game/shell/sound_table.h"
#include "platform/math/saturate.h"
#include "platform/os/game_rand.h"

#include <cmath>

Shot shots[2][SHOT_POOL_SIZE];
int nextShotIndex[2];

namespace {

const char* const shotMeshFiles[] = {
    nullptr,
    "DATA\\PLAYER\\Bullet.x",
    "DATA\\PLAYER\\Missile.x",
    "DATA\\PLAYER\\Laser.x",
    "DATA\\PLAYER\\Bit.x",
    "DATA\\PLAYER\\Laser2.x",
    "DATA\\PLAYER\\light.x",
    "DATA\\PLAYER\\engetu.x",
};

enum TintRule {
    TINT_NONE,
    TINT_FIXED,
    TINT_RANDOM,  // each channel (rand() % 100 - 50) x 0.1
};

enum { NO_SOUND = -1 };

struct ShotKindSetup {
    int16_t meshType;
    int sound;
    bool unlessPlaying;  // the sound starts only when it is not already playing
    float scale;
    float speed;
    float power;
    int guidance;
    TintRule tint;
    float red, green, blue;
};

const ShotKindSetup shotKinds[SHOT_KIND_COUNT] = {
    {SHOT_MESH_BULLET, SOUND_MACHINE_GUN, false, 0.5f, 1.0f, 0.0f, GUIDE_STRAIGHT, TINT_NONE, 0, 0, 0},
    {SHOT_MESH_BULLET, SOUND_RIFLE, false, 1.0f, 1.3f, 1.0f, GUIDE_STRAIGHT, TINT_NONE, 0, 0, 0},
    {SHOT_MESH_MISSILE, SOUND_BAZOOKA, false, 1.0f, 0.9f, 10.0f, GUIDE_STRAIGHT, TINT_NONE, 0, 0, 0},
    {SHOT_MESH_MISSILE, SOUND_MISSILE, false, 1.5f, 0.2f, 6.0f, GUIDE_HOMING, TINT_NONE, 0, 0, 0},
    {SHOT_MESH_LASER, SOUND_LASER, false, 1.0f, 1.5f, 0.5f, GUIDE_SPIN, TINT_FIXED, 1.0f, 0.7f, 0.7f},
    {SHOT_MESH_LASER2, SOUND_LASER, false, 1.3f, 1.5f, 0.5f, GUIDE_SPIN, TINT_FIXED, 0.4f, 0.8f, 1.0f},
    {SHOT_MESH_BULLET, SOUND_SHOT_GUN, true, 0.8f, 1.0f, 0.0f, GUIDE_STRAIGHT, TINT_NONE, 0, 0, 0},
    {SHOT_MESH_LASER, SOUND_PLASMA_RIFLE, false, 3.0f, 1.0f, 50.0f, GUIDE_PLASMA, TINT_FIXED, 1.0f, 0.0f, 0.0f},
    {SHOT_MESH_BIT, SOUND_MISSILE, false, 1.5f, 0.2f, 6.0f, GUIDE_BIT, TINT_NONE, 0, 0, 0},
    {SHOT_MESH_LASER, SOUND_LASER2, false, 0.5f, 1.5f, 0.0f, GUIDE_STRAIGHT, TINT_FIXED, 0.5f, 1.0f, 0.2f},
    {SHOT_MESH_LASER, NO_SOUND, false, 1.3f, 2.5f, 0.5f, GUIDE_SPIN, TINT_RANDOM, 0, 0, 0},
    {SHOT_MESH_LASER2, SOUND_PLASMA_RIFLE, false, 1.3f, 1.5f, 12.5f, GUIDE_FLICKER, TINT_FIXED, 0.8f, 0.5f, 1.0f},
    {SHOT_MESH_BULLET, NO_SOUND, false, 0.4f, 1.5f, 0.0f, GUIDE_INTERCEPT, TINT_NONE, 0, 0, 0},
    {SHOT_MESH_LIGHT, SOUND_MACHINE_GUN, false, 1.2f, 1.0f, 0.0f, GUIDE_FACE_CAMERA, TINT_FIXED, 0.5f, 1.0f, 1.0f},
    {SHOT_MESH_DISC, SOUND_HIT2, false, 1.2f, 0.0f, 0.0f, GUIDE_DISC, TINT_FIXED, 0.5f, 1.0f, 1.0f},
    {SHOT_MESH_DISC, SOUND_HIT2, false, 1.2f, 0.0f, 0.0f, GUIDE_DISC, TINT_FIXED, 1.0f, 1.0f, 0.0f},
    {SHOT_MESH_LASER, SOUND_LASER, true, 0.5f, 1.5f, 0.0f, GUIDE_STRAIGHT, TINT_FIXED, 0.5f, 1.0f, 1.0f},
    {SHOT_MESH_MISSILE, SOUND_MISSILE, false, 1.3f, 0.2f, 5.5f, GUIDE_DIRECT_HOMING, TINT_NONE, 0, 0, 0},
};

constexpr float HIT_RADIUS = 1.0f;
// A wall closer than this to where the shot will be next ends it.
constexpr float STAGE_REACH = 2.0f;
constexpr float STAGE_RAY_RANGE = 100.0f;

float RandomSpread(int modulus, int half, float unit) { return (float)(GameRand() % modulus - half) * unit; }

float Distance(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A zero vector stays zero: a target right at the shot turns nothing.
void Normalise(float* v, int count) {
    float sum = 0.0f;
    for (int i = 0; i < count; i++) sum += v[i] * v[i];
    const float length = std::sqrt(sum);
    for (int i = 0; i < count; i++) v[i] = length > 0.0f ? v[i] / length : 0.0f;
}

// The shot's heading in its mesh: missiles and bits fly along minus the third
// row of their world matrix, which includes the mesh's scale.
bool MeshAxis(const Shot& shot, float* x, float* z) {
    if (!shot.mesh) return false;
    *x = shot.mesh->world.m[2][0];
    *z = shot.mesh->world.m[2][2];
    return true;
}

void Blast(const Shot& shot) { RequestExplosion(shot.position, shot.power); }

bool IsInterceptable(const Shot& shot) {
    return shot.state == SHOT_STATE_FLYING &&
           (shot.kind == GUIDE_HOMING || shot.kind == GUIDE_BIT || shot.kind == GUIDE_DIRECT_HOMING);
}

// The player's lock names an enemy entry only while it is 0-10; the
// opponent's lockTarget is a sight flag and never reaches here.
bool IsEnemySlot(int slot) { return slot >= 0 && slot < ENEMY_SLOT_COUNT; }

// Where a homing shot's target stands: the player for the enemy side, the
// locked enemy entry for the player's side. A player shot launched without a
// lock, or whose enemy has gone, has none and follows its stored target.
bool TargetPosition(int side, const Shot& shot, float* position) {
    const float* from = nullptr;
    if (side == 1) {
        from = machines[0].position;
    } else if (IsEnemySlot(shot.targetSlot) && enemies[shot.targetSlot].active == 1) {
        from = enemies[shot.targetSlot].position;
    }
    for (int axis = 0; axis < 3; axis++) position[axis] = from ? from[axis] : shot.target[axis];
    return from != nullptr;
}

// The point homing shots steer at: half a unit above their target.
void TargetPoint(int side, const Shot& shot, float* point) {
    if (TargetPosition(side, shot, point)) point[1] += 0.5f;
}

// (c, s): how far the target lies ahead along the shot's heading and to
// which side of it, from the unit horizontal vector target to shot.
void HeadingTest(float yaw, float ux, float uz, float* c, float* s) {
    *c = std::sin(yaw) * ux + std::cos(yaw) * uz;
    *s = std::cos(yaw) * ux - std::sin(yaw) * uz;
}

void SpawnSmoke(const Shot& shot) {
    const float vx = RandomSpread(100, 50, 0.00001f);
    const float vz = RandomSpread(100, 50, 0.00001f);
    const Vector3 position = {shot.position[0], shot.position[1], shot.position[2]};
    const Vector3 velocity = {vx, 0.0f, vz};
    const Vector3 still = {0.0f, 0.0f, 0.0f};
    SpawnParticle(5, 0, 0.8f, 20, 0.0f, 10, 1.0f, &position, &velocity, &still, 1.0f, 1.0f, 1.0f, 0.2f,
                  PARTICLE_MODE_NORMAL);
}

void SpawnPlasma(const Shot& shot) {
    const GfxMaterial* tint = GetMeshMaterial(shot.mesh, 0);
    if (!tint) return;
    const float vx = RandomSpread(100, 50, 0.001f);
    const float vz = RandomSpread(100, 50, 0.001f);
    const Vector3 position = {shot.position[0], shot.position[1], shot.position[2]};
    const Vector3 velocity = {vx, 0.0f, vz};
    const Vector3 still = {0.0f, 0.0f, 0.0f};
    SpawnParticle(3, 0, 0.8f, 20, 0.0f, 10, 1.0f, &position, &velocity, &still, tint->ambient.r, tint->ambient.g,
                  tint->ambient.b, 0.4f, PARTICLE_MODE_NORMAL);
}

void Flicker(Shot& shot) {
    if (GfxMaterial* tint = GetMeshMaterial(shot.mesh, 0)) {
        const float v = RandomSpread(100, 50, 0.01f);
        tint->ambient.r += v;
        tint->ambient.g += v;
        tint->ambient.b += v;
        shot.scale += v;
    }
    shot.roll += 1.0f;
}

void FaceCamera(Shot& shot) {
    shot.pitch = lookPitch;
    shot.yaw = cameraYaw;
    shot.roll = cameraRoll;
}

// The shield disc grows out of the body's front and starts again once it has
// passed full size.
void HoldDisc(int side, Shot& shot) {
    shot.scale += 0.05f;
    if (shot.scale > 1.0f) shot.scale = 0.0f;
    const Machine& machine = machines[side];
    shot.yaw = machine.yaw;
    float bx = 0.0f, bz = 0.0f;
    if (const Model* body = partSlots[side * 8 + PART_BODY].model) {
        bx = body->world.m[2][0];
        bz = body->world.m[2][2];
    }
    shot.position[0] = machine.position[0] + bx * shot.scale * 100.0f;
    shot.position[1] = machine.position[1] + 1.0f;
    shot.position[2] = machine.position[2] + bz * shot.scale * 100.0f;
}

// Only the other side's first homing entry is a candidate, and only when it
// lies within the shooter's body's interception cone.
void AimInterceptor(int side, int index) {
    Shot& shot = shots[side][index];
    for (const Shot& candidate : shots[1 - side]) {
        if (!IsInterceptable(candidate)) continue;
        float u[2] = {shot.position[0] - candidate.position[0], shot.position[2] - candidate.position[2]};
        Normalise(u, 2);
        if (u[0] == 0.0f && u[1] == 0.0f) return;
        const float cone = partSlots[side * 8 + PART_BODY].auxFloat3;
        if (std::sin(shot.yaw) * u[0] + std::cos(shot.yaw) * u[1] >= cone) {
            for (int axis = 0; axis < 3; axis++) shot.target[axis] = candidate.position[axis];
            AimShot(side, index, 0.0f);
        }
        return;
    }
}

void Guide(int side, int index) {
    Shot& shot = shots[side][index];
    switch (shot.kind) {
    case GUIDE_HOMING: UpdateHomingMissile(side, index, 0); break;
    case GUIDE_SPIN: shot.roll += 1.0f; break;
    case GUIDE_BIT: UpdateBitDrone(side, index); break;
    case GUIDE_FLICKER: Flicker(shot); break;
    case GUIDE_INTERCEPT: AimInterceptor(side, index); break;
    case GUIDE_FACE_CAMERA: FaceCamera(shot); break;
    case GUIDE_DISC: HoldDisc(side, shot); break;
    case GUIDE_PLASMA:
        SpawnPlasma(shot);
        shot.roll += 1.0f;
        break;
    case GUIDE_DIRECT_HOMING: UpdateHomingMissile(side, index, 1); break;
    default: break;
    }
}

// What a hit pushes: the shot's own velocity, lifted only by heavy hits.
template <typename Victim>
void PushBack(const Shot& shot, Victim& victim) {
    if (!(shot.power > 0.0f)) return;
    victim.knockbackFrames = SaturateToInt(shot.power);
    victim.knockback[0] = shot.velocity[0];
    victim.knockback[1] = shot.damage > 300 ? shot.velocity[1] * shot.velocity[1] / 2.0f : 0.0f;
    victim.knockback[2] = shot.velocity[2];
}

bool Touches(const Shot& shot, const float* victim) {
    return IsWithinDistance(shot.position[0], shot.position[1], shot.position[2], victim[0], victim[1], victim[2],
                            HIT_RADIUS) != 0;
}

// The player's shots test every enemy slot whatever its state, then the
// opponent; a shot may hit several in one update.
void TestPlayerShotHits(Shot& shot) {
    Machine& player = machines[0];
    for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) {
        Enemy& enemy = enemies[slot];
        if (!Touches(shot, enemy.position)) continue;
        Blast(shot);
        shot.travelled = 0.0f;
        shot.state = SHOT_STATE_FREE;
        shot.range = 0.0f;
        DamageEnemy(slot, shot.damage, 1);
        PushBack(shot, enemy);
        player.hitDisplayFrames = 30;
    }
    // The opponent's record stays where it last stood in a battle without
    // one; only the active mirror slot says an opponent takes part.
    Machine& opponent = machines[1];
    if (enemies[ENEMY_SLOT_OPPONENT].active != 1 || !Touches(shot, opponent.position)) return;
    Blast(shot);
    shot.state = SHOT_STATE_FREE;
    shot.range = 0.0f;
    shot.travelled = 0.0f;
    player.hitDisplayFrames = 30;
    ApplyHitToMachine(SIDE_OPPONENT, shot.damage, 1, shot.position[0], shot.position[1], shot.position[2]);
    PushBack(shot, opponent);
}

void TestEnemyShotHit(Shot& shot) {
    Machine& player = machines[0];
    if (!Touches(shot, player.position)) return;
    Blast(shot);
    shot.state = SHOT_STATE_FREE;
    shot.range = 0.0f;
    ApplyHitToMachine(SIDE_PLAYER, shot.damage, 1, shot.position[0], shot.position[1], shot.position[2]);
    shot.travelled = 0.0f;
    PushBack(shot, player);
}

// An interceptor within reach of homing shots ends them and itself at their
// next range test, the missiles with their blasts.
void Intercept(int side, Shot& shot) {
    for (Shot& other : shots[1 - side]) {
        if (!IsInterceptable(other) || !Touches(shot, other.position)) continue;
        other.range = 0.0f;
        shot.range = 0.0f;
    }
}

void EndAtRange(Shot& shot) {
    shot.travelled += shot.speed * 0.5f;
    if (!(shot.range < shot.travelled)) return;
    if (shot.power > 1.0f) Blast(shot);
    shot.state = SHOT_STATE_FREE;
    shot.travelled = 0.0f;
}

// The ray looks back along the mesh from where the shot will be next, so a
// shot that has just come out through a wall's far face meets that face.
void EndAtStage(Shot& shot) {
    float rx, rz;
    if (!MeshAxis(shot, &rx, &rz)) return;
    const Vector3 origin = {shot.position[0] + shot.velocity[0], shot.position[1] + shot.velocity[1],
                            shot.position[2] + shot.velocity[2]};
    Vector3 direction = {rx, 0.0f, rz};
    Vector3 hit;
    float range = STAGE_RAY_RANGE;
    if (PickMesh(stageMesh, &hit, &origin, &direction, &range) < 0) return;
    const float dx = hit.x - origin.x, dz = hit.z - origin.z;
    if (!(std::sqrt(dx * dx + dz * dz) < STAGE_REACH)) return;
    Blast(shot);
    shot.state = SHOT_STATE_FREE;
    shot.range = 0.0f;
}

void Move(Shot& shot) {
    for (int axis = 0; axis < 3; axis++) shot.position[axis] += shot.velocity[axis] * 0.5f;
    Mesh::SetScale(shot.mesh, shot.scale, shot.scale, shot.scale);
    Mesh::SetPosition(shot.mesh, shot.position[0], shot.position[1], shot.position[2]);
    Mesh::SetAngle(shot.mesh, shot.pitch, shot.yaw, shot.roll);
}

void AddYawJitter(Shot& shot) { shot.yaw += RandomSpread(10, 5, 0.05f); }

// The bit fires from where it hovers at its own target point, leading it by
// the locked target's motion (the player's, for the enemy side).
void FireBitLaser(int side, int bitIndex) {
    const Shot& bit = shots[side][bitIndex];
    // The laser may take the bit's own entry: everything is read first.
    const float yaw = bit.yaw;
    const float from[3] = {bit.position[0], bit.position[1], bit.position[2]};
    float aim[3];
    const bool tracked = TargetPosition(side, bit, aim);

    int index = nextShotIndex[side] + 1;
    if (index >= SHOT_POOL_SIZE) index = 0;
    nextShotIndex[side] = index;
    Shot& laser = shots[side][index];
    laser.yaw = yaw;
    laser.damage = 50;
    laser.range = 30.0f;
    laser.kind = SHOT_BIT_LASER;
    laser.state = SHOT_STATE_REQUESTED;
    for (int axis = 0; axis < 3; axis++) laser.position[axis] = from[axis];
    LaunchShot(side, index);

    const Machine& player = machines[0];
    float lead = 0.0f;
    const float* motion = nullptr;
    if (side == 0) {
        motion = lockedTargetVelocity;
        if (IsEnemySlot(player.lockTarget)) {
            const float d = Distance(player.position, enemies[player.lockTarget].position);
            lead = (3.0f - laser.speed) * 0.4f * d;
        }
    } else {
        motion = playerLastMove;
        lead = (3.0f - laser.speed) * 0.2f * opponentDistance;
    }
    for (int axis = 0; axis < 3; axis++) laser.target[axis] = aim[axis] + motion[axis] * lead;
    if (tracked) laser.target[1] += 0.5f;
    AimShot(side, index, 0.0f);
}

}  // namespace

void InitShots() {}

void ClearShots() {
    for (auto& pool : shots) {
        for (Shot& shot : pool) {
            FreeMesh(shot.mesh);
            shot.state = SHOT_STATE_FREE;
            shot.mesh = nullptr;
            shot.meshType = SHOT_MESH_NONE;
        }
    }
}

void FreeEnemyShots() {
    for (Shot& shot : shots[1]) shot.state = SHOT_STATE_FREE;
}

void LaunchShot(int side, int index) {
    Shot& shot = shots[side][index];
    if (shot.state != SHOT_STATE_REQUESTED) return;
    const int kind = shot.kind;
    if (kind < 0 || kind >= SHOT_KIND_COUNT) {
        shot.state = SHOT_STATE_FLYING;
        return;
    }
    const ShotKindSetup& setup = shotKinds[kind];
    // The entry may still hold the distance of the shot it overwrites, which
    // would cut the new one short (a bit's laser in a busy pool, a disc).
    shot.travelled = 0.0f;
    if (shot.meshType != setup.meshType) {
        FreeMesh(shot.mesh);
        shot.mesh = LoadMeshFromPath(shotMeshFiles[setup.meshType]);
        shot.meshType = setup.meshType;
    }
    if (setup.sound != NO_SOUND && !(setup.unlessPlaying && IsSoundEffectPlaying(setup.sound))) {
        PlaySoundEffect(setup.sound, 0);
    }
    shot.scale = setup.scale;
    shot.speed = setup.speed;
    shot.power = setup.power;
    if (setup.tint == TINT_FIXED) {
        SetMeshMaterialAmbient(shot.mesh, 0, setup.red, setup.green, setup.blue);
    } else if (setup.tint == TINT_RANDOM) {
        const float red = RandomSpread(100, 50, 0.1f);
        const float green = RandomSpread(100, 50, 0.1f);
        const float blue = RandomSpread(100, 50, 0.1f);
        SetMeshMaterialAmbient(shot.mesh, 0, red, green, blue);
    }
    shot.kind = setup.guidance;

    if (kind == SHOT_HOMING_MISSILE || kind == SHOT_BIT || kind == SHOT_DIRECT_MISSILE) {
        shot.targetSlot = machines[0].lockTarget;
        AddYawJitter(shot);
    }
    if (kind == SHOT_HOMING_MISSILE) shot.range /= 2.0f;
    if (kind == SHOT_BIT) shot.target[1] += 2.0f;
    shot.state = SHOT_STATE_FLYING;
}

void AimShot(int side, int index, float spread) {
    Shot& shot = shots[side][index];
    const float d = Distance(shot.position, shot.target);
    for (int axis = 0; axis < 3; axis++) shot.target[axis] += RandomSpread(10, 5, 1.0f) * spread * d;
    for (int axis = 0; axis < 3; axis++) {
        // An aim point right at the shot leaves it still rather than NaN.
        shot.velocity[axis] = d > 0.0f ? (shot.target[axis] - shot.position[axis]) / d * shot.speed : 0.0f;
    }
}

void UpdateHomingMissile(int side, int index, int direct) {
    Shot& shot = shots[side][index];
    if (direct) {
        TargetPoint(side, shot, shot.target);
        const float d = Distance(shot.position, shot.target);
        shot.speed += 0.01f;
        if (shot.speed > 0.7f) shot.speed = 0.7f;
        if (d > 3.0f) {
            for (int axis = 0; axis < 3; axis++)
                shot.velocity[axis] = (shot.target[axis] - shot.position[axis]) / d * shot.speed;
        } else {
            shot.kind = GUIDE_STRAIGHT;
        }
        SpawnSmoke(shot);
        return;
    }

    const float d = Distance(shot.position, shot.target);
    float at[3];
    TargetPosition(side, shot, at);
    float u[3] = {shot.position[0] - at[0], shot.position[1] - at[1] + 0.5f, shot.position[2] - at[2]};
    Normalise(u, 3);
    shot.speed += 0.01f;
    if (shot.speed > 0.4f) shot.speed = 0.4f;

    if (shot.speed < 0.4f) {
        // The boost: straight at the stored target, a little slower.
        if (d > 0.0f) {
            for (int axis = 0; axis < 3; axis++)
                shot.velocity[axis] = (shot.target[axis] - shot.position[axis]) / d * shot.speed * 0.8f;
        }
    } else {
        if (shot.targetSlot != -1) {
            TargetPoint(side, shot, shot.target);
            float c, s;
            HeadingTest(shot.yaw, u[0], u[2], &c, &s);
            if (c > 0.5f && c < 0.99f) shot.yaw += s < 0.0f ? -0.05f : 0.05f;
        }
        if (d < 5.0f) {
            if (d > 0.0f) shot.velocity[1] = (shot.target[1] - shot.position[1]) / d * shot.speed;
        } else if (shot.position[1] > shot.target[1]) {
            shot.velocity[1] -= 0.02f * u[1];
        } else {
            shot.velocity[1] += 0.02f * u[1];
        }
        float rx, rz;
        if (MeshAxis(shot, &rx, &rz)) {
            shot.velocity[0] = -rx * shot.speed;
            shot.velocity[2] = -rz * shot.speed;
        }
    }
    SpawnSmoke(shot);
}

void UpdateBitDrone(int side, int index) {
    Shot& shot = shots[side][index];
    const float d = Distance(shot.position, shot.target);
    float point[3];
    TargetPoint(side, shot, point);
    float u[2] = {shot.position[0] - point[0], shot.position[2] - point[2]};
    Normalise(u, 2);

    shot.speed += 0.01f;
    if (shot.speed >= 0.3f) shot.speed = 0.9f;
    if (shot.speed >= 0.9f && shot.targetSlot != -1) {
        for (int axis = 0; axis < 3; axis++) shot.target[axis] = point[axis];
        float c, s;
        HeadingTest(shot.yaw, u[0], u[1], &c, &s);
        if ((u[0] != 0.0f || u[1] != 0.0f) && c < 0.99f) shot.yaw += s < 0.0f ? -0.2f : 0.2f;
    }
    if (d > 5.0f) {
        float rx, rz;
        if (MeshAxis(shot, &rx, &rz)) {
            shot.velocity[0] = -rx * shot.speed;
            shot.velocity[2] = -rz * shot.speed;
        }
        shot.velocity[1] = (shot.target[1] - shot.position[1]) / d * shot.speed * 0.8f;
        return;
    }
    // Hovering: it fires whenever its speed has grown back to 0.3. The speed
    // drops before the laser is placed, which may take this very entry.
    for (float& v : shot.velocity) v = 0.0f;
    if (shot.speed >= 0.3f) {
        shot.speed = 0.0f;
        FireBitLaser(side, index);
    }
}

void UpdateShots() {
    for (int side = 0; side < 2; side++) {
        for (int index = 0; index < SHOT_POOL_SIZE; index++) {
            Shot& shot = shots[side][index];
            if (shot.state == SHOT_STATE_FLYING) {
                Guide(side, index);
                // A hit does not stop the steps below: its range of 0 ends it
                // once more, with a second blast for a strong shot.
                if (side == 0) TestPlayerShotHits(shot);
                else TestEnemyShotHit(shot);
                if (shot.kind == GUIDE_INTERCEPT) Intercept(side, shot);
                EndAtRange(shot);
                EndAtStage(shot);
            }
            Move(shot);
        }
    }
}

void DrawShots() {
    for (auto& pool : shots) {
        for (Shot& shot : pool) {
            if (shot.state != SHOT_STATE_FREE) Mesh::Draw(shot.mesh, BLEND_ALPHA, 1.0f);
        }
    }
}
