// Small hostile files against every reader: each must be refused, or
// accepted, within a bounded amount of memory.
#include "engine/motion_model.h"
#include "platform/gfx/device.h"
#include "platform/gfx/xfile.h"
#include "tests/engine/hostile_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// The most memory a reader may take for a file under 1 MB (the address
// sanitizer's own bookkeeping gets more room). How long they take is a
// benchmark's business: benchmarks/reader_fence.cpp.
#if defined(__SANITIZE_ADDRESS__)
const double FENCE_MEGABYTES = 768;
#else
const double FENCE_MEGABYTES = 256;
#endif

struct ReaderCost {
    bool finished = false;  // the child ran to the end (did not crash)
    bool accepted = false;
    double megabytes = 0;   // growth of the resident set at its peak
};

// Runs the reader in a child process, so that its peak memory is its own and a
// reader that runs away takes nothing from the tests.
ReaderCost Measure(const std::function<bool()>& reader) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        bool accepted = reader();
        getrusage(RUSAGE_SELF, &after);
        ReaderCost cost{true, accepted, (after.ru_maxrss - before.ru_maxrss) / 1024.0};
        ssize_t written = ::write(pipeEnds[1], &cost, sizeof cost);
        _exit(written == (ssize_t)sizeof cost ? 0 : 1);
    }
    close(pipeEnds[1]);
    ReaderCost cost;
    if (child > 0 && ::read(pipeEnds[0], &cost, sizeof cost) != (ssize_t)sizeof cost) cost = ReaderCost{};
    close(pipeEnds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return cost;
}

bool ReadPicture(const std::string& bytes) {
    int w = 0, h = 0;
    bool alpha = false;
    std::vector<uint32_t> pixels;
    return DecodePicture((const uint8_t*)bytes.data(), bytes.size(), &w, &h, &pixels, &alpha);
}

bool ReadX(const std::string& bytes, XFileMesh* mesh) {
    return ParseXFile((const uint8_t*)bytes.data(), bytes.size(), mesh);
}

}  // namespace

TEST(ReaderFence, HostileAndLargeLegalFilesStayWithinTheFence) {
    std::string grey4096 = GreyPng(4096, 0x40);
    std::string tga4096 = RleTga(4096);
    std::string bmp4096 = BmpHeader(4096, 4096, 8);
    bmp4096.resize(bmp4096.size() + 256 * 4 + 4096 * 4096, '\0');
    // The palette sits between the header and the rows.
    std::string bmpOffset;
    Put32(bmpOffset, 54 + 256 * 4);
    bmp4096.replace(10, 4, bmpOffset);
    std::string bmpTruncated = BmpHeader(9, 553658112, 32).substr(0, 32);
    std::string tga16384 = RleTga(16384);
    std::string tooManyVertices = MszipFile("Mesh {1048577;", Ones(16384), 193, "0;}");

    struct Case {
        const char* name;
        std::function<bool()> read;
        bool accepted;
    } cases[] = {
        {"BMP header cut at 32 bytes claiming 9 by 553658112", [&] { return ReadPicture(bmpTruncated); }, false},
        {"BMP claiming 20000 by 20000", [] { return ReadPicture(BmpHeader(20000, 20000, 24)); }, false},
        {"BMP 4096 by 4096 with no rows", [] { return ReadPicture(BmpHeader(4096, -4096, 32)); }, false},
        {"BMP 4096 by 4096, 8 bits", [&] { return ReadPicture(bmp4096); }, true},
        {"PNG with an sPLT of 1936946035 bytes", [] { return ReadPicture(PngWithHugeChunk("sPLT", 1936946035u)); },
         false},
        {"PNG with a zTXt of 1936946035 bytes", [] { return ReadPicture(PngWithHugeChunk("zTXt", 1936946035u)); },
         false},
        {"PNG 4096 by 4096 grey", [&] { return ReadPicture(grey4096); }, true},
        {"TGA run-length 16384 by 16384", [&] { return ReadPicture(tga16384); }, false},
        {"TGA run-length 4096 by 4096", [&] { return ReadPicture(tga4096); }, true},
        {".x 60000 references, texture name of 60000 bytes",
         [] {
             XFileMesh mesh;
             return ReadX(ManyReferences(60000, 60000), &mesh);
         },
         false},
        {".x 60000 references, texture name of 259 bytes",
         [] {
             XFileMesh mesh;
             return ReadX(ManyReferences(259, 60000), &mesh) && mesh.materials.size() == 1 &&
                    mesh.subsetMaterials.size() == 60000;
         },
         true},
        {".x compressed, 200 MB of numbers",
         [] {
             XFileMesh mesh;
             return ReadX(MszipFile("Mesh {", Ones(16384), 6400, "}"), &mesh);
         },
         false},
        {".x compressed, 999424 vertices",
         [] {
             XFileMesh mesh;
             return ReadX(MszipFile("Mesh {999424;", Ones(16384), 183, "0;}"), &mesh) &&
                    mesh.positions.size() == 999424;
         },
         true},
        {".x compressed, 1048577 vertices",
         [&] {
             XFileMesh mesh;
             return ReadX(tooManyVertices, &mesh);
         },
         false},
        {"motion model of 2000 filled parts",
         [] {
             std::string bytes = FilledMotionModel(2000);
             MotionModelFile model;
             return ParseMotionModel((const uint8_t*)bytes.data(), bytes.size(), &model, "fence");
         },
         false},
        {"motion model of 30 filled parts",
         [] {
             std::string bytes = FilledMotionModel(30);
             MotionModelFile model;
             return ParseMotionModel((const uint8_t*)bytes.data(), bytes.size(), &model, "fence") &&
                    model.parts.size() == 30 && model.parts[29].keys[MOTION_MAX_KEYS - 1].value == 1.0f;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderCost cost = Measure(c.read);
        ASSERT_TRUE(cost.finished);
        EXPECT_EQ(cost.accepted, c.accepted);
        EXPECT_LT(cost.megabytes, FENCE_MEGABYTES);
    }
}
