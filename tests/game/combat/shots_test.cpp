// The projectile pools: launching each kind, aiming, the hits on either
// side, the ends at range and at the stage, the guidance of the homing
// kinds, bits, interceptors and shield discs, and the shots on the picture.
#include "engine/camera.h"
#include "engine/particle.h"
#include "engine/sound.h"
#include "game/combat/explosions.h"
#include "game/shell/sound_table.h"
#include "tests/game/combat/battle_fixture.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Plain aggregate, so a position or target can be written as a braced triple in a call: Fire(0, 3,
// SHOT_RIFLE, {0, 1, 0}, 0.0f, {0, 1, -10}).
struct Point {
    float x, y, z;
};

// Fixture that works on the global pools directly. Fire runs a launch from request to aim,
// UpdateShots then moves and ends the shots, and Blasts, Cursor and the pool entries show what
// came of it. Since the pools outlive a test, SetUp and TearDown put the shared indices and arrays
// back.
class Shots : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Blasts() scans the whole pool, so a blast left by an earlier test would be counted here.
        // The index goes back to 0 as well; it moves on before it is used, so the first blast of a
        // test lands in entry 1.
        std::memset(explosions, 0, sizeof explosions);
        nextExplosionIndex = 0;
        nextShotIndex[0] = nextShotIndex[1] = 0;
        SetParticleMesh(nullptr);
        // Counted last, so that meshes the base fixture holds belong to the baseline and only what
        // the test adds shows up in TearDown.
        liveMeshes = CountLiveMeshes();
    }
    void TearDown() override {
        // Has to come before the count: a freed entry keeps its mesh for the next launch, so
        // ending the shots alone would leave meshes alive.
        ClearShots();
        EXPECT_EQ(CountLiveMeshes(), liveMeshes) << "every shot gave its mesh back";
        FreeExplosionMeshes();
        std::memset(particles, 0, sizeof particles);
        nextShotIndex[0] = nextShotIndex[1] = 0;
        BattleTest::TearDown();
    }

    // The firing protocol every weapon follows.
    static Shot& Fire(int side, int index, int kind, Point from, float yaw, Point at, int damage = 100,
                      float range = 100.0f, float spread = 0.0f) {
        // The reference is to the pool entry itself. A later launch into the same entry changes
        // what the caller sees through it, which several tests make use of.
        Shot& shot = shots[side][index];
        shot.position[0] = from.x;
        shot.position[1] = from.y;
        shot.position[2] = from.z;
        shot.yaw = yaw;
        shot.damage = damage;
        shot.range = range;
        // Until the launch this holds a SHOT_ weapon kind; LaunchShot replaces it with the GUIDE_
        // value that UpdateShots steers by. That is why every launch has to write it anew.
        shot.kind = kind;
        shot.state = SHOT_STATE_REQUESTED;
        // Fills in speed, power, scale and mesh from the kind. It may also change fields set
        // above: a homing missile's range is halved, and the homing kinds get a jittered yaw.
        LaunchShot(side, index);
        shot.pitch = 0.0f;
        // Written after the launch, so the 2.0 that a bit's launch adds to target[1] is
        // overwritten here and the bit keeps exactly the point passed in.
        shot.target[0] = at.x;
        shot.target[1] = at.y;
        shot.target[2] = at.z;
        // Needs the speed from the launch and the target just stored, as the velocity is the
        // direction to the target times the speed. With a spread other than 0 it also moves the
        // stored target.
        AimShot(side, index, spread);
        return shot;
    }
    // Blasts asked of the explosion pool since the last clear.
    static int Blasts() {
        // Relies on UpdateShots leaving a requested blast in that state, so the count adds up over
        // several updates until a test zeroes the pool.
        int count = 0;
        for (const Explosion& e : explosions) count += e.state == EXPLOSION_REQUESTED ? 1 : 0;
        return count;
    }
    // Writes the active flag and the position alone. Armour, stun and knockback stay as they were,
    // so a test that reuses a slot resets those itself.
    static void PlaceEnemy(int slot, Point at, int active = 1) {
        Enemy& e = enemies[slot];
        e.active = active;
        e.position[0] = at.x;
        e.position[1] = at.y;
        e.position[2] = at.z;
    }
    static float Length(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
    // Looks at position and velocity, where a division by a zero distance would show. The angles
    // are not covered.
    static bool IsFinite(const Shot& s) {
        for (int a = 0; a < 3; a++)
            if (!std::isfinite(s.position[a]) || !std::isfinite(s.velocity[a])) return false;
        return true;
    }
    // The first random numbers the generator gives from its current state,
    // leaving the state as it was.
    static std::vector<int> NextRandoms(int count) {
        // The values hold for the very next draws, so this is called right before the function
        // whose numbers it predicts; a GameRand in between would shift them. They are raw, and the
        // caller applies the same modulo as the code under test.
        const uint32_t state = GetGameRandState();
        std::vector<int> values;
        for (int i = 0; i < count; i++) values.push_back(GameRand());
        SetGameRandState(state);
        return values;
    }
    static uint32_t Cursor(int slot) {
        uint32_t play = 0, write = 0;
        // The play cursor tells a restart from a sound left alone: a test moves it to 100, and
        // afterwards 0 means restarted and 100 untouched.
        soundEffectBuffers[slot]->GetCurrentPosition(&play, &write);
        return play;
    }

    // Baseline for the check in TearDown. A test that clears or rebuilds the pools midway may take
    // it again.
    int liveMeshes = 0;
};

}  // namespace

