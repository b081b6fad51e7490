#include "engine/music.h"
#include "engine/sound.h"
#include "platform/os/threads.h"
#include "tests/engine/sound_fixture.h"
#include "tools/sample_data/sample_sounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// 0.3 s of stereo: a different value in every sample, so a gap, a repeat
// or a skip shows up as a mismatch.
std::vector<int16_t> ShortPattern() {
    std::vector<int16_t> pcm;
    for (int i = 0; i < 6615; ++i) {
        pcm.push_back((int16_t)(std::sin(i * 0.031) * 12000 + (i % 97)));
        pcm.push_back((int16_t)(std::cos(i * 0.017) * 9000 - (i % 89)));
    }
    return pcm;
}

std::vector<uint8_t> AsBytes(const std::vector<int16_t>& pcm) {
    std::vector<uint8_t> b;
    for (int16_t s : pcm) {
        b.push_back((uint8_t)(s & 0xFF));
        b.push_back((uint8_t)((s >> 8) & 0xFF));
    }
    return b;
}

std::vector<int16_t> DecodeWhole(const std::string& path) {
    std::vector<int16_t> pcm;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return pcm;
    char chunk[4096];
    long got;
    while ((got = ov_read(&vf, chunk, sizeof chunk, 0, 2, 1, nullptr)) > 0)
        for (long i = 0; i + 1 < got; i += 2) pcm.push_back((int16_t)((uint8_t)chunk[i] | ((uint8_t)chunk[i + 1] << 8)));
    ov_clear(&vf);
    return pcm;
}

class Music : public OfflineSoundTest {
protected:
    void TearDown() override {
        OfflineSoundTest::TearDown();
        EXPECT_EQ(musicStream, nullptr);
    }
    static bool WaitForFills(SoundStream* s, int count) {
        for (int i = 0; i < 5000 && s->halvesFilled < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return s->halvesFilled >= count;
    }
    // Pulls in tenths of a second, letting the worker finish each refill the
    // way a real device's pace would, and returns the interleaved output.
    std::vector<int16_t> PullInStep(SoundStream* s, int tenths) {
        std::vector<int16_t> out;
        const int chunk = s->rate / 10;
        if (!WaitForFills(s, 2)) {
            ADD_FAILURE() << "the worker did not fill the second half";
            return out;
        }
        for (int i = 0; i < tenths; ++i) {
            std::vector<int16_t> part((size_t)chunk * 2);
            directSound->Mix(part.data(), chunk);
            out.insert(out.end(), part.begin(), part.end());
            if (!WaitForFills(s, 2 + (i + 1) / 10)) {
                ADD_FAILURE() << "no refill after " << i;
                return out;
            }
        }
        return out;
    }
    static void ExpectLooped(const std::vector<int16_t>& out, const std::vector<int16_t>& source) {
        ASSERT_FALSE(source.empty());
        size_t mismatches = 0, first = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            if (out[i] != source[i % source.size()]) {
                if (!mismatches) first = i;
                ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0u) << "first at sample " << first << " of " << out.size();
    }
};

}  // namespace

TEST_F(Music, AShortWaveLoopsWithoutAGapAcrossTheHalves) {
    std::vector<int16_t> pcm = ShortPattern();
    // A tag chunk after the samples is not music: the source loops before it.
    std::string wave = Bytes(MakeWaveFile(2, 22050, 16, AsBytes(pcm))) + "LIST" + std::string("\x04\0\0\0tags", 8);
    folder.Write("DATA/BGM/loop.wav", wave);
    musicStream = PlayMusic("DATA\\BGM\\loop.wav");
    ASSERT_NE(musicStream, nullptr);
    EXPECT_EQ(musicStream->kind, STREAM_KIND_WAVE);
    EXPECT_EQ(musicStream->rate, 22050);
    ExpectLooped(PullInStep(musicStream, 50), pcm);
    EXPECT_TRUE(SoundStream::Stop(musicStream));
    EXPECT_FALSE(SoundStream::Stop(musicStream));  // the second stop does nothing
    EXPECT_EQ(musicStream->file, nullptr);
}

TEST_F(Music, AShortOggLoopsSeveralTimesInsideOneHalf) {
    std::vector<int16_t> pcm = ShortPattern();
    folder.Write("DATA/BGM/Short.ogg", Bytes(EncodeOggVorbis(22050, 2, pcm, 0.5f)));
    std::vector<int16_t> decoded = DecodeWhole(folder.Path() + "/DATA/BGM/Short.ogg");
    ASSERT_GT(decoded.size(), 0u);
    ASSERT_LT(decoded.size(), 22050u * 2);  // under a second
    // The extension is matched without regard to case.
    musicStream = PlayMusic("DATA\\BGM\\Short.OGG");
    ASSERT_NE(musicStream, nullptr);
    EXPECT_EQ(musicStream->kind, STREAM_KIND_OGG);
    ExpectLooped(PullInStep(musicStream, 45), decoded);
    EXPECT_TRUE(SoundStream::Stop(musicStream));
}

