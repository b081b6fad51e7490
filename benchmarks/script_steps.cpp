// The largest sample script read and stepped from its first byte until it
// holds on "#END", with the commands that load files taken out: what the
// interpreter itself costs, about 170 steps with the demo waits.
#include "game/script/script_commands.h"
#include "game/script/script_reader.h"
#include "tools/sample_data/mission_files.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string LargestScriptWithoutLoads() {
    std::string largest;
    for (int i = 0; i < sampleScriptCount; i++) {
        std::vector<uint8_t> bytes = EncodeScript(sampleScripts[i].text);
        if (bytes.size() > largest.size()) largest.assign(bytes.begin(), bytes.end());
    }
    std::string kept;
    size_t start = 0;
    while (start < largest.size()) {
        size_t end = largest.find('\n', start);
        end = end == std::string::npos ? largest.size() : end + 1;
        const std::string line = largest.substr(start, end - start);
        bool loads = false;
        for (const char* command : {"#MAP ", "#MISSONOBJ ", "#DEMOOBJLOAD ", "#BGM ", "#PLAYERSET 1 -"})
            loads = loads || line.rfind(command, 0) == 0;
        if (!loads) kept += line;
        start = end;
    }
    return kept;
}

void StepToEnd(benchmark::State& state) {
    const std::string text = LargestScriptWithoutLoads();
    const int32_t endPosition = (int32_t)text.rfind("#END");
    scriptState.text = static_cast<char*>(std::malloc(text.size()));
    std::memcpy(scriptState.text, text.data(), text.size());
    scriptState.size = (int32_t)text.size();
    int steps = 0;
    for (auto _ : state) {
        scriptState.position = 0;
        steps = 0;
        int32_t before;
        do {
            before = scriptState.position;
            StepScript();
            steps++;
        } while (!(before == endPosition && scriptState.position == endPosition));
    }
    state.counters["steps"] = steps;
    state.counters["bytes"] = (double)text.size();
    FreeScript();
}

}  // namespace

BENCHMARK(StepToEnd)->Unit(benchmark::kMicrosecond);
