#include "game/combat/thrown_weapon.h"

#include <cmath>

#include "engine/model.h"
#include "engine/picking.h"
#include "engine/sound.h"
#include "game/combat/enemies.h"
#include "game/combat/hand_weapon.h"
#include "game/combat/hits.h"
#include "game/combat/machine.h"
#include "game/combat/melee.h"
#include "game/combat/stage.h"
#include "game/parts/machine_pose.h"
#include "game/parts/part_slots.h"
#include "game/shell/sound_table.h"
#include "platform/math/math3d.h"

namespace {

constexpr int HAND_BONE = 3;
constexpr int ARM_MOTION_THROW = 4;
// Within this of its target the weapon turns back, within it of the hand it
// is caught.
constexpr float TURN_DISTANCE = 1.0f;
constexpr float WALL_DISTANCE = 2.0f;
constexpr float WALL_RAY_RANGE = 100.0f;
constexpr float OPPONENT_REACH = 2.0f;
constexpr int ENEMY_STUN = 10;
constexpr int MACHINE_STUN = 20;

bool IsWithin(const float point[3], const float position[3], float reach) {
    return IsWithinDistance(point[0], point[1], point[2], position[0], position[1], position[2], reach) != 0;
}

// Moves the weapon toward the point by its speed and returns the distance
// it had to go. It never steps past the point, so it lands on it instead of
// swinging about it, and a weapon already there does not move.
float FlyToward(PartSlot& weapon, float x, float y, float z) {
    float* p = weapon.attachPoint;
    const float to[3] = {x - p[0], y - p[1], z - p[2]};
    const float d = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
    if (d > 0.0f) {
        const float step = weapon.auxFloat2 < d ? weapon.auxFloat2 : d;
        for (int axis = 0; axis < 3; axis++) p[axis] += to[axis] / d * step;
    }
    return d;
}

void Catch(PartSlot& weapon, WeaponAction& action) {
    action.state = THROW_STATE_HELD;
    weapon.auxInt7 = 0;
    for (float& axis : weapon.detachedPosition) axis = 0.0f;
}

// The player's weapon strikes every enemy in its radius and the opponent.
void StrikeForPlayer(const PartSlot& weapon, WeaponAction& action, const float point[3]) {
    Machine& player = machines[0];
    for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) {
        if (!IsWithin(point, enemies[slot].position, weapon.auxFloat4)) continue;
        DamageEnemy(slot, weapon.auxInt6, ENEMY_STUN);
        action.hitSparkFrames = 1;
        player.hitDisplayFrames = 30;
        PlayMeleeHitSound(weapon.auxInt5);
    }
    // The opponent takes part only while its mirror slot does.
    if (enemies[ENEMY_SLOT_OPPONENT].active == 1 && IsWithin(point, machines[1].position, OPPONENT_REACH)) {
        ApplyHitToMachine(SIDE_OPPONENT, weapon.auxInt6, MACHINE_STUN, point[0], point[1], point[2]);
        action.hitSparkFrames = 1;
        player.hitDisplayFrames = 30;
        PlayMeleeHitSound(weapon.auxInt5);
    }
}

void StrikeForOpponent(const PartSlot& weapon, const WeaponAction& action, const float point[3]) {
    if (action.state == THROW_STATE_HELD) return;
    if (!IsWithin(point, machines[0].position, weapon.auxFloat4)) return;
    ApplyHitToMachine(SIDE_PLAYER, weapon.auxInt6, MACHINE_STUN, point[0], point[1], point[2]);
    if (!IsSoundEffectPlaying(SOUND_SLASH)) PlaySoundEffect(SOUND_SLASH, 0);
}

// A wall close ahead of the spinning weapon turns it back before its target.
bool IsWallAhead(const PartSlot& weapon) {
    if (!weapon.model) return false;
    const Matrix& world = weapon.model->world;
    Vector3 origin{weapon.attachPoint[0], weapon.attachPoint[1], weapon.attachPoint[2]};
    Vector3 direction{world.m[2][0], 0.0f, world.m[2][2]};
    Vector3 hit;
    float range = WALL_RAY_RANGE;
    if (PickMesh(stageMesh, &hit, &origin, &direction, &range) < 0) return false;
    const float dx = hit.x - origin.x;
    const float dz = hit.z - origin.z;
    return std::sqrt(dx * dx + dz * dz) < WALL_DISTANCE;
}

