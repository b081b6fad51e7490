/*
 * Runs the mission enemies from set-up to burnt-out wreck. In each update the rules of an enemy's
 * kind and its knock-back gather movement in displacement, the terrain step can cancel that for
 * ground kinds, and MoveEnemies applies what is left and clears it. An enemy whose armour is below
 * 1 skips its kind's rules and goes through the death sequence, which ends by hurting its
 * neighbours and freeing the slot. The model's current motion number doubles as state for the
 * walkers and the boss, so switching a motion can also change which rule runs next. Shots and
 * wreck explosions come from shared pools taken in rotation.
 */
#include "game/combat/enemies.h"

#include <cmath>

#include "engine/model.h"
#include "engine/picking.h"
#include "engine/qmd_model.h"
#include "engine/sound.h"
#include "game/combat/body_weapons.h"
#include "game/combat/explosions.h"
#include "game/combat/hits.h"
#include "game/combat/lock_on.h"
#include "game/combat/machine.h"
#include "game/combat/mission_battle.h"
#include "game/combat/shots.h"
#include "game/combat/stage.h"
#include "game/parts/part_slots.h"
#include "game/shell/sound_table.h"
#include "platform/os/game_rand.h"

Enemy enemies[ENEMY_SLOT_COUNT];

namespace {

// First index into shots and nextShotIndex; the enemies here share that one pool.
constexpr int ENEMY_SIDE = 1;
constexpr int NO_MOTION = -1;
constexpr int NO_BONE = -1;
constexpr float TERRAIN_RAY_RANGE = 100.0f;
constexpr float WALL_REACH = 3.0f;

// What InitEnemy copies into a slot. Several kinds share a model file and differ only in these
// values.
struct EnemySetup {
    const char* model;
    int32_t armour;
    int16_t shotPower;
    float shotRange;
    // Multiplied by a model row that carries the scale, so compare kinds by speed times scale: a
    // spider's step is 5 * 0.01 = 0.05 of displacement, a big spider's would be 6 * 0.02 = 0.12.
    // MoveEnemies then halves it.
    float speed;
    float scale;
    // The tint is read only when this is set; it becomes the ambient colour of the model's
    // material 0.
    bool tinted;
    float tint[3];
};

// By EnemyKind; entry 0 stands for no kind.
const EnemySetup ENEMY_SETUPS[9] = {
    {nullptr, 0, 0, 0.0f, 0.0f, 0.0f, false, {0.0f, 0.0f, 0.0f}},
    {"DATA\\ENEMY\\Spider.QMD", 500, 30, 60.0f, 5.0f, 0.01f, true, {0.1f, 0.1f, 0.5f}},
    {"DATA\\ENEMY\\Heri.QMD", 200, 5, 120.0f, 10.0f, 0.01f, false, {0.0f, 0.0f, 0.0f}},
    {"DATA\\ENEMY\\Spider.QMD", 800, 100, 80.0f, 8.0f, 0.01f, true, {0.5f, 0.1f, 0.1f}},
    {"DATA\\ENEMY\\Spider.QMD", 1200, 500, 40.0f, 6.0f, 0.02f, true, {0.1f, 0.5f, 0.1f}},
    {"DATA\\ENEMY\\Heri.QMD", 500, 50, 150.0f, 12.0f, 0.02f, true, {0.1f, 0.1f, 1.0f}},
    {"DATA\\ENEMY\\Vix.QMD", 1500, 10, 150.0f, 6.0f, 0.01f, true, {1.0f, 0.5f, 0.0f}},
    {"DATA\\ENEMY\\Vix.QMD", 2100, 70, 180.0f, 10.0f, 0.01f, true, {0.6f, 0.6f, 1.0f}},
    {"DATA\\ENEMY\\Bitter.QMD", 6500, 50, 150.0f, 2.0f, 0.1f, true, {0.7f, 0.2f, 0.2f}},
};

bool IsMissionSlot(int slot) { return slot >= 0 && slot < ENEMY_MISSION_SLOTS; }

bool IsSpider(int kind) { return kind == ENEMY_SPIDER || kind == ENEMY_RED_SPIDER || kind == ENEMY_BIG_SPIDER; }
bool IsHelicopter(int kind) { return kind == ENEMY_HELICOPTER || kind == ENEMY_BIG_HELICOPTER; }
bool IsWalker(int kind) { return kind == ENEMY_WALKER || kind == ENEMY_HEAVY_WALKER; }
// The kinds that walk on the stage mesh.
bool IsGroundKind(int kind) { return IsSpider(kind) || IsWalker(kind); }

Machine& Player() { return machines[0]; }
bool PlayerStunned() { return Player().stunFrames > 0; }

int CurrentMotion(int slot) { return Model::GetMotion(enemies[slot].model); }
// Setting a motion restarts it; the rules only ever change one. Returns
// whether it changed, for the sounds that go with a switch.
bool ChangeMotion(int slot, int motion) {
    Model* model = enemies[slot].model;
    // NO_MOTION is negative, so callers can pass it to keep the current motion.
    if (motion < 0 || !model || Model::GetMotion(model) == motion) return false;
    Model::SetMotion(model, motion);
    return true;
}

void PlaceModel(Enemy& e) {
    Model::SetPosition(e.model, e.position[0], e.position[1], e.position[2]);
    Model::SetScale(e.model, e.scale);
    Model::AdvanceFrame(e.model);
    Model::SetAngle(e.model, 0.0f, e.yaw, 0.0f);
}

// Callers may ask for this on every update, because a running jump is left alone. Starting at 30
// gives 19 counts of rise motion (31 to 49) before UpdateEnemyJump begins to lift at 50.
void StartJump(Enemy& e) {
    if (e.jumpFrames < 1) e.jumpFrames = 30;
}

// Half a unit above someone's feet: where shots aim at the player, and
// where an enemy without a model fires and strikes from.
void AboveFeet(const float feet[3], float out[3]) {
    out[0] = feet[0];
    out[1] = feet[1] + 0.5f;
    out[2] = feet[2];
}

// The world position of one of the model's bones.
void BonePosition(const Enemy& e, int bone, float out[3]) {
    if (bone == NO_BONE || !e.model) {
        AboveFeet(e.position, out);
        return;
    }
    Matrix world;
    GetModelBoneWorld(&world, e.model, bone);
    // Row 3 of the world matrix holds the translation.
    for (int axis = 0; axis < 3; axis++) out[axis] = world.m[3][axis];
}

// The level distance to the player and the unit direction to them; on the
// player's own spot there is no direction and (0, 0) stands for it.
float BearingToPlayer(const Enemy& e, float* ux, float* uz) {
    const float dx = Player().position[0] - e.position[0];
    const float dz = Player().position[2] - e.position[2];
    const float d = std::sqrt(dx * dx + dz * dz);
    *ux = 0.0f;
    *uz = 0.0f;
    // Without this test the player's own spot would divide by zero and put NaN into yaw and
    // displacement.
    if (d > 0.0f) {
        *ux = dx / d;
        *uz = dz / d;
    }
    return d;
}

// Measured in three dimensions, unlike BearingToPlayer's level distance: a player hovering
// overhead can be at level distance 0 and still be out of reach here.
bool WithinOfPlayer(const float point[3], float r) {
    const float* p = Player().position;
    return IsWithinDistance(point[0], point[1], point[2], p[0], p[1], p[2], r) == 1;
}

// Moves along the model's side row, m[0], where StepEnemyForward uses m[2]. It adds to
// displacement, so several calls in one update add up, which the boss's dodge relies on.
void Strafe(int slot, int motion, float direction) {
    ChangeMotion(slot, motion);
    Enemy& e = enemies[slot];
    if (!e.model) return;
    e.displacement[0] += direction * e.speed * e.model->world.m[0][0];
    e.displacement[2] += direction * e.speed * e.model->world.m[0][2];
}

// The walkers' strike at close range: counted up every update, landing once
// the count passes strikeAfter.
void WalkerMelee(int slot, int strikeAfter, int damage, int hitSound) {
    Enemy& e = enemies[slot];
    e.aiCounter += 1;
    const int motion = CurrentMotion(slot);
    // A strike begun during a jump (11 or 12) uses motion 13, otherwise 5. The swing sounds only
    // on the update that switches.
    if (ChangeMotion(slot, motion == 12 || motion == 11 ? 13 : 5)) PlaySwingSound(0);
    // With strikeAfter 8 the ninth update lands the hit and restarts the count. The count is not
    // capped while the player is out of reach, so after a long wait the hit lands as soon as they
    // come within 2.
    if (WithinOfPlayer(e.position, 2.0f) && e.aiCounter > strikeAfter) {
        e.aiCounter = 0;
        ApplyHitToMachine(SIDE_PLAYER, damage, 150, e.position[0], e.position[1], e.position[2]);
        PlayMeleeHitSound(hitSound);
    }
}

// Motions 5 and 13 are the strikes and 12 is the airborne part of a jump; in these a walker
// neither turns, steps nor shoots.
bool WalkerBusy(int slot) {
    const int motion = CurrentMotion(slot);
    return motion == 5 || motion == 13 || motion == 12;
}

void UpdateSpider(int slot, float d, float ux, float uz) {
    Enemy& e = enemies[slot];
    // Runs before the alertness test, so a jump already under way carries on even when the player
    // gets far away.
    UpdateEnemyJump(slot, 0.6f, 5, 4);
    // An unhurt spider ignores a player this far off; a hurt one stays alert.
    if (!(d < 50.0f || e.armour < e.maxArmour)) return;
    // 0.99 allows about 8 degrees to either side. A turn is 0.03 radians per update, under 2
    // degrees, so the spider cannot swing past the window in one update.
    if (!IsEnemyFacingPlayer(slot, 0.99f)) {
        TurnEnemyToward(slot, 0.06f, ux, uz, 3);
    } else if (d >= 10.0f) {
        // The big spider jumps on the spot instead of walking. For the others the speed picks the
        // walking motion: 5 gives motion 2, the red spider's 8 gives motion 3.
        if (e.kind == ENEMY_BIG_SPIDER) StartJump(e);
        else StepEnemyForward(slot, e.speed <= 5.0f ? 2 : 3);
    } else if (e.kind == ENEMY_BIG_SPIDER) {
        FireEnemyShot(slot, SHOT_BAZOOKA, 100, NO_MOTION, 5, 0);
    } else if (e.kind == ENEMY_RED_SPIDER) {
        FireEnemyShot(slot, SHOT_RIFLE, 30, NO_MOTION, 5, 0);
    } else {
        FireEnemyShot(slot, SHOT_MACHINE_GUN, 20, 1, 5, 0);
    }
}

void UpdateHelicopter(int slot, float d, float ux, float uz) {
    const Enemy& e = enemies[slot];
    if (!IsEnemyFacingPlayer(slot, 0.79f)) {
        StepEnemyForward(slot, NO_MOTION);
        // While the player is outside the front arc it flies straight on and turns only in these
        // bands. After a pass it therefore keeps going until it is more than 50 away, then comes
        // about.
        if (d > 50.0f || (d > 15.0f && d < 20.0f)) TurnEnemyToward(slot, 0.06f, ux, uz, NO_MOTION);
    } else if (e.kind == ENEMY_BIG_HELICOPTER) {
        // FireEnemyShot counts its cooldown per call, so the 40 runs down only while the player is
        // between 30 and 80 away.
        if (d > 30.0f && d < 80.0f) FireEnemyShot(slot, SHOT_DIRECT_MISSILE, 40, NO_MOTION, NO_BONE, 0);
        StepEnemyForward(slot, NO_MOTION);
        TurnEnemyToward(slot, 0.02f, ux, uz, NO_MOTION);
    } else if (d >= 20.0f || d <= 10.0f) {
        // The small helicopter holds its place only between 10 and 20 away, where it fires; nearer
        // or farther it flies forward.
        StepEnemyForward(slot, NO_MOTION);
    } else {
        FireEnemyShot(slot, SHOT_MACHINE_GUN, 10, NO_MOTION, NO_BONE, 0);
    }
}

void UpdateWalker(int slot, float d, float ux, float uz) {
    Enemy& e = enemies[slot];
    const int motion = CurrentMotion(slot);
    const bool striking = motion == 5 || motion == 13;
    // During a strike the jump gets NO_MOTION, so it still lifts the walker without replacing the
    // strike's motion.
    UpdateEnemyJump(slot, 0.8f, striking ? NO_MOTION : 11, striking ? NO_MOTION : 12);
    if (!IsEnemyFacingPlayer(slot, 0.79f)) {
        if (!WalkerBusy(slot)) TurnEnemyToward(slot, 0.06f, ux, uz, 3);
    } else if (d >= 2.0f || PlayerStunned()) {
        if (WalkerBusy(slot)) return;
        if (d >= 10.0f) StepEnemyForward(slot, 2);
        else FireEnemyShot(slot, SHOT_LASER, 50, 8, 6, 0);
        // Reached only when the walker is not busy, so it does not ask for another jump in mid-air
        // or during a strike.
        if (Player().position[1] - e.position[1] > 1.0f) StartJump(e);
    } else {
        WalkerMelee(slot, 8, 300, 2);
    }
}

// The heavy walker's charge (motion 6) and its strike (motion 7).
void UpdateHeavyWalkerCharge(int slot, float d, float ux, float uz) {
    Enemy& e = enemies[slot];
    TurnEnemyToward(slot, 0.08f, ux, uz, NO_MOTION);
    if (CurrentMotion(slot) == 6) {
        PlaySoundEffect(SOUND_BOOST_MOVE, 1);
        // Four steps add up to 4 * 10 * 0.01 = 0.4 of displacement, which is 0.2 units per update
        // once halved.
        for (int i = 0; i < 4; i++) StepEnemyForward(slot, NO_MOTION);
    }
    if (CurrentMotion(slot) == 7) StopSoundEffect(SOUND_BOOST_MOVE);
    if (d < 2.0f) {
        e.aiCounter += 1;
        if (ChangeMotion(slot, 7)) PlaySoundEffect(SOUND_PUNCH, 0);
    }
    // The count rises only within a level distance of 2, so the blow lands on the sixth such
    // update and then needs six more.
    if (WithinOfPlayer(e.position, 2.0f) && e.aiCounter > 5) {
        e.aiCounter = 0;
        ApplyHitToMachine(SIDE_PLAYER, 500, 150, e.position[0], e.position[1], e.position[2]);
        PlaySoundEffect(SOUND_SLASH, 0);
    }
}

void UpdateHeavyWalker(int slot, float d, float ux, float uz) {
    Enemy& e = enemies[slot];
    int motion = CurrentMotion(slot);
    // The motion is the charge's only state. Leaving here also skips UpdateEnemyJump, so a jump in
    // progress stands still during a charge.
    if (motion == 6 || motion == 7) {
        UpdateHeavyWalkerCharge(slot, d, ux, uz);
        return;
    }
    const bool keepsMotion = motion == 5 || motion == 13 || motion == 7;
    UpdateEnemyJump(slot, 0.8f, keepsMotion ? NO_MOTION : 11, keepsMotion ? NO_MOTION : 12);
    if (!IsEnemyFacingPlayer(slot, 0.79f)) {
        // Motion 4, the approach used when the aim is too loose to charge, is kept while turning;
        // otherwise the turning motion 3 takes over.
        if (!WalkerBusy(slot)) TurnEnemyToward(slot, 0.08f, ux, uz, CurrentMotion(slot) == 4 ? NO_MOTION : 3);
    } else if (d >= 2.0f || PlayerStunned()) {
        if (WalkerBusy(slot)) return;
        if (d >= 10.0f) {
            // The charge needs a tighter aim, about 27 degrees to either side against the 38 of
            // the outer test. Setting motion 6 hands the next update to UpdateHeavyWalkerCharge.
            if (IsEnemyFacingPlayer(slot, 0.89f)) {
                PlaySoundEffect(SOUND_BOOST, 0);
                StepEnemyForward(slot, 6);
            } else {
                StepEnemyForward(slot, 4);
            }
        } else {
            FireEnemyShot(slot, SHOT_MACHINE_GUN, 5, 8, 6, 0);
        }
        if (Player().position[1] - e.position[1] > 2.0f) {
            StartJump(e);
            // Two extra steps carry the walker toward a player high above, on every update that
            // gets here and not only when the jump starts.
            StepEnemyForward(slot, NO_MOTION);
            StepEnemyForward(slot, NO_MOTION);
        }
    } else {
        WalkerMelee(slot, 10, 300, 2);
    }
}

// The boss's climb toward 3 above the player while it moves; nothing on the
// player's own point, where there is no direction to climb along.
float BossClimb(const Enemy& e, float d3) {
    if (d3 == 0.0f) return 0.0f;
    // Negative once the boss is more than 3 above the player, so it also sinks. With the boss at
    // height 5, the player at 10, a distance of 16 and speed 2 this gives (8 / 16) * 2 = 1 per
    // step.
    return ((Player().position[1] + 3.0f - e.position[1]) / d3) * e.speed;
}

void UpdateBossDodge(int slot, float d3) {
    Enemy& e = enemies[slot];
    // The counter runs from -60 to 0, below -30 to the right and from -29 to the left. The
    // remainder is the number of steps, so each burst starts fast and fades: at -58 it is 58 % 20
    // = 18 steps right, at -28 it is 28 % 10 = 8 steps left.
    const int left = e.aiCounter >= -29 ? -e.aiCounter % 10 : 0;
    const int right = e.aiCounter < -30 ? -e.aiCounter % 20 : 0;
    for (int i = 0; i < left; i++) {
        StrafeEnemyLeft(slot, 0);
        e.displacement[1] += BossClimb(e, d3);
    }
    for (int i = 0; i < right; i++) {
        StrafeEnemyRight(slot, 0);
        e.displacement[1] += BossClimb(e, d3);
    }
    // UpdateBoss has already added one in the same update, so the dodge passes two counts per
    // update and lasts about 30 updates.
    e.aiCounter += 1;
    // Below 5000 armour the counter jumps to 150, past the 101 that would start another dodge, and
    // can climb to the chase and melee above 200. Otherwise it returns to 0 and the shooting and
    // dodging repeat.
    if (e.aiCounter >= -1 && e.armour < 5000) e.aiCounter = 150;
}

void UpdateBossMelee(int slot) {
    Enemy& e = enemies[slot];
    // For a living boss deathFrames times the sequence of swings. From 0, an unbroken melee lasts
    // about 100 updates until aiCounter passes 300, so the last swing above 160 needs counts left
    // over from a barrage or an earlier melee.
    e.deathFrames += 1;
    int bone = 0;
    if (e.deathFrames < 10) {
        if (ChangeMotion(slot, 4)) {
            PlaySoundEffect(SOUND_BLADE, 0);
            bone = 6;
        }
    } else if (e.deathFrames > 80 && e.deathFrames < 160) {
        if (ChangeMotion(slot, 5)) {
            PlaySoundEffect(SOUND_BLADE, 0);
            bone = 4;
        }
    } else if (e.deathFrames > 160) {
        if (ChangeMotion(slot, 8)) {
            PlaySoundEffect(SOUND_BLADE, 0);
            bone = 6;
        }
    }
    const int motion = CurrentMotion(slot);
    if (motion == 3 || motion == 4 || motion == 5) {
        // The blade reaches three of the bone's forward rows out.
        float point[3];
        if (e.model) {
            Matrix world;
            GetModelBoneWorld(&world, e.model, bone);
            for (int axis = 0; axis < 3; axis++) point[axis] = world.m[3][axis] - 3.0f * world.m[2][axis];
        } else {
            AboveFeet(e.position, point);
        }
        // The stun test keeps one swing from hitting on every update while the player is still
        // reeling.
        if (Player().stunFrames < 1 && WithinOfPlayer(point, 13.0f)) {
            ApplyHitToMachine(SIDE_PLAYER, 600, 50, point[0], point[1], point[2]);
            PlaySoundEffect(SOUND_SLASH, 0);
        }
    }
    if (e.aiCounter > 300) {
        e.deathFrames = 0;
        e.aiCounter = 0;
    }
}

void UpdateBoss(int slot, float d, float ux, float uz) {
    Enemy& e = enemies[slot];
    const float* p = Player().position;
    const float ex = p[0] - e.position[0];
    const float ey = p[1] - e.position[1];
    const float ez = p[2] - e.position[2];
    const float d3 = std::sqrt(ex * ex + ey * ey + ez * ez);
    if (!IsEnemyFacingPlayer(slot, 0.79f)) {
        // From 150 up the boss no longer turns after a player who leaves its front arc; below 4000
        // armour it answers with the barrage instead.
        if (e.aiCounter < 150) {
            TurnEnemyToward(slot, 0.09f, ux, uz, NO_MOTION);
        } else if (e.aiCounter > 150 && e.armour < 4000) {
            // The barrage while the player is behind it: a shot every update
            // at a random point around it.
            e.deathFrames += 1;
            ChangeMotion(slot, 3);
            if (!IsSoundEffectPlaying(SOUND_EX_BOOST)) PlaySoundEffect(SOUND_EX_BOOST, 0);
            FireEnemyShot(slot, SHOT_DIFFUSION_LASER, 0, NO_MOTION, NO_BONE, 1);
            // Clearing aiCounter ends the barrage and lets the boss turn again, since turning
            // needs a count below 150.
            if (e.deathFrames > 100) {
                e.deathFrames = 0;
                e.aiCounter = 0;
            }
        }
    } else {
        // Counts only while the player is in front, so the boss's phases pause whenever they get
        // behind it.
        e.aiCounter += 1;
        if (d > 30.0f && d < 80.0f) FireEnemyShot(slot, SHOT_BIT, 80, NO_MOTION, NO_BONE, 0);
        if (e.aiCounter == 101) {
            PlaySoundEffect(SOUND_BOOST_MOVE, 0);
            e.aiCounter = -60;
        }
        // Tested after the reset to -60, so the dodge begins in the same update.
        if (e.aiCounter < 0) UpdateBossDodge(slot, d3);
        if (e.aiCounter > 200 && d > 12.0f && e.armour < 5000 && d3 != 0.0f) {
            if (CurrentMotion(slot) == 0) ChangeMotion(slot, 1);
            // Assigned rather than added, so the chase replaces any other movement of this update.
            // The speed is not multiplied by the model's scale here, which makes this far faster
            // than a normal step.
            e.displacement[0] = (ex / d3) * e.speed;
            e.displacement[1] = ((ey + 3.0f) / d3) * e.speed;
            e.displacement[2] = (ez / d3) * e.speed;
        }
        if (d > 80.0f && e.aiCounter > 200) e.aiCounter = 0;
        if (d < 12.0f && e.aiCounter > 200 && e.armour < 5000) UpdateBossMelee(slot);
    }
    // It flies, but only within the combat area.
    for (int axis = 0; axis < 3; axis++) {
        // Tests the full displacement although only half is applied, so the boss stops a little
        // short of the edge. Each axis is cancelled alone, letting it slide along a border.
        const float next = e.position[axis] + e.displacement[axis];
        if (next > areaMax[axis] || next < areaMin[axis]) e.displacement[axis] = 0.0f;
    }
}

// Moves on before returning, so nextWreckExplosionIndex stays on the entry claimed last;
// UpdateDeadEnemy reads it there to see whether the wreck has burnt out.
int NextWreckEntry() {
    nextWreckExplosionIndex += 1;
    if (nextWreckExplosionIndex > WRECK_EXPLOSION_COUNT - 1) nextWreckExplosionIndex = 0;
    return nextWreckExplosionIndex;
}

void FreeSlotModel(Enemy& e) {
    FreeModel(e.model);
    // Cleared so that the next InitEnemy or FreeEnemies does not free the same model twice.
    e.model = nullptr;
}

// The end of a death: the kill, the blast on the neighbours, the slot freed.
void EndDeath(int slot) {
    Enemy& e = enemies[slot];
    if (targetCount > 0 || e.countsAsKill == 1) defeatCount += 1;
    e.deathFrames = 0;
    for (int other = 0; other < ENEMY_MISSION_SLOTS; other++) {
        if (other == slot) continue;
        const float* q = enemies[other].position;
        if (IsWithinDistance(e.position[0], e.position[1], e.position[2], q[0], q[1], q[2], 5.0f))
            DamageEnemy(other, e.maxArmour / 2, 1);
    }
    // SeparateEnemies and the loop above measure distances to free slots too; far below the stage
    // this one no longer gets in anyone's way.
    e.position[1] = -100.0f;
    e.active = 0;
    FreeSlotModel(e);
}

// The boss burns on longer: its wrecks restart with its falling motion and
// four more blasts run around it every update.
void UpdateDyingBoss(Enemy& e) {
    // Motion 7 also marks that this block has run, so the wrecks and the counter restart only
    // once.
    if (Model::GetMotion(e.model) != 7) {
        Model::SetMotion(e.model, 7);
        for (int entry : {0, 2, 3, 4}) wreckExplosions[entry].state = 1;
        // The count must climb from -100 past 10 before EndDeath can run; on its way it passes 0,
        // where UpdateDeadEnemy starts one more wreck.
        e.deathFrames = -100;
    }
    const float* p = e.position;
    UpdateWreckExplosions(p[0], p[1] + 5.0f, p[2]);
    UpdateWreckExplosions(p[0], p[1] - 5.0f, p[2]);
    UpdateWreckExplosions(p[0] + 5.0f, p[1], p[2]);
    UpdateWreckExplosions(p[0] - 5.0f, p[1], p[2]);
    e.position[1] -= 0.1f;
}

void UpdateDeadEnemy(int slot) {
    Enemy& e = enemies[slot];
    Machine& player = Player();
    // A death's own count stops at 15, so a value above 20 is left over from the boss's attack
    // timer and must not pass for a death well under way.
    if (e.deathFrames > 20) e.deathFrames = 0;
    // Overkill by half the full armour cuts the death short: a red spider (800) with 100 left that
    // takes 500 falls to -400. Setting 11 skips the normal start at 0 and already satisfies the
    // wait for more than 10. Must be read before armour is set back to 0.
    if (e.armour <= -(e.maxArmour / 2)) {
        e.deathFrames = 11;
        Explosion& blast = wreckExplosions[NextWreckEntry()];
        blast.state = 1;
        blast.frames = 101;
    }
    e.armour = 0;
    // A freed slot is no target: the melee would lunge at it below the stage.
    if (player.lockTarget == slot) player.lockTarget = -1;
    if (player.meleeTarget == slot) player.meleeTarget = -1;
    if (e.deathFrames == 0) {
        Explosion& wreck = wreckExplosions[NextWreckEntry()];
        wreck.state = 1;
        wreck.frames = 0;
    }
    if (e.deathFrames < 15) e.deathFrames += 1;
    UpdateWreckExplosions(e.position[0], e.position[1], e.position[2]);
    // Both are needed: the count gives the wreck time to start, the state tells that it has burnt
    // out.
    if (wreckExplosions[nextWreckExplosionIndex].state == 0 && e.deathFrames > 10) EndDeath(slot);

    if (IsSpider(e.kind)) {
        ChangeMotion(slot, 6);
    } else if (IsWalker(e.kind)) {
        ChangeMotion(slot, 15);
    } else if (IsHelicopter(e.kind)) {
        e.position[1] -= 0.1f;
    } else if (e.kind == ENEMY_BOSS) {
        UpdateDyingBoss(e);
    }
}

// A horizontal ray from origin along (x, z); true when it meets the stage
// within reach of its start, measured level.
bool WallWithin(const Vector3& origin, float x, float z, float reach) {
    Vector3 direction{x, 0.0f, z};
    Vector3 hit;
    float range = TERRAIN_RAY_RANGE;
    if (PickMesh(stageMesh, &hit, &origin, &direction, &range) < 0) return false;
    const float hx = hit.x - origin.x;
    const float hz = hit.z - origin.z;
    // Measured to the point hit, so the result does not depend on the length of the direction,
    // which callers pass with the model's scale still in it.
    return std::sqrt(hx * hx + hz * hz) < reach;
}

void UpdateGroundContact(Enemy& e) {
    // Starts 1 above the feet, so the ground is still found when the feet have sunk slightly into
    // it.
    Vector3 origin{e.position[0], e.position[1] + 1.0f, e.position[2]};
    Vector3 down{0.0f, -1.0f, 0.0f};
    Vector3 hit;
    float range = TERRAIN_RAY_RANGE;
    if (PickMesh(stageMesh, &hit, &origin, &down, &range) < 0) return;
    if (e.position[1] > hit.y + 0.05f) {
        // Falling gains 0.02 per update. A jump's lift of 0.6 raises a spider by 0.3 per update
        // against a fall of fallSpeed + 0.1, so it climbs until fallSpeed nears 0.2, about ten
        // updates, and then comes down.
        if (e.fallSpeed < 1.0f) e.fallSpeed += 0.02f;
        e.position[1] -= e.fallSpeed + 0.1f;
        return;
    }
    e.position[1] = hit.y;
    // This landing is what ends a jump. On the ground before take-off fallSpeed is normally too
    // low to pass, so the rise counts are not cut off.
    if (e.fallSpeed > 0.5f && e.jumpFrames > 10) {
        e.jumpFrames = 0;
        e.fallSpeed = 0.0f;
        e.knockbackFrames = 0;
    }
}

void UpdateWallContact(Enemy& e) {
    // Without a model there is no forward row to look along.
    if (!e.model) return;
    // Looks from where the displacement would lead, so it has to run after the rules and the
    // knock-back have added theirs.
    const Vector3 origin{e.position[0] + e.displacement[0], e.position[1] + 1.0f,
                         e.position[2] + e.displacement[2]};
    const float fx = e.model->world.m[2][0];
    const float fz = e.model->world.m[2][2];
    if (WallWithin(origin, fx, fz, WALL_REACH)) {
        e.displacement[0] = 0.0f;
        e.displacement[2] = 0.0f;
        e.knockbackFrames = 0;
    }
    // Only knock-back drives an enemy backward, so the wall behind it matters only then.
    if (e.knockbackFrames > 0 && WallWithin(origin, -fx, -fz, WALL_REACH)) {
        e.displacement[0] = 0.0f;
        e.displacement[2] = 0.0f;
        e.knockbackFrames = 0;
    }
}

}  // namespace

