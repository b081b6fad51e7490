// The emulated fixed-function state and the shader that draws with it, one
// program of it for each combination of the fragment switches in use.
#include "platform/gfx/device.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Both stages compute fog the same way: per vertex for vertex fog, per
// pixel for table fog. The version line and this part come first in each.
const char* const shaderPrelude = R"(#version 330 core
uniform vec3 uFogParams;

float FogFactor(int mode, float d) {
    if (mode == 3) {
        float range = uFogParams.y - uFogParams.x;
        return range != 0.0 ? (uFogParams.y - d) / range : (d < uFogParams.y ? 1.0 : 0.0);
    }
    if (mode == 1) return exp(-d * uFogParams.z);
    if (mode == 2) { float t = d * uFogParams.z; return exp(-t * t); }
    return 1.0;
}
)";

// Moves one vertex to clip space and lights it. Pretransformed vertices skip matrices, lighting
// and vertex fog: w is rebuilt as 1 / rhw and multiplied back into the position, so the
// perspective divide cancels it. With rhw 0.5, w is 2 and an ndc x of 0.25 goes out as 0.5, which
// divides back to 0.25. Lighting runs in view space, so light positions and directions must arrive
// already transformed by the view matrix. A light position with w = 0 marks a directional light.
// The location numbers of the inputs must match the attribute indices set up in Draw.
const char* const vertexShaderSource = R"(layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;
layout(location = 3) in vec2 aTexCoord;

uniform bool uPretransformed;
uniform vec4 uScreen;
uniform vec2 uPixelOffset;
uniform vec2 uClipOffset;
uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform bool uNormalize;
uniform bool uHasNormal;
uniform bool uHasDiffuse;
uniform bool uLighting;
uniform vec3 uAmbient;
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialEmissive;
uniform ivec3 uVertexSources;
uniform int uLightCount;
uniform vec4 uLightPosition[8];
uniform vec3 uLightDirection[8];
uniform vec3 uLightDiffuse[8];
uniform vec3 uLightAmbient[8];
uniform vec4 uLightAttenuation[8];
uniform int uVertexFog;

out vec4 vColour;
flat out vec4 vColourFlat;
out vec2 vTexCoord;
out float vFog;
out float vDepth;


void main() {
    vec4 vertexColour = uHasDiffuse ? aDiffuse : vec4(1.0);
    vTexCoord = aTexCoord;
    if (uPretransformed) {
        // Screen pixels with integer pixel centres; rhw carries 1/w for
        // perspective-correct interpolation.
        float w = aPosition.w > 0.0 ? 1.0 / aPosition.w : 1.0;
        vec2 p = (aPosition.xy + uPixelOffset - uScreen.xy) / uScreen.zw;
        vec2 ndc = vec2(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0);
        gl_Position = vec4(ndc * w, (aPosition.z * 2.0 - 1.0) * w, w);
        vColour = vertexColour;
        vColourFlat = vertexColour;
        vFog = 1.0;
        vDepth = 0.0;
        return;
    }
    vec4 viewPosition = uWorldView * vec4(aPosition.xyz, 1.0);
    vec4 clip = uProjection * viewPosition;
    // Depth 0..w as the game's projection gives it, -w..w as OpenGL clips;
    // x and y move by the half pixel between the two pixel-centre rules.
    clip.z = 2.0 * clip.z - clip.w;
    clip.xy += uClipOffset * clip.w;
    gl_Position = clip;

    vec4 colour = vertexColour;
    if (uLighting) {
        vec4 diffuse = (uVertexSources.x != 0 && uHasDiffuse) ? aDiffuse : uMaterialDiffuse;
        vec4 ambient = (uVertexSources.y != 0 && uHasDiffuse) ? aDiffuse : uMaterialAmbient;
        vec4 emissive = (uVertexSources.z != 0 && uHasDiffuse) ? aDiffuse : uMaterialEmissive;
        vec3 ambientSum = uAmbient;
        vec3 diffuseSum = vec3(0.0);
        vec3 n = uNormalMatrix * aNormal;
        if (uNormalize) {
            float len = length(n);
            if (len > 0.0) n /= len;
        }
        for (int i = 0; i < uLightCount; ++i) {
            vec3 toLight;
            float attenuation = 1.0;
            if (uLightPosition[i].w != 0.0) {
                vec3 offset = uLightPosition[i].xyz - viewPosition.xyz;
                float d = length(offset);
                vec4 a = uLightAttenuation[i];
                if (d > a.w) continue;
                attenuation = 1.0 / max(a.x + a.y * d + a.z * d * d, 1e-6);
                toLight = d > 0.0 ? offset / d : vec3(0.0);
            } else {
                toLight = uLightDirection[i];
            }
            ambientSum += attenuation * uLightAmbient[i];
            if (uHasNormal) diffuseSum += attenuation * uLightDiffuse[i] * max(dot(n, toLight), 0.0);
        }
        colour.rgb = clamp(emissive.rgb + ambient.rgb * ambientSum + diffuse.rgb * diffuseSum, 0.0, 1.0);
        colour.a = clamp(diffuse.a, 0.0, 1.0);
    }
    vColour = colour;
    vColourFlat = colour;
    vDepth = viewPosition.z;
    vFog = uVertexFog != 0 ? clamp(FogFactor(uVertexFog, viewPosition.z), 0.0, 1.0) : 1.0;
}
)";

// The fragment shader's switches (texture, shading, the stage operations,
// the alpha test and fog) are constants of each program rather than
// uniforms: a software rasteriser runs every branch of a uniform test for
// every pixel, so one program per combination draws several times faster.
// FragmentSettings writes them in front of this source.
const char* const fragmentShaderSource = R"(in vec4 vColour;
flat in vec4 vColourFlat;
in vec2 vTexCoord;
in float vFog;
in float vDepth;

uniform sampler2D uTexture;
uniform float uAlphaRef;
uniform vec3 uFogColour;

out vec4 fragColour;


vec4 Argument(int which, vec4 current, vec4 texel) { return which == 2 ? texel : current; }

vec4 Operation(ivec3 stage, vec4 current, vec4 texel) {
    vec4 a = Argument(stage.y, current, texel);
    vec4 b = Argument(stage.z, current, texel);
    if (stage.x == 2) return a;
    if (stage.x == 3) return b;
    if (stage.x == 4) return a * b;
    if (stage.x == 5) return a * b * 2.0;
    if (stage.x == 6) return a * b * 4.0;
    if (stage.x == 7) return a + b;
    return current;
}

bool Passes(int func, float value, float reference) {
    if (func == 1) return false;
    if (func == 2) return value < reference;
    if (func == 3) return value == reference;
    if (func == 4) return value <= reference;
    if (func == 5) return value > reference;
    if (func == 6) return value != reference;
    if (func == 7) return value >= reference;
    return true;
}

void main() {
    vec4 current = uFlat ? vColourFlat : vColour;
    vec4 texel = uHasTexture ? texture(uTexture, vTexCoord) : vec4(1.0);
    vec3 rgb = clamp(Operation(uColourStage, current, texel).rgb, 0.0, 1.0);
    float alpha = uColourStage.x == 1 ? current.a : clamp(Operation(uAlphaStage, current, texel).a, 0.0, 1.0);
    if (uAlphaTest && !Passes(uAlphaFunc, floor(alpha * 255.0 + 0.5), uAlphaRef)) discard;
    if (uFogOn) {
        float f = uTableFog != 0 ? clamp(FogFactor(uTableFog, vDepth), 0.0, 1.0) : vFog;
        rgb = mix(uFogColour, rgb, f);
    }
    fragColour = vec4(rgb, alpha);
}
)";

// Groups of state that OpenGL has not been told about yet. The setters add bits, ApplyState sends
// the marked groups and then clears the word, and all bits set means send everything. The raster
// and sampler bits stand for context or sampler object state and hold for all programs; the groups
// in UNIFORM_GROUPS are tracked per program as well.
enum : uint32_t {
    DIRTY_RASTER = 1u << 0,
    DIRTY_TRANSFORM = 1u << 1,
    DIRTY_LIGHTS = 1u << 2,
    DIRTY_MATERIAL = 1u << 3,
    DIRTY_LIGHTING = 1u << 4,
    DIRTY_FOG = 1u << 5,
    DIRTY_STAGE = 1u << 6,
    DIRTY_SAMPLER = 1u << 7,
    DIRTY_TEXTURE = 1u << 8,
    DIRTY_ALPHA_TEST = 1u << 9,
    DIRTY_VIEWPORT = 1u << 10,
};

