// BMP files: inputs not starting "BM" get it in front.
#include "fuzz/fuzz_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return FuzzPicture(data, size);
    std::vector<uint8_t> file = {'B', 'M'};
    file.insert(file.end(), data, data + size);
    return FuzzPicture(file.data(), file.size());
}
