#pragma once
#include "platform/math/math3d.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct PlatformWindow;

// The drawing device keeps the fixed-function model the game was written
// for: a record of render states, texture stage 0 states, world, view and
// projection transforms, eight lights, one material and a viewport. Setting a
// state only writes the record; each draw applies what changed and hands it
// to one OpenGL 3.3 shader program that computes lighting, fog, texturing,
// alpha test and blending as the game expects.
//
// Conventions the callers rely on:
// - Colours are 32-bit ARGB (alpha in the top byte) in render states, vertices
//   and texture memory; lights and materials use floats from 0 to 1.
// - Points are row vectors: a vertex is p * world * view * projection, row 3
//   of a matrix is its translation, and the projection maps visible depth to
//   0..1 (the device converts to OpenGL's clip range itself).
// - Screen coordinates have (0, 0) at the top left of the back buffer, y
//   downwards, and integer coordinates are pixel centres. A quad from (0, 0)
//   to (640, 480) covers every pixel exactly once.
// - Texture coordinate v = 0 is the top row of a texture as written by Lock.
// - Culling CULL_CCW removes triangles whose corners run counter-clockwise as
//   seen on the screen; CULL_CW removes clockwise ones.

// Results of device calls: negative means failure, as the game tests them.
enum : int32_t {
    GFX_OK = 0,
    GFX_FAIL = -1,
};

// Clear flags.
enum : uint32_t {
    CLEAR_TARGET = 1,
    CLEAR_ZBUFFER = 2,
};

// Pixel formats the device knows. Textures always hold 32-bit ARGB in memory;
// the formats without alpha read as opaque when sampled.
enum GfxFormat : int32_t {
    FORMAT_UNKNOWN = 0,
    FORMAT_R8G8B8 = 20,
    FORMAT_A8R8G8B8 = 21,
    FORMAT_X8R8G8B8 = 22,
    FORMAT_D16 = 80,
    FORMAT_D24 = 77,
};

enum : int32_t {
    SWAP_EFFECT_DISCARD = 1,
    PRESENT_INTERVAL_DEFAULT = 0,
    PRESENT_INTERVAL_IMMEDIATE = -1,
    PRESENT_FLAG_LOCKABLE_BACKBUFFER = 1,
};

// How the device presents: the record the game fills once at start-up and
// hands to Reset after a failed Present.
struct PresentParameters {
    int32_t backBufferWidth = 0;
    int32_t backBufferHeight = 0;
    int32_t backBufferFormat = FORMAT_UNKNOWN;
    int32_t backBufferCount = 0;
    int32_t multiSampleType = 0;
    int32_t swapEffect = 0;
    PlatformWindow* deviceWindow = nullptr;
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    int32_t autoDepthStencilFormat = FORMAT_UNKNOWN;
    uint32_t flags = 0;
    int32_t fullScreenRefreshRateInHz = 0;
    int32_t fullScreenPresentationInterval = PRESENT_INTERVAL_DEFAULT;
};

// Raster capability bits the device reports.
enum : uint32_t {
    RASTER_CAP_FOG_VERTEX = 0x80,
    RASTER_CAP_FOG_TABLE = 0x100,
};

struct GfxCaps {
    uint32_t rasterCaps = 0;
};

// ---------------------------------------------------------------------------
// Render states: SetRenderState(RS_..., value). Booleans are 0 or 1; float
// states (fog start, end and density) carry the bit pattern of their float
// (FloatToState). The default of each state is given after it.
enum GfxRenderState : int32_t {
    RS_ZENABLE,                // 1: depth test (LESSEQUAL by default) and depth writes; 0: neither
    RS_FILLMODE,               // FILL_SOLID
    RS_SHADEMODE,              // SHADE_GOURAUD
    RS_ZWRITEENABLE,           // 1
    RS_ALPHATESTENABLE,        // 0
    RS_SRCBLEND,               // FACTOR_ONE
    RS_DESTBLEND,              // FACTOR_ZERO
    RS_CULLMODE,               // CULL_CCW
    RS_ZFUNC,                  // CMP_LESSEQUAL
    RS_ALPHAREF,               // 0 (compared with the 8-bit alpha of a fragment)
    RS_ALPHAFUNC,              // CMP_ALWAYS
    RS_ALPHABLENDENABLE,       // 0
    RS_FOGENABLE,              // 0
    RS_SPECULARENABLE,         // 0 (specular light is not computed)
    RS_FOGCOLOR,               // 0 (ARGB; alpha unused)
    RS_FOGTABLEMODE,           // FOG_NONE: per-pixel fog when not FOG_NONE (wins over vertex fog)
    RS_FOGSTART,               // 0.0f
    RS_FOGEND,                 // 1.0f
    RS_FOGDENSITY,             // 1.0f
    RS_LIGHTING,               // 1
    RS_AMBIENT,                // 0 (ARGB global ambient light)
    RS_FOGVERTEXMODE,          // FOG_NONE: per-vertex fog
    RS_COLORVERTEX,            // 1: the vertex colour may replace material colours
    RS_NORMALIZENORMALS,       // 0: transformed normals keep their length, so a world scaled by s
                               //    scales N.L by 1/s; 1: renormalised after transforming
    RS_DIFFUSEMATERIALSOURCE,  // MCS_COLOR1
    RS_AMBIENTMATERIALSOURCE,  // MCS_MATERIAL
    RS_EMISSIVEMATERIALSOURCE, // MCS_MATERIAL
    RS_COUNT
};

