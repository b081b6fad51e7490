#include "game/combat/body_weapons.h"

#include <cmath>

#include "engine/input.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/particle.h"
#include "engine/qmd_model.h"
#include "engine/sound.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/hand_weapon.h"
#include "game/combat/hits.h"
#include "game/combat/machine.h"
#include "game/combat/opponent_ai.h"
#include "game/combat/opponent_setup.h"
#include "game/combat/shots.h"
#include "game/combat/stage.h"
#include "game/parts/legs.h"
#include "game/parts/part_slots.h"
#include "game/shell/sound_table.h"
#include "platform/math/saturate.h"
#include "platform/os/game_rand.h"

namespace {

// The beam sword's name and description (Shift-JIS).
const char beamSwordName[] = "ATW-02H \203r\201[\203\200\203\134\201[\203h";  // ATW-02H ビームソード
const char beamSwordDescription[] =
    "\203n\203C\203h\203\211\203\223\202\314\203{\203f\203B\202\311\221\225\224\365\202\263\202\352\202\275"
    "\203r\201[\203\200\203\134\201[\203h";  // ハイドランのボディに装備されたビームソード

// Ex-boost and barrier timeline.
constexpr int32_t CHARGE_START = 300;
constexpr int32_t RECOVERY_START = -50;

// Body weapons by the body's catalogue index.
enum {
    BODY_PANZER = 3,
    BODY_DARIUS = 8,
    BODY_SHINGEKI = 9,
    BODY_RABBIT = 10,
    BODY_MIRAGE = 11,
    BODY_INTERCEPTOR = 12,
    BODY_VERTICAL = 13,
};

// Body shots use entries 0-19 of the side's pool.
constexpr int BODY_SHOT_LAST = 19;

// The cloak fades the paint materials of the parts (0-2) and of the special
// model (0-1).
constexpr int PART_MATERIALS = 3;
constexpr int SPECIAL_MATERIALS = 2;

bool IsHeld(int button) { return GetButton((uint8_t)button) == BUTTON_STATE_HELD; }
bool IsPressed(int button) { return GetButton((uint8_t)button) == BUTTON_STATE_PRESSED; }

Machine& MachineOf(int base) { return machines[SideOfBase(base)]; }
PartSlot& Slot(int base, int category) { return partSlots[base + category]; }
PartSlot& Body(int base) { return Slot(base, PART_BODY); }
Model* LegsModel(int base) { return Slot(base, PART_LEGS).model; }
int CurrentLegsMotion(int base) { return Model::GetMotion(LegsModel(base)); }
int32_t PunchPower(int base) { return Slot(base, PART_LEGS).auxInt6; }
int32_t& Timer(int base) { return SpecialTimer(SideOfBase(base)); }

void PlayUnlessPlaying(int sound) {
    if (!IsSoundEffectPlaying(sound)) PlaySoundEffect(sound, 0);
}

// The horizontal forward (row 2) and right (row 0) axes of the body model.
void BodyRow(int base, int row, float* x, float* z) {
    const Model* body = Body(base).model;
    *x = body ? body->world.m[row][0] : 0.0f;
    *z = body ? body->world.m[row][2] : 0.0f;
}
void Forward(int base, float* x, float* z) { BodyRow(base, 2, x, z); }

void MoveAlongBodyRow(int base, int row, float speed) {
    float x;
    float z;
    BodyRow(base, row, &x, &z);
    Machine& machine = MachineOf(base);
    machine.displacement[0] += speed * x;
    machine.displacement[2] += speed * z;
}

Vector3 BoneWorldPosition(const Model* model, int bone) {
    Matrix world;
    GetModelBoneWorld(&world, model, bone);
    return {world.m[3][0], world.m[3][1], world.m[3][2]};
}

// The steering of the ex-boost dash and of the spin: the player's keys; for
// the opponent the buttons of its AI that make the same movement (its left
// strafe moves along the right axis, as the player's S does; its right turn
// lowers the yaw, as the player's left key does).
bool SteersForward(int base) {
    return base == SIDE_PLAYER ? IsHeld(BUTTON_UP) : (opponentButtons & OPPONENT_FORWARD) != 0;
}
bool SteersRight(int base) {
    return base == SIDE_PLAYER ? IsHeld(BUTTON_S) : (opponentButtons & OPPONENT_STRAFE_LEFT) != 0;
}
bool SteersLeft(int base) {
    return base == SIDE_PLAYER ? IsHeld(BUTTON_A) : (opponentButtons & OPPONENT_STRAFE_RIGHT) != 0;
}
bool TurnsLeft(int base) {
    return base == SIDE_PLAYER ? IsHeld(BUTTON_LEFT) : (opponentButtons & OPPONENT_TURN_RIGHT) != 0;
}

float RandomUnit(float unit) { return (float)(GameRand() % 100 - 50) * unit; }

// One charge particle flying from start into the centre, aimed a little off
// it at aim. A particle that starts on the centre has no direction to take
// and is left standing.
void SpawnChargeParticle(const Vector3& start, const Vector3& centre, const Vector3& aim, const float colour[3]) {
    const Vector3 toCentre = start - centre;
    const float distance = Vec3Length(&toCentre);
    Vector3 velocity = {0.0f, 0.0f, 0.0f};
    if (distance != 0.0f) {
        const Vector3 path = aim - start;
        velocity = {path.x / distance * 0.2f, path.y / distance * 0.2f, path.z / distance * 0.2f};
    }
    const Vector3 still = {0.0f, 0.0f, 0.0f};
    SpawnParticle(0, 0, 1.0f, 8, 0.0f, 5, 0.5f, &start, &velocity, &still, colour[0], colour[1], colour[2], 0.04f,
                  PARTICLE_MODE_NORMAL);
}

// The aim of charge particle i: even ones a little to the side.
Vector3 ChargeAim(const Vector3& centre, const Machine& machine, int i) {
    return {centre.x + machine.displacement[0] + (i % 2 == 0 ? 0.15f : 0.0f),
            centre.y + machine.displacement[1] + 0.1f, centre.z + machine.displacement[2]};
}

// Ex-boost and barrier presses: charge from idle or recovery with a full
// gauge; a press while running ends it. Presses while charging do nothing.
// Returns 1 when the press started a charge, -1 when it ended the special.
int PressChargedSpecial(int base, int pressed) {
    if (!pressed) return 0;
    int32_t& timer = Timer(base);
    if (IsGaugeFull(MachineOf(base)) && timer < 1) {
        timer = CHARGE_START;
        PlaySoundEffect(SOUND_EQUIP, 0);
        return 1;
    }
    if (timer > 360) {
        timer = RECOVERY_START;
        return -1;
    }
    return 0;
}

bool EnergyRunsOut(const Machine& machine) { return !IsGaugeFull(machine) || machine.energy < 11; }

void EndExBoostDash(int base) {
    Timer(base) = RECOVERY_START;
    MachineOf(base).lean = 0.0f;
    Model::SetMotion(MachineOf(base).specialModel, 3);
}

void StartPunch(int base) {
    Model::SetMotion(LegsModel(base), LEGS_PUNCH);
    MachineOf(base).punchFrames = 0;
}

// --- The punch

void UsePunch(int base, int pressed) {
    if (Slot(base, PART_LEGS).typeCode == LEG_JUMPING) return;
    const int motion = CurrentLegsMotion(base);
    if (pressed && motion != LEGS_PUNCH &&
        (motion == LEGS_IDLE || motion == LEGS_AIR || MachineOf(base).clashFrames > 0)) {
        StartPunch(base);
    }
    UpdatePunch(base);
}

void LandPunch(Machine& machine) {
    machine.punchFrames = 40;
    machine.hitDisplayFrames = 30;
}

// --- Body weapons

int32_t& Ammo(int base) { return Body(base).auxInt7; }

// The shot at the next body entry of the side's pool, as the body's
// weapon makes it: everything but where it starts and flies.
Shot& NextBodyShot(int base, int* index) {
    const int side = SideOfBase(base);
    nextShotIndex[side] += 1;
    if (nextShotIndex[side] > BODY_SHOT_LAST) nextShotIndex[side] = 0;
    *index = nextShotIndex[side];
    return shots[side][*index];
}

void LaunchBodyShot(int base, Shot& shot, int index) {
    const PartSlot& body = Body(base);
    const int side = SideOfBase(base);
    shot.damage = body.auxInt6;
    shot.range = body.auxFloat4;
    shot.kind = body.auxInt5;
    shot.state = SHOT_STATE_REQUESTED;
    LaunchShot(side, index);
    AimShot(side, index, MachineOf(base).aimSpread);
}

void StartSalvo(int base, int count) { MachineOf(base).burstShotsLeft[2] = count; }

void UseBodyWeapon(int base, int pressed) {
    int32_t& timer = Timer(base);
    timer -= 1;
    if (timer < 0 && Ammo(base) > 0 && pressed) FireBodyWeapon(base);
    UpdateMissileSalvo(base, &Body(base), MachineOf(base).specialModel);
    WeaponAction& special = weaponActions[SideOfBase(base)][2];
    if (special.stateCounter > 0) {
        MachineOf(base).aimSpread = 0.03f;
        SpawnBodyShot(base, 1);
        special.stateCounter -= 1;
    }
    if (pressed && Ammo(base) == 0) Body(base).typeCode = SPECIAL_PUNCH;
}

// --- Hovering

void UseHover(int base, int pressed) {
    Machine& machine = MachineOf(base);
    int32_t& timer = Timer(base);
    if (pressed && (machine.jumpFrames >= 20 || CurrentLegsMotion(base) == LEGS_AIR)) {
        timer = timer == 0 ? 1 : 0;
    } else if (machine.jumpFrames < 1) {
        if (pressed && CurrentLegsMotion(base) == LEGS_IDLE) StartPunch(base);
        UpdatePunch(base);
    }
    if (timer == 0 || !IsGaugeFull(machine)) return;
    Model::SetMotion(Slot(base, PART_BOOSTER).model, 1);
    machine.energyRequest += Body(base).powerUse;
    bool holdUp;
    if (base == SIDE_PLAYER) {
        holdUp = !IsHeld(BUTTON_V) || IsHeld(BUTTON_UP) || IsHeld(BUTTON_DOWN) || IsHeld(BUTTON_S) ||
                 IsHeld(BUTTON_A);
    } else {
        // The last test of the opponent's is an assignment: it lets the
        // opponent boost again, and it always holds the machine up.
        holdUp = GameRand() % 100 - opponentPersonality.jump > 0 || machine.displacement[0] == 0.0f ||
                 machine.displacement[2] == 0.0f || (opponentBoostAllowed = 1) != 0;
    }
    if (holdUp) {
        if (machine.fallSpeed > 0.0f) machine.fallSpeed -= 0.03f;
        // The stage contact's fall of the same update cancels this.
        machine.displacement[1] = machine.fallSpeed + 0.03f;
    }
}

// --- Ex-boost

void SpawnExBoostChargeParticles(int base) {
    const Machine& machine = MachineOf(base);
    const Vector3 c = BoneWorldPosition(machine.specialModel, 0);
    float fx;
    float fz;
    Forward(base, &fx, &fz);
    for (int i = 0; i < 100; i++) {
        Vector3 start = {c.x - fx * 200.0f, c.y, c.z - fz * 200.0f};
        start.x += RandomUnit(0.01f);
        start.y += RandomUnit(0.01f);
        start.z += RandomUnit(0.01f);
        SpawnChargeParticle(start, c, ChargeAim(c, machine, i), machine.effectColour);
    }
}

void SpawnExhaustParticles(int base) {
    const Machine& machine = MachineOf(base);
    const Vector3 c = BoneWorldPosition(machine.specialModel, 0);
    const Vector3 still = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 10; i++) {
        Vector3 position = c;
        position.x += (float)(GameRand() % 100) * 0.001f;
        position.y += (float)(GameRand() % 100) * 0.001f;
        position.z += (float)(GameRand() % 100) * 0.001f;
        Vector3 velocity;
        velocity.x = (float)(GameRand() % 100) * 0.001f;
        velocity.y = (float)(GameRand() % 100) * 0.001f;
        velocity.z = (float)(GameRand() % 100) * 0.001f;
        SpawnParticle(0, 0, 1.0f, 5, 0.0f, 5, 0.5f, &position, &velocity, &still, machine.effectColour[0],
                      machine.effectColour[1], machine.effectColour[2], 0.04f, PARTICLE_MODE_NORMAL);
    }
}

