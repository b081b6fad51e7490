// Writes the starting corpus of every fuzz target: the sample data folder's
// files, sorted by the reader that opens them, and the small files the tests
// make. Usage: kestran_fuzz_seeds <folder>; one sub-folder per target.
#include "tests/engine/motion_fixture.h"
#include "tests/engine/qmd_fixture.h"
#include "game/shell/save_file.h"
#include "tests/support/pictures.h"
#include "tools/sample_data/qmd_models.h"
#include "tools/sample_data/sample_data.h"
#include "tools/sample_data/sample_sounds.h"
#include "tools/sample_data/xfile_writer.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Larger seeds only slow the fuzzer down; the small ones reach the same code.
const size_t MAX_SEED = 256 * 1024;

std::map<std::string, int> written;

void Seed(const fs::path& root, const std::string& target, const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > MAX_SEED) return;
    fs::create_directories(root / target);
    int n = written[target]++;
    std::ofstream out(root / target / ("seed" + std::to_string(n)), std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

void Seed(const fs::path& root, const std::string& target, const std::string& bytes) {
    Seed(root, target, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

std::string Lower(std::string s) {
    for (char& c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

// Which target reads a sample file, by its name and, for .x files, its form.
void SeedSample(const fs::path& root, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string lower = Lower(name);
    auto ends = [&](const char* suffix) {
        std::string s = suffix;
        return lower.size() >= s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0;
    };
    if (ends(".x") && bytes.size() >= 16) {
        std::string form((const char*)bytes.data() + 8, 4);
        if (form == "txt ") Seed(root, "xfile_text", bytes);
        if (form == "bin ") Seed(root, "xfile_binary", bytes);
        if (form == "tzip" || form == "bzip") Seed(root, "xfile_compressed", bytes);
    } else if (ends(".png")) {
        Seed(root, "picture_png", bytes);
    } else if (ends(".bmp")) {
        Seed(root, "picture_bmp", bytes);
    } else if (ends(".tga")) {
        Seed(root, "picture_tga", bytes);
    } else if (ends(".qmd")) {
        Seed(root, "qmd", bytes);
    } else if (ends(".wav")) {
        Seed(root, "riff_wave", bytes);
        Seed(root, "music", bytes);
    } else if (ends(".ogg")) {
        Seed(root, "music", bytes);
    } else if (ends(".evs")) {
        Seed(root, "event_script", bytes);
    }
}

// A framed mesh with normals, texture coordinates, vertex colours, an inline
// and a referenced material.
XFileWriter FixtureMesh() {
    XFileWriter w;
    w.Template("Header");
    w.Open("Material", "Red");
    w.Floats({1, 0, 0, 1, 5, 0.5f, 0.5f, 0.5f, 0, 0, 0});
    w.Open("TextureFilename");
    w.String("red.png");
    w.Close();
    w.Close();
    w.Open("Frame", "Root");
    w.Open("FrameTransformMatrix");
    w.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1});
    w.Close();
    w.Open("Mesh", "Quad");
    w.Ints({4});
    w.Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    w.Ints({2, 3, 0, 1, 2, 4, 0, 1, 2, 3});
    w.Open("MeshNormals");
    w.Ints({2});
    w.Floats({0, 0, 1, 0, 0, -1});
    w.Ints({2, 3, 0, 0, 0, 4, 1, 1, 1, 1});
    w.Close();
    w.Open("MeshTextureCoords");
    w.Ints({4});
    w.Floats({0, 0, 1, 0, 1, 1, 0, 1});
    w.Close();
    w.Open("MeshVertexColors");
    w.Ints({1, 2});
    w.Floats({1, 0.5f, 0.25f, 1});
    w.Close();
    w.Open("MeshMaterialList");
    w.Ints({2, 2, 0, 1});
    w.Open("Material");
    w.Floats({0.5f, 0.5f, 0.5f, 1, 0, 0, 0, 0, 0, 0, 0});
    w.Close();
    w.Reference("Red");
    w.Close();
    w.Close();
    w.Close();
    return w;
}

void SeedFixtures(const fs::path& root) {
    XFileWriter mesh = FixtureMesh();
    Seed(root, "xfile_text", mesh.Text());
    Seed(root, "xfile_binary", mesh.Binary());
    Seed(root, "xfile_binary", mesh.Binary(true));
    Seed(root, "xfile_compressed", mesh.Compressed(false, 97));
    Seed(root, "xfile_compressed", mesh.Compressed(true, 64));

    std::vector<uint32_t> argb = {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFFFFFF, 0xFF101010, 0x7F7F7F7F};
    std::vector<uint32_t> indices = {0, 1, 1, 0, 1, 0};
    std::vector<uint32_t> palette = {0xFF000000, 0xFFFFFFFF};
    Seed(root, "picture_png", MakePngArgb(3, 2, argb));
    Seed(root, "picture_png", MakePng(3, 2, PNG_COLOR_TYPE_GRAY, 4, {{0x12, 0x30}, {0x45, 0x60}}));
    PngPalette pngPalette{{255, 0, 0, 0, 255, 0}, {128}};
    Seed(root, "picture_png", MakePng(3, 2, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1, 0}, {1, 0, 1}}, &pngPalette));
    for (int bits : {1, 4, 8})
        for (bool topDown : {false, true}) Seed(root, "picture_bmp", MakeBmp(3, 2, bits, indices, palette, topDown));
    for (int bits : {16, 24, 32}) Seed(root, "picture_bmp", MakeBmp(3, 2, bits, argb, {}, false));
    for (int type : {1, 9}) Seed(root, "picture_tga", MakeTga(type, 3, 2, 8, indices, {0xFF0000, 0x00FF00}, false));
    for (int type : {2, 10})
        for (int bits : {24, 32}) Seed(root, "picture_tga", MakeTga(type, 3, 2, bits, argb, {}, type == 10));
    for (int type : {3, 11}) Seed(root, "picture_tga", MakeTga(type, 3, 2, 8, {0, 80, 160, 240, 80, 80}, {}, false));

    QmdImage qmd = MakeTwoBoneQmd();
    std::vector<uint8_t> qmdBytes;
    EncodeQmdFile(qmd.get(), &qmdBytes);
    Seed(root, "qmd", qmdBytes);

    Seed(root, "motion_model", VersionOneFixture().bytes);
    Seed(root, "motion_model", VersionTwoFixture().bytes);

    // Scripts with every kind of word the reader knows: commands, numbers,
    // floats, labels, blocks, comments and Shift-JIS text.
    const char* scripts[] = {
        "// opening\r\n:start\r\nMSG \"\x83\x65\x83\x58\x83\x67\"\r\nWAIT 30\r\nCAM 1.5,-2.25,0.0\r\n",
        "{\n\tSET 3, 7\n\tIF 3 {\n\t\tJUMP start\n\t}\n}\n:end\nEND\n",
        "MODEL enemy01 R 12 0.5 1e3 -0 .25\nSTAGE map_01\n// no newline at the end",
    };
    for (const char* script : scripts) Seed(root, "event_script", std::string(script));

    SaveRecord record{};
    std::snprintf(record.pilotName, sizeof record.pilotName, "PILOT");
    std::snprintf(record.machineName, sizeof record.machineName, "MACHINE");
    for (int c = 0; c < 8; ++c) {
        record.partIds[c] = (int8_t)c;
        for (int k = 0; k < 9; ++k) record.paint[c][k] = 0.125f * (float)k;
    }
    record.missionNumber = 3;
    for (int i = 0; i < 8; ++i) record.unlockedParts[i] = 0x55555555 >> i;
    for (int i = 0; i < SAVE_JOY_BUTTON_COUNT; ++i) record.joySlots[i] = i;
    std::vector<uint8_t> save(SAVE_RECORD_SIZE);
    EncodeSaveRecord(record, save.data());
    Seed(root, "save_file", save);

    std::vector<uint8_t> samples;
    for (int i = 0; i < 400; ++i) samples.push_back((uint8_t)(i * 7));
    for (int channels : {1, 2})
        for (int bits : {8, 16}) {
            Seed(root, "riff_wave", MakeWaveFile(channels, 22050, bits, samples));
            Seed(root, "music", MakeWaveFile(channels, 11025, bits, samples));
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    fs::path root = argv[1];
    for (const SampleFile& file : SampleFiles()) SeedSample(root, file.gameName, file.make());
    SeedFixtures(root);
    for (const auto& [target, count] : written) std::printf("%s: %d seeds\n", target.c_str(), count);
    return 0;
}