// Maps a render state to the group ApplyState must send again. A new render state that needs a
// uniform or an OpenGL call has to be listed here, or a change to it stays in the record until
// something else marks its group. States that fall to the default, such as RS_SPECULARENABLE, are
// recorded without being sent.
uint32_t DirtyOfRenderState(GfxRenderState s) {
    switch (s) {
    case RS_ZENABLE:
    case RS_FILLMODE:
    case RS_ZWRITEENABLE:
    case RS_SRCBLEND:
    case RS_DESTBLEND:
    case RS_CULLMODE:
    case RS_ZFUNC:
    case RS_ALPHABLENDENABLE:
        return DIRTY_RASTER;
    case RS_SHADEMODE:
    case RS_ALPHATESTENABLE:
    case RS_ALPHAREF:
    case RS_ALPHAFUNC:
        // Shading mode, test switch and test function reach the shader through FragmentKey, which
        // ApplyState computes on each call whatever the dirty bits say. RS_ALPHAREF is the one of
        // these four that travels as a uniform.
        return DIRTY_ALPHA_TEST;
    case RS_FOGENABLE:
    case RS_FOGCOLOR:
    case RS_FOGTABLEMODE:
    case RS_FOGSTART:
    case RS_FOGEND:
    case RS_FOGDENSITY:
    case RS_FOGVERTEXMODE:
        return DIRTY_FOG;
    case RS_LIGHTING:
    case RS_AMBIENT:
    case RS_COLORVERTEX:
    case RS_NORMALIZENORMALS:
    case RS_DIFFUSEMATERIALSOURCE:
    case RS_AMBIENTMATERIALSOURCE:
    case RS_EMISSIVEMATERIALSOURCE:
        return DIRTY_LIGHTING;
    default:
        return 0;
    }
}

