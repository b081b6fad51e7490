// One update of the mission battle with all ten enemy slots placed by the
// stage script, the player's machine on the sample stage.
#include "benchmarks/support_headless.h"
#include "engine/input.h"
#include "engine/render_state.h"
#include "engine/texture_cache.h"
#include "game/combat/battle_camera.h"
#include "game/combat/enemies.h"
#include "game/combat/mission_battle.h"
#include "game/parts/part_slots.h"
#include "game/shell/mission_briefing.h"
#include "game/shell/scene.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// A stage of the sample map with ten enemies spread over it.
const char* const STAGE_SCRIPT =
    "#MAP 1 1 1\r\n"
    "#AREASET 19 40 19 -19 -10 -19\r\n"
    "#PLAYERSET 0 0 0 1 16 0\r\n"
    "#ENEMYSET -1 1 -10 1 -15 0\r\n"
    "#ENEMYSET -1 1 -6 1 -15 0\r\n"
    "#ENEMYSET -1 1 -2 1 -15 0\r\n"
    "#ENEMYSET -1 1 2 1 -15 0\r\n"
    "#ENEMYSET -1 1 6 1 -15 0\r\n"
    "#ENEMYSET -1 1 10 1 -15 0\r\n"
    "#ENEMYSET -1 1 -8 1 -10 0\r\n"
    "#ENEMYSET -1 1 -4 1 -10 0\r\n"
    "#ENEMYSET -1 1 4 1 -10 0\r\n"
    "#ENEMYSET -1 1 8 1 -10 0\r\n"
    "#TARGETNUM 10\r\n"
    "#END\r\n";

bool WriteStage() {
    FILE* f = std::fopen("DATA/SCRIPT/Stage09.evs", "wb");
    if (!f) return false;
    const std::string text = STAGE_SCRIPT;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

void Update(benchmark::State& state) {
    int placed = 0;
    for (int slot = 0; slot < ENEMY_MISSION_SLOTS; ++slot) placed += enemies[slot].active;
    for (auto _ : state) {
        UpdateInput();
        UpdateMissionBattle();
    }
    state.counters["enemies"] = placed;
}

}  // namespace

int main(int argc, char** argv) {
    SampleDataFolder data;
    if (!data.Ok() || !WriteStage() || !OpenBenchmarkDevice()) {
        std::fprintf(stderr, "no sample data or no drawing device\n");
        return 1;
    }
    SetPerspective(0.7853982f, 1.0f, 1500.0f);
    InitInput(nullptr);
    SetDefaultMachine();
    // The stage script's name comes from the mission number; the ten
    // enemies stand once the entry's ten script steps have run.
    missionNumber = 9;
    currentScene = SCENE_MISSION_BATTLE;
    EnterMissionBattle();
    cameraMode = CAMERA_CHASE;
    for (int i = 0; i < 8; ++i) UpdateMissionBattle();
    // Past the start delay, so that the player's machine takes its step.
    for (int i = 0; i < 70; ++i) UpdateMissionBattle();
    benchmark::RegisterBenchmark("MissionBattle/UpdateWithTenEnemies", Update)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ShutdownInput();
    CloseBenchmarkDevice();
    return 0;
}
