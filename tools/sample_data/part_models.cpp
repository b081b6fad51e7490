#include "tools/sample_data/part_models.h"

#include "engine/qmd_file.h"
#include "game/combat/body_weapons.h"
#include "game/combat/hand_weapon.h"
#include "game/parts/catalogue.h"
#include "game/parts/legs.h"
#include "tools/sample_data/qmd_models.h"
#include "tools/sample_data/xfile_writer.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

enum FileKind { FILE_LEGS, FILE_BODY, FILE_OPTION, FILE_HEAD, FILE_ARM, FILE_BOOSTER, FILE_WEAPON, FILE_FLAME };

struct PartFile {
    std::string gameName;
    FileKind kind;
    const CatalogueEntry* entry;  // the first entry that names the file
    int variant;                  // running number within the kind, for the colour and size
};

// Every file the catalogues name, each once, in catalogue order.
const std::vector<PartFile>& PartFiles() {
    static const std::vector<PartFile> files = [] {
        std::vector<PartFile> list;
        int variants[FILE_FLAME + 1] = {};
        auto add = [&](const std::string& name, FileKind kind, const CatalogueEntry* entry) {
            for (const PartFile& f : list)
                if (f.gameName == name) return;
            list.push_back({name, kind, entry, variants[kind]++});
        };
        const struct {
            const CatalogueEntry* entries;
            int count;
            FileKind kind;
        } catalogues[] = {
            {legsCatalogue, LEGS_ENTRY_COUNT, FILE_LEGS},
            {bodyCatalogue, BODY_ENTRY_COUNT, FILE_BODY},
            {headCatalogue, HEAD_ENTRY_COUNT, FILE_HEAD},
            {rightArmCatalogue, ARM_ENTRY_COUNT, FILE_ARM},
            {leftArmCatalogue, ARM_ENTRY_COUNT, FILE_ARM},
            {boosterCatalogue, BOOSTER_ENTRY_COUNT, FILE_BOOSTER},
            {rightWeaponCatalogue, WEAPON_ENTRY_COUNT, FILE_WEAPON},
            {leftWeaponCatalogue, WEAPON_ENTRY_COUNT, FILE_WEAPON},
        };
        const std::string none = "DATA\\PLAYER\\None.QMD";
        for (const auto& c : catalogues) {
            for (int i = 0; i < c.count; i++) {
                const CatalogueEntry* e = &c.entries[i];
                if (e->modelPath != none) add(e->modelPath, c.kind, e);
                if (e->optionModelPath && e->optionModelPath != none) add(e->optionModelPath, FILE_OPTION, e);
                if (c.kind == FILE_BOOSTER) {
                    char flame[32];
                    std::snprintf(flame, sizeof flame, "DATA\\PLAYER\\BST%d.x", e->typeCode);
                    add(flame, FILE_FLAME, e);
                }
            }
        }
        return list;
    }();
    return files;
}

// Colours around the hue circle by the golden ratio, so that neighbours differ.
void VariantColour(int variant, float colour[3]) {
    const float hue = std::fmod(0.13f + 0.618034f * (float)variant, 1.0f) * 6.0f;
    const float s = 0.55f, v = 0.9f;
    const int sector = (int)hue;
    const float f = hue - (float)sector;
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    const float rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    for (int i = 0; i < 3; i++) colour[i] = rgb[sector % 6][i];
}

float VariantSize(int variant) { return 0.85f + 0.1f * (float)(variant % 4); }

// The floating set glows in material 3.
bool IsGlowSet(const CatalogueEntry* entry) { return entry->name == legsCatalogue[12].name; }

// The hovering wings: opening raises parameter 0 and holds, spreading loops,
// closing lowers it and hands over to the folded motion 0.
void FinishWings(QmdFile* q) {
    const int length = 40;
    const int open = q->motionStart[1], close = q->motionStart[3];
    q->frameTable[open + length - 2] = 0x4001;
    q->frameTable[open + length - 1] = (uint16_t)(open + length - 1);
    q->frameTable[close] = 0x4000;
    q->frameTable[close + length - 1] = 0x8000;
}

// Launchers, the cannon and the folded arm: rising goes on into the raised
// motion 2, lowering back into motion 0.
void FinishRaiser(QmdFile* q) {
    const int length = 40;
    q->frameTable[q->motionStart[1] + length - 1] = 0x8002;
    q->frameTable[q->motionStart[3] + length - 1] = 0x8000;
}

