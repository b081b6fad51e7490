#pragma once
#include <vector>

#include "tools/sample_data/sample_data.h"

// The mission enemies' models: Spider, Heri, Vix and Bitter in DATA\ENEMY.
void AddEnemyModelFiles(std::vector<SampleFile>* files);