void InitEnemy(int slot) {
    if (!IsMissionSlot(slot)) return;
    Enemy& e = enemies[slot];
    // A kind without a table entry would run no rule at all and die at once
    // of the armour its slot last held.
    if (e.kind < ENEMY_SPIDER || e.kind > ENEMY_BOSS) {
        e.active = 0;
        return;
    }
    const EnemySetup& setup = ENEMY_SETUPS[e.kind];
    // A reused slot may still own a model, which has to go before the pointer is overwritten.
    FreeSlotModel(e);
    e.model = LoadQmdModel(setup.model);
    e.armour = setup.armour;
    e.shotRange = setup.shotRange;
    e.shotPower = setup.shotPower;
    e.speed = setup.speed;
    if (setup.tinted) SetModelMaterialAmbient(e.model, 0, setup.tint[0], setup.tint[1], setup.tint[2]);
    e.scale = setup.scale;

    e.active = 1;
    e.countsAsKill = 0;
    e.maxArmour = e.armour;
    e.deathFrames = 0;
    e.aiCounter = 0;
    e.knockbackFrames = 0;
    // Comes last, since it puts the new model at the script's position and yaw with the scale set
    // above.
    PlaceModel(e);
}

void DamageEnemy(int slot, int damage, int stun) {
    if (!IsMissionSlot(slot)) return;
    Enemy& e = enemies[slot];
    // Stun blocks hits from 2 up: after a hit with stun 3, two updates of MoveEnemies bring it to
    // 1 and the next hit counts. Dying enemies are held at 0 armour and pass this test, so a heavy
    // hit can still trigger the overkill rule in UpdateDeadEnemy.
    if (e.active != 1 || e.armour < 0 || e.stunFrames >= 2) return;
    e.armour -= damage;
    e.stunFrames = stun;
    if (e.kind == ENEMY_SPIDER || e.kind == ENEMY_RED_SPIDER) ChangeMotion(slot, 6);
    if (IsWalker(e.kind) && damage > 500) ChangeMotion(slot, 14);
}