std::vector<uint8_t> MakeLegs(const PartFile& f, const float colour[3]) {
    const float k = VariantSize(f.variant);
    std::vector<Box> boxes;
    switch (f.entry->typeCode) {
    case LEG_JUMPING:  // short and wide-footed
        boxes = {{{-25, 30, 0}, {15 * k, 30, 18}}, {{25, 30, 0}, {15 * k, 30, 18}}, {{0, 5, 10}, {45 * k, 5, 30}}};
        break;
    case LEG_FLOATING:
    case LEG_HOVER:  // a skirt instead of legs
        boxes = {{{0, 60, 0}, {35 * k, 35, 30}}, {{0, 15, 0}, {50 * k, 10, 40}}};
        break;
    case LEG_MULTI:  // four legs
        boxes = {{{-30, 40, -25}, {8, 40, 8}}, {{30, 40, -25}, {8, 40, 8}}, {{-30, 40, 25}, {8, 40, 8}},
                 {{30, 40, 25}, {8, 40, 8}}, {{0, 90, 0}, {40 * k, 10, 35}}};
        break;
    default:  // two legs under the hip
        boxes = {{{-20, 45, 0}, {12 * k, 45, 15}}, {{20, 45, 0}, {12 * k, 45, 15}}, {{0, 95, 0}, {35 * k, 8, 20}}};
        break;
    }
    static const BoneSpec bones[] = {{QMD_NO_PARENT, {0, 100, 0}}, {0, {-20, -50, 0}}, {0, {20, -50, 0}}};
    return MakePartModel({boxes.data(), (int)boxes.size(), bones, 3, 15, 16, 0.15f, {colour[0], colour[1], colour[2]},
                          IsGlowSet(f.entry) ? 4 : 3, FinishLegsMotions});
}

// The body's bones: 1 right arm, 2 left arm, 3 head, 4 booster.
const BoneSpec BODY_BONES[5] = {
    {QMD_NO_PARENT, {0, 0, 0}}, {0, {-55, 40, 0}}, {0, {55, 40, 0}}, {0, {0, 75, 0}}, {0, {0, 40, 30}},
};

std::vector<uint8_t> MakeBody(const PartFile& f, const float colour[3]) {
    const float k = VariantSize(f.variant);
    const Box boxes[] = {{{0, 35, 0}, {45 * k, 35, 28 * k}}, {{0, 60, -28}, {20, 10, 8}}};
    return MakePartModel({boxes, 2, BODY_BONES, 5, 4, 16, 0.0f, {colour[0], colour[1], colour[2]},
                          IsGlowSet(f.entry) ? 4 : 3});
}

std::vector<uint8_t> MakeOption(const PartFile& f, const float colour[3]) {
    static const BoneSpec bones[] = {{QMD_NO_PARENT, {0, 0, 0}}};
    const bool wings = f.entry->typeCode == SPECIAL_HOVER;
    std::vector<Box> boxes;
    if (wings) {
        boxes = {{{-70, 50, 30}, {40, 4, 20}}, {{70, 50, 30}, {40, 4, 20}}};
    } else if (f.entry->typeCode == SPECIAL_BODY_WEAPON) {
        boxes = {{{-40, 80, 10}, {10, 10, 40}}, {{40, 80, 10}, {10, 10, 40}}};  // launchers or a cannon
    } else {
        boxes = {{{0, 50, 35}, {25, 20, 10}}};
    }
    return MakePartModel({boxes.data(), (int)boxes.size(), bones, 1, 4, 40, 0.0f, {colour[0], colour[1], colour[2]},
                          IsGlowSet(f.entry) ? 4 : 3, wings ? FinishWings : FinishRaiser});
}

std::vector<uint8_t> MakeHead(const PartFile& f, const float colour[3]) {
    const float k = VariantSize(f.variant);
    const Box boxes[] = {{{0, 12, 0}, {15 * k, 12, 18}}, {{0, 26, -10}, {3, 10 * k, 3}}};
    static const BoneSpec bones[] = {{QMD_NO_PARENT, {0, 0, 0}}, {0, {0, 12, 18}}};
    return MakePartModel(
        {boxes, 2, bones, 2, 2, 16, 0.0f, {colour[0], colour[1], colour[2]}, IsGlowSet(f.entry) ? 4 : 3});
}

std::vector<uint8_t> MakeArm(const PartFile& f, const float colour[3]) {
    const float k = VariantSize(f.variant);
    const Box boxes[] = {{{0, -35, 0}, {12 * k, 35, 12 * k}}, {{0, -72, 5}, {9, 6, 9}}};
    // Bone 3 is the hand, bone 4 the point of the arm's own blow.
    static const BoneSpec bones[] = {
        {QMD_NO_PARENT, {0, 0, 0}}, {0, {0, -30, 0}}, {1, {0, -20, 0}}, {2, {0, -20, 10}}, {3, {0, 0, 40}},
    };
    // The set's arms are short of a material 3: they stay out of the glow.
    return MakePartModel({boxes, 2, bones, 5, 10, 16, 0.1f, {colour[0], colour[1], colour[2]}, 3, FinishArmMotions});
}

std::vector<uint8_t> MakeBooster(const PartFile& f, const float colour[3]) {
    const float k = VariantSize(f.variant);
    const Box boxes[] = {{{-15, 0, 10}, {10, 25 * k, 10}}, {{15, 0, 10}, {10, 25 * k, 10}}};
    static const BoneSpec bones[] = {{QMD_NO_PARENT, {0, 0, 0}}, {0, {0, 0, 20}}};
    return MakePartModel({boxes, 2, bones, 2, 2, 16, 0.0f, {colour[0], colour[1], colour[2]}});
}

