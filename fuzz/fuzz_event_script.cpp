// Event scripts: first read word by word the way the interpreter reads
// them, to the end of the text; then run as a mission's stage, its briefing
// and its demo through the real scenes, up to sixty updates and draws of
// each, on the headless device.
//
// The game opens its files relative to the current folder, and the fuzzer
// keeps its corpus by the names it was given, so the target does not change
// folder: start it in a folder that holds a sample DATA folder of its own
// (tools/fuzz.sh makes one per target), whose story scripts it replaces.
#include "engine/graphics_device.h"
#include "fuzz/fuzz_game_folder.h"
#include "fuzz/headless_process.h"
#include "fuzz/script_scenes.h"
#include "game/script/script_reader.h"
#include "platform/gfx/device.h"

#include <cstdlib>
#include <cstring>

namespace {

// Updates of each start at the most, and how long the script may hold
// still before the run ends: a little longer than the keys take to turn a
// page.
const int FRAMES_PER_START = 60;
const int SETTLE_FRAMES = SCENE_SCRIPT_KEY_FRAMES + 4;

void ReadWordByWord(const uint8_t* data, size_t size) {
    FreeScript();
    if (size > 0) {
        scriptState.text = static_cast<char*>(std::malloc(size));
        if (!scriptState.text) return;
        std::memcpy(scriptState.text, data, size);
        scriptState.size = static_cast<int32_t>(size);
    }
    char word[SCRIPT_WORD_MAX + 1];
    // Every read moves on or ends, so the steps are bounded by the text.
    for (size_t step = 0; step <= size + 1 && SkipToScriptCommand(); ++step) {
        ReadScriptWord(word, sizeof word);
        ReadScriptNumber();
        ReadScriptFloat();
        SkipScriptBlanks();
    }
    if (scriptState.position < 0 || scriptState.position > scriptState.size) __builtin_trap();
    FreeScript();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartHeadlessProcess();
    StartGameDevices(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool claimed = [] {
        ClaimGameFolder("fuzz_event_script");
        if (!LinkSceneScripts()) FailGameFolder("fuzz_event_script", "cannot replace the scripts of DATA/SCRIPT");
        return true;
    }();
    (void)claimed;
    ReadWordByWord(data, size);
    if (!WriteSceneScript(data, size)) std::abort();
    for (int start = 0; start < SCENE_SCRIPT_STARTS; ++start)
        RunSceneScript((SceneScriptStart)start, FRAMES_PER_START, SETTLE_FRAMES);
    ResetSceneScriptGlobals();
    // Mesa frees what a frame used only once its drawing is done; waiting for
    // that here keeps each run's allocations and frees even, which the
    // fuzzer counts to decide whether to look for leaks.
    GetDevice()->ReadBackBufferPixel(0, 0);
    return 0;
}
