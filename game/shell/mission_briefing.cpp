#include "game/shell/mission_briefing.h"

int missionNumber = 0;
Image* missionImage = nullptr;
Model* missionObjects[MISSION_OBJECT_COUNT] = {};
float missionObjectHeight[MISSION_OBJECT_COUNT] = {};
float missionObjectDrop[MISSION_OBJECT_COUNT] = {};
float briefingStageScale = 0.0f;

// The mission briefing is still to come.
int EnterMissionBriefing() { return 1; }

int UpdateMissionBriefing() { return 1; }

int DrawMissionBriefing() { return 1; }
