/*
 * Checks the mission enemies against exact numbers: set-up by kind, damage, death, the moves and
 * attacks of each kind, knock-back, falling, walls and separation. A test fills a slot with Place,
 * puts the player somewhere with PlaceMachine or PlayerAtBearing, and runs Step, which updates and
 * then draws. It then reads the results from the game's own globals: the enemy slots, the enemy
 * side's shots, the wreck explosions, the kill count and the sound buffers. Those globals outlive
 * a test, so ResetEnemyGlobals puts them back before and after each one, and between many of the
 * cases inside a loop. Bone positions come from the last draw, so a test that checks a shot's
 * origin at a bone has to draw before it updates.
 */
#include "game/combat/enemies.h"

#include "engine/camera.h"
#include "engine/qmd_model.h"
#include "engine/sound.h"
#include "game/combat/body_weapons.h"
#include "game/combat/explosions.h"
#include "game/combat/mission_battle.h"
#include "game/shell/sound_table.h"
#include "platform/gfx/device.h"
#include "tests/game/combat/battle_fixture.h"
#include "tools/sample_data/stage_files.h"

#include <cmath>
#include <string>

namespace {

// Mission enemies on open level ground: the sample stage's floor and outer
// walls only (x and z from -20 to 20), the player's default machine, the
// combat area wide open and the generator's state set.
class EnemiesTest : public BattleTest {
protected:
    // Swaps the stage the base fixture loaded for a flat one. The loader takes a path, so the
    // generated bytes go through a file in the temporary folder first.
    void SetUp() override {
        BattleTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        const std::vector<uint8_t> flat = MakeStageMesh(1, STAGE_FLAT);
        stageFolder.Write("flat.x", std::string(flat.begin(), flat.end()));
        // The old mesh has to go before the pointer is overwritten, or nothing could free it any
        // more. The object mesh below is freed too and its pointer cleared, which leaves no
        // obstacles and no dangling pointer.
        FreeMesh(stageMesh);
        stageMesh = LoadMeshFromPath((stageFolder.Path() + "/flat.x").c_str());
        FreeMesh(stageObjectMesh);
        stageObjectMesh = nullptr;
        ASSERT_NE(stageMesh, nullptr);
        ResetEnemyGlobals();
        SetArea(-100.0f, -100.0f, -100.0f, 100.0f, 100.0f, 100.0f);
        PlaceMachine(0.0f, 0.0f, 0.0f, 0.0f);
    }
    void TearDown() override {
        // Runs ahead of the base tear-down, so the enemies' models are released while what the
        // base fixture set up is still in place.
        ResetEnemyGlobals();
        BattleTest::TearDown();
    }
    // Brings all the state these tests share to a known start. The order matters: FreeEnemies and
    // FreeWreckExplosionMeshes must run before the memset that follows each, because zeroing first
    // would lose the pointers they free.
    static void ResetEnemyGlobals() {
        FreeEnemies();
        std::memset(enemies, 0, sizeof enemies);
        // Free slots rest at height -100, as a slot does after a death. Left at 0 they would stand
        // at the origin and stop enemies placed there, since SeparateEnemies looks at free slots
        // too.
        for (Enemy& e : enemies) e.position[1] = -100.0f;
        FreeWreckExplosionMeshes();
        std::memset(wreckExplosions, 0, sizeof wreckExplosions);
        nextWreckExplosionIndex = 0;
        ClearShots();
        std::memset(shots, 0, sizeof shots);
        nextShotIndex[0] = nextShotIndex[1] = 0;
        defeatCount = 0;
        targetCount = 0;
        // No target is -1, because 0 is a valid enemy slot.
        machines[0].lockTarget = -1;
        machines[0].meleeTarget = -1;
        machines[0].stunFrames = 0;
        SpecialTimer(0) = 0;
        // A fixed generator state makes whatever draws on it come out the same in each run.
        SetGameRandState(1);
    }

    // The script's "#ENEMYSET": kind, position and yaw, then the set-up.
    Enemy& Place(int slot, int kind, float x, float y, float z, float yaw = 0.0f) {
        Enemy& e = enemies[slot];
        e.kind = (uint8_t)kind;
        e.position[0] = x;
        e.position[1] = y;
        e.position[2] = z;
        e.yaw = yaw;
        // Comes after the fields above because the set-up reads the kind and stands the model at
        // the position and yaw. The caller gets a reference into the global array, so it stays
        // usable after a reset, though it then shows an emptied slot.
        InitEnemy(slot);
        return e;
    }
    // The enemies' update, then their draw, which brings the models' world
    // and bone matrices up to date for the next update, as in the battle.
    void Step() {
        UpdateEnemies();
        DrawWorld();
    }
    void Steps(int count) {
        for (int i = 0; i < count; i++) Step();
    }
    // Draws one frame from a fixed camera at z -12 that looks toward positive z. Tests also call
    // it alone, to have matrices ready before the first update or to compare pictures.
    void DrawWorld() {
        GfxDevice* d = GetDevice();
        SetAmbientColor(0xFF808080u);
        SetCamera(0.0f, 3.0f, -12.0f, 0.2f, 0.0f, 0.0f);
        d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
        d->BeginScene();
        DrawStageMeshes();
        DrawEnemies();
        d->EndScene();
    }
    // Puts the player at a level distance d from the enemy, at bearing
    // angle (radians from the enemy's front, positive toward its right).
    void PlayerAtBearing(const Enemy& e, float d, float angle) {
        // Yaw 0 faces positive z and a growing yaw turns toward positive x, hence sine for x and
        // cosine for z. With yaw 0, distance 20 and angle 1 the player lands near x 16.8, z 10.8,
        // at the enemy's own height.
        const float heading = e.yaw + angle;
        PlaceMachine(e.position[0] + d * std::sin(heading), e.position[1], e.position[2] + d * std::cos(heading),
                     0.0f);
    }
    static float LevelDistance(const float* a, const float* b) {
        return std::hypot(a[0] - b[0], a[2] - b[2]);
    }
    static int Motion(const Enemy& e) { return Model::GetMotion(e.model); }
    // Reads a bone's world position from row 3 of its matrix, which holds the translation. The
    // result is only as fresh as the last draw.
    static void BonePoint(const Enemy& e, int bone, float out[3]) {
        Matrix world;
        GetModelBoneWorld(&world, e.model, bone);
        for (int axis = 0; axis < 3; axis++) out[axis] = world.m[3][axis];
    }
    // Counts the enemy side's shots alone; the player's are in the other row of the array.
    static int LiveShots() {
        int n = 0;
        for (const Shot& s : shots[1]) n += s.state != SHOT_STATE_FREE;
        return n;
    }
    // IsSoundEffectPlaying leaves looping sounds out.
    static bool Looping(int slot) {
        uint32_t status = 0;
        soundEffectBuffers[slot]->GetStatus(&status);
        // Compares the whole status, so a sound that plays once, with only the playing bit set,
        // gives false.
        return status == (SOUND_STATUS_PLAYING | SOUND_STATUS_LOOPING);
    }

