#include "game/combat/hits.h"

#include <cmath>
#include <cstdint>

#include "engine/input.h"
#include "engine/model.h"
#include "engine/music.h"
#include "engine/particle.h"
#include "engine/sound.h"
#include "game/combat/body_weapons.h"
#include "game/combat/enemies.h"
#include "game/combat/explosions.h"
#include "game/combat/machine.h"
#include "game/combat/mission_battle.h"
#include "game/combat/opponent_ai.h"
#include "game/combat/opponent_setup.h"
#include "game/combat/stage.h"
#include "game/parts/part_slots.h"
#include "game/shell/scene.h"
#include "game/shell/sound_table.h"
#include "game/shell/title.h"
#include "platform/os/game_rand.h"

namespace {

float RandomOffset(float unit) { return (float)(GameRand() % 100 - 50) * unit; }

int BaseOfSide(int side) { return side == 1 ? SIDE_OPPONENT : SIDE_PLAYER; }

PartSlot& Slot(int base, int category) { return partSlots[base + category]; }

void SpawnWreckSmoke(const Machine& machine) {
    for (int i = 0; i < 5; ++i) {
        const Vector3 position = {machine.position[0] + RandomOffset(0.01f),
                                  machine.position[1] + RandomOffset(0.01f) + 0.6f,
                                  machine.position[2] + RandomOffset(0.01f)};
        const float vx = RandomOffset(0.0001f);
        const float vz = RandomOffset(0.0001f);
        const Vector3 velocity = {vx, 0.08f, vz};
        const Vector3 still = {0.0f, 0.0f, 0.0f};
        SpawnParticle(5, 0, 0.8f, 20, 0.0f, 10, 1.0f, &position, &velocity, &still, 0.2f, 0.2f, 0.2f, 0.2f,
                      PARTICLE_MODE_NORMAL);
    }
}

// --- Hits -----------------------------------------------------------------

// A guarding hand takes the hit on its shield: within the guard radius only
// what exceeds the guard strength reaches the armour, while the shield wears
// by the whole blow; outside it the blow misses altogether.
void GuardHit(Machine& machine, PartSlot& weapon, int damage, float x, float y, float z) {
    const float* p = machine.position;
    if (!IsWithinDistance(x, y, z, p[0], p[1], p[2], weapon.auxFloat4)) return;
    const int through = damage - weapon.auxInt6;
    if (through > 0) machine.armour -= through;
    weapon.auxInt7 -= damage;
    if (weapon.auxInt7 < 0) weapon.auxInt7 = 0;
    if (!IsSoundEffectPlaying(SOUND_GUARD)) PlaySoundEffect(SOUND_GUARD, 0);
}

// The point a hit is measured against: the legs stand at the machine's
// position, the other parts where their parent's pose attached them.
const float* PartPoint(const Machine& machine, int base, int category) {
    return category == PART_LEGS ? machine.position : Slot(base, category).attachPoint;
}

// A broken part shows its paint darkened.
void DarkenPart(int slot) {
    const PaintColours& paint = paintColours[slot];
    for (int area = 0; area < 3; area++) {
        SetModelMaterialAmbient(partSlots[slot].model, area, paint.red[area] - 0.3f, paint.green[area] - 0.3f,
                                paint.blue[area] - 0.3f);
    }
}

void BreakPart(int base, int category, const float* point) {
    PartSlot& part = Slot(base, category);
    if (category == PART_LEGS) {
        part.auxFloat2 *= 0.7f;
        DarkenPart(base + category);
    } else if (category == PART_BODY) {
        // The running special ends first, while the body still names it.
        EndBodySpecial(base);
        part.typeCode = SPECIAL_PUNCH;
        DarkenPart(base + category);
    } else {
        for (int axis = 0; axis < 3; axis++) part.detachedPosition[axis] = point[axis] + RandomOffset(0.01f);
    }
    // The part's own wreck entry, started at its blast so it shows now.
    Explosion& wreck = wreckExplosions[category];
    wreck.state = 1;
    wreck.frames = 101;
    UpdateWreckExplosions(point[0], point[1], point[2]);
}

// The whole machine loses the damage, and so does the first intact part
// near the hit, which may break.
void ArmourHit(int base, Machine& machine, int damage, int stun, float x, float y, float z) {
    machine.armour -= damage;
    for (int category = PART_LEGS; category <= PART_LEFT_ARM; category++) {
        PartSlot& part = Slot(base, category);
        if (part.armour <= 0) continue;
        const float* point = PartPoint(machine, base, category);
        if (!IsWithinDistance(point[0], point[1], point[2], x, y, z, 1.5f)) continue;
        part.armour -= damage;
        if (part.armour < 1) {
            // The point is copied: the legs' point is the machine's position.
            const float at[3] = {point[0], point[1], point[2]};
            BreakPart(base, category, at);
        }
        break;
    }
    if (base == SIDE_OPPONENT) {
        opponentDecisionTimer = stun * 10;
        enemies[ENEMY_SLOT_OPPONENT].armour = machine.armour;
    }
}

// --- Knock-back -----------------------------------------------------------

// A victim at its load capacity, or within one of it, would divide by zero.
float NonZero(float divisor) { return divisor == 0.0f ? 1.0f : divisor; }

void KnockBackMachine(Machine& victim, int power, float forwardX, float forwardZ) {
    const float margin = NonZero((float)victim.loadMargin / 500.0f);
    victim.knockback[0] = (float)power * forwardX / margin;
    victim.knockback[2] = (float)power * forwardZ / margin;
    if (victim.jumpFrames < 1) {
        victim.fallSpeed = 0.0f;
        const float half = NonZero((float)(victim.loadMargin / 2));
        float lift = (float)power / half;
        if (lift < 0.2f) lift = 0.2f;
        victim.knockback[1] = lift;
    }
    victim.knockbackFrames = power / 2;
}

void KnockBackEnemy(Enemy& victim, int power, float forwardX, float forwardZ) {
    victim.knockback[0] = (float)power * forwardX / 2.0f;
    victim.knockback[2] = (float)power * forwardZ / 2.0f;
    if (victim.jumpFrames < 1) {
        victim.fallSpeed = 0.0f;
        float lift = (float)power / 300.0f;
        if (lift < 0.2f) lift = 0.2f;
        victim.knockback[1] = lift;
    }
    victim.knockbackFrames = power / 2;
}

// --- Blade clash ----------------------------------------------------------

bool ClashesWith(const Machine& machine, int hand) { return machine.clashHand == 2 || machine.clashHand == hand; }

Model* ArmModel(int side, int hand) { return Slot(BaseOfSide(side), PART_RIGHT_ARM + hand).model; }

const PartSlot& Weapon(int side, int hand) { return Slot(BaseOfSide(side), PART_RIGHT_WEAPON + hand); }

void SetArmMotions(int side, int motion) {
    Model::SetMotion(ArmModel(side, 0), motion);
    Model::SetMotion(ArmModel(side, 1), motion);
}

void SetClashingArmMotions(int side, int motion) {
    for (int hand = 0; hand < 2; hand++) {
        if (ClashesWith(machines[side], hand)) Model::SetMotion(ArmModel(side, hand), motion);
    }
}

void EndBladeClash() {
    for (Machine& machine : machines) {
        machine.busyFrames = 0.0f;
        machine.clashFrames = 0;
        machine.clashHand = -1;
    }
}

// A destroyed machine cannot clash: the blades part and the arms drop.
void EndBladeClashByDestruction() {
    if (machines[0].clashFrames == 0) return;
    SetClashingArmMotions(0, 0);
    SetClashingArmMotions(1, 0);
    EndBladeClash();
}

void StartBladeClash() {
    Machine& player = machines[0];
    Machine& opponent = machines[1];
    Model::SetMotion(Slot(SIDE_PLAYER, PART_LEGS).model, LEGS_BOOST);
    Model::SetMotion(Slot(SIDE_OPPONENT, PART_LEGS).model, LEGS_BOOST);
    SetClashingArmMotions(0, 4);
    SetClashingArmMotions(1, 4);
    opponent.yaw = player.yaw + 3.14f;
    player.busyFrames = 10.0f;
    opponent.busyFrames = 10.0f;
}

void PlayerMashes() {
    Machine& player = machines[0];
    const uint8_t buttons[2] = {BUTTON_Z, BUTTON_X};
    for (int hand = 0; hand < 2; hand++) {
        if (!ClashesWith(player, hand)) continue;
        if (GetButton(buttons[hand]) == BUTTON_STATE_PRESSED) player.clashFrames -= Weapon(0, hand).auxInt6 / 100;
    }
}

void OpponentMashes() {
    Machine& opponent = machines[1];
    for (int hand = 0; hand < 2; hand++) {
        if (!ClashesWith(opponent, hand)) continue;
        if (GameRand() % 100 - opponentPersonality.melee > 10 && GameRand() % 100 - opponentPersonality.move > 10) {
            opponent.clashFrames -= Weapon(1, hand).auxInt6 / 100;
        }
    }
}

// The blades grind: the arm holds near the end of its swing and sparks fly
// between the two machines.
void GrindBlade(int side, int hand) {
    Model* arm = ArmModel(side, hand);
    if (arm) {
        if (arm->frame < 100) {
            arm->frame += 1;
        } else {
            arm->frame = 95;
        }
    }
    const Machine& player = machines[0];
    const Vector3 at = {player.position[0] - 0.8f * std::sin(player.yaw), player.position[1] + 0.8f,
                        player.position[2] - 0.8f * std::cos(player.yaw)};
    const Vector3 still = {0.0f, 0.0f, 0.0f};
    const float* colour = weaponActions[side][hand].bladeColour;
    for (int i = 0; i < 3; i++) {
        Vector3 velocity;
        velocity.x = RandomOffset(0.01f);
        velocity.y = RandomOffset(0.01f);
        velocity.z = RandomOffset(0.01f);
        SpawnParticle(1, 0, 1.0f, 5, 0.0f, 50, 0.5f, &at, &velocity, &still, colour[0], colour[1], colour[2], 0.2f,
                      PARTICLE_MODE_NORMAL);
    }
}

int ClashingPower(int side) {
    int power = 0;
    for (int hand = 0; hand < 2; hand++) {
        if (ClashesWith(machines[side], hand)) power += Weapon(side, hand).auxInt6;
    }
    return power;
}

// The victim of a knock-back by side: the player's machine is target -1.
int KnockbackTarget(int side) { return side == 0 ? -1 : ENEMY_SLOT_OPPONENT; }

void WinBladeClash(int winner) {
    const int loser = 1 - winner;
    SetArmMotions(winner, 0);
    SetClashingArmMotions(winner, 4);
    SetArmMotions(loser, 0);
    const int damage = ClashingPower(0) + ClashingPower(1);
    const float* p = machines[loser].position;
    ApplyHitToMachine(BaseOfSide(loser), damage, 20, p[0], p[1] + 2.0f, p[2]);
    for (int hand = 0; hand < 2; hand++) {
        if (ClashesWith(machines[winner], hand)) PlayMeleeHitSound(Weapon(winner, hand).auxInt5);
    }
    StartKnockback(KnockbackTarget(loser));
}

}  // namespace

