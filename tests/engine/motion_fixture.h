#pragma once
// Motion-model files written field by field, for the tests and the fuzzing
// seeds.
#include "engine/motion_model.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Writes motion-model files field by field for the tests.
struct MotionWriter {
    std::vector<uint8_t> bytes;
    size_t mark = 0;  // where the byte a test damages lies

    MotionWriter& Pad(size_t n, uint8_t fill = 0) {
        bytes.insert(bytes.end(), n, fill);
        return *this;
    }
    MotionWriter& U8(uint8_t v) { return Pad(1, v); }
    MotionWriter& U16(uint16_t v) { return U8((uint8_t)v).U8((uint8_t)(v >> 8)); }
    MotionWriter& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) U8((uint8_t)((uint32_t)v >> (8 * i)));
        return *this;
    }
    MotionWriter& F32(float f) {
        int32_t bits;
        std::memcpy(&bits, &f, 4);
        return I32(bits);
    }
    MotionWriter& Vec(float x, float y, float z) { return F32(x).F32(y).F32(z); }
    MotionWriter& Text(const std::string& s) {
        I32((int32_t)s.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    MotionWriter& Mark() {
        mark = bytes.size();
        return *this;
    }
    // A value record of 12 words.
    MotionWriter& ValueRecord(float value) { return Pad(40).F32(value).Pad(4); }
    MotionWriter& Label(const std::string& name, int32_t frame) { return I32(0).Text(name).I32(frame); }
};

// Version 1: one mesh "body", one image, a node with five keys (a short gap
// in its positions, a long one in its angles) and a value part with four
// keys; eight frames in two segments (a loop and a hold); labels for motions
// 0 and 1, a goto and a parameter entry.
inline MotionWriter VersionOneFixture(int32_t secondParent = 0, int32_t labelFrame = 1) {
    MotionWriter w;
    w.Pad(19).I32(1).Pad(7).I32(1);
    // Mesh chunk.
    w.Pad(8).Text("body").Pad(138).I32(2).Pad(24).Pad(6).Pad(4).I32(3).Pad(6).Pad(3);
    // Image block with one 2 by 2, 8-bit picture with a palette of one.
    w.U8(0x10).U8(0x01).Pad(4).I32(1);
    w.Pad(8).Text("img").Pad(10).Text("xy").Pad(2).Pad(1).I32(2).Pad(1).I32(2).Pad(1).U16(8).Pad(1).I32(1);
    w.Pad(15).Pad(1).Pad(4).Pad(1).Pad(4).Pad(2);
    w.U8(0x00).Pad(3);  // not 0xFF: the 97 bytes follow
    w.Pad(97);
    w.Pad(2).I32(2);
    // Part 0: a node of mesh 0.
    w.Pad(2).I32(-1).Pad(1).I32(MOTION_FILE_PART_NODE).Pad(1).I32(0).Pad(2).I32(5);
    w.U8(0xB0);  // keys 0, 2 and 3 visible
    w.U8(0).U8(1).Vec(1, 2, 3).U8(3).U8(1).Vec(5, 6, 7);
    w.U8(0x80).I32(4).U8(1).Vec(0.5f, 0, 0);
    w.U8(0).U8(5).Vec(1, 1, 1).Vec(2, 2, 2).Vec(3, 3, 3).Vec(4, 4, 4).Vec(5, 5, 5);
    w.Pad(7);
    // Part 1: a value part.
    w.Pad(2).I32(secondParent).Pad(1).I32(MOTION_FILE_PART_VALUE).Pad(1).I32(-1).Pad(2).I32(4);
    w.Pad(1).I32(12).Pad(1);
    w.U8(0).U8(2).ValueRecord(0.25f);   // flag 2: the next record has no header
    w.ValueRecord(0.75f);
    w.U8(0x80).I32(3).U8(0).ValueRecord(1.0f);  // absolute key 3: one key filled between
    w.Pad(1).Pad(7);
    // Frames.
    w.Pad(2).I32(8);
    for (uint8_t flag : {1, 0, 0, 3, 1, 0, 4, 0}) w.U8(flag);
    w.Pad(1);
    w.Label("_00", 0).Label("_01", 4).Label("G01", 7).Mark().Label("P2x5", labelFrame).Label("Zoo", 2).I32(-1);
    return w;
}

// Version 2: separators, mesh material records with additive flags, no image
// block and the length-prefixed block before the parts.
inline MotionWriter VersionTwoFixture() {
    MotionWriter w;
    w.Pad(19).I32(2).Pad(7).I32(1);
    w.Pad(8).Text("arm").Pad(17).I32(1).Pad(1).I32(2).Pad(1).Pad(4).Pad(1).Pad(12).Pad(1);
    w.U16(1).Pad(2).U16(2).Pad(4);
    w.Pad(1).Pad(4).Pad(13);
    w.U8(0).Pad(88).Pad(1).U16(0).Pad(44).Text("tex").Pad(60);
    w.U8(0).Pad(88).Pad(1).U16(1).Pad(44).Text("").Pad(60);
    w.U8(0xFF).Pad(1);
    w.U8(0xFF).U8(0);  // marker: no image block, no 97 bytes
    w.Pad(1).Text("hello").Pad(1);
    w.Pad(2).I32(1);
    w.Pad(2).I32(-1).Pad(1).I32(MOTION_FILE_PART_CAMERA).Pad(1).I32(0).Pad(2).Pad(1).I32(2);
    w.Pad(1).U8(0x40);  // key 1 visible
    w.Pad(1).U8(0).U8(2).Vec(1, 0, 0).Vec(2, 0, 0);
    w.Pad(1).U8(1).U8(1).Vec(0, 4, 0);
    w.Pad(1).U8(0).U8(2).Vec(1, 1, 1).Vec(1, 1, 1);
    w.U8(1).U8(2).U8(0xFF);
    w.Pad(7);
    w.Pad(2).I32(3);
    for (uint8_t flag : {1, 0, 3}) w.U8(flag);
    w.Pad(1).Label("_00", 0).I32(-1);
    return w;
}
