/*
 * Reads a binary motion file into an intermediate structure and then builds a parts model from it.
 * ParseMotionModel walks the bytes once, in file order: meshes, images, parts, frame flags,
 * labels. The cursor moves only through one bounds check whose failure sticks, so a step can make
 * several reads before asking whether they worked, and the first fault refuses the whole file.
 * LoadMotionModel creates the model only after a full parse, loads the meshes by name and takes
 * over the key arrays without copying them.
 */
#include "engine/motion_model.h"

#include "engine/mesh.h"
#include "engine/model.h"
#include "platform/os/paths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int32_t motionMaxKeyCount = 0;
int32_t motionFileVersion = 0;
int32_t loadMotionMeshes = 1;

namespace {

constexpr uint16_t MOTION_FRAME_ADVANCE = 0xFFFF;
constexpr uint16_t MOTION_NO_MOTION = 0xFFFF;

// Little-endian reads that fail, rather than run on, at the end of the
// bytes; once failed, every later read fails too.
struct MotionReader {
    const uint8_t* data;
    size_t size;
    size_t at;
    bool failed;

    bool Skip(uint64_t n) {
        // Since at never passes size, size - at cannot wrap, whereas at + n could. The 64-bit n
        // lets callers pass products such as 12ull * a whole.
        if (failed || n > size - at) {
            failed = true;
            return false;
        }
        at += (size_t)n;
        return true;
    }
    uint8_t U8() {
        // A failed read yields 0, so a loop that waits for a particular value must test failed as
        // well.
        if (!Skip(1)) return 0;
        return data[at - 1];
    }
    uint16_t U16() {
        if (!Skip(2)) return 0;
        return (uint16_t)(data[at - 2] | (data[at - 1] << 8));
    }
    uint32_t U32() {
        if (!Skip(4)) return 0;
        const uint8_t* p = data + at - 4;
        return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
    }
    int32_t I32() { return (int32_t)U32(); }
    float F32() {
        uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    Vector3 Vec3() {
        Vector3 v;
        v.x = F32();
        v.y = F32();
        v.z = F32();
        return v;
    }
};

// Why a file was refused; the first reason wins.
struct MotionParse {
    MotionReader r;
    MotionModelFile* out;
    const char* fault;
    uint64_t keysMade;