// --- Public routines ------------------------------------------------------

void ApplyHitToMachine(int base, int damage, int stun, float x, float y, float z) {
    const int side = SideOfBase(base);
    Machine& machine = machines[side];
    // Still reeling from the last hit, or out of reach in a phase spin.
    if (machine.stunFrames >= 2 || machine.spinDirection != 0) return;
    if (Model::GetMotion(Slot(base, PART_RIGHT_ARM).model) == 2) {
        GuardHit(machine, Slot(base, PART_RIGHT_WEAPON), damage, x, y, z);
    } else if (Model::GetMotion(Slot(base, PART_LEFT_ARM).model) == 2) {
        GuardHit(machine, Slot(base, PART_LEFT_WEAPON), damage, x, y, z);
    } else if (SpecialTimer(side) >= 361) {
        // A barrier or ex-boost is up.
        const int through = damage - Slot(base, PART_BODY).auxInt6;
        if (through > 0) machine.armour -= through;
    } else {
        ArmourHit(base, machine, damage, stun, x, y, z);
    }
    machine.stunFrames = stun;
    machine.busyFrames = (float)stun;
}

void ApplyKnockbackVelocity(Machine* machine) {
    if (machine->knockbackFrames > 0) {
        machine->knockbackFrames -= 1;
        for (int axis = 0; axis < 3; axis++) machine->displacement[axis] += machine->knockback[axis];
    }
}