// The order matters: terrain has to see the displacement from both the rules and the knock-back,
// or enemies would be pushed through walls, and MoveEnemies clears it for the next update.
void UpdateEnemies() {
    SeparateEnemies();
    UpdateEnemyAI();
    UpdateEnemyKnockback();
    UpdateEnemyTerrain();
    MoveEnemies();
}

void DrawEnemies() {
    for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) {
        if (enemies[slot].active == 1 && enemies[slot].model) Model::Draw(enemies[slot].model);
    }
}

void FreeEnemies() {
    for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) {
        FreeSlotModel(enemies[slot]);
        enemies[slot].active = 0;
    }
}

void SeparateEnemies() {
    for (int i = 0; i < ENEMY_MISSION_SLOTS; i++) {
        Enemy& e = enemies[i];
        if (e.active != 1) continue;
        for (int j = 0; j < ENEMY_MISSION_SLOTS; j++) {
            if (j == i) continue;
            const float* q = enemies[j].position;
            // Slot j is not tested for being active. Contact also ends the knock-back, which
            // spares a helicopter the armour loss at its end.
            if (IsWithinDistance(e.position[0] + e.displacement[0], e.position[1] + e.displacement[1],
                                 e.position[2] + e.displacement[2], q[0], q[1], q[2], 1.5f)) {
                for (float& axis : e.displacement) axis = 0.0f;
                e.knockbackFrames = 0;
            }
        }
    }
}

