// PNG files: inputs without the signature get it in front. Every chunk that
// the lengths let us reach gets its CRC written afresh before decoding, or
// almost every mutation would end at libpng's CRC check; the reader itself
// still checks them.
#include "fuzz/fuzz_picture.h"

#include <zlib.h>

#include <cstring>

namespace {

uint32_t BigEndian32(const uint8_t* p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }

// Walks the chunks after the signature: length, type, data, CRC over type
// and data. A length that runs past the end stops the walk.
void RewriteChunkCrcs(std::vector<uint8_t>* file) {
    size_t at = 8;
    while (file->size() - at >= 12) {
        const size_t length = BigEndian32(file->data() + at);
        if (length > file->size() - at - 12) break;
        uint8_t* typeAndData = file->data() + at + 4;
        const uint32_t crc = (uint32_t)crc32(crc32(0L, Z_NULL, 0), typeAndData, (uInt)(4 + length));
        uint8_t* stored = typeAndData + 4 + length;
        for (int i = 0; i < 4; ++i) stored[i] = (uint8_t)(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> file;
    if (size < 8 || std::memcmp(data, signature, 8) != 0) file.assign(signature, signature + 8);
    file.insert(file.end(), data, data + size);
    RewriteChunkCrcs(&file);
    return FuzzPicture(file.data(), file.size());
}
