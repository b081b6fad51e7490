// The battle's blasts, wrecks and blade trails at their busiest: entries 0-19
// of the blast pool running (ten blasts and ten rings mid-growth, in view),
// ten wreck entries smoking and four blade trails swinging. Reports one
// update and one draw apart, and the start of a new strong blast (its two
// mesh loads) apart again.
#include "benchmarks/support_headless.h"
#include "engine/camera.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/particle.h"
#include "engine/qmd_model.h"
#include "engine/render_state.h"
#include "game/combat/explosions.h"
#include "game/combat/hand_weapon.h"
#include "game/combat/machine.h"
#include "game/combat/player_machine.h"
#include "game/parts/part_slots.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Every blast back to mid-growth and every wreck back to its smoke, so that
// each measured pass does the same work.
void RewindEffects() {
    for (int i = 0; i <= EXPLOSION_RING_LAST; i++) {
        Explosion& e = explosions[i];
        e.scale = 3.0f + 0.1f * (float)i;
        e.state = i % 2 ? EXPLOSION_RING : EXPLOSION_GROWING;
        SetMeshMaterialDiffuseAlpha(e.mesh, 0, 1.0f);
    }
    for (Explosion& w : wreckExplosions) {
        w.state = 1;
        w.frames = 50;
    }
    std::memset(particles, 0, sizeof particles);
}

void LoadEffects() {
    SetDefaultMachine();
    for (int base : {SIDE_PLAYER, SIDE_OPPONENT}) {
        for (int h = 0; h < 2; h++) {
            PartSlot& weapon = partSlots[base + PART_RIGHT_WEAPON + h];
            if (!weapon.model) weapon.model = LoadQmdModel("DATA\\PLAYER\\WH_RIF2.QMD");
            weapon.typeCode = HAND_WEAPON_BLADE;
            Model::SetPosition(weapon.model, (float)(base / 4 + h) - 2.0f, 1.0f, 0.0f);
            Model::Update(weapon.model);
            PartSlot& arm = partSlots[base + PART_RIGHT_ARM + h];
            if (!arm.model) arm.model = LoadQmdModel("DATA\\PLAYER\\ArmR_M1.QMD");
            Model::SetMotion(arm.model, 4);
            WeaponAction& action = weaponActions[SideOfBase(base)][h];
            action.bladeLength = 30.0f;
            action.bladeColour[0] = action.bladeColour[1] = action.bladeColour[2] = 1.0f;
        }
    }
    for (int i = 0; i <= EXPLOSION_RING_LAST; i++) {
        Explosion& e = explosions[i];
        e.power = 1.0e9f;  // never done growing
        e.position[0] = (float)(i % 5) * 3.0f - 6.0f;
        e.position[1] = (float)(i / 5) * 2.0f;
        e.position[2] = 10.0f;
        e.mesh = LoadMeshFromPath(i % 2 ? "DATA\\PLAYER\\Impulse.x" : "DATA\\PLAYER\\Bomb.x");
    }
    const float eye[3] = {0.0f, 3.0f, -15.0f};
    const float at[3] = {0.0f, 3.0f, 10.0f};
    SetCameraLookAt(eye, at);
}

void FreeEffects() {
    FreeExplosionMeshes();
    std::memset(wreckExplosions, 0, sizeof wreckExplosions);
    FreeMachineEffects();
}

void BM_EffectsUpdate(benchmark::State& state) {
    SampleDataFolder folder;
    if (!folder.Ok() || !OpenBenchmarkDevice()) {
        state.SkipWithError("no sample data or device");
        return;
    }
    LoadEffects();
    for (auto _ : state) {
        state.PauseTiming();
        RewindEffects();
        state.ResumeTiming();
        UpdateExplosions();
        UpdateWreckExplosions(0.0f, 0.0f, 5.0f);
        RecordBladeTrail(SIDE_PLAYER);
        RecordBladeTrail(SIDE_OPPONENT);
        benchmark::DoNotOptimize(explosions[0].scale);
    }
    FreeEffects();
    CloseBenchmarkDevice();
}
BENCHMARK(BM_EffectsUpdate)->Unit(benchmark::kMicrosecond);

void BM_EffectsDraw(benchmark::State& state) {
    SampleDataFolder folder;
    if (!folder.Ok() || !OpenBenchmarkDevice()) {
        state.SkipWithError("no sample data or device");
        return;
    }
    LoadEffects();
    RewindEffects();
    UpdateExplosions();
    for (int i = 0; i < BLADE_TRAIL_POINTS; i++) {
        for (int base : {SIDE_PLAYER, SIDE_OPPONENT}) {
            for (int h = 0; h < 2; h++) {
                Model* weapon = partSlots[base + PART_RIGHT_WEAPON + h].model;
                Model::SetAngle(weapon, 0.0f, 0.3f * (float)i, 0.0f);
                Model::Update(weapon);
            }
            RecordBladeTrail(base);
        }
    }
    GfxDevice* d = GetDevice();
    for (auto _ : state) {
        d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
        d->BeginScene();
        DrawExplosions();
        DrawBladeTrail(SIDE_PLAYER);
        DrawBladeTrail(SIDE_OPPONENT);
        d->EndScene();
        // Waits for the renderer to finish the frame.
        benchmark::DoNotOptimize(d->ReadBackBufferPixel(320, 240));
    }
    FreeEffects();
    CloseBenchmarkDevice();
}
BENCHMARK(BM_EffectsDraw)->Unit(benchmark::kMillisecond);

// The same frame with nothing in it: what the clear and the wait cost.
void BM_EmptyFrame(benchmark::State& state) {
    if (!OpenBenchmarkDevice()) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(DrawEmptyFrame());
    CloseBenchmarkDevice();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_StrongBlastStart(benchmark::State& state) {
    SampleDataFolder folder;
    if (!folder.Ok() || !OpenBenchmarkDevice()) {
        state.SkipWithError("no sample data or device");
        return;
    }
    const float at[3] = {0.0f, 1.0f, 10.0f};
    for (auto _ : state) {
        RequestExplosion(at, 12.5f);
        UpdateExplosions();
        state.PauseTiming();
        FreeExplosionMeshes();
        state.ResumeTiming();
    }
    CloseBenchmarkDevice();
}
BENCHMARK(BM_StrongBlastStart)->Unit(benchmark::kMicrosecond);

}  // namespace
