/*
 * Carries a machine into blade range and decides what its blades and fists touch. For the player,
 * the combo routine starts or chains a blow through the lunge routine, steps it, then tests a
 * point on the blade against the enemies and the opponent. The arm swing is a separate attack with
 * its own frame count. The combo's steps share the hand's weapon action: state 1 means the slash
 * can still hit, actionFrames above 0 a running lunge. Pull and energy are only gathered in
 * displacement and energyRequest, so the machine's last step must follow to apply them.
 */
#include "game/combat/melee.h"

#include <cmath>

#include "engine/input.h"
#include "engine/model.h"
#include "engine/sound.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/hits.h"
#include "game/combat/machine.h"
#include "game/combat/opponent_ai.h"
#include "game/combat/stage.h"
#include "game/parts/machine_pose.h"
#include "game/parts/part_slots.h"
#include "game/shell/sound_table.h"
#include "platform/math/math3d.h"

namespace {

// The arm motions of the combo and the swing.
enum {
    ARM_MOTION_LUNGE = 3,
    // The numbers do not follow the combo, which plays 4, then 6, then 5.
    ARM_MOTION_FIRST_SLASH = 4,
    ARM_MOTION_THIRD_SLASH = 5,
    ARM_MOTION_SECOND_SLASH = 6,
    ARM_MOTION_SWING = 9,
};

// The fist's reach, and the hit stuns of the arm, the blades and a machine.
constexpr float FIST_REACH = 2.0f;
constexpr int FIST_ENEMY_STUN = 1;
constexpr int BLADE_ENEMY_STUN = 10;
constexpr int MACHINE_STUN = 20;

// Hand 0 is the right and 1 the left, so the left slot must directly follow the right one.
PartSlot& Arm(int base, int hand) { return partSlots[base + PART_RIGHT_ARM + hand]; }
PartSlot& Weapon(int base, int hand) { return partSlots[base + PART_RIGHT_WEAPON + hand]; }
int ArmMotion(int base, int hand) { return Model::GetMotion(Arm(base, hand).model); }

bool IsSlashMotion(int motion) {
    return motion == ARM_MOTION_FIRST_SLASH || motion == ARM_MOTION_SECOND_SLASH || motion == ARM_MOTION_THIRD_SLASH;
}

bool IsWithin(const float point[3], const float position[3], float reach) {
    return IsWithinDistance(point[0], point[1], point[2], position[0], position[1], position[2], reach) != 0;
}

// The player's blows reach the opponent only while its mirror slot takes
// part in the battle, as its shots do.
bool OpponentWithin(const float point[3], float reach) {
    return enemies[ENEMY_SLOT_OPPONENT].active == 1 && IsWithin(point, machines[1].position, reach);
}

// Sets the counter instead of adding to it, so several hits in one update do not pile up.
void ShakeCameraForHit() { cameraShakeCounter = cameraMode == CAMERA_SHAKE ? 2 : 1; }

// An opponent's arm swings its blade in the lunge and the three slashes.
bool IsArmSwinging(int hand) {
    const int motion = ArmMotion(SIDE_OPPONENT, hand);
    // The range test holds only while the lunge and the three slashes keep the unbroken values 3
    // to 6; the second slash is the highest.
    return motion >= ARM_MOTION_LUNGE && motion <= ARM_MOTION_SECOND_SLASH;
}

// The player's blade meets the opponent's: a clash when the opponent swings
// at it, both stand level and they face each other, else a plain hit.
void StrikeOpponentWithBlade(int hand, int damage, const float point[3]) {
    Machine& player = machines[0];
    Machine& opponent = machines[1];
    const int soundKind = Weapon(SIDE_PLAYER, hand).auxInt5;
    const bool right = IsArmSwinging(0);
    const bool left = IsArmSwinging(1);
    // Level means that no vertical movement has been gathered so far in this update, so the result
    // depends on running before displacement is cleared.
    const bool clash = (right || left) && player.displacement[1] == 0.0f && opponent.displacement[1] == 0.0f &&
                       opponentFacingDot <= -0.8f;
    // A clash returns early: it costs no armour and does not shake the camera.
    if (clash) {
        player.clashFrames = 50;
        opponent.clashFrames = 250;
        // 0 is the right hand, 1 the left and 2 both.
        opponent.clashHand = right && left ? 2 : (left ? 1 : 0);
        // A blow of the right hand clashes with both hands unless the right
        // hand alone was already the clashing one.
        if (hand == 1) {
            player.clashHand = 1;
        } else if (player.clashHand != 0) {
            player.clashHand = 2;
        }
        PlayMeleeHitSound(soundKind);
        return;
    }
    player.clashHand = -1;
    opponent.clashHand = -1;
    ApplyHitToMachine(SIDE_OPPONENT, damage, MACHINE_STUN, point[0], point[1], point[2]);
    PlayMeleeHitSound(soundKind);
    ShakeCameraForHit();
}

// Arms the blow and fixes the point that StepLunge pulls towards. The point is copied once, so a
// target that moves afterwards is not followed.
void StartLunge(int base, int hand, float reach) {
    const int side = SideOfBase(base);
    Machine& machine = machines[side];
    WeaponAction& action = weaponActions[side][hand];
    const PartSlot& weapon = Weapon(base, hand);
    // A weapon that asks for no energy can lunge with the gauge unfilled; any other is refused
    // before anything has changed.
    if (!IsGaugeFull(machine) && weapon.auxInt3 != 0) return;
    action.state = 1;
    machine.energyRequest += weapon.auxInt3;
    action.actionFrames = 1;
    Model::SetMotion(Arm(base, hand).model, ARM_MOTION_LUNGE);
    if (machine.displacement[1] == 0.0f) Model::SetMotion(partSlots[base + PART_LEGS].model, LEGS_BOOST);
    if (machine.meleeTarget != -1) {
        // The opponent's melee target is the player, whose record it reads.
        const float* target = side == 0 ? enemies[machine.meleeTarget].position : machines[0].position;
        for (int axis = 0; axis < 3; axis++) action.lungeTarget[axis] = target[axis];
        return;
    }
    // No target: a point ahead along the body, at the weapon's height
    // shifted by the look pitch.
    const Model* body = partSlots[base + PART_BODY].model;
    const float forwardX = body ? body->world.m[2][0] : 0.0f;
    const float forwardZ = body ? body->world.m[2][2] : 0.0f;
    const float pitch = side == 0 ? -lookPitch * 100.0f : lookPitch * 100.0f;
    // The body's axes carry the 0.01 model scale, so a reach of 3 gives 3 * 0.01 * 500 = 15 units
    // ahead. Without a body model the point stays at the machine's own x and z.
    action.lungeTarget[0] = machine.position[0] + reach * forwardX * 500.0f;
    action.lungeTarget[1] = weapon.attachPoint[1] + pitch;
    action.lungeTarget[2] = machine.position[2] + reach * forwardZ * 500.0f;
}

// Setting state back to 1 lets the new slash hit even if the last one already did. cooldownFrames
// is left running, so all chained slashes share the 50 updates begun by the first.
void StartNextSlash(int base, int hand, int motion) {
    const int side = SideOfBase(base);
    Machine& machine = machines[side];
    WeaponAction& action = weaponActions[side][hand];
    action.state = 1;
    machine.energyRequest += Weapon(base, hand).auxInt3;
    Model::SetMotion(Arm(base, hand).model, motion);
    if (machine.displacement[1] == 0.0f) Model::SetMotion(partSlots[base + PART_LEGS].model, LEGS_THROW);
    PlaySwingSound(Weapon(base, hand).auxInt5);
}

// Ends the lunge and opens the time for chaining. State stays as StartLunge set it, so this first
// slash can hit.
void Slash(int base, int hand) {
    const int side = SideOfBase(base);
    WeaponAction& action = weaponActions[side][hand];
    PlaySwingSound(Weapon(base, hand).auxInt5);
    Model::SetMotion(Arm(base, hand).model, ARM_MOTION_FIRST_SLASH);
    if (machines[side].displacement[1] == 0.0f) Model::SetMotion(partSlots[base + PART_LEGS].model, LEGS_THROW);
    Model::SetMotion(partSlots[base + PART_BOOSTER].model, 0);
    action.actionFrames = 0;
    action.cooldownFrames = 50;
}

void StepLunge(int base, int hand) {
    const int side = SideOfBase(base);
    Machine& machine = machines[side];
    WeaponAction& action = weaponActions[side][hand];
    const PartSlot& arm = Arm(base, hand);
    float v[3];
    // The vector runs from the target to the machine, which is why the pull below is subtracted.
    for (int axis = 0; axis < 3; axis++) v[axis] = machine.position[axis] - action.lungeTarget[axis];
    const float dist = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const bool airborne = machine.jumpFrames != 0;

    if (action.actionFrames > 0) {
        action.actionFrames += 1;
        // The lunge ends after the arm's own frame limit; in the air without a target it turns
        // into a slash on its first step.
        if (action.actionFrames > arm.auxInt5 || (airborne && machine.meleeTarget == -1)) Slash(base, hand);
        if (ArmMotion(base, hand) == ARM_MOTION_LUNGE) {
            Model* booster = partSlots[base + PART_BOOSTER].model;
            if (Model::GetMotion(booster) != 1) Model::SetMotion(booster, 1);
            // Standing on the target point there is no direction to pull in.
            if (dist > 0.0f) {
                // The pull has a fixed strength whatever the distance: with v = (3, 0, 4) and dist
                // 5, x changes by -0.3 and z by -0.4. The player's last step then halves both.
                machine.displacement[0] -= v[0] / dist * 0.5f;
                machine.displacement[2] -= v[2] / dist * 0.5f;
                // The added 0.2 makes the vertical pull settle with the machine 0.2 below the
                // target point.
                if (airborne) machine.displacement[1] -= (v[1] + 0.2f) / dist * 0.8f;
            }
            if (dist < 1.5f) Slash(base, hand);
        }
        if (arm.selectedId == 0) {
            action.actionFrames = 0;
            action.cooldownFrames = 0;
        }
    }
    // Also runs in the update that slashes, so 50 is already 49 when the combo tests it. The count
    // comes to rest at -1, which allows a new lunge.
    if (action.cooldownFrames >= 0) action.cooldownFrames -= 1;
}

}  // namespace