    bool Fail(const char* why) {
        if (!fault) fault = why;
        return false;
    }
    bool Ok() { return r.failed ? Fail("truncated") : !fault; }
};

bool ReadMotionMeshV1(MotionParse* p, MotionMeshChunk* mesh) {
    MotionReader& r = p->r;
    r.Skip(8);
    uint32_t n = r.U32();
    if (r.Skip(n)) mesh->name.assign((const char*)r.data + r.at - n, n);
    r.Skip(138);
    uint32_t a = r.U32();
    // The product has to be 64-bit: with a = 357913942 a 32-bit one would wrap to 8 and the reader
    // would carry on at the wrong place.
    r.Skip(12ull * a);
    r.Skip(6);
    r.Skip(4);
    uint32_t b = r.U32();
    r.Skip(2ull * b);
    r.Skip(3);
    return p->Ok();
}

bool ReadMotionMeshV2(MotionParse* p, MotionMeshChunk* mesh) {
    MotionReader& r = p->r;
    r.Skip(8);
    uint32_t n = r.U32();
    if (r.Skip(n)) mesh->name.assign((const char*)r.data + r.at - n, n);
    r.Skip(17);
    uint32_t a = r.U32();
    r.Skip(1);
    uint32_t m = r.U32();
    r.Skip(1);
    r.Skip(4);
    r.Skip(1);
    r.Skip(12ull * a);
    r.Skip(1);
    // Each of the m entries has its own 16-bit length in two-byte units. Without the failed test,
    // a damaged m could keep this loop turning for billions of rounds.
    for (uint32_t i = 0; i < m && !r.failed; ++i) {
        uint16_t k = r.U16();
        r.Skip(2ull * k);
    }
    r.Skip(1);
    r.Skip(2ull * m);
    r.Skip(13);
    // Material records up to the 0xFF lead byte; each ends in at least 195
    // bytes, so a damaged list runs out of file rather than on for ever.
    while (!r.failed) {
        uint8_t lead = r.U8();
        if (lead == 0xFF) {
            r.Skip(1);
            break;
        }
        r.Skip(88);
        r.Skip(1);
        uint16_t additive = r.U16();
        r.Skip(44);
        uint32_t length = r.U32();
        r.Skip(length);
        r.Skip(60);
        mesh->additive.push_back(additive != 0);
    }
    return p->Ok();
}

bool SkipMotionImage(MotionParse* p) {
    MotionReader& r = p->r;
    int32_t version = p->out->version;
    r.Skip(8);
    r.Skip(r.U32());
    r.Skip(10);
    r.Skip(r.U32());
    r.Skip(2);
    r.Skip(1);
    uint32_t w = r.U32();
    r.Skip(1);
    uint32_t h = r.U32();
    r.Skip(1);
    uint16_t d = r.U16();
    r.Skip(1);
    uint32_t c = r.U32();
    r.Skip(version == 1 ? 15 : 22);
    if (c != 0) {
        r.Skip(1);
        r.Skip(4ull * c);
    }
    r.Skip(1);
    // The pixel count is held against what is left before it can overflow.
    uint64_t pixels = (uint64_t)w * h;
    // The + 1 allows for the division below rounding down: with 100 bytes left and d = 12 the
    // limit is 67 pixels, and 67 * 12 / 8 is 100 in whole numbers. A count slightly too large
    // still fails in Skip. A d of 0 takes no pixel bytes and must not reach this division.
    if (d != 0 && pixels > (uint64_t)(r.size - r.at) * 8 / d + 1) return p->Fail("truncated");
    r.Skip(pixels * d / 8);
    r.Skip(2);
    return p->Ok();
}

// Keys before a stored one are filled by linear steps from the key before
// them; keys that a damaged run would put past the track are dropped.
bool ReadVectorTrack(MotionParse* p, MotionPart* part, Vector3 MotionKey::*field) {
    MotionReader& r = p->r;
    // A run is a gap, a count and then that many vectors. With nothing stored yet, a gap of 3 and
    // a first x of 8 give keys 0 to 2 the values 2, 4 and 6, and key 3 gets 8. The next run steps
    // on from the last vector of this one.
    uint32_t filled = 0;
    Vector3 previous{0.0f, 0.0f, 0.0f};
    while (filled < part->keyCount) {
        uint32_t gap = r.U8();
        if (gap == 0x80) gap = r.U32();
        uint32_t count = r.U8();
        Vector3 v = r.Vec3();
        if (r.failed) return p->Fail("truncated");
        if (count == 0) return p->Fail("empty key run");
        // Widened before adding 1, because a 32-bit gap of 0xFFFFFFFF would wrap to 0 and the
        // steps would divide by it.
        float steps = (float)((uint64_t)gap + 1);
        for (uint64_t s = 1; s <= gap && filled < part->keyCount; ++s) {
            float t = (float)s;
            MotionKey& k = part->keys[filled++];
            (k.*field).x = previous.x + (v.x - previous.x) * t / steps;
            (k.*field).y = previous.y + (v.y - previous.y) * t / steps;
            (k.*field).z = previous.z + (v.z - previous.z) * t / steps;
        }
        for (uint32_t i = 0; i < count; ++i) {
            // Vectors past the end of the track are still read, to keep the reader in step with
            // the file.
            if (i > 0) v = r.Vec3();
            if (r.failed) return p->Fail("truncated");
            if (filled < part->keyCount) part->keys[filled++].*field = v;
        }
        previous = v;
    }
    return p->Ok();
}

// Differs from the vector tracks in two ways: after 0x80 comes an absolute key number, not a gap,
// and a flag of 2 means the next record follows with no gap or flag of its own. With 4 keys
// filled, key number 10 gives a gap of 6: keys 4 to 9 are stepped and key 10 takes the value.
bool ReadValueTrack(MotionParse* p, MotionPart* part, uint32_t recordWords) {
    MotionReader& r = p->r;
    // The value is the eleventh word of a record; with fewer words the subtraction of 44 below
    // would wrap to a huge skip.
    if (recordWords < 11) return p->Fail("value record shorter than its fields");
    uint32_t filled = 0;
    float previous = 0.0f;
    uint8_t flag = 0;
    while (filled < part->keyCount) {
        uint64_t gap = 0;
        if (flag == 2) {
            flag = 0;
        } else {
            gap = r.U8();
            if (gap == 0x80) {
                uint32_t key = r.U32();
                if (key < filled) return p->Fail("value key out of order");
                gap = key - filled;
            }
            flag = r.U8();
        }
        r.Skip(40);
        float value = r.F32();
        r.Skip(recordWords * 4ull - 44);
        if (r.failed) return p->Fail("truncated");
        float steps = (float)(gap + 1);
        for (uint64_t s = 1; s <= gap && filled < part->keyCount; ++s)
            part->keys[filled++].value = previous + (value - previous) * (float)s / steps;
        if (filled < part->keyCount) part->keys[filled++].value = value;
        previous = value;
    }
    return p->Ok();
}

bool ReadMotionPart(MotionParse* p, int index, MotionPart* part) {
    MotionReader& r = p->r;
    bool v2 = p->out->version == 2;
    r.Skip(2);
    part->parent = r.I32();
    r.Skip(1);
    part->fileKind = r.I32();
    r.Skip(1);
    part->meshIndex = r.I32();
    r.Skip(2);
    if (v2) r.Skip(1);
    uint32_t keyCount = r.U32();
    if (!p->Ok()) return false;
    // UpdatePart multiplies by the parent's matrix while the parts are walked in order, so the
    // parent must already be done. Part 0 can only have -1.
    if (part->parent < -1 || part->parent >= index) return p->Fail("parent not before its child");
    if (part->meshIndex < -1 || part->meshIndex >= (int32_t)p->out->meshes.size())
        return p->Fail("mesh index beyond the meshes");
    if (keyCount > MOTION_MAX_KEYS) return p->Fail("too many keys");

    bool keyed = part->fileKind == MOTION_FILE_PART_NODE || part->fileKind == MOTION_FILE_PART_CAMERA ||
                 part->fileKind == MOTION_FILE_PART_VALUE;
    // Other kinds read no keys, so they hold none and never show.
    part->keyCount = keyed ? keyCount : 0;
    // Each key the file writes costs at least the twelve bytes of a vector;
    // beyond those, a file may fill a fixed number of keys by runs.
    p->keysMade += part->keyCount;
    // The sum runs over all parts, as a gap of a few bytes can fill a very long track. A
    // 12000-byte file may use 1000 keys above the fixed allowance.
    if (p->keysMade > MOTION_MAX_FILLED_KEYS + p->r.size / 12) return p->Fail("too many keys for the file");
    // What the file does not give stays all ones, as it always has.
    part->keys.reset(new MotionKey[part->keyCount ? part->keyCount : 1]);
    // All ones is NaN in a float and a set visible bit in flags.
    if (part->keyCount) std::memset((void*)part->keys.get(), 0xFF, part->keyCount * sizeof(MotionKey));

    if (part->fileKind == MOTION_FILE_PART_NODE || part->fileKind == MOTION_FILE_PART_CAMERA) {
        if (v2) r.Skip(1);
        // One bit per key, highest bit first: 10 keys take 2 bytes, and key 9 is bit 6 of the
        // second.
        uint32_t bitmapBytes = (keyCount + 7) / 8;
        if (!r.Skip(bitmapBytes)) return p->Fail("truncated");
        const uint8_t* bitmap = r.data + r.at - bitmapBytes;
        for (uint32_t k = 0; k < keyCount; ++k) part->keys[k].flags = (bitmap[k / 8] >> (7 - k % 8)) & 1;
        if (v2) r.Skip(1);
        if (!ReadVectorTrack(p, part, &MotionKey::position)) return false;
        if (v2) r.Skip(1);
        if (!ReadVectorTrack(p, part, &MotionKey::angle)) return false;
        if (v2) r.Skip(1);
        if (!ReadVectorTrack(p, part, &MotionKey::scale)) return false;
        if (v2)
            while (!r.failed && r.U8() != 0xFF) {
            }
    } else if (part->fileKind == MOTION_FILE_PART_VALUE) {
        r.Skip(1);
        uint32_t recordWords = r.U32();
        r.Skip(1);
        // Without this, a record size lost to the end of the file would read as 0 and be blamed on
        // a short record.
        if (!p->Ok()) return false;
        if (!ReadValueTrack(p, part, recordWords)) return false;
        r.Skip(1);
    }
    r.Skip(7);
    return p->Ok();
}

// Labels of three shapes change something. _07 at frame 120 makes motion 7 start there, G12 gives
// the frame the word 0x800C, go to motion 12, and P with a digit, any character and a digit sets a
// parameter: P3-5 gives 0x4305. A single digit keeps the slot at 9 or less, clear of the current
// motion in slot 10.
bool ReadLabel(MotionParse* p, const uint8_t* name, uint32_t length, uint32_t frame) {
    MotionModelFile* out = p->out;
    auto digit = [&](uint32_t i) { return i < length && name[i] >= '0' && name[i] <= '9' ? name[i] - '0' : -1; };
    if (length == 0) return true;
    char selector = (char)name[0];
    if (selector != '_' && selector != 'G' && selector != 'P') return true;
    // Frame numbers are 16-bit words of the table, and must name a frame of it.
    if (frame >= out->frameTable.size()) return p->Fail("label beyond the frame table");
    if (selector == '_' || selector == 'G') {
        int high = digit(1), low = digit(2);
        if (high < 0 || low < 0) return true;
        int motion = high * 10 + low;
        if (selector == '_')
            out->motionStart[motion] = (uint16_t)frame;
        else
            out->frameTable[frame] = (uint16_t)(motion | 0x8000);
    } else {
        int slot = digit(1), value = digit(3);
        if (slot < 0 || value < 0) return true;
        out->frameTable[frame] = (uint16_t)(0x4000 | (slot << 8) | value);
    }
    return true;
}

}  // namespace

bool ParseMotionModel(const uint8_t* data, size_t size, MotionModelFile* out, const char* source) {
    *out = MotionModelFile();
    for (uint16_t& s : out->motionStart) s = MOTION_NO_MOTION;
    MotionParse p{{data, size, 0, false}, out, nullptr, 0};
    MotionReader& r = p.r;
    auto refuse = [&]() {
        std::fprintf(stderr, "motion model %s: %s\n", source ? source : "(memory)",
                     p.fault ? p.fault : "truncated");
        *out = MotionModelFile();
        return false;
    };

    r.Skip(19);
    out->version = r.I32();
    r.Skip(7);
    uint32_t meshCount = r.U32();
    // Records are added as they are read, so a damaged count runs out of
    // file before it can make anything large.
    for (uint32_t i = 0; i < meshCount && p.Ok(); ++i) {
        out->meshes.emplace_back();
        if (out->version == 1)
            ReadMotionMeshV1(&p, &out->meshes.back());
        else
            ReadMotionMeshV2(&p, &out->meshes.back());
    }
    if (!p.Ok()) return refuse();

    // The two bytes are read ahead: 0x10 0x01 means an image block is here, after which the marker
    // is read afresh. Either way marker then tells whether 97 more bytes follow.
    uint8_t marker = r.U8();
    uint8_t marker2 = r.U8();
    if (marker == 0x10 && marker2 == 0x01) {
        r.Skip(4);
        uint32_t imageCount = r.U32();
        for (uint32_t i = 0; i < imageCount && p.Ok(); ++i) SkipMotionImage(&p);
        marker = r.U8();
        r.Skip(out->version == 1 ? 3 : 1);
    }
    if (marker != 0xFF) r.Skip(97);
    if (out->version == 2) {
        r.Skip(1);
        r.Skip(r.U32());
        r.Skip(1);
    }
    r.Skip(2);
    uint32_t partCount = r.U32();
    for (uint32_t i = 0; i < partCount && p.Ok(); ++i) {
        out->parts.emplace_back();
        if (!ReadMotionPart(&p, (int)i, &out->parts.back())) return refuse();
        if (out->parts[i].keyCount > out->maxKeyCount) out->maxKeyCount = out->parts[i].keyCount;
    }

    r.Skip(2);
    uint32_t frameCount = r.U32();
    if (!p.Ok()) return refuse();
    if (frameCount > MOTION_MAX_FRAMES) {
        p.Fail("too many frames");
        return refuse();
    }
    if (!r.Skip(frameCount)) return refuse();
    const uint8_t* flags = r.data + r.at - frameCount;
    r.Skip(1);

    // The frame table: segments loop back to their first frame or hold.
    out->frameTable.assign(frameCount > out->maxKeyCount ? frameCount : out->maxKeyCount, MOTION_FRAME_ADVANCE);
    uint32_t segmentStart = 0;
    // A 1 at frame 10 and a 3 at frame 19 put 10 into word 19, so frames 10 to 19 repeat; a 4
    // stores the frame's own number, which holds it. Words beyond frameCount, up to the longest
    // track, stay advance. Labels are read afterwards and so override these words.
    for (uint32_t f = 0; f < frameCount; ++f) {
        if (flags[f] == 1) segmentStart = f;
        if (flags[f] == 3) out->frameTable[f] = (uint16_t)segmentStart;
        if (flags[f] == 4) out->frameTable[f] = (uint16_t)f;
    }

    for (;;) {
        int32_t labelMarker = r.I32();
        if (!p.Ok()) return refuse();
        if (labelMarker == -1) break;
        uint32_t length = r.U32();
        if (!r.Skip(length)) return refuse();
        const uint8_t* name = r.data + r.at - length;
        uint32_t frame = r.U32();
        if (!p.Ok() || !ReadLabel(&p, name, length, frame)) return refuse();
    }
    motionMaxKeyCount = (int32_t)out->maxKeyCount;
    motionFileVersion = out->version;
    return true;
}

namespace {

// Unknown kinds become nodes; having no keys, they get 0 from UpdatePart and are not drawn.
int32_t PartType(int32_t fileKind) {
    if (fileKind == MOTION_FILE_PART_CAMERA) return MODEL_PART_CAMERA;
    if (fileKind == MOTION_FILE_PART_VALUE) return MODEL_PART_VALUE;
    return MODEL_PART_NODE;
}

}  // namespace

Model* LoadMotionModel(const char* folder, const char* file, float scale) {
    motionMaxKeyCount = 0;
    if (!folder || !file) return nullptr;
    std::string gamePath = std::string(folder) + file;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(ResolvePath(gamePath), &bytes)) return nullptr;
    MotionModelFile parsed;
    if (!ParseMotionModel(bytes.data(), bytes.size(), &parsed, gamePath.c_str())) return nullptr;

