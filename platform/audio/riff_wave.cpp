#include "platform/audio/riff_wave.h"

#include "platform/os/paths.h"

#include <cstring>

namespace {

uint32_t Le32(const uint8_t* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24); }
uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

struct RiffForm {
    uint64_t contentStart = 12;  // after "RIFF", the size and "WAVE"
    uint64_t end = 0;            // end of the form, no further than the file
    uint64_t fileSize = 0;
};

uint64_t FileSize(FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return 0;
    long size = std::ftell(f);
    return size < 0 ? 0 : (uint64_t)size;
}

bool ReadAt(FILE* f, uint64_t offset, void* into, size_t bytes) {
    if (offset > (uint64_t)0x7FFFFFFF || std::fseek(f, (long)offset, SEEK_SET) != 0) return false;
    return std::fread(into, 1, bytes, f) == bytes;
}

bool OpenForm(FILE* f, RiffForm* form) {
    uint64_t size = FileSize(f);
    form->fileSize = size;
    uint8_t header[12];
    if (!ReadAt(f, 0, header, sizeof header)) return false;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return false;
    form->end = 8 + (uint64_t)Le32(header + 4);
    if (form->end > size) form->end = size;
    return true;
}

// Finds the chunk with the id among the form's sub-chunks: the offset of its
// contents and its size.
bool FindChunk(FILE* f, const RiffForm& form, const char* id, uint64_t* contents, uint32_t* size) {
    uint64_t at = form.contentStart;
    while (at + 8 <= form.end) {
        uint8_t header[8];
        if (!ReadAt(f, at, header, sizeof header)) return false;
        uint32_t chunkSize = Le32(header + 4);
        if (std::memcmp(header, id, 4) == 0) {
            *contents = at + 8;
            *size = chunkSize;
            return true;
        }
        at += 8 + (uint64_t)chunkSize + (chunkSize & 1);
    }
    return false;
}

}  // namespace

bool FindWaveData(FILE* file, WaveLayout* layout) {
    if (!file || !layout) return false;
    RiffForm form;
    uint64_t contents = 0;
    uint32_t size = 0;
    if (!OpenForm(file, &form) || !FindChunk(file, form, "data", &contents, &size)) return false;
    if (contents > 0x7FFFFFFF) return false;
    layout->dataOffset = (uint32_t)contents;
    layout->dataSize = size;
    return true;
}

bool LoadWaveFile(const std::string& hostPath, WaveFormat* format, std::vector<uint8_t>* samples) {
    // The samples are read whole, so the file is held to the whole-file limit.
    FILE* f = OpenPlainFileToRead(hostPath, WHOLE_FILE_LIMIT);
    if (!f) return false;
    bool ok = false;
    RiffForm form;
    uint64_t fmtAt = 0;
    uint32_t fmtSize = 0;
    uint8_t fmt[16];
    WaveLayout layout;
    if (OpenForm(f, &form) && FindChunk(f, form, "fmt ", &fmtAt, &fmtSize) && fmtSize >= 16 &&
        ReadAt(f, fmtAt, fmt, sizeof fmt) && Le16(fmt) == WAVE_FORMAT_PCM && FindWaveData(f, &layout)) {
        WaveFormat w;
        w.formatTag = Le16(fmt);
        w.channels = Le16(fmt + 2);
        w.samplesPerSec = Le32(fmt + 4);
        w.avgBytesPerSec = Le32(fmt + 8);
        w.blockAlign = Le16(fmt + 12);
        w.bitsPerSample = Le16(fmt + 14);
        w.extraSize = 0;
        // A damaged size must not make us allocate what the file cannot hold.
        if ((uint64_t)layout.dataOffset + layout.dataSize <= form.fileSize) {
            std::vector<uint8_t> data(layout.dataSize);
            if (data.empty() || ReadAt(f, layout.dataOffset, data.data(), data.size())) {
                *format = w;
                samples->swap(data);
                ok = true;
            }
        }
    }
    std::fclose(f);
    return ok;
}
