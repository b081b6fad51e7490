// PNG files: inputs without the signature get it in front.
#include "fuzz/fuzz_picture.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, signature, 8) == 0) return FuzzPicture(data, size);
    std::vector<uint8_t> file(signature, signature + 8);
    file.insert(file.end(), data, data + size);
    return FuzzPicture(file.data(), file.size());
}