enum : uint32_t { CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3 };
enum : uint32_t { FILL_POINT = 1, FILL_WIREFRAME = 2, FILL_SOLID = 3 };
enum : uint32_t { SHADE_FLAT = 1, SHADE_GOURAUD = 2 };
enum : uint32_t {
    CMP_NEVER = 1,
    CMP_LESS = 2,
    CMP_EQUAL = 3,
    CMP_LESSEQUAL = 4,
    CMP_GREATER = 5,
    CMP_NOTEQUAL = 6,
    CMP_GREATEREQUAL = 7,
    CMP_ALWAYS = 8,
};
// Blend factors for RS_SRCBLEND and RS_DESTBLEND; they apply to colour and
// alpha alike.
enum : uint32_t {
    FACTOR_ZERO = 1,
    FACTOR_ONE = 2,
    FACTOR_SRCCOLOR = 3,
    FACTOR_INVSRCCOLOR = 4,
    FACTOR_SRCALPHA = 5,
    FACTOR_INVSRCALPHA = 6,
    FACTOR_DESTALPHA = 7,
    FACTOR_INVDESTALPHA = 8,
    FACTOR_DESTCOLOR = 9,
    FACTOR_INVDESTCOLOR = 10,
    FACTOR_SRCALPHASAT = 11,
};
// Fog modes for RS_FOGTABLEMODE and RS_FOGVERTEXMODE. The fog distance is the
// view-space depth; linear fog is (end - d) / (end - start), exponential
// 1 / e^(d * density) and 1 / e^((d * density)^2).
enum : uint32_t { FOG_NONE = 0, FOG_EXP = 1, FOG_EXP2 = 2, FOG_LINEAR = 3 };
// Where lighting takes a material colour from (COLOR1 is the vertex diffuse
// colour, used only when the vertex has one and RS_COLORVERTEX is on).
enum : uint32_t { MCS_MATERIAL = 0, MCS_COLOR1 = 1, MCS_COLOR2 = 2 };

inline uint32_t FloatToState(float f) {
    uint32_t u;
    __builtin_memcpy(&u, &f, sizeof u);
    return u;
}
inline float StateToFloat(uint32_t u) {
    float f;
    __builtin_memcpy(&f, &u, sizeof f);
    return f;
}

// ---------------------------------------------------------------------------
// Texture stage states: SetTextureStageState(0, TSS_..., value). Only stage
// 0 exists. Its colour and alpha are op(arg1, arg2), where CURRENT and DIFFUSE
// are the lit (or vertex) colour and TEXTURE the sampled texel (opaque white
// when no texture is bound).
enum GfxTextureStageState : int32_t {
    TSS_COLOROP,    // TOP_MODULATE
    TSS_COLORARG1,  // TA_TEXTURE
    TSS_COLORARG2,  // TA_CURRENT
    TSS_ALPHAOP,    // TOP_SELECTARG1
    TSS_ALPHAARG1,  // TA_TEXTURE
    TSS_ALPHAARG2,  // TA_CURRENT
    TSS_ADDRESSU,   // TADDRESS_WRAP
    TSS_ADDRESSV,   // TADDRESS_WRAP
    TSS_MAGFILTER,  // TEXF_POINT
    TSS_MINFILTER,  // TEXF_POINT
    TSS_MIPFILTER,  // TEXF_NONE (textures have one level; other values are ignored)
    TSS_COUNT
};

