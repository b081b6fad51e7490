// Fighting in the battle of mission 1 through the real main loop on the
// sample data: the right hand's shots, the body's special on C, and the
// machine's destruction on to game over.
#include "engine/model.h"
#include "engine/music.h"
#include "game/combat/body_weapons.h"
#include "game/combat/explosions.h"
#include "game/combat/machine.h"
#include "game/parts/catalogue.h"
#include "game/parts/part_slots.h"
#include "game/shell/title.h"
#include "tests/game/shell/mission_play_fixture.h"

#include <algorithm>
#include <cmath>

namespace {

class PlayMissionCombat : public PlayAMission {
protected:
    static constexpr uint32_t KEY_C = 'C';
    static constexpr uint32_t KEY_Z = 'Z';
    static constexpr uint32_t KEY_DOWN = 0x28;

    // Pixels of the view around the machine, clear of the panels, that pass
    // a test of their red, green and blue.
    template <typename Test>
    static int Count(const BackBuffer& picture, Test test) {
        int count = 0;
        for (int y = 70; y < 430; y += 2)
            for (int x = 40; x < 500; x += 2) {
                const uint32_t c = picture.At(x, y);
                count += test((int)(c >> 16) & 0xFF, (int)(c >> 8) & 0xFF, (int)c & 0xFF);
            }
        return count;
    }
    // In the garage of a new game: Down to the category, Right to the one
    // other entry unlocked there, X to equip it.
    void FitInTheGarage(int category, int entry, const CatalogueEntry* catalogue) {
        unlockedParts[catalogue[entry].unlockWord] = 1 << catalogue[entry].unlockBit;
        for (int i = 0; i < category; i++) Tap(KEY_DOWN);
        ASSERT_EQ(selectedCategory, category);
        Tap(KEY_RIGHT_CODE);
        ASSERT_EQ(partSlots[category].selectedId, entry);
        Tap(KEY_X_CODE);
        // Back up to the legs, where the garage started.
        for (int i = 0; i < PART_CATEGORY_COUNT - category; i++) Tap(KEY_DOWN);
    }
    // A blast's white light.
    static int White(const BackBuffer& picture) {
        return Count(picture, [](int r, int g, int b) { return r > 0xE0 && g > 0xE0 && b > 0xE0; });
    }
    // The ex-boost's green shell.
    static int Green(const BackBuffer& picture) {
        return Count(picture, [](int r, int g, int b) { return g > r + 0x30 && g > b + 0x20; });
    }
    // The menu, the briefing and the demo, then the battle's start delay,
    // after which the machine drops from where the script set it onto the
    // stage.
    void MenuToTheFight() {
        MenuToTheBriefing();
        BriefingToTheBattle();
        Frames(100);
        ASSERT_EQ(LegsMotion(), LEGS_IDLE) << "standing";
    }
    int LegsMotion() { return Model::GetMotion(partSlots[PART_LEGS].model); }
    float Travelled(const float from[3]) {
        const float* p = machines[0].position;
        return std::hypot(p[0] - from[0], p[2] - from[2]);
    }
};

TEST_F(PlayMissionCombat, CPunchesWithTheNewGamesBody) {
    NewGameToTheMenu();
    ASSERT_EQ(partSlots[PART_BODY].typeCode, SPECIAL_PUNCH);
    MenuToTheFight();
    ASSERT_EQ(currentScene, SCENE_MISSION_BATTLE);
    Tap(KEY_C);
    EXPECT_EQ(LegsMotion(), LEGS_PUNCH);
    EXPECT_EQ(machines[0].punchFrames, 2);
    Frames(50);
    EXPECT_EQ(LegsMotion(), LEGS_IDLE) << "the punch is over";
    Tap(KEY_C);
    EXPECT_EQ(LegsMotion(), LEGS_PUNCH) << "and a second one starts";
}

TEST_F(PlayMissionCombat, ThePlasmaRiflesShotsEndInBlastsAndRingsOnTheStage) {
    Frames(3);
    Tap(KEY_RETURN_CODE);
    ASSERT_EQ(currentScene, SCENE_ASSEMBLE);
    Frames(3);
    FitInTheGarage(PART_RIGHT_WEAPON, 14, rightWeaponCatalogue);
    Tap(KEY_RETURN_CODE);
    ASSERT_EQ(currentScene, SCENE_MAIN_MENU);
    Frames(3);
    MenuToTheFight();
    // Z held: the energy rifle fires whenever the gauge is full, and its
    // shots end in a blast and a ring.
    const BackBuffer before = ReadBack();
    bool blast = false;
    bool ring = false;
    int brightest = 0;
    for (int i = 0; i < 150; i++) {
        Frames(1, {KEY_Z});
        for (const Explosion& e : explosions) {
            blast = blast || e.state == EXPLOSION_GROWING;
            ring = ring || e.state == EXPLOSION_RING;
        }
        brightest = std::max(brightest, White(ReadBack()) - White(before));
    }
    EXPECT_TRUE(blast);
    EXPECT_TRUE(ring);
    EXPECT_GT(brightest, 200) << "the blasts light the stage";
}

TEST_F(PlayMissionCombat, TheExBoostBodyFromTheGarageChargesAndDashesThenTheWreckEndsTheGame) {
    // The ex-boost body fitted in the garage.
    Frames(3);
    Tap(KEY_RETURN_CODE);
    ASSERT_EQ(currentScene, SCENE_ASSEMBLE);
    Frames(3);
    FitInTheGarage(PART_BODY, 6, bodyCatalogue);
    Tap(KEY_RETURN_CODE);
    ASSERT_EQ(currentScene, SCENE_MAIN_MENU);
    ASSERT_EQ(partSlots[PART_BODY].typeCode, SPECIAL_EX_BOOST);
    Frames(3);
    MenuToTheFight();
    ASSERT_EQ(currentScene, SCENE_MISSION_BATTLE);

    // C charges: the launcher opens, and after the charge the dash carries
    // the machine off, lifted into the air pose.
    Tap(KEY_C);
    EXPECT_EQ(SpecialTimer(0), 302);
    EXPECT_EQ(Model::GetMotion(machines[0].specialModel), 1);
    Frames(40);
    EXPECT_EQ(SpecialTimer(0), 342) << "still charging";
    const BackBuffer charging = ReadBack();
    const float before[3] = {machines[0].position[0], machines[0].position[1], machines[0].position[2]};
    Frames(25);
    EXPECT_GT(SpecialTimer(0), 362);
    EXPECT_GT(Travelled(before), 1.0f);
    EXPECT_GT(Green(ReadBack()), Green(charging) + 1000) << "the dash's shell around the machine";

    // Destroyed: it kneels, the wreck blows up, the music fades, and game
    // over follows on the 181st update.
    machines[0].armour = 0;
    Frames(1);
    EXPECT_EQ(LegsMotion(), LEGS_KNEEL);
    EXPECT_EQ(SpecialTimer(0), 0);
    const int beforeBlast = White(ReadBack());
    Frames(102);
    EXPECT_GT(White(ReadBack()), beforeBlast + 1000) << "the wreck's blast";
    ASSERT_NE(musicStream, nullptr);
    EXPECT_LT(musicStream->volume.load(), 255 - 100) << "the music fades";
    Frames(77);
    EXPECT_EQ(currentScene, SCENE_MISSION_BATTLE) << "180 updates after the destruction";
    Frames(1);
    EXPECT_EQ(currentScene, SCENE_GAME_OVER);
}

}  // namespace
