#include "engine/image.h"

#include "engine/camera.h"
#include "engine/graphics_device.h"
#include "engine/render_state.h"
#include "engine/texture_cache.h"
#include "platform/os/paths.h"

#include <cmath>
#include <cstdio>
#include <vector>

ImageQuadVertex imageQuadVertices[4];
PlainQuadVertex plainQuadVertices[4];

// The quads are drawn pre-transformed; w is written once here and their depth
// stays 0, so the drawing code only ever writes positions, colours and
// texture coordinates.
void InitScreenQuads() {
    for (int i = 0; i < 4; ++i) {
        imageQuadVertices[i].rhw = 1.0f;
        plainQuadVertices[i].rhw = 1.0f;
    }
}

void ShutdownScreenQuads() {}

Image* LoadImageFile(const char* path, int colourKey) {
    Image* image = new Image{};
    image->flags = colourKey != 0 ? 1 : 0;
    image->texture = LoadTexture(path);
    if (!image->texture) {
        delete image;
        return nullptr;
    }
    image->width = (uint32_t)image->texture->Width();
    image->height = (uint32_t)image->texture->Height();
    return image;
}

namespace {

Image* CreateImageOf(int width, int height, uint32_t usage, GfxFormat format) {
    GfxDevice* device = GetDevice();
    if (!device) return nullptr;
    Image* image = new Image{};
    image->flags = 0;
    image->width = (uint32_t)width;
    image->height = (uint32_t)height;
    if (device->CreateTexture(width, height, 0, usage, format, &image->texture) < 0 || !image->texture) {
        delete image;
        return nullptr;
    }
    return image;
}

// The texel-to-coordinate rule: each edge starts one texel in from the
// rectangle's own edge, (sx + 1) / W, and ends at (sx + sw) / W.
template <typename Vertex>
void FillQuad(Vertex* v, int x, int y, int w, int h, const Image* image, int sx, int sy, int sw, int sh) {
    float fw = (float)image->width, fh = (float)image->height;
    float u0 = (float)(sx + 1) / fw, u1 = (float)(sx + sw) / fw;
    float v0 = (float)(sy + 1) / fh, v1 = (float)(sy + sh) / fh;
    // Summed wide: a corner held at the end of the int range stays defined.
    float left = (float)x, right = (float)((int64_t)x + w), top = (float)y, bottom = (float)((int64_t)y + h);
    v[0].x = left, v[0].y = top, v[0].u = u0, v[0].v = v0;
    v[1].x = right, v[1].y = top, v[1].u = u1, v[1].v = v0;
    v[2].x = left, v[2].y = bottom, v[2].u = u0, v[2].v = v1;
    v[3].x = right, v[3].y = bottom, v[3].u = u1, v[3].v = v1;
}

}  // namespace

Image* CreateImage(int width, int height, uint8_t asRenderTarget) {
    if (asRenderTarget == 1)
        return CreateImageOf(width, height, USAGE_RENDERTARGET, (GfxFormat)GetPresentParameters()->backBufferFormat);
    return CreateImageOf(width, height, 0, FORMAT_R8G8B8);
}

Image* CreateImageArgb(int width, int height) { return CreateImageOf(width, height, 0, FORMAT_A8R8G8B8); }

void FreeImage(Image* image) {
    if (!image) return;
    if (image->texture) ReleaseTexture(image->texture);
    delete image;
}

void DrawImage(int x, int y, int w, int h, Image* image, int sx, int sy, int sw, int sh, uint32_t flags,
               uint32_t colour) {
    GfxDevice* d = GetDevice();
    if (!image || !d) return;
    FillQuad(imageQuadVertices, x, y, w, h, image, sx, sy, sw, sh);
    for (ImageQuadVertex& v : imageQuadVertices) v.colour = colour;
    SetBlendMode((int)(flags & DRAW_BLEND_MASK), nullptr, image->texture);
    d->SetRenderState(RS_ZENABLE, 0);
    d->SetRenderState(RS_FOGENABLE, 0);
    d->DrawPrimitiveUp(PT_TRIANGLESTRIP, 2, imageQuadVertices, sizeof(ImageQuadVertex),
                       FVF_XYZRHW | FVF_DIFFUSE | FVF_TEX1);
    // Both go back on whatever they were before.
    d->SetRenderState(RS_FOGENABLE, 1);
    d->SetRenderState(RS_ZENABLE, 1);
}

void DrawImagePlain(int x, int y, int w, int h, Image* image, int sx, int sy, int sw, int sh) {
    GfxDevice* d = GetDevice();
    if (!image || !d) return;
    FillQuad(plainQuadVertices, x, y, w, h, image, sx, sy, sw, sh);
    if (image->texture != boundTexture) d->SetTexture(0, image->texture);
    boundTexture = image->texture;
    d->DrawPrimitiveUp(PT_TRIANGLESTRIP, 2, plainQuadVertices, sizeof(PlainQuadVertex), FVF_XYZRHW | FVF_TEX1);
}

Image* LoadRawImage(const char* path) {
    if (!path) return nullptr;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(ResolvePath(path), &bytes)) return nullptr;

    const size_t PIXELS_AT = 1056;
    if (bytes.size() < 16) return nullptr;
    auto word = [&](size_t at) {
        return (uint32_t)bytes[at] | (uint32_t)bytes[at + 1] << 8 | (uint32_t)bytes[at + 2] << 16 |
               (uint32_t)bytes[at + 3] << 24;
    };
    uint32_t width = word(8), height = word(12);
    if (width == 0 || height == 0 || width > 8192 || height > 8192) return nullptr;
    size_t count = (size_t)width * height;
    // A file shorter than its header says has no picture to show.
    if (bytes.size() < PIXELS_AT + count * 4) return nullptr;

    Image* image = CreateImageArgb((int)width, (int)height);
    if (!image) return nullptr;
    GfxLockedRect locked;
    if (image->texture->Lock(&locked) == GFX_OK) {
        const uint8_t* colour = &bytes[PIXELS_AT];
        const uint8_t* alpha = colour + count * 3;
        for (uint32_t y = 0; y < height; ++y) {
            auto* row = (uint32_t*)((uint8_t*)locked.bits + (size_t)y * locked.pitch);
            for (uint32_t x = 0; x < width; ++x) {
                size_t i = (size_t)y * width + x;
                uint32_t argb = (uint32_t)alpha[i] << 24 | (uint32_t)colour[i * 3 + 2] << 16 |
                                (uint32_t)colour[i * 3 + 1] << 8 | colour[i * 3];
                // Opaque black is the colour key: it becomes transparent.
                row[x] = argb == 0xFF000000u ? 0 : argb;
            }
        }
        image->texture->Unlock();
    }
    return image;
}

void CaptureScreenRect(int x, int y, int w, int h, Image* image, int dx, int dy) {
    GfxDevice* d = GetDevice();
    if (!d || !image || !image->texture) return;
    GfxRect source{x, y, x + w, y + h};
    d->CopyBackBufferRect(&source, image->texture, dx, dy);
}

float GetPointScreenExtent(float x, float y, float z) {
    Matrix m;
    MatrixMultiply(&m, &viewMatrix, &projectionMatrix);
    Vector3 p{x, y, z};
    Vector4 t;
    Vec3Transform(&t, &p, &m);
    if (t.z < -1.4f) return 10000.0f;
    return std::fmax(std::fabs(t.x / t.w), std::fabs(t.y / t.w));
}