enum : uint32_t {
    TOP_DISABLE = 1,  // colour: the stage passes CURRENT on; alpha likewise
    TOP_SELECTARG1 = 2,
    TOP_SELECTARG2 = 3,
    TOP_MODULATE = 4,
    TOP_MODULATE2X = 5,
    TOP_MODULATE4X = 6,
    TOP_ADD = 7,
};
enum : uint32_t { TA_DIFFUSE = 0, TA_CURRENT = 1, TA_TEXTURE = 2 };
enum : uint32_t { TEXF_NONE = 0, TEXF_POINT = 1, TEXF_LINEAR = 2 };
enum : uint32_t { TADDRESS_WRAP = 1, TADDRESS_MIRROR = 2, TADDRESS_CLAMP = 3 };

// ---------------------------------------------------------------------------
enum GfxTransform : int32_t { TS_WORLD = 0, TS_VIEW = 1, TS_PROJECTION = 2, TS_COUNT };

struct GfxColour {
    float r, g, b, a;
};

struct GfxMaterial {
    GfxColour diffuse;
    GfxColour ambient;
    GfxColour specular;
    GfxColour emissive;
    float power;
};

enum : int32_t { LIGHT_POINT = 1, LIGHT_SPOT = 2, LIGHT_DIRECTIONAL = 3 };

// Lighting of a vertex, per colour channel, clamped to 0..1 only at the end:
//   emissive + materialAmbient * (RS_AMBIENT + sum(att * light.ambient))
//            + materialDiffuse * sum(att * light.diffuse * max(0, N.L))
// alpha = the material diffuse alpha. N is the vertex normal through the
// inverse transpose of world * view (not renormalised unless
// RS_NORMALIZENORMALS); a vertex without a normal gets the ambient and
// emissive terms only. Point (and spot, treated as point) lights reach as far
// as range, with att = 1 / (attenuation0 + attenuation1 d + attenuation2 d^2);
// directional lights shine along direction with att = 1.
struct GfxLight {
    int32_t type;
    GfxColour diffuse;
    GfxColour specular;
    GfxColour ambient;
    Vector3 position;
    Vector3 direction;
    float range;
    float falloff;
    float attenuation0;
    float attenuation1;
    float attenuation2;
    float theta;
    float phi;
};
enum { GFX_MAX_LIGHTS = 8 };

struct GfxViewport {
    int32_t x, y, width, height;
    float minZ, maxZ;
};

// ---------------------------------------------------------------------------
// Vertex formats: a vertex holds, in this order, the position (XYZ: 3 floats,
// or XYZRHW: screen x, y, depth 0..1 and 1/w, never transformed, lit or
// fogged), NORMAL (3 floats), DIFFUSE (32-bit ARGB), SPECULAR (32-bit, read
// over) and TEX1 (u, v floats; TEX2 adds a second pair, read over).
enum : uint32_t {
    FVF_XYZ = 0x002,
    FVF_XYZRHW = 0x004,
    FVF_NORMAL = 0x010,
    FVF_DIFFUSE = 0x040,
    FVF_SPECULAR = 0x080,
    FVF_TEX1 = 0x100,
    FVF_TEX2 = 0x200,
};

enum GfxPrimitive : int32_t {
    PT_POINTLIST = 1,
    PT_LINELIST = 2,
    PT_LINESTRIP = 3,
    PT_TRIANGLELIST = 4,
    PT_TRIANGLESTRIP = 5,
    PT_TRIANGLEFAN = 6,
};

enum : int32_t { INDEX_16 = 101, INDEX_32 = 102 };

// Texture usage bits. The device draws only into its back buffer; a render
// target texture is filled from it with CopyBackBufferRect.
enum : uint32_t { USAGE_RENDERTARGET = 1 };

struct GfxRect {
    int32_t left, top, right, bottom;
};

// What Lock hands out: rows of 32-bit ARGB pixels, the top row first, pitch
// bytes apart; bits points at the first pixel of the locked rectangle.
struct GfxLockedRect {
    int32_t pitch;
    void* bits;
};

class GfxDevice;

// A texture: one level of width x height texels. Reference counted: the
// creator holds one reference, and binding it on stage 0 holds another until
// it is unbound, so a bound texture never disappears under the device.
// Release reports the references left; at 0 the texture is gone.
class GfxTexture {
public:
    uint32_t AddRef() { return ++references; }
    uint32_t Release();

    int Width() const { return width; }
    int Height() const { return height; }
    GfxFormat Format() const { return format; }
    uint32_t Usage() const { return usage; }

    // Lock gives the level's pixels (all of them, or the rectangle given);
    // Unlock sends what was locked to the device. The texture keeps its copy
    // in memory from its first Lock on, so later locks are cheap.
    int32_t Lock(GfxLockedRect* locked, const GfxRect* rect = nullptr);
    int32_t Unlock();

