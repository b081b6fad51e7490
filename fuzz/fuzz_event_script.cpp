// Event scripts, read word by word the way the interpreter reads them, to
// the end of the text. The bytes go into the script as LoadScript puts a
// file's bytes there: a target must not change the working folder, where
// the fuzzer keeps its corpus by relative names.
#include "game/script/script_reader.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FreeScript();
    if (size > 0) {
        scriptState.text = static_cast<char*>(std::malloc(size));
        if (!scriptState.text) return 0;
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
    return 0;
}
