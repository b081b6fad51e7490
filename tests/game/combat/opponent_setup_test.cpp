/*
 * Checks that setting up an opponent from its roster number fills the shared globals: part slots,
 * paint, personality, name, text, reward and current index. Each test calls SetupOpponent, or
 * SetOpponentParts followed by SetOpponentColours, then reads those globals and the materials of
 * the loaded models. The opponent's slots and paint sit in the same arrays as the player's,
 * starting at SIDE_OPPONENT. Because this state outlives a test, the fixture resets it before and
 * after each one.
 */
#include "game/combat/opponent_setup.h"

#include "engine/font.h"
#include "engine/graphics_device.h"
#include "engine/texture_cache.h"
#include "game/parts/catalogue.h"
#include "platform/gfx/device.h"
#include "tests/game/game_fixture.h"
#include "tests/game/parts/parts_fixture.h"

#include <cstring>

namespace {

// Puts back the state of a program that has set up no opponent, so that a value left by one test
// can't satisfy the next.
void ResetOpponentGlobals() {
    opponentPersonality = OpponentPersonality{};
    arenaOpponentName = nullptr;
    arenaOpponentText = nullptr;
    arenaRewardCategory = 0;
    arenaRewardBits = 0;
    opponentRosterIndex = OPPONENT_NOT_SET_UP;
}

// The opponent's parts loaded from the sample data.
class OpponentSetup : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        here = std::make_unique<ScopedCurrentFolder>(SampleDataFolder());
        ResetPartGlobals();
        ResetOpponentGlobals();
    }
    void TearDown() override {
        // Parts, globals and cached textures go while the sample folder and the device still
        // exist; the base class is torn down last, in the reverse order of SetUp.
        ResetPartGlobals();
        ResetOpponentGlobals();
        ReleaseTextureCache();
        here.reset();
        DeviceTest::TearDown();
    }
    static const GfxColour& Ambient(Model* model, int material) {
        // Stands in for a missing material. No paint in these tests is negative, so a comparison
        // with it fails cleanly instead of reading through a null pointer.
        static const GfxColour none{-1, -1, -1, -1};
        const GfxMaterial* m = GetModelMaterial(model, material);
        return m ? m->ambient : none;
    }
    std::unique_ptr<ScopedCurrentFolder> here;
};

// Roster numbers can be negative, so the first number is subtracted to get an array index. There
// is no range check: n must be a number in the roster.
const OpponentRosterEntry& Entry(int n) { return opponentRoster[n - OPPONENT_FIRST_ENTRY]; }

TEST_F(OpponentSetup, AnEntryOutsideTheRosterChangesNothing) {
    // A real opponent goes in first, so that a partial write by a rejected number shows up against
    // values other than the defaults.
    SetupOpponent(5);
    PartSlot slots[PART_CATEGORY_COUNT];
    // The slots are compared as raw bytes, pointers included, so even reloading the same part into
    // a new model would count as a change.
    std::memcpy(slots, &partSlots[SIDE_OPPONENT], sizeof slots);
    PaintColours paint[PART_CATEGORY_COUNT];
    std::memcpy(paint, &paintColours[SIDE_OPPONENT], sizeof paint);
    const OpponentPersonality personality = opponentPersonality;
    const int32_t bits = arenaRewardBits;
    for (int n : {36, -4, 1000, -1000}) {
        SCOPED_TRACE(n);
        SetupOpponent(n);
        EXPECT_EQ(std::memcmp(slots, &partSlots[SIDE_OPPONENT], sizeof slots), 0);
        EXPECT_EQ(std::memcmp(paint, &paintColours[SIDE_OPPONENT], sizeof paint), 0);
        EXPECT_EQ(std::memcmp(&personality, &opponentPersonality, sizeof personality), 0);
        EXPECT_EQ(arenaOpponentName, Entry(5).name);
        EXPECT_EQ(arenaOpponentText, Entry(5).text);
        EXPECT_EQ(arenaRewardBits, bits);
        EXPECT_EQ(opponentRosterIndex, 5);
    }
}

TEST_F(OpponentSetup, ThePracticeTargetAndItsReward) {
    SetupOpponent(0);
    for (int32_t threshold : {opponentPersonality.melee, opponentPersonality.jump, opponentPersonality.fire,
                              opponentPersonality.move, opponentPersonality.turn})
        EXPECT_EQ(threshold, 100);
    EXPECT_EQ(arenaRewardCategory, 7);
    EXPECT_EQ(arenaRewardBits, 1);
    EXPECT_EQ(opponentRosterIndex, OPPONENT_PRACTICE_TARGET);
    // Wrapped in std::string to compare the characters; two bare char pointers would be compared
    // by address.
    EXPECT_EQ(std::string(arenaOpponentName), Sjis("テストターゲット"));
}

