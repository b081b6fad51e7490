#pragma once
#include <vector>

#include "tools/sample_data/sample_data.h"

// The story's event scripts: seven missions, each a briefing ("Misson%02d"),
// a demo ("Demo%02d") and a stage ("Stage%02d"), and the files they name
// that no other screen brings: the stage maps and skies, the demo object
// and the stage music (the enemy models are in enemy_models.h).
struct SampleScript {
    const char* name;  // as LoadScript takes it
    const char* text;  // UTF-8 with LF line ends, as written here
};
extern const SampleScript sampleScripts[];
extern const int sampleScriptCount;

// A script as the game reads it: Shift-JIS with CR LF line ends.
std::vector<uint8_t> EncodeScript(const char* text);

void AddMissionFiles(std::vector<SampleFile>* files);
