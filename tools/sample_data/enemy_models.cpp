#include "tools/sample_data/enemy_models.h"

#include "engine/qmd_file.h"
#include "tools/sample_data/qmd_models.h"

namespace {

// Enemy models in the units the game draws at 0.01 (the big kinds at 0.02,
// the boss at 0.1): seven bones, of which the spiders fire from 5, the
// walkers from 6 and the boss strikes from 0, 4 and 6, and sixteen motions
// of 16 frames.
const BoneSpec ENEMY_BONES[7] = {
    {QMD_NO_PARENT, {0, 0, 0}}, {0, {-40, 30, 0}}, {0, {40, 30, 0}}, {0, {0, 60, 0}},
    {3, {-30, 20, 30}},         {3, {0, 20, 50}},  {3, {30, 20, 30}},
};
constexpr int ENEMY_MOTIONS = 16;
constexpr int ENEMY_FRAMES = 16;
constexpr uint16_t GOTO_STANDING = 0x8000;  // on to motion 0

// A motion that plays once and hands over to standing.
void EndInStanding(QmdFile* q, int motion) {
    int last = q->motionStart[motion];
    while (last + 1 < q->frameCount && q->frameTable[last] == 0xFFFF) last++;
    q->frameTable[last] = GOTO_STANDING;
}

// The same, made length frames long at the end of the table.
void PlayOnceFor(QmdFile* q, int motion, int length) {
    const int start = q->frameCount;
    q->motionStart[motion] = (uint16_t)start;
    for (int i = 0; i < length - 1; ++i) q->frameTable[start + i] = 0xFFFF;
    q->frameTable[start + length - 1] = GOTO_STANDING;
    q->frameCount = (uint16_t)(start + length);
}

// The shot (1) and the flinch (6) play once; walking (2, 3), the jump (5
// rising, 4 in the air) and standing loop.
void FinishSpider(QmdFile* q) {
    EndInStanding(q, 1);
    EndInStanding(q, 6);
}

// The walkers count as busy while striking (5, 13) or in the air (12), so
// those end, as do the shot (8), the flinch (14) and the heavy walker's
// strike (7); its charge (6) runs a second before it stands again. The
// death (15) loops until the slot is freed.
void FinishWalker(QmdFile* q) {
    for (int motion : {5, 7, 8, 12, 13, 14}) EndInStanding(q, motion);
    PlayOnceFor(q, 6, 60);
}

// The barrage (3) and the three blade strikes (4, 5, 8) end; the strikes
// are long enough to reach the player. The fall (7) loops until the slot is
// freed; the charge (1) and the dodge (0) loop.
void FinishBoss(QmdFile* q) {
    EndInStanding(q, 3);
    for (int motion : {4, 5, 8}) PlayOnceFor(q, motion, 40);
}

std::vector<uint8_t> MakeSpiderQmd() {
    static const Box boxes[] = {{{0, 40, 0}, {35, 15, 45}}, {{-45, 15, 0}, {10, 15, 40}}, {{45, 15, 0}, {10, 15, 40}}};
    return MakeModel({boxes, 3, ENEMY_BONES, 7, ENEMY_MOTIONS, ENEMY_FRAMES, 0.1f, {0.5f, 0.5f, 0.55f}, 3,
                      FinishSpider});
}

std::vector<uint8_t> MakeHelicopterQmd() {
    static const Box boxes[] = {{{0, 40, 0}, {20, 20, 50}}, {{0, 65, 0}, {70, 2, 6}}, {{0, 45, -60}, {5, 10, 20}}};
    return MakeModel({boxes, 3, ENEMY_BONES, 7, ENEMY_MOTIONS, ENEMY_FRAMES, 0.05f, {0.45f, 0.55f, 0.45f}});
}

std::vector<uint8_t> MakeWalkerQmd() {
    static const Box boxes[] = {{{0, 110, 0}, {35, 30, 25}}, {{-20, 40, 0}, {10, 40, 12}}, {{20, 40, 0}, {10, 40, 12}}};
    return MakeModel({boxes, 3, ENEMY_BONES, 7, ENEMY_MOTIONS, ENEMY_FRAMES, 0.1f, {0.6f, 0.55f, 0.5f}, 3,
                      FinishWalker});
}

// Drawn ten times larger than the others: a few machines across.
std::vector<uint8_t> MakeBossQmd() {
    static const Box boxes[] = {{{0, 20, 0}, {30, 15, 30}}, {{-35, 20, 0}, {8, 25, 8}}, {{35, 20, 0}, {8, 25, 8}}};
    return MakeModel({boxes, 3, ENEMY_BONES, 7, ENEMY_MOTIONS, ENEMY_FRAMES, 0.05f, {0.6f, 0.3f, 0.3f}, 3,
                      FinishBoss});
}

}  // namespace

void AddEnemyModelFiles(std::vector<SampleFile>* files) {
    files->insert(files->end(), {
                                    {"DATA\\ENEMY\\Spider.QMD", MakeSpiderQmd},
                                    {"DATA\\ENEMY\\Heri.QMD", MakeHelicopterQmd},
                                    {"DATA\\ENEMY\\Vix.QMD", MakeWalkerQmd},
                                    {"DATA\\ENEMY\\Bitter.QMD", MakeBossQmd},
                                });
}