TEST_F(OpponentSetup, ARivalHasNoHeadOrArmsAndKeepsTheArenaReward) {
    // Entry 3 leaves a reward that the rival must not touch. These are ASSERTs because the later
    // checks prove nothing unless the reward was there to begin with.
    SetupOpponent(3);
    ASSERT_EQ(arenaRewardCategory, 7);
    ASSERT_EQ(arenaRewardBits, 0x20000);
    SetupOpponent(-1);
    EXPECT_EQ(opponentRosterIndex, -1);
    // An absent part is still catalogue entry 0: the slot has id 0 and carries that entry's name
    // instead of being left blank.
    EXPECT_EQ(partSlots[SIDE_OPPONENT + PART_HEAD].name, headCatalogue[0].name);
    for (int category : {PART_HEAD, PART_RIGHT_ARM, PART_LEFT_ARM, PART_RIGHT_WEAPON, PART_LEFT_WEAPON})
        EXPECT_EQ(partSlots[SIDE_OPPONENT + category].selectedId, 0) << category;
    EXPECT_EQ(partSlots[SIDE_OPPONENT + PART_RIGHT_WEAPON].name, rightWeaponCatalogue[0].name);
    EXPECT_EQ(partSlots[SIDE_OPPONENT + PART_LEGS].selectedId, 14);
    EXPECT_EQ(arenaRewardCategory, 7);
    EXPECT_EQ(arenaRewardBits, 0x20000);
    EXPECT_EQ(std::string(arenaOpponentName), Sjis("ヒューマノイドタンク"));
    // The three rivals share one line.
    EXPECT_EQ(Entry(-1).text, Entry(-3).text);
    EXPECT_NE(Entry(0).text, Entry(-1).text);
}

// Paint isn't clamped to 1. For entry 7, red 5.0 in area 1 must arrive as 5.0 both in the stored
// paint of every category and in the ambient colour of material 1 of every model. Area and
// material share one zero-based number; only the trace text counts from one.
TEST_F(OpponentSetup, PaintAboveOneReachesEveryMaterialUnchanged) {
    const struct {
        int n, area;
        float r, g, b;
    } cases[] = {
        {7, 1, 5.0f, 0.0f, 0.0f},
        {12, 0, 0.0f, 0.0f, 7.0f},
        {12, 1, 0.0f, 7.0f, 7.0f},
        {0, 2, 0.5f, 0.5f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " area " + std::to_string(c.area + 1));
        SetupOpponent(c.n);
        for (int category = 0; category < PART_CATEGORY_COUNT; category++) {
            const PaintColours& paint = paintColours[SIDE_OPPONENT + category];
            EXPECT_EQ(paint.red[c.area], c.r);
            EXPECT_EQ(paint.green[c.area], c.g);
            EXPECT_EQ(paint.blue[c.area], c.b);
            Model* model = partSlots[SIDE_OPPONENT + category].model;
            ASSERT_NE(model, nullptr) << category;
            const GfxColour& ambient = Ambient(model, c.area);
            EXPECT_EQ(ambient.r, c.r) << category;
            EXPECT_EQ(ambient.g, c.g) << category;
            EXPECT_EQ(ambient.b, c.b) << category;
        }
    }
}

TEST_F(OpponentSetup, TheSpecialModelTakesTheBodysFirstTwoAreasOnly) {
    SetOpponentParts(0, 4, 1, 1, 1, 0, 0, 0);  // a body with wings
    Model* special = machines[1].specialModel;
    ASSERT_NE(special, nullptr);
    ASSERT_NE(GetModelMaterial(special, 2), nullptr) << "the sample wings have three materials";
    // The third material gets a colour of its own, different from the 0.7, 0.8, 0.9 passed next
    // for area 2, so overwriting it would be noticed.
    SetModelMaterialAmbient(special, 2, 0.25f, 0.5f, 0.75f);
    // The nine values are red, green and blue for each area in turn: 0.3 is the blue of area 0,
    // 0.5 the green of area 1 and 0.8 the green of area 2.
    SetOpponentColours(0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f);
    EXPECT_EQ(Ambient(special, 0).r, 0.1f);
    EXPECT_EQ(Ambient(special, 0).b, 0.3f);
    EXPECT_EQ(Ambient(special, 1).g, 0.5f);
    EXPECT_EQ(Ambient(special, 2).r, 0.25f);
    EXPECT_EQ(Ambient(special, 2).b, 0.75f);
    EXPECT_EQ(Ambient(partSlots[SIDE_OPPONENT + PART_BODY].model, 2).g, 0.8f);
    // The player's special model is not the opponent's.
    EXPECT_NE(machines[0].specialModel, special);
}

