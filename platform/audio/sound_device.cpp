#include "platform/audio/sound_device.h"

#include "platform/os/threads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
SoundDeviceMode deviceMode = SOUND_DEVICE_OUTPUT;

float Lerp(float a, float b, uint32_t fraction) {
    if (fraction == 0) return a;
    return a + (b - a) * (float)((double)fraction / 4294967296.0);
}
}  // namespace

void SetSoundDeviceMode(SoundDeviceMode mode) { deviceMode = mode; }

float VolumeToGain(int32_t hundredthsOfDecibel) {
    if (hundredthsOfDecibel <= SOUND_VOLUME_MIN) return 0.0f;
    if (hundredthsOfDecibel >= SOUND_VOLUME_MAX) return 1.0f;
    return (float)std::pow(10.0, hundredthsOfDecibel / 2000.0);
}

// ---- SoundBuffer ----

int32_t SoundBuffer::Play(uint32_t playFlags) {
    std::vector<PlatformEvent*> reached;
    {
        std::lock_guard<std::mutex> hold(device->lock);
        // Starting where a notification sits counts as reaching it, so a
        // stream that starts at 0 hears of it at once.
        if (!playing) {
            for (const SoundNotify& n : notifications)
                if (n.offset != SOUND_NOTIFY_STOP && n.offset / format.blockAlign == position) reached.push_back(n.event);
        }
        playing = true;
        looping = (playFlags & SOUND_PLAY_LOOPING) != 0;
    }
    for (PlatformEvent* e : reached) SignalEvent(e);
    return SOUND_OK;
}

int32_t SoundBuffer::Stop() {
    std::vector<PlatformEvent*> stopped;
    {
        std::lock_guard<std::mutex> hold(device->lock);
        playing = false;
        FireStop(&stopped);
    }
    for (PlatformEvent* e : stopped) SignalEvent(e);
    return SOUND_OK;
}

void SoundBuffer::FireStop(std::vector<PlatformEvent*>* fired) {
    for (const SoundNotify& n : notifications)
        if (n.offset == SOUND_NOTIFY_STOP) fired->push_back(n.event);
}

int32_t SoundBuffer::SetCurrentPosition(uint32_t offset) {
    std::lock_guard<std::mutex> hold(device->lock);
    if (offset / format.blockAlign >= frameCount) return SOUND_FAIL;
    position = offset / format.blockAlign;
    fraction = 0;
    return SOUND_OK;
}

int32_t SoundBuffer::GetCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) {
    std::lock_guard<std::mutex> hold(device->lock);
    uint32_t at = (uint32_t)(position * format.blockAlign);
    if (playCursor) *playCursor = at;
    if (writeCursor) *writeCursor = at;
    return SOUND_OK;
}

int32_t SoundBuffer::GetStatus(uint32_t* status) {
    if (!status) return SOUND_FAIL;
    std::lock_guard<std::mutex> hold(device->lock);
    *status = playing ? (SOUND_STATUS_PLAYING | (looping ? SOUND_STATUS_LOOPING : 0u)) : 0u;
    return SOUND_OK;
}

int32_t SoundBuffer::SetVolume(int32_t hundredthsOfDecibel) {
    int32_t v = std::clamp(hundredthsOfDecibel, (int32_t)SOUND_VOLUME_MIN, (int32_t)SOUND_VOLUME_MAX);
    float g = VolumeToGain(v);
    std::lock_guard<std::mutex> hold(device->lock);
    volume = v;
    gain = g;
    return SOUND_OK;
}

int32_t SoundBuffer::GetVolume(int32_t* hundredthsOfDecibel) {
    if (!hundredthsOfDecibel) return SOUND_FAIL;
    std::lock_guard<std::mutex> hold(device->lock);
    *hundredthsOfDecibel = volume;
    return SOUND_OK;
}

