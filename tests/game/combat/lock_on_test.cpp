#include "game/combat/lock_on.h"

#include "engine/camera.h"
#include "engine/image.h"
#include "game/combat/mission_battle.h"
#include "game/parts/head.h"
#include "game/shell/sound_table.h"
#include "tests/game/combat/battle_fixture.h"
#include "tools/sample_data/lock_marker.h"

#include <climits>
#include <cmath>

namespace {

constexpr uint32_t GREEN = 0xFF00FF00u;
constexpr uint32_t RED = 0xFFFF0000u;

// The player stands at the origin facing -z (yaw 0) under the chase camera,
// with a box of 160 by 120 (left 240, top 180, bottom 298, right 400),
// weapon ranges of 50, 30 and 0, and arm reaches of 5 and 3 (half of 10
// and 6).
class LockOnTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        if (HasFatalFailure()) return;
        SetFireControls(100, 60, 80, 40);
        partSlots[PART_RIGHT_WEAPON].auxFloat4 = 50.0f;
        partSlots[PART_LEFT_WEAPON].auxFloat4 = 30.0f;
        partSlots[PART_BODY].auxFloat4 = 0.0f;
        partSlots[PART_RIGHT_ARM].auxInt5 = 10;
        partSlots[PART_LEFT_ARM].auxInt5 = 6;
        partSlots[PART_HEAD].typeCode = HEAD_NORMAL;
        machines[0].lockTarget = 5;
        machines[0].meleeTarget = 5;
        InitLockOn();
        Update();
    }
    void TearDown() override {
        FreeLockMarker();
        BattleTest::TearDown();
    }
    static void SetFireControls(int rightArm, int rightWeapon, int leftArm, int leftWeapon) {
        partSlots[PART_RIGHT_ARM].auxInt4 = rightArm;
        partSlots[PART_RIGHT_WEAPON].auxInt4 = rightWeapon;
        partSlots[PART_LEFT_ARM].auxInt4 = leftArm;
        partSlots[PART_LEFT_WEAPON].auxInt4 = leftWeapon;
    }
    static void PlaceEnemy(int slot, float x, float y, float z) {
        Enemy& e = enemies[slot];
        e.active = 1;
        e.armour = 100;
        e.position[0] = x;
        e.position[1] = y;
        e.position[2] = z;
    }
    // Places a slot ahead of the player (at the origin, yaw 0, level) where
    // the chase camera shows it at about (sx, sy).
    void PlaceAtScreen(int slot, int sx, int sy, float ahead) {
        const float depth = ahead + 4.0f;  // from the chase eye
        const float tanHalf = std::tan(0.7853982f / 2.0f);
        // The camera looks along -z, so its right is -x.
        const float x = (float)(320 - sx) / 288.0f * tanHalf * (640.0f / 480.0f) * depth;
        const float viewY = (float)(240 - sy) / 120.0f * tanHalf * depth;
        // The projection doubles a height about the player's feet.
        const float py = P().position[1];
        PlaceEnemy(slot, x, (viewY + 1.5f + 2.0f * py) / 2.0f, -ahead);
    }
    // The lock-on's part of a battle draw, over a black screen.
    BackBuffer DrawLockOn() {
        GfxDevice* d = GetDevice();
        d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
        d->BeginScene();
        UpdateLockOn();
        d->EndScene();
        return ReadBack();
    }
    // One battle frame: the update with these keys, then the draw.
    BackBuffer Frame(std::initializer_list<uint32_t> down = {}) {
        Update(down);
        return DrawLockOn();
    }
    static bool Screen(int slot, int* x, int* y) {
        const float* p = enemies[slot].position;
        return ProjectWorldToScreen(p[0], p[1], p[2], x, y);
    }
    static bool InBox(int slot) {
        int x = 0, y = 0;
        return Screen(slot, &x, &y) && lockBox.left < x && x < lockBox.right && lockBox.top < y && y < lockBox.bottom;
    }
    Machine& P() { return machines[0]; }
};