void Dash(int base) {
    Machine& machine = MachineOf(base);
    // Started again in every update of the dash, the legs hold the first
    // pose of the air motion.
    Model::SetMotion(LegsModel(base), LEGS_AIR);
    machine.energyRequest += Body(base).powerUse;
    const float speed = Body(base).auxFloat3 + machine.overweightFactor;
    if (SteersRight(base)) {
        MoveAlongBodyRow(base, 0, speed);
    } else if (SteersLeft(base)) {
        MoveAlongBodyRow(base, 0, -speed);
    } else {
        MoveAlongBodyRow(base, 2, speed);
    }
    SpawnExhaustParticles(base);
}

void UseExBoost(int base, int pressed) {
    const int press = PressChargedSpecial(base, pressed);
    if (press == 1) Model::SetMotion(MachineOf(base).specialModel, 1);
    if (press == -1) {
        MachineOf(base).lean = 0.0f;
        Model::SetMotion(MachineOf(base).specialModel, 3);
    }
    UpdateExBoost(base);
}

// --- Phase spin

void UsePhaseSpin(int base, int pressed) {
    Machine& machine = MachineOf(base);
    int32_t& timer = Timer(base);
    PartSlot& body = Body(base);
    if (pressed && IsGaugeFull(machine) && machine.energy > 10 && timer < 1) {
        timer = body.auxInt1;
        machine.energyRequest += body.powerUse;
        body.auxFloat4 = machine.yaw;
        machine.spinDirection = TurnsLeft(base) ? -1 : 1;
        PlaySoundEffect(SOUND_SPIN, 0);
    }
    UpdatePhaseSpin(base);
}