    Model* model = CreateModel();
    model->meshCount = (int32_t)parsed.meshes.size();
    model->meshes = new Mesh*[parsed.meshes.size() ? parsed.meshes.size() : 1]();
    for (size_t i = 0; i < parsed.meshes.size(); ++i) {
        // The null entry keeps its place, so the parts' mesh indexes stay right; UpdatePart
        // returns 0 for parts that name it.
        if (!loadMotionMeshes) continue;
        // c_str() ends the name at its first zero byte, which would otherwise sit in front of the
        // extension.
        std::string meshFile = parsed.meshes[i].name.c_str() + std::string(".x");
        Mesh* mesh = LoadMesh(folder, meshFile.c_str());
        model->meshes[i] = mesh;
        if (!mesh) continue;
        const std::vector<uint8_t>& additive = parsed.meshes[i].additive;
        for (size_t j = 0; j < additive.size() && j < MESH_MAX_MATERIALS; ++j)
            if (additive[j]) mesh->additive[j] = 1;
    }

    model->partCount = (int32_t)parsed.parts.size();
    model->parts = new ModelPart[parsed.parts.size() ? parsed.parts.size() : 1]();
    for (size_t i = 0; i < parsed.parts.size(); ++i) {
        MotionPart& in = parsed.parts[i];
        ModelPart& out = model->parts[i];
        out.type = PartType(in.fileKind);
        out.meshIndex = in.meshIndex;
        out.keyCount = in.keyCount;
        out.parent = in.parent;
        // The model owns the keys from here; FreeModelArrays frees them with delete[], matching
        // the parser's new[].
        out.keys = in.keys.release();
    }

