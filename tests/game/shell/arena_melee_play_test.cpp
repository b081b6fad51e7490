// A bout against the idle practice target through the real loop on the
// sample data: the lock box finds it, and the machine fights it at close
// quarters.
#include "game/combat/enemies.h"
#include "game/combat/mission_battle.h"
#include "game/combat/lock_on.h"
#include "tests/game/shell/arena_play_fixture.h"
#include "tools/sample_data/lock_marker.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t GREEN = 0xFF00FF00u;
constexpr uint32_t RED = 0xFFFF0000u;

bool Near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16}) {
        if (std::abs((int)(a >> shift & 0xFF) - (int)(b >> shift & 0xFF)) > 8) return false;
    }
    return true;
}

int CountNear(const BackBuffer& b, int x, int y, int w, int h, uint32_t colour) {
    int count = 0;
    for (int row = std::max(y, 0); row < std::min(y + h, 480); row++) {
        for (int col = std::max(x, 0); col < std::min(x + w, 640); col++) count += Near(b.At(col, row), colour);
    }
    return count;
}

class ArenaMeleePlay : public ArenaPlay {
protected:
    static constexpr uint32_t KEY_Z = 'Z', KEY_X = 'X';

    // Into a bout against roster entry 0 on the first stage, past the
    // start delay.
    void StartBoutAgainstTarget() {
        ToMainMenu();
        ToArenaSelect();
        ASSERT_EQ(arenaOpponentIndex, 0);
        ChallengeOnStage(0);
        Frames(70);
        ASSERT_LT(battleStartDelay, 0);
        ASSERT_EQ(enemies[ENEMY_SLOT_OPPONENT].active, 1);
    }
    // Holds a key until the lock is or is not on the opponent.
    void TurnUntilLocked(uint32_t key, bool locked) {
        for (int i = 0; i < 400 && (machines[0].lockTarget == ENEMY_SLOT_OPPONENT) != locked; ++i) Frames(1, {key});
        Frames(1);
        ASSERT_EQ(machines[0].lockTarget == ENEMY_SLOT_OPPONENT, locked);
    }
    // The box's top bar in one colour along its whole width.
    static bool TopBarIs(const BackBuffer& b, uint32_t colour) {
        return CountNear(b, lockBox.left, lockBox.top, lockBox.width, 2, colour) == lockBox.width * 2;
    }
    // Where the marker of the opponent is drawn in the frame just shown.
    static bool OpponentOnScreen(int* x, int* y) {
        const float* p = enemies[ENEMY_SLOT_OPPONENT].position;
        return ProjectWorldToScreen(p[0], p[1], p[2], x, y);
    }
};

TEST_F(ArenaMeleePlay, TurningBringsTheTargetIntoTheBoxAndLocksIt) {
    StartBoutAgainstTarget();
    // The box comes from the fitted arms' and weapons' fire controls.
    EXPECT_EQ(lockBox.width, partSlots[PART_RIGHT_ARM].auxInt4 + partSlots[PART_RIGHT_WEAPON].auxInt4);
    EXPECT_EQ(lockBox.height, partSlots[PART_LEFT_ARM].auxInt4 + partSlots[PART_LEFT_WEAPON].auxInt4);
    ASSERT_GT(lockBox.width, 0);

    // Turned away, the box is green and no marker shows.
    TurnUntilLocked(KEY_RIGHT, false);
    Frames(20, {KEY_RIGHT});
    Frames(1);
    ASSERT_EQ(machines[0].lockTarget, -1);
    BackBuffer away = ReadBack();
    EXPECT_TRUE(TopBarIs(away, GREEN));
    EXPECT_EQ(CountNear(away, 0, 0, 640, 480, LOCK_MARKER_COLOUR), 0);

    // Turned back, the opponent is locked: the box turns red and the marker
    // rings it with its distance beside.
    TurnUntilLocked(KEY_LEFT, true);
    BackBuffer locked = ReadBack();
    EXPECT_EQ(currentScene, SCENE_ARENA_BATTLE);
    EXPECT_TRUE(TopBarIs(locked, RED));
    int x = 0, y = 0;
    ASSERT_TRUE(OpponentOnScreen(&x, &y));
    EXPECT_GT(CountNear(locked, x - 16, y - 16, 32, 32, LOCK_MARKER_COLOUR), 20);
    EXPECT_GT(CountNear(locked, x + 32, y + 16, 60, 20, RED), 10);
}

}  // namespace
