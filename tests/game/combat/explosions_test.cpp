// Blasts, rings and wreck sequences in their pools, and the blade trails,
// on the sample data and drawn on the device.
#include "engine/camera.h"
#include "engine/qmd_model.h"
#include "engine/particle.h"
#include "engine/primitives.h"
#include "game/combat/explosions.h"
#include "game/combat/hand_weapon.h"
#include "game/shell/sound_table.h"
#include "tests/game/combat/battle_fixture.h"

#include <cstdio>
#include <filesystem>

namespace {

// Fixture for the blast tests: it starts with zeroed pools and a camera 40 units from the spot
// where Request puts a blast, so the blast lands in the middle of the picture. A mesh count taken
// in SetUp is compared again in TearDown, so a test fails if an entry is left holding its mesh.
class Explosions : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        ClearPools();
        liveMeshes = CountLiveMeshes();
        const float eye[3] = {0.0f, 1.0f, -40.0f};
        const float at[3] = {0.0f, 1.0f, 0.0f};
        SetCameraLookAt(eye, at);
        liveMeshes = CountLiveMeshes();
    }
    // The meshes must be freed and counted before ClearPools runs: zeroing the entries first would
    // drop their mesh pointers and leave nothing to free them by.
    void TearDown() override {
        FreeExplosionMeshes();
        FreeWreckExplosionMeshes();
        EXPECT_EQ(CountLiveMeshes(), liveMeshes) << "every blast gave its mesh back";
        ClearPools();
        BattleTest::TearDown();
    }
    // Puts both pools and their indices back to the start, so a test can rely on exact entry
    // numbers: the first request after this gets entry 1.
    static void ClearPools() {
        std::memset(explosions, 0, sizeof explosions);
        std::memset(wreckExplosions, 0, sizeof wreckExplosions);
        nextExplosionIndex = 0;
        nextWreckExplosionIndex = 0;
        SetParticleMesh(nullptr);
    }
    static int Request(float power) {
        const float at[3] = {0.0f, 1.0f, 0.0f};
        return RequestExplosion(at, power);
    }
    // Returns -99 when the mesh has no material, a value no real alpha takes, so the two can be
    // told apart in a failure message.
    static float Alpha(int entry) {
        const GfxMaterial* m = GetMeshMaterial(explosions[entry].mesh, 0);
        return m ? m->diffuse.a : -99.0f;
    }
    // The blasts alone on black, as the sum of the picture's colour bytes.
    static long DrawBlasts() {
        GfxDevice* d = GetDevice();
        d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
        d->BeginScene();
        DrawExplosions();
        d->EndScene();
        return Brightness(ReadBack());
    }
    // The alpha byte is left out, so the cleared background 0xFF000000 adds nothing and a sum of 0
    // means that nothing was lit. A pixel 0xFFFF8000 adds 255 + 128 + 0 = 383. A white 640 by 480
    // picture gives 235,008,000, which still fits a 32-bit long.
    static long Brightness(const BackBuffer& picture) {
        long sum = 0;
        for (uint32_t p : picture.pixels) sum += (long)((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        return sum;
    }
    static int LiveParticles() {
        int live = 0;
        for (const Particle& p : particles) live += p.active ? 1 : 0;
        return live;
    }
    // Baseline for the leak check in TearDown. A derived fixture that loads models in its own
    // SetUp has to take it again afterwards.
    int liveMeshes = 0;
};

}  // namespace

