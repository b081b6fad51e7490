#pragma once
#include "engine/skeleton.h"
#include "platform/math/math3d.h"

#include <cstdint>

struct Mesh;
struct GfxMaterial;

enum : uint8_t {
    MODEL_KIND_PARTS = 1,    // a hierarchy of rigid parts with per-frame keys
    MODEL_KIND_SKINNED = 2,  // one skinned mesh posed from bone tracks
};

enum : int {
    MOTION_COUNT = 256,
    MODEL_PARAM_COUNT = 12,
    PARAM_CURRENT_MOTION = 10,
};

enum : uint16_t {
    MOTION_NONE = 0xFFFF,
    FRAME_ADVANCE = 0xFFFF,
    // Bit 14: set a parameter on arrival (slot in bits 8-11, value in the low
    // byte) and advance when stepped from. Bit 15 with bit 14 clear: go to
    // the motion in the low byte. Otherwise a jump to the frame number.
    FRAME_SET_PARAM = 0x4000,
    FRAME_GOTO_MOTION = 0x8000,
};

enum : int32_t {
    MODEL_PART_NODE = 0,
    MODEL_PART_VALUE = 1,
    MODEL_PART_CAMERA = 2,
};

struct PartKey {
    uint32_t flags;  // bit 0: visible
    Vector3 position;
    Vector3 angle;
    Vector3 scale;
    float value;
};

struct ModelPart {
    int32_t type;
    int32_t meshIndex;  // into the model's meshes, -1 for none
    uint32_t keyCount;  // keys for frames 0 to keyCount - 1
    int32_t parent;     // into the model's parts, -1 for a root
    PartKey* keys;      // new[] of keyCount, owned
    Vector3 position;   // the key last applied
    Vector3 angle;
    Vector3 scale;
    Matrix matrix;  // combined with the parents and the model's world
};

// What a model's arrays are shared through: the model that made them and
// every copy made with CopyModelShared hold one reference each; the last one
// to go frees them.
struct ModelResources {
    int32_t references;
};

// The engine's animated object. Loaders make it with CreateModel and fill
// the arrays with new[]: meshes (meshCount), frameTable (frameCount),
// boneTracks (one per bone of the skinned mesh) and parts (partCount, each
// with its keys). Every operation accepts a null model.
struct Model {
    uint8_t kind;
    int32_t meshCount;
    Mesh** meshes;  // kind 2: entry 0 is the skinned mesh
    Vector3 position;
    Vector3 angle;  // x pitch, y yaw, z roll
    Vector3 scale;
    Matrix world;
    uint8_t params[MODEL_PARAM_COUNT];
    uint16_t motionStart[MOTION_COUNT];
    uint32_t frame;
    uint32_t frameCount;
    uint16_t* frameTable;
    uint32_t lastFrame;
    uint8_t dirty;
    int32_t partCount;
    ModelPart* parts;
    BoneTrack* boneTracks;
    ModelResources* shared;

    static void SetPosition(Model* model, float x, float y, float z);
    static void SetAngle(Model* model, float pitch, float yaw, float roll);
    static void SetScale(Model* model, float s);
    static void SetScale3(Model* model, float x, float y, float z);
    // Starts motion n (0-255) from its first frame, also when it is already
    // running; nothing when the model has no such motion.
    static void SetMotion(Model* model, int n);
    // The current motion number, -1 for a null model.
    static int GetMotion(const Model* model);
    // Parameter bytes 0 to 11; 0 for a null model or another index.
    static int GetParam(const Model* model, int index);
    static void SetParam(Model* model, int index, int value);
    // One step of the frame table.
    static void AdvanceFrame(Model* model);
    // Makes the world matrix and the pose current for the frame.
    static void Update(Model* model);
    static void Draw(Model* model);
    static int UpdatePart(Model* model, int index);
    // Replaces mesh i (freeing the one it held).
    static void SetMesh(Model* model, int index, Mesh* mesh);
};

// The alpha that value parts hand to the parts drawn after them.
extern float partAlpha;

// A zeroed model with its resources block, at the origin, scale 1, frame 0,
// every motion absent and dirty.
Model* CreateModel();
void FreeModel(Model* model);
// Models made by CreateModel and not yet freed: lets a screen that reloads
// parts over and over prove that it lets every old one go.
int CountLiveModels();
// Makes target a second instance of source sharing its meshes, frame table,
// tracks and parts; what target held before is let go first.
void CopyModelShared(Model* target, Model* source);
// Lets go of what a copy holds and clears it.
void ReleaseModelCopy(Model* target);

void BuildWorldMatrix(Matrix* out, const Vector3* position, const Vector3* angle, const Vector3* scale);

// Bounds-checked reads of what the model file actually held.
Mesh* GetModelMesh(const Model* model, int index);
// boneCombined of the skinned mesh, or the identity for a bone it lacks.
const Matrix* GetModelBoneCombined(const Model* model, int bone);
// boneCombined of the bone times the model's world.
Matrix* GetModelBoneWorld(Matrix* out, const Model* model, int bone);
GfxMaterial* GetModelMaterial(const Model* model, int index);
// Sets the ambient colour of one material of the model's first mesh; nothing
// for a null model or a material it lacks.
void SetModelMaterialAmbient(Model* model, int index, float red, float green, float blue);
// The control word at a frame; FRAME_ADVANCE outside the table.
uint16_t GetFrameWord(const Model* model, uint32_t frame);
