/*
 * Drives the destruction sequence of the player's and the rival's machine one update at a time and
 * checks what each step leaves behind. The fixture puts both machines at zero armour in a mission
 * battle with music playing; the tests then call UpdateMachineDestroyed in a loop, standing in for
 * the frame loop. The machine's stepFrames is the sequence's clock, and music volume, wreck,
 * smoke, defeat count and scene change are all checked against it. The state is global, so a test
 * sets the counters, slots and wreck entries it depends on before its first update.
 */
#include "engine/model.h"
#include "engine/music.h"
#include "engine/particle.h"
#include "game/combat/hits.h"
#include "platform/audio/sound_device.h"
#include "tests/game/story_fixture.h"

#include <cstdint>
#include <cstring>

namespace {

class MachineDestroyed : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        currentScene = SCENE_MISSION_BATTLE;
        musicStream = PlayMusic("DATA\\BGM\\BGM00.ogg");
        // A null stream fails set-up here, and the test body is then not run, so the tests can
        // dereference musicStream.
        ASSERT_NE(musicStream, nullptr);
        machines[0].armour = 0;
        machines[1].armour = 0;
    }
    static bool MusicPlaying(SoundStream* stream) {
        uint32_t status = 0;
        stream->buffer->GetStatus(&status);
        // Masks out the playing bit, so other status flags cannot affect the answer.
        return (status & SOUND_STATUS_PLAYING) != 0;
    }
    static int LiveParticles() {
        int live = 0;
        for (const Particle& p : particles) live += p.active ? 1 : 0;
        return live;
    }
};

}  // namespace

TEST_F(MachineDestroyed, ThePlayersMusicFadesWithTheCounterUntilGameOver) {
    weaponActions[0][2].state = 400;
    machines[0].armour = -20;
    UpdateMachineDestroyed(SIDE_PLAYER);
    EXPECT_EQ(Model::GetMotion(partSlots[PART_LEGS].model), LEGS_KNEEL);
    EXPECT_EQ(weaponActions[0][2].state, 0) << "the special is off";
    EXPECT_EQ(wreckExplosions[0].state, 1);
    EXPECT_EQ(machines[0].armour, 0);
    EXPECT_EQ(machines[0].stepFrames, 1);
    EXPECT_EQ(musicStream->volume, 254);
    // Keeps the stream itself, so the checks after the scene change do not depend on what
    // musicStream points to by then.
    SoundStream* music = musicStream;
    // The volume is 255 minus the counter: 253 at update 2, down to 75 at update 180. Update 181
    // then ends the game and cuts the remaining volume to 0.
    for (int counter = 2; counter <= 180; ++counter) {
        UpdateMachineDestroyed(SIDE_PLAYER);
        ASSERT_EQ(musicStream->volume, 255 - counter);
    }
    EXPECT_EQ(currentScene, SCENE_MISSION_BATTLE);
    EXPECT_TRUE(MusicPlaying(music));
    UpdateMachineDestroyed(SIDE_PLAYER);
    EXPECT_EQ(currentScene, SCENE_GAME_OVER);
    EXPECT_EQ(machines[0].stepFrames, 0);
    EXPECT_EQ(music->volume, 0);
    EXPECT_FALSE(MusicPlaying(music));
}

TEST_F(MachineDestroyed, InTheArenaTheCounterRunsOnAndTheVolumeStaysSilent) {
    currentScene = SCENE_ARENA_BATTLE;
    // At 300 updates, 255 minus the counter would be -45, so this run goes well past the point
    // where the volume must stop at 0.
    for (int i = 0; i < 300; ++i) UpdateMachineDestroyed(SIDE_PLAYER);
    EXPECT_EQ(currentScene, SCENE_ARENA_BATTLE);
    EXPECT_EQ(machines[0].stepFrames, 300);
    EXPECT_EQ(musicStream->volume, 0);
    // Starts at a value other than the expected one, so a GetVolume that wrote nothing would fail
    // the check.
    int32_t hundredths = 1;
    musicStream->buffer->GetVolume(&hundredths);
    EXPECT_EQ(hundredths, -10000) << "past 255 the music stays silent, not loud again";
}

TEST_F(MachineDestroyed, ADestructionLateInAStepBoostKeepsTheMotionsAndStartsNoWreck) {
    Model::SetMotion(partSlots[PART_LEGS].model, LEGS_BOOST);
    Model::SetMotion(partSlots[PART_RIGHT_ARM].model, 2);
    weaponActions[0][2].state = 400;
    // The counter is already at 10 when destruction begins, so the update goes on to 11 and skips
    // what a sequence starting from 0 does at its first step: kneeling, stopping the special and
    // starting the wreck.
    machines[0].stepFrames = 10;
    UpdateMachineDestroyed(SIDE_PLAYER);
    EXPECT_EQ(Model::GetMotion(partSlots[PART_LEGS].model), LEGS_BOOST);
    EXPECT_EQ(Model::GetMotion(partSlots[PART_RIGHT_ARM].model), 2);
    EXPECT_EQ(weaponActions[0][2].state, 400);
    EXPECT_EQ(wreckExplosions[0].state, 0);
    EXPECT_EQ(machines[0].stepFrames, 11);
}

