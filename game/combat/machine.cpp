#include "game/combat/machine.h"

#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/qmd_model.h"
#include "engine/sound.h"
#include "game/combat/body_weapons.h"
#include "game/combat/enemies.h"
#include "game/combat/opponent_ai.h"
#include "game/parts/part_slots.h"
#include "game/shell/message_window.h"
#include "game/shell/sound_table.h"
#include "platform/os/game_rand.h"

#include <algorithm>

Machine machines[MACHINE_COUNT];
WeaponAction weaponActions[MACHINE_COUNT][WEAPON_ACTION_COUNT];
float playerLastMove[3];
float areaMax[3];
float areaMin[3];

namespace {

// The catalogue never has a zero divisor here, but the opponent's slots
// stay empty until it is set up and the scripts set machines up anyway; a
// zero divisor counts as 1 so that such a machine still gets numbers.
int32_t Divisor(int32_t value) { return value == 0 ? 1 : value; }

// The reserve grows from the main capacity E and the reserve capacity R as
// 2 * (R / (E / R)); a reserve larger than the main capacity makes E / R 0.
int32_t ReserveFromCapacities(int32_t mainCapacity, int32_t reserveCapacity) {
    const int32_t ratio = Divisor(mainCapacity / Divisor(reserveCapacity));
    return 2 * (reserveCapacity / ratio);
}

// A set-up runs at every battle entry and every "#PLAYERSET", so the
// objects of the last one are let go before new ones are loaded.
void LoadEffectObjects(int base) {
    const int side = SideOfBase(base);
    Machine& machine = machines[side];
    FreeMesh(machine.effectMesh);
    const bool barrier = partSlots[base + PART_BODY].typeCode == SPECIAL_BARRIER;
    machine.effectMesh = LoadMeshFromPath(barrier ? "DATA\\PLAYER\\Bariar.x" : "DATA\\PLAYER\\BST2.x");
    SetMeshMaterialAmbient(machine.effectMesh, 0, machine.effectColour[0], machine.effectColour[1],
                           machine.effectColour[2]);
    for (int w = 0; w < WEAPON_ACTION_COUNT; w++) {
        WeaponAction& action = weaponActions[side][w];
        action.state = 0;
        action.actionFrames = 0;
        action.cooldownFrames = 0;
        FreeMesh(action.muzzleFlashMesh);
        action.muzzleFlashMesh = LoadMeshFromPath("DATA\\PLAYER\\Efect_Bullet.x");
        FreeModel(action.bladeModel);
        action.bladeModel = LoadQmdModel("DATA\\PLAYER\\Blade.QMD");
        // Records 2 and 3 carry the second blades of the right and left hand.
        const float* colour = weaponActions[side][w % 2].bladeColour;
        SetModelMaterialAmbient(action.bladeModel, 0, colour[0], colour[1], colour[2]);
    }
}

// The opponent's mirror entry and its own lock box, from its fire control.
void SetUpOpponentSenses() {
    const Machine& opponent = machines[1];
    Enemy& mirror = enemies[ENEMY_SLOT_OPPONENT];
    for (int axis = 0; axis < 3; axis++) mirror.position[axis] = opponent.position[axis];
    mirror.armour = opponent.armour;
    mirror.active = 1;
    opponentButtons = 0;
    const int32_t width = partSlots[SIDE_OPPONENT + PART_RIGHT_ARM].auxInt4 +
                          partSlots[SIDE_OPPONENT + PART_RIGHT_WEAPON].auxInt4;
    const int32_t height = partSlots[SIDE_OPPONENT + PART_LEFT_ARM].auxInt4 +
                           partSlots[SIDE_OPPONENT + PART_LEFT_WEAPON].auxInt4;
    opponentLockBox.left = (640 - width) / 2;
    opponentLockBox.right = 640 - opponentLockBox.left;
    opponentLockBox.top = (480 - height) / 2;
    opponentLockBox.bottom = 478 - opponentLockBox.top;
}

}  // namespace

