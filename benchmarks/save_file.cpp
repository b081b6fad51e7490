// Saving and loading one file on the disk the benchmark runs from: the
// temporary file, both syncs, the rename, the read and the decode; and the
// packing alone.
#include "game/shell/save_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

SaveRecord SampleRecord() {
    SaveRecord record;
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.pilotName, "Benchmark pilot");
    std::strcpy(record.machineName, "Benchmark machine");
    for (int c = 0; c < 8; ++c) {
        record.partIds[c] = (int8_t)c;
        record.unlockedParts[c] = 0x0FFF;
        for (int v = 0; v < 9; ++v) record.paint[c][v] = 0.1f * (float)v;
    }
    for (int i = 0; i < SAVE_JOY_BUTTON_COUNT; ++i) record.joySlots[i] = 4 + i;
    record.missionNumber = 3;
    return record;
}

// A folder of its own beside the current one, so that the syncs reach the
// disk the build is on rather than a memory file system.
class BenchFolder {
public:
    BenchFolder() {
        char pattern[] = "save_benchmark_XXXXXX";
        if (mkdtemp(pattern)) name = pattern;
    }
    ~BenchFolder() {
        std::remove((name + "/data00.dat").c_str());
        std::remove((name + "/data00.dat.tmp").c_str());
        rmdir(name.c_str());
    }
    std::string GamePath() const { return name + "\\data00.dat"; }
    bool ok() const { return !name.empty(); }

private:
    std::string name;
};

void SaveAndLoadRoundTrip(benchmark::State& state) {
    BenchFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("cannot make a folder here");
        return;
    }
    SaveRecord record = SampleRecord();
    SaveRecord back;
    const std::string path = folder.GamePath();
    for (auto _ : state) {
        if (!record.WriteToFile(path.c_str()) || !back.ReadFromFile(path.c_str())) {
            state.SkipWithError("save or load failed");
            return;
        }
        benchmark::DoNotOptimize(back.missionNumber);
    }
}
BENCHMARK(SaveAndLoadRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

void Encode(benchmark::State& state) {
    SaveRecord record = SampleRecord();
    uint8_t bytes[SAVE_RECORD_SIZE];
    for (auto _ : state) {
        EncodeSaveRecord(record, bytes);
        benchmark::DoNotOptimize(bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Encode)->Unit(benchmark::kMicrosecond);

void Decode(benchmark::State& state) {
    SaveRecord record = SampleRecord();
    uint8_t bytes[SAVE_RECORD_SIZE];
    EncodeSaveRecord(record, bytes);
    for (auto _ : state) {
        DecodeSaveRecord(bytes, &record);
        benchmark::DoNotOptimize(record);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Decode)->Unit(benchmark::kMicrosecond);

}  // namespace
