#include "engine/music.h"
#include "engine/sound.h"
#include "platform/os/message_box.h"
#include "tests/engine/sound_fixture.h"
#include "tools/sample_data/sample_sounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The same file with its format chunk grown or cut, or another format tag.
std::string WithFormatChunk(std::vector<uint8_t> wave, int fmtSize, int tag) {
    std::string w = Bytes(wave);
    std::string fmt = w.substr(20, 16);
    fmt[0] = (char)tag;
    fmt.resize((size_t)fmtSize, '\0');
    std::string chunk = "fmt " + std::string{(char)fmtSize, 0, 0, 0} + fmt;
    std::string rest = w.substr(36);
    std::string body = "WAVE" + chunk + rest;
    uint32_t n = (uint32_t)body.size();
    return "RIFF" + std::string{(char)n, (char)(n >> 8), (char)(n >> 16), (char)(n >> 24)} + body;
}

class SoundEffects : public OfflineSoundTest {
protected:
    std::vector<int16_t> Pull(int frames) {
        std::vector<int16_t> out((size_t)frames * 2);
        directSound->Mix(out.data(), frames);
        return out;
    }
};

}  // namespace

TEST_F(SoundEffects, LoadsPcmWithLongFormatChunksAndLeavesOtherFilesEmpty) {
    std::vector<uint8_t> wave = MakeWaveFile(1, 22050, 16, Constant16(100, 1000));
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"Plain.wav", Bytes(wave), true},
        {"Fmt18.wav", WithFormatChunk(wave, 18, 1), true},
        {"Fmt14.wav", WithFormatChunk(wave, 14, 1), false},
        {"Tag3.wav", WithFormatChunk(wave, 16, 3), false},
        {"Empty.wav", "", false},
    };
    int slot = 0;
    for (const Case& c : cases) {
        folder.Write(std::string("DATA/SOUND/") + c.name, c.bytes);
        std::string gameName = std::string("DATA\\SOUND\\") + c.name;
        EXPECT_EQ(LoadSoundEffect(slot, gameName.c_str()), c.loads) << c.name;
        EXPECT_EQ(soundEffectBuffers[slot] != nullptr, c.loads) << c.name;
        ++slot;
    }
    // The names are matched without regard to case, as on the original disk.
    EXPECT_TRUE(LoadSoundEffect(10, "data\\sound\\PLAIN.WAV"));
    // Reloading a slot replaces its sound; a failed load leaves it empty.
    EXPECT_TRUE(LoadSoundEffect(10, "DATA\\SOUND\\Fmt18.wav"));
    EXPECT_FALSE(LoadSoundEffect(10, "DATA\\SOUND\\Missing.wav"));
    EXPECT_EQ(soundEffectBuffers[10], nullptr);
    EXPECT_FALSE(LoadSoundEffect(48, "DATA\\SOUND\\Plain.wav"));
    EXPECT_FALSE(LoadSoundEffect(-1, "DATA\\SOUND\\Plain.wav"));

    uint32_t size = 0;
    WaveFormat format;
    uint8_t* samples = ReadWaveFile("DATA\\SOUND\\Fmt18.wav", &size, &format);
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(size, 200u);
    EXPECT_EQ(format.extraSize, 0);
    EXPECT_EQ(samples[0], 1000 & 0xFF);
    FreeWaveData(samples);
}

TEST_F(SoundEffects, PlayingAgainRestartsAndOnlyOneShotsCountAsPlaying) {
    folder.Write("s.wav", Bytes(MakeWaveFile(1, 22050, 16, Constant16(1000, 3000))));
    ASSERT_TRUE(LoadSoundEffect(5, "s.wav"));
    ASSERT_TRUE(LoadSoundEffect(47, "s.wav"));
    EXPECT_FALSE(IsSoundEffectPlaying(6));  // empty
    PlaySoundEffect(5, 0);
    EXPECT_TRUE(IsSoundEffectPlaying(5));
    Pull(400);
    PlaySoundEffect(5, 0);
    for (int16_t s : Pull(900)) EXPECT_EQ(s, 3000);  // one instance, from the start
    std::vector<int16_t> tail = Pull(200);
    EXPECT_EQ(tail[2 * 99], 3000);
    EXPECT_EQ(tail[2 * 100], 0);
    EXPECT_FALSE(IsSoundEffectPlaying(5));  // played out

    PlaySoundEffect(5, 1);
    EXPECT_FALSE(IsSoundEffectPlaying(5));  // looping does not count
    Pull(2500);
    EXPECT_EQ(Pull(1)[0], 3000);
    StopSoundEffect(5);
    EXPECT_FALSE(IsSoundEffectPlaying(5));
    EXPECT_EQ(Pull(1)[0], 0);

    SetSoundEffectVolume(47, -2000);
    PlaySoundEffect(47, 0);
    EXPECT_EQ(Pull(1)[0], 300);
    // Slots outside the table are ignored.
    for (int slot : {-1, 48, 1000}) {
        PlaySoundEffect(slot, 0);
        StopSoundEffect(slot);
        SetSoundEffectVolume(slot, 0);
        EXPECT_FALSE(IsSoundEffectPlaying(slot));
    }
}

TEST_F(SoundEffects, DataEndingInsideAFramePlaysItsWholeFrames) {
    std::vector<uint8_t> samples = Constant16(1000, 3000);
    samples.push_back(0x7F);  // 2001 bytes of 16-bit mono
    folder.Write("odd.wav", Bytes(MakeWaveFile(1, 22050, 16, samples)));
    ASSERT_TRUE(LoadSoundEffect(3, "odd.wav"));
    PlaySoundEffect(3, 0);
    std::vector<int16_t> out = Pull(1001);
    EXPECT_EQ(out[2 * 999], 3000);
    EXPECT_EQ(out[2 * 1000], 0);
    EXPECT_FALSE(IsSoundEffectPlaying(3));
}

TEST(SoundStart, WithoutADeviceTheGameRunsSilent) {
    SetSoundDeviceMode(SOUND_DEVICE_NONE);
    int boxes = GetMessageBoxCount();
    EXPECT_FALSE(InitSound(nullptr));
    EXPECT_EQ(GetMessageBoxCount(), boxes + 1);
    EXPECT_EQ(directSound, nullptr);
    TempFolder folder;
    folder.Write("s.wav", Bytes(MakeWaveFile(1, 22050, 16, Constant16(10, 1))));
    folder.Write("m.ogg", Bytes(MakeMusicOgg(0)));
    ScopedCurrentFolder here(folder.Path());
    EXPECT_FALSE(LoadSoundEffect(0, "s.wav"));
    PlaySoundEffect(0, 0);
    EXPECT_FALSE(IsSoundEffectPlaying(0));
    SoundStream* s = PlayMusic("m.ogg");
    EXPECT_EQ(s, nullptr);
    EXPECT_FALSE(SoundStream::Stop(s));
    SoundStream::SetVolume(s, 10);
    ShutdownSound();
    SetSoundDeviceMode(SOUND_DEVICE_OUTPUT);
}
