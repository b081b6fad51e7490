#include "game/combat/opponent_setup.h"

#include "engine/model.h"
#include "game/combat/machine.h"
#include "game/parts/arms.h"
#include "game/parts/body.h"
#include "game/parts/booster.h"
#include "game/parts/hand_weapons.h"
#include "game/parts/head.h"
#include "game/parts/legs.h"
#include "game/parts/part_slots.h"

OpponentPersonality opponentPersonality;
const char* arenaOpponentName = nullptr;
const char* arenaOpponentText = nullptr;
int8_t arenaRewardCategory = 0;
int32_t arenaRewardBits = 0;
int32_t opponentRosterIndex = OPPONENT_NOT_SET_UP;

void SetupOpponent(int n) {
    if (n < OPPONENT_FIRST_ENTRY || n > OPPONENT_LAST_ENTRY) {
        return;
    }
    const OpponentRosterEntry& entry = opponentRoster[n - OPPONENT_FIRST_ENTRY];
    arenaOpponentName = entry.name;
    arenaOpponentText = entry.text;
    const int32_t* p = entry.parts;
    SetOpponentParts(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    const float* c = entry.paint;
    SetOpponentColours(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]);
    opponentPersonality = entry.personality;
    // A rival grants nothing, so it leaves the arena's reward as it was.
    if (n >= 0) {
        arenaRewardCategory = entry.rewardCategory;
        arenaRewardBits = entry.rewardBits;
    }
    opponentRosterIndex = n;
}

void SetOpponentParts(int legs, int body, int head, int rightArm, int leftArm, int booster,
                      int rightWeapon, int leftWeapon) {
    struct OpponentPart {
        int id;
        int (*load)(int base);
    };
    // The arms before the hand weapons, so that a weapon loader judges the
    // new arm. Each loader frees the model (and the body's special model,
    // the booster's flame) that it replaces, so browsing leaks nothing.
    const OpponentPart parts[PART_CATEGORY_COUNT] = {
        {legs, LoadLegsPart},
        {body, LoadBodyPart},
        {head, LoadHeadPart},
        {rightArm, LoadRightArmPart},
        {leftArm, LoadLeftArmPart},
        {booster, LoadBoosterPart},
        {rightWeapon, LoadRightWeaponPart},
        {leftWeapon, LoadLeftWeaponPart},
    };
    for (int category = 0; category < PART_CATEGORY_COUNT; category++) {
        PartSlot* slot = &partSlots[SIDE_OPPONENT + category];
        slot->selectedId = parts[category].id;
        slot->equippedId = parts[category].id;
        // The opponent meets no lock, so the result says nothing.
        parts[category].load(SIDE_OPPONENT);
    }
}

void SetOpponentColours(float r1, float g1, float b1, float r2, float g2, float b2, float r3,
                        float g3, float b3) {
    const float red[3] = {r1, r2, r3};
    const float green[3] = {g1, g2, g3};
    const float blue[3] = {b1, b2, b3};
    for (int category = 0; category < PART_CATEGORY_COUNT; category++) {
        PaintColours* paint = &paintColours[SIDE_OPPONENT + category];
        for (int area = 0; area < 3; area++) {
            paint->red[area] = red[area];
            paint->green[area] = green[area];
            paint->blue[area] = blue[area];
        }
        // Values above 1 go into the materials as they are. A missing model,
        // or one with fewer materials, takes what it has.
        PaintModel(partSlots[SIDE_OPPONENT + category].model, paint);
    }
    // The special model takes the body's areas 1 and 2 only.
    Model* special = machines[SideOfBase(SIDE_OPPONENT)].specialModel;
    for (int area = 0; area < 2; area++) {
        SetModelMaterialAmbient(special, area, red[area], green[area], blue[area]);
    }
}

void UpdateOpponentPartPoses() {
    // Legs and body first: every other part reads attach points they write
    // in this same pass.
    UpdateLegsPose(SIDE_OPPONENT);
    UpdateBodyPose(SIDE_OPPONENT);
    UpdateHeadPose(SIDE_OPPONENT);
    UpdateRightArmPose(SIDE_OPPONENT);
    UpdateLeftArmPose(SIDE_OPPONENT);
    UpdateBoosterPose(SIDE_OPPONENT);
    UpdateRightWeaponPose(SIDE_OPPONENT);
    UpdateLeftWeaponPose(SIDE_OPPONENT);
}

void DrawOpponentParts() {
    DrawLegsPart(SIDE_OPPONENT);
    DrawBodyPart(SIDE_OPPONENT);
    DrawHeadPart(SIDE_OPPONENT);
    DrawRightArmPart(SIDE_OPPONENT);
    DrawLeftArmPart(SIDE_OPPONENT);
    DrawBoosterPart(SIDE_OPPONENT);
    DrawRightWeaponPart(SIDE_OPPONENT);
    DrawLeftWeaponPart(SIDE_OPPONENT);
}
