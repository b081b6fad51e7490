// Music streams: an Ogg Vorbis or WAV file opened as music and mixed for a
// second on a device with no output, in step with the stream's worker.
#include "engine/music.h"
#include "engine/sound.h"
#include "fuzz/fuzz_input_file.h"
#include "platform/audio/sound_device.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

bool WaitForFills(SoundStream* s, int count) {
    for (int i = 0; i < 2000 && s->halvesFilled < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return s->halvesFilled >= count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        SetSoundDeviceMode(SOUND_DEVICE_OFFLINE);
        return InitSound(nullptr);
    }();
    if (!ready) __builtin_trap();
    bool wave = size >= 4 && std::memcmp(data, "RIFF", 4) == 0;
    std::string path = WriteFuzzFile(wave ? "in.wav" : "in.ogg", data, size);
    SoundStream* s = PlayMusic(path.c_str());
    if (s) {
        WaitForFills(s, 2);
        const int chunk = s->rate / 10 > 0 ? s->rate / 10 : 1;
        std::vector<int16_t> out((size_t)chunk * 2);
        for (int i = 0; i < 10; ++i) {
            directSound->Mix(out.data(), chunk);
            WaitForFills(s, 2 + (i + 1) / 10);
        }
    }
    StopAllMusic();
    return 0;
}