// --- Cloak

// The cloak's alpha on materials 0-2 of every part and 0-1 of the special
// model, as far as each model has them.
void WriteCloakAlpha(int base, float alpha) {
    for (int category = 0; category < PART_CATEGORY_COUNT; category++) {
        Mesh* mesh = GetModelMesh(Slot(base, category).model, 0);
        for (int m = 0; m < PART_MATERIALS; m++) SetMeshMaterialDiffuseAlpha(mesh, m, alpha);
    }
    Mesh* special = GetModelMesh(MachineOf(base).specialModel, 0);
    for (int m = 0; m < SPECIAL_MATERIALS; m++) SetMeshMaterialDiffuseAlpha(special, m, alpha);
}

void EndCloak(int base) {
    Timer(base) = 0;
    Body(base).auxFloat3 = 1.0f;
    WriteCloakAlpha(base, 1.0f);
}

void UseCloak(int base, int pressed) {
    Machine& machine = MachineOf(base);
    int32_t& timer = Timer(base);
    float& alpha = Body(base).auxFloat3;
    if (pressed) {
        if (timer == 0) {
            timer = 1;
            alpha = 1.0f;
            PlaySoundEffect(SOUND_EQUIP, 0);
        } else {
            EndCloak(base);
        }
    }
    if (timer != 1) return;
    if (EnergyRunsOut(machine)) {
        EndCloak(base);
        return;
    }
    machine.energyRequest += Body(base).powerUse;
    if (alpha > 0.1f) {
        alpha -= 0.02f;
        WriteCloakAlpha(base, alpha);
    }
}