int32_t SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1, void** region2,
                          uint32_t* bytes2, uint32_t lockFlags) {
    if (!region1 || !bytes1) return SOUND_FAIL;
    std::lock_guard<std::mutex> hold(device->lock);
    uint32_t size = (uint32_t)data.size();
    if (lockFlags & SOUND_LOCK_ENTIRE_BUFFER) {
        offset = 0;
        bytes = size;
    }
    if (locked || offset >= size || bytes == 0 || bytes > size) return SOUND_INVALID_CALL;
    uint32_t first = std::min(bytes, size - offset);
    uint32_t second = bytes - first;
    if (second && (!region2 || !bytes2)) return SOUND_FAIL;
    lockCopy.resize(bytes);
    std::memcpy(lockCopy.data(), data.data() + offset, first);
    if (second) std::memcpy(lockCopy.data() + first, data.data(), second);
    locked = true;
    lockOffset = offset;
    lockBytes = bytes;
    *region1 = lockCopy.data();
    *bytes1 = first;
    if (region2) *region2 = second ? lockCopy.data() + first : nullptr;
    if (bytes2) *bytes2 = second;
    return SOUND_OK;
}

int32_t SoundBuffer::Unlock(void* region1, uint32_t bytes1, void*, uint32_t bytes2) {
    std::lock_guard<std::mutex> hold(device->lock);
    if (!locked || region1 != lockCopy.data()) return SOUND_INVALID_CALL;
    uint32_t size = (uint32_t)data.size();
    uint32_t first = std::min(lockBytes, size - lockOffset);
    uint32_t second = lockBytes - first;
    // Only what the caller says it wrote goes back.
    std::memcpy(data.data() + lockOffset, lockCopy.data(), std::min(bytes1, first));
    if (second) std::memcpy(data.data(), lockCopy.data() + first, std::min(bytes2, second));
    locked = false;
    return SOUND_OK;
}

int32_t SoundBuffer::SetNotificationPositions(int count, const SoundNotify* positions) {
    if (count < 0 || (count > 0 && !positions)) return SOUND_FAIL;
    std::lock_guard<std::mutex> hold(device->lock);
    if (playing) return SOUND_INVALID_CALL;
    for (int i = 0; i < count; ++i)
        if (!positions[i].event || (positions[i].offset != SOUND_NOTIFY_STOP && positions[i].offset >= data.size()))
            return SOUND_FAIL;
    notifications.assign(positions, positions + count);
    return SOUND_OK;
}

void SoundBuffer::Release() {
    {
        std::lock_guard<std::mutex> hold(device->lock);
        auto& list = device->buffers;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    delete this;
}

void SoundBuffer::ReadFrame(uint64_t frame, float* left, float* right) const {
    const uint8_t* p = data.data() + frame * format.blockAlign;
    if (format.bitsPerSample == 8) {
        *left = (float)(((int)p[0] - 128) * 256);
        *right = format.channels == 2 ? (float)(((int)p[1] - 128) * 256) : *left;
    } else {
        *left = (float)(int16_t)(p[0] | (p[1] << 8));
        *right = format.channels == 2 ? (float)(int16_t)(p[2] | (p[3] << 8)) : *left;
    }
}

void SoundBuffer::MixInto(float* mix, int frames, std::vector<PlatformEvent*>* fired) {
    if (!playing || frameCount == 0) return;
    uint64_t start = position;
    uint64_t advanced = 0;
    bool ended = false;
    for (int i = 0; i < frames; ++i) {
        float l, r;
        ReadFrame(position, &l, &r);
        if (fraction) {
            // Between two frames of a buffer at another rate: straight-line
            // interpolation, into the start again when looping.
            uint64_t next = position + 1;
            if (next >= frameCount) next = looping ? 0 : position;
            float nl, nr;
            ReadFrame(next, &nl, &nr);
            l = Lerp(l, nl, fraction);
            r = Lerp(r, nr, fraction);
        }
        mix[2 * i] += l * gain;
        mix[2 * i + 1] += r * gain;
        uint64_t f = (uint64_t)fraction + (step & 0xFFFFFFFFu);
        fraction = (uint32_t)f;
        uint64_t moved = (step >> 32) + (f >> 32);
        position += moved;
        advanced += moved;
        if (position >= frameCount) {
            if (looping) {
                position %= frameCount;
            } else {
                position = 0;
                fraction = 0;
                playing = false;
                ended = true;
                break;
            }
        }
    }
    // The cursor moved from start over advanced frames, wrapping at the end;
    // a notification fires when the cursor reached its frame on the way.
    if (ended) advanced = frameCount - 1 - start;
    if (advanced > frameCount) advanced = frameCount;
    for (const SoundNotify& n : notifications) {
        if (n.offset == SOUND_NOTIFY_STOP) continue;
        uint64_t frame = n.offset / format.blockAlign;
        if ((frame + 2 * frameCount - start - 1) % frameCount < advanced) fired->push_back(n.event);
    }
    if (ended) FireStop(fired);
}

// ---- SoundDevice ----

SoundDevice* SoundDevice::Open() {
    if (deviceMode == SOUND_DEVICE_NONE) return nullptr;
    if (deviceMode == SOUND_DEVICE_OFFLINE) return CreateOffline();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "SDL audio: %s", SDL_GetError());
        return nullptr;
    }
    auto* device = new SoundDevice;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = SOUND_OUTPUT_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = [](void* userdata, Uint8* stream, int len) { OutputCallback(userdata, stream, len); };
    want.userdata = device;
    SDL_AudioSpec have;
    // SDL converts to whatever the hardware wants, so the mixer always
    // produces the one format.
    device->output = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->output == 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "SDL audio device: %s", SDL_GetError());
        delete device;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device->output, 0);
    return device;
}

