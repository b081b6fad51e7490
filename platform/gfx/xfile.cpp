#include "platform/gfx/xfile.h"

#include "platform/os/paths.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>

namespace {

// ---------------------------------------------------------------------------
// Tokens. Text and binary bodies are both read as one token stream, pulled a
// token at a time so that a file never costs a token object per number; the
// separators (commas and semicolons) carry no meaning for the objects we read
// and are dropped, which also accepts the doubled or missing separators that
// exporters write.

enum TokenKind : uint8_t {
    TOKEN_END,
    TOKEN_NAME,
    TOKEN_STRING,
    TOKEN_NUMBER,
    TOKEN_GUID,
    TOKEN_OPEN,
    TOKEN_CLOSE,
    TOKEN_TEMPLATE,
    TOKEN_OTHER,  // brackets, dots and type keywords: only found inside templates
};

struct Token {
    TokenKind kind = TOKEN_END;
    std::string_view text;  // names and strings, inside the body
    double number = 0;
    size_t offset = 0;      // where the token (for list members: their list) starts
};

bool IsNameByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == '+' || c >= 0x80;
}

bool ParseNumber(const char* begin, const char* end, double* value) {
    if (begin == end) return false;
    if (*begin == '+') begin++;
    // Plain counts and indices, by far the most common numbers, skip the
    // general conversion.
    if (end - begin <= 9) {
        uint32_t n = 0;
        const char* p = begin;
        while (p < end && *p >= '0' && *p <= '9') n = n * 10 + (uint32_t)(*p++ - '0');
        if (p == end && p != begin) {
            *value = n;
            return true;
        }
    }
    auto result = std::from_chars(begin, end, *value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(*value);
}

// Whether a text token is a plain decimal number ("-12", "0.500000"): always
// a finite number, so the tree can take it as one without converting it.
bool IsPlainDecimal(const char* begin, const char* end) {
    if (end - begin > 24) return false;
    const char* p = begin;
    if (p < end && (*p == '-' || *p == '+')) p++;
    int digits = 0;
    while (p < end && *p >= '0' && *p <= '9') p++, digits++;
    if (p < end && *p == '.') p++;
    while (p < end && *p >= '0' && *p <= '9') p++, digits++;
    return p == end && digits > 0;
}

// Binary token numbers.
enum : uint16_t {
    BIN_NAME = 1,
    BIN_STRING = 2,
    BIN_INTEGER = 3,
    BIN_GUID = 5,
    BIN_INTEGER_LIST = 6,
    BIN_FLOAT_LIST = 7,
    BIN_OBRACE = 10,
    BIN_CBRACE = 11,
    BIN_COMMA = 19,
    BIN_SEMICOLON = 20,
    BIN_TEMPLATE = 31,
};

uint32_t ReadU32(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

class Lexer {
public:
    // Without values, text numbers are only told from names (the tree needs
    // no more); their values are read when an object is interpreted.
    Lexer(const uint8_t* data, size_t size, bool binary, bool doubles, size_t start = 0, bool values = true)
        : data(data), size(size), at(start), binary(binary), doubles(doubles), values(values) {}

    // False for a malformed token; the end of the body gives TOKEN_END.
    bool Next(Token* t) { return binary ? NextBinary(t) : NextText(t); }

private:
    bool NextText(Token* t) {
        const char* base = (const char*)data;
        while (at < size) {
            unsigned char c = data[at];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';' || c == 0x1A || c == 0) {
                at++;
            } else if (c == '#' || (c == '/' && at + 1 < size && data[at + 1] == '/')) {
                while (at < size && data[at] != '\n') at++;
            } else {
                break;
            }
        }
        *t = Token{};
        t->offset = at;
        if (at >= size) return true;
        unsigned char c = data[at];
        if (c == '{') {
            t->kind = TOKEN_OPEN;
            at++;
        } else if (c == '}') {
            t->kind = TOKEN_CLOSE;
            at++;
        } else if (c == '"' || c == '<') {
            char close = c == '"' ? '"' : '>';
            size_t start = ++at;
            while (at < size && data[at] != close) at++;
            if (at >= size) return false;
            t->kind = c == '"' ? TOKEN_STRING : TOKEN_GUID;
            t->text = std::string_view(base + start, at - start);
            at++;
        } else if (c == '[' || c == ']' || c == '(' || c == ')') {
            t->kind = TOKEN_OTHER;
            at++;
        } else if (IsNameByte(c)) {
            size_t start = at;
            while (at < size && IsNameByte(data[at])) at++;
            bool numeric = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
            if (numeric && !values && IsPlainDecimal(base + start, base + at)) {
                t->kind = TOKEN_NUMBER;
            } else if (numeric && ParseNumber(base + start, base + at, &t->number)) {
                t->kind = TOKEN_NUMBER;
            } else {
                t->text = std::string_view(base + start, at - start);
                t->kind = t->text == "template" ? TOKEN_TEMPLATE : TOKEN_NAME;
            }
        } else {
            return false;
        }
        return true;
    }

    size_t Left() const { return size - at; }
    bool U16(uint16_t* v) {
        if (Left() < 2) return false;
        *v = (uint16_t)(data[at] | (data[at + 1] << 8));
        at += 2;
        return true;
    }
    bool U32(uint32_t* v) {
        if (Left() < 4) return false;
        *v = ReadU32(data + at);
        at += 4;
        return true;
    }

    bool NextListMember(Token* t) {
        listLeft--;
        t->kind = TOKEN_NUMBER;
        if (!listFloats) {
            t->number = ReadU32(data + at);
            at += 4;
        } else if (doubles) {
            uint64_t bits = 0;
            for (int b = 0; b < 8; b++) bits |= (uint64_t)data[at + b] << (8 * b);
            std::memcpy(&t->number, &bits, 8);
            at += 8;
        } else {
            uint32_t bits = ReadU32(data + at);
            float f;
            std::memcpy(&f, &bits, 4);
            t->number = f;
            at += 4;
        }
        return std::isfinite(t->number);
    }

    bool NextBinary(Token* t) {
        if (listLeft > 0) {
            t->offset = listStart;
            return NextListMember(t);
        }
        for (;;) {
            *t = Token{};
            t->offset = at;
            if (Left() == 0) return true;
            uint16_t token;
            if (!U16(&token)) return false;
            uint32_t count, value;
            switch (token) {
            case BIN_NAME:
            case BIN_STRING:
                if (!U32(&count) || count > Left()) return false;
                t->kind = token == BIN_NAME ? TOKEN_NAME : TOKEN_STRING;
                t->text = std::string_view((const char*)data + at, count);
                at += count;
                if (token == BIN_STRING && Left() >= 4) {
                    // The terminator is documented as four bytes, but writers
                    // also put a two-byte token there; accept either.
                    uint32_t terminator = ReadU32(data + at);
                    if (terminator == BIN_COMMA || terminator == BIN_SEMICOLON) at += 4;
                }
                return true;
            case BIN_INTEGER:
                if (!U32(&value)) return false;
                t->kind = TOKEN_NUMBER;
                t->number = value;
                return true;
            case BIN_GUID:
                if (Left() < 16) return false;
                at += 16;
                t->kind = TOKEN_GUID;
                return true;
            case BIN_INTEGER_LIST:
            case BIN_FLOAT_LIST: {
                listFloats = token == BIN_FLOAT_LIST;
                size_t width = listFloats && doubles ? 8 : 4;
                if (!U32(&count) || count > Left() / width) return false;
                if (count == 0) continue;
                listLeft = count;
                listStart = t->offset;
                return NextListMember(t);
            }
            case BIN_OBRACE:
                t->kind = TOKEN_OPEN;
                return true;
            case BIN_CBRACE:
                t->kind = TOKEN_CLOSE;
                return true;
            case BIN_COMMA:
            case BIN_SEMICOLON:
                continue;
            case BIN_TEMPLATE:
                t->kind = TOKEN_TEMPLATE;
                return true;
            default:
                // Brackets, dots and the primitive type keywords of templates.
                if ((token >= 12 && token <= 18) || (token >= 40 && token <= 53)) {
                    t->kind = TOKEN_OTHER;
                    return true;
                }
                return false;
            }
        }
    }

    const uint8_t* data;
    size_t size;
    size_t at;
    bool binary, doubles, values;
    uint32_t listLeft = 0;
    bool listFloats = false;
    size_t listStart = 0;
};

// The inflated text of a compressed file is refused beyond this: far above
// any mesh the game draws, and it keeps a small file from costing gigabytes.
constexpr size_t MAX_INFLATED_BODY = 64u << 20;

// MSZIP body: the uncompressed size (a bound, including the header), then
// blocks of (uncompressed size, compressed size, "CK", raw deflate data), each
// block able to refer back into the one before it.
bool InflateMszip(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    if (size < 4) return false;
    uint32_t totalSize = ReadU32(p);
    p += 4;
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    std::unique_ptr<z_stream, void (*)(z_stream*)> guard(&stream, [](z_stream* s) { inflateEnd(s); });
    size_t previousStart = 0;
    while (p < end) {
        if (end - p < 4) return false;
        uint16_t plainSize = (uint16_t)(p[0] | p[1] << 8), packedSize = (uint16_t)(p[2] | p[3] << 8);
        p += 4;
        if (packedSize < 2 || packedSize > (size_t)(end - p) || p[0] != 'C' || p[1] != 'K') return false;
        if ((uint64_t)out->size() + plainSize > totalSize) return false;
        if (out->size() + plainSize > MAX_INFLATED_BODY) return false;
        if (inflateReset(&stream) != Z_OK) return false;
        if (out->size() > previousStart) {
            size_t length = std::min<size_t>(out->size() - previousStart, 32768);
            if (inflateSetDictionary(&stream, out->data() + out->size() - length, (uInt)length) != Z_OK) return false;
        }
        size_t start = out->size();
        out->resize(start + plainSize);
        stream.next_in = const_cast<Bytef*>(p + 2);
        stream.avail_in = packedSize - 2u;
        stream.next_out = out->data() + start;
        stream.avail_out = plainSize;
        int result = inflate(&stream, Z_FINISH);
        if (result != Z_STREAM_END || stream.avail_out != 0) return false;
        p += packedSize;
        previousStart = start;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Data objects, read into a small tree before they are interpreted, so that
// references may name objects defined anywhere in the file. Names and
// strings stay in the body; numbers are not kept at all: an object records
// where each run of its numbers starts, and they are read again from there
// when the object is interpreted.

struct NumberRun {
    size_t offset;
    uint32_t count;
};

// A child of an object: another object, or a reference to one by name.
constexpr uint32_t CHILD_REFERENCE = 0x80000000u;

struct XNode {
    std::string_view type;
    std::string_view name;
    std::vector<NumberRun> runs;
    size_t numberCount = 0;
    std::vector<std::string_view> strings;
    std::vector<uint32_t> children;  // node indices, or CHILD_REFERENCE | reference index
};

struct XTree {
    std::vector<XNode> nodes;
    std::vector<std::string_view> references;  // the names that references give
    std::vector<uint32_t> roots;
};

constexpr int MAX_NESTING = 128;
// Objects, references, strings and runs of numbers a file may hold in all.
// Real meshes hold a few thousand; the limit keeps the tree of a small
// (or a small compressed) file small.
constexpr size_t MAX_TREE_ITEMS = 262144;

class TreeParser {
public:
    TreeParser(const Lexer& lexer, XTree* tree) : lexer(lexer), tree(tree) {}

    bool ParseFile() {
        if (!Fill()) return false;
        for (;;) {
            if (Peek().kind == TOKEN_END) return true;
            if (Peek().kind == TOKEN_TEMPLATE) {
                if (!SkipTemplate()) return false;
            } else if (Peek().kind == TOKEN_NAME) {
                Token type;
                uint32_t index;
                if (!Next(&type) || !ParseObject(type, 0, &index)) return false;
                tree->roots.push_back(index);
            } else {
                return false;
            }
        }
    }

private:
    bool Fill() { return lexer.Next(&lookahead); }
    const Token& Peek() const { return lookahead; }
    // The current token is copied out and the next one read; a malformed
    // token ends the parse at once.
    bool Next(Token* t) {
        *t = lookahead;
        if (t->kind == TOKEN_END) return true;
        return Fill();
    }
    bool NextKind(TokenKind kind) {
        Token t;
        return Next(&t) && t.kind == kind;
    }
    bool Count() { return ++items <= MAX_TREE_ITEMS; }

    bool SkipTemplate() {
        Token t;
        if (!Next(&t)) return false;
        if (!NextKind(TOKEN_NAME) || !NextKind(TOKEN_OPEN)) return false;
        // Everything up to and including the closing brace.
        int depth = 1;
        while (depth > 0) {
            if (!Next(&t) || t.kind == TOKEN_END) return false;
            if (t.kind == TOKEN_OPEN) depth++;
            if (t.kind == TOKEN_CLOSE) depth--;
        }
        return true;
    }

    // Called with the object's type, its first token, already taken.
    bool ParseObject(const Token& type, int depth, uint32_t* index) {
        if (depth > MAX_NESTING || !Count()) return false;
        *index = (uint32_t)tree->nodes.size();
        tree->nodes.emplace_back();
        // The node is reached by index each time: parsing children grows the
        // node list and moves it.
        auto node = [&]() -> XNode& { return tree->nodes[*index]; };
        node().type = type.text;
        Token t;
        if (Peek().kind == TOKEN_NAME) {
            if (!Next(&t)) return false;
            node().name = t.text;
        }
        if (Peek().kind == TOKEN_GUID && !Next(&t)) return false;
        if (!NextKind(TOKEN_OPEN)) return false;
        bool inRun = false;
        for (;;) {
            if (!Next(&t)) return false;
            if (t.kind != TOKEN_NUMBER) inRun = false;
            switch (t.kind) {
            case TOKEN_NUMBER:
                if (inRun) {
                    if (++node().runs.back().count == UINT32_MAX) return false;
                } else {
                    if (!Count()) return false;
                    node().runs.push_back(NumberRun{t.offset, 1});
                    inRun = true;
                }
                node().numberCount++;
                break;
            case TOKEN_STRING:
                if (!Count()) return false;
                node().strings.push_back(t.text);
                break;
            case TOKEN_CLOSE:
                return true;
            case TOKEN_OPEN: {
                // A reference: { name }, { <guid> } or { name <guid> }.
                if (!Count()) return false;
                std::string_view name;
                if (Peek().kind == TOKEN_NAME) {
                    if (!Next(&t)) return false;
                    name = t.text;
                }
                if (Peek().kind == TOKEN_GUID && !Next(&t)) return false;
                if (!NextKind(TOKEN_CLOSE)) return false;
                node().children.push_back(CHILD_REFERENCE | (uint32_t)tree->references.size());
                tree->references.push_back(name);
                break;
            }
            case TOKEN_NAME: {
                uint32_t child;
                if (!ParseObject(t, depth + 1, &child)) return false;
                node().children.push_back(child);
                break;
            }
            default:
                return false;
            }
        }
    }

    Lexer lexer;
    XTree* tree;
    Token lookahead;
    size_t items = 0;
};

// ---------------------------------------------------------------------------
// Interpretation of the objects we draw from.

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

struct Body {
    const uint8_t* data;
    size_t size;
    bool binary, doubles;
};

// Reads the numbers of one object in order, refusing to run past them. They
// are read again from the body, a run at a time.
class NumberReader {
public:
    NumberReader(const Body& body, const XNode& node)
        : body(body), node(node), lexer(body.data, body.size, body.binary, body.doubles) {}
    size_t Left() const { return node.numberCount - position; }
    // Numbers beyond the range of a float (possible in text and in 64-bit
    // files) make the object malformed.
    bool Float(float* v) {
        double d;
        if (!Number(&d) || !(std::fabs(d) <= (double)FLT_MAX)) return false;
        *v = (float)d;
        return true;
    }
    bool Count(uint32_t* v) {
        double d;
        if (!Number(&d) || d < 0 || d > 4294967295.0 || d != std::floor(d)) return false;
        *v = (uint32_t)d;
        return true;
    }
    // A count of items of `width` numbers each that must still be there.
    bool ListCount(uint32_t* v, size_t width) { return Count(v) && (size_t)*v <= Left() / width; }

private:
    bool Number(double* d) {
        if (position >= node.numberCount) return false;
        if (leftInRun == 0) {
            const NumberRun& r = node.runs[run++];
            lexer = Lexer(body.data, body.size, body.binary, body.doubles, r.offset);
            leftInRun = r.count;
        }
        Token t;
        if (!lexer.Next(&t) || t.kind != TOKEN_NUMBER) return false;
        leftInRun--;
        position++;
        *d = t.number;
        return true;
    }

    const Body& body;
    const XNode& node;
    Lexer lexer;
    size_t position = 0;
    size_t run = 0;
    uint32_t leftInRun = 0;
};

const XNode* FindChild(const XTree& tree, const XNode& node, std::string_view type) {
    for (uint32_t child : node.children)
        if (!(child & CHILD_REFERENCE) && SameName(tree.nodes[child].type, type)) return &tree.nodes[child];
    return nullptr;
}

// Vertices and face corners a file may hold in all meshes together. Meshes
// drawn with 16-bit indices hold at most 65,536 vertices; these are sixteen
// times that and more, and keep what a small compressed file can describe
// within a few hundred megabytes.
constexpr size_t MAX_VERTICES = 1u << 20;
constexpr size_t MAX_CORNERS = 1u << 21;

struct Face {
    uint32_t first;  // into the flattened corner list
    uint32_t count;
};

bool ReadFaces(NumberReader& r, uint32_t vertexLimit, std::vector<Face>* faces, std::vector<uint32_t>* corners) {
    uint32_t faceCount;
    if (!r.ListCount(&faceCount, 1) || faceCount > MAX_CORNERS) return false;
    faces->reserve(faceCount);
    for (uint32_t f = 0; f < faceCount; f++) {
        uint32_t n;
        if (!r.ListCount(&n, 1)) return false;
        if (corners->size() + n > MAX_CORNERS) return false;
        faces->push_back(Face{(uint32_t)corners->size(), n});
        for (uint32_t k = 0; k < n; k++) {
            uint32_t index;
            if (!r.Count(&index) || index >= vertexLimit) return false;
            corners->push_back(index);
        }
    }
    return true;
}

class MeshBuilder {
public:
    MeshBuilder(const Body& body, const XTree& tree, XFileMesh* out) : body(body), tree(tree), out(out) {
        // Nodes are stored in file order, so the first of two materials of
        // one name is the one found.
        for (uint32_t i = 0; i < tree.nodes.size(); i++) {
            const XNode& node = tree.nodes[i];
            if (SameName(node.type, "Material") && !node.name.empty()) namedMaterials.emplace(node.name, i);
        }
    }

    bool AddTree(uint32_t index, const Matrix& parent, int depth) {
        if (depth > MAX_NESTING) return false;
        if (index & CHILD_REFERENCE) return true;
        const XNode& node = tree.nodes[index];
        if (SameName(node.type, "Mesh")) return AddMesh(node, parent);
        if (!SameName(node.type, "Frame")) return true;
        Matrix transform = parent;
        if (const XNode* matrix = FindChild(tree, node, "FrameTransformMatrix")) {
            NumberReader r{body, *matrix};
            Matrix local;
            for (int i = 0; i < 16; i++)
                if (!r.Float(&local.m[i / 4][i % 4])) return false;
            MatrixMultiply(&transform, &local, &parent);
        }
        for (uint32_t child : node.children)
            if (!AddTree(child, transform, depth + 1)) return false;
        return true;
    }

private:
    // Longer texture names than a Windows path can hold are refused.
    static constexpr size_t MAX_TEXTURE_NAME = 259;

    bool ReadMaterial(const XNode& node, XFileMaterial* m) const {
        NumberReader r{body, node};
        for (float& v : m->diffuse)
            if (!r.Float(&v)) return false;
        if (!r.Float(&m->power)) return false;
        for (float& v : m->specular)
            if (!r.Float(&v)) return false;
        for (float& v : m->emissive)
            if (!r.Float(&v)) return false;
        m->textureFile.clear();
        if (const XNode* texture = FindChild(tree, node, "TextureFilename")) {
            if (texture->strings.empty() || texture->strings[0].size() > MAX_TEXTURE_NAME) return false;
            m->textureFile = texture->strings[0];
        }
        return true;
    }

    // Each material object becomes one entry of the output however many
    // lists name it; a list entry costs only its index.
    bool MaterialIndex(uint32_t node, uint32_t* index) {
        auto found = materialOfNode.find(node);
        if (found != materialOfNode.end()) {
            *index = found->second;
            return true;
        }
        XFileMaterial material;
        if (!ReadMaterial(tree.nodes[node], &material)) return false;
        *index = (uint32_t)out->materials.size();
        out->materials.push_back(std::move(material));
        materialOfNode.emplace(node, *index);
        return true;
    }

    bool AddMesh(const XNode& node, const Matrix& transform) {
        NumberReader r{body, node};
        uint32_t vertexCount;
        if (!r.ListCount(&vertexCount, 3)) return false;
        if (vertexCount > MAX_VERTICES) return false;
        std::vector<Vector3> positions(vertexCount);
        for (Vector3& p : positions)
            if (!r.Float(&p.x) || !r.Float(&p.y) || !r.Float(&p.z)) return false;
        std::vector<Face> faces;
        std::vector<uint32_t> corners;
        if (!ReadFaces(r, vertexCount, &faces, &corners)) return false;

        // Normals, indexed per face corner.
        std::vector<Vector3> normalList;
        std::vector<uint32_t> normalCorners;
        const XNode* normalsNode = FindChild(tree, node, "MeshNormals");
        if (normalsNode) {
            NumberReader n{body, *normalsNode};
            uint32_t count;
            if (!n.ListCount(&count, 3) || count > MAX_VERTICES) return false;
            normalList.resize(count);
            for (Vector3& v : normalList)
                if (!n.Float(&v.x) || !n.Float(&v.y) || !n.Float(&v.z)) return false;
            std::vector<Face> normalFaces;
            if (!ReadFaces(n, count, &normalFaces, &normalCorners)) return false;
            if (normalFaces.size() != faces.size()) return false;
            for (size_t f = 0; f < faces.size(); f++)
                if (normalFaces[f].count != faces[f].count) return false;
        }

        std::vector<Vector2> texCoords(vertexCount, Vector2{0, 0});
        const XNode* texNode = FindChild(tree, node, "MeshTextureCoords");
        if (texNode) {
            NumberReader t{body, *texNode};
            uint32_t count;
            if (!t.ListCount(&count, 2) || count != vertexCount) return false;
            for (Vector2& v : texCoords)
                if (!t.Float(&v.x) || !t.Float(&v.y)) return false;
        }

        std::vector<uint32_t> colours(vertexCount, 0xFFFFFFFFu);
        const XNode* colourNode = FindChild(tree, node, "MeshVertexColors");
        if (colourNode) {
            NumberReader c{body, *colourNode};
            uint32_t count;
            if (!c.ListCount(&count, 5)) return false;
            for (uint32_t i = 0; i < count; i++) {
                uint32_t index;
                float rgba[4] = {0, 0, 0, 0};
                if (!c.Count(&index) || index >= vertexCount) return false;
                for (float& v : rgba)
                    if (!c.Float(&v)) return false;
                auto byte = [](float v) { return (uint32_t)std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
                colours[index] = byte(rgba[3]) << 24 | byte(rgba[0]) << 16 | byte(rgba[1]) << 8 | byte(rgba[2]);
            }
        }

        // Materials of this mesh and the material of each face.
        std::vector<uint32_t> faceMaterial(faces.size(), XFILE_NO_MATERIAL);
        uint32_t materialBase = (uint32_t)out->subsetMaterials.size();
        if (const XNode* list = FindChild(tree, node, "MeshMaterialList")) {
            NumberReader m{body, *list};
            uint32_t materialCount, indexCount;
            if (!m.Count(&materialCount) || !m.ListCount(&indexCount, 1)) return false;
            std::vector<uint32_t> materialNodes;
            for (uint32_t child : list->children) {
                if (child & CHILD_REFERENCE) {
                    auto found = namedMaterials.find(tree.references[child & ~CHILD_REFERENCE]);
                    if (found == namedMaterials.end()) return false;
                    materialNodes.push_back(found->second);
                } else if (SameName(tree.nodes[child].type, "Material")) {
                    materialNodes.push_back(child);
                }
            }
            if (materialNodes.size() < materialCount) return false;
            for (uint32_t i = 0; i < materialCount; i++) {
                uint32_t index;
                if (!MaterialIndex(materialNodes[i], &index)) return false;
                out->subsetMaterials.push_back(index);
            }
            // A list shorter than the faces repeats its last entry.
            uint32_t last = 0;
            for (uint32_t f = 0; f < indexCount; f++) {
                uint32_t index;
                if (!m.Count(&index) || index >= materialCount) return false;
                if (f < faces.size()) faceMaterial[f] = materialBase + index;
                last = index;
            }
            if (materialCount > 0)
                for (size_t f = indexCount; f < faces.size(); f++) faceMaterial[f] = materialBase + last;
        }

        // Positions meeting different normals are split: the first normal a
        // position meets keeps the original index, others get copies appended
        // in the order they are met.
        std::vector<uint32_t> vertexSource(vertexCount);
        constexpr uint32_t NO_NORMAL = 0xFFFFFFFFu;
        std::vector<uint32_t> vertexNormal(vertexCount, NO_NORMAL);
        for (uint32_t v = 0; v < vertexCount; v++) vertexSource[v] = v;
        std::vector<uint32_t> finalCorners(corners);
        if (normalsNode) {
            std::map<std::pair<uint32_t, uint32_t>, uint32_t> copies;
            for (size_t c = 0; c < corners.size(); c++) {
                uint32_t v = corners[c], n = normalCorners[c];
                if (vertexNormal[v] == NO_NORMAL) {
                    vertexNormal[v] = n;
                } else if (vertexNormal[v] != n) {
                    auto key = std::make_pair(v, n);
                    auto found = copies.find(key);
                    if (found != copies.end()) {
                        finalCorners[c] = found->second;
                    } else {
                        uint32_t copy = (uint32_t)vertexSource.size();
                        vertexSource.push_back(v);
                        vertexNormal.push_back(n);
                        copies.emplace(key, copy);
                        finalCorners[c] = copy;
                    }
                }
            }
        }

        Matrix normalMatrix, inverse;
        if (MatrixInverse(&inverse, nullptr, &transform))
            MatrixTranspose(&normalMatrix, &inverse);
        else
            MatrixIdentity(&normalMatrix);

        if (out->positions.size() + vertexSource.size() > MAX_VERTICES ||
            out->indices.size() / 3 + corners.size() > MAX_CORNERS)
            return false;
        uint32_t base = (uint32_t)out->positions.size();
        for (size_t v = 0; v < vertexSource.size(); v++) {
            uint32_t source = vertexSource[v];
            Vector3 p, n{0, 0, 0};
            Vec3TransformCoord(&p, &positions[source], &transform);
            if (vertexNormal[v] != NO_NORMAL) {
                Vec3TransformNormal(&n, &normalList[vertexNormal[v]], &normalMatrix);
                Vec3Normalize(&n, &n);
            }
            out->positions.push_back(p);
            out->normals.push_back(n);
            out->texCoords.push_back(texCoords[source]);
            out->colours.push_back(colours[source]);
        }
        out->hasNormals |= normalsNode != nullptr;
        out->hasTexCoords |= texNode != nullptr;
        out->hasColours |= colourNode != nullptr;

        // Polygons become fans in face order.
        for (size_t f = 0; f < faces.size(); f++) {
            const Face& face = faces[f];
            for (uint32_t k = 2; k < face.count; k++) {
                out->indices.push_back(base + finalCorners[face.first]);
                out->indices.push_back(base + finalCorners[face.first + k - 1]);
                out->indices.push_back(base + finalCorners[face.first + k]);
                out->attributes.push_back(faceMaterial[f]);
            }
        }
        return true;
    }

    const Body& body;
    const XTree& tree;
    XFileMesh* out;
    std::map<std::string_view, uint32_t> namedMaterials;
    std::map<uint32_t, uint32_t> materialOfNode;
};

bool ParseBody(const uint8_t* data, size_t size, bool binary, bool doubles, XFileMesh* out) {
    Body body{data, size, binary, doubles};
    XTree tree;
    TreeParser parser(Lexer(data, size, binary, doubles, 0, false), &tree);
    if (!parser.ParseFile()) return false;
    XFileMesh mesh;
    MeshBuilder builder(body, tree, &mesh);
    Matrix identity;
    MatrixIdentity(&identity);
    for (uint32_t root : tree.roots)
        if (!builder.AddTree(root, identity, 0)) return false;
    *out = std::move(mesh);
    return true;
}

}  // namespace

bool ParseXFile(const uint8_t* data, size_t size, XFileMesh* out) {
    if (size < 16 || std::memcmp(data, "xof ", 4) != 0) return false;
    std::string_view format((const char*)data + 8, 4);
    std::string_view floatSize((const char*)data + 12, 4);
    bool doubles;
    if (floatSize == "0032")
        doubles = false;
    else if (floatSize == "0064")
        doubles = true;
    else
        return false;
    bool binary, compressed;
    if (format == "txt ")
        binary = false, compressed = false;
    else if (format == "bin ")
        binary = true, compressed = false;
    else if (format == "tzip")
        binary = false, compressed = true;
    else if (format == "bzip")
        binary = true, compressed = true;
    else
        return false;
    if (!compressed) return ParseBody(data + 16, size - 16, binary, doubles, out);
    std::vector<uint8_t> body;
    if (!InflateMszip(data + 16, size - 16, &body)) return false;
    return ParseBody(body.data(), body.size(), binary, doubles, out);
}

bool LoadXFile(const std::string& hostPath, XFileMesh* out) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(hostPath, &bytes)) return false;
    return ParseXFile(bytes.data(), bytes.size(), out);
}
