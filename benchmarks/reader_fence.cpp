// How long the readers take over small hostile files and large legal ones:
// every case must stay far below 2 seconds (the memory side of the same
// fence is checked by the tests, tests/engine/reader_fence_test.cpp).
#include "engine/motion_model.h"
#include "platform/gfx/device.h"
#include "platform/gfx/xfile.h"
#include "tests/engine/hostile_files.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace {

bool ReadPicture(const std::string& bytes) {
    int w = 0, h = 0;
    bool alpha = false;
    std::vector<uint32_t> pixels;
    return DecodePicture((const uint8_t*)bytes.data(), bytes.size(), &w, &h, &pixels, &alpha);
}

bool ReadX(const std::string& bytes) {
    XFileMesh mesh;
    return ParseXFile((const uint8_t*)bytes.data(), bytes.size(), &mesh);
}

bool ReadMotion(const std::string& bytes) {
    MotionModelFile model;
    return ParseMotionModel((const uint8_t*)bytes.data(), bytes.size(), &model, "benchmark");
}

struct FenceCase {
    const char* name;
    std::function<bool(const std::string&)> read;
    std::function<std::string()> make;
};

const FenceCase cases[] = {
    {"BMP/20000x20000", ReadPicture, [] { return BmpHeader(20000, 20000, 24); }},
    {"PNG/sPLT_of_1936946035_bytes", ReadPicture, [] { return PngWithHugeChunk("sPLT", 1936946035u); }},
    {"PNG/grey_4096x4096", ReadPicture, [] { return GreyPng(4096, 0x40); }},
    {"TGA/rle_16384x16384", ReadPicture, [] { return RleTga(16384); }},
    {"TGA/rle_4096x4096", ReadPicture, [] { return RleTga(4096); }},
    {"X/60000_references_long_texture", ReadX, [] { return ManyReferences(60000, 60000); }},
    {"X/60000_references", ReadX, [] { return ManyReferences(259, 60000); }},
    {"X/compressed_200MB_of_numbers", ReadX, [] { return MszipFile("Mesh {", Ones(16384), 6400, "}"); }},
    {"X/compressed_999424_vertices", ReadX, [] { return MszipFile("Mesh {999424;", Ones(16384), 183, "0;}"); }},
    {"Motion/2000_filled_parts", ReadMotion, [] { return FilledMotionModel(2000); }},
    {"Motion/30_filled_parts", ReadMotion, [] { return FilledMotionModel(30); }},
};

void Read(benchmark::State& state, const FenceCase* c) {
    std::string bytes = c->make();
    for (auto _ : state) benchmark::DoNotOptimize(c->read(bytes));
    state.counters["file_KB"] = (double)bytes.size() / 1024.0;
}

const bool registered = [] {
    for (const FenceCase& c : cases) benchmark::RegisterBenchmark(c.name, Read, &c)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