    TempFolder stageFolder;
};

// ---------------------------------------------------------------------------
// Set-up

struct KindCase {
    int kind;
    int armour;
    int shotPower;
    float shotRange;
    float speed;
    float scale;
    // When false, tint is unused and the model's colour is compared with the one in its file.
    bool tinted;
    float tint[3];
};

// Runs every kind through the same slot with leftovers planted in it. This separates the fields
// InitEnemy clears from those it keeps, which other tests then have to set themselves.
TEST_F(EnemiesTest, InitEnemySetsEachKindFromTheTable) {
    const KindCase cases[] = {
        {ENEMY_SPIDER, 500, 30, 60.0f, 5.0f, 0.01f, true, {0.1f, 0.1f, 0.5f}},
        {ENEMY_HELICOPTER, 200, 5, 120.0f, 10.0f, 0.01f, false, {}},
        {ENEMY_RED_SPIDER, 800, 100, 80.0f, 8.0f, 0.01f, true, {0.5f, 0.1f, 0.1f}},
        {ENEMY_BIG_SPIDER, 1200, 500, 40.0f, 6.0f, 0.02f, true, {0.1f, 0.5f, 0.1f}},
        {ENEMY_BIG_HELICOPTER, 500, 50, 150.0f, 12.0f, 0.02f, true, {0.1f, 0.1f, 1.0f}},
        {ENEMY_WALKER, 1500, 10, 150.0f, 6.0f, 0.01f, true, {1.0f, 0.5f, 0.0f}},
        {ENEMY_HEAVY_WALKER, 2100, 70, 180.0f, 10.0f, 0.01f, true, {0.6f, 0.6f, 1.0f}},
        {ENEMY_BOSS, 6500, 50, 150.0f, 2.0f, 0.1f, true, {0.7f, 0.2f, 0.2f}},
    };
    // The helicopter keeps the colour its file gives.
    Model* own = LoadQmdModel("DATA\\ENEMY\\Heri.QMD");
    ASSERT_NE(own, nullptr);
    // Copied by value, because the material goes away with the model on the next line.
    const GfxColour heliAmbient = GetModelMaterial(own, 0)->ambient;
    FreeModel(own);

    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        Enemy& e = enemies[3];
        // What the slot held before: another enemy's model and leftovers.
        e.kind = ENEMY_SPIDER;
        InitEnemy(3);
        // Counted with the spider already in the slot. Replacing one model by another must leave
        // the number unchanged; a model that was not freed would make it one higher.
        const int models = CountLiveModels();
        e.countsAsKill = 1;
        e.deathFrames = 7;
        e.aiCounter = 9;
        e.knockbackFrames = 4;
        e.stunFrames = 5;
        e.jumpFrames = 33;
        e.fireCooldown = 6;
        e.fallSpeed = 0.25f;

        Place(3, c.kind, 1.0f, 2.0f, 3.0f, 0.5f);
        ASSERT_NE(e.model, nullptr);
        EXPECT_EQ(CountLiveModels(), models) << "the old model is freed";
        EXPECT_EQ(e.active, 1);
        EXPECT_EQ(e.armour, c.armour);
        EXPECT_EQ(e.maxArmour, c.armour);
        EXPECT_EQ(e.shotPower, c.shotPower);
        EXPECT_EQ(e.shotRange, c.shotRange);
        EXPECT_EQ(e.speed, c.speed);
        EXPECT_EQ(e.scale, c.scale);
        const GfxColour& ambient = GetModelMaterial(e.model, 0)->ambient;
        if (c.tinted) {
            EXPECT_EQ(ambient.r, c.tint[0]);
            EXPECT_EQ(ambient.g, c.tint[1]);
            EXPECT_EQ(ambient.b, c.tint[2]);
        } else {
            EXPECT_EQ(ambient.r, heliAmbient.r);
            EXPECT_EQ(ambient.g, heliAmbient.g);
            EXPECT_EQ(ambient.b, heliAmbient.b);
        }
        EXPECT_EQ(e.countsAsKill, 0);
        EXPECT_EQ(e.deathFrames, 0);
        EXPECT_EQ(e.aiCounter, 0);
        EXPECT_EQ(e.knockbackFrames, 0);
        // The rest is what the slot held.
        EXPECT_EQ(e.stunFrames, 5);
        EXPECT_EQ(e.jumpFrames, 33);
        EXPECT_EQ(e.fireCooldown, 6);
        EXPECT_EQ(e.fallSpeed, 0.25f);
        // The model stands where the enemy does, turned to its yaw.
        EXPECT_EQ(e.model->position.x, 1.0f);
        EXPECT_EQ(e.model->position.z, 3.0f);
        EXPECT_EQ(e.model->scale.y, c.scale);
        EXPECT_EQ(e.model->angle.y, 0.5f);
    }
}

// 0 is the kind of a zeroed slot and 255 the largest value the one-byte field can hold.
TEST_F(EnemiesTest, AKindOutsideTheTableLeavesTheSlotFree) {
    targetCount = 1;
    for (int kind : {0, 9, 255}) {
        SCOPED_TRACE(kind);
        // The slot's last enemy has died: its armour is 0.
        enemies[4].armour = 0;
        // Armour 0 under a maximum of 500 is what a dying enemy looks like. With targetCount at 1
        // a kill would be counted, so if the updates below took this slot for an active one,
        // defeatCount would show it.
        enemies[4].maxArmour = 500;
        const int models = CountLiveModels();
        Place(4, kind, 0.0f, 0.0f, 5.0f);
        EXPECT_EQ(enemies[4].active, 0);
        EXPECT_EQ(enemies[4].model, nullptr);
        EXPECT_EQ(CountLiveModels(), models);
        Steps(3);
        EXPECT_EQ(defeatCount, 0) << "no kill from an enemy that never was";
    }
}

TEST_F(EnemiesTest, SlotsOutsideTheMissionSlotsAreIgnored) {
    // The opponent's slot is made to look like a living spider, so a call that wrongly got through
    // would have something to change. Slot -1 would index ahead of the array.
    enemies[ENEMY_SLOT_OPPONENT].active = 1;
    enemies[ENEMY_SLOT_OPPONENT].armour = 900;
    enemies[ENEMY_SLOT_OPPONENT].kind = ENEMY_SPIDER;
    // A copy of the whole slot, so that one comparison covers all its fields.
    const Enemy before = enemies[ENEMY_SLOT_OPPONENT];
    for (int slot : {-1, (int)ENEMY_SLOT_OPPONENT, 11}) {
        InitEnemy(slot);
        DamageEnemy(slot, 100, 0);
    }
    EXPECT_EQ(std::memcmp(&before, &enemies[ENEMY_SLOT_OPPONENT], sizeof before), 0);
    EXPECT_EQ(enemies[ENEMY_SLOT_OPPONENT].model, nullptr);
}

