// RIFF/WAVE files, read and then played on a device with no output.
#include "fuzz/fuzz_input_file.h"
#include "platform/audio/riff_wave.h"
#include "platform/audio/sound_device.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SoundDevice* device = SoundDevice::CreateOffline();
    std::string path = WriteFuzzFile("in.wav", data, size);
    WaveFormat format;
    std::vector<uint8_t> samples;
    if (!LoadWaveFile(path, &format, &samples)) return 0;
    SoundBufferDescription d;
    d.format = format;
    d.bytes = (uint32_t)samples.size();
    SoundBuffer* buffer = device->CreateSoundBuffer(d);
    if (!buffer) return 0;
    void *region1 = nullptr, *region2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    if (buffer->Lock(0, d.bytes, &region1, &bytes1, &region2, &bytes2, 0) == SOUND_OK) {
        std::memcpy(region1, samples.data(), bytes1);
        buffer->Unlock(region1, bytes1, region2, bytes2);
    }
    buffer->Play(0);
    std::vector<int16_t> out(2 * 4096);
    device->Mix(out.data(), 4096);
    buffer->Release();
    return 0;
}
