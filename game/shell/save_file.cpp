#include "game/shell/save_file.h"

char pilotName[40] = {};
char machineName[40] = {};

// Saving and loading are still to come.
bool SaveRecord::SaveOrLoad(bool) { return false; }
