// One battle update's machine work on the sample stage: the player's full
// step from held keys and its part poses, plus ten further ground and wall
// contact passes of the opponent's machine at ten places, standing in for
// the opponent and the mission enemies. Reports the time per update and the
// stage's face count.
#include "benchmarks/support_headless.h"
#include "engine/input.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "game/combat/machine.h"
#include "game/combat/opponent_setup.h"
#include "game/combat/player_machine.h"
#include "game/combat/stage.h"
#include "game/parts/machine_pose.h"
#include "game/parts/part_slots.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_BattleUpdate(benchmark::State& state) {
    SampleDataFolder folder;
    if (!folder.Ok()) {
        state.SkipWithError("sample data not written");
        return;
    }
    stageMesh = LoadMeshFromPath("DATA\\STAGE\\map_01.x");
    if (!stageMesh || !stageMesh->d3dxMesh) {
        state.SkipWithError("no sample stage");
        return;
    }
    ResetStageEnemies(1);
    areaMin[0] = areaMin[2] = -19.0f;
    areaMax[0] = areaMax[2] = 19.0f;
    areaMin[1] = -200.0f;
    areaMax[1] = 200.0f;
    SetDefaultMachine();
    SetupOpponent(OPPONENT_FIRST_ENTRY);
    machines[0].position[0] = 0.0f;
    machines[0].position[2] = 0.0f;
    InitMachineForBattle(SIDE_PLAYER);
    UpdatePlayerPartPoses();
    UpdateOpponentPartPoses();
    // The player walks a circle: Up and Right held.
    buttonStates[BUTTON_UP] = BUTTON_STATE_HELD;
    buttonStates[BUTTON_RIGHT] = BUTTON_STATE_HELD;

    Machine& other = machines[1];
    for (auto _ : state) {
        UpdatePlayerMachine();
        UpdatePlayerPartPoses();
        for (int place = 0; place < 10; place++) {
            const float angle = 0.628f * (float)place;
            other.position[0] = 12.0f * std::sin(angle);
            other.position[1] = 0.0f;
            other.position[2] = 12.0f * std::cos(angle);
            other.displacement[0] = 0.1f * std::cos(angle);
            other.displacement[1] = 0.0f;
            other.displacement[2] = -0.1f * std::sin(angle);
            UpdateMachineGroundContact(SIDE_OPPONENT);
            UpdateMachineWallContact(SIDE_OPPONENT);
        }
        benchmark::DoNotOptimize(machines[0].position[0]);
    }
    state.counters["stage_faces"] = (double)stageMesh->d3dxMesh->FaceCount();

    buttonStates[BUTTON_UP] = BUTTON_STATE_UP;
    buttonStates[BUTTON_RIGHT] = BUTTON_STATE_UP;
    FreeMachineEffects();
    FreeMesh(stageMesh);
    stageMesh = nullptr;
}
BENCHMARK(BM_BattleUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
