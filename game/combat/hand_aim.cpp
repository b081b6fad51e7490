/*
 * Aims a machine's arms and places the shots of its hands, for either side. While there is a
 * target, aiming turns the machine's aimYawOffset toward it in small steps and narrows its
 * aimSpread; both belong to the machine, so its two hands share them. Firing adds the muzzle
 * flash, the kick and the wait before the next shot, then spawns the shot. Spawning takes the next
 * entry of the side's pool, launches it from the muzzle, works out a target point and aims the
 * shot with the spread of that moment.
 */
#include "game/combat/hand_aim.h"

#include "engine/input.h"
#include "engine/model.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/lock_on.h"
#include "game/combat/machine.h"
#include "game/combat/opponent_ai.h"
#include "game/combat/shots.h"
#include "game/combat/stage.h"
#include "game/parts/part_slots.h"
#include "platform/math/saturate.h"

#include <cmath>

namespace {

PartSlot& ArmSlot(int base, int hand) { return partSlots[base + PART_RIGHT_ARM + hand]; }
PartSlot& WeaponSlot(int base, int hand) { return partSlots[base + PART_RIGHT_WEAPON + hand]; }

void HoldAimingPose(Model* arm) {
    // The aiming code asks for this pose on each update, so motion 7 is set only when the arm is
    // in another.
    if (Model::GetMotion(arm) != 7) Model::SetMotion(arm, 7);
}

// The player's lockTarget names an enemies entry; the opponent's is only a
// flag that the player is in its sight, never an index.
bool HasTarget(int base) {
    const int32_t lock = machines[SideOfBase(base)].lockTarget;
    if (base == SIDE_PLAYER) return lock >= 0 && lock < ENEMY_SLOT_COUNT;
    return lock != -1;
}

// Call only when HasTarget is true: the player's lockTarget is used as an index here without a
// test, and -1 would read before the array.
const float* TargetPosition(int base) {
    if (base == SIDE_PLAYER) return enemies[machines[0].lockTarget].position;
    return machines[0].position;
}

// Turns aimYawOffset a step toward the target while the aim is off by more
// than the test allows.
void TurnAimToward(Machine& m, const float* target) {
    // The direction runs from the target to the machine, and (sin a, cos a) is compared with it,
    // so the aim is right when the two agree. The dot product of 0.99 leaves about 8 degrees of
    // play, which stops the aim from swinging back and forth.
    float dx = m.position[0] - target[0];
    float dz = m.position[2] - target[2];
    const float length = std::sqrt(dx * dx + dz * dz);
    // A target straight above or below gives no direction to turn to.
    if (length == 0.0f) return;
    dx /= length;
    dz /= length;
    const float a = m.yaw + m.aimYawOffset;
    if (std::sin(a) * dx + std::cos(a) * dz >= 0.99f) return;
    // The sign tells which way to turn. With a = 0 and the direction (1, 0) the value is 1, so the
    // offset grows and a moves toward a quarter turn, where (sin a, cos a) is (1, 0).
    if (std::cos(a) * dx - std::sin(a) * dz > 0.0f) {
        // The limit is tested before the step, so the offset can end slightly past 1 radian: from
        // 0 it stops at 1.02.
        if (m.aimYawOffset <= 1.0f) m.aimYawOffset += 0.06f;
    } else {
        if (m.aimYawOffset >= -1.0f) m.aimYawOffset -= 0.06f;
    }
}

// Without a target a shot flies along the weapon's axis to the aim height,
// absolute rather than relative to the machine.
void AimAlongWeapon(Shot& shot, const Machine& m, const PartSlot& weapon) {
    // Without a model the axis is zero, and the target point stays at the machine's own x and z.
    const Model* model = weapon.model;
    const float rx = model ? model->world.m[2][0] : 0.0f;
    const float rz = model ? model->world.m[2][2] : 0.0f;
    shot.target[0] = m.position[0] + rx * weapon.auxFloat4 * 1000.0f;
    shot.target[1] = -lookPitch * 500.0f;
    shot.target[2] = m.position[2] + rz * weapon.auxFloat4 * 1000.0f;
}

float Distance(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void LeadTarget(Shot& shot, const float* position, const float* motion, float lead) {
    for (int axis = 0; axis < 3; axis++) shot.target[axis] = position[axis] + motion[axis] * lead;
    // Aims half a unit above the target's position.
    shot.target[1] += 0.5f;
}

}  // namespace

void AimArmAtTarget(int base, int hand) {
    Machine& m = machines[SideOfBase(base)];
    Model* arm = ArmSlot(base, hand).model;
    // On a side-view stage the arm only takes the pose; the yaw offset and the spread stay as they
    // are.
    if (sideViewStage) {
        HoldAimingPose(arm);
        return;
    }
    if (HasTarget(base)) {
        if (m.aimSpread != 0.0f) {
            // Narrows by 0.001 per call. With an aimed gun in both hands this runs twice an
            // update, so the shared spread closes twice as fast.
            m.aimSpread -= 0.001f;
            if (m.aimSpread <= 0.0f) m.aimSpread = 0.0f;
        }
        HoldAimingPose(arm);
        TurnAimToward(m, TargetPosition(base));
        return;
    }
    const int motion = Model::GetMotion(arm);
    const uint8_t button = hand == 0 ? BUTTON_Z : BUTTON_X;
    if (motion != 8 && motion != 0 && motion != 1 && GetButton(button) != BUTTON_STATE_HELD) {
        Model::SetMotion(arm, 8);
        m.aimSpread = (float)(ArmSlot(base, hand).auxInt4 / 1000);
    }
    // Without a target the offset goes back to 0 at once, not in steps.
    m.aimYawOffset = 0.0f;
}

void FireHandShot(int base, int hand) {
    const int side = SideOfBase(base);
    const PartSlot& weapon = WeaponSlot(base, hand);
    WeaponAction& action = weaponActions[side][hand];
    machines[side].muzzleFlashFrames[hand] = 5;
    HoldAimingPose(ArmSlot(base, hand).model);
    // The wait until the next shot, counted down by UseAimedGun. With auxFloat2 at 5 a held
    // trigger fires on every fifth update.
    action.state = SaturateToInt(weapon.auxFloat2);
    action.armAngle -= weapon.auxFloat1;
    SpawnHandShot(base, hand);
}

int SpawnHandShot(int base, int hand) {
    const int side = SideOfBase(base);
    const Machine& m = machines[side];
    const PartSlot& weapon = WeaponSlot(base, hand);
    // The pool is taken in turn without looking for a free entry, so the oldest shot is
    // overwritten even if it still flies.
    int index = nextShotIndex[side] + 1;
    if (index >= SHOT_POOL_SIZE) index = 0;
    nextShotIndex[side] = index;
    Shot& shot = shots[side][index];

    shot.yaw = m.yaw;
    const int legsMotion = Model::GetMotion(partSlots[base + PART_LEGS].model);
    // The leg motion at the moment of firing scales the attack: 50 becomes 75 in motion 13 and 100
    // in motion 10.
    if (legsMotion == 13) {
        shot.damage = SaturateToInt((float)weapon.auxInt6 * 1.5f);
    } else if (legsMotion == 10) {
        shot.damage = weapon.auxInt6 * 2;
    } else {
        shot.damage = weapon.auxInt6;
    }
    shot.range = weapon.auxFloat4;
    // The entry may still hold the distance of the shot it overwrites; a
    // shield disc of range 2 would end the moment it was raised.
    shot.travelled = 0.0f;
    shot.kind = weapon.auxInt5;
    shot.state = SHOT_STATE_REQUESTED;
    Matrix muzzle;
    GetModelBoneWorld(&muzzle, weapon.model, 0);
    for (int axis = 0; axis < 3; axis++) shot.position[axis] = muzzle.m[3][axis];
    // The position must be set before this call, and the leads below need it done first: they read
    // shot.speed, which this method does not set itself.
    LaunchShot(side, index);

    const bool target = HasTarget(base);
    if (base == SIDE_PLAYER) {
        shot.pitch = -lookPitch;
        if (target) {
            const float* locked = enemies[m.lockTarget].position;
            // Slower shots lead further. At speed 1 and distance 100 the factor is (3 - 1) * 0.4 *
            // 100 = 80 times the target's velocity; at speed 3 it is 0. The opponent uses 0.2,
            // half the lead.
            const float lead = (3.0f - shot.speed) * 0.4f * Distance(m.position, locked);
            LeadTarget(shot, locked, lockedTargetVelocity, lead);
        } else {
            AimAlongWeapon(shot, m, weapon);
        }
    } else {
        shot.pitch = lookPitch;
        if (target) {
            const float lead = (3.0f - shot.speed) * 0.2f * opponentDistance;
            LeadTarget(shot, machines[0].position, playerLastMove, lead);
        } else {
            AimAlongWeapon(shot, m, weapon);
        }
    }
    AimShot(side, index, m.aimSpread);
    return index;
}
