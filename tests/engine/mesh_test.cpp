#include "engine/mesh.h"

#include "engine/camera.h"
#include "engine/graphics_device.h"
#include "engine/model.h"
#include "engine/render_state.h"
#include "engine/texture_cache.h"
#include "tests/engine/model_fixture.h"
#include "tests/support/headless.h"
#include "tests/support/pictures.h"
#include "tools/sample_data/xfile_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A 4 by 4 PNG whose pixels a function of x gives.
std::string Picture(uint32_t (*colour)(int x)) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) pixels.push_back(0xFF000000u | colour(x));
    return MakePngArgb(4, 4, pixels);
}

// A square of two units facing -z (clockwise as the camera at -z sees it),
// with u running left to right, and one material.
void WriteQuad(XFileWriter& w, const std::vector<float>& material, const char* texture) {
    w.Open("Mesh");
    w.Ints({4});
    w.Floats({-1, -1, 0, -1, 1, 0, 1, 1, 0, 1, -1, 0});
    w.Ints({1, 4, 0, 1, 2, 3});
    w.Open("MeshNormals");
    w.Ints({1});
    w.Floats({0, 0, -1});
    w.Ints({1, 4, 0, 0, 0, 0});
    w.Close();
    w.Open("MeshTextureCoords");
    w.Ints({4});
    w.Floats({0, 1, 0, 0, 1, 0, 1, 1});
    w.Close();
    w.Open("MeshMaterialList");
    w.Ints({1, 1, 0});
    w.Open("Material");
    w.Floats(material);
    if (texture) {
        w.Open("TextureFilename");
        w.String(texture);
        w.Close();
    }
    w.Close();
    w.Close();
    w.Close();
}

uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFF; }

class MeshTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        folder = std::make_unique<ScopedCurrentFolder>(temp.Path());
        SetPerspective(0.7853982f, 1.0f, 100.0f);
        SetCamera(0, 0, -5, 0, 0, 0);
        GetDevice()->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
    }
    void TearDown() override {
        ReleaseTextureCache();
        folder.reset();
        viewCamera = Camera{};
        DeviceTest::TearDown();
    }
    TempFolder temp;
    std::unique_ptr<ScopedCurrentFolder> folder;
};

TEST(MeshPath, SplitsAtTheLastSeparatorOutsideDoubleByteCharacters) {
    const struct {
        const char* path;
        const char* dir;
        const char* file;
    } cases[] = {
        {"DATA\\STAGE\\map_01.x", "DATA\\STAGE\\", "map_01.x"},
        {"map.x", "", "map.x"},
        {"a/b\\c.x", "a/b\\", "c.x"},
        {"DATA\\", "DATA\\", ""},
        // The second byte of this character is 0x5C, a backslash.
        {"DATA\\\x95\x5C\\f.x", "DATA\\\x95\x5C\\", "f.x"},
        {"DATA\\\x95\x5C" "f.x", "DATA\\", "\x95\x5C" "f.x"},
        {"\x83\x5C\x83\x5C.x", "", "\x83\x5C\x83\x5C.x"},
        {"DATA\\\x95", "DATA\\", "\x95"},
    };
    for (auto& c : cases) {
        char dir[64], file[64];
        SplitMeshPath(c.path, dir, file);
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(file, c.file) << c.path;
    }
}

