#include "tools/sample_data/qmd_models.h"

#include "engine/qmd_file.h"
#include "game/combat/machine.h"
#include "tools/sample_data/body_weapon_files.h"
#include "platform/math/math3d.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

struct ImageDeleter {
    void operator()(QmdFile* image) const {
        FreeQmdFile(image);
        delete image;
    }
};

void SetMaterial(QmdMaterial* m, float r, float g, float b) {
    std::memset(m, 0, sizeof *m);
    m->diffuse[0] = r;
    m->diffuse[1] = g;
    m->diffuse[2] = b;
    m->diffuse[3] = 1.0f;
    m->ambient[0] = r;
    m->ambient[1] = g;
    m->ambient[2] = b;
    m->ambient[3] = 1.0f;
    m->power = 1.0f;
}

// Six faces of four vertices each, turned so that their front faces out;
// face f of box k uses material f / 2 (three paint areas).
void AddBoxes(QmdFile* q, const Box* boxes, int boxCount) {
    q->vertexCount = (uint16_t)(boxCount * 24);
    q->faceCount = (uint16_t)(boxCount * 12);
    q->vertices = new QmdVertex[q->vertexCount];
    q->indices = new uint16_t[q->faceCount * 3];
    q->attributes = new uint32_t[q->faceCount];
    int v = 0, f = 0;
    for (int k = 0; k < boxCount; ++k) {
        const Box& box = boxes[k];
        for (int side = 0; side < 6; ++side) {
            int axis = side / 2;
            float sign = side % 2 ? -1.0f : 1.0f;
            Vector3 n{0, 0, 0}, u{0, 0, 0}, w{0, 0, 0};
            (&n.x)[axis] = sign;
            (&u.x)[(axis + 1) % 3] = 1.0f;
            (&w.x)[(axis + 2) % 3] = 1.0f;
            Vector3 corner[4];
            const float cu[4] = {-1, -1, 1, 1}, cw[4] = {-1, 1, 1, -1};
            for (int c = 0; c < 4; ++c) {
                Vector3 p = n + u * cu[c] + w * cw[c];
                corner[c] = {box.centre.x + p.x * box.half.x, box.centre.y + p.y * box.half.y,
                             box.centre.z + p.z * box.half.z};
            }
            // Clockwise seen from outside: the edges' cross points outwards.
            Vector3 e1 = corner[1] - corner[0], e2 = corner[2] - corner[0], cross;
            Vec3Cross(&cross, &e1, &e2);
            if (Vec3Dot(&cross, &n) < 0) std::swap(corner[1], corner[3]);
            for (int c = 0; c < 4; ++c)
                q->vertices[v + c] = {corner[c].x, corner[c].y, corner[c].z, n.x, n.y, n.z, cu[c] * 0.5f + 0.5f,
                                      cw[c] * 0.5f + 0.5f};
            const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
            for (int i = 0; i < 6; ++i) q->indices[f * 3 + i] = (uint16_t)(v + quad[i]);
            q->attributes[f] = (uint32_t)(side / 2);
            q->attributes[f + 1] = (uint32_t)(side / 2);
            v += 4;
            f += 2;
        }
    }
}

}  // namespace

