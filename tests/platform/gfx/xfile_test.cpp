#include "platform/gfx/xfile.h"
#include "tools/sample_data/xfile_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// A cube with one normal per side, so that every corner meets three normals.
// Faces 0 to 2 use the inline material, faces 3 to 5 the referenced one: the
// material list names only four faces, the rest repeat its last entry.
void WriteCube(XFileWriter& w) {
    w.Template("Header");
    w.Open("Material", "Red");
    w.Floats({1, 0, 0, 1, 5, 0.5f, 0.5f, 0.5f, 0, 0, 0});
    w.Close();
    w.Open("Mesh", "Cube");
    w.Ints({8});
    w.Floats({-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1});
    w.Ints({6, 4, 0, 3, 2, 1, 4, 1, 2, 6, 5, 4, 5, 6, 7, 4, 4, 4, 7, 3, 0, 4, 3, 7, 6, 2, 4, 4, 0, 1, 5});
    w.Open("MeshNormals");
    w.Ints({6});
    w.Floats({0, 0, -1, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 1, 0, 0, -1, 0});
    w.Ints({6, 4, 0, 0, 0, 0, 4, 1, 1, 1, 1, 4, 2, 2, 2, 2, 4, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5});
    w.Close();
    w.Open("MeshTextureCoords");
    w.Ints({8});
    w.Floats({0, 0, 1, 0, 1, 1, 0, 1, 0.25f, 0.25f, 0.75f, 0.25f, 0.75f, 0.75f, 0.25f, 0.75f});
    w.Close();
    w.Open("MeshMaterialList");
    w.Ints({2, 4, 0, 0, 0, 1});
    w.Open("Material");
    w.Floats({0.5f, 0.25f, 0.125f, 0.75f, 10, 1, 1, 1, 0.5f, 0, 0});
    w.Open("TextureFilename");
    w.String("tex.png");
    w.Close();
    w.Close();
    w.Reference("Red");
    w.Close();
    w.Open("XSkinMeshHeader");
    w.Ints({1, 2, 3});
    w.Close();
    w.Close();
}

std::vector<std::vector<uint8_t>> AllForms(const XFileWriter& w) {
    return {w.Text(), w.Binary(), w.Binary(true), w.Compressed(false, 97), w.Compressed(true, 64), w.Compressed(true)};
}

XFileMesh Parse(const std::vector<uint8_t>& bytes) {
    XFileMesh mesh;
    EXPECT_TRUE(ParseXFile(bytes.data(), bytes.size(), &mesh));
    return mesh;
}

void ExpectSame(const XFileMesh& a, const XFileMesh& b) {
    ASSERT_EQ(a.positions.size(), b.positions.size());
    for (size_t i = 0; i < a.positions.size(); i++) {
        EXPECT_EQ(a.positions[i].x, b.positions[i].x);
        EXPECT_EQ(a.positions[i].y, b.positions[i].y);
        EXPECT_EQ(a.positions[i].z, b.positions[i].z);
        EXPECT_EQ(a.normals[i].x, b.normals[i].x);
        EXPECT_EQ(a.normals[i].y, b.normals[i].y);
        EXPECT_EQ(a.normals[i].z, b.normals[i].z);
        EXPECT_EQ(a.texCoords[i].x, b.texCoords[i].x);
        EXPECT_EQ(a.texCoords[i].y, b.texCoords[i].y);
    }
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.attributes, b.attributes);
    EXPECT_EQ(a.subsetMaterials, b.subsetMaterials);
    ASSERT_EQ(a.materials.size(), b.materials.size());
    for (size_t i = 0; i < a.materials.size(); i++) {
        EXPECT_EQ(a.materials[i].textureFile, b.materials[i].textureFile);
        for (int c = 0; c < 4; c++) EXPECT_EQ(a.materials[i].diffuse[c], b.materials[i].diffuse[c]);
        EXPECT_EQ(a.materials[i].power, b.materials[i].power);
        for (int c = 0; c < 3; c++) EXPECT_EQ(a.materials[i].emissive[c], b.materials[i].emissive[c]);
    }
}

