#include "engine/primitives.h"

#include "engine/camera.h"
#include "engine/graphics_device.h"
#include "engine/render_state.h"

#include <cmath>

PrimQuadVertex primQuadVertices[4];
GfxMaterial primMaterial;
FanVertex fanVertices[3];

namespace {

struct RectVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

const uint32_t SCREEN_FVF = FVF_XYZRHW | FVF_DIFFUSE | FVF_TEX1;

GfxTexture* TextureOf(const Image* image) { return image ? image->texture : nullptr; }

void SetPrimMaterial(float red, float green, float blue, float alpha) {
    primMaterial.diffuse = {red, green, blue, alpha};
    primMaterial.ambient = {red, green, blue, alpha};
}

void SetIdentityWorld(GfxDevice* d) {
    Matrix identity;
    MatrixIdentity(&identity);
    d->SetTransform(TS_WORLD, &identity);
}

// The (x, z) part of a row scaled to length 1; a zero-length part (the
// camera looking straight down) stays zero rather than becoming NaN.
void NormaliseXZ(float* row) {
    float length = std::sqrt(row[0] * row[0] + row[2] * row[2]);
    if (length > 0.0f) {
        row[0] /= length;
        row[2] /= length;
    }
}

void FanTriangles(GfxDevice* d, const float* xs, const float* ys, const float* us, const float* vs, int count) {
    if (!xs || !ys || !us || !vs) return;
    fanVertices[0].x = xs[0];
    fanVertices[0].y = ys[0];
    fanVertices[0].u = us[0];
    fanVertices[0].v = vs[0];
    for (int i = 0; i + 2 < count; ++i) {
        for (int k = 1; k <= 2; ++k) {
            fanVertices[k].x = xs[i + k];
            fanVertices[k].y = ys[i + k];
            fanVertices[k].u = us[i + k];
            fanVertices[k].v = vs[i + k];
        }
        d->DrawPrimitiveUp(PT_TRIANGLELIST, 1, fanVertices, sizeof(FanVertex), SCREEN_FVF);
    }
}

void PrepareFan(uint32_t colour) {
    for (FanVertex& v : fanVertices) {
        v.colour = colour;
        v.rhw = 1.0f;
    }
}

}  // namespace

void DrawRect2D(int x, int y, int w, int h, float z, uint32_t flags, uint32_t colour) {
    GfxDevice* d = GetDevice();
    if (!d) return;
    // Summed wide: a corner held at the end of the int range stays defined.
    float left = (float)x, right = (float)((int64_t)x + w), top = (float)y, bottom = (float)((int64_t)y + h);
    RectVertex v[4] = {
        {left, top, z, 1.0f, colour, 0, 0},
        {right, top, z, 1.0f, colour, 0, 0},
        {left, bottom, z, 1.0f, colour, 0, 0},
        {right, bottom, z, 1.0f, colour, 0, 0},
    };
    SetBlendMode((int)(flags & DRAW_BLEND_MASK), nullptr, nullptr);
    // The depth test stays as it is: the rectangle is tested at depth z.
    d->SetRenderState(RS_FOGENABLE, 0);
    d->DrawPrimitiveUp(PT_TRIANGLESTRIP, 2, v, sizeof(RectVertex), SCREEN_FVF);
    d->SetRenderState(RS_FOGENABLE, 1);
}

void FillRect2D(int x, int y, int w, int h, uint32_t flags, uint32_t colour) {
    DrawRect2D(x, y, w, h, 0.0f, flags, colour);
}

void DrawQuad3D(float (*corners)[3], const float* us, const float* vs, Image* image, uint32_t flags, float red,
                float green, float blue, float alpha) {
    GfxDevice* d = GetDevice();
    if (!d || !corners || !us || !vs) return;
    SetPrimMaterial(red, green, blue, alpha);
    if (flags & (DRAW_BILLBOARD | DRAW_UPRIGHT_BILLBOARD)) {
        Matrix m;
        if (!MatrixInverse(&m, nullptr, &viewMatrix)) MatrixIdentity(&m);
        if (!(flags & DRAW_BILLBOARD)) {
            m.m[1][0] = 0.0f, m.m[1][1] = 1.0f, m.m[1][2] = 0.0f;
            m.m[0][1] = 0.0f;
            m.m[2][1] = 0.0f;
            NormaliseXZ(m.m[0]);
            NormaliseXZ(m.m[2]);
        }
        float cx = (corners[0][0] + corners[1][0]) / 2.0f;
        float cy = (corners[0][1] + corners[2][1]) / 2.0f;
        float cz = corners[0][2];
        for (int i = 0; i < 4; ++i) {
            corners[i][0] -= cx;
            corners[i][1] -= cy;
            corners[i][2] = 0.0f;
        }
        m.m[3][0] = cx;
        m.m[3][1] = cy;
        m.m[3][2] = cz;
        d->SetTransform(TS_WORLD, &m);
    } else if (!(flags & DRAW_KEEP_WORLD)) {
        SetIdentityWorld(d);
    }
    static const int stripOrder[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i) {
        int c = stripOrder[i];
        primQuadVertices[i] = {corners[c][0], corners[c][1], corners[c][2], us[c], vs[c]};
    }
    SetBlendMode((int)(flags & DRAW_BLEND_MASK), &primMaterial, TextureOf(image));
    d->DrawPrimitiveUp(PT_TRIANGLESTRIP, 2, primQuadVertices, sizeof(PrimQuadVertex), FVF_XYZ | FVF_TEX1);
}

void DrawStrip3D(const PrimQuadVertex* vertices, int primitiveCount, Image* image, uint32_t flags, float red,
                 float green, float blue, float alpha) {
    GfxDevice* d = GetDevice();
    if (!d || !vertices || primitiveCount <= 0) return;
    SetPrimMaterial(red, green, blue, alpha);
    if (!(flags & DRAW_KEEP_WORLD)) SetIdentityWorld(d);
    SetBlendMode((int)(flags & DRAW_BLEND_MASK), &primMaterial, TextureOf(image));
    d->DrawPrimitiveUp(PT_TRIANGLESTRIP, (uint32_t)primitiveCount, vertices, sizeof(PrimQuadVertex),
                       FVF_XYZ | FVF_TEX1);
}

void DrawFan2D(const float* xs, const float* ys, const float* us, const float* vs, int count, Image* image,
               uint32_t flags, uint32_t colour) {
    GfxDevice* d = GetDevice();
    if (!d) return;
    PrepareFan(colour);
    d->SetRenderState(RS_ZENABLE, 0);
    d->SetRenderState(RS_FOGENABLE, 0);
    SetBlendMode((int)(flags & DRAW_BLEND_MASK), nullptr, TextureOf(image));
    FanTriangles(d, xs, ys, us, vs, count);
    d->SetRenderState(RS_FOGENABLE, 1);
    d->SetRenderState(RS_ZENABLE, 1);
}

int DrawFan2DRaw(const float* xs, const float* ys, const float* us, const float* vs, int count, uint32_t colour) {
    GfxDevice* d = GetDevice();
    if (d) {
        PrepareFan(colour);
        FanTriangles(d, xs, ys, us, vs, count);
    }
    return count - 2;
}

void InitPrimitiveState() {
    static const float uv[4][2] = {{0, 1}, {1, 1}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) primQuadVertices[i] = {0, 0, 0, uv[i][0], uv[i][1]};
    primMaterial = GfxMaterial{};
    primMaterial.diffuse = {1, 1, 1, 1};
    primMaterial.ambient = {1, 1, 1, 1};
}