// Launches each kind once on both sides and compares the entry with a table row, including the
// fields a launch must leave alone.
TEST_F(Shots, LaunchSetsUpEachKind) {
    struct Case {
        int kind;
        int meshType;
        float scale, speed, power;
        int guidance;
        bool tinted;
        float red, green, blue;
        int sound;  // -1 none
        // Set for the kinds whose launch leaves a sound that is already running to play on; for
        // the others the sound starts from the beginning again.
        bool unlessPlaying = false;
        bool homing = false;  // takes the lock, turns by the jitter
    };
    const Case cases[] = {
        {SHOT_MACHINE_GUN, SHOT_MESH_BULLET, 0.5f, 1.0f, 0.0f, GUIDE_STRAIGHT, false, 0, 0, 0, SOUND_MACHINE_GUN},
        {SHOT_RIFLE, SHOT_MESH_BULLET, 1.0f, 1.3f, 1.0f, GUIDE_STRAIGHT, false, 0, 0, 0, SOUND_RIFLE},
        {SHOT_BAZOOKA, SHOT_MESH_MISSILE, 1.0f, 0.9f, 10.0f, GUIDE_STRAIGHT, false, 0, 0, 0, SOUND_BAZOOKA},
        {SHOT_HOMING_MISSILE, SHOT_MESH_MISSILE, 1.5f, 0.2f, 6.0f, GUIDE_HOMING, false, 0, 0, 0, SOUND_MISSILE, false,
         true},
        {SHOT_LASER, SHOT_MESH_LASER, 1.0f, 1.5f, 0.5f, GUIDE_SPIN, true, 1.0f, 0.7f, 0.7f, SOUND_LASER},
        {SHOT_BEAM, SHOT_MESH_LASER2, 1.3f, 1.5f, 0.5f, GUIDE_SPIN, true, 0.4f, 0.8f, 1.0f, SOUND_LASER},
        {SHOT_SHOTGUN, SHOT_MESH_BULLET, 0.8f, 1.0f, 0.0f, GUIDE_STRAIGHT, false, 0, 0, 0, SOUND_SHOT_GUN, true},
        {SHOT_PLASMA_CANNON, SHOT_MESH_LASER, 3.0f, 1.0f, 50.0f, GUIDE_PLASMA, true, 1.0f, 0.0f, 0.0f,
         SOUND_PLASMA_RIFLE},
        {SHOT_BIT, SHOT_MESH_BIT, 1.5f, 0.2f, 6.0f, GUIDE_BIT, false, 0, 0, 0, SOUND_MISSILE, false, true},
        {SHOT_BIT_LASER, SHOT_MESH_LASER, 0.5f, 1.5f, 0.0f, GUIDE_STRAIGHT, true, 0.5f, 1.0f, 0.2f, SOUND_LASER2},
        {SHOT_DIFFUSION_LASER, SHOT_MESH_LASER, 1.3f, 2.5f, 0.5f, GUIDE_SPIN, true, 0, 0, 0, -1},
        {SHOT_PLASMA_RIFLE, SHOT_MESH_LASER2, 1.3f, 1.5f, 12.5f, GUIDE_FLICKER, true, 0.8f, 0.5f, 1.0f,
         SOUND_PLASMA_RIFLE},
        {SHOT_INTERCEPTOR, SHOT_MESH_BULLET, 0.4f, 1.5f, 0.0f, GUIDE_INTERCEPT, false, 0, 0, 0, -1},
        {SHOT_ENERGY_BULLET, SHOT_MESH_LIGHT, 1.2f, 1.0f, 0.0f, GUIDE_FACE_CAMERA, true, 0.5f, 1.0f, 1.0f,
         SOUND_MACHINE_GUN},
        {SHOT_DISC_CYAN, SHOT_MESH_DISC, 1.2f, 0.0f, 0.0f, GUIDE_DISC, true, 0.5f, 1.0f, 1.0f, SOUND_HIT2},
        {SHOT_DISC_YELLOW, SHOT_MESH_DISC, 1.2f, 0.0f, 0.0f, GUIDE_DISC, true, 1.0f, 1.0f, 0.0f, SOUND_HIT2},
        {SHOT_SMALL_LASER, SHOT_MESH_LASER, 0.5f, 1.5f, 0.0f, GUIDE_STRAIGHT, true, 0.5f, 1.0f, 1.0f, SOUND_LASER,
         true},
        {SHOT_DIRECT_MISSILE, SHOT_MESH_MISSILE, 1.3f, 0.2f, 5.5f, GUIDE_DIRECT_HOMING, false, 0, 0, 0,
         SOUND_MISSILE, false, true},
    };
    // Ties the table to the enum: a kind added without a row fails here instead of going
    // unchecked.
    ASSERT_EQ(sizeof cases / sizeof cases[0], (size_t)SHOT_KIND_COUNT);
    // An arbitrary slot, different from the 99 put in targetSlot below, so a copied lock can be
    // told from an untouched field.
    Player().lockTarget = 4;
    for (int side = 0; side < 2; side++) {
        for (const Case& c : cases) {
            SCOPED_TRACE("side " + std::to_string(side) + " kind " + std::to_string(c.kind));
            // An entry of its own for each kind, so none starts with a mesh or tint left by
            // another kind.
            const int index = 10 + c.kind;
            Shot& shot = shots[side][index];
            // Marker values: 99 must survive unless the kind takes the lock, and the 3.0 below
            // must survive unless the kind is a bit.
            shot.targetSlot = 99;
            shot.target[1] = 3.0f;
            shot.position[0] = 1.0f;
            shot.yaw = 0.5f;
            shot.range = 40.0f;
            shot.kind = c.kind;
            shot.state = SHOT_STATE_REQUESTED;
            SampleSounds::Silence();
            // Three draws cover the largest need, the three colours of the diffusion laser. A
            // homing kind uses the first for its yaw.
            const std::vector<int> r = NextRandoms(3);
            LaunchShot(side, index);

            EXPECT_EQ(shot.state, SHOT_STATE_FLYING);
            // The launch has turned the weapon kind into the guidance kind.
            EXPECT_EQ(shot.kind, c.guidance);
            EXPECT_EQ(shot.meshType, c.meshType);
            ASSERT_NE(shot.mesh, nullptr);
            EXPECT_FLOAT_EQ(shot.scale, c.scale);
            EXPECT_FLOAT_EQ(shot.speed, c.speed);
            EXPECT_FLOAT_EQ(shot.power, c.power);
            const GfxMaterial* tint = GetMeshMaterial(shot.mesh, 0);
            ASSERT_NE(tint, nullptr);
            if (c.kind == SHOT_DIFFUSION_LASER) {
                // Each channel takes a draw of its own and lies between -5.0 and 4.9, so it can be
                // negative or above 1. A draw of 73 gives 73 - 50 = 23, and so 2.3.
                EXPECT_FLOAT_EQ(tint->ambient.r, (float)(r[0] % 100 - 50) * 0.1f);
                EXPECT_FLOAT_EQ(tint->ambient.g, (float)(r[1] % 100 - 50) * 0.1f);
                EXPECT_FLOAT_EQ(tint->ambient.b, (float)(r[2] % 100 - 50) * 0.1f);
            } else if (c.tinted) {
                EXPECT_FLOAT_EQ(tint->ambient.r, c.red);
                EXPECT_FLOAT_EQ(tint->ambient.g, c.green);
                EXPECT_FLOAT_EQ(tint->ambient.b, c.blue);
            }
            if (c.homing) {
                EXPECT_EQ(shot.targetSlot, 4) << "the player's lock, on either side";
                // The jitter runs from -0.25 to 0.20. A draw of 17 gives 17 % 10 - 5 = 2, and so a
                // yaw of 0.5 + 0.1 = 0.6.
                EXPECT_FLOAT_EQ(shot.yaw, 0.5f + (float)(r[0] % 10 - 5) * 0.05f);
            } else {
                EXPECT_EQ(shot.targetSlot, 99);
                EXPECT_FLOAT_EQ(shot.yaw, 0.5f);
            }
            // The launch halves the range of the homing missile alone; the bit and the direct
            // missile, though homing too, keep their 40.
            EXPECT_FLOAT_EQ(shot.range, c.kind == SHOT_HOMING_MISSILE ? 20.0f : 40.0f);
            // A bit's launch lifts its stored target by 2.0, from 3.0 to 5.0.
            EXPECT_FLOAT_EQ(shot.target[1], c.kind == SHOT_BIT ? 5.0f : 3.0f);
            EXPECT_FLOAT_EQ(shot.position[0], 1.0f);

            // Goes through the whole table, so a second sound started by mistake fails too. A row
            // with -1 matches no slot and so demands silence.
            for (int slot = 0; slot < SOUND_TABLE_SIZE; slot++) {
                EXPECT_EQ(SampleSounds::Playing(slot), slot == c.sound) << "sound " << slot;
            }
            // The rest uses c.sound as an index, which -1 cannot be.
            if (c.sound < 0) continue;
            // Launched again while its sound still plays.
            soundEffectBuffers[c.sound]->SetCurrentPosition(100);
            // The first launch left the guidance in this field, so launching again without this
            // line would read it as a weapon kind.
            shot.kind = c.kind;
            shot.state = SHOT_STATE_REQUESTED;
            LaunchShot(side, index);
            EXPECT_EQ(Cursor(c.sound), c.unlessPlaying ? 100u : 0u);
        }
    }
}