std::vector<uint8_t> MakeWeapon(const PartFile& f, const float colour[3]) {
    std::vector<Box> boxes;
    switch (f.entry->typeCode) {
    case HAND_WEAPON_SHIELD:
    case HAND_WEAPON_BLADE_SHIELD:
    case HAND_WEAPON_ENERGY_SHIELD:
    case HAND_WEAPON_INTERCEPT_SHIELD:
        boxes = {{{0, 0, 15}, {4, 40, 30}}};
        break;
    case HAND_WEAPON_BLADE:
    case HAND_WEAPON_NONE:
        boxes = {{{0, 0, 25}, {2, 7, 25}}, {{0, 0, 0}, {5, 5, 8}}};
        break;
    case HAND_WEAPON_BOOMERANG:
        boxes = {{{0, 0, 20}, {30, 2, 8}}};
        break;
    default:  // guns: a barrel and a grip
        boxes = {{{0, 0, 25 + 2.0f * (float)(f.variant % 5)}, {6, 8, 30}}, {{0, -12, 0}, {4, 8, 5}}};
        break;
    }
    // Bone 0 is the muzzle or the blade's point (shots leave from it, the
    // glow sits on it), bone 1 the grip, where a double blade's second glow
    // sits.
    static const BoneSpec bones[] = {{QMD_NO_PARENT, {0, 0, 55}}, {0, {0, 0, -55}}};
    // The thrown weapon has no point: it strikes and glows from its blade.
    static const BoneSpec thrownBones[] = {{QMD_NO_PARENT, {0, 0, 20}}, {0, {0, 0, -20}}};
    const bool thrown = f.entry->typeCode == HAND_WEAPON_BOOMERANG;
    return MakePartModel({boxes.data(), (int)boxes.size(), thrown ? thrownBones : bones, 2, 1, 16, 0.0f,
                          {colour[0], colour[1], colour[2]}});
}

// The booster's flame: a pointed box, tinted by the booster as it loads. A
// mesh is not drawn at the parts' hundredth: the flame is made in world
// units, for the scale of up to 1.2 that its flicker gives it.
std::vector<uint8_t> MakeFlame(const PartFile& f) {
    const float length = f.variant == 0 ? 0.3f : 0.45f;
    const float w0 = 0.05f;
    XFileWriter w;
    w.Open("Mesh", "Flame");
    w.Ints({5});
    w.Floats({-w0, -w0, 0, w0, -w0, 0, w0, w0, 0, -w0, w0, 0, 0, 0, -length});
    w.Ints({6, 3, 0, 1, 4, 3, 1, 2, 4, 3, 2, 3, 4, 3, 3, 0, 4, 3, 0, 2, 1, 3, 0, 3, 2});
    w.Open("MeshMaterialList");
    w.Ints({1, 6, 0, 0, 0, 0, 0, 0});
    w.Open("Material");
    w.Floats({1, 1, 1, 0.8f, 1, 0, 0, 0, 0.5f, 0.5f, 0.5f});
    w.Close();
    w.Close();
    w.Close();
    return w.Text();
}

std::vector<uint8_t> MakePartFile(int n) {
    const std::vector<PartFile>& files = PartFiles();
    if (n < 0 || n >= (int)files.size()) return {};
    const PartFile& f = files[(size_t)n];
    float colour[3];
    VariantColour(f.variant + 7 * (int)f.kind, colour);
    switch (f.kind) {
    case FILE_LEGS: return MakeLegs(f, colour);
    case FILE_BODY: return MakeBody(f, colour);
    case FILE_OPTION: return MakeOption(f, colour);
    case FILE_HEAD: return MakeHead(f, colour);
    case FILE_ARM: return MakeArm(f, colour);
    case FILE_BOOSTER: return MakeBooster(f, colour);
    case FILE_WEAPON: return MakeWeapon(f, colour);
    case FILE_FLAME: return MakeFlame(f);
    }
    return {};
}

// The sample files are made by plain functions, one per file.
constexpr int MAX_PART_FILES = 160;

template <int N>
std::vector<uint8_t> MakePartFileNumber() {
    return MakePartFile(N);
}

template <int... N>
constexpr std::array<std::vector<uint8_t> (*)(), sizeof...(N)> PartFileMakers(std::integer_sequence<int, N...>) {
    return {MakePartFileNumber<N>...};
}

}  // namespace

void AddPartCatalogueFiles(std::vector<SampleFile>* files) {
    static const auto makers = PartFileMakers(std::make_integer_sequence<int, MAX_PART_FILES>());
    const std::vector<PartFile>& parts = PartFiles();
    if (parts.size() > makers.size()) {
        std::fprintf(stderr, "sample data: %zu part files, room for %zu\n", parts.size(), makers.size());
        std::abort();
    }
    for (size_t i = 0; i < parts.size(); i++) {
        bool listed = false;
        for (const SampleFile& f : *files) listed = listed || parts[i].gameName == f.gameName;
        if (!listed) files->push_back({parts[i].gameName.c_str(), makers[i]});
    }
}