TEST_F(MachineDestroyed, TheRivalCountsOnceAtTheFirstUpdateFrom121WithItsWreckBurntOut) {
    struct Case {
        const char* name;
        int scene;
        bool entryBusyAt120;  // another owner takes wreck entry 0 again
        int16_t lockTarget;   // the player's lock while its melee target is the rival
        int countedAt;
    };
    const Case cases[] = {
        {"its wreck burnt out", SCENE_MISSION_BATTLE, false, ENEMY_SLOT_OPPONENT, 121},
        {"entry 0 busy from update 120", SCENE_MISSION_BATTLE, true, 3, 221},
        {"in the arena", SCENE_ARENA_BATTLE, false, -1, 121},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        currentScene = c.scene;
        defeatCount = 0;
        machines[1].stepFrames = 0;
        // Puts the rival back in the field, since an earlier mission case leaves it parked at
        // 10000 and the arena case expects it not to be.
        machines[1].position[0] = 4.0f;
        enemies[ENEMY_SLOT_OPPONENT].active = 1;
        enemies[ENEMY_SLOT_OPPONENT].armour = 5;
        machines[0].lockTarget = c.lockTarget;
        machines[0].meleeTarget = ENEMY_SLOT_OPPONENT;
        std::memset(wreckExplosions, 0, sizeof wreckExplosions);
        SetParticleMesh(nullptr);
        int countedAt = 0;
        // Runs on well past the latest expected count, at 221, so that a second count would show
        // in defeatCount.
        for (int counter = 1; counter <= 400; ++counter) {
            UpdateMachineDestroyed(SIDE_OPPONENT);
            if (counter == 1) {
                EXPECT_EQ(machines[0].lockTarget, c.lockTarget == ENEMY_SLOT_OPPONENT ? -1 : c.lockTarget);
                EXPECT_EQ(machines[0].meleeTarget, -1) << "no lunges at the wreck";
            }
            // Restarting the entry after update 120 means update 121 finds it busy. The count then
            // waits for that new explosion to end, which moves it from 121 to 221.
            if (counter == 120 && c.entryBusyAt120) {
                wreckExplosions[0].state = 1;
                wreckExplosions[0].frames = 0;
            }
            if (countedAt == 0 && defeatCount > 0) {
                countedAt = counter;
                // The mission stops drawing the rival; its wreck must not
                // stand in the player's way unseen.
                const bool parked = machines[1].position[0] == 10000.0f;
                EXPECT_EQ(parked, c.scene == SCENE_MISSION_BATTLE);
            }
            if (!c.entryBusyAt120) {
                if (counter == 121) SetParticleMesh(nullptr);  // the wreck's own smoke and blast
                if (counter == 122) {
                    EXPECT_EQ(LiveParticles(), 0) << "no smoke before update 123";
                }
                // Updates 123 and 124 have each added five puffs to the pool emptied after update
                // 121, which makes ten.
                if (counter == 124) {
                    EXPECT_EQ(LiveParticles(), 10) << "five smoke puffs an update from update 123";
                }
            }
        }
        EXPECT_EQ(countedAt, c.countedAt);
        EXPECT_EQ(defeatCount, 1) << "counted once";
        EXPECT_EQ(enemies[ENEMY_SLOT_OPPONENT].active, 0);
        EXPECT_EQ(enemies[ENEMY_SLOT_OPPONENT].armour, 0);
        EXPECT_EQ(currentScene, c.scene) << "the opponent's end is not the game's";
    }
}

TEST_F(MachineDestroyed, TheCounterHoldsAtItsTopAndCountsNoSecondKill) {
    defeatCount = 0;
    enemies[ENEMY_SLOT_OPPONENT].active = 1;
    // One below the top of a 16-bit counter: the first update reaches 32767 and the next two must
    // hold there, not wrap to a negative value. The defeat is due at any counter from 121 on, so
    // it is still counted, once.
    machines[1].stepFrames = INT16_MAX - 1;
    for (int i = 0; i < 3; ++i) UpdateMachineDestroyed(SIDE_OPPONENT);
    EXPECT_EQ(machines[1].stepFrames, INT16_MAX);
    EXPECT_EQ(defeatCount, 1);
}
