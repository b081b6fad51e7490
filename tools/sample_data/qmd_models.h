#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/math3d.h"

struct QmdFile;

struct Box {
    Vector3 centre;
    Vector3 half;
};

struct BoneSpec {
    uint16_t parent;
    Vector3 position;  // relative to the parent
};

struct ModelSpec {
    const Box* boxes;
    int boxCount;
    const BoneSpec* bones;
    int boneCount;
    int motionCount;
    int framesPerMotion;  // each motion loops over its frames
    float sway;           // radians bone 0 turns to and fro during a motion
    float colour[3];
    int materialCount = 3;  // 1 to 4; material a shades the colour for paint area a + 1
    // Changes the image last, before it is encoded (longer motions, chains).
    void (*finish)(QmdFile* image) = nullptr;
};

// A model of boxes (each face with material face / 2) hanging on bone 0,
// with the bones given and motion m looping over frames m * F to m * F + F - 1.
std::vector<uint8_t> MakeModel(const ModelSpec& spec);

// The game draws part models at a hundredth of their size. The placeholder
// parts are laid out in those hundredths and then made PART_MODEL_SIZE as
// large, so that a whole machine (about 1.4 units tall) stands in the view
// of the menus' showcase camera, as the original parts did.
constexpr float PART_MODEL_SIZE = 0.7f;
// MakeModel with the boxes and the bone positions scaled by PART_MODEL_SIZE.
std::vector<uint8_t> MakePartModel(const ModelSpec& spec);

// Finishing step for arm models: motions 0 to 3, 7 and 8 loop as made; motion
// 9 (the arm's own swing) runs 40 frames and hands over to motion 0, the
// slashes 4, 6 and 5 run 60 frames each and hand over to motion 1.
void FinishArmMotions(QmdFile* image);

// Finishing step for legs models: the hard landing (9), the throw (11) and
// the rise (14) hand over to standing (motion 0) at their end instead of
// looping, and the two slides (4 and 6) run 24 frames, then stand.
void FinishLegsMotions(QmdFile* image);

// Placeholder QMD models of the sample data: coloured boxes with the bones
// game code attaches parts to and a few looping motions.
std::vector<uint8_t> MakeNoneQmd();
std::vector<uint8_t> MakeLegsQmd();
std::vector<uint8_t> MakeBodyQmd();
std::vector<uint8_t> MakeArmQmd();
std::vector<uint8_t> MakeHeadQmd();
std::vector<uint8_t> MakeBoosterQmd();
std::vector<uint8_t> MakeWeaponQmd();
std::vector<uint8_t> MakeBladeQmd();
