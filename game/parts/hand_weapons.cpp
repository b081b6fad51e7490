#include "game/parts/hand_weapons.h"

#include "engine/model.h"
#include "game/combat/machine.h"
#include "game/combat/thrown_weapon.h"
#include "game/parts/machine_pose.h"
#include "platform/math/math3d.h"
#include "game/parts/arms.h"
#include "game/parts/catalogue.h"
#include "game/parts/part_slots.h"
#include "game/combat/hand_weapon.h"
#include "game/parts/stat_panel.h"
#include "platform/math/saturate.h"

namespace {

// hand 0 is the right hand, 1 the left.
int LoadWeaponPart(int base, int hand) {
    const int side = SideOfBase(base);
    PartSlot* weapon = &partSlots[base + PART_RIGHT_WEAPON + hand];
    const PartSlot* arm = &partSlots[base + PART_RIGHT_ARM + hand];
    // The hand rule: no arm, or an arm that is itself a weapon, leaves the
    // hand empty. The last test keeps a step down from 0 with no arm at 0.
    if (weapon->selectedId > WEAPON_ENTRY_COUNT - 1 || arm->selectedId == 0) {
        weapon->selectedId = 0;
    }
    if (arm->typeCode == ARM_WEAPON_ARM) {
        weapon->selectedId = 0;
    }
    if (weapon->selectedId < 0) {
        weapon->selectedId = WEAPON_ENTRY_COUNT - 1;
    }
    if (arm->selectedId == 0) {
        weapon->selectedId = 0;
    }
    for (float& axis : weapon->detachedPosition) {
        axis = 0.0f;
    }
    const CatalogueEntry* entry =
        &(hand == 0 ? rightWeaponCatalogue : leftWeaponCatalogue)[weapon->selectedId];
    if (!IsEntryUnlocked(base, entry)) {
        return 0;
    }
    LoadCatalogueEntry(weapon, entry);
    WeaponAction* action = &weaponActions[side][hand];
    if (entry->writes & WRITES_BLADE_LENGTH) {
        action->bladeLength = entry->bladeLength;
    }
    if (entry->writes & WRITES_BLADE_COLOUR) {
        for (int i = 0; i < 3; i++) {
            action->bladeColour[i] = entry->bladeColour[i];
        }
    }
    return 1;
}

// The hand that holds a weapon is the arm's bone 3.
const int HAND_BONE = 3;

// Whether a weapon in the hand can be put there: it needs its own model and
// an arm model with a hand bone, else it would show at the origin.
bool CanHold(const PartSlot* weapon, const PartSlot* arm) {
    Matrix hand;
    return weapon->model && GetPartBoneWorld(arm->model, HAND_BONE, &hand);
}

void UpdateWeaponPose(int base, int hand) {
    const int side = SideOfBase(base);
    const Machine* machine = &machines[side];
    PartSlot* weapon = &partSlots[base + PART_RIGHT_WEAPON + hand];
    const PartSlot* arm = &partSlots[base + PART_RIGHT_ARM + hand];
    WeaponAction* action = &weaponActions[side][hand];
    if (weapon->selectedId == 0) {
        return;
    }
    // A thrown weapon may fly to a target at the origin, which would read as
    // "in the hand": being away is asked first.
    if (IsThrownWeaponAway(weapon)) {
        UpdateThrownWeapon(base, hand);
        Model::SetPosition(weapon->model, weapon->attachPoint[0], weapon->attachPoint[1], weapon->attachPoint[2]);
        Model::AdvanceFrame(weapon->model);
        Model::SetScale(weapon->model, 0.01f);
        Model::SetAngle(weapon->model, 0.0f, machine->yaw + 3.14f + weapon->auxFloat1, 1.57f);
    } else if (!IsDetached(weapon)) {
        Model::Update(arm->model);
        Matrix handWorld;
        if (weapon->model && GetPartBoneWorld(arm->model, HAND_BONE, &handWorld)) {
            Model::AdvanceFrame(weapon->model);
            Model::Update(weapon->model);
            // The weapon takes the hand's whole transform, the arm's scale
            // included; nothing marks it dirty before it is drawn.
            weapon->model->world = handWorld;
        }
    } else {
        // Dropped: it falls, and once below the ground it is gone and the
        // hand empty. equippedId keeps the weapon for the battle's end.
        weapon->detachedPosition[1] -= 0.1f;
        if (weapon->detachedPosition[1] < -3.0f) {
            weapon->selectedId = 0;
            LoadWeaponPart(base, hand);
        }
        Model::SetPosition(weapon->model, weapon->detachedPosition[0], weapon->detachedPosition[1],
                           weapon->detachedPosition[2]);
        Model::AdvanceFrame(weapon->model);
        Model::SetScale(weapon->model, 0.01f);
        Model::SetAngle(weapon->model, 3.14f, weapon->auxFloat1, 0.0f);
    }
    // The arm recovers from each shot's kick.
    if (!(action->armAngle > 0.0f)) {
        action->armAngle += 0.05f;
    }
}

void DrawWeaponPart(int base, int hand) {
    const PartSlot* weapon = &partSlots[base + PART_RIGHT_WEAPON + hand];
    if (!IsThrownWeaponAway(weapon) && !IsDetached(weapon) &&
        !CanHold(weapon, &partSlots[base + PART_RIGHT_ARM + hand])) {
        return;
    }
    DrawPartModel(weapon->model, PART_RIGHT_WEAPON + hand);
}

}  // namespace

int LoadRightWeaponPart(int base) { return LoadWeaponPart(base, 0); }

int LoadLeftWeaponPart(int base) { return LoadWeaponPart(base, 1); }

void UpdateRightWeaponPose(int base) { UpdateWeaponPose(base, 0); }

void UpdateLeftWeaponPose(int base) { UpdateWeaponPose(base, 1); }

void DrawRightWeaponPart(int base) { DrawWeaponPart(base, 0); }

void DrawLeftWeaponPart(int base) { DrawWeaponPart(base, 1); }

void BuildWeaponStats(StatPanel* panel, int hand) {
    const PartSlot* weapon = &partSlots[PART_RIGHT_WEAPON + hand];
    BeginStatPanel(panel, weapon);
    AddStatLine(panel, 320, 150, statWeightText, weapon->weight);
    AddStatLine(panel, 340, 150, statPowerUseText, weapon->powerUse);
    AddStatLine(panel, 360, 150, statAttackText, weapon->auxInt6);
    // A shield's "ammunition" is its durability, shown as armour.
    const bool shield = weapon->typeCode == HAND_WEAPON_SHIELD || weapon->typeCode == HAND_WEAPON_BLADE_SHIELD;
    AddStatLine(panel, 380, 150, shield ? statArmourText : statAmmoText, weapon->auxInt7);
    AddStatLine(panel, 400, 150, statRangeText, SaturateToInt(weapon->auxFloat4 * 10.0f));
}

void DrawRightWeaponStats() {
    StatPanel panel;
    BuildWeaponStats(&panel, 0);
    DrawStatPanel(&panel);
}

void DrawLeftWeaponStats() {
    StatPanel panel;
    BuildWeaponStats(&panel, 1);
    DrawStatPanel(&panel);
}