    // The OpenGL texture name, for the device and tests.
    unsigned Name() const { return name; }

private:
    friend class GfxDevice;
    GfxTexture() = default;
    ~GfxTexture();
    GfxDevice* device = nullptr;
    unsigned name = 0;
    int width = 0;
    int height = 0;
    GfxFormat format = FORMAT_A8R8G8B8;
    uint32_t usage = 0;
    uint32_t references = 1;
    std::vector<uint32_t> memory;
    bool locked = false;
    GfxRect lockedRect{};
};

// The whole emulated state, as GetState returns it and SetState puts it
// back. The texture pointer carries no reference of its own.
struct GfxDeviceState {
    uint32_t renderStates[RS_COUNT];
    uint32_t stageStates[TSS_COUNT];
    Matrix transforms[TS_COUNT];
    GfxLight lights[GFX_MAX_LIGHTS];
    bool lightEnabled[GFX_MAX_LIGHTS];
    GfxMaterial material;
    GfxViewport viewport;
    GfxTexture* texture;
};

// What Present draws over the picture once it has scaled the back buffer into
// the window (the window menu and the dialogs), and the strip at the top of a
// window that it keeps for itself (window pixels; full screen keeps none).
// Present binds the back buffer again afterwards, which makes the device send
// its whole state anew.
struct PresentOverlay {
    int (*topStrip)();
    void (*draw)(int drawableWidth, int drawableHeight);
};
void SetPresentOverlay(const PresentOverlay* overlay);

// The drawing device: an OpenGL 3.3 core context drawing into an off-screen
// back buffer of the size the parameters give; Present scales that buffer into
// the window (letterboxed at its own aspect ratio in full screen).
class GfxDevice {
public:
    // Creates the context for the window. Null when the window cannot carry
    // an OpenGL 3.3 core context or the back buffer cannot be made.
    static GfxDevice* Create(PlatformWindow* window, const PresentParameters& parameters);
    ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    void Release() { delete this; }
    void GetDeviceCaps(GfxCaps* caps) const;

    // Clears colour and/or depth of the whole back buffer. Depth is cleared
    // whatever the depth-write state is.
    int32_t Clear(uint32_t flags, uint32_t argb, float z);
    int32_t BeginScene();
    int32_t EndScene();
    int32_t Present();
    // Nothing is lost on OpenGL, so there is nothing to restore.
    int32_t Reset(const PresentParameters* parameters);

    // --- The emulated state. Out-of-range states and indices fail and change
    // nothing.
    int32_t SetRenderState(GfxRenderState state, uint32_t value);
    uint32_t GetRenderState(GfxRenderState state) const;
    int32_t SetTextureStageState(int stage, GfxTextureStageState state, uint32_t value);
    uint32_t GetTextureStageState(int stage, GfxTextureStageState state) const;
    int32_t SetTransform(GfxTransform which, const Matrix* matrix);
    int32_t GetTransform(GfxTransform which, Matrix* matrix) const;
    int32_t SetLight(int index, const GfxLight* light);
    int32_t GetLight(int index, GfxLight* light) const;
    int32_t LightEnable(int index, bool enable);
    bool GetLightEnable(int index) const;
    int32_t SetMaterial(const GfxMaterial* material);
    int32_t GetMaterial(GfxMaterial* material) const;
    int32_t SetViewport(const GfxViewport* viewport);
    int32_t GetViewport(GfxViewport* viewport) const;
    // Binds texture (or null) on stage 0, holding a reference while bound.
    int32_t SetTexture(int stage, GfxTexture* texture);
    // The texture bound on stage 0; no reference is added.
    GfxTexture* GetTexture(int stage) const;

    // A copy of the whole emulated state, and putting one back. Drawing code
    // inside the platform layer (the text fonts) brackets its own draws with
    // these so the game's state is left as it was.
    const GfxDeviceState& GetState() const { return state; }
    void SetState(const GfxDeviceState& saved);

    // --- Drawing from memory. primitiveCount counts points, lines or
    // triangles; stride is the size of one vertex in bytes (at least what fvf
    // needs), fvf its format (see FVF_*). The vertices are copied before the
    // call returns, so the caller may rewrite them at once. The state record
    // as it stands is applied first. GFX_FAIL for no vertices, a zero count or
    // a stride too short; nothing is drawn then.
    int32_t DrawPrimitiveUp(GfxPrimitive primitive, uint32_t primitiveCount, const void* vertices, uint32_t stride,
                            uint32_t fvf);
    // The same with indices (INDEX_16 or INDEX_32) into vertexCount vertices;
    // an index at or past vertexCount fails the whole draw.
    int32_t DrawIndexedPrimitiveUp(GfxPrimitive primitive, uint32_t vertexCount, uint32_t primitiveCount,
                                   const void* indices, int32_t indexFormat, const void* vertices, uint32_t stride,
                                   uint32_t fvf);

