#include "tools/sample_data/body_weapon_files.h"

#include "engine/qmd_file.h"
#include "game/combat/machine.h"
#include "tools/sample_data/qmd_models.h"

std::vector<uint8_t> MakeBeamSwordQmd() {
    // A long thin blade ahead of a grip, as the hand weapons' blades lie.
    static const Box boxes[] = {{{0, 0, 35}, {2, 6, 35}}, {{0, 0, 0}, {5, 5, 8}}};
    static const BoneSpec bones[] = {{QMD_NO_PARENT, {0, 0, 0}}, {0, {0, 0, 70}}};
    return MakePartModel({boxes, 2, bones, 2, 1, 16, 0.0f, {1.0f, 0.55f, 0.55f}});
}

void AddLegsPunch(QmdFile* q) {
    const int length = 44;
    const int start = q->frameCount;
    if (start + length > 0xFFFF) return;
    q->motionStart[LEGS_PUNCH] = (uint16_t)start;
    for (int i = 0; i < length - 1; ++i) q->frameTable[start + i] = 0xFFFF;
    q->frameTable[start + length - 1] = 0x8000;  // on to motion 0
    q->frameCount = (uint16_t)(start + length);
}