TEST_F(Shots, OnlyARequestedEntryIsLaunchedAndAStrangeKindStillFlies) {
    // LaunchShot must pass over an entry that is not requested. The mesh staying null and the kind
    // staying SHOT_RIFLE show that nothing of the launch ran.
    Shot& free = shots[0][0];
    free.kind = SHOT_RIFLE;
    free.state = SHOT_STATE_FREE;
    LaunchShot(0, 0);
    EXPECT_EQ(free.state, SHOT_STATE_FREE);
    EXPECT_EQ(free.mesh, nullptr);

    Shot& flying = shots[0][1];
    flying.kind = SHOT_RIFLE;
    flying.state = SHOT_STATE_FLYING;
    LaunchShot(0, 1);
    EXPECT_EQ(flying.kind, SHOT_RIFLE);
    EXPECT_EQ(flying.mesh, nullptr);

    // The values next to both ends of the enum and one far outside it. All three go through the
    // same entry, so its fields are set again each time.
    for (int kind : {-1, (int)SHOT_KIND_COUNT, 1000}) {
        Shot& odd = shots[1][5];
        odd.kind = kind;
        // No kind supplies a speed here, so the one set by hand has to come through the launch
        // unchanged.
        odd.speed = 0.25f;
        odd.range = 100.0f;
        odd.state = SHOT_STATE_REQUESTED;
        SampleSounds::Silence();
        LaunchShot(1, 5);
        EXPECT_EQ(odd.state, SHOT_STATE_FLYING) << kind;
        EXPECT_EQ(odd.kind, kind);
        EXPECT_EQ(odd.mesh, nullptr);
        EXPECT_EQ(odd.meshType, SHOT_MESH_NONE);
        EXPECT_FLOAT_EQ(odd.speed, 0.25f);
        for (int slot = 0; slot < SOUND_TABLE_SIZE; slot++) EXPECT_FALSE(SampleSounds::Playing(slot));
    }
    // It flies like a straight shot.
    Shot& odd = shots[1][5];
    odd.position[0] = 10.0f;
    odd.position[1] = 1.0f;
    // An update moves a shot by half its velocity: 0.4 takes x from 10.0 to 10.2.
    odd.velocity[0] = 0.4f;
    UpdateShots();
    EXPECT_FLOAT_EQ(odd.position[0], 10.2f);
    EXPECT_EQ(odd.state, SHOT_STATE_FLYING);
}

// Follows the number of live meshes through launches into one entry, a clear, a second clear and
// the shutdown.
TEST_F(Shots, AnEntryKeepsItsMeshWhileTheTypeStaysAndFreesItWhenReplaced) {
    Fire(0, 3, SHOT_RIFLE, {0, 1, 0}, 0.0f, {0, 1, -10});
    // The address is kept to tell a reused mesh from a freed and reloaded one, which the count
    // alone could not show.
    Mesh* bullet = shots[0][3].mesh;
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(CountLiveMeshes(), liveMeshes + 1);
    // Interceptor and rifle both use SHOT_MESH_BULLET, so the launch has nothing to load.
    Fire(0, 3, SHOT_INTERCEPTOR, {0, 1, 0}, 0.0f, {0, 1, -10});
    EXPECT_EQ(shots[0][3].mesh, bullet) << "the same mesh type keeps the mesh";
    EXPECT_EQ(CountLiveMeshes(), liveMeshes + 1);
    Fire(0, 3, SHOT_LASER, {0, 1, 0}, 0.0f, {0, 1, -10});
    EXPECT_EQ(shots[0][3].meshType, SHOT_MESH_LASER);
    EXPECT_EQ(CountLiveMeshes(), liveMeshes + 1) << "the bullet was freed for the laser";
    // A tint stays in the mesh until a launch of that entry changes it.
    Fire(0, 3, SHOT_SMALL_LASER, {0, 1, 0}, 0.0f, {0, 1, -10});
    // Both kinds use SHOT_MESH_LASER, so the mesh stays and still carries the green of 1.0 from
    // the small laser. The launch has to write the new tint into it, which brings green down to
    // 0.0.
    Fire(0, 3, SHOT_PLASMA_CANNON, {0, 1, 0}, 0.0f, {0, 1, -10});
    EXPECT_FLOAT_EQ(GetMeshMaterial(shots[0][3].mesh, 0)->ambient.g, 0.0f);

    Fire(1, 49, SHOT_BIT, {0, 1, 0}, 0.0f, {0, 1, -10});
    // One for the laser mesh still held by entry 3 of the player's pool and one for the bit.
    EXPECT_EQ(CountLiveMeshes(), liveMeshes + 2);
    ClearShots();
    EXPECT_EQ(CountLiveMeshes(), liveMeshes);
    for (const auto& pool : shots) {
        for (const Shot& s : pool) {
            EXPECT_EQ(s.state, SHOT_STATE_FREE);
            EXPECT_EQ(s.mesh, nullptr);
            EXPECT_EQ(s.meshType, SHOT_MESH_NONE);
        }
    }
    ClearShots();  // nothing freed twice
    EXPECT_EQ(CountLiveMeshes(), liveMeshes);

    // The shutdown frees what both pools still hold, and a later battle
    // loads afresh.
    Fire(0, 0, SHOT_BAZOOKA, {0, 1, 0}, 0.0f, {0, 1, -10});
    Fire(1, 0, SHOT_BAZOOKA, {0, 1, 0}, 0.0f, {0, 1, -10});
    EXPECT_EQ(CountLiveMeshes(), liveMeshes + 2);
    FreeMachineEffects();
    EXPECT_EQ(shots[0][0].mesh, nullptr);
    EXPECT_EQ(shots[1][0].mesh, nullptr);
    // The shutdown also released what the machine needs for its effects, so it is set up again
    // before the next launch.
    SetDefaultMachine();
    InitMachineForBattle(SIDE_PLAYER);
    // The rebuilt machine may hold a different number of meshes than at SetUp, so the baseline is
    // taken again. It is taken before the last Fire, so that shot's mesh still has to be given
    // back in TearDown.
    liveMeshes = CountLiveMeshes();
    Fire(1, 0, SHOT_BAZOOKA, {0, 1, 0}, 0.0f, {0, 1, -10});
    EXPECT_NE(shots[1][0].mesh, nullptr);
}

TEST_F(Shots, ANewStageFreesTheEnemyShotsButKeepsTheirMeshes) {
    Fire(0, 0, SHOT_RIFLE, {0, 1, 0}, 0.0f, {0, 1, -10});
    Fire(1, 0, SHOT_RIFLE, {0, 1, 0}, 0.0f, {0, 1, -10});
    // Ends the enemy side's shots by their state alone. The mesh stays with the entry for the next
    // launch, and the player's pool is left as it is.
    ResetStageEnemies(1);
    EXPECT_EQ(shots[0][0].state, SHOT_STATE_FLYING);
    EXPECT_EQ(shots[1][0].state, SHOT_STATE_FREE);
    EXPECT_NE(shots[1][0].mesh, nullptr);
}