// Power 5 grows 5 times by 1.2 to about 6, then shrinks by 1 per update. Power 12.5 grows 11 times
// to about 13.2, then fades while still growing by 0.7. One update starts a blast and another
// turns it from growing to its ending, and neither is counted in the table.
TEST_F(Explosions, ABlastGrowsByItsPowerThenShrinksOrFadesOut) {
    // Every update is followed by a draw, as in the battle: the draw must not
    // undo the fade.
    struct Case {
        float power;
        int growing;    // updates that grow it after the start
        int afterward;  // updates of the shrink or fade that change it
        int ending;     // its state after growing
    };
    const Case cases[] = {
        {5.0f, 5, 6, EXPLOSION_SHRINKING},
        {12.5f, 11, 34, EXPLOSION_FADING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        const int entry = Request(c.power);
        // The first update only starts the entry: it gets its mesh and the growing state, but its
        // scale stays 0.
        UpdateExplosions();
        DrawBlasts();
        Explosion& e = explosions[entry];
        ASSERT_EQ(e.state, EXPLOSION_GROWING);
        ASSERT_NE(e.mesh, nullptr);
        EXPECT_EQ(e.scale, 0.0f);
        float scale = 0.0f;
        for (int i = 0; i < c.growing; i++) {
            UpdateExplosions();
            DrawBlasts();
            // Added up step by step rather than computed as i * 1.2f, because the exact comparison
            // below needs the same float rounding as the blast's own repeated additions.
            scale += 1.2f;
            ASSERT_EQ(e.scale, scale) << "grow " << i;
        }
        UpdateExplosions();
        EXPECT_EQ(e.state, c.ending);
        int steps = 0;
        // The limit of 100 turns a blast that never ends into a failed count instead of a hang.
        while (e.state != EXPLOSION_FREE && steps < 100) {
            const float before = e.scale;
            UpdateExplosions();
            DrawBlasts();
            // The update that frees the entry also sets its scale to 0, so its difference is no
            // shrink or fade step and is not counted.
            if (e.state != EXPLOSION_FREE) {
                steps++;
                EXPECT_NEAR(e.scale - before, c.ending == EXPLOSION_SHRINKING ? -1.0f : 0.7f, 1e-5f);
            }
        }
        EXPECT_EQ(steps, c.afterward);
        EXPECT_EQ(e.mesh, nullptr);
        EXPECT_EQ(e.scale, 0.0f);
        FreeExplosionMeshes();
    }
}

// A strong blast claims the next pool entry for its ring during the update that starts it, which
// moves nextExplosionIndex on by one more. A blast of power 0 plays its sound and is freed within
// its first update, without keeping a mesh.
TEST_F(Explosions, AStrongBlastRingsAndAPowerlessOneEndsAtOnce) {
    SampleSounds::Silence();
    const int blast = Request(12.5f);
    UpdateExplosions();
    EXPECT_TRUE(SampleSounds::Playing(SOUND_EXPLOSION)) << "the sound for 125";
    ASSERT_EQ(nextExplosionIndex, blast + 1);
    Explosion& ring = explosions[blast + 1];
    EXPECT_EQ(ring.state, EXPLOSION_RING);
    EXPECT_NE(ring.mesh, explosions[blast].mesh);
    int steps = 0;
    // Read after the ring's first step, so the loop counts the other 24 steps. One further pass
    // ends the ring and is not counted.
    float scale = ring.scale;
    while (ring.state == EXPLOSION_RING && steps < 100) {
        UpdateExplosions();
        DrawBlasts();
        if (ring.state == EXPLOSION_RING) {
            EXPECT_NEAR(ring.scale - scale, 2.2f, 1e-5f);
            scale = ring.scale;
            steps++;
        }
    }
    // The ring stepped once in the update that made it.
    EXPECT_EQ(steps + 1, 25) << "25 steps of 0.04 leave the alpha just below 0";
    EXPECT_EQ(ring.mesh, nullptr);

    // Silenced again so that the sound checked below can only come from the second request.
    SampleSounds::Silence();
    const int weak = Request(0.0f);
    UpdateExplosions();
    EXPECT_TRUE(SampleSounds::Playing(SOUND_HIT)) << "the sound for 0";
    EXPECT_EQ(explosions[weak].state, EXPLOSION_FREE);
    EXPECT_EQ(explosions[weak].mesh, nullptr);
}

// A request advances the index before using it, so from 0 the entries run 1 to 19 and then 0.
// Requests never land on entry 20 here; only a ring that follows a blast at 19 reaches it.
TEST_F(Explosions, RequestsGoRoundTheRingAndRingsStayInThePool) {
    for (int expected = 1; expected <= 19; expected++) ASSERT_EQ(Request(5.0f), expected);
    EXPECT_EQ(Request(5.0f), 0);
    UpdateExplosions();
    FreeExplosionMeshes();

    // A strong blast at 19 rings at 20.
    nextExplosionIndex = 18;
    EXPECT_EQ(Request(12.5f), 19);
    UpdateExplosions();
    EXPECT_EQ(explosions[20].state, EXPLOSION_RING);
    EXPECT_EQ(Request(5.0f), 0) << "the next request starts the ring again";
    FreeExplosionMeshes();

    // Two strong blasts at the end in one update: the second ring wraps.
    nextExplosionIndex = 17;
    Request(12.5f);
    Request(12.5f);
    UpdateExplosions();
    EXPECT_EQ(explosions[20].state, EXPLOSION_RING);
    EXPECT_EQ(explosions[0].state, EXPLOSION_RING);
    EXPECT_EQ(nextExplosionIndex, 0);
}

TEST_F(Explosions, ACutOffBlastGivesItsMeshBack) {
    const int entry = Request(12.5f);
    UpdateExplosions();
    UpdateExplosions();
    // At this point both the blast and its ring hold a mesh, so the count covers the two that are
    // about to be overwritten.
    const int running = CountLiveMeshes();
    // The ring comes round to the same entries while both still run.
    nextExplosionIndex = entry - 1;
    Request(12.5f);
    UpdateExplosions();
    EXPECT_EQ(CountLiveMeshes(), running) << "the new blast and ring replaced the old ones' meshes";
    EXPECT_EQ(explosions[entry].state, EXPLOSION_GROWING);
    EXPECT_EQ(explosions[entry + 1].state, EXPLOSION_RING);
}

TEST_F(Explosions, WithoutTheBlastMeshesEntriesStillEnd) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "kestran_no_blasts";
    std::filesystem::create_directories(empty);
    // From an empty folder the mesh files cannot be found by their relative paths, so the entries
    // have to run their course without a mesh.
    ScopedCurrentFolder nowhere(empty.string());
    const int weak = Request(5.0f);
    const int strong = Request(12.5f);
    int updates = 0, weakEnd = 0;
    // The ring's entry is watched too, because it only comes into use once the strong blast
    // starts. The limit of 20 keeps a stuck entry from looping for ever.
    while (updates < 20 && (explosions[weak].state || explosions[strong].state || explosions[strong + 1].state)) {
        UpdateExplosions();
        DrawBlasts();
        updates++;
        if (explosions[weak].state == EXPLOSION_FREE && weakEnd == 0) weakEnd = updates;
    }
    EXPECT_EQ(explosions[weak].state, EXPLOSION_FREE);
    EXPECT_EQ(explosions[strong].state, EXPLOSION_FREE);
    EXPECT_EQ(explosions[strong + 1].state, EXPLOSION_FREE);
    // The weak one ends by its scale: 5 grows, the turn, 6 shrinks, the end.
    // The weak one ends by its scale: its start, 5 grows, the turn, 6 shrinks
    // and the end.
    EXPECT_EQ(weakEnd, 14);
    // The strong one and its ring end at once when their fade would start:
    // its start, 11 grows, the turn and the end.
    EXPECT_EQ(updates, 14);
}