TEST_F(OpponentSetup, PaintSkipsAMissingModelAndMaterialsAModelLacks) {
    SetOpponentParts(0, 0, 1, 1, 1, 0, 0, 0);
    // Freed before the pointer is cleared, so the model isn't leaked and no later release finds a
    // dangling pointer.
    FreeModel(partSlots[SIDE_OPPONENT + PART_HEAD].model);
    partSlots[SIDE_OPPONENT + PART_HEAD].model = nullptr;
    FreeModel(machines[1].specialModel);
    machines[1].specialModel = nullptr;
    SetOpponentColours(1, 1, 1, 1, 1, 1, 1, 1, 1);
    // The colour is recorded even for a slot without a model, and the gap doesn't keep the legs
    // from being painted.
    EXPECT_EQ(paintColours[SIDE_OPPONENT + PART_HEAD].red[2], 1.0f);
    EXPECT_EQ(Ambient(partSlots[SIDE_OPPONENT + PART_LEGS].model, 2).r, 1.0f);
}

TEST_F(OpponentSetup, LockedPartsLoadAndAPastTheEndBoosterWraps) {
    // The player has unlocked nothing: the opponent ignores the locks.
    const struct {
        int n, rightArm, leftArm;
    } cases[] = {{19, 14, 2}, {28, 14, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        SetupOpponent(c.n);
        EXPECT_EQ(partSlots[SIDE_OPPONENT + PART_RIGHT_ARM].selectedId, c.rightArm);
        EXPECT_EQ(partSlots[SIDE_OPPONENT + PART_RIGHT_ARM].name, rightArmCatalogue[c.rightArm].name);
        EXPECT_NE(partSlots[SIDE_OPPONENT + PART_RIGHT_ARM].model, nullptr);
        EXPECT_EQ(partSlots[SIDE_OPPONENT + PART_LEFT_ARM].selectedId, c.leftArm);
        EXPECT_EQ(partSlots[SIDE_OPPONENT + PART_LEFT_ARM].name, leftArmCatalogue[c.leftArm].name);
    }
    SetupOpponent(23);
    const PartSlot& booster = partSlots[SIDE_OPPONENT + PART_BOOSTER];
    EXPECT_EQ(booster.selectedId, 0);
    // The slot keeps the id that was asked for, 6, in equippedId, while selectedId and the name
    // come from entry 0.
    EXPECT_EQ(booster.equippedId, 6);
    EXPECT_EQ(booster.name, boosterCatalogue[0].name);
    // The player's slots stay as they were.
    for (int category = 0; category < PART_CATEGORY_COUNT; category++)
        EXPECT_EQ(partSlots[category].model, nullptr) << category;
}

TEST_F(OpponentSetup, BrowsingTheWholeRosterTwiceLeaksNoModel) {
    // The count is taken with the first entry loaded, and each round counts down to that same
    // entry, so equal totals mean that every replaced model was freed.
    SetupOpponent(OPPONENT_FIRST_ENTRY);
    const int live = CountLiveModels();
    for (int round = 0; round < 2; round++)
        for (int n = OPPONENT_LAST_ENTRY; n >= OPPONENT_FIRST_ENTRY; n--) SetupOpponent(n);
    EXPECT_EQ(CountLiveModels(), live);
}

// Where the text drawn in white lies on a black picture.
int InkedRight(const BackBuffer& b, int top, int bottom) {
    int right = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < 640; ++x)
            if ((b.At(x, y) & 0xFFFFFF) != 0) right = std::max(right, x + 1);
    return right;
}

TEST_F(OpponentSetup, NamesWithHalfWidthKanaAndAGreekLetter) {
    SetupOpponent(12);
    // Single-byte kana, one double-byte middle dot between them.
    EXPECT_EQ(std::string(arenaOpponentName),
              "\xD7\xBD\xDE\xC5\xB0\x81\x45\xDA\xB2\xB3\xDE\xC6\xDD\xB8\xDE");
    EXPECT_EQ(std::string(arenaOpponentName), Sjis("ﾗｽﾞﾅｰ・ﾚｲｳﾞﾆﾝｸﾞ"));
    // Copied, because the next SetupOpponent points arenaOpponentName at another name.
    const std::string kana = arenaOpponentName;
    SetupOpponent(28);
    const std::string delta = arenaOpponentName;
    EXPECT_EQ(delta.substr(delta.size() - 2), "\x83\xA2");

    ASSERT_NE(largeFont, nullptr);
    GfxDevice* device = GetDevice();
    // The text starts at x = 0, so its right edge is its width. Clearing before each draw keeps a
    // longer earlier name from being measured again.
    auto width = [&](const std::string& text) {
        device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f);
        DrawTextLarge(text.c_str(), 0, 100, 640, 24, 0xFFFFFFFF);
        return InkedRight(ReadBack(), 100, 124);
    };
    // Half-width kana take about half the room of the same name in
    // full-width letters, and they draw.
    const int halfWidth = width(kana);
    const int fullWidth = width(Sjis("ラズナー・レイヴニング"));
    // The lower bound catches kana that come out blank or cut short: with a full width of 240, the
    // half-width name must reach beyond 80.
    EXPECT_GT(halfWidth, fullWidth / 3);
    EXPECT_LT(halfWidth, fullWidth);
    // The Greek letter draws past the rest of the name.
    EXPECT_GT(width(delta), width(Sjis("オペレーション")) + 6);
}

}  // namespace
