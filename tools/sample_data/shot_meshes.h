#pragma once
#include <vector>

#include "tools/sample_data/sample_data.h"

// The projectiles' meshes in DATA\PLAYER: small solids of revolution round
// the z axis with the nose toward -z (shots fly along minus the third row of
// their world matrix), each with material 0 first, the one the game tints
// through its ambient colour, and a little emission so that they show at 30
// units in any light. The disc is flat in the x-y plane, held facing ahead.
void AddShotMeshFiles(std::vector<SampleFile>* files);