void InitMachineForBattle(int base) {
    const int side = SideOfBase(base);
    Machine& machine = machines[side];
    const PartSlot* slots = &partSlots[base];
    for (float& d : machine.displacement) d = 0.0f;
    machine.lean = 0.0f;
    machine.stepFrames = 0;

    machine.armour = slots[PART_LEGS].armour + slots[PART_BODY].armour + slots[PART_HEAD].armour +
                     slots[PART_RIGHT_ARM].armour + slots[PART_LEFT_ARM].armour;
    machine.maxArmour = machine.armour;

    const int32_t mainCapacity = slots[PART_BODY].auxInt2;
    int32_t energy = mainCapacity;
    for (int category = 0; category < PART_CATEGORY_COUNT; category++) {
        if (category != PART_BODY) energy -= slots[category].powerUse;
    }
    machine.energy = energy;
    machine.reserve = ReserveFromCapacities(mainCapacity, slots[PART_BODY].auxInt3);
    machine.maxEnergy = machine.energy;
    machine.maxReserve = machine.reserve;

    machine.stunFrames = 0;
    machine.jumpFrames = 0;
    machine.fallSpeed = 0.0f;
    machine.knockbackFrames = 0;
    machine.clashFrames = 0;
    machine.clashHand = -1;
    for (Machine& either : machines) {
        either.lockTarget = -1;
        either.meleeTarget = -1;
    }
    machine.readyGauge = 2 * (machine.maxEnergy + machine.maxReserve);

    const int32_t capacity = slots[PART_LEGS].auxInt1;
    int32_t weight = 0;
    for (int category = 0; category < PART_CATEGORY_COUNT; category++) weight += slots[category].weight;
    machine.loadMargin = capacity - weight;
    machine.overweightFactor = (float)(machine.loadMargin / Divisor(capacity));

    machine.busyFrames = 0.0f;
    machine.energyRequest = 0;
    fadeCounter = 0;
    SpecialTimer(side) = 0;
    machine.spinDirection = 0;
    machine.stepMode = STEP_NONE;
    for (int i = 0; i < 3; i++) {
        machine.burstShotsLeft[i] = 0;
        machine.burstTimer[i] = 0;
    }
    for (WeaponAction& action : weaponActions[side]) {
        action.armAngle = 0.0f;
        action.actionFrames = 0;
    }
    partSlots[base + PART_RIGHT_ARM].auxFloat3 = 0.0f;
    partSlots[base + PART_LEFT_ARM].auxFloat3 = 0.0f;
    // The guard flag or held disc of the last battle: the loaders never
    // touch it, and left over it would drain energy and free another shot.
    partSlots[base + PART_RIGHT_ARM].auxInt2 = 0;
    partSlots[base + PART_LEFT_ARM].auxInt2 = 0;

    LoadEffectObjects(base);
    if (base == SIDE_OPPONENT) SetUpOpponentSenses();
}

void UpdateMachineEnergy(Machine* machine, int base) {
    const bool full = IsGaugeFull(*machine);
    // A machine whose parts use more power than its main capacity leaves the
    // garage with a main energy below 0; it regrows nothing, rather than
    // draining its reserve and gauge without end.
    const int32_t regrowth = std::max(0, full ? machine->maxEnergy / 1000 : machine->maxEnergy / 200);
    if (machine->reserve < machine->maxReserve) {
        machine->reserve += regrowth;
    } else if (machine->energy < machine->maxEnergy) {
        machine->energy += regrowth;
    }

    if (full && machine->energyRequest != 0) {
        machine->energy -= machine->energyRequest;
        if (machine->energy < 1) {
            // The energy is already lowered, so this is the request plus
            // the shortfall.
            const int32_t deficit = machine->energyRequest - machine->energy;
            machine->energy = 0;
            machine->reserve -= deficit / 4;
            if (base == SIDE_PLAYER && !IsSoundEffectPlaying(SOUND_BEEP)) PlaySoundEffect(SOUND_BEEP, 0);
            if (machine->reserve < 1) {
                machine->reserve = 0;
                if (partSlots[base + PART_HEAD].auxInt4 == 0) machine->readyGauge = 0;
            }
        }
    }
    // Refilling pays nothing of what was asked for in this update.
    if (!IsGaugeFull(*machine)) machine->readyGauge += std::max(0, machine->maxEnergy / 200);
    if (machine->reserve < 0) machine->reserve = 0;
    if (machine->readyGauge < 0) machine->readyGauge = 0;
    machine->energyRequest = 0;
}

void PlaceMachineEffectMesh(int base) {
    Machine& machine = machines[SideOfBase(base)];
    Mesh* mesh = machine.effectMesh;
    const float jitter = (float)(GameRand() % 100 - 50) * 0.01f;
    SetMeshMaterialAmbient(mesh, 0, machine.effectColour[0] + jitter, machine.effectColour[1] + jitter,
                           machine.effectColour[2] + jitter);
    const Model* body = partSlots[base + PART_BODY].model;
    const float forwardX = body ? body->world.m[2][0] : 0.0f;
    const float forwardZ = body ? body->world.m[2][2] : 0.0f;
    const float* p = machine.position;
    Mesh::SetPosition(mesh, p[0] + machine.lean * forwardX * 150.0f,
                      p[1] + partSlots[base + PART_LEGS].attachPoint[1] - machine.lean / 2.0f,
                      p[2] + machine.lean * forwardZ * 150.0f);
    Mesh::SetScale(mesh, 1.0f + jitter, 1.0f + jitter, 1.0f + jitter);
    Mesh::SetAngle(mesh, -machine.lean,
                   machine.yaw + partSlots[base + PART_RIGHT_ARM].auxFloat3 + partSlots[base + PART_LEFT_ARM].auxFloat3,
                   machine.effectRoll);
}

void MovePlayerMachine() {
    Machine& player = machines[0];
    if (partSlots[PART_BODY].typeCode == SPECIAL_CLOAK && SpecialTimer(0) != 0) {
        // A cloaked player gives the opponent nothing to lock on or lead.
        for (float& move : playerLastMove) move = 0.0f;
        machines[1].lockTarget = -1;
    } else {
        for (int axis = 0; axis < 3; axis++) playerLastMove[axis] = player.displacement[axis];
    }
    UpdateMachineEnergy(&player, SIDE_PLAYER);
    for (int axis = 0; axis < 3; axis++) {
        const float next = player.position[axis] + player.displacement[axis];
        if (areaMin[axis] < next && next < areaMax[axis]) {
            player.position[axis] += player.displacement[axis] * 0.5f;
        }
        player.displacement[axis] = 0.0f;
    }
    player.stunFrames -= 1;
    if (SpecialTimer(0) > 362) PlaceMachineEffectMesh(SIDE_PLAYER);
}
