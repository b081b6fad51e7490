// Picture files into textures: PNG through libpng, BMP through SDL and TGA
// through SDL_image. Our code only turns their results into ARGB rows.
#include "platform/gfx/device.h"
#include "platform/os/paths.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// Pictures with a side longer than this are refused before any memory is
// spent on them. A picture at the limit already costs 64 MB as ARGB, and the
// power-of-two texture of anything longer would be four times that.
const int MAX_PICTURE_SIDE = 4096;

// Ancillary chunks libpng would otherwise read, and allocate for, although
// nothing here uses them: they are passed over unread.
const png_byte skippedPngChunks[] = {
    'b', 'K', 'G', 'D', '\0', 'c', 'H', 'R', 'M', '\0', 'e', 'X', 'I', 'f', '\0', 'g', 'A', 'M', 'A', '\0',
    'h', 'I', 'S', 'T', '\0', 'i', 'C', 'C', 'P', '\0', 'i', 'T', 'X', 't', '\0', 'o', 'F', 'F', 's', '\0',
    'p', 'C', 'A', 'L', '\0', 'p', 'H', 'Y', 's', '\0', 's', 'B', 'I', 'T', '\0', 's', 'C', 'A', 'L', '\0',
    's', 'P', 'L', 'T', '\0', 's', 'R', 'G', 'B', '\0', 't', 'E', 'X', 't', '\0', 't', 'I', 'M', 'E', '\0',
    'z', 'T', 'X', 't', '\0',
};

struct PngSource {
    const uint8_t* bytes;
    size_t size;
    size_t offset;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = (PngSource*)png_get_io_ptr(png);
    if (source->size - source->offset < count) png_error(png, "truncated");
    std::memcpy(out, source->bytes + source->offset, count);
    source->offset += count;
}

void IgnorePngWarning(png_structp, png_const_charp) {}

// A damaged file is an ordinary outcome here (the caller gets null), so
// libpng's own message is not printed.
[[noreturn]] void QuietPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// libpng reports errors by longjmp, so nothing with a destructor lives in
// this frame: rows go into the caller's vector, sized before the jump point
// can be reached again.
bool DecodePng(const uint8_t* bytes, size_t size, int* width, int* height, std::vector<uint32_t>* pixels,
               bool* hasAlpha) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietPngError, IgnorePngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{bytes, size, 0};
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_free(png, rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, ReadPngBytes);
    // A chunk may declare any length up to 2 GB and libpng allocates what it
    // declares; the limits make such a chunk an error before it costs memory.
    png_set_user_limits(png, MAX_PICTURE_SIDE, MAX_PICTURE_SIDE);
    png_set_chunk_cache_max(png, 128);
    png_set_chunk_malloc_max(png, 1u << 20);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, skippedPngChunks, (int)sizeof skippedPngChunks / 5);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    int colourType = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    if (w == 0 || h == 0 || w > MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE) png_error(png, "size");
    bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    // Everything becomes 8-bit B, G, R, A bytes: a little-endian ARGB word.
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != (png_size_t)w * 4) png_error(png, "layout");
    pixels->assign((size_t)w * h, 0);
    rows = (png_bytep*)png_malloc(png, sizeof(png_bytep) * h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = (png_bytep)&(*pixels)[(size_t)y * w];
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_free(png, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    *width = (int)w;
    *height = (int)h;
    *hasAlpha = alpha;
    return true;
}

bool SurfaceToArgb(SDL_Surface* surface, bool opaque, int* width, int* height, std::vector<uint32_t>* pixels) {
    if (!surface) return false;
    bool ok = false;
    if (surface->w > 0 && surface->h > 0 && surface->w <= MAX_PICTURE_SIDE && surface->h <= MAX_PICTURE_SIDE) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb) {
            SDL_LockSurface(argb);
            pixels->resize((size_t)argb->w * argb->h);
            for (int y = 0; y < argb->h; ++y) {
                const auto* row = (const uint32_t*)((const uint8_t*)argb->pixels + (size_t)y * argb->pitch);
                uint32_t* out = &(*pixels)[(size_t)y * argb->w];
                for (int x = 0; x < argb->w; ++x) out[x] = opaque ? row[x] | 0xFF000000u : row[x];
            }
            SDL_UnlockSurface(argb);
            *width = argb->w;
            *height = argb->h;
            SDL_FreeSurface(argb);
            ok = true;
        }
    }
    SDL_FreeSurface(surface);
    return ok;
}