TEST_F(Music, StopWhileTheWorkerRefillsJoinsWithoutDeadlock) {
    folder.Write("m.ogg", Bytes(MakeMusicOgg(1)));
    for (int round = 0; round < 8; ++round) {
        SoundStream* s = PlayMusic("m.ogg");
        ASSERT_NE(s, nullptr);
        // Starting fired the first refill; stop at once, or after a pull
        // that starts the next one.
        if (round % 2) {
            std::vector<int16_t> out((size_t)s->rate * 2 * 2);
            directSound->Mix(out.data(), s->rate * 2);
        }
        EXPECT_TRUE(SoundStream::Stop(s));
        EXPECT_EQ(s->thread, nullptr);
        FreeSoundStream(s);
    }
}

TEST_F(Music, VolumeCurve) {
    folder.Write("m.ogg", Bytes(MakeMusicOgg(0)));
    musicStream = PlayMusic("m.ogg");
    ASSERT_NE(musicStream, nullptr);
    struct Case {
        int level;
        int32_t hundredths;
        int kept;
    } cases[] = {{255, 0, 255},   {128, -576, 128}, {0, -10000, 0},   {200, -16, 200},
                 // Levels past either end stay at that end (a destruction's
                 // 255 - counter runs on below 0).
                 {-1, -10000, 0}, {-300, -10000, 0}, {256, 0, 255}, {100000, 0, 255}};
    for (const Case& c : cases) {
        SoundStream::SetVolume(musicStream, c.level);
        int32_t v = 1;
        musicStream->buffer->GetVolume(&v);
        EXPECT_EQ(v, c.hundredths) << c.level;
        EXPECT_EQ(musicStream->volume, c.kept) << c.level;
    }
    // A fade-in stream starts silent.
    SoundStream* fading = PlaySoundStream("m.ogg", FADE_IN, 10);
    ASSERT_NE(fading, nullptr);
    EXPECT_EQ(fading->volume, 0);
}

TEST_F(Music, StreamsThatCannotPlayAreNull) {
    folder.Write("empty.ogg", "");
    folder.Write("junk.ogg", std::string(5000, 'x'));
    folder.Write("tune.mp3", Bytes(MakeMusicOgg(0)));
    folder.Write("notwave.wav", "RIFF\x04\0\0\0AVI ");
    for (const char* name : {"missing.ogg", "empty.ogg", "junk.ogg", "tune.mp3", "notwave.wav", "missing.wav", "ogg"}) {
        SoundStream* s = PlayMusic(name);
        EXPECT_EQ(s, nullptr) << name;
        EXPECT_FALSE(SoundStream::Stop(s));
        SoundStream::SetVolume(s, 100);
    }
    EXPECT_EQ(PlayMusic(nullptr), nullptr);
}

TEST_F(Music, AnOggWithNoSoundGivesSilenceInsteadOfSpinning) {
    folder.Write("silent.ogg", Bytes(EncodeOggVorbis(22050, 2, {}, 0.5f)));
    SoundStream* s = PlayMusic("silent.ogg");
    ASSERT_NE(s, nullptr);  // headers alone open; there is just nothing to decode
    std::vector<int16_t> out = PullInStep(s, 25);
    for (int16_t v : out) ASSERT_EQ(v, 0);
    EXPECT_TRUE(SoundStream::Stop(s));
}

TEST_F(Music, StopAllMusicEndsEveryStream) {
    folder.Write("m.ogg", Bytes(MakeMusicOgg(2)));
    SoundStream* a = PlayMusic("m.ogg");
    musicStream = PlayMusic("m.ogg");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(musicStream, nullptr);
    StopAllMusic();
    EXPECT_EQ(musicStream, nullptr);
    std::vector<int16_t> out(200);
    directSound->Mix(out.data(), 100);
    for (int16_t v : out) EXPECT_EQ(v, 0);
}

TEST_F(Music, AFadeOutEndsTheWorkerAndLeavesTheStreamSafeToStopAndFree) {
    folder.Write("m.ogg", Bytes(MakeMusicOgg(0)));
    // Nothing pulls, so the worker's waits time out and each is a fade tick.
    SoundStream* s = PlaySoundStream("m.ogg", FADE_OUT, 200);
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 3000 && IsThreadRunning(s->thread); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(IsThreadRunning(s->thread));
    uint32_t status = 1;
    s->buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(s->file, nullptr);
    EXPECT_EQ(s->volume, 55);
    SoundStream::Stop(s);
    EXPECT_FALSE(SoundStream::Stop(s));
    FreeSoundStream(s);
}
