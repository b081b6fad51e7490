// The lock-on's frame at its busiest: all eleven enemy slots active, alive,
// in range and inside the box, one of them held (marker and distance drawn)
// and a correcting head, whose aim runs once per slot. Reports the frame on
// the real device, the same frame empty, and one projection apart. The
// CPU column is the benchmark thread's own time.
#include "benchmarks/support_headless.h"
#include "engine/camera.h"
#include "engine/render_state.h"
#include "engine/texture_cache.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/lock_on.h"
#include "game/combat/machine.h"
#include "game/combat/player_machine.h"
#include "game/parts/head.h"
#include "game/parts/part_slots.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int HELD_SLOT = 4;

bool SetUpLockOn() {
    SetDefaultMachine();
    InitMachineForBattle(SIDE_PLAYER);
    Machine& p = machines[0];
    p.position[0] = p.position[1] = p.position[2] = 0.0f;
    p.yaw = 0.0f;
    partSlots[PART_RIGHT_ARM].auxInt4 = 100;
    partSlots[PART_RIGHT_WEAPON].auxInt4 = 60;
    partSlots[PART_LEFT_ARM].auxInt4 = 80;
    partSlots[PART_LEFT_WEAPON].auxInt4 = 40;
    partSlots[PART_RIGHT_WEAPON].auxFloat4 = 200.0f;
    partSlots[PART_LEFT_WEAPON].auxFloat4 = 100.0f;
    partSlots[PART_BODY].auxFloat4 = 0.0f;
    partSlots[PART_RIGHT_ARM].auxInt5 = 10;
    partSlots[PART_LEFT_ARM].auxInt5 = 10;
    partSlots[PART_HEAD].typeCode = HEAD_LOCK_CORRECTION;
    InitLockOn();
    lookPitch = 0.0f;
    SetPerspective(0.7853982f, 1.0f, 1500.0f);
    // The chase camera behind the machine, as the battle places it.
    SetCamera(0.0f, 1.5f, 4.0f, 0.0f, 3.14f, 0.0f);
    for (int i = 0; i < ENEMY_SLOT_COUNT; i++) {
        Enemy& e = enemies[i];
        e.active = 1;
        e.armour = 100;
        // A fan ahead, near enough for the arms to reach some of them.
        e.position[0] = (float)(i - 5) * 0.1f;
        e.position[1] = 0.4f;
        e.position[2] = -3.0f - (float)i * 2.0f;
    }
    p.lockTarget = HELD_SLOT;
    // Every slot must be one the scan really works on.
    for (const Enemy& e : enemies) {
        int x = 0, y = 0;
        if (!ProjectWorldToScreen(e.position[0], e.position[1], e.position[2], &x, &y)) return false;
        if (!(lockBox.left < x && x < lockBox.right && lockBox.top < y && y < lockBox.bottom)) return false;
    }
    return true;
}

void LockOnFrame(benchmark::State& state) {
    GfxDevice* d = GetDevice();
    Machine& p = machines[0];
    for (auto _ : state) {
        // The correction turns the machine; start every frame from the same
        // heading and pitch so that each does the same work.
        p.yaw = 0.0f;
        lookPitch = 0.0f;
        d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
        d->BeginScene();
        UpdateLockOn();
        d->EndScene();
        benchmark::DoNotOptimize(d->ReadBackBufferPixel(320, 240));
    }
    if (p.lockTarget != HELD_SLOT) state.SkipWithError("the lock was not held");
}

// The same frame without the lock-on: what the clear and the read-back cost.
void EmptyFrame(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(DrawEmptyFrame());
}

void Projection(benchmark::State& state) {
    int x = 0, y = 0;
    float z = -10.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ProjectWorldToScreen(0.5f, 0.4f, z, &x, &y));
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
    }
}

}  // namespace

int main(int argc, char** argv) {
    SampleDataFolder data;
    if (!data.Ok() || !OpenBenchmarkDevice()) {
        std::fprintf(stderr, "no sample data or no drawing device\n");
        return 1;
    }
    if (!SetUpLockOn()) {
        std::fprintf(stderr, "an enemy slot is outside the lock box\n");
        return 1;
    }
    benchmark::RegisterBenchmark("LockOn/UpdateLockOnFrame", LockOnFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("LockOn/EmptyFrame", EmptyFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("LockOn/ProjectWorldToScreen", Projection)->Unit(benchmark::kNanosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreeLockMarker();
    FreeMachineEffects();
    ReleaseTextureCache();
    CloseBenchmarkDevice();
    return 0;
}
