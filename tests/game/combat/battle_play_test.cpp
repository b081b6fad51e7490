// The player's machine on the sample stage, driven by injected keys through
// the battle's order of updates and drawn on the device: the records and the
// picture after each move.
#include "game/combat/legs_actions.h"
#include "game/shell/sound_table.h"
#include "tests/game/combat/battle_fixture.h"

#include <cmath>

namespace {

class BattlePlay : public BattleTest {
protected:
    // The chase eye stands 4 behind the machine's front and above it.
    void ExpectCameraBehind() {
        const Machine& m = Player();
        const float frontX = -std::sin(m.yaw), frontZ = -std::cos(m.yaw);
        const float dx = cameraEye[0] - m.position[0], dz = cameraEye[2] - m.position[2];
        EXPECT_NEAR(dx * frontX + dz * frontZ, -4.0f, 0.01f);
        EXPECT_GT(cameraEye[1], m.position[1]);
    }
    // The stage fills the lower half of the picture, and the machine stands
    // in the middle: drawing the stage alone changes the middle.
    void ExpectStageAndMachineOnScreen() {
        const BackBuffer picture = ReadBack();
        int stage = 0;
        for (int y = 250; y < 480; y += 4)
            for (int x = 0; x < 640; x += 4) stage += (picture.At(x, y) & 0xFFFFFF) != 0;
        EXPECT_GT(stage, 3000);
        GfxDevice* d = GetDevice();
        d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
        d->BeginScene();
        DrawStageMeshes();
        d->EndScene();
        const BackBuffer stageOnly = ReadBack();
        int machine = 0;
        for (int y = 160; y < 480; y += 2)
            for (int x = 220; x < 420; x += 2) machine += picture.At(x, y) != stageOnly.At(x, y);
        EXPECT_GT(machine, 300);
    }
    // Holds the keys for that many updates, stopping early once done.
    template <typename Done>
    int HoldUntil(int most, std::initializer_list<uint32_t> down, Done done) {
        for (int i = 0; i < most; i++) {
            Step(down);
            if (done()) return i + 1;
        }
        return most;
    }
    float Full() { return (float)(2 * (Player().maxEnergy + Player().maxReserve)); }
};

}  // namespace