void UpdateEnemyAI() {
    for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) {
        Enemy& e = enemies[slot];
        if (e.active != 1) continue;
        if (e.armour < 1) {
            UpdateDeadEnemies();
            continue;
        }
        float ux;
        float uz;
        const float d = BearingToPlayer(e, &ux, &uz);
        switch (e.kind) {
        case ENEMY_SPIDER:
        case ENEMY_RED_SPIDER:
        case ENEMY_BIG_SPIDER: UpdateSpider(slot, d, ux, uz); break;
        case ENEMY_HELICOPTER:
        case ENEMY_BIG_HELICOPTER: UpdateHelicopter(slot, d, ux, uz); break;
        case ENEMY_WALKER: UpdateWalker(slot, d, ux, uz); break;
        case ENEMY_HEAVY_WALKER: UpdateHeavyWalker(slot, d, ux, uz); break;
        case ENEMY_BOSS: UpdateBoss(slot, d, ux, uz); break;
        default: break;
        }
    }
}

void UpdateEnemyKnockback() {
    for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) {
        Enemy& e = enemies[slot];
        if (e.knockbackFrames <= 0) continue;
        // Runs down even in a free slot; only the push needs an active enemy.
        e.knockbackFrames -= 1;
        if (e.active != 1) continue;
        if (IsGroundKind(e.kind)) {
            for (int axis = 0; axis < 3; axis++) e.displacement[axis] += e.knockback[axis];
        } else if (IsHelicopter(e.kind)) {
            // A helicopter spins down while knocked about, and the crash at
            // its end costs half its armour.
            e.displacement[0] += e.knockback[0];
            e.displacement[2] += e.knockback[2];
            e.yaw += 0.5f;
            e.displacement[1] -= 0.01f;
            // Can bring armour below 1; UpdateEnemyAI then starts the death on the next update.
            if (e.knockbackFrames == 0) e.armour -= e.maxArmour / 2;
        }
    }
}

