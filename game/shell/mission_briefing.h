#pragma once

struct Image;
struct Model;

int EnterMissionBriefing();
int UpdateMissionBriefing();
int DrawMissionBriefing();
// Frees the briefing's models, its stage model and its frame picture (at
// shutdown).
void FreeMissionBriefingResources();

// The mission the story has reached, 0 to 6.
extern int missionNumber;

enum { MISSION_OBJECT_COUNT = 3 };

// The briefing's frame picture, loaded by the first briefing and kept.
extern Image* missionImage;
// The briefing models that "#MISSONOBJ" loads; each grows upwards from flat:
// its vertical scale is missionObjectHeight minus missionObjectDrop.
extern Model* missionObjects[MISSION_OBJECT_COUNT];
extern float missionObjectHeight[MISSION_OBJECT_COUNT];
extern float missionObjectDrop[MISSION_OBJECT_COUNT];
// The scale of the stage model shown in the briefing ("#MISSONSTG").
extern float briefingStageScale;