// Without its model file an enemy still fights, is hit and dies, unseen.
TEST_F(EnemiesTest, AnEnemyWithoutAModelFightsUnseen) {
    {
        // Model paths are relative to the current folder, so inside this block they lead nowhere
        // and the load fails. The folder is restored at the closing brace, which lets the spider
        // placed further down find its model.
        TempFolder empty;
        ScopedCurrentFolder there(empty.Path());
        Place(0, ENEMY_SPIDER, 0.0f, 0.0f, 0.0f);
        Place(1, ENEMY_WALKER, 6.0f, 0.0f, 0.0f);
    }
    Enemy& spider = enemies[0];
    ASSERT_EQ(spider.model, nullptr);
    EXPECT_EQ(spider.active, 1);
    EXPECT_EQ(spider.armour, 500);

    // Facing the player far off: it would step, and stays put.
    PlaceMachine(0.0f, 0.0f, 15.0f, 0.0f);
    Steps(3);
    EXPECT_EQ(spider.position[0], 0.0f);
    EXPECT_EQ(spider.position[2], 0.0f);
    // Near: it fires from half a unit above its feet.
    PlaceMachine(0.0f, 0.0f, 5.0f, 0.0f);
    Step();
    // The index is advanced before it is used, so the first shot after a reset sits in entry 1,
    // not 0.
    ASSERT_EQ(nextShotIndex[1], 1);
    const Shot& shot = shots[1][1];
    EXPECT_EQ(shot.position[0], spider.position[0]);
    EXPECT_EQ(shot.position[1], spider.position[1] + 0.5f);
    EXPECT_EQ(shot.position[2], spider.position[2]);
    EXPECT_EQ(shot.damage, 30);

    // Nothing of it on screen, even right in front of the camera.
    for (int slot : {0, 1}) enemies[slot].position[2] = -6.0f;
    DrawWorld();
    // First picture: the two enemies without models. The second adds a spider with its model at
    // the same spot as slot 0, and the difference proves that the spot is in view.
    const BackBuffer without = ReadBack();
    Place(2, ENEMY_SPIDER, 0.0f, 0.0f, -6.0f);
    DrawWorld();
    const BackBuffer with = ReadBack();
    int differ = 0;
    for (size_t i = 0; i < with.pixels.size(); i++) differ += with.pixels[i] != without.pixels[i];
    EXPECT_GT(differ, 100) << "a spider with its model is drawn there";
    // The slot is emptied by hand. The model must be freed before the assignment wipes its
    // pointer, and the height goes back to the resting place so that the slot does not stop its
    // neighbours.
    FreeModel(enemies[2].model);
    enemies[2] = Enemy{};
    enemies[2].position[1] = -100.0f;

    // Hit and killed, it counts.
    targetCount = 1;
    // 500 less 800 is -300, past the -250 at which a spider blasts at once, so two updates are
    // enough to finish it.
    DamageEnemy(0, 800, 0);
    Steps(2);
    EXPECT_EQ(spider.active, 0);
    EXPECT_EQ(defeatCount, 1);
}

// ---------------------------------------------------------------------------
// Damage

TEST_F(EnemiesTest, DamageEnemyOnlyOnALivingOrDyingEnemyNotStillStunned) {
    struct Case {
        int active;
        int armour;
        int stun;
        bool hits;
    } cases[] = {
        {1, 500, 0, true},  {1, 500, 1, true},    {1, 500, 2, false}, {1, 500, -5, true},
        {0, 500, 0, false}, {1, 0, 0, true},      {1, -1, 0, false},
    };
    Place(0, ENEMY_HELICOPTER, 0.0f, 5.0f, 0.0f);
    // A hit counts when the slot is active, its armour is 0 or more and its stun is 1 or less.
    // Armour 0 still takes damage, going to -120, while -1 refuses it. An accepted hit also
    // replaces the stun count, so -5 becomes 7, and a refused one changes neither value.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.active << " " << c.armour << " " << c.stun);
        Enemy& e = enemies[0];
        e.active = c.active;
        e.armour = c.armour;
        e.stunFrames = c.stun;
        DamageEnemy(0, 120, 7);
        EXPECT_EQ(e.armour, c.hits ? c.armour - 120 : c.armour);
        EXPECT_EQ(e.stunFrames, c.hits ? 7 : c.stun);
    }
}

TEST_F(EnemiesTest, SpidersFlinchAtEveryHitWalkersOnlyAtHeavyOnes) {
    struct Case {
        int kind;
        int damage;
        int motion;  // after the hit, from standing
    } cases[] = {
        {ENEMY_SPIDER, 1, 6},         {ENEMY_RED_SPIDER, 1, 6},       {ENEMY_BIG_SPIDER, 900, 0},
        {ENEMY_WALKER, 500, 0},       {ENEMY_WALKER, 501, 14},        {ENEMY_HEAVY_WALKER, 501, 14},
        {ENEMY_HELICOPTER, 900, 0},   {ENEMY_BOSS, 900, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.damage);
        Enemy& e = Place(0, c.kind, 0.0f, 0.0f, 0.0f);
        // InitEnemy keeps the stun count, and a leftover above 1 would make DamageEnemy ignore the
        // hit.
        e.stunFrames = 0;
        ASSERT_EQ(Motion(e), 0);
        DamageEnemy(0, c.damage, 0);
        EXPECT_EQ(Motion(e), c.motion);
    }
}

// ---------------------------------------------------------------------------
// Death

TEST_F(EnemiesTest, ADeathBurnsOutThenCountsFreesAndDropsTheTargets) {
    targetCount = 2;
    // The two spiders are 15 apart, out of reach of each other's blast, and the player is more
    // than 50 from both, so the unhurt one stays idle.
    Enemy& e = Place(0, ENEMY_SPIDER, 5.0f, 0.0f, 0.0f);
    Place(1, ENEMY_SPIDER, -10.0f, 0.0f, 0.0f);
    PlaceMachine(0.0f, 0.0f, -60.0f, 0.0f);
    Step();
    const int models = CountLiveModels();
    machines[0].lockTarget = 0;
    machines[0].meleeTarget = 0;
    // Takes the armour to exactly 0, which is a death without overkill, so the wreck burns for its
    // full time.
    DamageEnemy(0, 500, 0);
    Step();
    EXPECT_EQ(machines[0].lockTarget, -1);
    EXPECT_EQ(machines[0].meleeTarget, -1) << "no lunge at a slot that is about to be freed";
    EXPECT_EQ(e.armour, 0);
    EXPECT_EQ(Motion(e), 6);
    EXPECT_EQ(wreckExplosions[nextWreckExplosionIndex].state, 1);

    // The wreck runs 101 updates.
    Steps(99);
    EXPECT_EQ(e.active, 1);
    EXPECT_EQ(defeatCount, 0);
    // One update after the hit and 99 more made 100, with the slot still active. This is the
    // 101st, which frees it.
    Step();
    EXPECT_EQ(e.active, 0);
    EXPECT_EQ(defeatCount, 1);
    EXPECT_EQ(e.model, nullptr);
    EXPECT_EQ(CountLiveModels(), models - 1);
    EXPECT_EQ(e.position[1], -100.0f);
    // A freed slot must not be counted again on later updates.
    Steps(5);
    EXPECT_EQ(defeatCount, 1);
    // The other slot's targets are left alone.
    EXPECT_EQ(enemies[1].active, 1);
}