TEST_F(LockOnTest, BoxComesFromTheFourFireControlsAndEntryClearsBothTargets) {
    EXPECT_EQ(P().lockTarget, -1);
    EXPECT_EQ(P().meleeTarget, -1);
    struct Case {
        int rightArm, rightWeapon, leftArm, leftWeapon;
        int width, height, left, top, bottom, right;
    };
    const Case cases[] = {
        {100, 60, 80, 40, 160, 120, 240, 180, 298, 400},
        // Odd sizes: the halves are integer divisions, so the box is a
        // pixel off centre on the right and at the bottom.
        {101, 0, 0, 51, 101, 51, 269, 214, 264, 371},
        {0, 0, 0, 0, 0, 0, 320, 240, 238, 320},
    };
    for (const Case& c : cases) {
        SetFireControls(c.rightArm, c.rightWeapon, c.leftArm, c.leftWeapon);
        InitLockOn();
        EXPECT_EQ(lockBox.width, c.width);
        EXPECT_EQ(lockBox.height, c.height);
        EXPECT_EQ(lockBox.left, c.left);
        EXPECT_EQ(lockBox.top, c.top);
        EXPECT_EQ(lockBox.bottom, c.bottom);
        EXPECT_EQ(lockBox.right, c.right);
    }
}

TEST_F(LockOnTest, MarkerPictureIsLoadedOnceAndFreedWithTheBattle) {
    Image* marker = lockBox.markerImage;
    ASSERT_NE(marker, nullptr);
    InitLockOn();
    EXPECT_EQ(lockBox.markerImage, marker);
    FreeBattleResources();
    EXPECT_EQ(lockBox.markerImage, nullptr);
}

TEST_F(LockOnTest, BoxOfWidthZeroLocksNothing) {
    SetFireControls(0, 0, 80, 40);
    InitLockOn();
    PlaceEnemy(0, 0.0f, 0.0f, -10.0f);
    int x = 0, y = 0;
    ASSERT_TRUE(Screen(0, &x, &y));
    EXPECT_NEAR(x, 320, 2);
    Frame();
    EXPECT_EQ(P().lockTarget, -1);
}

TEST_F(LockOnTest, OfTwoTargetsInTheBoxTheLowerSlotIsLocked) {
    PlaceEnemy(6, 0.5f, 0.0f, -12.0f);
    PlaceEnemy(3, -0.5f, 0.0f, -20.0f);
    ASSERT_TRUE(InBox(3) && InBox(6));
    SampleSounds::Silence();
    Frame();
    EXPECT_EQ(P().lockTarget, 3);
    EXPECT_TRUE(SampleSounds::Playing(SOUND_LOCK_ON));
    // The scan only acquires while there is no lock: the nearer one stays out.
    Frame();
    EXPECT_EQ(P().lockTarget, 3);
}