SoundDevice* SoundDevice::CreateOffline() { return new SoundDevice; }

void SoundDevice::OutputCallback(void* device, uint8_t* stream, int bytes) {
    static_cast<SoundDevice*>(device)->Mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

SoundBuffer* SoundDevice::CreateSoundBuffer(const SoundBufferDescription& d) {
    const WaveFormat& f = d.format;
    if (f.formatTag != WAVE_FORMAT_PCM || (f.channels != 1 && f.channels != 2) ||
        (f.bitsPerSample != 8 && f.bitsPerSample != 16) || f.samplesPerSec == 0 || f.samplesPerSec > 200000)
        return nullptr;
    uint16_t blockAlign = (uint16_t)(f.channels * f.bitsPerSample / 8);
    // A size that ends inside a frame keeps its bytes, but plays only the
    // whole frames: at most one frame of a sound is lost.
    if (f.blockAlign != blockAlign || d.bytes / blockAlign == 0) return nullptr;
    auto* b = new SoundBuffer;
    b->device = this;
    b->format = f;
    b->flags = d.flags;
    b->data.assign(d.bytes, f.bitsPerSample == 8 ? 0x80 : 0);
    b->frameCount = d.bytes / blockAlign;
    b->step = ((uint64_t)f.samplesPerSec << 32) / SOUND_OUTPUT_RATE;
    std::lock_guard<std::mutex> hold(lock);
    buffers.push_back(b);
    return b;
}

void SoundDevice::Mix(int16_t* out, int frames) {
    if (!out || frames <= 0) return;
    std::vector<PlatformEvent*> signals;
    {
        std::lock_guard<std::mutex> hold(lock);
        mixBuffer.assign((size_t)frames * 2, 0.0f);
        fired.clear();
        for (SoundBuffer* b : buffers) b->MixInto(mixBuffer.data(), frames, &fired);
        for (int i = 0; i < frames * 2; ++i)
            out[i] = (int16_t)std::clamp(std::lround(mixBuffer[(size_t)i]), -32768l, 32767l);
        signals.swap(fired);
    }
    for (PlatformEvent* e : signals) SignalEvent(e);
}

void SoundDevice::Release() {
    // Closing waits for a running callback, so no mix is under way after it.
    if (output) {
        SDL_CloseAudioDevice(output);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        output = 0;
    }
    for (SoundBuffer* b : buffers) delete b;
    buffers.clear();
    delete this;
}
