// Save files, read the way the load screen reads them.
#include "fuzz/fuzz_input_file.h"
#include "game/shell/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = WriteFuzzFile("data00.dat", data, size);
    SaveRecord record{};
    record.ReadFromFile(path.c_str());
    return 0;
}