TEST_F(MeshTest, MaterialsTexturesAndTheAdditiveRule) {
    XFileWriter w;
    w.Open("Mesh");
    w.Ints({3});
    w.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    w.Ints({3, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2});
    w.Open("MeshMaterialList");
    w.Ints({3, 3, 0, 1, 2});
    // Plain, textured: ambient takes the diffuse colour.
    w.Open("Material");
    w.Floats({0.5f, 0.25f, 0.125f, 0.75f, 8, 1, 1, 1, 0.2f, 0.3f, 0.4f});
    w.Open("TextureFilename");
    w.String("tex.png");
    w.Close();
    w.Close();
    // Diffuse red 0 and no emissive colour: additive.
    w.Open("Material");
    w.Floats({0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0});
    w.Open("TextureFilename");
    w.String("missing.png");
    w.Close();
    w.Close();
    // Emissive red equal to diffuse red: additive, emissive cleared.
    w.Open("Material");
    w.Floats({0.7f, 0, 0, 1, 0, 0, 0, 0, 0.7f, 0.5f, 0.5f});
    w.Close();
    w.Close();
    w.Close();
    temp.Write("DATA/STAGE/three.x", Bytes(w.Text()));
    temp.Write("DATA/STAGE/tex.png", Picture([](int) { return 0xFF0000u; }));

    Mesh* mesh = LoadMeshFromPath("DATA\\STAGE\\three.x");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->materialCount, 3u);
    EXPECT_EQ(mesh->scale.x, 1.0f);
    EXPECT_TRUE(MatrixIsIdentity(&mesh->world));
    const GfxMaterial& m0 = mesh->materials[0];
    EXPECT_EQ(m0.ambient.r, 0.5f);
    EXPECT_EQ(m0.ambient.g, 0.25f);
    EXPECT_EQ(m0.ambient.b, 0.125f);
    EXPECT_EQ(m0.diffuse.a, 0.75f);
    EXPECT_EQ(m0.power, 8.0f);
    EXPECT_EQ(m0.emissive.g, 0.3f);
    EXPECT_EQ(mesh->additive[0], 0);
    EXPECT_EQ(mesh->additive[1], 1);
    EXPECT_EQ(mesh->additive[2], 1);
    EXPECT_EQ(mesh->materials[2].emissive.g, 0.0f);
    // The texture is keyed by the mesh's folder and the name in the file; a
    // texture that is missing leaves its material untextured.
    ASSERT_NE(mesh->textures[0], nullptr);
    EXPECT_EQ(mesh->textures[1], nullptr);
    EXPECT_EQ(mesh->textures[2], nullptr);
    bool found = false;
    for (const TextureCacheEntry& e : textureCache)
        if (e.texture == mesh->textures[0]) found = e.name == "DATA\\STAGE\\tex.png" && e.referenceCount == 1;
    EXPECT_TRUE(found);

    // An additive material drawn with another mode uses that mode.
    Mesh::Draw(mesh, BLEND_INVERT, ALPHA_KEEP);
    EXPECT_EQ(currentBlendMode, BLEND_INVERT);
    Mesh::Draw(mesh, BLEND_ALPHA, ALPHA_KEEP);
    EXPECT_EQ(currentBlendMode, BLEND_ADDITIVE);  // the last material's
    EXPECT_EQ(mesh->materials[0].diffuse.a, 0.75f);
    Mesh::Draw(mesh, BLEND_ALPHA, 0.5f);
    EXPECT_EQ(mesh->materials[0].diffuse.a, 0.5f);
    EXPECT_EQ(mesh->materials[1].ambient.a, 0.5f);
    Mesh::Draw(mesh, BLEND_ALPHA, ALPHA_KEEP);
    EXPECT_EQ(mesh->materials[0].diffuse.a, 0.5f);
    FreeMesh(mesh);
}

TEST_F(MeshTest, MissingAndBrokenFilesGiveNull) {
    temp.Write("DATA/broken.x", "xof 0303txt 0032\nMesh { 3; 0;0;0;");
    EXPECT_EQ(LoadMeshFromPath("DATA\\none.x"), nullptr);
    EXPECT_EQ(LoadMeshFromPath("DATA\\broken.x"), nullptr);
    EXPECT_EQ(LoadMeshFromPath(nullptr), nullptr);
    // Well-formed files with no faces to draw are no mesh either.
    const char* faceless[] = {
        "xof 0303txt 0032\n",
        "xof 0303txt 0032\ntemplate Header { <3D82AB43-62DA-11cf-AB39-0020AF71E433> WORD major; }\n",
        "xof 0303txt 0032\nMesh { 0;; 0;; }\n",
    };
    for (const char* text : faceless) {
        temp.Write("DATA/faceless.x", text);
        EXPECT_EQ(LoadMeshFromPath("DATA\\faceless.x"), nullptr) << text;
    }
    Mesh::SetPosition(nullptr, 1, 2, 3);
    Mesh::Draw(nullptr, BLEND_ALPHA, ALPHA_KEEP);
    Mesh::DrawSkinned(nullptr);
    FreeMesh(nullptr);
    // A mesh without materials draws nothing.
    XFileWriter w;
    w.Open("Mesh");
    w.Ints({3});
    w.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    w.Ints({1, 3, 0, 1, 2});
    w.Close();
    temp.Write("plain.x", Bytes(w.Binary()));
    Mesh* mesh = LoadMeshFromPath("plain.x");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->materialCount, 0u);
    int draws = GetDevice()->DrawCount();
    Mesh::Draw(mesh, BLEND_ALPHA, ALPHA_KEEP);
    EXPECT_EQ(GetDevice()->DrawCount(), draws);
    FreeMesh(mesh);
}