// --- Beam sword

// The left hand takes the body's beam sword for the rest of the battle.
void FitBeamSword(int base) {
    const int side = SideOfBase(base);
    Machine& machine = MachineOf(base);
    FreeModel(machine.specialModel);
    machine.specialModel = LoadQmdModel("DATA\\PLAYER\\None.QMD");
    PartSlot& weapon = Slot(base, PART_LEFT_WEAPON);
    weapon.selectedId = -1;
    FreeModel(weapon.model);
    weapon.model = LoadQmdModel("DATA\\PLAYER\\WH_BL7.QMD");
    weapon.name = beamSwordName;
    weapon.description = beamSwordDescription;
    weapon.weight = 0;
    weapon.powerUse = 0;
    weapon.auxInt6 = 600;
    weapon.auxInt7 = 0;
    weapon.auxFloat4 = 2.0f;
    weapon.typeCode = HAND_WEAPON_BLADE;
    weapon.auxInt4 = 0;
    weapon.auxInt5 = 1;
    weapon.auxInt2 = 1;
    weapon.auxInt3 = 50;
    WeaponAction& leftHand = weaponActions[side][1];
    leftHand.bladeColour[0] = 1.0f;
    leftHand.bladeColour[1] = 0.5f;
    leftHand.bladeColour[2] = 0.5f;
    ApplyPartColours(base + PART_LEFT_WEAPON);
    SetModelMaterialAmbient(leftHand.bladeModel, 0, 1.0f, 0.5f, 0.5f);
}

