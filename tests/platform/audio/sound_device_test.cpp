#include "platform/audio/sound_device.h"
#include "platform/os/clock.h"
#include "platform/os/threads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

WaveFormat Pcm(int channels, int rate, int bits) {
    WaveFormat f;
    f.formatTag = WAVE_FORMAT_PCM;
    f.channels = (uint16_t)channels;
    f.samplesPerSec = (uint32_t)rate;
    f.bitsPerSample = (uint16_t)bits;
    f.blockAlign = (uint16_t)(channels * bits / 8);
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    return f;
}

struct DeviceDeleter {
    void operator()(SoundDevice* d) const { d->Release(); }
};

class Mixer : public ::testing::Test {
protected:
    std::unique_ptr<SoundDevice, DeviceDeleter> device{SoundDevice::CreateOffline()};

    SoundBuffer* Make(const WaveFormat& f, const std::vector<uint8_t>& bytes, uint32_t flags = 0) {
        SoundBufferDescription d;
        d.flags = flags;
        d.bytes = (uint32_t)bytes.size();
        d.format = f;
        SoundBuffer* b = device->CreateSoundBuffer(d);
        if (!b) return nullptr;
        void *r1, *r2;
        uint32_t n1, n2;
        EXPECT_EQ(b->Lock(0, d.bytes, &r1, &n1, &r2, &n2, 0), SOUND_OK);
        std::memcpy(r1, bytes.data(), n1);
        EXPECT_EQ(b->Unlock(r1, n1, r2, n2), SOUND_OK);
        return b;
    }
    std::vector<int16_t> Pull(int frames) {
        std::vector<int16_t> out((size_t)frames * 2, 0x7777);
        device->Mix(out.data(), frames);
        return out;
    }
};

std::vector<uint8_t> Mono16(std::initializer_list<int> values) {
    std::vector<uint8_t> b;
    for (int v : values) {
        b.push_back((uint8_t)(v & 0xFF));
        b.push_back((uint8_t)((v >> 8) & 0xFF));
    }
    return b;
}

std::vector<uint8_t> Constant16(int frames, int value) {
    std::vector<uint8_t> b;
    for (int i = 0; i < frames; ++i) {
        b.push_back((uint8_t)(value & 0xFF));
        b.push_back((uint8_t)((value >> 8) & 0xFF));
    }
    return b;
}

}  // namespace

TEST_F(Mixer, SilenceWithNothingPlayingAndRefusesFormatsItCannotPlay) {
    for (int16_t s : Pull(64)) EXPECT_EQ(s, 0);
    struct Case {
        WaveFormat format;
        uint32_t bytes;
    } bad[] = {{Pcm(3, 22050, 16), 60}, {Pcm(2, 22050, 24), 60}, {Pcm(1, 0, 16), 60}, {Pcm(2, 22050, 16), 3},
               {Pcm(1, 22050, 16), 0}};
    bad[0].format.blockAlign = 6;
    for (const Case& c : bad) {
        SoundBufferDescription d;
        d.format = c.format;
        d.bytes = c.bytes;
        EXPECT_EQ(device->CreateSoundBuffer(d), nullptr);
    }
    WaveFormat tag3 = Pcm(1, 22050, 16);
    tag3.formatTag = 3;
    SoundBufferDescription d;
    d.format = tag3;
    d.bytes = 8;
    EXPECT_EQ(device->CreateSoundBuffer(d), nullptr);
}

TEST_F(Mixer, EightBitMonoAt11025ComesOutAsStereoAt22050) {
    SoundBuffer* b = Make(Pcm(1, 11025, 8), {128 + 10, 128 + 20, 128 - 40, 128});
    ASSERT_NE(b, nullptr);
    b->Play(0);
    std::vector<int16_t> out = Pull(10);
    // Each source frame lands on every other output frame, with the frames
    // between them interpolated; the last is held and then the sound ends.
    const int expected[] = {2560, 3840, 5120, -2560, -10240, -5120, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(out[2 * i], expected[i]) << i;
        EXPECT_EQ(out[2 * i + 1], expected[i]) << i;
    }
    uint32_t status = 99;
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
}

TEST_F(Mixer, StereoSixteenBitAtTheOutputRateIsCopiedExactly) {
    SoundBuffer* b = Make(Pcm(2, 22050, 16), Mono16({100, -200, 32767, -32768, 5, 6}));
    ASSERT_NE(b, nullptr);
    b->Play(SOUND_PLAY_LOOPING);
    std::vector<int16_t> out = Pull(6);
    const int expected[] = {100, -200, 32767, -32768, 5, 6, 100, -200, 32767, -32768, 5, 6};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], expected[i]) << i;
    uint32_t status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, SOUND_STATUS_PLAYING | SOUND_STATUS_LOOPING);
}