TEST_F(MeshTest, ManyMaterialsLoadWithTheExtraOnesNeverAdditive) {
    XFileWriter w;
    w.Open("Mesh");
    w.Ints({3});
    w.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    w.Ints({1, 3, 0, 1, 2});
    w.Open("MeshMaterialList");
    w.Ints({40, 1, 39});
    for (int i = 0; i < 40; i++) {
        w.Open("Material");
        w.Floats({0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
        w.Close();
    }
    w.Close();
    w.Close();
    temp.Write("forty.x", Bytes(w.Text()));
    Mesh* mesh = LoadMeshFromPath("forty.x");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->materialCount, 40u);
    EXPECT_TRUE(IsMeshMaterialAdditive(mesh, 31));
    EXPECT_FALSE(IsMeshMaterialAdditive(mesh, 32));
    EXPECT_FALSE(IsMeshMaterialAdditive(mesh, 39));
    EXPECT_EQ(mesh->materials[39].emissive.r, 0.0f);
    Mesh::Draw(mesh, BLEND_ALPHA, ALPHA_KEEP);
    EXPECT_EQ(currentBlendMode, BLEND_ALPHA);
    FreeMesh(mesh);
}

TEST_F(MeshTest, ATexturedLitMeshAppearsWhereItShould) {
    XFileWriter w;
    WriteQuad(w, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0.5f}, "halves.png");
    temp.Write("DATA/STAGE/quad.x", Bytes(w.Compressed(true)));
    // Left half red, right half blue.
    temp.Write("DATA/STAGE/halves.png", Picture([](int x) { return x < 2 ? 0xFF0000u : 0x0000FFu; }));
    Mesh* mesh = LoadMeshFromPath("DATA\\STAGE\\quad.x");
    ASSERT_NE(mesh, nullptr);
    SetAmbientColor(0);
    const float direction[3] = {0, 0, 1};
    SetDirectionalLight(0, direction, 1, 1, 1, 0);
    Mesh::Draw(mesh, BLEND_ALPHA, ALPHA_KEEP);
    BackBuffer b = ReadBack();
    // The square spans about 116 pixels each way from the centre.
    EXPECT_EQ(Rgb(b.At(260, 240)), 0xFF0000u);
    EXPECT_EQ(Rgb(b.At(380, 240)), 0x0000FFu);
    EXPECT_EQ(Rgb(b.At(100, 240)), 0x000000u);
    EXPECT_EQ(Rgb(b.At(320, 60)), 0x000000u);

    // Light from behind leaves only the ambient term: dark.
    const float behind[3] = {0, 0, -1};
    SetDirectionalLight(0, behind, 1, 1, 1, 0);
    GetDevice()->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
    Mesh::Draw(mesh, BLEND_ALPHA, ALPHA_KEEP);
    EXPECT_EQ(Rgb(ReadBack().At(260, 240)), 0x000000u);

    // Moved by its setters, the square goes with its world matrix.
    SetDirectionalLight(0, direction, 1, 1, 1, 0);
    Mesh::SetPosition(mesh, 1.5f, 0, 0);
    GetDevice()->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
    Mesh::Draw(mesh, BLEND_ALPHA, ALPHA_KEEP);
    b = ReadBack();
    EXPECT_EQ(Rgb(b.At(260, 240)), 0x000000u);
    EXPECT_NE(Rgb(b.At(500, 240)), 0x000000u);
    FreeMesh(mesh);
}

TEST_F(MeshTest, ASkinnedModelIsDrawnInItsPose) {
    Model* model = MakeSkinnedModel(2, {0xFFFF, 0x0000});
    Mesh* mesh = model->meshes[0];
    GfxSkinMesh* skin = GfxSkinMesh::Create(2, 4, 2);
    skin->positions = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    skin->normals.assign(4, Vector3{0, 0, -1});
    skin->indices = {0, 1, 2, 0, 2, 3};
    skin->attributes = {0, 0};
    const uint32_t all[] = {0, 1, 2, 3};
    const float ones[] = {1, 1, 1, 1};
    skin->SetBoneInfluence(1, 4, all, ones);
    mesh->skinMesh = skin;
    mesh->d3dxMesh = skin->GenerateSkinnedMesh();
    mesh->materialCount = 1;
    mesh->materials = new GfxMaterial[1]();
    mesh->materials[0].diffuse = GfxColour{0, 1, 0, 1};
    mesh->materials[0].ambient = GfxColour{0, 1, 0, 1};
    mesh->textures = new GfxTexture*[1]();
    // Bone 1 carries the square 1.5 units to the right.
    mesh->restPosition[1] = Vector3{1.5f, 0, 0};
    model->boneTracks[1].rotationKeyCount = 1;
    model->boneTracks[1].rotationKeys[0] = Quaternion{0, 0, 0, 1};
    SetAmbientColor(0xFFFFFFFF);

    Model::AdvanceFrame(model);
    Model::Draw(model);
    BackBuffer b = ReadBack();
    EXPECT_EQ(Rgb(b.At(260, 240)), 0x000000u);
    EXPECT_EQ(Rgb(b.At(500, 240)), 0x00FF00u);
    EXPECT_EQ(model->lastFrame, 1u);

    // Moving the model moves the drawing; the bone matrices stay in model
    // space.
    Model::SetPosition(model, -3.0f, 0, 0);
    GetDevice()->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
    Model::Draw(model);
    b = ReadBack();
    EXPECT_EQ(Rgb(b.At(500, 240)), 0x000000u);
    EXPECT_EQ(Rgb(b.At(260, 240)), 0x00FF00u);
    EXPECT_NEAR(mesh->boneCombined[1].m[3][0], 1.5f, 1e-6f);
    FreeModel(model);
}

}  // namespace

