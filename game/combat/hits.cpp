#include "game/combat/hits.h"

#include "engine/model.h"
#include "engine/music.h"
#include "engine/particle.h"
#include "game/combat/enemies.h"
#include "game/combat/explosions.h"
#include "game/combat/machine.h"
#include "game/combat/mission_battle.h"
#include "game/parts/part_slots.h"
#include "game/shell/scene.h"
#include "game/shell/title.h"
#include "platform/os/game_rand.h"

namespace {

float RandomOffset(float unit) { return (float)(GameRand() % 100 - 50) * unit; }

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

}  // namespace

void ApplyKnockbackVelocity(Machine* machine) {
    if (machine->knockbackFrames > 0) {
        machine->knockbackFrames -= 1;
        for (int axis = 0; axis < 3; axis++) machine->displacement[axis] += machine->knockback[axis];
    }
}

// The blade clash and the hits themselves are still to come.
void StartKnockback(int) {}

void UpdateBladeClash() {}

void ApplyHitToMachine(int, int, int, float, float, float) {}

void UpdateMachineDestroyed(int base) {
    const int side = SideOfBase(base);
    Machine& machine = machines[side];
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
    machine.stepFrames += 1;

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
        // The rival counts as a kill only once its wreck has burnt out.
        if (machine.stepFrames == 121 && wreckExplosions[0].state == EXPLOSION_FREE) {
            defeatCount += 1;
            enemies[ENEMY_SLOT_OPPONENT].armour = 0;
            enemies[ENEMY_SLOT_OPPONENT].active = 0;
        }
    }
    if (machine.stepFrames >= 123) SpawnWreckSmoke(machine);
}