// Values outside the list become GL_ONE instead of failing, since SetRenderState accepts any
// value.
GLenum GlFactor(uint32_t f) {
    switch (f) {
    case FACTOR_ZERO: return GL_ZERO;
    case FACTOR_ONE: return GL_ONE;
    case FACTOR_SRCCOLOR: return GL_SRC_COLOR;
    case FACTOR_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case FACTOR_SRCALPHA: return GL_SRC_ALPHA;
    case FACTOR_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case FACTOR_DESTALPHA: return GL_DST_ALPHA;
    case FACTOR_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case FACTOR_DESTCOLOR: return GL_DST_COLOR;
    case FACTOR_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case FACTOR_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

// Used for the depth test; the alpha function keeps its own numbers and is evaluated in the
// fragment shader. Unknown values pass always.
GLenum GlCompare(uint32_t f) {
    switch (f) {
    case CMP_NEVER: return GL_NEVER;
    case CMP_LESS: return GL_LESS;
    case CMP_EQUAL: return GL_EQUAL;
    case CMP_LESSEQUAL: return GL_LEQUAL;
    case CMP_GREATER: return GL_GREATER;
    case CMP_NOTEQUAL: return GL_NOTEQUAL;
    case CMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLenum GlAddress(uint32_t a) {
    switch (a) {
    case TADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case TADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

// The default stands for the fan. Draw has already refused values outside the enum by the time it
// calls this.
GLenum GlPrimitive(GfxPrimitive p) {
    switch (p) {
    case PT_POINTLIST: return GL_POINTS;
    case PT_LINELIST: return GL_LINES;
    case PT_LINESTRIP: return GL_LINE_STRIP;
    case PT_TRIANGLELIST: return GL_TRIANGLES;
    case PT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    default: return GL_TRIANGLE_FAN;
    }
}

// Number of vertices, or of indices in an indexed draw, that count primitives use up. Two
// triangles need 6 as a list but 4 as a strip or fan. Callers cap count at MAX_PRIMITIVES, so the
// largest product, 3 * 2^24 = 50331648, fits in 32 bits. A zero count still gives 1 or 2 for
// strips and fans, which is why Draw tests the primitive count separately.
uint32_t VerticesOf(GfxPrimitive p, uint32_t count) {
    switch (p) {
    case PT_POINTLIST: return count;
    case PT_LINELIST: return count * 2;
    case PT_LINESTRIP: return count + 1;
    case PT_TRIANGLELIST: return count * 3;
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN: return count + 2;
    default: return 0;
    }
}

// Byte offsets of the parts of a vertex; -1 for parts it has not.
struct VertexLayout {
    int normal = -1, diffuse = -1, texCoord = -1;
    // Floats in the position: 3, or 4 when rhw follows.
    int positionSize = 3;
    // Bytes the format needs; the smallest stride Draw accepts.
    uint32_t size = 0;
};

// Walks the parts in their fixed memory order and adds up offsets. XYZ, NORMAL, DIFFUSE and TEX1
// together give normal 12, diffuse 24, texCoord 28 and size 36. If both position flags are set,
// XYZRHW wins.
VertexLayout LayoutOf(uint32_t fvf) {
    VertexLayout l;
    uint32_t offset = 0;
    if (fvf & FVF_XYZRHW) {
        l.positionSize = 4;
        offset = 16;
    } else {
        offset = 12;
    }
    if (fvf & FVF_NORMAL) {
        l.normal = (int)offset;
        offset += 12;
    }
    if (fvf & FVF_DIFFUSE) {
        l.diffuse = (int)offset;
        offset += 4;
    }
    // The second colour has no shader input, but its 4 bytes must be stepped over or the texture
    // coordinates would be read from the wrong place.
    if (fvf & FVF_SPECULAR) offset += 4;
    // Bits 8 to 11 are read as a number of coordinate pairs, so FVF_TEX1 gives 1 and FVF_TEX2
    // gives 2. The first pair is the one passed to the shader; later ones just add 8 bytes each to
    // the size.
    uint32_t sets = (fvf >> 8) & 0xF;
    if (sets > 0) {
        l.texCoord = (int)offset;
        offset += 8 * sets;
    }
    l.size = offset;
    return l;
}

// Splits an ARGB word into floats from 0 to 1: 0xFF804000 becomes r 0.502, g 0.251, b 0 and a 1.
GfxColour ColourOf(uint32_t argb) {
    return {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
            ((argb >> 24) & 0xFF) / 255.0f};
}

// Starting size of the vertex and index streaming buffers, 4 MiB. Draw enlarges a buffer when a
// single draw needs more than its capacity.
const size_t STREAM_BYTES = 4u << 20;
// More than any one draw of the game; keeps vertex counts far from overflow.
const uint32_t MAX_PRIMITIVES = 1u << 24;

// Writes into a part of a streaming buffer that no queued draw reads: the
// buffer is only ever appended to and replaced whole when full. Mapping
// without synchronisation keeps the renderer from finishing the frame so
// far before every small draw.
void StreamInto(GLenum target, size_t offset, size_t bytes, const void* data) {
    // The unsynchronised flag is a promise that no pending draw reads this range. The caller keeps
    // it by writing behind the last used offset, or at 0 right after giving the buffer new storage
    // with glBufferData.
    void* out = glMapBufferRange(target, (GLintptr)offset, (GLsizeiptr)bytes,
                                 GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (out) {
        std::memcpy(out, data, bytes);
        // OpenGL does not allow drawing from a buffer while it is mapped this way, so the
        // unmapping has to come before the draw call.
        glUnmapBuffer(target);
    } else {
        // When mapping fails the data still gets through; glBufferSubData orders itself against
        // queued draws, at the cost of a possible wait.
        glBufferSubData(target, (GLintptr)offset, (GLsizeiptr)bytes, data);
    }
}

}  // namespace

// The OpenGL objects behind the device together with a memory of what was last sent to them. That
// memory is what lets ApplyState and Draw skip calls, so it has to be invalidated through
// ForgetGlState when other code changes the context.
struct GfxDevice::Pipeline {
    struct Uniforms {
        // Uniform locations in one linked program. A uniform the linker dropped, for example
        // uTexture in a program that never samples, has location -1, and OpenGL ignores values
        // sent there.
        GLint pretransformed, screen, pixelOffset, clipOffset, worldView, projection, normalMatrix, normalize, hasNormal,
            hasDiffuse, lighting, ambient, materialDiffuse, materialAmbient, materialEmissive, vertexSources,
            lightCount, lightPosition, lightDirection, lightDiffuse, lightAmbient, lightAttenuation, vertexFog,
            fogParams, texture, alphaRef, fogColour;
    };
    // One linked program per combination of the fragment switches, made when
    // a draw first needs it. Uniform values belong to a program, so each
    // one notes the uniform groups that changed while others drew.
    struct Program {
        // The packed switches from FragmentKey this program was built for; UseProgramFor searches
        // by it.
        uint32_t key;
        GLuint name;
        Uniforms u;
        // DIRTY_ bits for uniform groups whose values here are out of date. They are merged into
        // the device's dirty word when the program is next selected.
        uint32_t stale;
    };
    static bool Link(GLuint vertexShader, uint32_t key, Program* out);

    GLuint vertexShader = 0;
    std::vector<Program> programs;
    // An index into programs rather than a pointer, because adding a program can move the vector's
    // storage. It is -1 until CreatePipeline has linked the first one.
    int current = -1;
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    // Carries the stage's filter and address modes. A bound sampler object overrides the
    // parameters stored in a texture, so these settings stay with the stage when textures are
    // swapped.
    GLuint sampler = 0;
    // Gets the destination texture attached as its colour target in CopyBackBufferRect.
    GLuint copyFramebuffer = 0;
    size_t vertexCapacity = STREAM_BYTES;
    size_t indexCapacity = STREAM_BYTES;
    // First byte behind the data written since the buffer last got new storage; the next draw
    // starts here, after rounding up.
    size_t vertexOffset = 0;
    size_t indexOffset = 0;

    // The vertex attribute set-up last made, and per-draw uniforms last sent.
    bool rebind = true;  // program, vertex arrays, sampler and unit to bind again
    // The starting value is a format no real vertex uses, which forces the attribute set-up on the
    // first draw.
    uint32_t layoutFvf = 0xFFFFFFFFu;
    uint32_t layoutStride = 0;
    // What the current program holds for these three flags: 0, 1, or -1 for unknown. Unknown never
    // equals the wanted value, so the flag is sent.
    int pretransformed = -1, hasNormal = -1, hasDiffuse = -1;

    Uniforms u{};  // the current program's locations
};

namespace {

// Compiles one stage from three pieces joined in order and returns its name, or 0 after logging
// the compiler's message. The caller owns the shader.
GLuint CompileShader(GLenum type, const char* settings, const char* source) {
    GLuint shader = glCreateShader(type);
    // GLSL wants the #version line ahead of everything else, so the prelude must stay first. The
    // settings come before the source because the source uses their constants; the vertex stage
    // passes an empty string for them.
    const char* sources[3] = {shaderPrelude, settings, source};
    glShaderSource(shader, 3, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "shader: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The uniform groups: what a program must be sent again after others drew.
constexpr uint32_t UNIFORM_GROUPS = DIRTY_VIEWPORT | DIRTY_TRANSFORM | DIRTY_LIGHTS | DIRTY_MATERIAL | DIRTY_LIGHTING |
                                    DIRTY_FOG | DIRTY_STAGE | DIRTY_TEXTURE | DIRTY_ALPHA_TEST;

// Table fog wins over vertex fog; a mode past FOG_LINEAR is no fog.
void FogModes(const uint32_t* rs, uint32_t* table, uint32_t* vertex) {
    // With fog on, table mode FOG_LINEAR and vertex mode FOG_EXP give table FOG_LINEAR and vertex
    // FOG_NONE. If the table mode is out of range it counts as FOG_NONE, and the vertex mode then
    // gets its chance.
    bool on = rs[RS_FOGENABLE] != 0;
    *table = on && rs[RS_FOGTABLEMODE] <= FOG_LINEAR ? rs[RS_FOGTABLEMODE] : FOG_NONE;
    *vertex = on && *table == FOG_NONE && rs[RS_FOGVERTEXMODE] <= FOG_LINEAR ? rs[RS_FOGVERTEXMODE] : FOG_NONE;
}

// The fragment switches of the state, packed: only what changes the
// shader's result goes in, so equal results share a program. Operations
// past TOP_ADD pass the colour on, as do arguments other than the texture,
// and alpha functions outside 1-7 always pass.
uint32_t FragmentKey(const GfxDeviceState& s) {
    // Bit layout: 0 texture, 1 flat shading, 2-4 colour operation, 5 and 6 its arguments, 7-9
    // alpha operation, 10 and 11 its arguments, 12 alpha test, 13-15 its function, 16 fog, 17-18
    // table fog mode. The default state without a texture gives 4 << 2 | 1 << 5 | 2 << 7 | 1 << 10
    // = 0x530. FragmentSettings unpacks the same positions, so the two must change together.
    const uint32_t* rs = s.renderStates;
    const uint32_t* ts = s.stageStates;
    // Folds values outside 1 to 7 to 0, which the shader's Operation and Passes treat as "pass the
    // colour on" and "always pass".
    auto op = [](uint32_t o) { return o >= 1 && o <= 7 ? o : 0u; };
    auto texel = [](uint32_t a) { return a == TA_TEXTURE ? 1u : 0u; };
    uint32_t table, vertex;
    FogModes(rs, &table, &vertex);
    const bool fog = table != FOG_NONE || vertex != FOG_NONE;
    const bool alphaTest = rs[RS_ALPHATESTENABLE] != 0;
    uint32_t key = 0;
    // A texture without an OpenGL name counts as no texture, so the shader uses white instead of
    // sampling.
    key |= (s.texture && s.texture->Name()) ? 1u : 0u;
    key |= (rs[RS_SHADEMODE] == SHADE_FLAT ? 1u : 0u) << 1;
    key |= op(ts[TSS_COLOROP]) << 2 | texel(ts[TSS_COLORARG1]) << 5 | texel(ts[TSS_COLORARG2]) << 6;
    key |= op(ts[TSS_ALPHAOP]) << 7 | texel(ts[TSS_ALPHAARG1]) << 10 | texel(ts[TSS_ALPHAARG2]) << 11;
    key |= (alphaTest ? 1u : 0u) << 12;
    // The function goes in only while the test is on; otherwise changing it with the test off
    // would build a second program with identical results.
    key |= (alphaTest ? op(rs[RS_ALPHAFUNC]) : 0u) << 13;  // CMP_ALWAYS passes as 0 does
    key |= (fog ? 1u : 0u) << 16;
    // With vertex fog these bits stay 0 while bit 16 is set, which tells the shader to take the
    // interpolated vFog. The vertex mode itself is a uniform of the vertex shader and needs no
    // place in the key.
    key |= (fog ? table : 0u) << 17;
    return key;
}

// The key's switches as the constants the fragment source reads.
std::string FragmentSettings(uint32_t key) {
    // Turns one bit of the key into a GLSL bool literal.
    auto flag = [&](int bit) { return (key >> bit) & 1u ? "true" : "false"; };
    // Gives 2 for the texel and 1 for the current colour, the numbers the shader's Argument
    // function tests for.
    auto arg = [&](int bit) { return (key >> bit) & 1u ? 2u : 1u; };
    char text[512];
    std::snprintf(text, sizeof text,
                  "const bool uHasTexture = %s;\n"
                  "const bool uFlat = %s;\n"
                  "const ivec3 uColourStage = ivec3(%u, %u, %u);\n"
                  "const ivec3 uAlphaStage = ivec3(%u, %u, %u);\n"
                  "const bool uAlphaTest = %s;\n"
                  "const int uAlphaFunc = %u;\n"
                  "const bool uFogOn = %s;\n"
                  "const int uTableFog = %u;\n",
                  flag(0), flag(1), (key >> 2) & 7u, arg(5), arg(6), (key >> 7) & 7u, arg(10), arg(11), flag(12),
                  (key >> 13) & 7u, flag(16), (key >> 17) & 3u);
    return text;
}

// Fills the record with the defaults listed in device.h. It overwrites the texture pointer without
// releasing it, so it must not run on a record with a texture bound; CreatePipeline calls it
// before anything can be bound.
void DefaultState(GfxDeviceState* s, int width, int height) {
    // What is not set below stays zero: all lights are off, and specular and emissive colours are
    // black.
    std::memset(s, 0, sizeof *s);
    uint32_t* rs = s->renderStates;
    rs[RS_ZENABLE] = 1;
    rs[RS_FILLMODE] = FILL_SOLID;
    rs[RS_SHADEMODE] = SHADE_GOURAUD;
    rs[RS_ZWRITEENABLE] = 1;
    rs[RS_ALPHATESTENABLE] = 0;
    rs[RS_SRCBLEND] = FACTOR_ONE;
    rs[RS_DESTBLEND] = FACTOR_ZERO;
    rs[RS_CULLMODE] = CULL_CCW;
    rs[RS_ZFUNC] = CMP_LESSEQUAL;
    rs[RS_ALPHAREF] = 0;
    rs[RS_ALPHAFUNC] = CMP_ALWAYS;
    rs[RS_ALPHABLENDENABLE] = 0;
    rs[RS_FOGENABLE] = 0;
    rs[RS_SPECULARENABLE] = 0;
    rs[RS_FOGCOLOR] = 0;
    rs[RS_FOGTABLEMODE] = FOG_NONE;
    rs[RS_FOGSTART] = FloatToState(0.0f);
    rs[RS_FOGEND] = FloatToState(1.0f);
    rs[RS_FOGDENSITY] = FloatToState(1.0f);
    rs[RS_LIGHTING] = 1;
    rs[RS_AMBIENT] = 0;
    rs[RS_FOGVERTEXMODE] = FOG_NONE;
    rs[RS_COLORVERTEX] = 1;
    rs[RS_NORMALIZENORMALS] = 0;
    rs[RS_DIFFUSEMATERIALSOURCE] = MCS_COLOR1;
    rs[RS_AMBIENTMATERIALSOURCE] = MCS_MATERIAL;
    rs[RS_EMISSIVEMATERIALSOURCE] = MCS_MATERIAL;
    uint32_t* ts = s->stageStates;
    ts[TSS_COLOROP] = TOP_MODULATE;
    ts[TSS_COLORARG1] = TA_TEXTURE;
    ts[TSS_COLORARG2] = TA_CURRENT;
    ts[TSS_ALPHAOP] = TOP_SELECTARG1;
    ts[TSS_ALPHAARG1] = TA_TEXTURE;
    ts[TSS_ALPHAARG2] = TA_CURRENT;
    ts[TSS_ADDRESSU] = TADDRESS_WRAP;
    ts[TSS_ADDRESSV] = TADDRESS_WRAP;
    ts[TSS_MAGFILTER] = TEXF_POINT;
    ts[TSS_MINFILTER] = TEXF_POINT;
    ts[TSS_MIPFILTER] = TEXF_NONE;
    for (Matrix& m : s->transforms) MatrixIdentity(&m);
    // A light enabled before SetLight describes it shines white along +z.
    for (GfxLight& l : s->lights) {
        l.type = LIGHT_DIRECTIONAL;
        l.diffuse = {1, 1, 1, 0};
        l.direction = {0, 0, 1};
    }
    s->material.diffuse = {1, 1, 1, 1};
    s->material.ambient = {1, 1, 1, 1};
    s->viewport = {0, 0, width, height, 0.0f, 1.0f};
    s->texture = nullptr;
}

}  // namespace

// Builds the program for one key around the shared vertex shader and fills out. On success the new
// program is left bound. On failure it logs, frees what it made and returns false.
bool GfxDevice::Pipeline::Link(GLuint vertexShader, uint32_t key, Program* out) {
    const std::string settings = FragmentSettings(key);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, settings.c_str(), fragmentShaderSource);
    if (!fs) return false;
    GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Detaching lets the one vertex shader be linked into further programs, while the fragment
    // shader belongs to this program alone and is finished with after linking.
    glDetachShader(program, vertexShader);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "shader program: %s", log);
        glDeleteProgram(program);
        return false;
    }
    // glUniform calls act on the bound program, so this must come before the texture unit is set
    // below.
    glUseProgram(program);
    auto at = [&](const char* name) { return glGetUniformLocation(program, name); };
    Uniforms& u = out->u;
    u.pretransformed = at("uPretransformed");
    u.screen = at("uScreen");
    u.pixelOffset = at("uPixelOffset");
    u.clipOffset = at("uClipOffset");
    u.worldView = at("uWorldView");
    u.projection = at("uProjection");
    u.normalMatrix = at("uNormalMatrix");
    u.normalize = at("uNormalize");
    u.hasNormal = at("uHasNormal");
    u.hasDiffuse = at("uHasDiffuse");
    u.lighting = at("uLighting");
    u.ambient = at("uAmbient");
    u.materialDiffuse = at("uMaterialDiffuse");
    u.materialAmbient = at("uMaterialAmbient");
    u.materialEmissive = at("uMaterialEmissive");
    u.vertexSources = at("uVertexSources");
    u.lightCount = at("uLightCount");
    u.lightPosition = at("uLightPosition");
    u.lightDirection = at("uLightDirection");
    u.lightDiffuse = at("uLightDiffuse");
    u.lightAmbient = at("uLightAmbient");
    u.lightAttenuation = at("uLightAttenuation");
    u.vertexFog = at("uVertexFog");
    u.fogParams = at("uFogParams");
    u.texture = at("uTexture");
    u.alphaRef = at("uAlphaRef");
    u.fogColour = at("uFogColour");
    // The sampler reads texture unit 0 for the life of the program; ApplyState never sends this
    // value again.
    glUniform1i(u.texture, 0);
    out->key = key;
    out->name = program;
    // A fresh program's uniforms are all zero, so its first use has to send all groups.
    out->stale = UNIFORM_GROUPS;
    return true;
}

// Needs a current context and the back buffer size already set, as the default viewport takes it.
// On false the pipeline may be half built; DestroyPipeline skips names that are still 0 and so can
// take down such a partial one.
bool GfxDevice::CreatePipeline() {
    pipeline = new Pipeline;
    Pipeline& p = *pipeline;
    p.vertexShader = CompileShader(GL_VERTEX_SHADER, "", vertexShaderSource);
    if (!p.vertexShader) return false;
    // The program of the starting state proves the sources at once.
    DefaultState(&state, width, height);
    Pipeline::Program first{};
    if (!Pipeline::Link(p.vertexShader, FragmentKey(state), &first)) return false;
    p.programs.push_back(first);
    p.current = 0;
    p.u = first.u;

    glGenVertexArrays(1, &p.vao);
    // The vertex array object records the index buffer binding and the attribute set-up, so it has
    // to be bound before either is made.
    glBindVertexArray(p.vao);
    glGenBuffers(1, &p.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, p.vertexBuffer);
    // Reserves storage without filling it; StreamInto writes the contents draw by draw.
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)p.vertexCapacity, nullptr, GL_STREAM_DRAW);
    glGenBuffers(1, &p.indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)p.indexCapacity, nullptr, GL_STREAM_DRAW);
    glGenSamplers(1, &p.sampler);
    glBindSampler(0, p.sampler);
    glActiveTexture(GL_TEXTURE0);
    glGenFramebuffers(1, &p.copyFramebuffer);
    // Flat shading takes the colour of each triangle's first vertex.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    DefaultState(&state, width, height);
    dirty = 0xFFFFFFFFu;
    // glGetError also reports errors raised by earlier calls, so a failure in any of the set-up
    // calls above makes the creation fail.
    return glGetError() == GL_NO_ERROR;
}

// Takes the OpenGL side down and cuts the surviving textures loose. With contextCurrent false no
// OpenGL delete call is made and only memory is released.
void GfxDevice::DestroyPipeline(bool contextCurrent) {
    // Textures still held by their owners outlive the device; they become
    // empty shells whose Release only frees memory.
    for (GfxTexture* t : textures) {
        // Clearing the device pointer before any Release matters: the destructor of a texture then
        // no longer calls ForgetTexture, which would use the context and search the list being
        // emptied.
        if (t->name && contextCurrent) glDeleteTextures(1, &t->name);
        t->name = 0;
        t->device = nullptr;
    }
    textures.clear();
    // Gives back the reference that binding took. The record is cleared first so that it never
    // points at a deleted texture.
    if (state.texture) {
        GfxTexture* t = state.texture;
        state.texture = nullptr;
        t->Release();
    }
    if (!pipeline) return;
    Pipeline& p = *pipeline;
    if (contextCurrent) {
        for (const Pipeline::Program& program : p.programs) glDeleteProgram(program.name);
        if (p.vertexShader) glDeleteShader(p.vertexShader);
        if (p.vao) glDeleteVertexArrays(1, &p.vao);
        if (p.vertexBuffer) glDeleteBuffers(1, &p.vertexBuffer);
        if (p.indexBuffer) glDeleteBuffers(1, &p.indexBuffer);
        if (p.sampler) glDeleteSamplers(1, &p.sampler);
        if (p.copyFramebuffer) glDeleteFramebuffers(1, &p.copyFramebuffer);
    }
    delete pipeline;
    pipeline = nullptr;
}

// --- State record -----------------------------------------------------------

int32_t GfxDevice::SetRenderState(GfxRenderState which, uint32_t value) {
    if (which < 0 || which >= RS_COUNT) return GFX_FAIL;
    ++stateWrites;
    // Writing the value a state already has is counted in stateWrites but marks nothing, so
    // repeated settings cost no OpenGL calls.
    if (state.renderStates[which] != value) {
        state.renderStates[which] = value;
        dirty |= DirtyOfRenderState(which);
    }
    return GFX_OK;
}

uint32_t GfxDevice::GetRenderState(GfxRenderState which) const {
    return which >= 0 && which < RS_COUNT ? state.renderStates[which] : 0;
}

// Shares the counting and change test of SetRenderState. Stages other than 0 fail.
int32_t GfxDevice::SetTextureStageState(int stage, GfxTextureStageState which, uint32_t value) {
    if (stage != 0 || which < 0 || which >= TSS_COUNT) return GFX_FAIL;
    ++stateWrites;
    if (state.stageStates[which] != value) {
        state.stageStates[which] = value;
        // Relies on the enum's order: from TSS_ADDRESSU on the states belong to the sampler
        // object, the ones before it to the stage operations. Those operations reach the shader
        // through FragmentKey.
        dirty |= which >= TSS_ADDRESSU ? DIRTY_SAMPLER : DIRTY_STAGE;
    }
    return GFX_OK;
}

uint32_t GfxDevice::GetTextureStageState(int stage, GfxTextureStageState which) const {
    return stage == 0 && which >= 0 && which < TSS_COUNT ? state.stageStates[which] : 0;
}

// Copies the matrix and marks it changed without comparing, unlike the render states.
int32_t GfxDevice::SetTransform(GfxTransform which, const Matrix* matrix) {
    if (which < 0 || which >= TS_COUNT || !matrix) return GFX_FAIL;
    state.transforms[which] = *matrix;
    dirty |= DIRTY_TRANSFORM;
    // Lights are sent in view space, so a new view matrix makes the sent positions and directions
    // wrong even if no light changed.
    if (which == TS_VIEW) dirty |= DIRTY_LIGHTS;
    return GFX_OK;
}

int32_t GfxDevice::GetTransform(GfxTransform which, Matrix* matrix) const {
    if (which < 0 || which >= TS_COUNT || !matrix) return GFX_FAIL;
    *matrix = state.transforms[which];
    return GFX_OK;
}

// Stores the light whether or not it is enabled; ApplyState picks out the enabled ones.
int32_t GfxDevice::SetLight(int index, const GfxLight* light) {
    if (index < 0 || index >= GFX_MAX_LIGHTS || !light) return GFX_FAIL;
    state.lights[index] = *light;
    dirty |= DIRTY_LIGHTS;
    return GFX_OK;
}

int32_t GfxDevice::GetLight(int index, GfxLight* light) const {
    if (index < 0 || index >= GFX_MAX_LIGHTS || !light) return GFX_FAIL;
    *light = state.lights[index];
    return GFX_OK;
}

// Switches the light without touching its description, so it comes back on as it was last set.
int32_t GfxDevice::LightEnable(int index, bool enable) {
    if (index < 0 || index >= GFX_MAX_LIGHTS) return GFX_FAIL;
    state.lightEnabled[index] = enable;
    dirty |= DIRTY_LIGHTS;
    return GFX_OK;
}

bool GfxDevice::GetLightEnable(int index) const {
    return index >= 0 && index < GFX_MAX_LIGHTS && state.lightEnabled[index];
}

int32_t GfxDevice::SetMaterial(const GfxMaterial* material) {
    if (!material) return GFX_FAIL;
    state.material = *material;
    dirty |= DIRTY_MATERIAL;
    return GFX_OK;
}

int32_t GfxDevice::GetMaterial(GfxMaterial* material) const {
    if (!material) return GFX_FAIL;
    *material = state.material;
    return GFX_OK;
}

int32_t GfxDevice::SetViewport(const GfxViewport* viewport) {
    // Zero sizes must be refused here because ApplyState and the vertex shader divide by the width
    // and height.
    if (!viewport || viewport->width <= 0 || viewport->height <= 0) return GFX_FAIL;
    state.viewport = *viewport;
    dirty |= DIRTY_VIEWPORT;
    return GFX_OK;
}

int32_t GfxDevice::GetViewport(GfxViewport* viewport) const {
    if (!viewport) return GFX_FAIL;
    *viewport = state.viewport;
    return GFX_OK;
}

// The new texture gains its reference before the old one loses its own, and the record is changed
// in between. If the old texture is destroyed by that Release, the record already points
// elsewhere. Binding the texture already bound returns early and leaves its count alone.
int32_t GfxDevice::SetTexture(int stage, GfxTexture* texture) {
    if (stage != 0) return GFX_FAIL;
    if (texture == state.texture) return GFX_OK;
    if (texture) texture->AddRef();
    GfxTexture* old = state.texture;
    state.texture = texture;
    dirty |= DIRTY_TEXTURE;
    if (old) old->Release();
    return GFX_OK;
}

GfxTexture* GfxDevice::GetTexture(int stage) const { return stage == 0 ? state.texture : nullptr; }

// Restores a record taken from GetState. Since saved.texture holds no reference, the caller must
// make sure that texture is still alive.
void GfxDevice::SetState(const GfxDeviceState& saved) {
    GfxTexture* texture = saved.texture;
    // Working on a copy keeps the call correct even if saved is the device's own record. The copy
    // keeps the currently bound texture so that SetTexture below sees the true old one and adjusts
    // both reference counts.
    GfxDeviceState copy = saved;
    copy.texture = state.texture;
    state = copy;
    SetTexture(0, texture);
    // The new record was not compared with the old one, so everything is sent again.
    dirty = 0xFFFFFFFFu;
}

// --- Applying the record ----------------------------------------------------

void GfxDevice::ForgetGlState() {
    // Invalidates what the device remembers of the context; no OpenGL call is made here. The next
    // ApplyState and Draw do the work.
    dirty = 0xFFFFFFFFu;
    if (!pipeline) return;
    Pipeline& p = *pipeline;
    // Resetting the format is enough to force the attribute set-up, since Draw compares format and
    // stride and redoes it if either differs.
    p.layoutFvf = 0xFFFFFFFFu;
    p.pretransformed = p.hasNormal = p.hasDiffuse = -1;
    p.rebind = true;
}

// Selects the program for key, linking it on first use. ApplyState must call this before it looks
// at dirty, because the switch adds the groups this program missed while others were drawing.
void GfxDevice::UseProgramFor(uint32_t key) {
    Pipeline& p = *pipeline;
    int found = -1;
    for (size_t i = 0; i < p.programs.size(); ++i) {
        if (p.programs[i].key == key) found = (int)i;
    }
    if (found < 0) {
        Pipeline::Program made{};
        // A program that fails to build leaves the current one drawing.
        if (!Pipeline::Link(p.vertexShader, key, &made)) {
            glUseProgram(p.programs[p.current].name);
            return;
        }
        p.programs.push_back(made);
        found = (int)p.programs.size() - 1;
    }
    p.current = found;
    Pipeline::Program& program = p.programs[found];
    glUseProgram(program.name);
    p.u = program.u;
    // For example, if the material changed while program 0 was drawing, program 1 has
    // DIRTY_MATERIAL in stale; selecting program 1 marks the material so that ApplyState sends it.
    dirty |= program.stale;
    program.stale = 0;
    // These flags are uniforms too, but stale does not cover them, so their values in the newly
    // selected program are treated as unknown.
    p.pretransformed = p.hasNormal = p.hasDiffuse = -1;
}

// Brings OpenGL in line with the record for a draw with vertex format fvf, sending just the dirty
// groups. The program is settled first, since the uniform calls further down go to whichever
// program is bound.
void GfxDevice::ApplyState(uint32_t fvf) {
    Pipeline& p = *pipeline;
    const uint32_t* rs = state.renderStates;
    const uint32_t* ts = state.stageStates;

    const uint32_t key = FragmentKey(state);
    if (p.programs[p.current].key != key) UseProgramFor(key);
    // Set at the start and by ForgetGlState. Besides the bindings it turns off tests and masks
    // that other OpenGL code may have left on and that have no counterpart in the record.
    if (p.rebind) {
        p.rebind = false;
        glUseProgram(p.programs[p.current].name);
        glBindVertexArray(p.vao);
        glBindBuffer(GL_ARRAY_BUFFER, p.vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.indexBuffer);
        glActiveTexture(GL_TEXTURE0);
        glBindSampler(0, p.sampler);
        glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBlendEquation(GL_FUNC_ADD);
    }
    if (dirty & DIRTY_RASTER) {
        if (rs[RS_ZENABLE]) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GlCompare(rs[RS_ZFUNC]));
        } else {
            // Disabling the depth test in OpenGL also stops depth writes, whatever the mask below
            // says; that matches RS_ZENABLE 0.
            glDisable(GL_DEPTH_TEST);
        }
        glDepthMask(rs[RS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
        if (rs[RS_ALPHABLENDENABLE]) {
            glEnable(GL_BLEND);
            // A single pair of factors covers both colour and alpha.
            glBlendFunc(GlFactor(rs[RS_SRCBLEND]), GlFactor(rs[RS_DESTBLEND]));
        } else {
            glDisable(GL_BLEND);
        }
        // Screen orientation is kept in the back buffer, so counter-clockwise
        // on the screen is OpenGL's front face.
        if (rs[RS_CULLMODE] == CULL_CCW) {
            // OpenGL's default front face is counter-clockwise, so removing those triangles means
            // culling the front.
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
        } else if (rs[RS_CULLMODE] == CULL_CW) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        } else {
            glDisable(GL_CULL_FACE);
        }
        glPolygonMode(GL_FRONT_AND_BACK, rs[RS_FILLMODE] == FILL_WIREFRAME ? GL_LINE
                                         : rs[RS_FILLMODE] == FILL_POINT   ? GL_POINT
                                                                           : GL_FILL);
    }
    // Viewport rows count from the bottom in OpenGL. In a back buffer 480 high, a viewport with y
    // = 0 and height 100 starts at row 380.
    if (dirty & DIRTY_VIEWPORT) {
        const GfxViewport& v = state.viewport;
        // The viewport is given from the top of the screen.
        glViewport(v.x, height - v.y - v.height, v.width, v.height);
        glDepthRange(v.minZ, v.maxZ);
        // Pretransformed vertices carry absolute screen coordinates, so the shader subtracts the
        // viewport's corner: with x = 100 as its left side, a vertex at 100 lands exactly on the
        // left edge before the pixel offset.
        glUniform4f(p.u.screen, (float)v.x, (float)v.y, (float)v.width, (float)v.height);
        // Integer screen coordinates are pixel centres. The extra 1/128 pixel
        // moves edges that lie exactly on pixel centres so that left and top
        // edges include their pixels and right and bottom edges do not.
        const float offset = 0.5f - 1.0f / 128.0f;
        // The offset is 0.4921875. A left edge at 0 lands at 0.492, before the centre of pixel 0
        // at 0.5, so the pixel is drawn; a right edge at 10 lands at 10.492, before the centre of
        // pixel 10, which is left out.
        glUniform2f(p.u.pixelOffset, offset, offset);
        // The same shift for transformed vertices, in clip units where the viewport is 2 wide.
        // Clip y points up, hence the minus sign. The shader multiplies by clip.w so that the
        // shift survives the perspective divide as a constant.
        glUniform2f(p.u.clipOffset, 2.0f * offset / (float)v.width, -2.0f * offset / (float)v.height);
    }
    if (dirty & DIRTY_TRANSFORM) {
        // World and view are joined in this order because points are row vectors and meet the
        // world matrix first.
        Matrix worldView;
        MatrixMultiply(&worldView, &state.transforms[TS_WORLD], &state.transforms[TS_VIEW]);
        // Uploaded untransposed: OpenGL reads the rows as columns, so the
        // shader's matrix * vector is the row vector times this matrix.
        glUniformMatrix4fv(p.u.worldView, 1, GL_FALSE, &worldView.m[0][0]);
        glUniformMatrix4fv(p.u.projection, 1, GL_FALSE, &state.transforms[TS_PROJECTION].m[0][0]);
        Matrix inverse;
        float normal[9];
        if (MatrixInverse(&inverse, nullptr, &worldView)) {
            // Normals go through the inverse transpose; as a row vector that is
            // n times transpose(inverse), uploaded as its transpose: inverse.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) normal[c * 3 + r] = inverse.m[r][c];
        } else {
            // A world-view matrix without an inverse, such as one scaled to zero along an axis,
            // leaves no inverse transpose. Normals then go through the matrix itself, uploaded so
            // that the shader computes normal * worldView.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) normal[r * 3 + c] = worldView.m[r][c];
        }
        glUniformMatrix3fv(p.u.normalMatrix, 1, GL_FALSE, normal);
    }
    if (dirty & DIRTY_LIGHTS) {
        float position[GFX_MAX_LIGHTS][4], direction[GFX_MAX_LIGHTS][3], diffuse[GFX_MAX_LIGHTS][3],
            ambient[GFX_MAX_LIGHTS][3], attenuation[GFX_MAX_LIGHTS][4];
        // Enabled lights are packed to the front of the arrays, so the shader loops over count
        // entries. With lights 1 and 4 enabled they fill slots 0 and 1 and count is 2.
        int count = 0;
        const Matrix& view = state.transforms[TS_VIEW];
        for (int i = 0; i < GFX_MAX_LIGHTS; ++i) {
            if (!state.lightEnabled[i]) continue;
            const GfxLight& l = state.lights[i];
            bool directional = l.type == LIGHT_DIRECTIONAL;
            Vector3 pos, dir;
            // Positions take the view matrix with its translation, directions without it.
            Vec3TransformCoord(&pos, &l.position, &view);
            Vec3TransformNormal(&dir, &l.direction, &view);
            float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
            // Normalises and turns the direction round, as the shader's N.L wants the way towards
            // the light. A zero direction stays zero, so a directional light like that adds
            // ambient light but no diffuse.
            if (len > 0.0f) dir = {-dir.x / len, -dir.y / len, -dir.z / len};
            position[count][0] = pos.x;
            position[count][1] = pos.y;
            position[count][2] = pos.z;
            // The shader reads w = 0 as directional. Any other type, spot lights included, is
            // handled as a point light.
            position[count][3] = directional ? 0.0f : 1.0f;
            direction[count][0] = dir.x;
            direction[count][1] = dir.y;
            direction[count][2] = dir.z;
            diffuse[count][0] = l.diffuse.r;
            diffuse[count][1] = l.diffuse.g;
            diffuse[count][2] = l.diffuse.b;
            ambient[count][0] = l.ambient.r;
            ambient[count][1] = l.ambient.g;
            ambient[count][2] = l.ambient.b;
            attenuation[count][0] = l.attenuation0;
            attenuation[count][1] = l.attenuation1;
            attenuation[count][2] = l.attenuation2;
            // The range rides in the fourth component; the shader skips a point light farther away
            // than this. Directional lights do not use it.
            attenuation[count][3] = l.range;
            ++count;
        }
        glUniform1i(p.u.lightCount, count);
        // With no lights the arrays hold nothing initialised, and a count of 0 keeps the shader
        // from reading its old values.
        if (count) {
            glUniform4fv(p.u.lightPosition, count, &position[0][0]);
            glUniform3fv(p.u.lightDirection, count, &direction[0][0]);
            glUniform3fv(p.u.lightDiffuse, count, &diffuse[0][0]);
            glUniform3fv(p.u.lightAmbient, count, &ambient[0][0]);
            glUniform4fv(p.u.lightAttenuation, count, &attenuation[0][0]);
        }
    }
    // The specular colour and power are left out, as the shader computes no specular light.
    if (dirty & DIRTY_MATERIAL) {
        const GfxMaterial& m = state.material;
        glUniform4f(p.u.materialDiffuse, m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a);
        glUniform4f(p.u.materialAmbient, m.ambient.r, m.ambient.g, m.ambient.b, m.ambient.a);
        glUniform4f(p.u.materialEmissive, m.emissive.r, m.emissive.g, m.emissive.b, m.emissive.a);
    }
    if (dirty & DIRTY_LIGHTING) {
        glUniform1i(p.u.lighting, rs[RS_LIGHTING] ? 1 : 0);
        GfxColour a = ColourOf(rs[RS_AMBIENT]);
        glUniform3f(p.u.ambient, a.r, a.g, a.b);
        bool fromVertex = rs[RS_COLORVERTEX] != 0;
        // Sends 1 where the vertex colour may replace a material colour. MCS_COLOR2 is treated
        // like MCS_MATERIAL. The shader also checks that the vertex has a diffuse colour.
        glUniform3i(p.u.vertexSources, fromVertex && rs[RS_DIFFUSEMATERIALSOURCE] == MCS_COLOR1,
                    fromVertex && rs[RS_AMBIENTMATERIALSOURCE] == MCS_COLOR1,
                    fromVertex && rs[RS_EMISSIVEMATERIALSOURCE] == MCS_COLOR1);
        glUniform1i(p.u.normalize, rs[RS_NORMALIZENORMALS] ? 1 : 0);
    }
    if (dirty & DIRTY_FOG) {
        uint32_t table, vertex;
        FogModes(rs, &table, &vertex);
        glUniform1i(p.u.vertexFog, (int)vertex);
        glUniform3f(p.u.fogParams, StateToFloat(rs[RS_FOGSTART]), StateToFloat(rs[RS_FOGEND]),
                    StateToFloat(rs[RS_FOGDENSITY]));
        GfxColour c = ColourOf(rs[RS_FOGCOLOR]);
        glUniform3f(p.u.fogColour, c.r, c.g, c.b);
    }
    if (dirty & DIRTY_SAMPLER) {
        // TEXF_NONE and TEXF_POINT sample the nearest texel; TEXF_LINEAR and any larger value
        // filter linearly.
        bool linearMag = ts[TSS_MAGFILTER] >= TEXF_LINEAR;
        bool linearMin = ts[TSS_MINFILTER] >= TEXF_LINEAR;
        glSamplerParameteri(p.sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(p.sampler, GL_TEXTURE_MIN_FILTER, linearMin ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(p.sampler, GL_TEXTURE_WRAP_S, GlAddress(ts[TSS_ADDRESSU]));
        glSamplerParameteri(p.sampler, GL_TEXTURE_WRAP_T, GlAddress(ts[TSS_ADDRESSV]));
    }
    if (dirty & DIRTY_TEXTURE) {
        // With nothing bound, name 0 goes to OpenGL and bit 0 of the key is clear, so the shader
        // does not sample.
        GLuint name = state.texture ? state.texture->name : 0;
        glBindTexture(GL_TEXTURE_2D, name);
    }
    if (dirty & DIRTY_ALPHA_TEST) {
        // Kept on the 0 to 255 scale because the shader rounds the fragment's alpha to that scale
        // first: alpha 0.5 becomes 128 and passes CMP_GREATEREQUAL with a reference of 128.
        glUniform1f(p.u.alphaRef, (float)(rs[RS_ALPHAREF] & 0xFF));
    }
    // What this program was sent, the others have yet to receive.
    const uint32_t sent = dirty & UNIFORM_GROUPS;
    // The dirty word is about to be cleared, so the groups just sent must first be noted in the
    // other programs. Without this they would draw with old values when selected again.
    if (sent) {
        for (size_t i = 0; i < p.programs.size(); ++i) {
            if ((int)i != p.current) p.programs[i].stale |= sent;
        }
    }
    dirty = 0;

    // These flags depend on the vertex format of the draw, not on the record, so they are compared
    // on each call instead of going through dirty.
    int pre = (fvf & FVF_XYZRHW) ? 1 : 0;
    int normal = (fvf & FVF_NORMAL) ? 1 : 0;
    int diffuse = (fvf & FVF_DIFFUSE) ? 1 : 0;
    if (pre != p.pretransformed) {
        p.pretransformed = pre;
        glUniform1i(p.u.pretransformed, pre);
    }
    if (normal != p.hasNormal) {
        p.hasNormal = normal;
        glUniform1i(p.u.hasNormal, normal);
    }
    if (diffuse != p.hasDiffuse) {
        p.hasDiffuse = diffuse;
        glUniform1i(p.u.hasDiffuse, diffuse);
    }
}

int32_t GfxDevice::DrawPrimitiveUp(GfxPrimitive primitive, uint32_t primitiveCount, const void* vertices,
                                   uint32_t stride, uint32_t fvf) {
    // Must precede VerticesOf, whose 32-bit multiplication relies on this limit.
    if (primitiveCount > MAX_PRIMITIVES) return GFX_FAIL;
    // The caller's memory has to hold this many vertices of stride bytes; the pointer alone gives
    // no way to check it.
    uint32_t count = VerticesOf(primitive, primitiveCount);
    return Draw(primitive, primitiveCount, count, nullptr, 0, vertices, stride, fvf);
}

int32_t GfxDevice::DrawIndexedPrimitiveUp(GfxPrimitive primitive, uint32_t vertexCount, uint32_t primitiveCount,
                                          const void* indices, int32_t indexFormat, const void* vertices,
                                          uint32_t stride, uint32_t fvf) {
    if (!indices || (indexFormat != INDEX_16 && indexFormat != INDEX_32)) return GFX_FAIL;
    if (primitiveCount > MAX_PRIMITIVES) return GFX_FAIL;
    // An index past the vertices would read outside what the caller gave.
    uint32_t indexCount = VerticesOf(primitive, primitiveCount);
    // Checks all indices before anything is sent, so a bad one leaves the buffers and the back
    // buffer untouched. With a vertexCount of 4, index 3 is fine and index 4 fails the draw.
    for (uint32_t i = 0; i < indexCount; ++i) {
        uint32_t index = indexFormat == INDEX_16 ? ((const uint16_t*)indices)[i] : ((const uint32_t*)indices)[i];
        if (index >= vertexCount) return GFX_FAIL;
    }
    return Draw(primitive, primitiveCount, vertexCount, indices, indexFormat, vertices, stride, fvf);
}

// Common path of both draw calls: validate, apply the record, copy the vertices and any indices
// into the streaming buffers, and draw. Without indices, vertexCount is what gets drawn; with them
// it is the size of the vertex data, and the index count comes from the primitive count.
int32_t GfxDevice::Draw(GfxPrimitive primitive, uint32_t primitiveCount, uint32_t vertexCount, const void* indices,
                        int32_t indexFormat, const void* vertices, uint32_t stride, uint32_t fvf) {
    if (!pipeline || !vertices || primitiveCount == 0 || vertexCount == 0) return GFX_FAIL;
    if (primitive < PT_POINTLIST || primitive > PT_TRIANGLEFAN) return GFX_FAIL;
    if (!(fvf & (FVF_XYZ | FVF_XYZRHW))) return GFX_FAIL;
    VertexLayout layout = LayoutOf(fvf);
    // A larger stride is fine; the extra bytes are copied along and ignored. As the position alone
    // takes 12 bytes, this also keeps the divisions by stride below away from zero.
    if (stride < layout.size) return GFX_FAIL;
    Pipeline& p = *pipeline;

    // Other code may have left another framebuffer bound, so the target is set for each draw.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    ApplyState(fvf);

    // Vertices go into a streaming buffer at a multiple of the stride, so the
    // attribute set-up stays valid and each draw only names its first vertex.
    size_t bytes = (size_t)vertexCount * stride;
    // Rounds up to the next multiple of this draw's stride. With 100 bytes used and a stride of
    // 24, start is 120 and the first vertex is number 5.
    size_t start = (p.vertexOffset + stride - 1) / stride * stride;
    glBindBuffer(GL_ARRAY_BUFFER, p.vertexBuffer);
    // When the draw does not fit, the buffer gets fresh storage and writing restarts at 0. Draws
    // already queued keep reading the old storage, which the driver frees when they are done. The
    // buffer name stays the same, so the attribute set-up remains valid.
    if (start + bytes > p.vertexCapacity) {
        p.vertexCapacity = std::max(p.vertexCapacity, bytes);
        glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)p.vertexCapacity, nullptr, GL_STREAM_DRAW);
        start = 0;
    }
    StreamInto(GL_ARRAY_BUFFER, start, bytes, vertices);
    p.vertexOffset = start + bytes;

    if (fvf != p.layoutFvf || stride != p.layoutStride) {
        p.layoutFvf = fvf;
        p.layoutStride = stride;
        // Takes its data from the buffer bound to GL_ARRAY_BUFFER at this moment, which is why
        // that is bound above. The offset is 0 because the draw call names its first vertex.
        glVertexAttribPointer(0, layout.positionSize, GL_FLOAT, GL_FALSE, (GLsizei)stride, (void*)0);
        glEnableVertexAttribArray(0);
        if (layout.normal >= 0) {
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, (GLsizei)stride, (void*)(intptr_t)layout.normal);
            glEnableVertexAttribArray(1);
        } else {
            // A missing part reads a constant instead of the vertex: zero for the normal here, and
            // likewise white for the colour and (0, 0) for the texture coordinates.
            glDisableVertexAttribArray(1);
            glVertexAttrib3f(1, 0.0f, 0.0f, 0.0f);
        }
        if (layout.diffuse >= 0) {
            // An ARGB word in memory is the bytes B, G, R, A.
            glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, (GLsizei)stride,
                                  (void*)(intptr_t)layout.diffuse);
            glEnableVertexAttribArray(2);
        } else {
            glDisableVertexAttribArray(2);
            glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
        }
        if (layout.texCoord >= 0) {
            glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, (GLsizei)stride, (void*)(intptr_t)layout.texCoord);
            glEnableVertexAttribArray(3);
        } else {
            glDisableVertexAttribArray(3);
            glVertexAttrib2f(3, 0.0f, 0.0f);
        }
    }
    // Exact, since start is a multiple of stride.
    GLint first = (GLint)(start / stride);
    GLenum mode = GlPrimitive(primitive);
    if (!indices) {
        glDrawArrays(mode, first, (GLsizei)vertexCount);
    } else {
        size_t indexSize = indexFormat == INDEX_16 ? 2 : 4;
        uint32_t indexCount = VerticesOf(primitive, primitiveCount);
        size_t indexBytes = (size_t)indexCount * indexSize;
        // Index data must begin at a multiple of the index size, and 4 suits both sizes. After
        // three 16-bit indices the offset is 6 and the next draw starts at 8.
        size_t indexStart = (p.indexOffset + 3) / 4 * 4;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.indexBuffer);
        if (indexStart + indexBytes > p.indexCapacity) {
            p.indexCapacity = std::max(p.indexCapacity, indexBytes);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)p.indexCapacity, nullptr, GL_STREAM_DRAW);
            indexStart = 0;
        }
        StreamInto(GL_ELEMENT_ARRAY_BUFFER, indexStart, indexBytes, indices);
        p.indexOffset = indexStart + indexBytes;
        // The caller's indices count from its own vertex 0, so first is added to each as the base
        // vertex; the indices can be copied unchanged.
        glDrawElementsBaseVertex(mode, (GLsizei)indexCount, indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                 (void*)indexStart, first);
    }
    ++drawCount;
    return GFX_OK;
}

