// Event scripts, read word by word the way the interpreter reads them, to
// the end of the text.
#include "fuzz/fuzz_input_file.h"
#include "game/script/script_reader.h"

#include <filesystem>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        std::filesystem::create_directories(FuzzFolder() + "/DATA/SCRIPT");
        return chdir(FuzzFolder().c_str()) == 0;
    }();
    if (!ready) __builtin_trap();
    WriteFuzzFile("DATA/SCRIPT/f.evs", data, size);
    LoadScript("f");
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
    return 0;
}
