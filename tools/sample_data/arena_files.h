#pragma once
#include <vector>

#include "tools/sample_data/sample_data.h"

// The arena's five stage scripts, "Arena01" to "Arena05": each loads its
// map, places both machines facing each other and starts the bout.
void AddArenaFiles(std::vector<SampleFile>* files);