TEST_F(EnemiesTest, SeveralDyingAdvanceFasterAndEachCountsOnce) {
    targetCount = 5;
    // Places them at x -15, 0 and 15, more than the blast's reach of 5 apart, so each dies from
    // its own damage and not from a neighbour's.
    for (int slot = 0; slot < 3; slot++) Place(slot, ENEMY_SPIDER, -15.0f + 15.0f * slot, 0.0f, 0.0f);
    PlaceMachine(0.0f, 0.0f, -80.0f, 0.0f);
    Step();
    for (int slot = 0; slot < 3; slot++) DamageEnemy(slot, 500, 0);
    int updates = 0;
    // The limit of 200 ends the loop with a failed check, not a hang, if a slot should stay
    // active.
    while (updates < 200 && (enemies[0].active || enemies[1].active || enemies[2].active)) {
        Step();
        updates++;
    }
    EXPECT_LT(updates, 101) << "each dying slot advances every dying slot";
    EXPECT_EQ(defeatCount, 3);
}

// Half of a spider's 500 is 250. 500 less 750 gives -250, which is just enough, so the bound is
// inclusive; 500 less 749 gives -249, and that slot burns out the slow way.
TEST_F(EnemiesTest, OverkillBlastsAtOnce) {
    targetCount = 3;
    Enemy& e = Place(0, ENEMY_SPIDER, 0.0f, 0.0f, 0.0f);
    Enemy& f = Place(1, ENEMY_SPIDER, 15.0f, 0.0f, 0.0f);
    PlaceMachine(0.0f, 0.0f, -80.0f, 0.0f);
    Step();
    DamageEnemy(0, 750, 0);  // -250: half the maximum below 0
    DamageEnemy(1, 749, 0);
    Step();
    EXPECT_EQ(e.active, 0);
    EXPECT_EQ(defeatCount, 1);
    EXPECT_EQ(f.active, 1) << "-249 is no overkill";
    // The update has raised -249 back to 0 as the ordinary burn began.
    EXPECT_EQ(f.armour, 0);
}

// The gaps are 4 from a to b, 4.5 from b to c and 8.5 from a to c, so each blast reaches just the
// next in line.
TEST_F(EnemiesTest, ADeathHurtsNeighboursWithinFiveAndCanChain) {
    targetCount = 5;
    Enemy& a = Place(0, ENEMY_SPIDER, -4.0f, 0.0f, 0.0f);
    Enemy& b = Place(1, ENEMY_SPIDER, 0.0f, 0.0f, 0.0f);
    Enemy& c = Place(2, ENEMY_SPIDER, 4.5f, 0.0f, 0.0f);
    PlaceMachine(0.0f, 0.0f, -80.0f, 0.0f);
    Step();
    // a's blast takes 250, half its maximum, which leaves b at -50: dead, but short of -250. So b
    // burns first, and its own blast comes updates later, leaving time to see c still at 500.
    b.armour = 200;
    b.stunFrames = 0;
    DamageEnemy(0, 750, 0);  // an overkill: a's blast comes at once
    Step();
    EXPECT_EQ(a.active, 0);
    // b took half a's maximum and dies; c, 8.5 from a, took nothing yet.
    EXPECT_EQ(b.armour, 0);
    EXPECT_EQ(c.armour, 500);
    int updates = 0;
    while (b.active && updates++ < 200) Step();
    EXPECT_EQ(b.active, 0);
    EXPECT_EQ(c.armour, 250) << "b's blast reached c, 4.5 away";
    EXPECT_EQ(defeatCount, 2);
}

TEST_F(EnemiesTest, WithNoTargetCountOnlyMarkedEnemiesCount) {
    // A kill counts if the mission has a target count or if the enemy itself is marked; with
    // neither, the slot is freed but defeatCount stays at 0.
    struct Case {
        int target;
        int marked;
        int counted;
    } cases[] = {{0, 0, 0}, {0, 1, 1}, {2, 0, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.target << " " << k.marked);
        ResetEnemyGlobals();
        targetCount = k.target;
        Place(0, ENEMY_SPIDER, 0.0f, 0.0f, 0.0f);
        // Has to follow Place, because InitEnemy clears the mark.
        enemies[0].countsAsKill = k.marked;
        PlaceMachine(0.0f, 0.0f, -80.0f, 0.0f);
        DamageEnemy(0, 800, 0);
        Steps(2);
        EXPECT_EQ(enemies[0].active, 0);
        EXPECT_EQ(defeatCount, k.counted);
    }
}

TEST_F(EnemiesTest, TheBossBurnsLonger) {
    targetCount = 1;
    Enemy& boss = Place(0, ENEMY_BOSS, 0.0f, 5.0f, 0.0f);
    PlaceMachine(0.0f, 0.0f, -80.0f, 0.0f);
    Step();
    // Armour is set to 0 directly, which starts a death just as damage would and avoids overkill.
    boss.armour = 0;
    Step();
    EXPECT_EQ(Motion(boss), 7);
    // The boss's burn starts from a negative count, which is what makes it outlast a spider's 101
    // updates. With the 110 below it has had 111 and is still active.
    EXPECT_EQ(boss.deathFrames, -100);
    for (int entry : {0, 2, 3, 4}) EXPECT_EQ(wreckExplosions[entry].state, 1) << entry;
    const float sunk = boss.position[1];
    Steps(110);
    EXPECT_EQ(boss.active, 1) << "a spider would have gone by now";
    EXPECT_LT(boss.position[1], sunk - 10.0f);
    int updates = 0;
    while (boss.active && updates++ < 200) Step();
    EXPECT_EQ(boss.active, 0);
    EXPECT_EQ(defeatCount, 1);
}

// ---------------------------------------------------------------------------
// Rules by kind

TEST_F(EnemiesTest, AnUnhurtSpiderIgnoresAPlayerFiftyOff) {
    // A spider wakes when the player is nearer than 50 or when its armour is below its full 500.
    // Exactly 50 is too far, while a single lost point is enough at 70.
    struct Case {
        float d;
        int armour;
        bool alert;
    } cases[] = {{50.0f, 500, false}, {49.9f, 500, true}, {70.0f, 499, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d << " " << c.armour);
        ResetEnemyGlobals();
        Enemy& e = Place(0, ENEMY_SPIDER, 0.0f, 0.0f, 0.0f);
        e.armour = c.armour;
        PlayerAtBearing(e, c.d, 0.5f);  // not facing: an alert spider turns
        Step();
        EXPECT_EQ(e.yaw != 0.0f, c.alert);
        EXPECT_EQ(Motion(e), c.alert ? 3 : 0);
    }
}

