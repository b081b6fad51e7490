#pragma once
// Readers that open a file by name get the fuzzer's bytes through a file in
// a folder of this process's own, removed again at exit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

inline const std::string& FuzzFolder() {
    static const std::string folder = [] {
        char name[] = "/tmp/kestran-fuzz-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        static std::string kept = name;
        std::atexit([] { std::system(("rm -rf '" + kept + "'").c_str()); });
        return kept;
    }();
    return folder;
}

// Writes the bytes as folder/name and gives the host path.
inline std::string WriteFuzzFile(const char* name, const uint8_t* data, size_t size) {
    std::string path = FuzzFolder() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}
