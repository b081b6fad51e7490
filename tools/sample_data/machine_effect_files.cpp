#include "tools/sample_data/machine_effect_files.h"

#include "tools/sample_data/xfile_writer.h"

#include <cmath>

namespace {

// A see-through double pyramid around the machine: eight faces, turned
// outwards, in world units (meshes are not drawn at the parts' hundredth).
std::vector<uint8_t> MakeShell(const char* name, float radius, float bottom, float top, float alpha) {
    const float r = radius;
    XFileWriter w;
    w.Open("Mesh", name);
    w.Ints({6});
    w.Floats({r, (bottom + top) / 2, 0, 0, (bottom + top) / 2, r, -r, (bottom + top) / 2, 0, 0, (bottom + top) / 2,
              -r, 0, top, 0, 0, bottom, 0});
    w.Ints({8, 3, 4, 1, 0, 3, 4, 2, 1, 3, 4, 3, 2, 3, 4, 0, 3, 3, 5, 0, 1, 3, 5, 1, 2, 3, 5, 2, 3, 3, 5, 3, 0});
    w.Open("MeshMaterialList");
    w.Ints({1, 8, 0, 0, 0, 0, 0, 0, 0, 0});
    w.Open("Material");
    w.Floats({1, 1, 1, alpha, 1, 0, 0, 0, 0.3f, 0.3f, 0.3f});
    w.Close();
    w.Close();
    w.Close();
    return w.Text();
}

}  // namespace

std::vector<uint8_t> MakeBarrierMesh() { return MakeShell("Barrier", 1.2f, -0.2f, 2.2f, 0.4f); }

std::vector<uint8_t> MakeExBoostMesh() { return MakeShell("ExBoost", 0.9f, 0.0f, 1.8f, 0.5f); }

std::vector<uint8_t> MakeMuzzleFlashMesh() {
    // Two crossed quads along the barrel, each face given both ways so that
    // the flash shows from every side.
    const float s = 0.12f;
    XFileWriter w;
    w.Open("Mesh", "MuzzleFlash");
    w.Ints({8});
    w.Floats({-s, 0, -s, s, 0, -s, s, 0, s, -s, 0, s, 0, -s, -s, 0, s, -s, 0, s, s, 0, -s, s});
    w.Ints({8, 3, 0, 1, 2, 3, 0, 2, 3, 3, 2, 1, 0, 3, 3, 2, 0, 3, 4, 5, 6, 3, 4, 6, 7, 3, 6, 5, 4, 3, 7, 6, 4});
    w.Open("MeshMaterialList");
    w.Ints({1, 8, 0, 0, 0, 0, 0, 0, 0, 0});
    w.Open("Material");
    w.Floats({1, 0.9f, 0.5f, 0.9f, 1, 0, 0, 0, 1, 0.8f, 0.3f});
    w.Close();
    w.Close();
    w.Close();
    return w.Text();
}