void UpdateEnemyTerrain() {
    for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) {
        Enemy& e = enemies[slot];
        if (e.active != 1 || !IsGroundKind(e.kind)) continue;
        UpdateGroundContact(e);
        UpdateWallContact(e);
        // Catches ground enemies that fell through or were thrown off the stage and drops them
        // back in from height 5.
        if (e.position[1] < -100.0f || e.position[1] > 100.0f) {
            e.position[1] = 5.0f;
            e.fallSpeed = 0.0f;
            e.knockbackFrames = 0;
        }
    }
}

void MoveEnemies() {
    for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) {
        Enemy& e = enemies[slot];
        if (e.active != 1) continue;
        if (Player().lockTarget == slot) {
            // Copied before the loop below clears it, and at full strength, not the half that is
            // applied.
            for (int axis = 0; axis < 3; axis++) lockedTargetVelocity[axis] = e.displacement[axis];
        }
        e.stunFrames -= 1;
        for (int axis = 0; axis < 3; axis++) {
            e.position[axis] += e.displacement[axis] * 0.5f;
            e.displacement[axis] = 0.0f;
        }
        PlaceModel(e);
    }
}

void UpdateDeadEnemies() {
    for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) {
        // A neighbour killed by a blast joins this same pass if its slot comes later; an earlier
        // one waits for the next pass.
        if (enemies[slot].active == 1 && enemies[slot].armour < 1) UpdateDeadEnemy(slot);
    }
}