namespace {

// Part models are drawn at a world scale of 0.01. The device keeps one switch
// for their normals: as Direct3D 8 drew them (not renormalised, so the
// scale lengthens them and lighting saturates) or renormalised.
TEST_F(MeshTest, NormalsUnderASmallWorldScaleFollowTheDeviceSwitch) {
    XFileWriter w;
    WriteQuad(w, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0.5f}, nullptr);
    temp.Write("quad.x", Bytes(w.Text()));
    Mesh* mesh = LoadMeshFromPath("quad.x");
    ASSERT_NE(mesh, nullptr);
    Mesh::SetScale(mesh, 0.01f, 0.01f, 0.01f);
    SetCamera(0, 0, -0.05f, 0, 0, 0);
    SetPerspective(0.7853982f, 0.001f, 10.0f);
    SetAmbientColor(0);
    // Light at 60 degrees from the normal: a unit normal gets half of it.
    const float direction[3] = {0.8660254f, 0, 0.5f};
    SetDirectionalLight(0, direction, 1, 1, 1, 0);
    GfxDevice* device = GetDevice();
    EXPECT_EQ(device->GetRenderState(RS_NORMALIZENORMALS), 0u);

    Mesh::Draw(mesh, BLEND_ALPHA, ALPHA_KEEP);
    uint32_t asDirect3D8 = Rgb(ReadBack().At(320, 240));
    device->SetRenderState(RS_NORMALIZENORMALS, 1);
    device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
    Mesh::Draw(mesh, BLEND_ALPHA, ALPHA_KEEP);
    uint32_t renormalised = Rgb(ReadBack().At(320, 240));
    device->SetRenderState(RS_NORMALIZENORMALS, 0);
    EXPECT_EQ(asDirect3D8, 0xFFFFFFu);
    EXPECT_NEAR((int)((renormalised >> 16) & 0xFF), 128, 2);
    FreeMesh(mesh);
}

}  // namespace

namespace {

// Turned by its angles, a mesh is lit by its turned normals.
TEST_F(MeshTest, ATurnedMeshIsLitByItsTurnedNormal) {
    XFileWriter w;
    WriteQuad(w, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, nullptr);
    temp.Write("quad.x", Bytes(w.Text()));
    Mesh* mesh = LoadMeshFromPath("quad.x");
    ASSERT_NE(mesh, nullptr);
    // A yaw of 60 degrees turns the normal (0, 0, -1) to (-0.866, 0, -0.5):
    // straight into a light shining along (0.866, 0, 0.5).
    Mesh::SetAngle(mesh, 0, 1.0471976f, 0);
    SetAmbientColor(0);
    const float direction[3] = {0.8660254f, 0, 0.5f};
    SetDirectionalLight(0, direction, 1, 1, 1, 0);
    Mesh::Draw(mesh, BLEND_ALPHA, ALPHA_KEEP);
    EXPECT_EQ(Rgb(ReadBack().At(320, 240)), 0xFFFFFFu);
    // Turned the other way it faces away from the light: dark.
    Mesh::SetAngle(mesh, 0, -1.0471976f, 0);
    GetDevice()->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f);
    Mesh::Draw(mesh, BLEND_ALPHA, ALPHA_KEEP);
    EXPECT_EQ(Rgb(ReadBack().At(320, 240)), 0x000000u);
    FreeMesh(mesh);
}

}  // namespace
