#pragma once
#include <cstdint>

// The opponent's character: five thresholds from 0 to 100. The AI passes a
// roll against one when rand() % 100 minus it is above a small margin, so a
// higher threshold makes that action rarer.
struct OpponentPersonality {
    int32_t melee;
    int32_t jump;
    int32_t fire;
    int32_t move;
    int32_t turn;
};

// One ready-made opponent: arena opponents 0 to 35, mission rivals -3 to -1.
struct OpponentRosterEntry {
    const char* name;  // Shift-JIS
    const char* text;  // Shift-JIS, the arena select's line about it
    // legs, body, head, right arm, left arm, booster, right-hand weapon,
    // left-hand weapon: catalogue ids.
    int32_t parts[8];
    // red, green, blue of paint areas 1, 2 and 3.
    float paint[9];
    OpponentPersonality personality;
    // The arena win's unlock; -1 and 0 for the rivals, which grant none.
    int8_t rewardCategory;
    int32_t rewardBits;
};

enum {
    OPPONENT_FIRST_ENTRY = -3,
    OPPONENT_LAST_ENTRY = 35,
    OPPONENT_ROSTER_COUNT = OPPONENT_LAST_ENTRY - OPPONENT_FIRST_ENTRY + 1,
    // The practice target, which stands idle.
    OPPONENT_PRACTICE_TARGET = 0,
    // opponentRosterIndex before any set-up.
    OPPONENT_NOT_SET_UP = OPPONENT_FIRST_ENTRY - 1,
};

// Entry n of the roster is opponentRoster[n - OPPONENT_FIRST_ENTRY]
// (opponent_roster.cpp is written by tools/opponent_roster.py; do not edit
// it by hand).
extern const OpponentRosterEntry opponentRoster[OPPONENT_ROSTER_COUNT];

extern OpponentPersonality opponentPersonality;
extern const char* arenaOpponentName;
extern const char* arenaOpponentText;
extern int8_t arenaRewardCategory;
extern int32_t arenaRewardBits;
// The roster entry set up last. The AI idles while it is the practice
// target; the reward bits cannot tell, since a rival leaves them as the
// arena select last set them.
extern int32_t opponentRosterIndex;

// Sets up roster entry n (-3 to 35): parts, paint, personality, texts and,
// for arena entries, the reward. Any other n changes nothing.
void SetupOpponent(int n);
// Loads eight catalogue ids into the opponent's slots (8 to 15).
void SetOpponentParts(int legs, int body, int head, int rightArm, int leftArm, int booster,
                      int rightWeapon, int leftWeapon);
// Paints all eight opponent parts with the same three areas.
void SetOpponentColours(float r1, float g1, float b1, float r2, float g2, float b2, float r3,
                        float g3, float b3);
// Poses the opponent's parts (slot base 8) for one update.
void UpdateOpponentPartPoses();
void DrawOpponentParts();