TEST_F(LockOnTest, LockIsDroppedInTheFrameItLeavesTheBoxOrEveryRange) {
    struct Case {
        const char* what;
        float x, z;
    };
    const Case cases[] = {
        {"beside the box", 8.0f, -10.0f},
        {"at the longest range", 0.0f, -50.0f},
        {"beyond every range", 0.0f, -60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaceEnemy(2, 0.0f, 0.0f, -10.0f);
        Frame();
        ASSERT_EQ(P().lockTarget, 2);
        lockedTargetVelocity[0] = 0.25f;
        lockedTargetVelocity[2] = -0.5f;
        enemies[2].position[0] = c.x;
        enemies[2].position[2] = c.z;
        Frame();
        EXPECT_EQ(P().lockTarget, -1);
        EXPECT_EQ(lockedTargetVelocity[0], 0.0f);
        EXPECT_EQ(lockedTargetVelocity[2], 0.0f);
        // Moved back, it is locked again.
        enemies[2].position[0] = 0.0f;
        enemies[2].position[2] = -10.0f;
        Frame();
        EXPECT_EQ(P().lockTarget, 2);
        P().lockTarget = -1;
    }
}

TEST_F(LockOnTest, BarsMarkerAndDistanceAreDrawnOnTheScreen) {
    // Slot 4 is inside the box but out of every range: it is never locked
    // and gets no marker. Both sit where neither's marker or text reaches
    // the other's or the bars.
    PlaceAtScreen(4, 300, 205, 58.0f);
    PlaceAtScreen(1, 270, 250, 12.0f);
    int x = 0, y = 0, x4 = 0, y4 = 0;
    ASSERT_TRUE(Screen(1, &x, &y) && Screen(4, &x4, &y4));
    ASSERT_NEAR(x, 270, 2);
    ASSERT_NEAR(y, 250, 2);
    ASSERT_NEAR(x4, 300, 2);
    ASSERT_NEAR(y4, 205, 2);

    enemies[1].active = 0;
    BackBuffer green = Frame();
    EXPECT_EQ(P().lockTarget, -1);
    // The four bars, two pixels thick, in green without a lock.
    const LockBox& b = lockBox;
    EXPECT_EQ(CountNear(green, b.left, b.top, b.width, 2, GREEN), b.width * 2);
    EXPECT_EQ(CountNear(green, b.left, b.bottom, b.width, 2, GREEN), b.width * 2);
    EXPECT_EQ(CountNear(green, b.left, b.top, 2, b.height, GREEN), b.height * 2);
    EXPECT_EQ(CountNear(green, b.right, b.top, 2, b.height, GREEN), b.height * 2);
    EXPECT_TRUE(ColourNear(green.At(b.left + 3, b.top + 3), 0xFF000000u));
    EXPECT_TRUE(ColourNear(green.At(b.left - 1, b.top - 1), 0xFF000000u));
    EXPECT_EQ(CountNear(green, 0, 0, 640, 480, LOCK_MARKER_COLOUR), 0);

    enemies[1].active = 1;
    SampleSounds::Silence();
    BackBuffer acquired = Frame();
    ASSERT_EQ(P().lockTarget, 1);
    EXPECT_TRUE(SampleSounds::Playing(SOUND_LOCK_ON));
    BackBuffer red = Frame();
    ASSERT_EQ(P().lockTarget, 1);
    EXPECT_EQ(CountNear(red, b.left, b.top, b.width, 2, RED), b.width * 2);
    EXPECT_EQ(CountNear(red, b.left, b.bottom, b.width, 2, RED), b.width * 2);
    EXPECT_EQ(CountNear(red, b.left, b.top, 2, b.height, RED), b.height * 2);
    EXPECT_EQ(CountNear(red, b.right, b.top, 2, b.height, RED), b.height * 2);
    EXPECT_EQ(CountNear(red, 0, 0, 640, 480, GREEN), 0);
    // The ring centred on the target, clear inside and outside it.
    EXPECT_TRUE(ColourNear(red.At(x - 16 + 3, y), LOCK_MARKER_COLOUR)) << std::hex << red.At(x - 16 + 3, y);
    EXPECT_TRUE(ColourNear(red.At(x, y - 16 + 3), LOCK_MARKER_COLOUR));
    EXPECT_TRUE(ColourNear(red.At(x + 16 - 3, y), LOCK_MARKER_COLOUR));
    EXPECT_TRUE(ColourNear(red.At(x, y + 16 - 3), LOCK_MARKER_COLOUR));
    EXPECT_FALSE(ColourNear(red.At(x, y), LOCK_MARKER_COLOUR));
    EXPECT_FALSE(ColourNear(red.At(x - 15, y - 15), LOCK_MARKER_COLOUR));
    // The distance in red beside it, and nothing of the kind at slot 4.
    EXPECT_GT(CountNear(red, x + 32, y + 16, 80, 20, RED), 10);
    EXPECT_EQ(CountNear(red, x4 - 16, y4 - 16, 32, 32, LOCK_MARKER_COLOUR), 0);
    EXPECT_EQ(CountNear(red, x4 + 32, y4 + 16, 60, 20, RED), 0);
    // Holding follows acquisition in the same slot's pass: the acquiring
    // frame marks it already, under the bars drawn green before the scan.
    EXPECT_EQ(CountNear(acquired, b.left, b.top, b.width, 2, GREEN), b.width * 2);
    EXPECT_GT(CountNear(acquired, x - 16, y - 16, 32, 32, LOCK_MARKER_COLOUR), 0);
}

TEST_F(LockOnTest, DistanceTextShowsTheWholeDistance) {
    // " 9ｍ" against " 29ｍ": one more digit, wider red text.
    auto redWidth = [&](float ahead) {
        P().lockTarget = -1;
        PlaceAtScreen(0, 260, 250, ahead);
        Frame();
        BackBuffer shot = Frame();
        EXPECT_EQ(P().lockTarget, 0);
        int x = 0, y = 0;
        Screen(0, &x, &y);
        int last = 0;
        for (int col = x + 32; col < x + 132; col++) {
            if (CountNear(shot, col, y + 16, 1, 20, RED) > 0) last = col - (x + 32);
        }
        return last;
    };
    const int nine = redWidth(9.5f);
    const int twentyNine = redWidth(29.5f);
    EXPECT_GT(nine, 0);
    EXPECT_GT(twentyNine, nine + 3);
}

TEST_F(LockOnTest, MeleeTargetIsTakenAndReleasedByReachAndFacing) {
    struct Case {
        const char* what;
        float x, z;
        int meleeTarget;
    };
    // Reaches are 5 (right) and 3 (left); the facing test is taken on the
    // unnormalised offset, so it needs 0.85 units of it ahead.
    const Case cases[] = {
        {"ahead within the right reach", 0.0f, -4.5f, 7},
        {"ahead at the reach", 0.0f, -5.0f, -1},
        {"behind within reach", 0.0f, 2.0f, -1},
        {"ahead but too close to pass the facing test", 0.0f, -0.8f, -1},
        {"just far enough ahead", 0.0f, -0.9f, 7},
        {"off to the side", 2.0f, -0.5f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P().meleeTarget = -1;
        PlaceEnemy(7, c.x, 0.0f, c.z);
        Frame();
        EXPECT_EQ(P().meleeTarget, c.meleeTarget);
    }
    // Taken, then released when it falls out of reach or behind.
    PlaceEnemy(7, 0.0f, 0.0f, -2.0f);
    Frame();
    ASSERT_EQ(P().meleeTarget, 7);
    enemies[7].position[2] = -6.0f;
    Frame();
    EXPECT_EQ(P().meleeTarget, -1);
    enemies[7].position[2] = -2.0f;
    Frame();
    ASSERT_EQ(P().meleeTarget, 7);
    enemies[7].position[2] = 2.0f;
    Frame();
    EXPECT_EQ(P().meleeTarget, -1);
    // Of two in reach the nearer is taken, whichever slot comes first.
    PlaceEnemy(2, 0.0f, 0.0f, -4.0f);
    enemies[7].position[2] = -1.5f;
    Frame();
    EXPECT_EQ(P().meleeTarget, 7);
}

// The type-2 head's correction runs once per slot scanned: eleven small
// steps a frame.
TEST_F(LockOnTest, CorrectingHeadTurnsElevenStepsAFrameTowardTheLock) {
    partSlots[PART_HEAD].typeCode = HEAD_LOCK_CORRECTION;
    // Close ahead and to the right: inside the box, yet more than the
    // facing test's 0.99 off the machine's heading.
    PlaceEnemy(0, 1.0f, P().position[1] + 0.3f, -4.0f);
    ASSERT_TRUE(InBox(0));
    Frame();
    ASSERT_EQ(P().lockTarget, 0);
    struct Case {
        const char* what;
        uint32_t key;
        float turn;
    };
    const Case cases[] = {
        {"free", 0, -0.011f},
        {"F held", 'F', 0.0f},
        {"D held", 'D', 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Held is the state after the press: the key is down a second update.
        for (int i = 0; i < 2; i++) {
            if (c.key) {
                Update({c.key});
            } else {
                Update();
            }
        }
        const float before = P().yaw;
        DrawLockOn();
        ASSERT_EQ(P().lockTarget, 0);
        EXPECT_NEAR(P().yaw - before, c.turn, 1e-5f);
    }
    // Facing it, the machine is not turned.
    PlaceEnemy(0, 0.0f, P().position[1], -20.0f);
    P().yaw = 0.0f;
    Update();
    const float before = P().yaw;
    DrawLockOn();
    EXPECT_EQ(P().yaw, before);
}

// The pitch tests compare the target's screen y with the box's height + 30
// (below) and with its left edge - 30 (above), not with its edges.
TEST_F(LockOnTest, CorrectingHeadPitchTestsUseHeightAndLeftEdge) {
    partSlots[PART_HEAD].typeCode = HEAD_LOCK_CORRECTION;
    struct Case {
        const char* what;
        int screenY;
        float height;  // of the target over the player's feet
        float pitch;
    };
    // With this box height + 30 is 150 (above the top at 180) and left - 30
    // is 210 (below it): a target lower than the player anywhere in the
    // box, and a higher one in its top 30 rows, pull the pitch.
    const Case cases[] = {
        {"lower, screen y past height + 30", 263, -0.2f, 0.011f},
        {"higher, screen y above left - 30", 195, 0.0f, -0.011f},
        {"higher, screen y below left - 30", 225, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lookPitch = 0.0f;
        P().lockTarget = -1;
        if (c.height != 0.0f) {
            PlaceEnemy(0, 0.0f, P().position[1] + c.height, -20.0f);
        } else {
            PlaceAtScreen(0, 320, c.screenY, 20.0f);
        }
        int x = 0, y = 0;
        ASSERT_TRUE(Screen(0, &x, &y));
        ASSERT_NEAR(y, c.screenY, 3);
        if (c.height == 0.0f) {
            ASSERT_GT(enemies[0].position[1], P().position[1]);
        }
        DrawLockOn();
        ASSERT_EQ(P().lockTarget, 0);
        lookPitch = 0.0f;
        DrawLockOn();
        EXPECT_NEAR(lookPitch, c.pitch, 1e-5f);
    }
    // Pulled past 0.8 the pitch stops there. Far below, the target leaves
    // the box (and the lock) only at its own slot's pass, after ten steps.
    PlaceEnemy(ENEMY_SLOT_OPPONENT, 0.0f, P().position[1] - 30.0f, -20.0f);
    P().lockTarget = ENEMY_SLOT_OPPONENT;
    lookPitch = 0.795f;
    DrawLockOn();
    EXPECT_EQ(P().lockTarget, -1);
    EXPECT_EQ(lookPitch, 0.8f);
}

TEST_F(LockOnTest, TargetSelectionHeadLeavesEverythingToThePlayer) {
    partSlots[PART_HEAD].typeCode = HEAD_AUTO_LOCK;
    PlaceEnemy(0, 0.0f, 0.6f, -2.0f);  // in the box, in range and in reach
    ASSERT_TRUE(InBox(0));
    SampleSounds::Silence();
    BackBuffer none = Frame();
    EXPECT_EQ(P().lockTarget, -1);
    EXPECT_EQ(P().meleeTarget, -1);
    EXPECT_FALSE(SampleSounds::Playing(SOUND_LOCK_ON));
    EXPECT_EQ(CountNear(none, lockBox.left, lockBox.top, lockBox.width, 2, GREEN), lockBox.width * 2);

    // A lock chosen by hand is neither held to the box nor marked, and one
    // on a slot that left play is left to the camera's stepping.
    PlaceEnemy(9, 30.0f, 0.0f, 0.0f);
    P().lockTarget = 9;
    P().meleeTarget = 9;
    BackBuffer held = Frame();
    EXPECT_EQ(P().lockTarget, 9);
    EXPECT_EQ(P().meleeTarget, 9);
    EXPECT_EQ(CountNear(held, 0, 0, 640, 480, LOCK_MARKER_COLOUR), 0);
    EXPECT_EQ(CountNear(held, lockBox.left, lockBox.top, lockBox.width, 2, RED), lockBox.width * 2);
    enemies[9].active = 0;
    cameraMode = CAMERA_CHASE;
    DrawLockOn();
    EXPECT_EQ(P().lockTarget, 9);
    EXPECT_EQ(P().meleeTarget, 9);
}

TEST_F(LockOnTest, PointsBehindTheNearChaseCameraAreNeverLocked) {
    cameraMode = CAMERA_NEAR_CHASE;
    Update();
    ASSERT_EQ(cameraMode, CAMERA_NEAR_CHASE);
    // The near camera stands 0.4 behind the machine, 3.6 ahead of the chase
    // eye that the whole-unit facing test reads: a point between them passes
    // that test, and the divide by its negative w would put it mid-screen.
    struct Case {
        const char* what;
        float z;
        bool projected;
    };
    const Case cases[] = {
        {"ahead", -10.0f, true},
        {"behind the near camera", 2.0f, false},
        {"behind the chase eye", 6.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int x = -1, y = -1;
        EXPECT_EQ(ProjectWorldToScreen(0.0f, 0.6f, c.z, &x, &y), c.projected);
    }
    PlaceEnemy(0, 0.0f, 0.6f, 2.0f);
    for (int i = 0; i < 3; i++) Frame();
    EXPECT_EQ(P().lockTarget, -1);
}

// With a plain view w is the point's depth, so the camera plane can be hit
// exactly.
TEST_F(LockOnTest, CameraPlaneIsNotProjectedAndFarPointsSaturate) {
    P().yaw = 0.0f;
    P().position[0] = P().position[1] = P().position[2] = 0.0f;
    lookPitch = 0.0f;
    MatrixIdentity(&viewMatrix);
    MatrixPerspectiveFovLH(&projectionMatrix, 0.7853982f, 640.0f / 480.0f, 1.0f, 1500.0f);
    int x = 0, y = 0;
    EXPECT_FALSE(ProjectWorldToScreen(0.0f, 0.0f, 0.0f, &x, &y));
    EXPECT_FALSE(ProjectWorldToScreen(0.0f, 0.0f, -1.0f, &x, &y));
    ASSERT_TRUE(ProjectWorldToScreen(0.0f, 0.0f, 3.0f, &x, &y));
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    // Just in front of the camera and far to the side: beyond what an
    // integer holds, the screen x stays at its ends.
    ASSERT_TRUE(ProjectWorldToScreen(1.0e7f, 0.0f, 0.001f, &x, &y));
    EXPECT_EQ(x, INT32_MAX);
    ASSERT_TRUE(ProjectWorldToScreen(-1.0e7f, 0.0f, 0.001f, &x, &y));
    EXPECT_EQ(x, INT32_MIN);
}

TEST_F(LockOnTest, NewMapDropsBothTargetsAndLeavesNoneOnAFreedSlot) {
    PlaceEnemy(2, 0.0f, 0.6f, -2.0f);
    Frame();
    ASSERT_EQ(P().lockTarget, 2);
    ASSERT_EQ(P().meleeTarget, 2);
    lockedTargetVelocity[1] = 0.5f;
    ResetStageEnemies(1);
    BackBuffer b = Frame();
    EXPECT_EQ(P().lockTarget, -1);
    EXPECT_EQ(P().meleeTarget, -1);
    EXPECT_EQ(lockedTargetVelocity[1], 0.0f);
    // Dropped before the bars are drawn: they show green at once.
    EXPECT_EQ(CountNear(b, lockBox.left, lockBox.top, lockBox.width, 2, GREEN), lockBox.width * 2);
    // The next script's enemy in that slot, out of the box and of reach, is
    // not inherited as a target.
    PlaceEnemy(2, 40.0f, 0.0f, 10.0f);
    Frame();
    EXPECT_EQ(P().lockTarget, -1);
    EXPECT_EQ(P().meleeTarget, -1);
}

}  // namespace