TEST_F(Shots, AimShotScattersByTheDistanceAndAimsAtTheScatteredPoint) {
    // Spread 0 aims straight at the target.
    Shot& straight = Fire(0, 0, SHOT_RIFLE, {0, 1, 0}, 0.0f, {3, 1, -4});
    // The offset to the target is (3, 0, -4), 5 long, so the direction is (0.6, 0, -0.8), and 1.3
    // is the rifle's speed.
    EXPECT_FLOAT_EQ(straight.velocity[0], 0.6f * 1.3f);
    EXPECT_FLOAT_EQ(straight.velocity[1], 0.0f);
    EXPECT_FLOAT_EQ(straight.velocity[2], -0.8f * 1.3f);

    // Spread 0.03 at 100: each axis moves by (rand() % 10 - 5) x 3.
    Shot& shot = shots[0][1];
    shot.position[0] = shot.position[1] = shot.position[2] = 0.0f;
    shot.target[0] = 0.0f;
    shot.target[1] = 0.0f;
    shot.target[2] = -100.0f;
    // This entry is never launched, so the speed AimShot multiplies by has to be set by hand.
    shot.speed = 2.0f;
    float lowest = 0.0f, highest = 0.0f;
    for (int trial = 0; trial < 40; trial++) {
        // AimShot writes the scattered point back into target. Without this reset each trial would
        // start from the last one's scatter and the distance would no longer be 100.
        shot.target[0] = shot.target[1] = 0.0f;
        shot.target[2] = -100.0f;
        const std::vector<int> r = NextRandoms(3);
        AimShot(0, 1, 0.03f);
        // A draw of 8 gives (8 - 5) x 0.03 x 100 = 9. The three axes use the draws in the order x,
        // y, z.
        const float expected[3] = {(float)(r[0] % 10 - 5) * 0.03f * 100.0f, (float)(r[1] % 10 - 5) * 0.03f * 100.0f,
                                   -100.0f + (float)(r[2] % 10 - 5) * 0.03f * 100.0f};
        for (int a = 0; a < 3; a++) {
            EXPECT_FLOAT_EQ(shot.target[a], expected[a]);
            // Divided by the distance of before the scatter.
            EXPECT_FLOAT_EQ(shot.velocity[a], expected[a] / 100.0f * 2.0f);
        }
        lowest = std::min(lowest, shot.target[0]);
        highest = std::max(highest, shot.target[0]);
    }
    // The remainder runs from 0 to 9, so the offset goes from -5 x 3 = -15 to 4 x 3 = 12 and is
    // not even on both sides. The last check makes sure the trials did not all give the same
    // point.
    EXPECT_GE(lowest, -15.0f);
    EXPECT_LE(highest, 12.0f);
    EXPECT_LT(lowest, highest);

    // An aim point right at the shot leaves it standing, not NaN.
    Shot& still = shots[0][2];
    still.position[0] = 4.0f;
    still.target[0] = 4.0f;
    still.speed = 1.0f;
    // A leftover velocity that the aim must clear; without it a skipped write would look the same
    // as a correct zero.
    still.velocity[0] = 9.0f;
    AimShot(0, 2, 0.03f);
    EXPECT_TRUE(IsFinite(still));
    EXPECT_EQ(still.velocity[0], 0.0f);
    EXPECT_EQ(still.target[0], 4.0f);
}