int IsEnemyFacingPlayer(int slot, float limit) {
    const Enemy& e = enemies[slot];
    float ux;
    float uz;
    BearingToPlayer(e, &ux, &uz);
    // Dot product of the front and the direction to the player: 1 is dead ahead, 0.79 about 38
    // degrees off. On the player's own spot it is 0, which fails the positive limits used here.
    return std::sin(e.yaw) * ux + std::cos(e.yaw) * uz >= limit ? 1 : 0;
}

void TurnEnemyToward(int slot, float rate, float ux, float uz, int motion) {
    ChangeMotion(slot, motion);
    Enemy& e = enemies[slot];
    // The sign tells the side. At yaw 0 with the player toward +x, (1, 0), it is 1, so yaw grows
    // and the front swings toward +x. Zero, as with the player exactly behind, turns the negative
    // way.
    if (std::cos(e.yaw) * ux - std::sin(e.yaw) * uz <= 0.0f) e.yaw -= rate / 2.0f;
    else e.yaw += rate / 2.0f;
}

void StepEnemyForward(int slot, int motion) {
    ChangeMotion(slot, motion);
    Enemy& e = enemies[slot];
    if (!e.model) return;
    e.displacement[0] += e.speed * e.model->world.m[2][0];
    e.displacement[2] += e.speed * e.model->world.m[2][2];
}

