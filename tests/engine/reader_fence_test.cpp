// Small hostile files against every reader: each must be refused, or
// accepted, quickly and within a bounded amount of memory. The files are
// written here, byte by byte, from what the formats declare.
#include "engine/motion_model.h"
#include "platform/gfx/device.h"
#include "platform/gfx/xfile.h"
#include "tests/engine/motion_fixture.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// What no file under 1 MB may make a reader take. The sanitizers' own
// bookkeeping and slower code get more room.
#if defined(__SANITIZE_ADDRESS__)
const double FENCE_MEGABYTES = 768;
const double FENCE_SECONDS = 30;
#else
const double FENCE_MEGABYTES = 256;
const double FENCE_SECONDS = 2;
#endif

struct ReaderCost {
    bool finished = false;  // the child ran to the end (did not crash)
    bool accepted = false;
    double megabytes = 0;   // growth of the resident set at its peak
    double seconds = 0;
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
        auto start = std::chrono::steady_clock::now();
        bool accepted = reader();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        getrusage(RUSAGE_SELF, &after);
        ReaderCost cost{true, accepted, (after.ru_maxrss - before.ru_maxrss) / 1024.0, seconds};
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

void Put16(std::string& s, uint32_t v) {
    s += (char)(v & 0xFF);
    s += (char)((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
void Put32Big(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += (char)((v >> shift) & 0xFF);
}

// A BMP file header and an info header of 40 bytes, with no palette.
std::string BmpHeader(int32_t width, int32_t height, int bits) {
    std::string s = "BM";
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, 54);
    Put32(s, 40);
    Put32(s, (uint32_t)width);
    Put32(s, (uint32_t)height);
    Put16(s, 1);
    Put16(s, (uint32_t)bits);
    s.append(24, '\0');
    return s;
}

std::string PngChunk(const char* type, const std::string& data) {
    std::string s;
    Put32Big(s, (uint32_t)data.size());
    std::string body = std::string(type, 4) + data;
    s += body;
    Put32Big(s, (uint32_t)crc32(0, (const Bytef*)body.data(), (uInt)body.size()));
    return s;
}

// A 1 by 1 grey PNG up to a chunk that declares length bytes and ends at once.
std::string PngWithHugeChunk(const char* type, uint32_t length) {
    std::string s = "\x89PNG\r\n\x1A\n";
    std::string header;
    Put32Big(header, 1);
    Put32Big(header, 1);
    header += "\x08\x00\x00\x00\x00"s;
    s += PngChunk("IHDR", header);
    Put32Big(s, length);
    s += type;
    s.append(138 - s.size(), 'A');
    return s;
}

// A run-length TGA whose packets really cover every pixel it claims.
std::string RleTga(int side) {
    std::string s(18, '\0');
    s[2] = 10;
    s[12] = (char)(side & 0xFF);
    s[13] = (char)(side >> 8);
    s[14] = (char)(side & 0xFF);
    s[15] = (char)(side >> 8);
    s[16] = 32;
    size_t packets = (size_t)side * side / 128;
    s.reserve(s.size() + packets * 5);
    for (size_t i = 0; i < packets; ++i) s += "\xFF\x10\x20\x30\xFF"s;
    return s;
}

// A text .x file with one material of the given texture name and a
// triangle whose material list names it `references` times.
std::string ManyReferences(size_t nameLength, int references) {
    std::string s = "xof 0303txt 0032\nMaterial M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"";
    s.append(nameLength, 'a');
    s += "\"; } }\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { ";
    s += std::to_string(references) + "; 1; 0;; ";
    for (int i = 0; i < references; ++i) s += "{M}";
    s += " } }\n";
    return s;
}

// One MSZIP block of text, compressed against the block before it.
std::string MszipBlock(const std::string& text, const std::string& dictionary) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (!dictionary.empty()) deflateSetDictionary(&z, (const Bytef*)dictionary.data(), (uInt)dictionary.size());
    std::string packed(deflateBound(&z, text.size()) + 16, '\0');
    z.next_in = (Bytef*)text.data();
    z.avail_in = (uInt)text.size();
    z.next_out = (Bytef*)packed.data();
    z.avail_out = (uInt)packed.size();
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    std::string block;
    Put16(block, (uint32_t)text.size());
    Put16(block, (uint32_t)packed.size() + 2);
    return block + "CK" + packed;
}

// A compressed text .x file whose body is first, then middle repeated count
// times, then last (each at most one 32 KB block). It declares 4 GiB.
std::string MszipFile(const std::string& first, const std::string& middle, size_t count, const std::string& last) {
    std::string s = "xof 0303tzip0032";
    Put32(s, 0xFFFFFFFFu);
    s += MszipBlock(first, "");
    if (count > 0) s += MszipBlock(middle, first);
    std::string repeated = MszipBlock(middle, middle);
    for (size_t i = 1; i < count; ++i) s += repeated;
    s += MszipBlock(last, count ? middle : first);
    return s;
}

std::string Ones(size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i) s += "1,";
    return s;
}

// Version 1 motion model of value parts that each claim the most keys and
// fill them all with one run record.
std::string FilledMotionModel(int parts) {
    MotionWriter w;
    w.Pad(19).I32(1).Pad(7).I32(0);
    w.U8(0xFF).U8(0).Pad(2).I32(parts);
    for (int i = 0; i < parts; ++i) {
        w.Pad(2).I32(-1).Pad(1).I32(MOTION_FILE_PART_VALUE).Pad(1).I32(-1).Pad(2).I32(MOTION_MAX_KEYS);
        w.Pad(1).I32(12).Pad(1);
        w.U8(0x80).I32(MOTION_MAX_KEYS - 1).U8(0).ValueRecord(1.0f);
        w.Pad(1).Pad(7);
    }
    w.Pad(2).I32(0).Pad(1).I32(-1);
    return std::string(w.bytes.begin(), w.bytes.end());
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
    std::string grey4096;
    {
        std::vector<std::vector<uint8_t>> rows(4096, std::vector<uint8_t>(4096, 0x40));
        grey4096 = MakePng(4096, 4096, PNG_COLOR_TYPE_GRAY, 8, rows);
    }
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
        EXPECT_LT(cost.seconds, FENCE_SECONDS);
    }
}