TEST_F(Mixer, ReplayRestartsTheOneInstanceAndStopKeepsThePosition) {
    SoundBuffer* b = Make(Pcm(1, 22050, 16), Constant16(1000, 1000));
    ASSERT_NE(b, nullptr);
    b->Play(0);
    Pull(300);
    // Playing again is stop, rewind, play: still one instance, never two.
    b->Stop();
    b->SetCurrentPosition(0);
    b->Play(0);
    std::vector<int16_t> out = Pull(100);
    for (int16_t s : out) EXPECT_EQ(s, 1000);
    b->Stop();
    uint32_t play = 0;
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 200u);
    for (int16_t s : Pull(10)) EXPECT_EQ(s, 0);
    b->Play(0);
    Pull(10);
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 220u);
    EXPECT_EQ(b->SetCurrentPosition(2000), SOUND_FAIL);
    // Two buffers add, and the sum is held at the 16-bit ends.
    SoundBuffer* loud = Make(Pcm(1, 22050, 16), Constant16(100, 32000));
    loud->Play(SOUND_PLAY_LOOPING);
    for (int16_t s : Pull(10)) EXPECT_EQ(s, 32767);
    loud->Release();
}

TEST_F(Mixer, VolumeInHundredthsOfADecibel) {
    struct Case {
        int32_t set;
        int32_t kept;
        double gain;
    } cases[] = {{0, 0, 1.0},          {-600, -600, 0.501187}, {-2000, -2000, 0.1}, {-4000, -4000, 0.01},
                 {-10000, -10000, 0.0}, {-20000, -10000, 0.0}, {300, 0, 1.0}};
    SoundBuffer* b = Make(Pcm(1, 22050, 16), Constant16(100, 20000));
    b->Play(SOUND_PLAY_LOOPING);
    for (const Case& c : cases) {
        EXPECT_EQ(b->SetVolume(c.set), SOUND_OK);
        int32_t v = 1;
        b->GetVolume(&v);
        EXPECT_EQ(v, c.kept);
        EXPECT_NEAR(VolumeToGain(v), c.gain, 1e-5) << c.set;
        std::vector<int16_t> out = Pull(4);
        EXPECT_NEAR(out[0], 20000 * c.gain, 1.0) << c.set;
    }
}

TEST_F(Mixer, NotificationsFireWhereTheCursorReachesThemAndOnStop) {
    SoundBuffer* b = Make(Pcm(1, 22050, 16), Constant16(1000, 1));
    PlatformEvent* start = CreateAutoResetEvent();
    PlatformEvent* middle = CreateAutoResetEvent();
    PlatformEvent* stopped = CreateAutoResetEvent();
    PlatformEvent* events[3] = {start, middle, stopped};
    SoundNotify n[3] = {{0, start}, {1000, middle}, {SOUND_NOTIFY_STOP, stopped}};
    SoundNotify outside[1] = {{2000, start}};
    EXPECT_EQ(b->SetNotificationPositions(1, outside), SOUND_FAIL);
    ASSERT_EQ(b->SetNotificationPositions(3, n), SOUND_OK);
    auto Next = [&] { return WaitForAnyEvent(events, 3, 0); };

    b->Play(SOUND_PLAY_LOOPING);
    EXPECT_EQ(Next(), 0);  // starting at 0 reaches 0
    EXPECT_EQ(Next(), WAIT_TIMED_OUT);
    Pull(499);
    EXPECT_EQ(Next(), WAIT_TIMED_OUT);
    Pull(1);  // the cursor is at frame 500, byte 1000
    EXPECT_EQ(Next(), 1);
    Pull(499);
    EXPECT_EQ(Next(), WAIT_TIMED_OUT);
    Pull(2);  // wraps past the end to frame 1
    EXPECT_EQ(Next(), 0);
    EXPECT_EQ(Next(), WAIT_TIMED_OUT);
    // One pull over both offsets fires both, each once.
    Pull(1000);
    EXPECT_EQ(Next(), 0);
    EXPECT_EQ(Next(), 1);
    EXPECT_EQ(Next(), WAIT_TIMED_OUT);
    b->Stop();
    EXPECT_EQ(Next(), 2);
    // A one-shot buffer that plays out fires the stop, not the start again.
    b->SetCurrentPosition(1600);
    b->Play(0);
    Pull(300);
    EXPECT_EQ(Next(), 2);
    EXPECT_EQ(Next(), WAIT_TIMED_OUT);
    b->Release();
    for (PlatformEvent* e : events) DestroyEvent(e);
}