TEST_F(EnemiesTest, SpidersTurnStepOrFireByBearingAndDistance) {
    // Turning: half the rate toward the player's side, with motion 3.
    Enemy& e = Place(0, ENEMY_SPIDER, 0.0f, 0.0f, 0.0f);
    PlayerAtBearing(e, 20.0f, 1.0f);
    Step();
    EXPECT_FLOAT_EQ(e.yaw, 0.03f);
    EXPECT_EQ(Motion(e), 3);
    PlayerAtBearing(e, 20.0f, -1.0f);
    Step();
    // The same 0.03 the other way. The second bearing is measured from the new yaw, so the player
    // is to its left even after the first turn.
    EXPECT_FLOAT_EQ(e.yaw, 0.0f);

    struct Case {
        int kind;
        float d;
        int motion;
        int shotKind;  // -1: steps instead
        int cooldown;
    } cases[] = {
        {ENEMY_SPIDER, 12.0f, 2, -1, 0},       {ENEMY_RED_SPIDER, 12.0f, 3, -1, 0},
        {ENEMY_SPIDER, 9.0f, 1, SHOT_MACHINE_GUN, 20}, {ENEMY_RED_SPIDER, 9.0f, 0, SHOT_RIFLE, 30},
        {ENEMY_BIG_SPIDER, 9.0f, 0, SHOT_BAZOOKA, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.d);
        ResetEnemyGlobals();
        Enemy& s = Place(0, c.kind, 0.0f, 0.0f, 0.0f);
        PlaceMachine(0.0f, 0.0f, c.d, 0.0f);
        // Without this draw the first shot would be compared with matrices that are not up to
        // date.
        DrawWorld();  // the model's matrices, as after a battle draw
        float bone[3];
        // Read before the step, because the draw in Step brings the bones up to date again after
        // the shot has left.
        BonePoint(s, 5, bone);
        Step();
        EXPECT_EQ(Motion(s), c.motion);
        if (c.shotKind < 0) {
            // A gathered displacement is halved when it is applied. The spider's speed of 5 gives
            // 0.05 and so a step of 0.025; the red one's 8 gives 0.04.
            EXPECT_FLOAT_EQ(s.position[2], 0.5f * s.speed * 0.01f) << "one step forward at half strength";
            EXPECT_EQ(LiveShots(), 0);
            continue;
        }
        EXPECT_EQ(s.position[2], 0.0f);
        ASSERT_EQ(nextShotIndex[1], 1);
        const Shot& shot = shots[1][1];
        EXPECT_NE(shot.state, SHOT_STATE_FREE);
        EXPECT_EQ(shot.damage, s.shotPower);
        EXPECT_EQ(shot.position[0], bone[0]);
        EXPECT_EQ(shot.position[1], bone[1]);
        EXPECT_EQ(shot.position[2], bone[2]);
        // The enemy's yaw is 0 and its shot carries half a turn more. The value is 3.14 itself:
        // the float comparison is tight enough to tell it from a more exact pi.
        EXPECT_FLOAT_EQ(shot.yaw, 3.14f);
        EXPECT_EQ(s.fireCooldown, c.cooldown);
        // The cooldown: the next shot leaves cooldown updates later.
        Steps(c.cooldown - 1);
        EXPECT_EQ(nextShotIndex[1], 1);
        // For a cooldown of 20, the 19 updates before this one fire nothing and this, the 20th,
        // does.
        Step();
        EXPECT_EQ(nextShotIndex[1], 2);
    }

    // The big spider jumps toward a player far off instead of walking.
    ResetEnemyGlobals();
    Enemy& big = Place(0, ENEMY_BIG_SPIDER, 0.0f, 0.0f, 0.0f);
    PlaceMachine(0.0f, 0.0f, 15.0f, 0.0f);
    Step();
    // The jump's count starts at 30, not at 1. It rises by one an update, so the lift at 50 comes
    // 20 updates after the start.
    EXPECT_EQ(big.jumpFrames, 30);
    Step();
    EXPECT_EQ(big.jumpFrames, 31);
    EXPECT_EQ(Motion(big), 5) << "rising";
    // From 31 these 19 updates bring the count to exactly 50.
    Steps(19);
    EXPECT_EQ(Motion(big), 4) << "in the air from count 50";
    EXPECT_GT(big.position[1], 0.0f);
}

TEST_F(EnemiesTest, AimsAtThePlayerHalfAUnitUp) {
    Enemy& e = Place(0, ENEMY_SPIDER, 0.0f, 0.0f, 0.0f);
    // Within the spider's firing distance and straight ahead, so the first update shoots.
    PlaceMachine(0.0f, 0.0f, 6.0f, 0.0f);
    Step();
    const Shot& shot = shots[1][1];
    EXPECT_EQ(shot.target[0], 0.0f);
    EXPECT_EQ(shot.target[1], 0.5f);
    EXPECT_EQ(shot.target[2], 6.0f);
    EXPECT_EQ(shot.range, e.shotRange);
}

// The band limits are exclusive: facing the player at exactly 10 or 20, the small helicopter flies
// on without firing. Each row starts at yaw 0 and z 0, so any change in those two values shows a
// turn or a step. For the big one a bearing of 0.1 is close enough to fire and still makes it
// turn.
TEST_F(EnemiesTest, HelicoptersKeepToTheirBands) {
    struct Case {
        int kind;
        float d;
        float bearing;
        bool fires;
        bool steps;
        bool turns;
    } cases[] = {
        // Facing, the small one fires between 10 and 20 and flies on outside.
        {ENEMY_HELICOPTER, 15.0f, 0.0f, true, false, false},
        {ENEMY_HELICOPTER, 10.0f, 0.0f, false, true, false},
        {ENEMY_HELICOPTER, 20.0f, 0.0f, false, true, false},
        // Not facing: it flies on, turning only far off or between 15 and 20.
        {ENEMY_HELICOPTER, 30.0f, 1.5f, false, true, false},
        {ENEMY_HELICOPTER, 17.0f, 1.5f, false, true, true},
        {ENEMY_HELICOPTER, 51.0f, 1.5f, false, true, true},
        // The big one fires missiles between 30 and 80 and always closes in.
        {ENEMY_BIG_HELICOPTER, 50.0f, 0.1f, true, true, true},
        {ENEMY_BIG_HELICOPTER, 25.0f, 0.1f, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.d << " " << c.bearing);
        ResetEnemyGlobals();
        Enemy& e = Place(0, c.kind, 0.0f, 5.0f, 0.0f);
        DrawWorld();
        PlayerAtBearing(e, c.d, c.bearing);
        Step();
        EXPECT_EQ(LiveShots() == 1, c.fires);
        EXPECT_EQ(e.position[2] != 0.0f, c.steps);
        EXPECT_EQ(e.yaw != 0.0f, c.turns);
        if (c.fires) {
            EXPECT_EQ(shots[1][1].position[1], 5.5f) << "from above its feet, not a bone";
        }
    }
}