TEST(XFile, CubeSplitsCornersByNormalInFaceOrder) {
    XFileWriter w;
    WriteCube(w);
    XFileMesh mesh = Parse(w.Text());

    // Each corner keeps its index for the first side it meets; the copies for
    // the other sides follow in the order the faces meet them.
    ASSERT_EQ(mesh.positions.size(), 24u);
    const std::vector<uint32_t> triangles = {0,  3,  2,  0,  2,  1,  8,  9,  6,  8,  6,  5,  10, 11, 7,  10, 7,  4,
                                             12, 13, 14, 12, 14, 15, 16, 17, 18, 16, 18, 19, 20, 21, 22, 20, 22, 23};
    EXPECT_EQ(mesh.indices, triangles);
    const uint32_t copiedFrom[] = {1, 2, 5, 6, 4, 7, 3, 0, 3, 7, 6, 2, 4, 0, 1, 5};
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(mesh.positions[8 + i].x, mesh.positions[copiedFrom[i]].x) << i;
        EXPECT_EQ(mesh.positions[8 + i].z, mesh.positions[copiedFrom[i]].z) << i;
        EXPECT_EQ(mesh.texCoords[8 + i].x, mesh.texCoords[copiedFrom[i]].x) << i;
    }
    EXPECT_EQ(mesh.normals[0].z, -1.0f);
    EXPECT_EQ(mesh.normals[8].x, 1.0f);    // corner 1 on the +x side
    EXPECT_EQ(mesh.normals[12].x, -1.0f);  // corner 4 on the -x side
    EXPECT_EQ(mesh.normals[23].y, -1.0f);

    EXPECT_EQ(mesh.attributes, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(mesh.subsetMaterials, (std::vector<uint32_t>{0, 1}));
    ASSERT_EQ(mesh.materials.size(), 2u);
    EXPECT_EQ(mesh.materials[0].textureFile, "tex.png");
    EXPECT_EQ(mesh.materials[0].diffuse[3], 0.75f);
    EXPECT_EQ(mesh.materials[0].power, 10.0f);
    EXPECT_EQ(mesh.materials[0].emissive[0], 0.5f);
    EXPECT_EQ(mesh.materials[1].textureFile, "");
    EXPECT_EQ(mesh.materials[1].diffuse[0], 1.0f);
    EXPECT_EQ(mesh.materials[1].specular[0], 0.5f);
    EXPECT_TRUE(mesh.hasNormals);
    EXPECT_TRUE(mesh.hasTexCoords);
    EXPECT_FALSE(mesh.hasColours);
}

TEST(XFile, TextBinaryAndCompressedFormsGiveTheSameMesh) {
    XFileWriter w;
    WriteCube(w);
    std::vector<std::vector<uint8_t>> forms = AllForms(w);
    XFileMesh reference = Parse(forms[0]);
    for (size_t i = 1; i < forms.size(); i++) {
        SCOPED_TRACE(i);
        ExpectSame(reference, Parse(forms[i]));
    }
}

TEST(XFile, PolygonsBecomeFansAndMeshesMerge) {
    XFileWriter w;
    w.Open("Mesh");
    w.Ints({5});
    w.Floats({0, 0, 0, 1, 0, 0, 2, 1, 0, 1, 2, 0, 0, 1, 0});
    w.Ints({2, 4, 0, 1, 2, 3, 5, 0, 1, 2, 3, 4});
    w.Close();
    w.Open("Mesh");
    w.Ints({3});
    w.Floats({0, 0, 5, 1, 0, 5, 0, 1, 5});
    w.Ints({1, 3, 0, 1, 2});
    w.Open("MeshMaterialList");
    w.Ints({1, 1, 0});
    w.Open("Material");
    w.Floats({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0});
    w.Close();
    w.Close();
    w.Close();
    for (const auto& bytes : AllForms(w)) {
        XFileMesh mesh = Parse(bytes);
        EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 1, 2, 0, 2, 3, 0, 3, 4, 5, 6, 7}));
        // The first mesh names no material: its faces are in no subset.
        EXPECT_EQ(mesh.attributes, (std::vector<uint32_t>{XFILE_NO_MATERIAL, XFILE_NO_MATERIAL, XFILE_NO_MATERIAL,
                                                          XFILE_NO_MATERIAL, XFILE_NO_MATERIAL, 0}));
        EXPECT_EQ(mesh.materials.size(), 1u);
        EXPECT_EQ(mesh.normals[0].x, 0.0f);
    }
}