void UseBeamSword(int base, int pressed) {
    int32_t& timer = Timer(base);
    Model* leftArm = Slot(base, PART_LEFT_ARM).model;
    float& armAngle = weaponActions[SideOfBase(base)][1].armAngle;
    if (pressed && timer == 0) timer = 1;
    if (timer == 1) {
        Model::SetMotion(leftArm, 2);
        armAngle -= 0.15f;
        if (armAngle < -2.9f) {
            timer = 2;
            Body(base).typeCode = SPECIAL_PUNCH;
            FitBeamSword(base);
        }
    }
    if (timer == 2) {
        if (Model::GetMotion(leftArm) == 2) Model::SetMotion(leftArm, 1);
        armAngle += 0.06f;
        if (armAngle > 0.0f) timer = 0;
    }
}

}  // namespace

void HandlePlayerSpecialInput() {
    const bool hold = partSlots[PART_BODY].typeCode == SPECIAL_MISSILE_INTERCEPTOR;
    const int pressed = hold ? IsHeld(BUTTON_C) : IsPressed(BUTTON_C);
    UseBodySpecial(SIDE_PLAYER, pressed);
}

void UseBodySpecial(int base, int pressed) {
    switch (Body(base).typeCode) {
    case SPECIAL_PUNCH:
        UsePunch(base, pressed);
        break;
    case SPECIAL_BODY_WEAPON:
    case SPECIAL_MISSILE_INTERCEPTOR:
        UseBodyWeapon(base, pressed);
        break;
    case SPECIAL_HOVER:
        UseHover(base, pressed);
        break;
    case SPECIAL_EX_BOOST:
        UseExBoost(base, pressed);
        break;
    case SPECIAL_BARRIER:
        PressChargedSpecial(base, pressed);
        UpdateBarrier(base);
        break;
    case SPECIAL_BEAM_SWORD:
        UseBeamSword(base, pressed);
        break;
    case SPECIAL_PHASE_SPIN:
        UsePhaseSpin(base, pressed);
        break;
    case SPECIAL_CLOAK:
        UseCloak(base, pressed);
        break;
    default:
        break;
    }
}

void UpdatePunch(int base) {
    if (CurrentLegsMotion(base) != LEGS_PUNCH) return;
    Machine& machine = MachineOf(base);
    machine.punchFrames += 1;
    if (machine.punchFrames == 11) PlaySoundEffect(SOUND_PUNCH, 0);
    if (machine.punchFrames < 16 || machine.punchFrames > 39) return;
    // The fist: half a unit ahead of the legs' bone 0 (50 at the models'
    // hundredth).
    Matrix bone;
    GetModelBoneWorld(&bone, LegsModel(base), 0);
    const float fist[3] = {bone.m[3][0] - 50.0f * bone.m[2][0], bone.m[3][1] - 50.0f * bone.m[2][1],
                           bone.m[3][2] - 50.0f * bone.m[2][2]};
    auto inReach = [&](const float* p) {
        return IsWithinDistance(p[0], p[1], p[2], fist[0], fist[1], fist[2], 2.0f) != 0;
    };
    if (base == SIDE_PLAYER) {
        // Every enemy in reach takes this one blow.
        for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) {
            if (!inReach(enemies[slot].position)) continue;
            LandPunch(machine);
            DamageEnemy(slot, PunchPower(base), 1);
            StartKnockback(slot);
            PlaySoundEffect(SOUND_HIT2, 0);
        }
        // The opponent only while it takes part, as shots and blades see it.
        if (enemies[ENEMY_SLOT_OPPONENT].active && inReach(machines[1].position)) {
            LandPunch(machine);
            ApplyHitToMachine(SIDE_OPPONENT, PunchPower(base), 20, fist[0], fist[1], fist[2]);
            StartKnockback(ENEMY_SLOT_OPPONENT);
            PlaySoundEffect(SOUND_HIT2, 0);
        }
    } else if (inReach(machines[0].position)) {
        ApplyHitToMachine(SIDE_PLAYER, PunchPower(base), 20, fist[0], fist[1], fist[2]);
        machine.punchFrames = 40;
        StartKnockback(-1);
        PlaySoundEffect(SOUND_HIT2, 0);
    }
}