std::vector<uint8_t> MakeModel(const ModelSpec& spec) {
    std::unique_ptr<QmdFile, ImageDeleter> image(new QmdFile);
    QmdFile* q = image.get();
    ClearQmdFile(q);
    if (spec.boxCount) AddBoxes(q, spec.boxes, spec.boxCount);

    q->materialCount = (uint16_t)spec.materialCount;
    const float shade[4] = {1.0f, 0.7f, 0.45f, 0.85f};
    for (int i = 0; i < spec.materialCount; ++i)
        SetMaterial(&q->materials[i], spec.colour[0] * shade[i], spec.colour[1] * shade[i],
                    spec.colour[2] * shade[i]);

    q->boneCount = (uint16_t)spec.boneCount;
    q->bones = new QmdBone[spec.boneCount];
    q->tracks = new QmdTrack[spec.boneCount];
    std::memset(q->bones, 0, spec.boneCount * sizeof(QmdBone));
    std::memset(q->tracks, 0, spec.boneCount * sizeof(QmdTrack));
    for (int b = 0; b < spec.boneCount; ++b) {
        QmdBone& bone = q->bones[b];
        const BoneSpec& s = spec.bones[b];
        bone.parent = s.parent;
        bone.restRotation[3] = 1.0f;
        bone.restPosition[0] = s.position.x;
        bone.restPosition[1] = s.position.y;
        bone.restPosition[2] = s.position.z;
        // The offset takes model space into the bone's space: back by the
        // bone's place in the rest pose, found up its chain.
        Vector3 at{0, 0, 0};
        for (int j = b; j != QMD_NO_PARENT; j = spec.bones[j].parent) at = at + spec.bones[j].position;
        for (int i = 0; i < 4; ++i) bone.offset[i * 5] = 1.0f;
        bone.offset[12] = -at.x;
        bone.offset[13] = -at.y;
        bone.offset[14] = -at.z;
        QmdTrack& t = q->tracks[b];
        t.rotationKeyCount = 1;
        t.rotationKeys[0][3] = 1.0f;
    }
    // The whole box hangs on bone 0.
    if (spec.boneCount && q->vertexCount) {
        int count = q->vertexCount < QMD_MAX_INFLUENCES ? (int)q->vertexCount : (int)QMD_MAX_INFLUENCES;
        q->bones[0].influenceCount = (uint16_t)count;
        for (int i = 0; i < count; ++i) {
            q->bones[0].influenceVertices[i] = (uint32_t)i;
            q->bones[0].influenceWeights[i] = 1.0f;
        }
    }

    // Motion m runs over frames m * F to m * F + F - 1 and jumps back.
    int frames = spec.framesPerMotion;
    q->frameCount = (uint16_t)(spec.motionCount * frames);
    for (int m = 0; m < spec.motionCount; ++m) {
        int start = m * frames;
        q->motionStart[m] = (uint16_t)start;
        for (int i = 0; i < frames; ++i) q->frameTable[start + i] = 0xFFFF;
        q->frameTable[start + frames - 1] = (uint16_t)start;
    }
    // Bone 0 sways: keys at each motion's start, middle and last frame.
    if (spec.boneCount && spec.sway != 0.0f && frames >= 3) {
        QmdTrack& t = q->tracks[0];
        t.rotationKeyCount = 0;
        for (int m = 0; m < spec.motionCount; ++m) {
            int start = m * frames;
            const int at[3] = {start, start + frames / 2, start + frames - 1};
            const float yaw[3] = {0.0f, spec.sway, 0.0f};
            for (int k = 0; k < 3; ++k) {
                Quaternion r;
                QuaternionRotationYawPitchRoll(&r, yaw[k], 0.0f, 0.0f);
                int i = t.rotationKeyCount++;
                t.rotationFrames[i] = (uint16_t)at[k];
                t.rotationKeys[i][0] = r.x;
                t.rotationKeys[i][1] = r.y;
                t.rotationKeys[i][2] = r.z;
                t.rotationKeys[i][3] = r.w;
            }
        }
    }
    if (spec.finish) spec.finish(q);
    std::vector<uint8_t> bytes;
    EncodeQmdFile(q, &bytes);
    return bytes;
}

std::vector<uint8_t> MakePartModel(const ModelSpec& spec) {
    std::vector<Box> boxes(spec.boxes, spec.boxes + spec.boxCount);
    for (Box& box : boxes) {
        box.centre = box.centre * PART_MODEL_SIZE;
        box.half = box.half * PART_MODEL_SIZE;
    }
    std::vector<BoneSpec> bones(spec.bones, spec.bones + spec.boneCount);
    for (BoneSpec& bone : bones) bone.position = bone.position * PART_MODEL_SIZE;
    ModelSpec scaled = spec;
    scaled.boxes = boxes.data();
    scaled.bones = bones.data();
    return MakeModel(scaled);
}

namespace {

// Appends a motion of the given length after the frames made so far; at its
// end it hands over to motion next.
void AppendMotion(QmdFile* q, int motion, int length, int next) {
    const int start = q->frameCount;
    q->motionStart[motion] = (uint16_t)start;
    for (int i = 0; i < length - 1; ++i) q->frameTable[start + i] = 0xFFFF;
    q->frameTable[start + length - 1] = (uint16_t)(0x8000 | next);
    q->frameCount = (uint16_t)(start + length);
}

}  // namespace

void FinishArmMotions(QmdFile* q) {
    // The lunge (3) loops as made. The arm's swing and the three slashes run
    // on past the made frames: the swing's hit window lasts to its 39th
    // update and the combo's second and third slash are timed within the
    // first and second slash, so each must outlast those windows.
    AppendMotion(q, 9, 40, 0);
    const int slashes[] = {4, 6, 5};
    for (int m : slashes) AppendMotion(q, m, 60, 1);
}