TEST(XFile, FrameTransformsPlaceVerticesAndNormals) {
    XFileWriter w;
    w.Open("Frame", "Outer");
    w.Open("FrameTransformMatrix");
    w.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1});
    w.Close();
    w.Open("Frame", "Inner");
    w.Open("FrameTransformMatrix");
    // Scales x by 2 and y by 4, then turns a quarter about z.
    w.Floats({0, 2, 0, 0, -4, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    w.Close();
    w.Open("Mesh");
    w.Ints({3});
    w.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1});
    w.Ints({1, 3, 0, 1, 2});
    w.Open("MeshNormals");
    w.Ints({1});
    w.Floats({0.6f, 0.8f, 0});
    w.Ints({1, 3, 0, 0, 0});
    w.Close();
    w.Close();
    w.Close();
    w.Close();
    for (const auto& bytes : AllForms(w)) {
        XFileMesh mesh = Parse(bytes);
        ASSERT_EQ(mesh.positions.size(), 3u);
        EXPECT_FLOAT_EQ(mesh.positions[0].x, 10);
        EXPECT_FLOAT_EQ(mesh.positions[0].y, 2);
        EXPECT_FLOAT_EQ(mesh.positions[1].x, 6);
        EXPECT_FLOAT_EQ(mesh.positions[1].y, 0);
        EXPECT_FLOAT_EQ(mesh.positions[2].z, 1);
        // Through the inverse transpose: (0.6 / 2, 0.8 / 4) turned a quarter,
        // then made unit length again.
        float length = std::sqrt(0.3f * 0.3f + 0.2f * 0.2f);
        EXPECT_NEAR(mesh.normals[0].x, -0.2f / length, 1e-6f);
        EXPECT_NEAR(mesh.normals[0].y, 0.3f / length, 1e-6f);
    }
}

TEST(XFile, CommentsSeparatorsAndVertexColours) {
    const char* text =
        "xof 0302txt 0064\n"
        "# a comment\n"
        "Mesh {  // another\n"
        " 3; 0.0; 0.0; 0.0;, 1.0, 0.0, 0.0;, 0, 1.5e0, 0;;\n"
        " 1;\n 3;0,1,2;;\n"
        " MeshVertexColors { 2; 0; 1.0; 0.0; 0.0; 1.0;;, 2; 0.0; 0.0; 1.0; 0.5;;; }\n"
        "}\n";
    XFileMesh mesh;
    ASSERT_TRUE(ParseXFile((const uint8_t*)text, std::strlen(text), &mesh));
    EXPECT_EQ(mesh.positions[2].y, 1.5f);
    ASSERT_TRUE(mesh.hasColours);
    EXPECT_EQ(mesh.colours[0], 0xFFFF0000u);
    EXPECT_EQ(mesh.colours[1], 0xFFFFFFFFu);
    EXPECT_EQ(mesh.colours[2], 0x800000FFu);
}

// Rewrites the cube with one piece spoiled.
std::vector<uint8_t> CubeWith(const std::function<void(XFileWriter&)>& spoil) {
    XFileWriter w;
    spoil(w);
    return w.Text();
}