// The flight of one update and the blade's strikes on its way; the strikes
// run in the update of the catch too.
void FlyAndStrike(int base, int hand) {
    const int side = SideOfBase(base);
    PartSlot& weapon = partSlots[base + PART_RIGHT_WEAPON + hand];
    WeaponAction& action = weaponActions[side][hand];
    const Machine& machine = machines[side];
    // A reset of the hand's records while the weapon is away (a built-in
    // blade clears all four) would leave it hanging in the air: it comes back.
    if (action.state == THROW_STATE_HELD) action.state = THROW_STATE_BACK;

    if (!IsSoundEffectPlaying(SOUND_SPIN)) PlaySoundEffect(SOUND_SPIN, 0);
    weapon.auxFloat1 -= 0.5f;
    if (action.state == THROW_STATE_OUT) {
        const float d = FlyToward(weapon, weapon.detachedPosition[0], weapon.detachedPosition[1],
                                  weapon.detachedPosition[2]);
        if (d < TURN_DISTANCE) action.state = THROW_STATE_BACK;
    }
    if (action.state == THROW_STATE_BACK) {
        const float returnHeight = partSlots[base + PART_RIGHT_ARM + hand].attachPoint[1];
        const float d = FlyToward(weapon, machine.position[0], returnHeight, machine.position[2]);
        if (d < TURN_DISTANCE) Catch(weapon, action);
    }

    float point[3];
    if (!GetBladePoint(weapon.model, 0, point)) return;
    if (side == 0) {
        StrikeForPlayer(weapon, action, point);
    } else {
        StrikeForOpponent(weapon, action, point);
    }
}

}  // namespace

bool IsThrownWeaponAway(const PartSlot* weapon) {
    return weapon->typeCode == HAND_WEAPON_BOOMERANG && weapon->auxInt7 == 1;
}

void ThrowHandWeapon(int base, int hand) {
    const int side = SideOfBase(base);
    Machine& machine = machines[side];
    if (!IsGaugeFull(machine)) return;
    PartSlot& weapon = partSlots[base + PART_RIGHT_WEAPON + hand];
    PartSlot& arm = partSlots[base + PART_RIGHT_ARM + hand];
    weaponActions[side][hand].state = THROW_STATE_OUT;
    machine.energyRequest += weapon.auxInt3;
    AttachPointFromBone(arm.model, HAND_BONE, weapon.attachPoint);

    const float* target = nullptr;
    if (side == 0 && machine.lockTarget != -1) target = enemies[machine.lockTarget].position;
    if (side == 1 && machine.lockTarget == 1) target = machines[0].position;  // the player in sight
    if (target) {
        for (int axis = 0; axis < 3; axis++) weapon.detachedPosition[axis] = target[axis];
    } else {
        const Model* body = partSlots[base + PART_BODY].model;
        const float forwardX = body ? body->world.m[2][0] : 0.0f;
        const float forwardZ = body ? body->world.m[2][2] : 0.0f;
        const float r = weapon.auxFloat4;
        weapon.detachedPosition[0] = machine.position[0] + forwardX * r * 2000.0f;
        weapon.detachedPosition[1] = machine.position[1] + 1.0f;
        weapon.detachedPosition[2] = machine.position[2] + forwardZ * r * 2000.0f;
    }
    PlaySwingSound(weapon.auxInt5);
    weapon.auxInt7 = 1;
    Model::SetMotion(arm.model, ARM_MOTION_THROW);
    Model::SetMotion(partSlots[base + PART_LEGS].model, LEGS_THROW);
}

void UpdateThrownWeapon(int base, int hand) {
    const int side = SideOfBase(base);
    PartSlot& weapon = partSlots[base + PART_RIGHT_WEAPON + hand];
    if (weapon.typeCode != HAND_WEAPON_BOOMERANG) return;
    WeaponAction& action = weaponActions[side][hand];
    if (IsThrownWeaponAway(&weapon)) FlyAndStrike(base, hand);
    if (10.0f * weapon.auxFloat4 > action.bladeLength) action.bladeLength += 30.0f;
    if (action.state == THROW_STATE_OUT && IsWallAhead(weapon)) action.state = THROW_STATE_BACK;
}
