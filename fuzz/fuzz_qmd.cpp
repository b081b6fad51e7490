// QMD model files.
#include "engine/qmd_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QmdFile image{};
    ClearQmdFile(&image);
    DecodeQmdFile(&image, data, size, "fuzz");
    FreeQmdFile(&image);
    return 0;
}