void StartKnockback(int target) {
    // The attacker is always the other side, pushing along its forward axis
    // with its legs' punch power.
    const int attacker = target == -1 ? SIDE_OPPONENT : SIDE_PLAYER;
    const int power = Slot(attacker, PART_LEGS).auxInt6;
    const Model* body = Slot(attacker, PART_BODY).model;
    const float forwardX = body ? body->world.m[2][0] : 0.0f;
    const float forwardZ = body ? body->world.m[2][2] : 0.0f;
    if (target == -1) {
        KnockBackMachine(machines[0], power, forwardX, forwardZ);
    } else if (target == ENEMY_SLOT_OPPONENT) {
        KnockBackMachine(machines[1], power, forwardX, forwardZ);
    } else if (target >= 0 && target < ENEMY_MISSION_SLOTS) {
        KnockBackEnemy(enemies[target], power, forwardX, forwardZ);
    }
}

void UpdateBladeClash() {
    Machine& player = machines[0];
    Machine& opponent = machines[1];
    if (player.clashFrames == 0) return;
    if (player.armour <= 0 || opponent.armour <= 0) {
        EndBladeClashByDestruction();
        return;
    }
    if (opponent.yaw != player.yaw + 3.14f) StartBladeClash();
    if (!IsSoundEffectPlaying(SOUND_SPARK)) PlaySoundEffect(SOUND_SPARK, 0);
    PlayerMashes();
    OpponentMashes();
    for (int side = 0; side < 2; side++) {
        for (int hand = 0; hand < 2; hand++) {
            if (ClashesWith(machines[side], hand)) GrindBlade(side, hand);
        }
        if (machines[side].clashFrames < 1) WinBladeClash(side);
    }
    // Neither side giving way: both are thrown apart.
    player.busyFrames += 1.0f;
    if (player.busyFrames >= 500.0f) {
        StartKnockback(-1);
        StartKnockback(ENEMY_SLOT_OPPONENT);
        player.clashFrames = 0;
    }
    if (player.clashFrames < 1 || opponent.clashFrames < 1 || player.knockbackFrames > 0 ||
        opponent.knockbackFrames > 0 || opponentDistance > 5.0f) {
        EndBladeClash();
    }
}

