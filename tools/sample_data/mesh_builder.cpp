/*
 * Gathers triangles and writes them as one text mesh. Level, Upright and Box come down to Quad,
 * and Quad to Triangle, which alone adds to the lists, so winding is settled in one place. Entry n
 * of faces, fronts and materials describes the same triangle, and Write relies on that when it
 * numbers normals and materials by face.
 */
#include "tools/sample_data/mesh_builder.h"

#include "tools/sample_data/xfile_writer.h"

#include <utility>

MeshPoint Cross(const MeshPoint& a, const MeshPoint& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

MeshPoint Minus(const MeshPoint& a, const MeshPoint& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

float Dot(const MeshPoint& a, const MeshPoint& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void MeshBuilder::Triangle(MeshPoint a, MeshPoint b, MeshPoint c, const MeshPoint& front, uint32_t material) {
    // Swapping b and c reverses the winding. An upward Level from (0, 0) to (1, 1) has the cross
    // product (0, -1, 0), so its dot with front (0, 1, 0) is -1 and the two are swapped.
    if (Dot(Cross(Minus(b, a), Minus(c, a)), front) < 0.0f) std::swap(b, c);
    // Triangles share no points: the third one starts at index 6.
    uint32_t first = (uint32_t)points.size();
    points.insert(points.end(), {a, b, c});
    faces.push_back({first, first + 1, first + 2});
    fronts.push_back(front);
    materials.push_back(material);
}

void MeshBuilder::Quad(const MeshPoint& a, const MeshPoint& b, const MeshPoint& c, const MeshPoint& d,
                       const MeshPoint& front, uint32_t material) {
    Triangle(a, b, c, front, material);
    Triangle(a, c, d, front, material);
}

void MeshBuilder::Level(float x0, float z0, float x1, float z1, float y, bool up, uint32_t material) {
    Quad({x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, {0, up ? 1.0f : -1.0f, 0}, material);
}

void MeshBuilder::Upright(float x0, float z0, float x1, float z1, float y0, float y1, const MeshPoint& front,
                          uint32_t material) {
    Quad({x0, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z0}, front, material);
}

// Needs x0 < x1, z0 < z1 and y0 < y1, or the fixed fronts would point inwards.
void MeshBuilder::Box(float x0, float z0, float x1, float z1, float y0, float y1, uint32_t material) {
    Level(x0, z0, x1, z1, y1, true, material);
    Upright(x0, z0, x1, z0, y0, y1, {0, 0, -1}, material);
    Upright(x0, z1, x1, z1, y0, y1, {0, 0, 1}, material);
    Upright(x0, z0, x0, z1, y0, y1, {-1, 0, 0}, material);
    Upright(x1, z0, x1, z1, y0, y1, {1, 0, 0}, material);
}

// Every material index given to Triangle must be below colours.size(); nothing here checks it. The
// fronts are written at the length they were given.
std::vector<uint8_t> MeshBuilder::Write(const std::string& name, const std::vector<MeshColour>& colours) const {
    XFileWriter w;
    w.Open("Mesh", name);
    std::vector<float> coordinates;
    for (const MeshPoint& p : points) coordinates.insert(coordinates.end(), p.begin(), p.end());
    w.Ints({(uint32_t)points.size()});
    w.Floats(coordinates);
    std::vector<uint32_t> faceList = {(uint32_t)faces.size()};
    for (const auto& f : faces) faceList.insert(faceList.end(), {3, f[0], f[1], f[2]});
    w.Ints(faceList);

    // One normal per face, the way it faces.
    w.Open("MeshNormals");
    std::vector<float> normals;
    for (const MeshPoint& n : fronts) normals.insert(normals.end(), n.begin(), n.end());
    w.Ints({(uint32_t)fronts.size()});
    w.Floats(normals);
    std::vector<uint32_t> normalFaces = {(uint32_t)faces.size()};
    for (uint32_t f = 0; f < faces.size(); f++) normalFaces.insert(normalFaces.end(), {3, f, f, f});
    w.Ints(normalFaces);
    w.Close();

    w.Open("MeshMaterialList");
    std::vector<uint32_t> list = {(uint32_t)colours.size(), (uint32_t)materials.size()};
    list.insert(list.end(), materials.begin(), materials.end());
    w.Ints(list);
    for (const MeshColour& c : colours) {
        w.Open("Material");
        // Diffuse RGBA, power, specular RGB, then emissive RGB: red 0.5 with emissive 0.3 gives
        // off 0.15.
        w.Floats({c.r, c.g, c.b, 1, 0, 0, 0, 0, c.r * c.emissive, c.g * c.emissive, c.b * c.emissive});
        w.Close();
    }
    w.Close();
    w.Close();
    return w.Text();
}