TEST_F(Shots, APlayerShotHitsAnEnemyWithOneOrTwoBlastsAndAPush) {
    struct Case {
        const char* name;
        int kind;
        int damage;
        int blasts;
        int knockbackFrames;
        bool lifted;
    };
    // The push lasts for the whole part of the shot's power: 10 frames for the bazooka, 12 for the
    // plasma rifle's 12.5, none for power 0, which also leaves out the second blast. The pair 300
    // and 301 marks the damage above which the push also lifts.
    const Case cases[] = {
        {"power 0", SHOT_MACHINE_GUN, 100, 1, 0, false},
        {"bazooka", SHOT_BAZOOKA, 100, 2, 10, false},
        {"damage 300", SHOT_BAZOOKA, 300, 2, 10, false},
        {"damage 301", SHOT_BAZOOKA, 301, 2, 10, true},
        {"plasma rifle", SHOT_PLASMA_RIFLE, 100, 2, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(explosions, 0, sizeof explosions);
        // Half a unit ahead of the shot's start, so the first update already hits.
        PlaceEnemy(2, {0.0f, 1.3f, -0.5f});
        // All cases hit the same slot, so its armour, stun and push are put back; otherwise the
        // damage would add up from case to case.
        enemies[2].armour = 1000;
        enemies[2].stunFrames = 0;
        enemies[2].knockbackFrames = 0;
        std::memset(enemies[2].knockback, 0, sizeof enemies[2].knockback);
        Player().hitDisplayFrames = 0;
        // Aimed a little upwards, so that a lift shows.
        Shot& shot = Fire(0, 6, c.kind, {0, 1, 0}, 0.0f, {0, 3, -10}, c.damage);
        // Copied before the update, so the push is compared with the velocity the shot had as it
        // flew.
        const float velocity[3] = {shot.velocity[0], shot.velocity[1], shot.velocity[2]};
        UpdateShots();
        EXPECT_EQ(shot.state, SHOT_STATE_FREE);
        EXPECT_EQ(enemies[2].armour, 1000 - c.damage) << "the hit reached the enemy";
        EXPECT_EQ(Blasts(), c.blasts);
        EXPECT_FLOAT_EQ(explosions[1].position[2], 0.0f) << "at the shot, before its move";
        EXPECT_FLOAT_EQ(explosions[c.blasts].position[2], 0.0f);
        EXPECT_EQ(enemies[2].knockbackFrames, c.knockbackFrames);
        if (c.knockbackFrames > 0) {
            EXPECT_FLOAT_EQ(enemies[2].knockback[0], velocity[0]);
            // The upward push is half the square of the vertical velocity. For the bazooka the aim
            // gives 0.9 x 2 / 10.2, about 0.176, and so a lift of about 0.016.
            EXPECT_FLOAT_EQ(enemies[2].knockback[1], c.lifted ? velocity[1] * velocity[1] / 2.0f : 0.0f);
            EXPECT_FLOAT_EQ(enemies[2].knockback[2], velocity[2]);
        } else {
            EXPECT_EQ(enemies[2].knockback[2], 0.0f);
        }
        EXPECT_EQ(Player().hitDisplayFrames, 30);
        // A hit sets the range to 0, unlike an end at range, which leaves it as it was. That tells
        // the two apart once the entry is free.
        EXPECT_EQ(shot.range, 0.0f);
        EXPECT_EQ(shot.travelled, 0.0f);
    }
}

TEST_F(Shots, AnEnemyShotHitsThePlayerOnly) {
    Player().knockbackFrames = 0;
    // Past an enemy slot, which the enemy side's shots never test.
    PlaceEnemy(0, {0.0f, 1.0f, -3.0f});
    // Starts at the very spot of the enemy just placed, so a test against the enemy slots would
    // end it in the first update.
    Shot& miss = Fire(1, 0, SHOT_MACHINE_GUN, {0, 1, -3}, 0.0f, {0, 1, -10});
    UpdateShots();
    EXPECT_EQ(miss.state, SHOT_STATE_FLYING);
    EXPECT_EQ(Blasts(), 0);

    const int armour = Player().armour;
    Shot& shot = Fire(1, 1, SHOT_MACHINE_GUN, {0, 0.5f, 0.5f}, 0.0f, {0, 0.5f, -10}, 120);
    UpdateShots();
    EXPECT_EQ(shot.state, SHOT_STATE_FREE);
    EXPECT_EQ(Player().armour, armour - 120) << "the hit reached the machine";
    EXPECT_EQ(Blasts(), 1);
    EXPECT_EQ(Player().knockbackFrames, 0) << "power 0 pushes nothing";
    // The counter is set when one of the player's shots hits, not when the player is hit.
    EXPECT_EQ(Player().hitDisplayFrames, 0) << "the hit mark is the player's";

    std::memset(explosions, 0, sizeof explosions);
    Shot& shell = Fire(1, 2, SHOT_BAZOOKA, {0, 0.5f, 0.5f}, 0.0f, {0, 0.5f, -10});
    UpdateShots();
    EXPECT_EQ(shell.state, SHOT_STATE_FREE);
    EXPECT_EQ(Blasts(), 2);
    EXPECT_EQ(Player().knockbackFrames, 10);
    // The push takes over the shell's velocity, 0.9 along -z, for as many frames as its power of
    // 10.
    EXPECT_FLOAT_EQ(Player().knockback[2], -0.9f);
}

TEST_F(Shots, TheOpponentIsHitOnlyWhileItTakesPart) {
    // The opponent is a machine, but whether it takes part is kept in the enemy table under
    // ENEMY_SLOT_OPPONENT. The hit test has to consult that flag before the machine's position.
    Machine& opponent = machines[1];
    opponent.position[0] = 0.0f;
    opponent.position[1] = 0.5f;
    opponent.position[2] = -0.5f;
    opponent.knockbackFrames = 0;
    // A mission without a rival: its record still stands where it last was.
    enemies[ENEMY_SLOT_OPPONENT].active = 0;
    Shot& shot = Fire(0, 0, SHOT_BAZOOKA, {0, 1, 0}, 0.0f, {0, 1, -10});
    UpdateShots();
    EXPECT_EQ(shot.state, SHOT_STATE_FLYING);
    EXPECT_EQ(Blasts(), 0);
    EXPECT_EQ(opponent.knockbackFrames, 0);

    enemies[ENEMY_SLOT_OPPONENT].active = 1;
    opponent.armour = 1000;
    // Goes into the same entry, so shot now refers to this second shell, back at its starting
    // point.
    Fire(0, 0, SHOT_BAZOOKA, {0, 1, 0}, 0.0f, {0, 1, -10});
    UpdateShots();
    EXPECT_EQ(shot.state, SHOT_STATE_FREE);
    // Fire's default damage of 100 taken from 1000.
    EXPECT_EQ(opponent.armour, 900) << "the hit reached the machine";
    EXPECT_EQ(Blasts(), 2);
    EXPECT_EQ(opponent.knockbackFrames, 10);
    EXPECT_FLOAT_EQ(opponent.knockback[2], -0.9f);
    EXPECT_EQ(Player().hitDisplayFrames, 30);
}

TEST_F(Shots, AShotEndsPastItsRange) {
    // travelled grows by speed x 0.5: 0.45 an update for the bazooka.
    Shot& shell = Fire(0, 0, SHOT_BAZOOKA, {0, 1, 0}, 0.0f, {0, 1, -10}, 100, 2.0f);
    Shot& bullet = Fire(0, 1, SHOT_RIFLE, {2, 1, 0}, 0.0f, {2, 1, -10}, 100, 1.3f);
    for (int update = 1; update <= 4; update++) {
        UpdateShots();
        EXPECT_EQ(shell.state, SHOT_STATE_FLYING) << update;
    }
    EXPECT_EQ(bullet.state, SHOT_STATE_FREE) << "after two updates of 0.65";
    // Running out of range leaves a blast only for the stronger shots: none for the rifle at 1.0,
    // one for the bazooka at 10.0.
    EXPECT_EQ(Blasts(), 0) << "power 1.0 leaves no blast";
    UpdateShots();
    EXPECT_EQ(shell.state, SHOT_STATE_FREE);
    EXPECT_EQ(shell.travelled, 0.0f);
    EXPECT_EQ(Blasts(), 1);
    // A free entry moves on, unseen and untested.
    const float z = shell.position[2];
    // Position still grows by half the velocity, 0.45 here, although the entry is free. The
    // position of a free entry is therefore not where its shot ended.
    UpdateShots();
    EXPECT_FLOAT_EQ(shell.position[2], z - 0.45f);
    EXPECT_EQ(Blasts(), 1);
}

TEST_F(Shots, AShotEndsAsItComesOutThroughAWall) {
    // The sample stage's thick block stands at x -8..-4, z -10..-6.
    Shot& shot = Fire(0, 0, SHOT_MACHINE_GUN, {-6, 1, 0}, 0.0f, {-6, 1, -30});
    float endedAt = 0.0f;
    // At 0.5 an update the cap of 60 allows 30 units, well under the range of 100, so the range
    // cannot be what ends this shot.
    for (int update = 0; update < 60 && shot.state == SHOT_STATE_FLYING; update++) {
        // Taken before the update, so it holds the place from which the last step began.
        endedAt = shot.position[2];
        UpdateShots();
    }
    ASSERT_EQ(shot.state, SHOT_STATE_FREE);
    EXPECT_EQ(shot.range, 0.0f);
    // Past the middle of the block, so the shot went in through the face at -6 without ending
    // there.
    EXPECT_LT(endedAt, -8.0f) << "not at the near face";
    EXPECT_GT(endedAt, -10.5f);
    EXPECT_EQ(Blasts(), 1) << "a blast whatever the power";

    // In the open it flies to its range.
    std::memset(explosions, 0, sizeof explosions);
    // At 0.5 an update the range of 10 is reached after 20 updates and passed on the 21st.
    Shot& open = Fire(0, 1, SHOT_MACHINE_GUN, {0, 1, 5}, 0.0f, {0, 1, -30}, 100, 10.0f);
    for (int update = 0; update < 21; update++) UpdateShots();
    EXPECT_EQ(open.state, SHOT_STATE_FREE);
    // Kept, where a wall or a hit would have set it to 0: the shot ended by its range.
    EXPECT_FLOAT_EQ(open.range, 10.0f);
    EXPECT_EQ(Blasts(), 0);
}

TEST_F(Shots, AHomingMissileBoostsThenTurnsTowardItsTarget) {
    PlaceEnemy(3, {-10.0f, 0.5f, -20.0f});
    Player().lockTarget = 3;
    // A fixed seed makes the yaw jitter of the launch the same in each run.
    SetGameRandState(5);
    // The launch halves the range to 100, which is plenty for the updates below.
    Shot& missile = Fire(0, 0, SHOT_HOMING_MISSILE, {0, 1, 0}, 0.0f, {0, 1, -50}, 100, 200.0f);
    const float launchYaw = missile.yaw;
    // From 0.2 by 0.01 an update, in single precision.
    for (int boost = 1; boost <= 20; boost++) {
        UpdateShots();
        ASSERT_LT(missile.speed, 0.4f) << boost;
        EXPECT_EQ(missile.yaw, launchYaw) << "no turn while boosting";
        EXPECT_FLOAT_EQ(missile.target[2], -50.0f);
        EXPECT_NEAR(missile.velocity[0], 0.0f, 1e-6f) << "straight at the stored target";
    }
    UpdateShots();
    EXPECT_FLOAT_EQ(missile.speed, 0.4f);
    const float yaw = missile.yaw;
    for (int update = 0; update < 10; update++) UpdateShots();
    // Forward is -(sin yaw, cos yaw), so a growing yaw swings the missile toward -x, where the
    // enemy stands.
    EXPECT_GT(missile.yaw, yaw) << "turned toward the enemy on its left";
    EXPECT_FLOAT_EQ(missile.target[0], -10.0f);
    // The missile aims 0.5 above the enemy's position: 0.5 + 0.5 = 1.0.
    EXPECT_FLOAT_EQ(missile.target[1], 1.0f);
    EXPECT_LT(missile.velocity[0], 0.0f);
}

TEST_F(Shots, AHomingShotWithoutALiveTargetFollowsItsStoredTarget) {
    struct Case {
        const char* name;
        int side;
        int lock;
        int enemyActive;
    };
    // Two ways to have nothing to chase: a lock of -1, which the launch copies on either side, and
    // a lock on a slot whose enemy is not active. In the first two cases slot 5 does hold an
    // active enemy, which must not draw the missile.
    const Case cases[] = {
        {"enemy missile launched without a lock", 1, -1, 1},
        {"player missile without a lock", 0, -1, 1},
        {"player missile locked on an empty slot", 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceEnemy(5, {3.0f, 0.0f, 10.0f}, c.enemyActive);
        Player().lockTarget = (int16_t)c.lock;
        SetGameRandState(1);
        // A yaw of 3.14 faces +z, toward the stored target 30 units ahead and 2 lower. The range
        // of 400 is halved to 200.
        Shot& missile = Fire(c.side, 0, SHOT_HOMING_MISSILE, {-1, 3, -15}, 3.14f, {-1, 1, 15}, 100, 400.0f);
        const float yaw = missile.yaw;
        float lowest = 3.0f;
        for (int update = 0; update < 60; update++) {
            UpdateShots();
            lowest = std::min(lowest, missile.position[1]);
            ASSERT_TRUE(IsFinite(missile));
        }
        EXPECT_EQ(missile.state, SHOT_STATE_FLYING);
        // The yaw is compared only for the cases without a lock; for the empty slot just the
        // stored target and the height are checked.
        if (c.lock == -1) {
            EXPECT_EQ(missile.yaw, yaw) << "never turns";
        }
        // Still the point given to Fire. Had the missile followed slot 5, these would be that
        // enemy's coordinates.
        EXPECT_FLOAT_EQ(missile.target[0], -1.0f);
        EXPECT_FLOAT_EQ(missile.target[1], 1.0f);
        EXPECT_FLOAT_EQ(missile.target[2], 15.0f);
        EXPECT_LT(lowest, 2.5f) << "its height still follows the stored target";
    }
}

TEST_F(Shots, ADirectMissileFliesStraightOnceWithinThree) {
    PlaceEnemy(2, {1.0f, 0.5f, -12.0f});
    Player().lockTarget = 2;
    Shot& missile = Fire(0, 0, SHOT_DIRECT_MISSILE, {0, 1, 0}, 0.0f, {0, 1, -30});
    int update = 0;
    // The change of kind is the signal that steering has ended. The cap keeps the loop finite if
    // it never comes.
    while (missile.kind == GUIDE_DIRECT_HOMING && update < 200) {
        UpdateShots();
        update++;
        // While steering, the target is taken from the enemy at each update, raised by 0.5, and
        // replaces the z of -30 that Fire stored.
        EXPECT_FLOAT_EQ(missile.target[0], 1.0f);
        EXPECT_FLOAT_EQ(missile.target[1], 1.0f);
    }
    ASSERT_EQ(missile.kind, GUIDE_STRAIGHT);
    const float d = std::sqrt((missile.position[0] - 1.0f) * (missile.position[0] - 1.0f) +
                              (missile.position[1] - 1.0f) * (missile.position[1] - 1.0f) +
                              (missile.position[2] + 12.0f) * (missile.position[2] + 12.0f));
    // The position is read after the whole update, not at the moment the distance was tested, so
    // the bound is a little wider than three.
    EXPECT_LT(d, 3.5f);
    const float velocity[3] = {missile.velocity[0], missile.velocity[1], missile.velocity[2]};
    PlaceEnemy(2, {9.0f, 0.5f, -12.0f});  // the target moves away: no more steering
    UpdateShots();
    // Compared exactly, as a straight shot's velocity is not worked out again.
    for (int a = 0; a < 3; a++) EXPECT_EQ(missile.velocity[a], velocity[a]);
}

TEST_F(Shots, AHoveringBitFiresALaserEveryThirtyOneUpdates) {
    PlaceEnemy(1, {0.0f, 0.5f, -8.0f});
    Player().lockTarget = 1;
    Fire(0, 20, SHOT_BIT, {0, 1, -5}, 0.0f, {0, 1, -8});
    // The index moves on before it is used, so the first laser lands in entry 21 and the bit's own
    // entry 20 is not overwritten.
    nextShotIndex[0] = 20;
    std::vector<int> fired;
    Shot laser{};
    for (int update = 1; update <= 80; update++) {
        // A changed index is the sign of a launch, as nothing else takes an entry from the
        // player's pool during this loop.
        const int before = nextShotIndex[0];
        UpdateShots();
        if (nextShotIndex[0] == before) continue;
        fired.push_back(update);
        // A copy, since the entry itself flies on and ends long before the loop does.
        if (fired.size() == 1) laser = shots[0][21];
    }
    ASSERT_GE(fired.size(), 3u);
    EXPECT_EQ(fired[1] - fired[0], 31);
    EXPECT_EQ(fired[2] - fired[1], 31);
    const Shot& bit = shots[0][20];
    EXPECT_EQ(bit.kind, GUIDE_BIT);
    EXPECT_EQ(bit.velocity[0], 0.0f) << "it hovers";

    // The bit itself was fired with the default damage of 100.
    EXPECT_EQ(laser.damage, 50);
    EXPECT_EQ(laser.state, SHOT_STATE_FLYING);
    EXPECT_EQ(laser.kind, GUIDE_STRAIGHT);
    EXPECT_EQ(laser.meshType, SHOT_MESH_LASER);
    EXPECT_FLOAT_EQ(laser.speed, 1.5f);
    EXPECT_FLOAT_EQ(laser.range, 30.0f);

    // The laser aims at the enemy's point, 0.5 up, and there it hits.
    ClearShots();
    liveMeshes = CountLiveMeshes();
    std::memset(explosions, 0, sizeof explosions);
    Shot& again = Fire(0, 20, SHOT_BIT, {0, 1, -5}, 0.0f, {0, 1, -8});
    nextShotIndex[0] = 20;
    // Stops right after the first laser, while its entry still holds the velocity it was launched
    // with.
    for (int update = 0; update < 12 && nextShotIndex[0] == 20; update++) UpdateShots();
    ASSERT_EQ(nextShotIndex[0], 21);
    const Shot& shot = shots[0][21];
    const float dz = -8.0f - again.position[2];
    const float dy = 1.0f - again.position[1];
    EXPECT_NEAR(shot.velocity[0], 0.0f, 1e-5f);
    // The ratio of the two components compares the direction alone, whatever the laser's speed.
    EXPECT_NEAR(shot.velocity[1] / shot.velocity[2], dy / dz, 1e-4f);
    // At 0.75 an update ten updates cover 7.5 units, more than the way from the bit to the enemy.
    for (int update = 0; update < 10; update++) UpdateShots();
    EXPECT_EQ(shot.state, SHOT_STATE_FREE);
    EXPECT_GE(Blasts(), 1);
}

TEST_F(Shots, AShotOverwritingAnotherFliesItsWholeRange) {
    Shot& old = Fire(0, 12, SHOT_RIFLE, {0, 1, 0}, 0.0f, {0, 1, -10}, 100, 30.0f);
    // Nearly at the end of its range of 30. If the new launch kept this, the laser's first step of
    // 0.75 would make 30.25 and end it at once.
    old.travelled = 29.5f;
    Shot& laser = Fire(0, 12, SHOT_BIT_LASER, {0, 1, 0}, 0.0f, {0, 1, -10}, 50, 30.0f);
    EXPECT_EQ(laser.travelled, 0.0f);
    UpdateShots();
    EXPECT_EQ(laser.state, SHOT_STATE_FLYING);
}

TEST_F(Shots, ABitsLaserMayTakeTheBitsOwnEntry) {
    Player().lockTarget = -1;
    Shot& bit = Fire(0, 7, SHOT_BIT, {0, 1, -5}, 0.0f, {0, 1, -8});
    // One before the bit's entry, so the bit's first laser is launched over the bit itself while
    // it is being updated.
    nextShotIndex[0] = 6;
    for (int update = 0; update < 12 && nextShotIndex[0] == 6; update++) UpdateShots();
    ASSERT_EQ(nextShotIndex[0], 7);
    EXPECT_EQ(bit.kind, GUIDE_STRAIGHT) << "the laser took the entry";
    EXPECT_FLOAT_EQ(bit.speed, 1.5f);
    // Without a lock it aims at the bit's stored target, with no lead.
    EXPECT_NEAR(bit.velocity[0], 0.0f, 1e-5f);
    // From the bit near z -5 toward its stored target at z -8.
    EXPECT_LT(bit.velocity[2], 0.0f);
    // Sixty updates at 0.75 make 45 units, beyond the laser's range of 30.
    for (int update = 0; update < 60; update++) UpdateShots();
    EXPECT_EQ(bit.state, SHOT_STATE_FREE) << "it reaches its range";
}

TEST_F(Shots, AnInterceptorChasesOnlyTheFirstHomingShotAndEndsIt) {
    partSlots[PART_BODY].auxFloat3 = 0.5f;
    // Writes a flying enemy shot straight into the pool with its guidance kind. Without a launch
    // it gets no mesh, so the mesh count is not affected, and targetSlot -1 keeps it from chasing
    // anything.
    auto enemyShot = [](int index, int guidance, Point at) {
        Shot& s = shots[1][index];
        s.state = SHOT_STATE_FLYING;
        s.kind = guidance;
        s.position[0] = at.x;
        s.position[1] = at.y;
        s.position[2] = at.z;
        s.target[0] = at.x;
        s.target[1] = at.y;
        // Set 30 units off, so that the shot does not sit on its own target.
        s.target[2] = at.z + 30.0f;
        s.speed = 0.0f;
        s.power = 6.0f;
        s.range = 100.0f;
        s.targetSlot = -1;
        std::memset(s.velocity, 0, sizeof s.velocity);
    };
    // The pool is searched in index order. Entry 2 comes first but is not homing, so the bit in
    // entry 4 is the candidate, and the missile in entry 9 is passed over.
    enemyShot(2, GUIDE_STRAIGHT, {0, 1, -10});
    enemyShot(4, GUIDE_BIT, {3, 1, -12});
    enemyShot(9, GUIDE_HOMING, {-3, 1, -12});
    Shot& interceptor = Fire(0, 0, SHOT_INTERCEPTOR, {0, 1, 0}, 0.0f, {0, 1, -30});
    UpdateShots();
    EXPECT_FLOAT_EQ(interceptor.target[0], 3.0f);
    EXPECT_FLOAT_EQ(interceptor.target[2], -12.0f);
    EXPECT_GT(interceptor.velocity[0], 0.0f);

    // A first candidate outside the cone: nothing else is tried.
    shots[1][4].position[2] = 30.0f;
    // The missile in entry 9 is still ahead of this interceptor, so an unchanged velocity shows
    // that the search stopped at entry 4.
    Shot& second = Fire(0, 1, SHOT_INTERCEPTOR, {0, 1, 0}, 0.0f, {0, 1, -30});
    const float vx = second.velocity[0];
    UpdateShots();
    EXPECT_EQ(second.velocity[0], vx);
    EXPECT_FLOAT_EQ(second.target[0], 0.0f);

    // Within 1.0 both end: the missile with its blast, the interceptor
    // without.
    ClearShots();
    liveMeshes = CountLiveMeshes();
    enemyShot(9, GUIDE_HOMING, {0, 1, -2});
    // Starts half a unit from the missile at z -2, so the first update already brings the two
    // together.
    Shot& close = Fire(0, 0, SHOT_INTERCEPTOR, {0, 1, -1.5f}, 0.0f, {0, 1, -30});
    std::memset(explosions, 0, sizeof explosions);
    UpdateShots();
    EXPECT_EQ(close.state, SHOT_STATE_FREE);
    EXPECT_EQ(shots[1][9].state, SHOT_STATE_FREE);
    EXPECT_EQ(Blasts(), 1);
    // At the missile's place, not at the interceptor's start of -1.5.
    EXPECT_FLOAT_EQ(explosions[1].position[2], -2.0f);
}

TEST_F(Shots, AShieldDiscGrowsInFrontOfItsMachine) {
    PlaceMachine(2.0f, 0.0f, 3.0f, 0.0f);
    Shot& disc = Fire(0, 4, SHOT_DISC_CYAN, {2, 1, 3}, 0.0f, {2, 1, -30}, 0, 5.0f);
    for (int update = 0; update < 41; update++) {
        // Turned in the middle of a growth cycle, so the disc has to follow the current heading
        // and not the one it was launched with.
        if (update == 25) PlaceMachine(2.0f, 0.0f, 3.0f, 1.2f);
        UpdateShots();
        // The scale grows by 0.05 an update and starts over after 20: 0 at update 0, 0.95 at
        // update 19, 0 again at update 20.
        const float expected = (float)(update % 20) * 0.05f;
        ASSERT_NEAR(disc.scale, expected, 1e-5f) << update;
        const Matrix& body = partSlots[PART_BODY].model->world;
        // The body's axes in the world matrix are 0.01 long, so the factor 100 brings them to unit
        // length, and the disc stands as far ahead as its scale: 0.5 units at scale 0.5.
        EXPECT_NEAR(disc.position[0], 2.0f + body.m[2][0] * disc.scale * 100.0f, 1e-5f);
        EXPECT_FLOAT_EQ(disc.position[1], 1.0f);
        EXPECT_NEAR(disc.position[2], 3.0f + body.m[2][2] * disc.scale * 100.0f, 1e-5f);
        EXPECT_EQ(disc.yaw, Player().yaw);
        // In front: along the machine's forward, -(sin yaw, cos yaw).
        const float ahead = -(disc.position[0] - 2.0f) * std::sin(Player().yaw) -
                            (disc.position[2] - 3.0f) * std::cos(Player().yaw);
        EXPECT_NEAR(ahead, disc.scale, 1e-4f);
    }
    // The distance travelled grows by half the speed, which is 0 for a disc, so the range of 5 is
    // never used up.
    EXPECT_EQ(disc.state, SHOT_STATE_FLYING) << "speed 0 never reaches the range";
}

TEST_F(Shots, ATargetRightAtTheShotTurnsNothing) {
    // A bit hovering on its target point, a missile on its target, an
    // interceptor on its candidate.
    PlaceEnemy(1, {4.0f, 0.5f, 4.0f});
    Player().lockTarget = 1;
    Shot& bit = Fire(0, 0, SHOT_BIT, {4, 1, 4}, 0.0f, {4, 1, 4});
    bit.target[1] = 1.0f;
    const float bitYaw = bit.yaw;
    Shot& missile = Fire(0, 1, SHOT_HOMING_MISSILE, {-4, 1, 4}, 0.0f, {-4, 1, 4});
    // Takes the missile off slot 1, which the launch copied from the lock.
    missile.targetSlot = 7;
    partSlots[PART_BODY].auxFloat3 = -2.0f;
    Shot& homing = shots[1][0];
    // Set by hand at the very point the interceptor starts from, so the distance between the two
    // is zero.
    homing.state = SHOT_STATE_FLYING;
    homing.kind = GUIDE_DIRECT_HOMING;
    homing.position[0] = 30.0f;
    homing.position[1] = 1.0f;
    homing.range = 1000.0f;
    Shot& interceptor = Fire(0, 2, SHOT_INTERCEPTOR, {30, 1, 0}, 0.0f, {30, 1, -30});
    UpdateShots();
    for (const Shot* s : {&bit, &missile, &interceptor}) EXPECT_TRUE(IsFinite(*s));
    EXPECT_EQ(bit.yaw, bitYaw);
    // Still the point given to Fire: a candidate at no distance is not taken as the target.
    EXPECT_FLOAT_EQ(interceptor.target[2], -30.0f);
    // The missile does not turn during its 20 updates of boost, so it needs this many before the
    // turning step meets a target at its own position.
    for (int update = 0; update < 30; update++) UpdateShots();
    EXPECT_TRUE(IsFinite(missile));
}

TEST_F(Shots, TheGuidanceStepsOfTheSimplerKinds) {
    // Three different values, so that a mix-up of the angles shows.
    lookPitch = 0.2f;
    cameraYaw = 1.5f;
    cameraRoll = 0.1f;
    Shot& light = Fire(0, 0, SHOT_ENERGY_BULLET, {0, 1, 0}, 0.0f, {0, 1, -30});
    Shot& laser = Fire(0, 1, SHOT_LASER, {1, 1, 0}, 0.0f, {1, 1, -30});
    Shot& plasma = Fire(0, 2, SHOT_PLASMA_CANNON, {2, 1, 0}, 0.0f, {2, 1, -30});
    Shot& rifle = Fire(0, 3, SHOT_PLASMA_RIFLE, {3, 1, 0}, 0.0f, {3, 1, -30});
    SetParticleMesh(nullptr);
    UpdateShots();
    EXPECT_EQ(light.pitch, 0.2f);
    EXPECT_EQ(light.yaw, 1.5f);
    EXPECT_EQ(light.roll, 0.1f);
    // These three guidance kinds each add 1.0 to the roll in an update, whatever else they do.
    EXPECT_EQ(laser.roll, 1.0f);
    EXPECT_EQ(plasma.roll, 1.0f);
    EXPECT_EQ(rifle.roll, 1.0f);
    int live = 0;
    for (const Particle& p : particles) {
        if (!p.active) continue;
        live++;
        EXPECT_EQ(p.cell, 3);
        EXPECT_FLOAT_EQ(p.red, 1.0f);
        EXPECT_FLOAT_EQ(p.green, 0.0f);
        EXPECT_FLOAT_EQ(p.scale, 0.4f);
        // The x of the plasma cannon's shot, so the one particle comes from that shot and from
        // none of the other three.
        EXPECT_FLOAT_EQ(p.position.x, 2.0f);
    }
    EXPECT_EQ(live, 1);
    // The flicker adds the same offset to the red of 0.8 and to the scale of 1.3. Comparing the
    // two offsets works without knowing the random number behind them.
    EXPECT_FLOAT_EQ(GetMeshMaterial(rifle.mesh, 0)->ambient.r - 0.8f, rifle.scale - 1.3f);
}

TEST_F(Shots, FlyingShotsAreDrawnAndFreeOnesAreNot) {
    const float eye[3] = {0.0f, 1.0f, -30.0f};
    const float at[3] = {0.0f, 1.0f, 0.0f};
    SetCameraLookAt(eye, at);
    SetAmbientColor(0xFF808080u);
    const int kinds[] = {SHOT_RIFLE,      SHOT_BAZOOKA,       SHOT_LASER,        SHOT_BIT,
                         SHOT_BEAM,       SHOT_ENERGY_BULLET, SHOT_DISC_YELLOW};
    // Side-on to the camera, from x -9 to 9, each drawn at the scale of its
    // kind.
    for (int i = 0; i < 7; i++) {
        // Three units apart, about 57 pixels on the screen, so the windows counted below do not
        // overlap.
        const float x = -9.0f + 3.0f * (float)i;
        // A yaw of a quarter turn points the shot along -x, across the camera's view, so its
        // length shows instead of its end.
        Fire(i % 2, i, kinds[i], {x, 1, 0}, 1.5708f, {x - 10.0f, 1, 0});
        Shot& s = shots[i % 2][i];
        std::memset(s.velocity, 0, sizeof s.velocity);
        // The disc is the exception: at yaw 0 its face is turned to the camera, where a quarter
        // turn would show its edge.
        s.yaw = kinds[i] == SHOT_DISC_YELLOW ? 0.0f : 1.5708f;
        s.roll = 0.0f;
    }
    // A free entry keeps its mesh but stays unseen.
    Fire(0, 10, SHOT_BAZOOKA, {0, 4, 0}, 1.5708f, {-10, 4, 0});
    std::memset(shots[0][10].velocity, 0, sizeof shots[0][10].velocity);
    shots[0][10].state = SHOT_STATE_FREE;
    for (auto& pool : shots)
        for (Shot& s : pool) {
            // UpdateShots is not called here, so the meshes have to be given their scale, place
            // and angles by hand. The free entry is included, so it would appear in its window if
            // it were drawn.
            Mesh::SetScale(s.mesh, s.scale, s.scale, s.scale);
            Mesh::SetPosition(s.mesh, s.position[0], s.position[1], s.position[2]);
            Mesh::SetAngle(s.mesh, s.pitch, s.yaw, s.roll);
        }
    GfxDevice* d = GetDevice();
    // Cleared to black, so a pixel with any colour comes from a shot.
    d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
    d->BeginScene();
    DrawShots();
    d->EndScene();
    const BackBuffer picture = ReadBack();
    // x on the screen: 320 + x / (30 tan(pi / 8) x 4 / 3) x 320.
    auto lit = [&](float x, float y) {
        // For x = 3 the half width of the view is 30 x 0.41421 x 4 / 3, about 16.57, so the offset
        // is 3 / 16.57 x 320, cut to 57, and the column is 377.
        const int cx = 320 + (int)(x / (30.0f * 0.41421f * 4.0f / 3.0f) * 320.0f);
        // Measured from the camera's height of 1 and subtracted, as rows count downwards: y = 4
        // gives 240 - 57 = 183.
        const int cy = 240 - (int)((y - 1.0f) / (30.0f * 0.41421f) * 240.0f);
        int count = 0;
        // A window of 25 by 25 pixels around the point. The mask drops the alpha byte, which may
        // be set on a black pixel too.
        for (int py = cy - 12; py <= cy + 12; py++)
            for (int px = cx - 12; px <= cx + 12; px++) count += (picture.At(px, py) & 0xFFFFFFu) ? 1 : 0;
        return count;
    };
    for (int i = 0; i < 7; i++) EXPECT_GT(lit(-9.0f + 3.0f * (float)i, 1.0f), 4) << "kind " << kinds[i];
    EXPECT_EQ(lit(0.0f, 4.0f), 0) << "the free entry";
}
