// One frame of the battle HUD on the real device: the digits' update and
// the whole HUD draw with eleven radar blips, every mark and the lamp shown.
// Reading a pixel back waits for the driver to finish the frame.
#include "engine/graphics_device.h"
#include "engine/texture_cache.h"
#include "game/combat/enemies.h"
#include "game/combat/hud.h"
#include "game/combat/machine.h"
#include "game/combat/player_machine.h"
#include "game/parts/part_slots.h"
#include "support_headless.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void SetUpHud() {
    SetDefaultMachine();
    InitMachineForBattle(SIDE_PLAYER);
    Machine& p = machines[0];
    p.position[0] = p.position[1] = p.position[2] = 0.0f;
    partSlots[PART_HEAD].auxFloat4 = 200.0f;
    partSlots[PART_HEAD].auxFloat3 = 3.0f;
    for (int i = 0; i < ENEMY_SLOT_COUNT; i++) {
        enemies[i].active = 1;
        enemies[i].position[0] = (float)(i * 5 - 25);
        enemies[i].position[1] = (float)(i % 3 * 4 - 4);
        enemies[i].position[2] = (float)(i * 3 - 15);
    }
    machines[1].lockTarget = 1;
    LoadHudTextures();
}

void HudFrame(benchmark::State& state) {
    GfxDevice* d = GetDevice();
    Machine& p = machines[0];
    for (auto _ : state) {
        // Keep every mark blinking on: a hit, fresh damage, a charging gauge.
        p.hitDisplayFrames = 30;
        p.armour = p.armour == p.maxArmour ? p.maxArmour - 10 : p.maxArmour;
        p.readyGauge = 0;
        UpdateHudDigits();
        d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
        d->BeginScene();
        DrawHud();
        d->EndScene();
        benchmark::DoNotOptimize(d->ReadBackBufferPixel(320, 240));
    }
}

// The same frame without the HUD: what the clear and the read-back cost.
void EmptyFrame(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(DrawEmptyFrame());
}

void HudDigitsOnly(benchmark::State& state) {
    for (auto _ : state) UpdateHudDigits();
}

}  // namespace

int main(int argc, char** argv) {
    SampleDataFolder data;
    if (!data.Ok() || !OpenBenchmarkDevice()) {
        std::fprintf(stderr, "no sample data or no drawing device\n");
        return 1;
    }
    SetUpHud();
    benchmark::RegisterBenchmark("BattleHud/UpdateAndDraw", HudFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BattleHud/EmptyFrame", EmptyFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BattleHud/UpdateHudDigits", HudDigitsOnly)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreeHudTextures();
    FreeMachineEffects();
    ReleaseTextureCache();
    CloseBenchmarkDevice();
    return 0;
}
