// The projectile pools at their fullest: both pools' 100 entries flying, of
// mixed kinds (straight, spinning, flickering and plasma shots, turning and
// direct missiles, bits on their way and interceptors), over a stage of about
// 2,000 triangles, with every enemy slot and the opponent in play but out of
// reach. Reports one UpdateShots (target: at most 160 us, most of it the
// stage ray of each shot) and one DrawShots frame on the software renderer
// (target: at most 1 ms of main-thread CPU; the explosions benchmark's empty
// frame gives what the clear and the wait for the picture cost alone).
#include "benchmarks/support_headless.h"
#include "engine/camera.h"
#include "engine/mesh.h"
#include "engine/particle.h"
#include "engine/render_state.h"
#include "game/combat/enemies.h"
#include "game/combat/machine.h"
#include "game/combat/shots.h"
#include "game/combat/stage.h"
#include "game/parts/part_slots.h"
#include "platform/os/game_rand.h"
#include "tools/sample_data/mesh_builder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A 60 by 60 floor of 2-unit cells, walls round it in 4-unit segments and
// a dozen blocks: 2,016 triangles.
bool LoadBenchmarkStage() {
    MeshBuilder b;
    for (int i = 0; i < 30; i++)
        for (int j = 0; j < 30; j++) {
            const float x = -30.0f + 2.0f * (float)i, z = -30.0f + 2.0f * (float)j;
            b.Level(x, z, x + 2.0f, z + 2.0f, 0.0f, true, (uint32_t)((i + j) % 2));
        }
    for (int s = 0; s < 15; s++) {
        const float a = -30.0f + 4.0f * (float)s, c = a + 4.0f;
        b.Upright(a, -30, c, -30, 0, 6, {0, 0, 1}, 2);
        b.Upright(a, 30, c, 30, 0, 6, {0, 0, -1}, 2);
        b.Upright(-30, a, -30, c, 0, 6, {1, 0, 0}, 2);
        b.Upright(30, a, 30, c, 0, 6, {-1, 0, 0}, 2);
    }
    for (int k = 0; k < 12; k++) {
        const float x = -24.0f + 4.0f * (float)k;
        b.Box(x, 20.0f, x + 2.0f, 22.0f, 0.0f, 3.0f, 2);
    }
    const std::vector<uint8_t> bytes = b.Write("bench", {{0.4f, 0.4f, 0.45f, 0.4f}, {0.3f, 0.3f, 0.35f, 0.4f},
                                                         {0.6f, 0.55f, 0.5f, 0.4f}});
    FILE* f = std::fopen("DATA/STAGE/bench.x", "wb");
    if (!f) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    stageMesh = LoadMeshFromPath("DATA\\STAGE\\bench.x");
    return stageMesh && stageMesh->d3dxMesh;
}

// Kinds in the mix; the bits fly far from their targets, so none hovers
// and fires, and nothing comes within reach of a victim or a wall.
const int mix[] = {SHOT_MACHINE_GUN, SHOT_HOMING_MISSILE, SHOT_LASER,        SHOT_INTERCEPTOR, SHOT_BIT,
                   SHOT_PLASMA_RIFLE, SHOT_DIRECT_MISSILE, SHOT_PLASMA_CANNON, SHOT_RIFLE,      SHOT_BEAM};

Shot snapshot[2][SHOT_POOL_SIZE];

