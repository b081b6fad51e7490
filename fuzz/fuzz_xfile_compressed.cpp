// MSZIP-compressed .x bodies; the first input byte picks text or binary and
// the float size.
#include "fuzz/fuzz_xfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const forms[] = {"tzip0032", "tzip0064", "bzip0032", "bzip0064"};
    return FuzzXFile(forms[data[0] & 3], data + 1, size - 1);
}