TEST_F(Explosions, ABlastLightsTheDarkAndDimsAsItFades) {
    // The fading blast still grows, so its middle pixel, not its area, shows
    // the fade.
    const auto middle = [] {
        DrawBlasts();
        const uint32_t p = ReadBack().At(320, 240);
        return (int)((p >> 16) & 0xFF) + (int)((p >> 8) & 0xFF) + (int)(p & 0xFF);
    };
    Request(12.5f);
    // Request leaves the index on the entry it has just filled, so this is the blast's own entry.
    const int entry = nextExplosionIndex;
    // A blast that has been requested but not yet updated draws nothing.
    EXPECT_EQ(DrawBlasts(), 0);
    // One update for the start, 11 to grow and one for the turn bring the blast to the beginning
    // of its fade.
    for (int i = 0; i < 13; i++) UpdateExplosions();
    ASSERT_EQ(explosions[entry].state, EXPLOSION_FADING);
    EXPECT_GT(DrawBlasts(), 0);
    int previous = middle();
    EXPECT_GT(previous, 0);
    // Ten samples three updates apart use 30 fading updates, fewer than the 34 a blast of this
    // power has, so it is still alive at the last sample.
    for (int i = 0; i < 10; i++) {
        UpdateExplosions();
        UpdateExplosions();
        UpdateExplosions();
        const int now = middle();
        EXPECT_LT(now, previous) << "after " << (i + 1) * 3 << " fading updates, alpha " << Alpha(entry);
        previous = now;
    }
}