TEST_F(EnemiesTest, WalkersStrikeInMeleeAndFireOtherwise) {
    struct Case {
        int kind;
        int strikeAt;  // the update of the first strike
        int hitSound;
    } cases[] = {{ENEMY_WALKER, 9, SOUND_SLASH2}, {ENEMY_HEAVY_WALKER, 11, SOUND_SLASH2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ResetEnemyGlobals();
        Enemy& e = Place(0, c.kind, 0.0f, 0.0f, 0.0f);
        PlaceMachine(0.0f, 0.0f, 1.5f, 0.0f);
        // Silenced first, so a sound found playing afterwards must have begun in the step.
        SampleSounds::Silence();
        Step();
        EXPECT_EQ(Motion(e), 5);
        EXPECT_TRUE(SampleSounds::Playing(SOUND_PUNCH));
        EXPECT_EQ(e.aiCounter, 1);
        // The first update is done and one more follows, so for a strike on the 9th these are 7: 1
        // + 7 + 1.
        Steps(c.strikeAt - 2);
        // Cuts off what the earlier updates started, so the hit sound below can only come from the
        // striking update.
        SampleSounds::Silence();
        EXPECT_FALSE(SampleSounds::Playing(c.hitSound));
        Step();
        EXPECT_EQ(e.aiCounter, 0) << "struck";
        EXPECT_TRUE(SampleSounds::Playing(c.hitSound));

        // A stunned player is shot at instead.
        ResetEnemyGlobals();
        Enemy& w = Place(0, c.kind, 0.0f, 0.0f, 0.0f);
        // Set after the reset, which clears it. The reset does not move the machine, so the player
        // is still 1.5 ahead and the stun alone changes the choice from striking to shooting.
        machines[0].stunFrames = 20;
        Step();
        EXPECT_EQ(Motion(w), 8);
        EXPECT_EQ(LiveShots(), 1);
        EXPECT_EQ(w.aiCounter, 0);
    }

    // A walker jumps after a player standing above it, walking on.
    ResetEnemyGlobals();
    Enemy& w = Place(0, ENEMY_WALKER, 0.0f, 0.0f, 0.0f);
    PlaceMachine(0.0f, 1.5f, 12.0f, 0.0f);
    Step();
    EXPECT_EQ(w.jumpFrames, 30);
    // The count goes from 30 to 50, where the lift begins, so the walker has only just left the
    // ground.
    Steps(20);
    EXPECT_EQ(w.jumpFrames, 50);
    EXPECT_GT(w.position[1], 0.0f) << "lifted from the count of 50";
}

TEST_F(EnemiesTest, TheHeavyWalkerChargesAndStrikes) {
    Enemy& e = Place(0, ENEMY_HEAVY_WALKER, 0.0f, 0.0f, 0.0f);
    PlaceMachine(0.0f, 0.0f, 12.0f, 0.0f);
    DrawWorld();
    SampleSounds::Silence();
    Step();
    EXPECT_EQ(Motion(e), 6) << "the charge begins";
    EXPECT_TRUE(SampleSounds::Playing(SOUND_BOOST));
    // Taken after the first update, so the difference below covers exactly one update of the
    // charge.
    const float start = e.position[2];
    Step();
    EXPECT_TRUE(Looping(SOUND_BOOST_MOVE));
    // With a speed of 10 this is 4 * 0.1 * 0.5, or 0.2 an update.
    EXPECT_NEAR(e.position[2] - start, 4.0f * e.speed * 0.01f * 0.5f, 1e-5f) << "four steps an update";
    // Coming from 12 away to within 2 at 0.2 an update takes about 50 updates, so the limit of 100
    // leaves plenty of room.
    int updates = 0;
    while (Motion(e) == 6 && updates++ < 100) Step();
    EXPECT_EQ(Motion(e), 7) << "the strike at the end of the charge";
    EXPECT_LT(LevelDistance(e.position, machines[0].position), 2.0f);
    EXPECT_EQ(e.aiCounter, 1);
    SampleSounds::Silence();
    Steps(5);
    EXPECT_EQ(e.aiCounter, 0);
    EXPECT_TRUE(SampleSounds::Playing(SOUND_SLASH));
    EXPECT_FALSE(Looping(SOUND_BOOST_MOVE));
}

TEST_F(EnemiesTest, TheBossDodgesThenChargesOrStrikesByItsArmour) {
    Enemy& boss = Place(0, ENEMY_BOSS, 0.0f, 5.0f, 0.0f);
    PlaceMachine(0.0f, 0.0f, 50.0f, 0.0f);
    DrawWorld();

    // Bits between 30 and 80, every 80 updates.
    Step();
    EXPECT_EQ(LiveShots(), 1);
    EXPECT_EQ(boss.aiCounter, 1);
    // The 101st update facing the player starts the dodge.
    boss.aiCounter = 100;
    SampleSounds::Silence();
    Step();
    // A negative count marks the dodge, and it rises from here toward its end.
    EXPECT_EQ(boss.aiCounter, -59);
    EXPECT_TRUE(SampleSounds::Playing(SOUND_BOOST_MOVE));
    const float x = boss.position[0];
    Step();
    EXPECT_GT(boss.position[0], x) << "a dodge to its right";
    EXPECT_EQ(Motion(boss), 0);

    struct Case {
        int armour;
        int after;  // aiCounter when the dodge is over
    } cases[] = {{6500, -1}, {5000, -1}, {4999, 150}};
    // From -3 a single update goes to -1 at 5000 armour or more. Below 5000 the count jumps to 150
    // instead, which leads to the charge and the melee. Exactly 5000 still belongs to the calmer
    // side.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.armour);
        boss.armour = c.armour;
        boss.aiCounter = -3;
        Step();
        EXPECT_EQ(boss.aiCounter, c.after);
    }

    // Below 5000, far off after the dodge: the charge.
    boss.armour = 4999;
    boss.aiCounter = 200;
    // The dodge and the updates above have moved the boss, so it goes back to a known spot for the
    // exact distances below.
    boss.position[0] = boss.position[2] = 0.0f;
    boss.position[1] = 5.0f;
    PlaceMachine(0.0f, 5.0f, 20.0f, 0.0f);
    Step();
    EXPECT_EQ(Motion(boss), 1);
    // Along the line to 3 above the player, at its speed, at half strength.
    EXPECT_NEAR(boss.position[2], 0.5f * 2.0f * 20.0f / 20.0f, 1e-5f);
    // The point aimed at is 20 ahead and 3 up. Both parts are divided by the level distance of 20,
    // not by the slanted one, so this update moves the boss 1.0 forward and 0.15 up.
    EXPECT_NEAR(boss.position[1], 5.0f + 0.5f * 2.0f * 3.0f / 20.0f, 1e-5f);

    // Near: the melee sequence, struck from the blade bone.
    boss.aiCounter = 200;
    // While the boss lives, deathFrames counts the updates of its attack sequences; the same field
    // times the burn after its death. Here it starts at 0 and the step takes it to 1.
    boss.deathFrames = 0;
    // The charge left motion 1 running; the melee case starts from standing.
    Model::SetMotion(boss.model, 0);
    PlaceMachine(boss.position[0], 5.0f, boss.position[2] + 8.0f, 0.0f);
    SampleSounds::Silence();
    Step();
    EXPECT_EQ(Motion(boss), 4);
    EXPECT_EQ(boss.deathFrames, 1);
    EXPECT_TRUE(SampleSounds::Playing(SOUND_BLADE));
    EXPECT_TRUE(SampleSounds::Playing(SOUND_SLASH)) << "the player within 13 of the blade";
    // At 6500 the same moment does nothing of the kind.
    boss.armour = 6500;
    boss.aiCounter = 200;
    boss.deathFrames = 0;
    Model::SetMotion(boss.model, 0);
    // The player has not been moved since the melee case and the counters are set the same, so
    // armour is what tells the two apart.
    Step();
    EXPECT_EQ(Motion(boss), 0);
    EXPECT_EQ(boss.deathFrames, 0);
}