void FireBodyWeapon(int base) {
    Machine& machine = MachineOf(base);
    PartSlot& body = Body(base);
    if (body.typeCode == SPECIAL_PUNCH || machine.clashFrames > 0) return;
    Timer(base) = body.auxInt1;
    switch (body.selectedId) {
    case BODY_PANZER:
    case BODY_INTERCEPTOR:
        SpawnBodyShot(base, 0);
        body.auxInt7 -= 1;
        break;
    case BODY_DARIUS:
        StartSalvo(base, 4);
        break;
    case BODY_MIRAGE:
        StartSalvo(base, 2);
        break;
    case BODY_VERTICAL:
        StartSalvo(base, 6);
        break;
    case BODY_SHINGEKI:
        if (!IsGaugeFull(machine)) break;
        machine.energyRequest += body.powerUse;
        SpawnBodyShot(base, 2);
        body.auxInt7 -= 1;
        break;
    case BODY_RABBIT:
        if (!IsGaugeFull(machine)) break;
        machine.energyRequest += body.powerUse;
        weaponActions[SideOfBase(base)][2].stateCounter = SaturateToInt(body.auxFloat3);
        body.auxInt7 -= 1;
        break;
    default:
        break;
    }
}

void SpawnBodyShot(int base, int bone) {
    Machine& machine = MachineOf(base);
    const PartSlot& body = Body(base);
    float fx;
    float fz;
    Forward(base, &fx, &fz);
    if (body.auxInt5 != SHOT_INTERCEPTOR) {
        const float recoil = 2.0f * (Slot(base, PART_LEGS).auxFloat2 + machine.overweightFactor);
        machine.displacement[0] -= recoil * fx;
        machine.displacement[2] -= recoil * fz;
    }
    int index;
    Shot& shot = NextBodyShot(base, &index);
    const Vector3 muzzle = BoneWorldPosition(body.model, bone);
    shot.position[0] = muzzle.x;
    shot.position[1] = muzzle.y;
    shot.position[2] = muzzle.z;
    shot.yaw = machine.yaw;
    const float* at = nullptr;
    if (base != SIDE_PLAYER) {
        at = machines[0].position;
    } else if (machine.lockTarget >= 0 && machine.lockTarget < ENEMY_SLOT_COUNT) {
        at = enemies[machine.lockTarget].position;
    }
    if (at) {
        shot.target[0] = at[0];
        shot.target[1] = at[1] + 0.5f;
        shot.target[2] = at[2];
    } else {
        shot.target[0] = machine.position[0] + fx * body.auxFloat4 * 100.0f;
        shot.target[1] = body.attachPoint[1] - lookPitch * 100.0f;
        shot.target[2] = machine.position[2] + fz * body.auxFloat4 * 100.0f;
    }
    LaunchBodyShot(base, shot, index);
}

void UpdateMissileSalvo(int base, PartSlot* body, Model* launcher) {
    Machine& machine = MachineOf(base);
    if (machine.burstShotsLeft[2] <= 0) return;
    machine.burstTimer[2] -= 1;
    if (machine.burstTimer[2] >= 0) return;
    machine.burstShotsLeft[2] -= 1;
    machine.burstTimer[2] = SaturateToInt(body->auxFloat2);
    const Vector3 from = BoneWorldPosition(launcher, 0);
    int index;
    Shot& shot = NextBodyShot(base, &index);
    body->auxInt7 -= 1;
    shot.yaw = machine.yaw;
    shot.position[0] = from.x + 0.2f;
    shot.position[1] = from.y + 0.1f;
    shot.position[2] = from.z;
    float fx;
    float fz;
    Forward(base, &fx, &fz);
    const float elevation = body->auxFloat3;
    const float ahead = std::cos(elevation) * 500.0f;
    const int scatterX = GameRand() % 10 - 5;
    const int scatterZ = GameRand() % 10 - 5;
    shot.target[0] = machine.position[0] + ahead * fx + (float)scatterX;
    shot.target[1] = machine.position[1] + std::sin(elevation) * 10.0f;
    shot.target[2] = machine.position[2] + ahead * fz + (float)scatterZ;
    LaunchBodyShot(base, shot, index);
}