TEST_F(BattlePlay, WalkTurnStrafeBoostStepJumpFlyFallLandKneelAndRise) {
    Machine& m = Player();
    // Walk at the outer wall across z 20 (the front is +z at yaw pi): the
    // machine stops short of it and stays there.
    PlaceMachine(6.0f, 0.0f, 13.0f, 3.14159f);
    Step();
    Steps(100, {KEY_UP});
    EXPECT_EQ(LegsMotion(), LEGS_WALK);
    EXPECT_GT(m.position[2], 17.5f);
    EXPECT_LT(m.position[2], 19.5f);
    const float stopped = m.position[2];
    Steps(20, {KEY_UP});
    EXPECT_NEAR(m.position[2], stopped, 0.3f);
    ExpectCameraBehind();
    ExpectStageAndMachineOnScreen();
    Steps(2);
    EXPECT_EQ(LegsMotion(), LEGS_IDLE);

    // Turn round, back into the open.
    const float turn = partSlots[PART_LEGS].auxFloat3 * 0.5f;
    const int turns = (int)(3.14159f / turn);
    Steps(turns, {KEY_RIGHT});
    EXPECT_NEAR(m.yaw, 3.14159f + (float)turns * turn, 1e-3f);
    Steps(2);
    ExpectCameraBehind();

    // Strafe with S: sideways along the right axis, rolled and twisted.
    const float x0 = m.position[0], z0 = m.position[2];
    Steps(20, {'S'});
    EXPECT_LE(m.roll, -0.69f);
    EXPECT_GT(partSlots[PART_LEGS].auxFloat1, 0.5f);
    EXPECT_GT(std::fabs(m.position[0] - x0), 0.5f);
    EXPECT_LT(std::fabs(m.position[2] - z0), 0.3f);
    Steps(20);
    EXPECT_EQ(partSlots[PART_LEGS].auxFloat1, 0.0f);

    // Boost: energy paid every update, the booster burning.
    PlaceMachine(0.0f, 0.0f, 0.0f, 3.14159f);
    Step();
    const int32_t energy = m.energy;
    Steps(20, {KEY_UP, 'V'});
    EXPECT_EQ(LegsMotion(), LEGS_BOOST);
    EXPECT_EQ(Model::GetMotion(Booster()), 1);
    EXPECT_LT(m.energy, energy - 15 * partSlots[PART_BOOSTER].auxInt2 / 2);
    EXPECT_GT(m.position[2], 2.0f);
    // Let go: the slide carries the machine on and ends in standing.
    Steps(2);
    EXPECT_EQ(LegsMotion(), LEGS_STEP_SLIDE);
    EXPECT_EQ(Model::GetMotion(Booster()), 0);
    HoldUntil(60, {}, [&] { return LegsMotion() == LEGS_IDLE; });
    EXPECT_EQ(LegsMotion(), LEGS_IDLE);
    Step();
    EXPECT_EQ(m.busyFrames, 0.0f);
    HoldUntil(300, {}, [&] { return m.readyGauge >= Full(); });

    // A double tap of Up steps forward for 21 updates and slides out.
    PlaceMachine(-15.0f, 0.0f, -15.0f, 3.14159f);
    Step();
    const float stepStart = m.position[2];
    Step({KEY_UP});
    Step();
    Step({KEY_UP});
    Step({KEY_UP});
    EXPECT_EQ(m.stepMode, STEP_FORWARD);
    EXPECT_EQ(LegsMotion(), LEGS_AIR);
    Steps(20);
    EXPECT_EQ(m.stepMode, STEP_NONE);
    EXPECT_GT(m.position[2], stepStart + 3.0f);
    HoldUntil(60, {}, [&] { return LegsMotion() == LEGS_IDLE; });
    EXPECT_EQ(LegsMotion(), LEGS_IDLE);
    HoldUntil(300, {}, [&] { return m.readyGauge >= Full(); });

    // Jump and fly onto the platform (x 10-18, z 6-14, top at 2).
    PlaceMachine(14.0f, 0.0f, 2.5f, 3.14159f);
    Step();
    Step({'V'});
    EXPECT_EQ(m.jumpFrames, 2);
    HoldUntil(80, {'V'}, [&] { return m.position[1] > 3.5f; });
    EXPECT_GT(m.position[1], 3.5f);
    EXPECT_EQ(Model::GetMotion(Booster()), 1);
    HoldUntil(60, {KEY_UP, 'V'}, [&] { return m.position[2] > 9.0f; });
    EXPECT_GT(m.position[2], 9.0f);
    HoldUntil(120, {}, [&] { return m.jumpFrames == 0 && m.fallSpeed == 0.0f; });
    EXPECT_NEAR(m.position[1], 1.98f, 0.05f);
    EXPECT_GT(m.position[0], 10.0f);
    Steps(30);
    ExpectCameraBehind();

    // Fly until the gauge is empty: from then on V lifts nothing.
    Steps(25, {'V'});
    EXPECT_GT(m.jumpFrames, 19);
    m.energy = 0;
    m.reserve = 20;
    const int flown = HoldUntil(200, {'V'}, [&] { return m.readyGauge < Full(); });
    EXPECT_LT(flown, 200);
    EXPECT_EQ(m.reserve, 0);
    EXPECT_GT(m.position[1], 2.5f);
    HoldUntil(200, {'V'}, [&] { return m.jumpFrames == 0; });
    EXPECT_NEAR(m.position[1], 1.98f, 0.05f);

    // Walk off the platform's far edge (z 14), fall and land with a
    // footstep on the floor.
    HoldUntil(300, {}, [&] { return m.readyGauge >= Full(); });
    HoldUntil(200, {KEY_UP}, [&] { return m.position[1] < 1.5f; });
    EXPECT_GT(m.position[2], 13.5f);
    SampleSounds::Silence();
    HoldUntil(120, {}, [&] { return m.position[1] < 0.1f && m.fallSpeed == 0.0f; });
    EXPECT_NEAR(m.position[1], -0.02f, 0.03f);
    EXPECT_TRUE(SampleSounds::Playing(SOUND_WALK));
    EXPECT_EQ(LegsMotion(), LEGS_IDLE);

    // Kneel on S, F, A and D with a lock, and rise on V, out in the open:
    // the kneeling machine turns, and its side rays would find the
    // platform's wall just behind it.
    Steps(30, {KEY_UP});
    Steps(5);
    EXPECT_GT(m.position[2], 16.5f);
    // The lock-on and the hand weapons are not built yet: the test locks on
    // and raises the right arm to aim itself.
    m.lockTarget = 0;
    enemies[0].active = 1;
    Model::SetMotion(partSlots[PART_RIGHT_ARM].model, 7);
    HoldUntil(10, {'S', 'F', 'A', 'D'}, [&] { return LegsMotion() == LEGS_KNEEL; });
    EXPECT_EQ(LegsMotion(), LEGS_KNEEL);
    const float kneltX = m.position[0], kneltZ = m.position[2];
    Steps(10, {'S', 'F', 'A', 'D'});
    EXPECT_EQ(LegsMotion(), LEGS_KNEEL);
    EXPECT_EQ(m.position[0], kneltX);
    EXPECT_EQ(m.position[2], kneltZ);
    ExpectStageAndMachineOnScreen();
    Step({'V'});
    Step({'V'});
    EXPECT_EQ(LegsMotion(), LEGS_RISE);
    HoldUntil(40, {}, [&] { return LegsMotion() == LEGS_IDLE; });
    EXPECT_EQ(LegsMotion(), LEGS_IDLE);
    ExpectCameraBehind();
}