// The point lies 50 model units from the bone against its row 2 axis, half a world unit at the
// 0.01 scale. On false the point is not written, so callers must drop the hit test.
bool GetBladePoint(const Model* model, int bone, float point[3]) {
    Matrix world;
    if (!GetPartBoneWorld(model, bone, &world)) return false;
    for (int axis = 0; axis < 3; axis++) point[axis] = world.m[3][axis] - 50.0f * world.m[2][axis];
    return true;
}

// Action 0 advances the counters and belongs in each update; 1 starts a lunge, 2 and 3 chain the
// later slashes. Reach matters only to a start without a target.
void UpdateMeleeLunge(int base, int hand, int action, float reach) {
    switch (action) {
    case 0: StepLunge(base, hand); break;
    case 1: StartLunge(base, hand, reach); break;
    case 2: StartNextSlash(base, hand, ARM_MOTION_SECOND_SLASH); break;
    case 3: StartNextSlash(base, hand, ARM_MOTION_THIRD_SLASH); break;
    default: break;
    }
}

void UpdateArmBladeSwing(int base, int hand) {
    if (ArmMotion(base, hand) != ARM_MOTION_SWING) return;
    const int side = SideOfBase(base);
    Machine& machine = machines[side];
    int32_t& frames = machine.swingFrames[hand];
    // An arm that swings alone twists the body into the blow.
    const bool rightSwings = ArmMotion(base, 0) == ARM_MOTION_SWING;
    const bool leftSwings = ArmMotion(base, 1) == ARM_MOTION_SWING;
    // Counts 0 to 9 turn the body by 0.3 radians each, 3 in all; if both arms swing, neither
    // twists it.
    if (rightSwings && frames < 10 && !leftSwings) Arm(base, 0).auxFloat3 -= 0.3f;
    if (leftSwings && frames < 10 && !rightSwings) Arm(base, 1).auxFloat3 += 0.3f;
    frames += 1;
    // The fist can hit at counts 11 to 39 only. A hit sets the count to 40, which closes this
    // window for the rest of the swing.
    if (!(frames > 10 && frames < 40)) return;

    float point[3];
    if (!GetBladePoint(Arm(base, hand).model, 0, point)) return;
    const int damage = Arm(base, hand).auxInt6 + Weapon(base, hand).auxInt1;
    if (side == 0) {
        Machine& player = machines[0];
        for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) {
            if (!IsWithin(point, enemies[slot].position, FIST_REACH)) continue;
            // The loop goes on after a hit, so one blow damages every enemy slot in reach during
            // this update.
            frames = 40;
            DamageEnemy(slot, damage, FIST_ENEMY_STUN);
            player.hitDisplayFrames = 30;
            PlaySoundEffect(SOUND_HIT2, 0);
        }
        if (OpponentWithin(point, FIST_REACH)) {
            frames = 40;
            player.hitDisplayFrames = 30;
            ApplyHitToMachine(SIDE_OPPONENT, damage, MACHINE_STUN, point[0], point[1], point[2]);
            PlaySoundEffect(SOUND_HIT2, 0);
        }
        return;
    }
    if (IsWithin(point, machines[0].position, FIST_REACH)) {
        ApplyHitToMachine(SIDE_PLAYER, damage, MACHINE_STUN, point[0], point[1], point[2]);
        frames = 40;
        PlaySoundEffect(SOUND_HIT2, 0);
    }
}