// --- Textures -----------------------------------------------------------------

uint32_t GfxTexture::Release() {
    if (references == 0) return 0;
    // The count is kept in a local because the object no longer exists after the delete.
    uint32_t left = --references;
    if (left == 0) delete this;
    return left;
}

GfxTexture::~GfxTexture() {
    // The device pointer is null once the device has gone or when CreateTexture gave up on the
    // texture; then there is nothing to unregister.
    if (device) device->ForgetTexture(this);
}

// Called from the destructor: deletes the OpenGL texture and takes it off the list, so that
// DestroyPipeline does not visit a dead pointer.
void GfxDevice::ForgetTexture(GfxTexture* texture) {
    if (texture->name) glDeleteTextures(1, &texture->name);
    texture->name = 0;
    auto it = std::find(textures.begin(), textures.end(), texture);
    if (it != textures.end()) textures.erase(it);
    if (state.texture == texture) {
        // Cannot happen while binding holds a reference; kept for safety.
        state.texture = nullptr;
        dirty |= DIRTY_TEXTURE;
    }
}

int32_t GfxTexture::Lock(GfxLockedRect* out, const GfxRect* rect) {
    // One lock at a time; a second fails until Unlock.
    if (!out || locked) return GFX_FAIL;
    GfxRect r = rect ? *rect : GfxRect{0, 0, width, height};
    // Empty and reversed rectangles fail as well as those reaching outside the texture.
    if (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height || r.left >= r.right || r.top >= r.bottom)
        return GFX_FAIL;
    // No copy in memory yet, so the whole level is read back, even for a small rectangle, since
    // later locks may ask for any part. The copy is also empty after CopyBackBufferRect, which
    // clears it.
    if (memory.empty()) {
        memory.assign((size_t)width * height, 0);
        if (device && name) {
            glBindTexture(GL_TEXTURE_2D, name);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, memory.data());
            // Puts back the binding the record describes. ApplyState rebinds only when
            // DIRTY_TEXTURE is set and would otherwise draw with the texture left here.
            GLuint bound = device->state.texture ? device->state.texture->name : 0;
            glBindTexture(GL_TEXTURE_2D, bound);
        }
    }
    locked = true;
    lockedRect = r;
    // The pitch spans a full texture row even for a partial lock. In a texture 64 wide the pitch
    // is 256, and a rectangle at left 8, top 2 starts at element 2 * 64 + 8 = 136.
    out->pitch = width * 4;
    out->bits = &memory[(size_t)r.top * width + r.left];
    return GFX_OK;
}

