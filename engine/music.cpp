#include "engine/music.h"

#include "engine/sound.h"
#include "platform/audio/riff_wave.h"
#include "platform/audio/sound_device.h"
#include "platform/os/paths.h"
#include "platform/os/threads.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <sys/types.h>

SoundStream* musicStream = nullptr;

namespace {

SoundStream* allStreams = nullptr;
uint32_t nextThreadId = 1;

bool HasExtension(const char* path, const char* extension) {
    size_t n = std::strlen(path);
    if (n < 4) return false;
    for (int i = 0; i < 4; ++i)
        if (std::tolower((unsigned char)path[n - 4 + i]) != extension[i]) return false;
    return true;
}

void WorkerEntry(void* stream) { RunSoundStreamThread(static_cast<SoundStream*>(stream)); }

// Reads len bytes of the WAV source into the destination, going back to the
// first sample at the end of the samples as often as the region needs. A
// source with no samples, or one that cannot be read, gives silence.
void ReadWaveLooped(SoundStream* s, uint8_t* destination, uint32_t len) {
    int emptyPasses = 0;
    while (len > 0) {
        long at = std::ftell(s->file);
        if (at < s->dataOffset || (uint32_t)at >= s->dataEnd) {
            if (std::fseek(s->file, s->dataOffset, SEEK_SET) != 0) break;
            at = s->dataOffset;
        }
        uint32_t chunk = std::min(len, s->dataEnd - (uint32_t)at);
        size_t got = std::fread(destination, 1, chunk, s->file);
        if (got == 0) {
            if (++emptyPasses >= 2) break;
            std::fseek(s->file, s->dataOffset, SEEK_SET);
            continue;
        }
        emptyPasses = 0;
        destination += got;
        len -= (uint32_t)got;
    }
    if (len > 0) std::memset(destination, 0, len);
}

}  // namespace

// ---- vorbisfile source callbacks over the open file ----

size_t ReadOggSource(void* into, size_t size, size_t count, void* source) {
    return std::fread(into, 1, size * count, static_cast<FILE*>(source));
}

int SeekOggSource(void* source, ogg_int64_t offset, int origin) {
    int whence;
    switch (origin) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return -1;
    }
    return fseeko(static_cast<FILE*>(source), (off_t)offset, whence) == 0 ? 0 : -1;
}

int CloseOggSource(void* source) { return std::fclose(static_cast<FILE*>(source)) == 0 ? 0 : -1; }

long TellOggSource(void* source) { return (long)ftello(static_cast<FILE*>(source)); }

// ---- the stream ----

bool SoundStream::CreateBuffer(int bufferRate) {
    if (!directSound || bufferRate <= 0 || bufferRate > 200000) return false;
    SoundBufferDescription d;
    d.flags = SOUND_BUFFER_CONTROL_POSITION_NOTIFY | SOUND_BUFFER_CONTROL_VOLUME | SOUND_BUFFER_CONTROL_PAN |
              SOUND_BUFFER_CONTROL_FREQUENCY | SOUND_BUFFER_LOCATE_SOFTWARE;
    d.bytes = (uint32_t)bufferRate * 8;
    d.format.formatTag = WAVE_FORMAT_PCM;
    d.format.channels = 2;
    d.format.samplesPerSec = (uint32_t)bufferRate;
    d.format.bitsPerSample = 16;
    d.format.blockAlign = 4;
    d.format.avgBytesPerSec = (uint32_t)bufferRate * 4;
    buffer = directSound->CreateSoundBuffer(d);
    if (!buffer) return false;
    for (PlatformEvent*& e : events) {
        e = CreateAutoResetEvent();
        if (!e) return false;
    }
    SoundNotify positions[3];
    positions[0].offset = 0;
    positions[0].event = events[0];
    positions[1].offset = (uint32_t)bufferRate * 4;
    positions[1].event = events[1];
    positions[2].offset = SOUND_NOTIFY_STOP;
    positions[2].event = events[2];
    if (buffer->SetNotificationPositions(3, positions) != SOUND_OK) return false;
    rate = bufferRate;
    return true;
}

