// TGA files: what is neither a PNG nor a BMP is read as one.
#include "fuzz/fuzz_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= 2 && ((data[0] == 'B' && data[1] == 'M') || data[0] == 0x89)) return 0;
    return FuzzPicture(data, size);
}