// SDL reads TGA files without checking that the pixel data is all there, so
// the length is checked against the header first: directly for the plain
// types, by walking the packets for the run-length ones.
bool TgaLooksWhole(const uint8_t* b, size_t size, bool* hasAlpha) {
    if (size < 18) return false;
    int idLength = b[0], mapType = b[1], type = b[2];
    int mapLength = b[5] | (b[6] << 8), mapBits = b[7];
    int w = b[12] | (b[13] << 8), h = b[14] | (b[15] << 8), bits = b[16];
    if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11) return false;
    if (w == 0 || h == 0 || mapType > 1) return false;
    // SDL_image allocates the whole picture before it reads a packet.
    if (w > MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE) return false;
    size_t header = 18 + (size_t)idLength + (mapType ? (size_t)mapLength * ((mapBits + 7) / 8) : 0);
    if (header > size) return false;
    int alphaBits = b[17] & 0x0F;
    *hasAlpha = alphaBits > 0 || bits == 32 || (mapType && mapBits == 32);
    size_t pixelBytes = (size_t)(bits + 7) / 8;
    if (pixelBytes == 0 || pixelBytes > 4) return false;
    size_t count = (size_t)w * h;
    if (type <= 3) return header + count * pixelBytes <= size;
    size_t at = header, done = 0;
    while (done < count) {
        if (at >= size) return false;
        uint8_t packet = b[at++];
        size_t n = (size_t)(packet & 0x7F) + 1;
        size_t need = packet & 0x80 ? pixelBytes : n * pixelBytes;
        if (size - at < need) return false;
        at += need;
        done += n;
    }
    return true;
}

uint32_t Le32(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

// SDL allocates and clears a surface as large as a BMP header claims before
// it reads a row, so the header is checked here first: the sides against the
// limit, and an uncompressed picture's rows against the bytes that follow
// its data offset.
bool BmpHeaderFits(const uint8_t* b, size_t size) {
    if (size < 18) return false;
    uint32_t headerSize = Le32(b + 14);
    int64_t w, h;
    uint32_t bits, compression = 0;
    if (headerSize == 12) {
        if (size < 26) return false;
        w = Le16(b + 18);
        h = Le16(b + 20);
        bits = Le16(b + 24);
    } else if (headerSize >= 40) {
        if (size < 54) return false;
        w = (int32_t)Le32(b + 18);
        h = (int32_t)Le32(b + 22);
        bits = Le16(b + 28);
        compression = Le32(b + 30);
    } else {
        return false;
    }
    if (h < 0) h = -h;  // top-down rows
    if (w <= 0 || h == 0 || w > MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE) return false;
    if (bits == 0 || bits > 32) return false;
    // Run-length pictures (1 and 2) are bounded by the side limit alone.
    const uint32_t BMP_RGB = 0, BMP_BITFIELDS = 3, BMP_ALPHA_BITFIELDS = 6;
    if (compression == BMP_RGB || compression == BMP_BITFIELDS || compression == BMP_ALPHA_BITFIELDS) {
        uint64_t rowBytes = ((uint64_t)w * bits + 31) / 32 * 4;
        uint64_t dataOffset = Le32(b + 10);
        if (dataOffset == 0) dataOffset = 14 + (uint64_t)headerSize;
        if (dataOffset > size || rowBytes * (uint64_t)h > size - dataOffset) return false;
    }
    return true;
}

}  // namespace

bool DecodePicture(const uint8_t* bytes, size_t size, int* width, int* height, std::vector<uint32_t>* pixels,
                   bool* hasAlpha) {
    if (!bytes || !width || !height || !pixels || !hasAlpha) return false;
    static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(bytes, pngSignature, 8) == 0)
        return DecodePng(bytes, size, width, height, pixels, hasAlpha);
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        if (!BmpHeaderFits(bytes, size)) return false;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes, (int)size);
        *hasAlpha = false;
        return SurfaceToArgb(SDL_LoadBMP_RW(rw, 1), true, width, height, pixels);
    }
    bool alpha = false;
    if (!TgaLooksWhole(bytes, size, &alpha)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, (int)size);
    SDL_Surface* surface = IMG_LoadTGA_RW(rw);
    SDL_RWclose(rw);
    *hasAlpha = alpha;
    return SurfaceToArgb(surface, !alpha, width, height, pixels);
}

namespace {

int NextPowerOfTwo(int n) {
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}

}  // namespace

int32_t CreateTextureFromFile(GfxDevice* device, const char* hostPath, GfxFormat format, GfxTexture** texture) {
    if (!texture) return GFX_FAIL;
    *texture = nullptr;
    if (!device || !hostPath) return GFX_FAIL;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(hostPath, &bytes)) return GFX_FAIL;

    int w = 0, h = 0;
    bool hasAlpha = false;
    std::vector<uint32_t> picture;
    if (!DecodePicture(bytes.data(), bytes.size(), &w, &h, &picture, &hasAlpha)) return GFX_FAIL;
    if (format == FORMAT_UNKNOWN) format = hasAlpha ? FORMAT_A8R8G8B8 : FORMAT_X8R8G8B8;

    // Stretched over the next power of two with point sampling, so that
    // source rectangles written for the enlarged size stay right.
    int tw = NextPowerOfTwo(w), th = NextPowerOfTwo(h);
    const std::vector<uint32_t>* pixels = &picture;
    std::vector<uint32_t> stretched;
    if (tw != w || th != h) {
        stretched.resize((size_t)tw * th);
        for (int y = 0; y < th; ++y) {
            int sy = (int)(((int64_t)y * 2 + 1) * h / (2 * (int64_t)th));
            for (int x = 0; x < tw; ++x) {
                int sx = (int)(((int64_t)x * 2 + 1) * w / (2 * (int64_t)tw));
                stretched[(size_t)y * tw + x] = picture[(size_t)sy * w + sx];
            }
        }
        pixels = &stretched;
    }
    return device->CreateTextureFromPixels(tw, th, format, pixels->data(), tw * 4, texture);
}