// The sequence is driven by the entry's frame count: the first 20 advances show nothing, smoke,
// sound and light are there at the 21st, and the 101st sets off the final blast and frees the
// entry. The position comes from the caller, not from the entry.
TEST_F(Explosions, AWreckSmokesThenBlastsAndEveryOwnerAdvancesIt) {
    SampleSounds::Silence();
    wreckExplosions[3].state = 1;
    wreckExplosions[3].frames = 0;
    GfxLight light{};
    for (int i = 1; i <= 20; i++) UpdateWreckExplosions(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(LiveParticles(), 0);
    EXPECT_FALSE(SampleSounds::Playing(SOUND_EXPLOSION));
    for (int i = 21; i <= 100; i++) {
        UpdateWreckExplosions(2.0f, 1.0f, 3.0f);
        UpdateParticles();
        if (i == 21) {
            EXPECT_EQ(LiveParticles(), 10);
            EXPECT_TRUE(SampleSounds::Playing(SOUND_EXPLOSION));
            GetDevice()->GetLight(0, &light);
            EXPECT_EQ(light.range, 15.0f);
            EXPECT_NEAR(light.position.x, 2.0f, 0.5f);
            EXPECT_EQ(light.position.y, 1.0f);
            EXPECT_EQ(light.diffuse.r, 1.0f);
        }
    }
    EXPECT_EQ(wreckExplosions[3].state, 1);
    // Done before the last advance so that the single particle of the final blast can be checked
    // in slot 0.
    SetParticleMesh(nullptr);
    UpdateWreckExplosions(2.0f, 1.0f, 3.0f);
    EXPECT_EQ(wreckExplosions[3].state, 0);
    EXPECT_EQ(wreckExplosions[3].frames, 0);
    ASSERT_EQ(LiveParticles(), 1);
    EXPECT_EQ(particles[0].scale, 3.0f);
    // The final blast sits half a unit above the height passed in: 1.0 + 0.5.
    EXPECT_EQ(particles[0].position.y, 1.5f);
    EXPECT_TRUE(SampleSounds::Playing(SOUND_EXPLOSION2));
    GetDevice()->GetLight(0, &light);
    EXPECT_EQ(light.range, 0.0f);
    EXPECT_EQ(light.diffuse.r, 0.0f);

    // Started at 101, it blasts at its first advance.
    wreckExplosions[0].state = 1;
    wreckExplosions[0].frames = 101;
    UpdateWreckExplosions(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(wreckExplosions[0].state, 0);

    // Two owners in one update advance every running entry twice.
    wreckExplosions[1].state = 1;
    wreckExplosions[1].frames = 0;
    // A call does not pick out one wreck's entry, so five rounds of two calls give 10 frames. With
    // more wrecks calling, each sequence runs faster.
    for (int i = 0; i < 5; i++) {
        UpdateWreckExplosions(0.0f, 0.0f, 0.0f);
        UpdateWreckExplosions(5.0f, 0.0f, 0.0f);
    }
    EXPECT_EQ(wreckExplosions[1].frames, 10);
}

namespace {

// Adds a posed weapon model and a closer camera to the blast fixture, and keeps its pool clearing
// and leak check.
class BladeTrails : public Explosions {
protected:
    void SetUp() override {
        Explosions::SetUp();
        // The default right hand's weapon is built into its arm; these tests
        // hold a real weapon model, with bones, in the hand.
        if (!Weapon(0).model) Weapon(0).model = LoadQmdModel("DATA\\PLAYER\\WH_RIF2.QMD");
        ASSERT_NE(Weapon(0).model, nullptr);
        // The turn about two axes gives the weapon's Z axis a part in x, y and z, so a mistake in
        // any one component shows in the tip test.
        Model::SetPosition(Weapon(0).model, 0.5f, 1.0f, 2.0f);
        Model::SetAngle(Weapon(0).model, 0.3f, 0.7f, 0.0f);
        Model::Update(Weapon(0).model);
        const float eye[3] = {0.0f, 1.0f, -5.0f};
        const float at[3] = {0.0f, 1.0f, 0.0f};
        SetCameraLookAt(eye, at);
        // Taken again because a weapon model loaded above stays loaded after the test and would
        // otherwise count as a leak.
        liveMeshes = CountLiveMeshes();
    }
    static PartSlot& Weapon(int h) { return partSlots[PART_RIGHT_WEAPON + h]; }
    static Model* Arm(int h) { return partSlots[PART_RIGHT_ARM + h].model; }
    // A flat ribbon facing the camera: tips along y = 2, bases along y = 0.
    static void LayRibbon(int h) {
        for (int s = 0; s < BLADE_TRAIL_POINTS; s++) {
            const float x = -2.0f + 0.4f * (float)s;
            bladeTrails[0][h].tipPoints[s] = Vector3{x, 2.0f, 0.0f};
            bladeTrails[0][h].basePoints[s] = Vector3{x, 0.0f, 0.0f};
        }
    }
    static BackBuffer DrawTrails() {
        GfxDevice* d = GetDevice();
        d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
        d->BeginScene();
        DrawBladeTrail(SIDE_PLAYER);
        d->EndScene();
        return ReadBack();
    }
};

}  // namespace

// The third row of the bone's matrix is its Z axis and the fourth its position P. For kind 0 the
// tip is at P + 2Z; for kinds 2 and 3 it is at P - 140Z, on the other side of P from the base at P
// + 60Z.
TEST_F(BladeTrails, TheTipReachesByTheWeaponsBladeKind) {
    Matrix w;
    GetModelBoneWorld(&w, Weapon(0).model, 0);
    const struct {
        int auxInt2;
        float reach;  // the tip is P - reach Z
    } cases[] = {{0, -2.0f}, {2, 140.0f}, {3, 140.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.auxInt2);
        Weapon(0).auxInt2 = c.auxInt2;
        weaponActions[0][0].bladeLength = 30.0f;
        weaponActions[0][2].bladeLength = 10.0f;
        RecordBladeTrail(SIDE_PLAYER);
        for (int axis = 0; axis < 3; axis++) {
            EXPECT_FLOAT_EQ(weaponActions[0][0].bladeTip[axis], w.m[3][axis] - w.m[2][axis] * c.reach);
            EXPECT_FLOAT_EQ(weaponActions[0][0].bladeBase[axis], w.m[3][axis] + w.m[2][axis] * 60.0f);
        }
    }
}

// Each record goes in at index 0 and pushes the earlier ones up, so after three records the first
// is at index 2.
TEST_F(BladeTrails, TheHistoryKeepsTheNewestFirst) {
    Weapon(0).auxInt2 = 0;
    Vector3 tips[3];
    for (int i = 0; i < 3; i++) {
        Model::SetPosition(Weapon(0).model, (float)i, 0.0f, 0.0f);
        Model::Update(Weapon(0).model);
        RecordBladeTrail(SIDE_PLAYER);
        tips[i] = bladeTrails[0][0].tipPoints[0];
    }
    for (int i = 0; i < 3; i++) {
        EXPECT_FLOAT_EQ(bladeTrails[0][0].tipPoints[2 - i].x, tips[i].x);
    }
    // Without this the test would also pass if the weapon had never moved and all three tips were
    // equal.
    EXPECT_NE(tips[0].x, tips[2].x);
}

TEST_F(BladeTrails, TheRibbonShowsOnlyWhileTheBladeSwingsOrTheBoomerangFlies) {
    // Both hands start as guns, so only the right hand, changed to a blade below, can add light to
    // the picture.
    for (int h = 0; h < 2; h++) {
        LayRibbon(h);
        Weapon(h).typeCode = HAND_WEAPON_GUN;
    }
    WeaponAction& right = weaponActions[0][0];
    Weapon(0).typeCode = HAND_WEAPON_BLADE;
    right.bladeColour[0] = right.bladeColour[1] = right.bladeColour[2] = 1.0f;
    right.bladeLength = 20.0f;
    weaponActions[0][2].bladeLength = 0.0f;
    Model::SetMotion(Arm(0), 0);

    EXPECT_EQ(Brightness(DrawTrails()), 0) << "at rest the quads are drawn clear";
    EXPECT_FLOAT_EQ(weaponActions[0][2].bladeLength, 9.0f) << "nine steps of 1 drawing the blade in";
    ASSERT_NE(right.trailImage, nullptr);
    Image* image = right.trailImage;

    Model::SetMotion(Arm(0), 4);
    const BackBuffer swing = DrawTrails();
    EXPECT_GT(Brightness(swing), 0);
    // With L the 20 set above, nine steps of 2 take the length from 9 to -9.
    EXPECT_LT(weaponActions[0][2].bladeLength, 0.0f) << "nine steps of L / 10 out from 9";
    EXPECT_EQ(right.trailImage, image) << "the picture is loaded once";
    // Tip side yellow, base side blue: near the top of the ribbon red
    // outweighs blue, near its bottom blue outweighs red.
    int tipRed = 0, baseBlue = 0;
    // Only the middle columns are read, and the rows from 200 to 280 are left out because the two
    // colours blend there. Black background pixels have equal red and blue, so they count for
    // neither side.
    for (int x = 200; x < 440; x++) {
        for (int y = 0; y < 480; y++) {
            const uint32_t p = swing.At(x, y);
            const int red = (p >> 16) & 0xFF, blue = p & 0xFF;
            if (y < 200) tipRed += red > blue;
            if (y > 280) baseBlue += blue > red;
        }
    }
    EXPECT_GT(tipRed, 100);
    EXPECT_GT(baseBlue, 100);

    // A boomerang in flight shows its trail without a swing.
    Model::SetMotion(Arm(0), 0);
    Weapon(0).typeCode = HAND_WEAPON_BOOMERANG;
    Weapon(0).auxInt7 = 1;
    EXPECT_GT(Brightness(DrawTrails()), 0);
    Weapon(0).auxInt7 = 0;
    EXPECT_EQ(Brightness(DrawTrails()), 0);
    // Render states outlast a draw, so a cull mode left changed by the trail would carry over to
    // whatever is drawn next.
    EXPECT_EQ(GetDevice()->GetRenderState(RS_CULLMODE), CULL_CCW);
}

// Drawing itself advances the spark count: each draw adds 5 particles, and the tenth sets the
// count back to 0. UpdateParticles is never called here, so none expire and the total reaches 5 *
// 10 = 50.
TEST_F(BladeTrails, SparksFlyWhileTheHitCounts) {
    WeaponAction& right = weaponActions[0][0];
    right.hitSparkFrames = 1;
    int draws = 0;
    while (right.hitSparkFrames != 0 && draws < 20) {
        DrawTrails();
        draws++;
        EXPECT_EQ(LiveParticles(), 5 * draws);
    }
    EXPECT_EQ(draws, 10);
    DrawTrails();
    EXPECT_EQ(LiveParticles(), 50) << "none once the count has ended";
}