    model->frameCount = (uint32_t)parsed.frameTable.size();
    model->frameTable = new uint16_t[parsed.frameTable.size() ? parsed.frameTable.size() : 1];
    std::memcpy(model->frameTable, parsed.frameTable.data(), parsed.frameTable.size() * sizeof(uint16_t));
    std::memcpy(model->motionStart, parsed.motionStart, sizeof model->motionStart);

    Model::SetPosition(model, 0, 0, 0);
    Model::SetAngle(model, 0, 0, 0);
    model->frame = 0;
    for (int i = 0; i < 10; ++i) model->params[i] = 0;
    Model::SetScale(model, scale);
    // Needs the motion starts and the frame table in place. A file without motion 0 stays at frame
    // 0.
    Model::SetMotion(model, 0);
    // Never posed yet: the first pose builds every part, and the first draw
    // has a world matrix.
    model->lastFrame = 0xFFFFFFFFu;
    model->kind = MODEL_KIND_PARTS;
    model->dirty = 1;
    return model;
}

Model* LoadMotionModelEx(const char* folder, const char* file, float scale, int loadMeshes) {
    // LoadMotionModel takes this choice from the global, which goes back to 1 so that later plain
    // calls load meshes again.
    loadMotionMeshes = loadMeshes;
    Model* model = LoadMotionModel(folder, file, scale);
    loadMotionMeshes = 1;
    return model;
}
