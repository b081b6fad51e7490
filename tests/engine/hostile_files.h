#pragma once
// Small files that declare far more than they hold, written byte by byte
// from what each format declares, for the readers' fence tests and their
// benchmark; and large legal ones to show what must still load.
#include "engine/motion_model.h"
#include "tests/engine/motion_fixture.h"

#include <zlib.h>

#include <cstdint>
#include <string>

inline void Put16(std::string& s, uint32_t v) {
    s += (char)(v & 0xFF);
    s += (char)((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
inline void Put32Big(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += (char)((v >> shift) & 0xFF);
}

// A BMP file header and an info header of 40 bytes, with no palette.
inline std::string BmpHeader(int32_t width, int32_t height, int bits) {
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

inline std::string PngChunk(const char* type, const std::string& data) {
    std::string s;
    Put32Big(s, (uint32_t)data.size());
    std::string body = std::string(type, 4) + data;
    s += body;
    Put32Big(s, (uint32_t)crc32(0, (const Bytef*)body.data(), (uInt)body.size()));
    return s;
}

// A 1 by 1 grey PNG up to a chunk that declares length bytes and ends at once.
inline std::string PngWithHugeChunk(const char* type, uint32_t length) {
    std::string s = "\x89PNG\r\n\x1A\n";
    std::string header;
    Put32Big(header, 1);
    Put32Big(header, 1);
    header += std::string("\x08\x00\x00\x00\x00", 5);
    s += PngChunk("IHDR", header);
    Put32Big(s, length);
    s += type;
    s.append(138 - s.size(), 'A');
    return s;
}

// A grey 8-bit PNG of side by side pixels all of one level, written with
// zlib alone.
inline std::string GreyPng(int side, uint8_t level) {
    std::string s = "\x89PNG\r\n\x1A\n";
    std::string header;
    Put32Big(header, (uint32_t)side);
    Put32Big(header, (uint32_t)side);
    header += std::string("\x08\x00\x00\x00\x00", 5);
    s += PngChunk("IHDR", header);
    std::string rows;
    rows.reserve((size_t)side * (side + 1));
    for (int y = 0; y < side; ++y) {
        rows += '\0';
        rows.append((size_t)side, (char)level);
    }
    std::string packed(compressBound((uLong)rows.size()), '\0');
    uLongf packedSize = (uLongf)packed.size();
    compress2((Bytef*)packed.data(), &packedSize, (const Bytef*)rows.data(), (uLong)rows.size(), 6);
    packed.resize(packedSize);
    s += PngChunk("IDAT", packed);
    s += PngChunk("IEND", "");
    return s;
}

// A run-length TGA whose packets really cover every pixel it claims.
inline std::string RleTga(int side) {
    std::string s(18, '\0');
    s[2] = 10;
    s[12] = (char)(side & 0xFF);
    s[13] = (char)(side >> 8);
    s[14] = (char)(side & 0xFF);
    s[15] = (char)(side >> 8);
    s[16] = 32;
    size_t packets = (size_t)side * side / 128;
    s.reserve(s.size() + packets * 5);
    for (size_t i = 0; i < packets; ++i) s += std::string("\xFF\x10\x20\x30\xFF", 5);
    return s;
}

// A text .x file with one material of the given texture name and a
// triangle whose material list names it `references` times.
inline std::string ManyReferences(size_t nameLength, int references) {
    std::string s = "xof 0303txt 0032\nMaterial M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"";
    s.append(nameLength, 'a');
    s += "\"; } }\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { ";
    s += std::to_string(references) + "; 1; 0;; ";
    for (int i = 0; i < references; ++i) s += "{M}";
    s += " } }\n";
    return s;
}

// One MSZIP block of text, compressed against the block before it.
inline std::string MszipBlock(const std::string& text, const std::string& dictionary) {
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
inline std::string MszipFile(const std::string& first, const std::string& middle, size_t count, const std::string& last) {
    std::string s = "xof 0303tzip0032";
    Put32(s, 0xFFFFFFFFu);
    s += MszipBlock(first, "");
    if (count > 0) s += MszipBlock(middle, first);
    std::string repeated = MszipBlock(middle, middle);
    for (size_t i = 1; i < count; ++i) s += repeated;
    s += MszipBlock(last, count ? middle : first);
    return s;
}

inline std::string Ones(size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i) s += "1,";
    return s;
}

// Version 1 motion model of value parts that each claim the most keys and
// fill them all with one run record.
inline std::string FilledMotionModel(int parts) {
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