// Runs the player's blade for one hand. The start comes before the step, so a new lunge already
// moves in the update of the press.
void UpdateMeleeCombo(int hand, Model* model, int bone, int damage, float reach) {
    Machine& player = machines[0];
    WeaponAction& action = weaponActions[0][hand];
    const bool pressed = GetButton(hand == 0 ? BUTTON_Z : BUTTON_X) == BUTTON_STATE_PRESSED;
    if (pressed && action.actionFrames <= 0 && action.cooldownFrames <= 0) UpdateMeleeLunge(SIDE_PLAYER, hand, 1, reach);
    UpdateMeleeLunge(SIDE_PLAYER, hand, 0, reach);
    // The third slash is tested before the second. In the other order one press could pass through
    // both, since the second sets the very motion that this test looks for.
    if (pressed && action.cooldownFrames > 10 && ArmMotion(SIDE_PLAYER, hand) == ARM_MOTION_SECOND_SLASH) {
        UpdateMeleeLunge(SIDE_PLAYER, hand, 3, reach);
    }
    // The second slash must follow while the count is 49 to 31; the third has until 11.
    if (pressed && action.cooldownFrames > 30 && ArmMotion(SIDE_PLAYER, hand) == ARM_MOTION_FIRST_SLASH) {
        UpdateMeleeLunge(SIDE_PLAYER, hand, 2, reach);
    }

    // The lunge itself does no damage, and a slash that has hit stays harmless until the next one
    // sets state to 1 again.
    if (!IsSlashMotion(ArmMotion(SIDE_PLAYER, hand)) || action.state != 1) return;
    float point[3];
    if (!GetBladePoint(model, bone, point)) return;
    const int soundKind = Weapon(SIDE_PLAYER, hand).auxInt5;
    for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) {
        if (!IsWithin(point, enemies[slot].position, reach)) continue;
        // Clearing state stops hits in later updates only; other enemies and the opponent can
        // still be struck by the same slash in this one.
        action.state = 0;
        action.hitSparkFrames = 1;
        DamageEnemy(slot, damage, BLADE_ENEMY_STUN);
        player.hitDisplayFrames = 30;
        PlayMeleeHitSound(soundKind);
        ShakeCameraForHit();
    }
    if (OpponentWithin(point, reach)) {
        action.hitSparkFrames = 1;
        player.hitDisplayFrames = 30;
        action.state = 0;
        StrikeOpponentWithBlade(hand, damage, point);
    }
}
