// Text .x bodies, behind a header of 32-bit floats.
#include "fuzz/fuzz_xfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzXFile("txt 0032", data, size); }
