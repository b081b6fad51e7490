// One update of a full table of mission enemies: ten living enemies of every
// kind, the walking ones on the sample stage, the opponent's mirror slot in
// use, the player's machine among them. The table is put back before every
// update, so that each one decides, turns, steps and fires as the first
// did. The stage ray tests (ground and walls of the walking kinds) are
// measured apart as well.
#include "benchmarks/support_headless.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/render_state.h"
#include "engine/texture_cache.h"
#include "game/combat/enemies.h"
#include "game/combat/machine.h"
#include "game/combat/player_machine.h"
#include "game/combat/shots.h"
#include "game/combat/stage.h"
#include "game/parts/part_slots.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

struct Placement {
    int kind;
    float x, y, z, yaw;
};

// Open ground of the sample map, every kind once and the two commonest
// twice, facing the player or not, near and far.
const Placement TABLE[ENEMY_MISSION_SLOTS] = {
    {ENEMY_SPIDER, -10.0f, 0.0f, -15.0f, 0.0f},      {ENEMY_HELICOPTER, 0.0f, 6.0f, -17.0f, 0.5f},
    {ENEMY_RED_SPIDER, 10.0f, 0.0f, -15.0f, 0.0f},   {ENEMY_BIG_SPIDER, -16.0f, 0.0f, 16.0f, 2.0f},
    {ENEMY_BIG_HELICOPTER, 5.0f, 8.0f, -12.0f, 0.0f}, {ENEMY_WALKER, -3.0f, 0.0f, 14.0f, 3.1f},
    {ENEMY_HEAVY_WALKER, 6.0f, 0.0f, 17.0f, 1.0f},   {ENEMY_BOSS, 0.0f, 8.0f, -5.0f, 0.0f},
    {ENEMY_SPIDER, -14.0f, 0.0f, -2.0f, 1.5f},       {ENEMY_WALKER, 16.0f, 0.0f, -4.0f, -1.5f},
};

Enemy snapshot[ENEMY_SLOT_COUNT];

bool SetUpTable() {
    stageMesh = LoadMeshFromPath("DATA\\STAGE\\map_01.x");
    if (!stageMesh) return false;
    ResetStageEnemies(1);
    for (int axis = 0; axis < 3; axis++) {
        areaMin[axis] = -19.0f;
        areaMax[axis] = 40.0f;
    }
    areaMin[1] = -10.0f;
    SetDefaultMachine();
    InitMachineForBattle(SIDE_PLAYER);
    Machine& p = machines[0];
    p.position[0] = 0.0f;
    p.position[1] = 0.0f;
    p.position[2] = 4.0f;
    p.lockTarget = 2;
    p.meleeTarget = -1;
    for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) {
        const Placement& t = TABLE[slot];
        Enemy& e = enemies[slot];
        e.kind = (uint8_t)t.kind;
        e.position[0] = t.x;
        e.position[1] = t.y;
        e.position[2] = t.z;
        e.yaw = t.yaw;
        InitEnemy(slot);
        if (!e.model) return false;
    }
    // The rival takes part: its mirror is in use, though nothing here runs it.
    Enemy& mirror = enemies[ENEMY_SLOT_OPPONENT];
    mirror.active = 1;
    mirror.armour = 3000;
    mirror.position[2] = 30.0f;
    // One draw makes the models' world and bone matrices what the updates read.
    GfxDevice* d = GetDevice();
    d->BeginScene();
    DrawEnemies();
    d->EndScene();
    std::memcpy(snapshot, enemies, sizeof snapshot);
    return true;
}

void Restore() { std::memcpy(enemies, snapshot, sizeof enemies); }

void UpdateFullTable(benchmark::State& state) {
    for (auto _ : state) {
        Restore();
        UpdateEnemies();
        benchmark::DoNotOptimize(enemies[0].position[0]);
    }
    int living = 0;
    for (int slot = 0; slot < ENEMY_MISSION_SLOTS; slot++) living += enemies[slot].active && enemies[slot].armour > 0;
    state.counters["living"] = living;
}

// The ground and wall rays alone.
void StageRays(benchmark::State& state) {
    for (auto _ : state) {
        Restore();
        UpdateEnemyTerrain();
        benchmark::DoNotOptimize(enemies[0].position[1]);
    }
}

// Putting the table back, which both figures above include.
void RestoreOnly(benchmark::State& state) {
    for (auto _ : state) {
        Restore();
        benchmark::DoNotOptimize(enemies[0].position[0]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    SampleDataFolder data;
    if (!data.Ok() || !OpenBenchmarkDevice() || !SetUpTable()) {
        std::fprintf(stderr, "no sample data, no drawing device or no enemy models\n");
        return 1;
    }
    benchmark::RegisterBenchmark("Enemies/UpdateEnemies", UpdateFullTable)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Enemies/StageRays", StageRays)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Enemies/RestoreTable", RestoreOnly)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreeEnemies();
    FreeMesh(stageMesh);
    stageMesh = nullptr;
    ReleaseTextureCache();
    CloseBenchmarkDevice();
    return 0;
}
