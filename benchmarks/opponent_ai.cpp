// The opponent's update and its sight test on the sample arena stage, the
// player ten units ahead and in range: what the AI adds to every battle
// update. The three decision functions are also measured alone.
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/sound.h"
#include "game/combat/machine.h"
#include "game/combat/opponent_ai.h"
#include "game/combat/opponent_setup.h"
#include "game/combat/player_machine.h"
#include "game/combat/stage.h"
#include "game/parts/machine_pose.h"
#include "game/parts/part_slots.h"
#include "game/shell/sound_table.h"
#include "platform/audio/sound_device.h"
#include "platform/os/game_rand.h"
#include "support_headless.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void SetUpBattle() {
    stageMesh = LoadMeshFromPath("DATA\\STAGE\\map_01.x");
    ResetStageEnemies(1);
    const float lo[3] = {-19.0f, -200.0f, -19.0f};
    const float hi[3] = {19.0f, 200.0f, 19.0f};
    for (int axis = 0; axis < 3; axis++) {
        areaMin[axis] = lo[axis];
        areaMax[axis] = hi[axis];
    }
    SetDefaultMachine();
    InitMachineForBattle(SIDE_PLAYER);
    SetupOpponent(2);
    InitMachineForBattle(SIDE_OPPONENT);
    UpdatePlayerPartPoses();
    SetGameRandState(1);
}

// The opponent back at its start every iteration, so that the player stays
// ahead of it and within its weapons' range.
void PlaceOpponent() {
    Machine& o = machines[1];
    o.position[0] = 0.0f;
    o.position[1] = 0.0f;
    o.position[2] = -10.0f;
    o.yaw = 3.14159265f;
    o.armour = o.maxArmour;
    machines[0].armour = machines[0].maxArmour;
}

void UpdateWithSight(benchmark::State& state) {
    for (auto _ : state) {
        PlaceOpponent();
        UpdateOpponent();
        UpdateOpponentPartPoses();
        UpdateOpponentSight();
    }
}

void DecideButtons(benchmark::State& state) {
    PlaceOpponent();
    UpdateOpponentState();
    for (auto _ : state) DecideOpponentButtons();
}

void DecideHandWeapons(benchmark::State& state) {
    PlaceOpponent();
    UpdateOpponentState();
    for (auto _ : state) DecideOpponentHandWeapons();
}

void DecideSpecial(benchmark::State& state) {
    PlaceOpponent();
    UpdateOpponentState();
    for (auto _ : state) DecideOpponentSpecial();
}

}  // namespace

int main(int argc, char** argv) {
    SampleDataFolder data;
    if (!data.Ok() || !OpenBenchmarkDevice()) {
        std::fprintf(stderr, "no sample data or no drawing device\n");
        return 1;
    }
    SetSoundDeviceMode(SOUND_DEVICE_OFFLINE);
    InitSound(nullptr);
    LoadSoundTable();
    SetUpBattle();
    benchmark::RegisterBenchmark("OpponentAi/UpdateAndSight", UpdateWithSight)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("OpponentAi/DecideButtons", DecideButtons)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("OpponentAi/DecideHandWeapons", DecideHandWeapons)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("OpponentAi/DecideSpecial", DecideSpecial)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreeMachineEffects();
    FreeMesh(stageMesh);
    stageMesh = nullptr;
    ShutdownSound();
    CloseBenchmarkDevice();
    return 0;
}