    // --- Textures. Creates an empty (transparent black) texture of exactly
    // the size asked for; levels and usage are recorded, one level is kept.
    int32_t CreateTexture(int width, int height, uint32_t levels, uint32_t usage, GfxFormat format,
                          GfxTexture** texture);
    // A texture from ARGB pixels (rows from the top, pitch in bytes).
    int32_t CreateTextureFromPixels(int width, int height, GfxFormat format, const uint32_t* pixels,
                                    int32_t pitch, GfxTexture** texture);
    // Copies a rectangle of the back buffer into the texture at (dx, dy).
    int32_t CopyBackBufferRect(const GfxRect* source, GfxTexture* texture, int dx, int dy);

    int BackBufferWidth() const { return width; }
    int BackBufferHeight() const { return height; }
    // The back buffer as ARGB pixels, rows from the top of the screen.
    bool ReadBackBuffer(std::vector<uint32_t>* pixels) const;
    uint32_t ReadBackBufferPixel(int x, int y) const;
    // The window as the last Present left it (picture, menu bar and
    // dialogs), rows from the top, and its size in pixels. Tests only: what a
    // swap leaves behind is the driver's choice, and the offscreen driver
    // keeps it.
    bool ReadWindowPixels(std::vector<uint32_t>* pixels, int* windowWidth, int* windowHeight) const;

    // Binds the back buffer as the target of drawing.
    void BindBackBuffer();
    // Code that draws with OpenGL itself (the window menu and dialogs) calls
    // this afterwards: the next draw sends the whole state record again
    // instead of trusting what it sent last. BeginScene and Present do it too.
    void ForgetGlState();
    unsigned BackBufferFramebuffer() const { return framebuffer; }

    // Tests: make the next Present report a failure.
    void FailNextPresent() { failNextPresent = true; }
    int ResetCount() const { return resetCount; }
    int PresentCount() const { return presentCount; }
    // Tests: how many times a state was written (SetRenderState and
    // SetTextureStageState calls that reached the record).
    int StateWriteCount() const { return stateWrites; }
    int DrawCount() const { return drawCount; }

private:
    friend class GfxTexture;
    struct Pipeline;
    GfxDevice() = default;
    bool CreatePipeline();
    void DestroyPipeline(bool contextCurrent);
    void ApplyState(uint32_t fvf);
    void UseProgramFor(uint32_t key);
    void Upload(GfxTexture* texture, const GfxRect& rect);
    int32_t Draw(GfxPrimitive primitive, uint32_t primitiveCount, uint32_t vertexCount, const void* indices,
                 int32_t indexFormat, const void* vertices, uint32_t stride, uint32_t fvf);
    void ForgetTexture(GfxTexture* texture);

    PlatformWindow* window = nullptr;
    void* context = nullptr;
    int width = 0;
    int height = 0;
    bool windowed = true;
    unsigned framebuffer = 0;
    unsigned colourBuffer = 0;
    unsigned depthBuffer = 0;
    bool inScene = false;
    bool failNextPresent = false;
    int resetCount = 0;
    int presentCount = 0;
    int stateWrites = 0;
    int drawCount = 0;

    GfxDeviceState state{};
    uint32_t dirty = 0xFFFFFFFFu;
    Pipeline* pipeline = nullptr;
    std::vector<GfxTexture*> textures;  // every live texture, orphaned when the device goes
};

// Loads a picture file (PNG, BMP or TGA, told apart by their contents) into a
// new texture. The texture is made at the next power of two in each dimension
// and the picture stretched over it with point sampling. format FORMAT_UNKNOWN
// keeps the file's own: A8R8G8B8 for pictures with alpha (PNG with an alpha
// channel or transparency, TGA with alpha bits), X8R8G8B8 otherwise; BMP is
// always opaque. Missing, truncated or corrupt files give GFX_FAIL and null.
int32_t CreateTextureFromFile(GfxDevice* device, const char* hostPath, GfxFormat format, GfxTexture** texture);

// The decoding step of CreateTextureFromFile, for tests and tools: the
// picture's own size and ARGB pixels, rows from the top; hasAlpha tells
// whether the file carries transparency.
bool DecodePicture(const uint8_t* bytes, size_t size, int* width, int* height, std::vector<uint32_t>* pixels,
                   bool* hasAlpha);
