// Binary .x bodies; the first input byte picks 32- or 64-bit floats.
#include "fuzz/fuzz_xfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    return FuzzXFile(data[0] & 1 ? "bin 0064" : "bin 0032", data + 1, size - 1);
}
