#include "game/combat/player_machine.h"

#include "engine/image.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/render_state.h"
#include "game/combat/battle_camera.h"
#include "game/combat/body_weapons.h"
#include "game/combat/explosions.h"
#include "game/combat/hand_weapon.h"
#include "game/combat/hits.h"
#include "game/combat/legs_actions.h"
#include "game/combat/machine.h"
#include "game/combat/movement.h"
#include "game/combat/shots.h"
#include "game/combat/stage.h"
#include "game/parts/machine_pose.h"
#include "game/parts/part_slots.h"
#include "game/shell/message_window.h"

namespace {

Machine& Player() { return machines[0]; }

// What every update of the player ends with, alive or not: a destroyed
// machine still falls to the ground and its energy still regenerates.
void FinishPlayerUpdate() {
    RecordBladeTrail(SIDE_PLAYER);
    UpdateMachineGroundContact(SIDE_PLAYER);
    UpdateMachineWallContact(SIDE_PLAYER);
    MovePlayerMachine();
}

}  // namespace

void UpdatePlayerMachine() {
    Machine& player = Player();
    if (player.armour < 1) {
        UpdateMachineDestroyed(SIDE_PLAYER);
    } else {
        UpdateBladeClash();
        UpdateLegsActions(SIDE_PLAYER);
        // Slides, jumps, landings, throws, kneels and clashes keep the
        // machine busy; knock-back waits through them.
        if (player.busyFrames == 0.0f) {
            HandlePlayerJumpAndBoost();
            HandlePlayerMoveInput();
            ApplyKnockbackVelocity(&player);
            HandlePlayerWeaponInput();
        }
        HandlePlayerSpecialInput();
        UpdateStepBoost(&player, SIDE_PLAYER);
        UpdateFiringStance(SIDE_PLAYER);
    }
    FinishPlayerUpdate();
}

void UpdatePlayerMachineSideView() {
    Machine& player = Player();
    if (player.armour < 1) {
        UpdateMachineDestroyed(SIDE_PLAYER);
    } else {
        UpdateLegsActions(SIDE_PLAYER);
        if (player.busyFrames == 0.0f) {
            HandlePlayerJumpAndBoost();
            HandlePlayerMoveInputSideView();
            HandlePlayerWeaponInput();
        }
        HandlePlayerSpecialInput();
    }
    // The scene's update advances the shots as well, so on side-view stages
    // they move and hit twice an update.
    UpdateShots();
    FinishPlayerUpdate();
}

namespace {

bool IsSwinging(int armMotion) { return armMotion >= 4 && armMotion <= 6; }

}  // namespace

void DrawSwingingBlades(int base, int hand) {
    const int side = SideOfBase(base);
    const PartSlot& weapon = partSlots[base + PART_RIGHT_WEAPON + hand];
    if (weapon.auxInt3 <= 0) return;
    if (!IsSwinging(Model::GetMotion(partSlots[base + PART_RIGHT_ARM + hand].model))) return;
    Model::Draw(weaponActions[side][hand].bladeModel);
    if (weapon.auxInt2 == 2) Model::Draw(weaponActions[side][hand + 2].bladeModel);
}

// A shot sets the hand's counter to 5: the flash shrinks from scale 2 over
// four draws, and its light goes out on the fifth.
void DrawMuzzleFlash(int base, int hand) {
    const int side = SideOfBase(base);
    const int kind = partSlots[base + PART_RIGHT_WEAPON + hand].typeCode;
    if (kind != HAND_WEAPON_GUN && kind != HAND_WEAPON_BURST_GUN) return;
    Machine& machine = machines[side];
    int32_t& frames = machine.muzzleFlashFrames[hand];
    frames -= 1;
    // A weapon model without bones flashes at its own position.
    Matrix muzzle;
    Model* weapon = partSlots[base + PART_RIGHT_WEAPON + hand].model;
    if (base == SIDE_OPPONENT && !GetPartBoneWorld(weapon, 0, &muzzle)) {
        // The opponent's flash needs its bone: without it nothing is placed
        // and the light stays off.
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        SetPointLight(hand + 2, origin, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    GetModelBoneWorld(&muzzle, weapon, 0);
    const float p[3] = {muzzle.m[3][0], muzzle.m[3][1], muzzle.m[3][2]};
    Mesh* flash = weaponActions[side][hand].muzzleFlashMesh;
    const float scale = (float)frames / 2.0f;
    Mesh::SetPosition(flash, p[0] + machine.displacement[0], p[1] + machine.displacement[1],
                      p[2] + machine.displacement[2]);
    Mesh::SetScale(flash, scale, scale, scale);
    Mesh::SetAngle(flash, -lookPitch, machine.yaw, (float)frames);
    if (frames >= 1) {
        SetPointLight(hand + 2, p, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f);
    } else {
        SetPointLight(hand + 2, p, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    if (frames > 0) Mesh::Draw(flash, BLEND_ALPHA, 1.0f);
}

namespace {

// The player also shows the boomerang's blade while it is out.
void DrawPlayerBlades(int hand) {
    DrawSwingingBlades(SIDE_PLAYER, hand);
    const PartSlot& weapon = partSlots[PART_RIGHT_WEAPON + hand];
    if (weapon.auxInt3 <= 0) return;
    if (weapon.typeCode == HAND_WEAPON_BOOMERANG && weapon.auxInt7 == 1) {
        Model::Draw(weaponActions[0][hand].bladeModel);
    }
}

}  // namespace

void DrawPlayerEffects() {
    Machine& player = Player();
    if (player.armour < 1) {
        DrawScreenFade(1, 1);
    } else if (player.stepFrames < 1) {
        DrawBladeTrail(SIDE_PLAYER);
    }
    const int special = partSlots[PART_BODY].typeCode;
    if ((special == SPECIAL_EX_BOOST || special == SPECIAL_BARRIER) && SpecialTimer(0) > 362) {
        Mesh::Draw(player.effectMesh, BLEND_ALPHA, 1.0f);
    }
    for (int hand = 0; hand < 2; hand++) DrawPlayerBlades(hand);
    for (int hand = 0; hand < 2; hand++) DrawMuzzleFlash(SIDE_PLAYER, hand);
}

void FreeMachineEffects() {
    for (int side = 0; side < MACHINE_COUNT; side++) {
        Machine& machine = machines[side];
        FreeMesh(machine.effectMesh);
        machine.effectMesh = nullptr;
        FreeModel(machine.specialModel);
        machine.specialModel = nullptr;
        for (WeaponAction& action : weaponActions[side]) {
            FreeMesh(action.muzzleFlashMesh);
            action.muzzleFlashMesh = nullptr;
            FreeModel(action.bladeModel);
            action.bladeModel = nullptr;
            FreeImage(action.trailImage);
            action.trailImage = nullptr;
        }
    }
    for (PartSlot& slot : partSlots) {
        FreeModel(slot.model);
        slot.model = nullptr;
    }
    // The meshes both sides' shots still hold.
    ClearShots();
}