bool SoundStream::OpenWave(const char* path) {
    // Music is streamed, never held whole: no size limit, but only a
    // regular file (a FIFO would hang the open and could not loop).
    file = OpenPlainFileToRead(ResolvePath(path), 0);
    if (!file) return false;
    WaveLayout layout;
    if (!FindWaveData(file, &layout) || std::fseek(file, 0, SEEK_END) != 0) return false;
    long size = std::ftell(file);
    if (size < 0) return false;
    // The source loops at the end of its samples, so a chunk after them
    // (a LIST of tags) is never played as sound.
    dataOffset = (int)layout.dataOffset;
    dataEnd = (uint32_t)std::min<uint64_t>((uint64_t)layout.dataOffset + layout.dataSize, (uint64_t)size);
    if (std::fseek(file, dataOffset, SEEK_SET) != 0) return false;
    kind = STREAM_KIND_WAVE;
    // WAV music is always 22050 Hz 16-bit stereo; its format chunk is not read.
    if (!CreateBuffer(22050)) return false;
    FillWaveHalf(0);
    return true;
}

bool SoundStream::OpenOgg(const char* path) {
    file = OpenPlainFileToRead(ResolvePath(path), 0);
    if (!file) return false;
    ov_callbacks callbacks;
    callbacks.read_func = ReadOggSource;
    callbacks.seek_func = SeekOggSource;
    callbacks.close_func = CloseOggSource;
    callbacks.tell_func = TellOggSource;
    if (ov_open_callbacks(file, &vorbisFile, nullptr, 0, callbacks) < 0) return false;  // file still ours
    vorbisOpen = true;
    if (!ov_seekable(&vorbisFile)) return false;
    vorbis_info* info = ov_info(&vorbisFile, -1);
    if (!info) return false;
    ov_pcm_total(&vorbisFile, -1);
    kind = STREAM_KIND_OGG;
    if (!CreateBuffer((int)info->rate)) return false;
    FillOggHalf(0);
    return true;
}

void SoundStream::CloseSource() {
    if (vorbisOpen) {
        ov_clear(&vorbisFile);  // closes the file through CloseOggSource
        vorbisOpen = false;
    } else if (file) {
        std::fclose(file);
    }
    file = nullptr;
}

void SoundStream::FillWaveHalf(int half) {
    uint32_t bytes = (uint32_t)rate * 4;
    void* region[2] = {};
    uint32_t length[2] = {};
    if (buffer->Lock((uint32_t)half * bytes, bytes, &region[0], &length[0], &region[1], &length[1], 0) != SOUND_OK)
        return;
    for (int i = 0; i < 2; ++i)
        if (region[i]) ReadWaveLooped(this, static_cast<uint8_t*>(region[i]), length[i]);
    buffer->Unlock(region[0], length[0], region[1], length[1]);
    ++halvesFilled;
}

void SoundStream::FillOggHalf(int half) {
    uint32_t bytes = (uint32_t)rate * 4;
    void* region[2] = {};
    uint32_t length[2] = {};
    if (buffer->Lock((uint32_t)half * bytes, bytes, &region[0], &length[0], &region[1], &length[1], 0) != SOUND_OK)
        return;
    // The lock hands out copies, so decoding holds up neither the mixer nor
    // the other streams.
    if (DecodeOgg(static_cast<uint8_t*>(region[0]), length[0]) && region[1])
        DecodeOgg(static_cast<uint8_t*>(region[1]), length[1]);
    buffer->Unlock(region[0], length[0], region[1], length[1]);
    ++halvesFilled;
}

bool SoundStream::DecodeOgg(uint8_t* destination, uint32_t bytes) {
    int emptyRewinds = 0;
    while (bytes > 0) {
        int ask = (int)std::min<uint32_t>(bytes, INT_MAX);
        long got = ov_read(&vorbisFile, reinterpret_cast<char*>(destination), ask, 0, 2, 1, nullptr);
        if (got > 0) {
            destination += got;
            bytes -= (uint32_t)got;
            emptyRewinds = 0;
            continue;
        }
        // The end of the music, or a stretch that does not decode: on from
        // the start, so the music loops inside the half without a gap. A
        // source that gives nothing even from the start gives silence.
        if (++emptyRewinds > 2) {
            std::memset(destination, 0, bytes);
            return true;
        }
        if (ov_pcm_seek(&vorbisFile, 0) != 0) return false;
    }
    return true;
}

