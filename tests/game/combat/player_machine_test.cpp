/*
 * Runs the player's machine through battle frames and checks knockback, destruction, muzzle flash,
 * barrier and the release of its effects. Most tests write straight into the machine or its part
 * slots, call Step, which runs and draws a frame, then read back the fields, the mesh, the light
 * or the picture. Values must therefore be in place before the Step that is meant to use them.
 */
#include "game/combat/player_machine.h"

#include "game/combat/body_weapons.h"
#include "game/combat/hand_weapon.h"
#include "game/combat/hits.h"
#include "tests/game/combat/battle_fixture.h"

namespace {

using PlayerStep = BattleTest;
using PlayerEffects = BattleTest;

// The mean brightness of the back buffer, 0 to 255.
double MeanBrightness() {
    const BackBuffer picture = ReadBack();
    double sum = 0.0;
    for (uint32_t p : picture.pixels) sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    return sum / (3.0 * (double)picture.pixels.size());
}

}  // namespace

TEST_F(PlayerStep, KnockbackWaitsWhileTheMachineIsBusy) {
    Machine& m = Player();
    m.knockback[0] = 0.2f;
    m.knockbackFrames = 3;
    // The sliding legs and the busy count are set together, so this shows that the pair holds
    // knockback back, not which of them does.
    Model::SetMotion(Legs(), LEGS_STEP_SLIDE);
    m.busyFrames = 5.0f;
    Step();
    EXPECT_EQ(m.knockbackFrames, 3);

    Model::SetMotion(Legs(), LEGS_IDLE);
    m.busyFrames = 0.0f;
    const float x = m.position[0];
    Step();
    EXPECT_EQ(m.knockbackFrames, 2);
    EXPECT_FLOAT_EQ(m.position[0], x + 0.1f);  // applied at half strength
}

TEST_F(PlayerStep, KnockbackCountsDownToNothing) {
    Machine m{};
    m.knockback[1] = 0.5f;
    m.knockbackFrames = 2;
    // Called directly, each call adds the full 0.5: two calls give 1.0, and the third must neither
    // add more nor take the counter below zero.
    for (int i = 0; i < 3; i++) ApplyKnockbackVelocity(&m);
    EXPECT_EQ(m.knockbackFrames, 0);
    EXPECT_EQ(m.displacement[1], 1.0f);
}

TEST_F(PlayerStep, ADestroyedPlayerStillFallsAndRegeneratesUnderTheFade) {
    Machine& m = Player();
    m.armour = 0;
    // Room is left below the maximum so that regeneration can be seen, and the machine starts at
    // height 2 so that it has somewhere to fall.
    m.reserve = m.maxReserve - 100;
    PlaceMachine(0.0f, 2.0f, 0.0f, 0.0f);
    Step();
    const double first = MeanBrightness();
    EXPECT_EQ(fadeCounter, 1);
    Steps(59, {KEY_UP, 'V'});  // the keys do nothing now
    EXPECT_EQ(fadeCounter, 60);
    EXPECT_GT(m.reserve, m.maxReserve - 100);
    EXPECT_LT(m.position[1], 2.0f);
    EXPECT_EQ(m.position[0], 0.0f);
    EXPECT_LT(MeanBrightness(), first);
}

TEST_F(PlayerEffects, TheMuzzleFlashShrinksAndItsLightGoesOut) {
    partSlots[PART_RIGHT_WEAPON].typeCode = HAND_WEAPON_GUN;
    partSlots[PART_LEFT_WEAPON].typeCode = HAND_WEAPON_SHIELD;
    Player().muzzleFlashFrames[0] = 5;
    Player().muzzleFlashFrames[1] = 5;
    Mesh* flash = weaponActions[0][0].muzzleFlashMesh;
    ASSERT_NE(flash, nullptr);
    // The flash loses 0.5 with each draw, starting at 2.0. On the fifth draw it reaches zero, and
    // the light's colour and range drop to zero with it.
    const float scales[] = {2.0f, 1.5f, 1.0f, 0.5f, 0.0f};
    for (int draw = 0; draw < 5; draw++) {
        SCOPED_TRACE(draw);
        Step();
        EXPECT_EQ(flash->scale.x, scales[draw]);
        Matrix muzzle;
        GetModelBoneWorld(&muzzle, partSlots[PART_RIGHT_WEAPON].model, 0);
        // Row 3 of the matrix holds the translation, so the flash must sit on bone 0 of the gun.
        EXPECT_EQ(flash->position.x, muzzle.m[3][0]);
        EXPECT_EQ(flash->position.z, muzzle.m[3][2]);
        GfxLight light{};
        ASSERT_GE(GetDevice()->GetLight(2, &light), 0);
        EXPECT_EQ(light.diffuse.r, draw < 4 ? 1.0f : 0.0f);
        EXPECT_EQ(light.range, draw < 4 ? 0.5f : 0.0f);
    }
    // Without a gun the counter isn't even run down.
    EXPECT_EQ(Player().muzzleFlashFrames[1], 5);  // no gun in the left hand
}

TEST_F(PlayerEffects, TheBarrierShowsOnlyWhileItIsUp) {
    partSlots[PART_BODY].typeCode = SPECIAL_BARRIER;
    Player().effectColour[0] = 1.0f;
    // Runs after the type code and colour are set, so that the machine is initialised with them.
    InitMachineForBattle(SIDE_PLAYER);
    Step();
    const BackBuffer without = ReadBack();
    // The special's own code is not built yet; the timer is held up here.
    SpecialTimer(0) = 400;
    Step();
    const BackBuffer with = ReadBack();
    int changed = 0;
    for (size_t i = 0; i < with.pixels.size(); i++) changed += with.pixels[i] != without.pixels[i];
    // Asking for more than 2000 changed pixels keeps small differences between two successive
    // frames from passing as a barrier.
    EXPECT_GT(changed, 2000);
}

TEST_F(PlayerEffects, FreeingLeavesNothingBehind) {
    FreeMachineEffects();
    for (int side = 0; side < MACHINE_COUNT; side++) {
        EXPECT_EQ(machines[side].effectMesh, nullptr);
        EXPECT_EQ(machines[side].specialModel, nullptr);
        for (const WeaponAction& action : weaponActions[side]) {
            EXPECT_EQ(action.muzzleFlashMesh, nullptr);
            EXPECT_EQ(action.bladeModel, nullptr);
            EXPECT_EQ(action.trailImage, nullptr);
        }
    }
    for (const PartSlot& slot : partSlots) EXPECT_EQ(slot.model, nullptr);
    // The second call finds the pointers already null, so it must cope with having nothing to
    // free.
    FreeMachineEffects();  // twice is harmless
}