// The barrage needs armour below 4000, with 4000 itself too much, and a count above 150. It then
// fires once an update, so five updates give five shots even with the player at its back.
TEST_F(EnemiesTest, BelowFourThousandTheBossFiresBarragesBehindIt) {
    Enemy& boss = Place(0, ENEMY_BOSS, 0.0f, 5.0f, 0.0f);
    PlaceMachine(0.0f, 0.0f, -20.0f, 0.0f);  // behind it
    struct Case {
        int armour;
        int shots;
    } cases[] = {{4000, 0}, {3999, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.armour);
        ClearShots();
        // Puts the five shots into entries 1 to 5, where the loop further down looks for them.
        nextShotIndex[1] = 0;
        boss.armour = c.armour;
        boss.aiCounter = 151;
        boss.deathFrames = 0;
        boss.yaw = 0.0f;
        Steps(5);
        EXPECT_EQ(LiveShots(), c.shots);
        EXPECT_EQ(boss.yaw, 0.0f) << "no turn once its counter passed 150";
    }
    EXPECT_EQ(Motion(boss), 3);
    // Each shot at a point within 50 of the boss.
    for (int i = 1; i <= 5; i++) {
        for (int axis = 0; axis < 3; axis++) {
            // The bound is 51, not 50, because the boss's position is read after all five updates
            // and not at the moment of each shot.
            EXPECT_LE(std::fabs(shots[1][i].target[axis] - boss.position[axis]), 51.0f);
        }
    }
    // Puts the barrage's count at its end: the next update sets both counters back to 0.
    boss.deathFrames = 100;
    Step();
    EXPECT_EQ(boss.deathFrames, 0);
    EXPECT_EQ(boss.aiCounter, 0);
}

TEST_F(EnemiesTest, NoEnemyShotWhileThePlayersCloakIsOn) {
    // The cloak needs both the body part's type and a running timer; the test later ends it by the
    // timer alone.
    partSlots[PART_BODY].typeCode = SPECIAL_CLOAK;
    SpecialTimer(0) = 1;
    Enemy& e = Place(0, ENEMY_SPIDER, 0.0f, 0.0f, 0.0f);
    e.fireCooldown = 3;
    PlaceMachine(0.0f, 0.0f, 6.0f, 0.0f);
    Steps(5);
    EXPECT_EQ(LiveShots(), 0);
    // 3 less 5 updates is -2, so the count runs on below 0. Once the cloak is off the enemy need
    // not wait and fires on the next update.
    EXPECT_EQ(e.fireCooldown, -2) << "the cooldown still counts";
    SpecialTimer(0) = 0;
    Step();
    EXPECT_EQ(LiveShots(), 1);
}

TEST_F(EnemiesTest, TheEnemySidesShotIndexRunsOneToFortyNineThenZero) {
    Enemy& e = Place(0, ENEMY_HELICOPTER, 0.0f, 5.0f, 0.0f);
    PlaceMachine(0.0f, 5.0f, 15.0f, 0.0f);
    // Goes one past a full round of 50: the 49th shot gives 49, the 50th gives 0 and the 51st is
    // back at 1.
    for (int expected = 1; expected <= 51; expected++) {
        // Cleared each time, because the shot before has set it again.
        e.fireCooldown = 0;
        FireEnemyShot(0, SHOT_MACHINE_GUN, 10, -1, -1, 0);
        EXPECT_EQ(nextShotIndex[1], expected % 50);
    }
}

// On the player's own spot there is no bearing: the enemy is not facing,
// so it turns the way a bearing of (0, 0) gives, and nothing becomes NaN.
TEST_F(EnemiesTest, OnThePlayersSpotEnemiesTurn) {
    Enemy& e = Place(0, ENEMY_SPIDER, 3.0f, 0.0f, 4.0f, 1.0f);
    // The player is 2 higher, but bearing and distance are level ones, so both offsets are 0.
    PlaceMachine(3.0f, 2.0f, 4.0f, 0.0f);
    Step();
    EXPECT_FLOAT_EQ(e.yaw, 1.0f - 0.03f);
    EXPECT_EQ(Motion(e), 3);
    // The boss, about to dodge were it facing the player.
    e.position[0] = -15.0f;
    // The spider has been moved to x -15, which is 10 from here, so the two do not stop each
    // other.
    Enemy& boss = Place(1, ENEMY_BOSS, -5.0f, 5.0f, 4.0f, 1.0f);
    boss.armour = 4999;
    boss.aiCounter = 100;
    PlaceMachine(-5.0f, 5.0f, 4.0f, 0.0f);
    Step();
    EXPECT_FLOAT_EQ(boss.yaw, 1.0f - 0.045f);
    // A division by the zero distance would leave NaN or infinity in the position.
    for (float v : boss.position) EXPECT_TRUE(std::isfinite(v));
}

// ---------------------------------------------------------------------------
// Knock-back, terrain and separation

TEST_F(EnemiesTest, AHelicoptersKnockbackEndsInACrashThatCostsHalfItsArmour) {
    targetCount = 1;
    Enemy& e = Place(0, ENEMY_HELICOPTER, 0.0f, 5.0f, 0.0f);
    PlaceMachine(0.0f, 5.0f, -60.0f, 0.0f);
    e.knockback[0] = 0.2f;
    e.knockback[1] = 1.0f;  // not used for a helicopter
    e.knockbackFrames = 3;
    Step();
    // The knock-back of 0.2 is halved like any displacement. The upward 1.0 has no effect: the
    // height even falls by 0.005.
    EXPECT_FLOAT_EQ(e.position[0], 0.1f);
    EXPECT_FLOAT_EQ(e.position[1], 5.0f - 0.005f);
    Steps(2);
    // The third update uses up the knock-back and the crash costs 100 of the 200.
    EXPECT_EQ(e.armour, 100);
    EXPECT_EQ(e.knockbackFrames, 0);
    // One frame left means the next update crashes again. The cost is half the maximum, so 100
    // goes to 0; half of what is left would leave 50.
    e.knockbackFrames = 1;
    Step();
    EXPECT_EQ(e.armour, 0) << "two crashes destroy it";
    Steps(2);
    EXPECT_LT(e.position[1], 5.0f - 0.1f) << "sinking";
}