void FillPools() {
    std::memset(enemies, 0, sizeof enemies);
    for (int slot = 0; slot < ENEMY_SLOT_COUNT; slot++) {
        Enemy& e = enemies[slot];
        e.active = 1;
        e.position[0] = -20.0f + 4.0f * (float)slot;
        e.position[1] = 0.5f;
        e.position[2] = 26.0f;
    }
    machines[0].position[0] = 0.0f;
    machines[0].position[1] = 0.0f;
    machines[0].position[2] = -26.0f;
    machines[1].position[0] = 20.0f;
    machines[1].position[2] = 26.0f;
    machines[0].lockTarget = 4;
    partSlots[PART_BODY].auxFloat3 = 0.5f;
    partSlots[SIDE_OPPONENT + PART_BODY].auxFloat3 = 0.5f;
    for (int side = 0; side < 2; side++) {
        for (int i = 0; i < SHOT_POOL_SIZE; i++) {
            Shot& s = shots[side][i];
            const float x = -22.0f + 0.9f * (float)i;
            const float z = side == 0 ? -10.0f : 10.0f;
            s.position[0] = x;
            s.position[1] = 1.0f + 0.04f * (float)i;
            s.position[2] = z;
            // Side 0 flies toward +z (yaw 3.14), side 1 toward -z.
            s.yaw = side == 0 ? 3.14f : 0.0f;
            s.damage = 100;
            s.range = 1000.0f;
            s.kind = mix[i % 10];
            s.state = SHOT_STATE_REQUESTED;
            LaunchShot(side, i);
            s.pitch = 0.0f;
            s.target[0] = x;
            s.target[1] = 1.0f;
            s.target[2] = side == 0 ? 60.0f : -60.0f;
            AimShot(side, i, 0.0f);
        }
    }
    // One update puts every mesh where its shot is.
    UpdateShots();
    std::memcpy(snapshot, shots, sizeof shots);
}

// Back to the same flight, so that each pass does the same work.
void Rewind() {
    std::memcpy(shots, snapshot, sizeof shots);
    std::memset(particles, 0, sizeof particles);
}

int FlyingShots() {
    int flying = 0;
    for (const auto& pool : shots)
        for (const Shot& s : pool) flying += s.state == SHOT_STATE_FLYING ? 1 : 0;
    return flying;
}

bool SetUpPools(benchmark::State& state) {
    if (!OpenBenchmarkDevice()) {
        state.SkipWithError("no device");
        return false;
    }
    if (!LoadBenchmarkStage()) {
        state.SkipWithError("the benchmark stage did not load");
        return false;
    }
    SetGameRandState(1);
    FillPools();
    if (FlyingShots() != 2 * SHOT_POOL_SIZE) {
        state.SkipWithError("a shot ended while the pools were filled");
        return false;
    }
    return true;
}

void TearDownPools() {
    ClearShots();
    FreeMesh(stageMesh);
    stageMesh = nullptr;
    CloseBenchmarkDevice();
}

void BM_UpdateShots(benchmark::State& state) {
    SampleDataFolder folder;
    if (!folder.Ok()) {
        state.SkipWithError("no sample data");
        return;
    }
    if (!SetUpPools(state)) return;
    int flying = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Rewind();
        state.ResumeTiming();
        UpdateShots();
        benchmark::DoNotOptimize(shots[0][0].position[0]);
        state.PauseTiming();
        flying = FlyingShots();
        state.ResumeTiming();
    }
    state.counters["flying after"] = flying;
    state.counters["stage faces"] = (double)stageMesh->d3dxMesh->FaceCount();
    TearDownPools();
}
BENCHMARK(BM_UpdateShots)->Unit(benchmark::kMicrosecond);

void LookAtPools() {
    const float eye[3] = {0.0f, 6.0f, -28.0f};
    const float at[3] = {0.0f, 1.0f, 0.0f};
    SetCameraLookAt(eye, at);
    SetPerspective(0.7853982f, 1.0f, 1500.0f);
    SetAmbientColor(0xFF808080u);
}

void BM_DrawShots(benchmark::State& state) {
    SampleDataFolder folder;
    if (!folder.Ok()) {
        state.SkipWithError("no sample data");
        return;
    }
    if (!SetUpPools(state)) return;
    LookAtPools();
    GfxDevice* d = GetDevice();
    for (auto _ : state) {
        d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
        d->BeginScene();
        DrawShots();
        d->EndScene();
        // Waits for the renderer to finish the frame.
        benchmark::DoNotOptimize(d->ReadBackBufferPixel(320, 240));
    }
    TearDownPools();
}
BENCHMARK(BM_DrawShots)->Unit(benchmark::kMillisecond);

}  // namespace