TEST(XFile, CorruptFilesGiveNothing) {
    auto mesh = [](std::vector<uint32_t> faces, std::function<void(XFileWriter&)> children = nullptr) {
        return CubeWith([=](XFileWriter& w) {
            w.Open("Mesh");
            w.Ints({3});
            w.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
            w.Ints(faces);
            if (children) children(w);
            w.Close();
        });
    };
    const std::vector<uint32_t> good = {1, 3, 0, 1, 2};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"bad magic", {'x', 'o', 'f', 'x', '0', '3', '0', '3', 't', 'x', 't', ' ', '0', '0', '3', '2'}},
        {"unknown format", {'x', 'o', 'f', ' ', '0', '3', '0', '3', 'z', 'i', 'p', ' ', '0', '0', '3', '2'}},
        {"bad float size", {'x', 'o', 'f', ' ', '0', '3', '0', '3', 't', 'x', 't', ' ', '0', '0', '1', '6'}},
        {"vertex index out of range", mesh({1, 3, 0, 1, 3})},
        {"more faces than numbers", mesh({2, 3, 0, 1, 2})},
        {"huge vertex count", CubeWith([](XFileWriter& w) {
             w.Open("Mesh");
             w.Ints({0xFFFFFFFFu, 1, 2});
             w.Close();
         })},
        {"normal index out of range", mesh(good, [](XFileWriter& w) {
             w.Open("MeshNormals");
             w.Ints({1});
             w.Floats({0, 0, 1});
             w.Ints({1, 3, 0, 0, 1});
             w.Close();
         })},
        {"normal faces do not match", mesh(good, [](XFileWriter& w) {
             w.Open("MeshNormals");
             w.Ints({1});
             w.Floats({0, 0, 1});
             w.Ints({1, 4, 0, 0, 0, 0});
             w.Close();
         })},
        {"texture coordinates short", mesh(good, [](XFileWriter& w) {
             w.Open("MeshTextureCoords");
             w.Ints({2});
             w.Floats({0, 0, 1, 1});
             w.Close();
         })},
        {"material index out of range", mesh(good, [](XFileWriter& w) {
             w.Open("MeshMaterialList");
             w.Ints({1, 1, 1});
             w.Open("Material");
             w.Floats({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0});
             w.Close();
             w.Close();
         })},
        {"material missing", mesh(good, [](XFileWriter& w) {
             w.Open("MeshMaterialList");
             w.Ints({2, 1, 0});
             w.Open("Material");
             w.Floats({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0});
             w.Close();
             w.Close();
         })},
        {"unknown reference", mesh(good, [](XFileWriter& w) {
             w.Open("MeshMaterialList");
             w.Ints({1, 1, 0});
             w.Reference("Nowhere");
             w.Close();
         })},
        {"material short of numbers", mesh(good, [](XFileWriter& w) {
             w.Open("MeshMaterialList");
             w.Ints({1, 1, 0});
             w.Open("Material");
             w.Floats({1, 1, 1, 1, 0});
             w.Close();
             w.Close();
         })},
        {"frame matrix short", CubeWith([](XFileWriter& w) {
             w.Open("Frame");
             w.Open("FrameTransformMatrix");
             w.Floats({1, 0, 0});
             w.Close();
             w.Close();
         })},
    };
    const char* texts[] = {
        "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n",   // unclosed
        "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; } }",  // one brace too many
        "xof 0303txt 0032\nMesh { \"unterminated }",
        "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;x0;; 1; 3;0,1,2;; }",
        "xof 0303txt 0032\nMesh { 1; nan; 0; 0;; 0; }",
        "xof 0303txt 0032\nMesh { 1; 1.5; 0; 0;; 1.5; }",
        "xof 0303txt 0032\ntemplate Open { <0> DWORD a;",
        "xof 0303txt 0032\nMesh { { } }",
        "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1e39;0;0;, 0;1;0;; 1; 3;0,1,2;; }",
    };
    for (const char* text : texts) cases.push_back({text, std::vector<uint8_t>(text, text + std::strlen(text))});
    for (const Case& c : cases) {
        XFileMesh out;
        out.positions.push_back(Vector3{7, 7, 7});
        EXPECT_FALSE(ParseXFile(c.bytes.data(), c.bytes.size(), &out)) << c.what;
        // Nothing partial is left behind.
        EXPECT_EQ(out.positions.size(), 1u) << c.what;
    }
}

TEST(XFile, TruncatedAndDamagedFilesNeverGivePartialMeshes) {
    XFileWriter w;
    WriteCube(w);
    XFileMesh whole = Parse(w.Text());
    for (const auto& bytes : AllForms(w)) {
        for (size_t length = 0; length + 1 < bytes.size(); length++) {
            XFileMesh out;
            bool ok = ParseXFile(bytes.data(), length, &out);
            // A cut that falls between objects may still read, but never as
            // part of the cube.
            if (ok) {
                EXPECT_TRUE(out.indices.empty()) << length;
            }
        }
        // Flipped bytes: any result, but no read outside the buffer.
        for (size_t at = 16; at < bytes.size(); at += 3) {
            std::vector<uint8_t> damaged(bytes);
            damaged[at] ^= 0x5A;
            XFileMesh out;
            ParseXFile(damaged.data(), damaged.size(), &out);
        }
    }
    // A compressed file whose stated size is too small is refused.
    std::vector<uint8_t> packed = w.Compressed(false);
    packed[16] = 20, packed[17] = packed[18] = packed[19] = 0;
    XFileMesh out;
    EXPECT_FALSE(ParseXFile(packed.data(), packed.size(), &out));
    EXPECT_GT(whole.indices.size(), 0u);
}

TEST(XFile, MissingFileGivesNothing) {
    XFileMesh out;
    EXPECT_FALSE(LoadXFile("/nonexistent/folder/none.x", &out));
}

}  // namespace