void UpdatePhaseSpin(int base) {
    Machine& machine = MachineOf(base);
    int32_t& timer = Timer(base);
    PartSlot& body = Body(base);
    if (timer > 0) timer -= 1;
    if (machine.spinDirection == 0) return;
    const float turned = machine.yaw - body.auxFloat4;
    const bool done = machine.spinDirection > 0 ? turned >= body.auxFloat3 : turned <= -body.auxFloat3;
    if (done) {
        // The turn ends exactly on the heading it started from.
        machine.yaw = body.auxFloat4;
        body.auxFloat4 = 0.0f;
        machine.spinDirection = 0;
    } else {
        machine.yaw += machine.spinDirection > 0 ? body.auxFloat2 : -body.auxFloat2;
    }
}

void UpdateBarrier(int base) {
    Machine& machine = MachineOf(base);
    int32_t& timer = Timer(base);
    if (timer >= CHARGE_START) {
        timer += 1;
        if (timer >= 330 && timer <= 360) {
            PlayUnlessPlaying(SOUND_CHARGE);
            const float* a = Body(base).attachPoint;
            const Vector3 p = {a[0], a[1], a[2]};
            for (int i = 0; i < 100; i++) {
                Vector3 start = p;
                start.x += RandomUnit(0.05f);
                start.y += RandomUnit(0.05f);
                start.z += RandomUnit(0.05f);
                SpawnChargeParticle(start, p, ChargeAim(p, machine, i), machine.effectColour);
            }
        }
        if (timer >= 361 && timer <= 364) PlayUnlessPlaying(SOUND_EX_BOOST);
        if (timer > 362) {
            if (EnergyRunsOut(machine)) {
                timer = RECOVERY_START;
            } else {
                machine.energyRequest += Body(base).powerUse;
            }
        }
    }
    if (timer >= RECOVERY_START && timer <= -1) {
        timer += 2;
        Model::SetMotion(LegsModel(base), LEGS_STEP_SLIDE);
    }
}

void UpdateExBoost(int base) {
    Machine& machine = MachineOf(base);
    int32_t& timer = Timer(base);
    Model* launcher = machine.specialModel;
    if (Model::GetMotion(launcher) == 1 && timer < 1) {
        machine.lean = 0.0f;
        Model::SetMotion(launcher, 3);
    }
    if (timer >= CHARGE_START) {
        timer += 1;
        if (timer >= 330 && timer <= 360) {
            PlayUnlessPlaying(SOUND_CHARGE);
            SpawnExBoostChargeParticles(base);
        }
        if (timer >= 361 && timer <= 364) {
            PlayUnlessPlaying(SOUND_EX_BOOST);
            if (SteersForward(base)) machine.lean += 0.2f;
        }
        if (timer > 362) {
            machine.effectRoll += 0.8f;
            if (EnergyRunsOut(machine)) {
                EndExBoostDash(base);
            } else {
                Dash(base);
            }
        }
    }
    if (timer >= RECOVERY_START && timer <= -1) {
        timer += 1;
        Model::SetMotion(LegsModel(base), LEGS_STEP_SLIDE);
        // The slide fades out: 0.49 of the dash speed after the first
        // update of the recovery, nothing after its last.
        const float share = (float)-timer / 100.0f;
        MoveAlongBodyRow(base, 2, share * (Body(base).auxFloat3 + machine.overweightFactor));
    }
}

void EndBodySpecial(int base) {
    const int side = SideOfBase(base);
    Machine& machine = MachineOf(base);
    int32_t& timer = Timer(base);
    switch (Body(base).typeCode) {
    case SPECIAL_EX_BOOST:
        if (timer != 0) {
            machine.lean = 0.0f;
            Model::SetMotion(machine.specialModel, 3);
        }
        break;
    case SPECIAL_CLOAK:
        if (timer != 0) EndCloak(base);
        break;
    case SPECIAL_BEAM_SWORD:
        if (timer != 0) {
            Model::SetMotion(Slot(base, PART_LEFT_ARM).model, 0);
            weaponActions[side][1].armAngle = 0.0f;
        }
        break;
    case SPECIAL_PHASE_SPIN:
        if (machine.spinDirection != 0) {
            machine.yaw = Body(base).auxFloat4;
            Body(base).auxFloat4 = 0.0f;
            machine.spinDirection = 0;
        }
        break;
    default:
        break;
    }
    timer = 0;
    machine.burstShotsLeft[2] = 0;
    weaponActions[side][2].stateCounter = 0;
}