void FinishLegsMotions(QmdFile* q) {
    // The machine code waits for these motions to end: a slide keeps the
    // machine busy until its legs go back to standing, and so do the hard
    // landing, the throw and the rise. The slides also run at least 20
    // updates, as long as the slide pushes the machine.
    const int ending[] = {LEGS_HARD_LANDING, LEGS_THROW, LEGS_RISE};
    for (int m : ending) {
        if (q->motionStart[m] == 0xFFFF) continue;
        int last = q->motionStart[m];
        while (last + 1 < q->frameCount && q->frameTable[last] == 0xFFFF) last++;
        q->frameTable[last] = 0x8000;
    }
    const int slides[] = {LEGS_STEP_SLIDE, LEGS_SIDE_SLIDE};
    const int length = 24;
    for (int m : slides) {
        const int start = q->frameCount;
        q->motionStart[m] = (uint16_t)start;
        for (int i = 0; i < length - 1; ++i) q->frameTable[start + i] = 0xFFFF;
        q->frameTable[start + length - 1] = 0x8000;
        q->frameCount = (uint16_t)(start + length);
    }
    AddLegsPunch(q);
}

namespace {

// Where the body's children sit: 1 right arm, 2 left arm, 3 head, 4 booster.
const BoneSpec ATTACH_BONES[5] = {
    {QMD_NO_PARENT, {0, 0, 0}}, {0, {-55, 40, 0}}, {0, {55, 40, 0}}, {0, {0, 75, 0}}, {0, {0, 40, 30}},
};

}  // namespace

std::vector<uint8_t> MakeNoneQmd() {
    return MakePartModel({nullptr, 0, ATTACH_BONES, 5, 1, 1, 0.0f, {1, 1, 1}});
}

std::vector<uint8_t> MakeLegsQmd() {
    static const Box boxes[] = {{{-20, 45, 0}, {12, 45, 15}}, {{20, 45, 0}, {12, 45, 15}}, {{0, 95, 0}, {35, 8, 20}}};
    static const BoneSpec bones[] = {{QMD_NO_PARENT, {0, 100, 0}}, {0, {-20, -50, 0}}, {0, {20, -50, 0}}};
    return MakePartModel({boxes, 3, bones, 3, 15, 16, 0.15f, {0.55f, 0.6f, 0.7f}, 3, FinishLegsMotions});
}

std::vector<uint8_t> MakeBodyQmd() {
    static const Box boxes[] = {{{0, 35, 0}, {45, 35, 28}}};
    return MakePartModel({boxes, 1, ATTACH_BONES, 5, 4, 16, 0.0f, {0.7f, 0.72f, 0.78f}});
}

std::vector<uint8_t> MakeArmQmd() {
    static const Box boxes[] = {{{0, -35, 0}, {12, 35, 12}}};
    static const BoneSpec bones[] = {{QMD_NO_PARENT, {0, 0, 0}},
                                     {0, {0, -30, 0}},
                                     {1, {0, -20, 0}},
                                     {2, {0, -20, 10}},
                                     {3, {0, 0, 40}}};
    return MakePartModel({boxes, 1, bones, 5, 10, 16, 0.1f, {0.65f, 0.65f, 0.7f}, 3, FinishArmMotions});
}

std::vector<uint8_t> MakeHeadQmd() {
    static const Box boxes[] = {{{0, 12, 0}, {15, 12, 18}}};
    static const BoneSpec bones[] = {{QMD_NO_PARENT, {0, 0, 0}}, {0, {0, 12, 18}}};
    return MakePartModel({boxes, 1, bones, 2, 2, 16, 0.0f, {0.8f, 0.8f, 0.6f}});
}

std::vector<uint8_t> MakeBoosterQmd() {
    static const Box boxes[] = {{{0, 0, 10}, {25, 25, 10}}};
    static const BoneSpec bones[] = {{QMD_NO_PARENT, {0, 0, 0}}, {0, {0, 0, 20}}};
    return MakePartModel({boxes, 1, bones, 2, 2, 16, 0.0f, {0.5f, 0.5f, 0.55f}});
}

std::vector<uint8_t> MakeWeaponQmd() {
    static const Box boxes[] = {{{0, 0, 25}, {6, 8, 30}}};
    static const BoneSpec bones[] = {{QMD_NO_PARENT, {0, 0, 55}}, {0, {0, 0, 10}}};
    return MakePartModel({boxes, 1, bones, 2, 4, 16, 0.0f, {0.4f, 0.4f, 0.45f}});
}

std::vector<uint8_t> MakeBladeQmd() {
    static const Box boxes[] = {{{0, 0, 45}, {2, 6, 45}}};
    static const BoneSpec bones[] = {{QMD_NO_PARENT, {0, 0, 0}}};
    return MakeModel({boxes, 1, bones, 1, 2, 16, 0.0f, {0.6f, 0.9f, 1.0f}});
}