void StrafeEnemyLeft(int slot, int motion) { Strafe(slot, motion, -1.0f); }

void StrafeEnemyRight(int slot, int motion) { Strafe(slot, motion, 1.0f); }

void UpdateEnemyJump(int slot, float lift, int riseMotion, int airMotion) {
    Enemy& e = enemies[slot];
    if (e.jumpFrames == 0) return;
    e.jumpFrames += 1;
    if (e.jumpFrames >= 1 && e.jumpFrames <= 49) {
        ChangeMotion(slot, riseMotion);
    } else if (e.jumpFrames >= 50) {
        ChangeMotion(slot, airMotion);
        // Added on every update until UpdateGroundContact sees the landing and sets jumpFrames to
        // 0; gravity grows meanwhile and wins.
        e.displacement[1] += lift;
    }
}

void FireEnemyShot(int slot, int shotKind, int cooldown, int motion, int bone, int scatter) {
    Enemy& e = enemies[slot];
    ChangeMotion(slot, motion);
    // Counts calls, not updates: after a cooldown of 20 the twentieth call fires, and an enemy
    // that stops trying keeps its count. It also runs down while the player is cloaked, so a shot
    // may follow at once when the cloak drops.
    e.fireCooldown -= 1;
    // The timer is shared by the special kinds, so the kind has to be tested too; a charging
    // barrier also makes it non-zero.
    const bool cloaked = partSlots[PART_BODY].typeCode == SPECIAL_CLOAK && SpecialTimer(0) != 0;
    if (cloaked || e.fireCooldown >= 1) return;
    int& index = nextShotIndex[ENEMY_SIDE];
    index += 1;
    if (index == SHOT_POOL_SIZE) index = 0;
    Shot& shot = shots[ENEMY_SIDE][index];
    BonePosition(e, bone, shot.position);
    if (scatter == 0) {
        AboveFeet(Player().position, shot.target);
    } else {
        // Each axis gets its own offset: a draw of 137 gives 37 - 50 = -13.
        for (int axis = 0; axis < 3; axis++) shot.target[axis] = e.position[axis] + (float)(GameRand() % 100 - 50);
    }
    shot.state = SHOT_STATE_REQUESTED;
    // Half a turn, because an enemy's front points opposite to a machine's at the same yaw.
    shot.yaw = e.yaw + 3.14f;
    shot.kind = shotKind;
    shot.targetSlot = 1;
    shot.damage = e.shotPower;
    shot.range = e.shotRange;
    // LaunchShot and AimShot receive only the side and index, so the entry has to be filled in
    // before them.
    LaunchShot(ENEMY_SIDE, index);
    AimShot(ENEMY_SIDE, index, 0.0f);
    e.fireCooldown = cooldown;
}