int32_t GfxTexture::Unlock() {
    if (!locked) return GFX_FAIL;
    locked = false;
    // Sends the locked rectangle only, so pixels written outside it reach the memory copy but not
    // OpenGL. After the device has gone, unlocking still succeeds and sends nothing.
    if (device) device->Upload(this, lockedRect);
    return GFX_OK;
}

void GfxDevice::Upload(GfxTexture* texture, const GfxRect& r) {
    if (!texture->name) return;
    glBindTexture(GL_TEXTURE_2D, texture->name);
    // Rows in memory are a full texture width apart while the rectangle may be narrower; without
    // this the upload would take its rows from the wrong places. It is set back to 0 afterwards
    // because other uploads expect tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, texture->width);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, GL_BGRA, GL_UNSIGNED_BYTE,
                    &texture->memory[(size_t)r.top * texture->width + r.left]);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, state.texture ? state.texture->name : 0);
}

// On success the caller owns the one reference the texture starts with. On failure out is null,
// unless out itself was null.
int32_t GfxDevice::CreateTexture(int w, int h, uint32_t, uint32_t usage, GfxFormat format, GfxTexture** out) {
    if (!out) return GFX_FAIL;
    *out = nullptr;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (w <= 0 || h <= 0 || w > maxSize || h > maxSize) return GFX_FAIL;
    if (format == FORMAT_UNKNOWN) format = FORMAT_A8R8G8B8;
    // Depth formats cannot be made into textures.
    if (format != FORMAT_A8R8G8B8 && format != FORMAT_X8R8G8B8 && format != FORMAT_R8G8B8) return GFX_FAIL;
    auto* t = new GfxTexture;
    t->device = this;
    t->width = w;
    t->height = h;
    t->format = format;
    t->usage = usage;
    glGenTextures(1, &t->name);
    glBindTexture(GL_TEXTURE_2D, t->name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // Declares level 0 to be the last, so the texture is complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Formats without alpha still store 32 bits; the swizzle makes sampling return alpha 1
    // whatever the top byte holds.
    if (format != FORMAT_A8R8G8B8) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    // A new texture starts transparent black, not with whatever memory held.
    std::vector<uint32_t> zero((size_t)w * h, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, zero.data());
    glBindTexture(GL_TEXTURE_2D, state.texture ? state.texture->name : 0);
    if (glGetError() != GL_NO_ERROR) {
        // Detached first so that the destructor does not go through ForgetTexture; the name is
        // deleted here instead.
        t->device = nullptr;
        glDeleteTextures(1, &t->name);
        t->name = 0;
        delete t;
        return GFX_FAIL;
    }
    textures.push_back(t);
    *out = t;
    return GFX_OK;
}

int32_t GfxDevice::CreateTextureFromPixels(int w, int h, GfxFormat format, const uint32_t* pixels, int32_t pitch,
                                           GfxTexture** out) {
    // The pitch must cover a full row of 4-byte pixels; larger values are fine and the rest of the
    // row is skipped.
    if (!pixels || pitch < w * 4) return GFX_FAIL;
    int32_t result = CreateTexture(w, h, 1, 0, format, out);
    if (result < 0) return result;
    GfxTexture* t = *out;
    glBindTexture(GL_TEXTURE_2D, t->name);
    // OpenGL counts the row length in pixels, so the pitch in bytes is divided by 4.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, state.texture ? state.texture->name : 0);
    return GFX_OK;
}

int32_t GfxDevice::CopyBackBufferRect(const GfxRect* source, GfxTexture* texture, int dx, int dy) {
    // A locked texture is refused because the copy clears its memory, which would leave the
    // pointer handed out by Lock dangling.
    if (!source || !texture || !texture->name || texture->locked) return GFX_FAIL;
    GfxRect r = *source;
    int w = r.right - r.left, h = r.bottom - r.top;
    // The rectangle must lie wholly inside the back buffer, and at (dx, dy) wholly inside the
    // texture; nothing is clipped or scaled.
    if (w <= 0 || h <= 0 || r.left < 0 || r.top < 0 || r.right > width || r.bottom > height) return GFX_FAIL;
    if (dx < 0 || dy < 0 || dx + w > texture->width || dy + h > texture->height) return GFX_FAIL;
    Pipeline& p = *pipeline;
    // The texture becomes the draw target and the back buffer the read source. For a back buffer
    // 480 high, source rows 0 to 100 are read as 380 to 480, and the destination is given with its
    // y ends swapped, which turns the picture over.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, p.copyFramebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->name, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // The back buffer's rows run from the bottom, the texture's from the top.
    glBlitFramebuffer(r.left, height - r.bottom, r.right, height - r.top, dx, dy + h, dx + w, dy, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // Binds the back buffer for both reading and drawing again.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The texture now differs from its copy in memory; emptying the copy makes the next Lock read
    // the pixels back from OpenGL.
    texture->memory.clear();
    return glGetError() == GL_NO_ERROR ? GFX_OK : GFX_FAIL;
}
