#include "engine/model.h"
#include "engine/music.h"
#include "engine/particle.h"
#include "game/combat/hits.h"
#include "platform/audio/sound_device.h"
#include "tests/game/story_fixture.h"

namespace {

class MachineDestroyed : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        currentScene = SCENE_MISSION_BATTLE;
        musicStream = PlayMusic("DATA\\BGM\\BGM00.ogg");
        ASSERT_NE(musicStream, nullptr);
        machines[0].armour = 0;
        machines[1].armour = 0;
    }
    static bool MusicPlaying(SoundStream* stream) {
        uint32_t status = 0;
        stream->buffer->GetStatus(&status);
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
    SoundStream* music = musicStream;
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
    for (int i = 0; i < 300; ++i) UpdateMachineDestroyed(SIDE_PLAYER);
    EXPECT_EQ(currentScene, SCENE_ARENA_BATTLE);
    EXPECT_EQ(machines[0].stepFrames, 300);
    EXPECT_EQ(musicStream->volume, 0);
    int32_t hundredths = 1;
    musicStream->buffer->GetVolume(&hundredths);
    EXPECT_EQ(hundredths, -10000) << "past 255 the music stays silent, not loud again";
}

TEST_F(MachineDestroyed, ADestructionLateInAStepBoostKeepsTheMotionsAndStartsNoWreck) {
    Model::SetMotion(partSlots[PART_LEGS].model, LEGS_BOOST);
    Model::SetMotion(partSlots[PART_RIGHT_ARM].model, 2);
    weaponActions[0][2].state = 400;
    machines[0].stepFrames = 10;
    UpdateMachineDestroyed(SIDE_PLAYER);
    EXPECT_EQ(Model::GetMotion(partSlots[PART_LEGS].model), LEGS_BOOST);
    EXPECT_EQ(Model::GetMotion(partSlots[PART_RIGHT_ARM].model), 2);
    EXPECT_EQ(weaponActions[0][2].state, 400);
    EXPECT_EQ(wreckExplosions[0].state, 0);
    EXPECT_EQ(machines[0].stepFrames, 11);
}

TEST_F(MachineDestroyed, TheRivalCountsAsAKillOnlyIfItsWreckHasBurntOutByUpdate121) {
    for (bool burntOut : {true, false}) {
        defeatCount = 0;
        machines[1].stepFrames = 0;
        enemies[ENEMY_SLOT_OPPONENT].active = 1;
        enemies[ENEMY_SLOT_OPPONENT].armour = 5;
        machines[0].lockTarget = ENEMY_SLOT_OPPONENT;
        machines[0].meleeTarget = ENEMY_SLOT_OPPONENT;
        SetParticleMesh(nullptr);
        for (int counter = 1; counter <= 124; ++counter) {
            UpdateMachineDestroyed(SIDE_OPPONENT);
            if (counter == 1) {
                EXPECT_EQ(machines[0].lockTarget, -1);
                EXPECT_EQ(machines[0].meleeTarget, -1);
            }
            // The wreck burns out at update 101; another owner may have
            // taken entry 0 again by update 121.
            if (counter == 120 && !burntOut) {
                wreckExplosions[0].state = 1;
                wreckExplosions[0].frames = 0;
            }
            if (counter == 121) SetParticleMesh(nullptr);  // the wreck's own smoke and blast
            if (counter == 122) {
                EXPECT_EQ(LiveParticles(), 0) << "no smoke before update 123";
            }
        }
        EXPECT_EQ(defeatCount, burntOut ? 1 : 0);
        EXPECT_EQ(enemies[ENEMY_SLOT_OPPONENT].active, burntOut ? 0 : 1);
        EXPECT_EQ(LiveParticles(), 10) << "five smoke puffs an update from update 123";
        EXPECT_EQ(currentScene, SCENE_MISSION_BATTLE) << "the opponent's end is not the game's";
    }
}
