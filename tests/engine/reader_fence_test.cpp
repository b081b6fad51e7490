// Small hostile files against every reader: each must be refused, or
// accepted, within a bounded amount of memory. And paths that are no plain
// files where the game expects one: each refused at once.
#include "engine/image.h"
#include "engine/mesh.h"
#include "engine/motion_model.h"
#include "engine/music.h"
#include "engine/qmd_model.h"
#include "engine/sound.h"
#include "engine/texture_cache.h"
#include "game/script/script_reader.h"
#include "platform/audio/sound_device.h"
#include "platform/gfx/device.h"
#include "platform/gfx/xfile.h"
#include "tests/engine/hostile_files.h"
#include "tests/support/child_run.h"
#include "tests/support/headless.h"
#include "tests/support/hostile_paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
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

bool ReadPicture(const std::string& bytes) {
    int w = 0, h = 0;
    bool alpha = false;
    std::vector<uint32_t> pixels;
    return DecodePicture((const uint8_t*)bytes.data(), bytes.size(), &w, &h, &pixels, &alpha);
}

bool ReadX(const std::string& bytes, XFileMesh* mesh) {
    return ParseXFile((const uint8_t*)bytes.data(), bytes.size(), mesh);
}

// A game folder of its own with the drawing device and an offline sound
// device up, so that every loader gets as far as opening its file.
class DataFileFence : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        SetSoundDeviceMode(SOUND_DEVICE_OFFLINE);
        ASSERT_TRUE(InitSound(nullptr));
        folder.Write("DATA/SCRIPT/readme.txt", "");
        here = std::make_unique<ScopedCurrentFolder>(folder.Path());
    }
    void TearDown() override {
        here.reset();
        ShutdownSound();
        SetSoundDeviceMode(SOUND_DEVICE_OUTPUT);
        ReleaseTextureCache();
        FreeScript();
        DeviceTest::TearDown();
    }
    TempFolder folder;
    std::unique_ptr<ScopedCurrentFolder> here;
};

// The header of a 22050 Hz 16-bit stereo PCM file of fileSize bytes whose
// samples run to its end.
std::string WaveHeader(uint32_t fileSize) {
    std::string s = "RIFF";
    Put32(s, fileSize - 8);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, 2);
    Put32(s, 22050);
    Put32(s, 22050 * 4);
    Put16(s, 4);
    Put16(s, 16);
    s += "data";
    Put32(s, fileSize - 44);
    return s;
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
        // Each reader runs in a child, so that its peak memory is its own and
        // a reader that runs away takes nothing from the tests.
        ChildOutcome cost = RunInChild(c.read);
        ASSERT_TRUE(cost.finished);
        EXPECT_EQ(cost.result, c.accepted);
        EXPECT_LT(cost.megabytes, FENCE_MEGABYTES);
    }
}

TEST_F(DataFileFence, EveryKindOfDataFileRefusesAFifoTheZeroDeviceAndAnOversizedFile) {
    struct Kind {
        const char* name;
        const char* file;  // host path below the game folder
        std::string head;  // the start of the oversized file
        bool streamed;     // read as it plays, so size is no reason to refuse
        bool oversized;    // whether the oversized case is tried
        std::function<bool()> load;
    } kinds[] = {
        {"QMD model", "DATA/m.QMD", "", false, true, [] { return LoadQmdModel("DATA\\m.QMD") != nullptr; }},
        {"picture", "DATA/p.bmp", BmpHeader(8192, 8192, 32), false, true,
         [] { return LoadImageFile("DATA\\p.bmp", 0) != nullptr; }},
        {"raw picture", "DATA/r.raw", "", false, true, [] { return LoadRawImage("DATA\\r.raw") != nullptr; }},
        {"motion model", "DATA/h.mdl", "", false, true,
         [] { return LoadMotionModel("DATA\\", "h.mdl", 1.0f) != nullptr; }},
        {"event script", "DATA/SCRIPT/s.evs", "", false, true,
         [] {
             LoadScript("s");
             return scriptState.text != nullptr;
         }},
        {".x mesh", "DATA/x.x", "xof 0303txt 0032\n", false, true,
         [] { return LoadMeshFromPath("DATA\\x.x") != nullptr; }},
        {"sound effect", "DATA/e.wav", WaveHeader((uint32_t)WHOLE_FILE_LIMIT + 1), false, true,
         [] {
             uint32_t size = 0;
             WaveFormat format;
             return ReadWaveFile("DATA\\e.wav", &size, &format) != nullptr;
         }},
        {"WAV music", "DATA/w.wav", WaveHeader((uint32_t)WHOLE_FILE_LIMIT + 1), true, true,
         [] { return PlayMusic("DATA\\w.wav") != nullptr; }},
        {"Ogg music", "DATA/o.ogg", "", true, false, [] { return PlayMusic("DATA\\o.ogg") != nullptr; }},
    };
    for (const Kind& k : kinds) {
        for (HostilePath path : {HOSTILE_FIFO, HOSTILE_ZERO_DEVICE, HOSTILE_OVER_LIMIT}) {
            if (path == HOSTILE_OVER_LIMIT && !k.oversized) continue;
            SCOPED_TRACE(std::string(k.name) + " as " + HostilePathName(path));
            const std::string at = folder.Path() + "/" + k.file;
            ASSERT_TRUE(MakeHostilePath(at, path, k.head));
            ChildOutcome outcome = RunInChild(k.load, HOSTILE_HANG_SECONDS);
            unlink(at.c_str());
            EXPECT_TRUE(outcome.finished) << "hung or crashed";
            EXPECT_EQ(outcome.result, k.streamed && path == HOSTILE_OVER_LIMIT);
            EXPECT_LT(outcome.megabytes, HOSTILE_MEGABYTES);
        }
    }
}