void UpdateMachineDestroyed(int base) {
    const int side = SideOfBase(base);
    Machine& machine = machines[side];
    EndBladeClashByDestruction();
    // A machine destroyed late in a step boost skips the start: it keeps its
    // motions and its special, and no wreck sequence starts for it.
    if (Model::GetMotion(partSlots[base + PART_LEGS].model) != LEGS_KNEEL && machine.stepFrames < 10) {
        Model::SetMotion(partSlots[base + PART_LEGS].model, LEGS_KNEEL);
        Model::SetMotion(partSlots[base + PART_RIGHT_ARM].model, 0);
        Model::SetMotion(partSlots[base + PART_LEFT_ARM].model, 0);
        Model::SetMotion(partSlots[base + PART_BOOSTER].model, 0);
        weaponActions[side][2].state = 0;
        wreckExplosions[0].state = 1;
        wreckExplosions[0].frames = 0;
    }
    UpdateWreckExplosions(machine.position[0], machine.position[1], machine.position[2]);
    machine.armour = 0;
    // The counter holds at its top rather than wrap back through the
    // destruction's early updates.
    if (machine.stepFrames < INT16_MAX) machine.stepFrames += 1;

    if (side == 0) {
        SoundStream::SetVolume(musicStream, 255 - machine.stepFrames);
        if (machine.stepFrames > 180 && currentScene != SCENE_ARENA_BATTLE) {
            SoundStream::SetVolume(musicStream, 0);
            machine.stepFrames = 0;
            SoundStream::Stop(musicStream);
            EnterGameOver();
        }
    } else {
        Machine& player = machines[0];
        if (player.lockTarget == ENEMY_SLOT_OPPONENT) {
            player.lockTarget = -1;
            player.meleeTarget = -1;
        }
        // Lock-on never lets go of a dead melee target by itself.
        if (player.meleeTarget == ENEMY_SLOT_OPPONENT) player.meleeTarget = -1;
        // The rival counts as a kill once its wreck has burnt out: wreck entry
        // 0 is shared with broken legs and dying enemies, so it may still be
        // busy at update 121. The mirror slot's active flag makes it count once.
        Enemy& mirror = enemies[ENEMY_SLOT_OPPONENT];
        if (machine.stepFrames >= 121 && wreckExplosions[0].state == EXPLOSION_FREE && mirror.active) {
            defeatCount += 1;
            mirror.armour = 0;
            mirror.active = 0;
            // The mission no longer draws the wreck; undrawn, it must not
            // stand in the player's way either.
            if (currentScene == SCENE_MISSION_BATTLE) ParkOpponentMachine();
        }
    }
    if (machine.stepFrames >= 123) SpawnWreckSmoke(machine);
}
