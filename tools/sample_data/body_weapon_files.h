#pragma once
#include <cstdint>
#include <vector>

struct QmdFile;

// What the bodies' specials load: the beam sword the sword body hands to the
// left hand (DATA\PLAYER\WH_BL7.QMD: a blade on bone 0 with its point at
// bone 1, one standing motion 0, three paint materials).
std::vector<uint8_t> MakeBeamSwordQmd();

// Finishing step for legs models: the punch (motion 12) runs 44 frames, long
// enough for the fist's live window (its 16th to 39th update), and then
// hands over to standing, so that a second punch can start.
void AddLegsPunch(QmdFile* image);
