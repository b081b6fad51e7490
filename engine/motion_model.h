#pragma once
#include "engine/model.h"
#include "platform/math/math3d.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Model;

// The older model files: a hierarchy of rigid parts, each naming a mesh of a
// .x file in the same folder, with one key per frame. The reader keeps what
// the model needs and skips the rest; every count is checked against the
// bytes that are really there.

enum : uint32_t {
    MOTION_MAX_FRAMES = 32768,
    MOTION_MAX_KEYS = 32768,
    // Keys a whole file may make beyond those its bytes write out one by one:
    // one run record can fill a part's keys, so parts alone do not bound them.
    MOTION_MAX_FILLED_KEYS = 1048576,
};

// Part kinds as the file numbers them.
enum : int32_t {
    MOTION_FILE_PART_NODE = 0,
    MOTION_FILE_PART_CAMERA = 7,
    MOTION_FILE_PART_VALUE = 15,
};

// A file's keys are read straight into the model's own key records.
using MotionKey = PartKey;

struct MotionPart {
    int32_t fileKind;   // MOTION_FILE_PART_*, or another number that reads no keys
    int32_t meshIndex;  // -1 for none
    int32_t parent;     // -1 for a root; always an earlier part
    uint32_t keyCount;  // the keys read (0 for kinds that read none)
    // Allocated as the model's own key array, which takes it over.
    std::unique_ptr<MotionKey[]> keys;
};

struct MotionMeshChunk {
    std::string name;               // the .x file is name + ".x"
    std::vector<uint8_t> additive;  // version 2: one flag per material record
};

// Everything the model build takes from one file.
struct MotionModelFile {
    int32_t version = 0;
    std::vector<MotionMeshChunk> meshes;
    std::vector<MotionPart> parts;
    uint32_t maxKeyCount = 0;
    std::vector<uint16_t> frameTable;  // the larger of the frame count and maxKeyCount words
    uint16_t motionStart[256];
};

extern int32_t motionMaxKeyCount;
extern int32_t motionFileVersion;
extern int32_t loadMotionMeshes;

// Parses a whole file; false (with one line on standard error naming source)
// when it is truncated or its counts and indices do not fit together.
bool ParseMotionModel(const uint8_t* data, size_t size, MotionModelFile* out, const char* source);

// Loads folder + file as a model of rigid parts scaled by scale; null when the
// file cannot be read or is malformed.
Model* LoadMotionModel(const char* folder, const char* file, float scale);
Model* LoadMotionModelEx(const char* folder, const char* file, float scale, int loadMeshes);