TEST_F(EnemiesTest, KnockbackMovesGroundEnemiesButNotTheBoss) {
    Enemy& spider = Place(0, ENEMY_SPIDER, 0.0f, 0.0f, 0.0f);
    Enemy& boss = Place(1, ENEMY_BOSS, 10.0f, 5.0f, 0.0f);
    boss.aiCounter = 150;  // behind it, at 150: the boss does nothing
    PlaceMachine(5.0f, 0.0f, -60.0f, 0.0f);
    for (Enemy* e : {&spider, &boss}) {
        e->knockback[0] = 0.4f;
        e->knockbackFrames = 2;
    }
    // Locks the spider, whose displacement lockedTargetVelocity then reports.
    machines[0].lockTarget = 0;
    UpdateEnemies();
    EXPECT_EQ(lockedTargetVelocity[0], 0.4f) << "the locked target's displacement before the halving";
    DrawWorld();
    Step();
    // Two updates at half of 0.4 each.
    EXPECT_FLOAT_EQ(spider.position[0], 0.4f);
    EXPECT_EQ(boss.position[0], 10.0f);
    // The boss's knock-back still runs out, though it has not moved it.
    EXPECT_EQ(boss.knockbackFrames, 0);
}

TEST_F(EnemiesTest, GroundEnemiesFallLandAndEndTheirJump) {
    Enemy& e = Place(0, ENEMY_SPIDER, 0.0f, 3.0f, 0.0f);
    PlaceMachine(0.0f, 0.0f, -60.0f, 0.0f);
    Step();
    EXPECT_FLOAT_EQ(e.fallSpeed, 0.02f);
    EXPECT_NEAR(e.position[1], 3.0f - 0.12f, 1e-5f);
    // Waits for a height of exactly 0, which works because landing sets the enemy on the floor's
    // height and does not leave it slightly above or below.
    int updates = 0;
    while (e.position[1] != 0.0f && updates++ < 100) Step();
    EXPECT_EQ(e.position[1], 0.0f);

    // Landing always puts the enemy on the ground here, but it ends the jump only when the fall
    // speed is above 0.5 and the jump is far enough along: 60 is, 10 is not. Otherwise both values
    // are kept.
    struct Case {
        float fallSpeed;
        int jumpFrames;
        bool ends;
    } cases[] = {{0.6f, 60, true}, {0.5f, 60, false}, {0.6f, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fallSpeed << " " << c.jumpFrames);
        // Landing from a jump's fall, a step above the ground.
        Enemy& j = Place(1, ENEMY_SPIDER, 0.0f, 0.04f, 10.0f);
        j.fallSpeed = c.fallSpeed;
        j.jumpFrames = c.jumpFrames;
        j.knockbackFrames = 0;
        // Called alone, so that the planted fall speed and jump count reach the landing check
        // without the rest of the update running first.
        UpdateEnemyTerrain();
        EXPECT_EQ(j.position[1], 0.0f);
        EXPECT_EQ(j.jumpFrames == 0, c.ends);
        EXPECT_EQ(j.fallSpeed == 0.0f, c.ends);
    }
}

TEST_F(EnemiesTest, AWallAheadStopsTheStep) {
    // The wall's reach lies between these rows: 3.5 from it the spider still steps, 2.5 from it
    // the step is dropped.
    struct Case {
        float z;
        bool moves;
    } cases[] = {{10.0f, true}, {16.5f, true}, {17.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        ResetEnemyGlobals();
        // The outer wall stands at z 20.
        Enemy& e = Place(0, ENEMY_SPIDER, 0.0f, 0.0f, c.z);
        PlaceMachine(0.0f, 0.0f, c.z + 40.0f, 0.0f);
        e.armour = 499;  // alert however far the player is
        DrawWorld();
        Step();
        EXPECT_EQ(e.position[2] != c.z, c.moves);
    }
    // Knocked back into the wall behind it: stopped as well.
    ResetEnemyGlobals();
    Enemy& e = Place(0, ENEMY_SPIDER, 0.0f, 0.0f, -17.5f);
    // More than 50 away from an unhurt spider, which therefore stays idle, so only the knock-back
    // could move it.
    PlaceMachine(0.0f, 0.0f, -80.0f, 0.0f);
    DrawWorld();
    e.knockback[2] = -0.3f;
    e.knockbackFrames = 5;
    Step();
    EXPECT_EQ(e.position[2], -17.5f);
    // All five frames are dropped at once, so it does not keep pushing at the wall.
    EXPECT_EQ(e.knockbackFrames, 0);
}

TEST_F(EnemiesTest, AnEnemyFarAboveOrBelowIsPutBackAtFive) {
    for (float y : {150.0f, -150.0f}) {
        SCOPED_TRACE(y);
        Enemy& e = Place(0, ENEMY_SPIDER, 0.0f, y, 0.0f);
        // Planted after Place because InitEnemy clears the knock-back frames. Both must be gone
        // afterwards, or the old fall or push would carry on from the new height.
        e.fallSpeed = 0.4f;
        e.knockbackFrames = 3;
        PlaceMachine(0.0f, 0.0f, -60.0f, 0.0f);
        UpdateEnemyTerrain();
        EXPECT_EQ(e.position[1], 5.0f);
        EXPECT_EQ(e.fallSpeed, 0.0f);
        EXPECT_EQ(e.knockbackFrames, 0);
    }
}

// The gap that counts is the one after the gathered displacement: 1.6 with a move of 0.2 closes to
// 1.4 and is stopped, while 1.4 with a move of -0.2 opens to 1.6 and is let go. Exactly 1.5 is far
// enough.
TEST_F(EnemiesTest, EnemiesCloserThanOneAndAHalfStopEachOther) {
    struct Case {
        float gap;
        float move;  // the displacement gathered before the update
        bool stopped;
    } cases[] = {{1.4f, 0.0f, true}, {1.5f, 0.0f, false}, {1.6f, 0.2f, true}, {1.4f, -0.2f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gap << " " << c.move);
        ResetEnemyGlobals();
        Enemy& a = Place(0, ENEMY_SPIDER, 0.0f, 0.0f, 0.0f);
        Place(1, ENEMY_SPIDER, c.gap, 0.0f, 0.0f);
        PlaceMachine(0.0f, 0.0f, -80.0f, 0.0f);
        a.displacement[0] = c.move;
        a.knockbackFrames = 4;
        SeparateEnemies();
        // The dropped knock-back is the sign of a stop, since a displacement of 0 looks the same
        // either way.
        EXPECT_EQ(a.knockbackFrames == 0, c.stopped);
        EXPECT_EQ(a.displacement[0] == 0.0f, c.stopped || c.move == 0.0f);
    }
    // A free slot's resting place counts too.
    ResetEnemyGlobals();
    Enemy& a = Place(0, ENEMY_SPIDER, 0.0f, 0.0f, 0.0f);
    // The reset leaves this slot at x and z 0, so raising it from -100 puts it on top of the
    // spider. This is why free slots are kept far below the ground.
    enemies[5].position[1] = 0.0f;
    a.knockbackFrames = 4;
    SeparateEnemies();
    EXPECT_EQ(a.knockbackFrames, 0);
}

}  // namespace