TEST_F(Mixer, LockAcrossTheWrapHandsOutTwoRegionsInOrder) {
    SoundBuffer* b = Make(Pcm(1, 22050, 16), Mono16({1, 2, 3, 4, 5, 6, 7, 8}));
    void *r1 = nullptr, *r2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    ASSERT_EQ(b->Lock(12, 8, &r1, &n1, &r2, &n2, 0), SOUND_OK);
    EXPECT_EQ(n1, 4u);
    EXPECT_EQ(n2, 4u);
    ASSERT_NE(r2, nullptr);
    // The regions hold what the buffer held.
    EXPECT_EQ(((int16_t*)r1)[0], 7);
    EXPECT_EQ(((int16_t*)r2)[1], 2);
    void *again1, *again2;
    uint32_t a1, a2;
    EXPECT_NE(b->Lock(0, 2, &again1, &a1, &again2, &a2, 0), SOUND_OK);  // one lock at a time
    ((int16_t*)r1)[0] = 70;
    ((int16_t*)r1)[1] = 80;
    ((int16_t*)r2)[0] = 10;
    ((int16_t*)r2)[1] = 20;
    ASSERT_EQ(b->Unlock(r1, n1, r2, n2), SOUND_OK);
    b->Play(0);
    std::vector<int16_t> out = Pull(8);
    const int expected[] = {10, 20, 3, 4, 5, 6, 70, 80};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[2 * i], expected[i]) << i;

    ASSERT_EQ(b->Lock(4, 4, &r1, &n1, &r2, &n2, 0), SOUND_OK);
    EXPECT_EQ(n1, 4u);
    EXPECT_EQ(n2, 0u);
    EXPECT_EQ(r2, nullptr);
    b->Unlock(r1, n1, r2, n2);
    EXPECT_EQ(b->Lock(16, 2, &r1, &n1, &r2, &n2, 0), SOUND_INVALID_CALL);
    EXPECT_EQ(b->Lock(0, 17, &r1, &n1, &r2, &n2, 0), SOUND_INVALID_CALL);
    ASSERT_EQ(b->Lock(0, 0, &r1, &n1, &r2, &n2, SOUND_LOCK_ENTIRE_BUFFER), SOUND_OK);
    EXPECT_EQ(n1, 16u);
    b->Unlock(r1, n1, r2, n2);
}

TEST(AutoResetEvents, OneSignalWakesOneWaitAndTheLowestIndexComesFirst) {
    PlatformEvent* e[3] = {CreateAutoResetEvent(), CreateAutoResetEvent(), CreateAutoResetEvent()};
    EXPECT_EQ(WaitForAnyEvent(e, 3, 0), WAIT_TIMED_OUT);
    SignalEvent(e[2]);
    SignalEvent(e[1]);
    SignalEvent(e[1]);  // signalling twice is still one signal
    EXPECT_EQ(WaitForAnyEvent(e, 3, 0), 1);
    EXPECT_EQ(WaitForAnyEvent(e, 3, 0), 2);
    EXPECT_EQ(WaitForAnyEvent(e, 3, 10), WAIT_TIMED_OUT);
    PlatformEvent* withNull[2] = {e[0], nullptr};
    EXPECT_EQ(WaitForAnyEvent(withNull, 2, 0), WAIT_FAILED_EVENTS);

    // A signal from another thread ends a long wait early.
    struct Shared {
        PlatformEvent* event;
    } shared{e[0]};
    PlatformThread* t = StartThread([](void* p) { SignalEvent(static_cast<Shared*>(p)->event); }, &shared);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(WaitForAnyEvent(e, 3, 10000), 0);
    JoinThread(t);
    for (PlatformEvent* x : e) DestroyEvent(x);
}

TEST(SoundOutput, SdlsDevicePullsFromTheMixer) {
    // The dummy driver consumes sound in real time, as a card would.
    SetSoundDeviceMode(SOUND_DEVICE_OUTPUT);
    SoundDevice* device = SoundDevice::Open();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->HasOutput());
    SoundBufferDescription d;
    d.format = Pcm(1, 22050, 16);
    d.bytes = 22050 * 2;
    SoundBuffer* b = device->CreateSoundBuffer(d);
    ASSERT_NE(b, nullptr);
    b->Play(SOUND_PLAY_LOOPING);
    uint32_t play = 0;
    for (int i = 0; i < 200 && play == 0; ++i) {
        SleepMs(10);
        b->GetCurrentPosition(&play, nullptr);
    }
    EXPECT_GT(play, 0u);
    device->Release();  // the buffer goes with it

    SetSoundDeviceMode(SOUND_DEVICE_NONE);
    EXPECT_EQ(SoundDevice::Open(), nullptr);
    SetSoundDeviceMode(SOUND_DEVICE_OUTPUT);
}