bool SoundStream::Stop(SoundStream* stream) {
    if (!stream || !stream->buffer || !stream->thread) return false;
    // The stop fires the buffer's stop event; the worker closes its source
    // and ends at its next wait, at once or after a refill under way.
    stream->buffer->Stop();
    JoinThread(stream->thread);
    stream->thread = nullptr;
    return true;
}

void SoundStream::SetVolume(SoundStream* stream, int level) {
    if (!directSound || !stream || !stream->buffer) return;
    // Callers count levels down past 0 (a destruction runs 255 - counter on
    // for as long as the battle holds it); outside 0-255 the square below
    // would overflow and turn a silent stream loud again.
    level = std::clamp(level, 0, 255);
    stream->volume = level;
    int t = (level - 255) * (level - 255) * 100 / 65025;
    stream->buffer->SetVolume(-t * t);
}

void SoundStream::SetFade(SoundStream* stream, int mode, int step) {
    if (!stream) return;
    stream->fadeMode = (uint8_t)mode;
    stream->fadeStep = step;
}

void RunSoundStreamThread(SoundStream* s) {
    for (;;) {
        int signalled = WaitForAnyEvent(s->events, 3, 100);
        if (signalled == 0) {
            // The cursor wrapped to the start: the second half has played.
            if (s->kind == STREAM_KIND_OGG) s->FillOggHalf(1);
            else s->FillWaveHalf(1);
        } else if (signalled == 1) {
            if (s->kind == STREAM_KIND_OGG) s->FillOggHalf(0);
            else s->FillWaveHalf(0);
        } else if (signalled == WAIT_TIMED_OUT) {
            uint8_t mode = s->fadeMode;
            if (mode == FADE_IN) {
                SoundStream::SetVolume(s, std::min(255, s->volume + s->fadeStep));
            } else if (mode == FADE_OUT) {
                int v = s->volume - s->fadeStep;
                if (v >= 0) {
                    SoundStream::SetVolume(s, v);
                } else {
                    // Faded out: stopping the buffer ends this worker through
                    // the stop event. The buffer and the record stay for
                    // whoever holds the stream to stop and free.
                    s->fadeMode = FADE_NONE;
                    s->buffer->Stop();
                }
            }
        } else {
            s->CloseSource();
            return;
        }
    }
}

SoundStream* PlayMusic(const char* path) { return PlaySoundStream(path, FADE_NONE, 0); }

SoundStream* PlaySoundStream(const char* path, int fadeMode, int fadeStep) {
    if (!directSound || !path) return nullptr;
    auto* s = new SoundStream;
    s->nextStream = allStreams;
    allStreams = s;
    bool opened = false;
    if (HasExtension(path, ".wav")) opened = s->OpenWave(path);
    else if (HasExtension(path, ".ogg")) opened = s->OpenOgg(path);
    if (!opened) {
        FreeSoundStream(s);
        return nullptr;
    }
    s->buffer->SetCurrentPosition(0);
    SoundStream::SetVolume(s, fadeMode == FADE_IN ? 0 : 255);
    // The fade is in place before the worker first looks at it.
    s->fadeMode = (uint8_t)fadeMode;
    s->fadeStep = fadeStep;
    s->threadId = nextThreadId++;
    s->thread = StartThread(WorkerEntry, s);
    if (!s->thread) {
        FreeSoundStream(s);
        return nullptr;
    }
    // Starting at 0 fires the first notification at once, so the worker
    // fills the second half while the first plays.
    s->buffer->Play(SOUND_PLAY_LOOPING);
    return s;
}

void FreeSoundStream(SoundStream* stream) {
    if (!stream) return;
    SoundStream::Stop(stream);
    stream->CloseSource();
    if (stream->buffer) stream->buffer->Release();
    stream->buffer = nullptr;
    for (PlatformEvent*& e : stream->events) {
        DestroyEvent(e);
        e = nullptr;
    }
    for (SoundStream** link = &allStreams; *link; link = &(*link)->nextStream) {
        if (*link == stream) {
            *link = stream->nextStream;
            break;
        }
    }
    if (musicStream == stream) musicStream = nullptr;
    delete stream;
}

void StopAllMusic() {
    while (allStreams) FreeSoundStream(allStreams);
    musicStream = nullptr;
}
