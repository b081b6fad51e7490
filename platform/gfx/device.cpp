#include "platform/gfx/device.h"

#include "platform/os/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace {
const PresentOverlay* presentOverlay = nullptr;
}

void SetPresentOverlay(const PresentOverlay* overlay) { presentOverlay = overlay; }

GfxDevice* GfxDevice::Create(PlatformWindow* window, const PresentParameters& parameters) {
    SDL_Window* sdl = GetSdlWindow(window);
    if (!sdl || parameters.backBufferWidth <= 0 || parameters.backBufferHeight <= 0) return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    if (!context) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "OpenGL context: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(sdl, context);
    if (epoxy_gl_version() < 33) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "OpenGL 3.3 is needed, the context offers %d.%d",
                     epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        SDL_GL_DeleteContext(context);
        return nullptr;
    }

    auto* device = new GfxDevice;
    device->window = window;
    device->context = context;
    device->width = parameters.backBufferWidth;
    device->height = parameters.backBufferHeight;
    device->windowed = parameters.windowed;

    // A windowed Present never waits for the display; full screen keeps the
    // default interval, which waits for vertical sync.
    SDL_GL_SetSwapInterval(parameters.windowed ? 0 : 1);

    glGenFramebuffers(1, &device->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, device->framebuffer);
    glGenRenderbuffers(1, &device->colourBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, device->colourBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, device->width, device->height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, device->colourBuffer);
    glGenRenderbuffers(1, &device->depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, device->depthBuffer);
    GLenum depthFormat = parameters.autoDepthStencilFormat == FORMAT_D16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
    glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, device->width, device->height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, device->depthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "the back buffer could not be made");
        delete device;
        return nullptr;
    }
    glViewport(0, 0, device->width, device->height);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!device->CreatePipeline()) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "the drawing shader could not be made");
        delete device;
        return nullptr;
    }
    return device;
}

GfxDevice::~GfxDevice() {
    if (!context) {
        DestroyPipeline(false);
        return;
    }
    {
        // When the window has gone first (the game destroys its window before
        // releasing the device), the GL objects go with the context.
        SDL_Window* sdl = GetSdlWindow(window);
        bool current = sdl && SDL_GL_MakeCurrent(sdl, (SDL_GLContext)context) == 0;
        DestroyPipeline(current);
        if (current) {
            if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
            if (colourBuffer) glDeleteRenderbuffers(1, &colourBuffer);
            if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
        }
        SDL_GL_DeleteContext((SDL_GLContext)context);
    }
}

void GfxDevice::GetDeviceCaps(GfxCaps* caps) const {
    // The shader computes fog per vertex and per pixel alike.
    if (caps) caps->rasterCaps = RASTER_CAP_FOG_VERTEX | RASTER_CAP_FOG_TABLE;
}

void GfxDevice::BindBackBuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    // Whatever drew in between (Present, the window's own drawing) may have
    // changed OpenGL's state under the record.
    ForgetGlState();
}

int32_t GfxDevice::Clear(uint32_t flags, uint32_t argb, float z) {
    GLbitfield mask = 0;
    GLboolean depthWrite = GL_TRUE;
    GLboolean colourWrite[4];
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourWrite);
    if (flags & CLEAR_TARGET) {
        glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                     ((argb >> 24) & 0xFF) / 255.0f);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & CLEAR_ZBUFFER) {
        glClearDepth(z < 0.0f ? 0.0 : z > 1.0f ? 1.0 : (double)z);
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (!mask) return GFX_FAIL;
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClear(mask);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glDepthMask(depthWrite);
    glColorMask(colourWrite[0], colourWrite[1], colourWrite[2], colourWrite[3]);
    return GFX_OK;
}

int32_t GfxDevice::BeginScene() {
    if (inScene) return GFX_FAIL;
    inScene = true;
    BindBackBuffer();
    return GFX_OK;
}

int32_t GfxDevice::EndScene() {
    if (!inScene) return GFX_FAIL;
    inScene = false;
    return GFX_OK;
}

int32_t GfxDevice::Present() {
    ++presentCount;
    if (failNextPresent) {
        failNextPresent = false;
        return GFX_FAIL;
    }
    SDL_Window* sdl = GetSdlWindow(window);
    if (!sdl) return GFX_FAIL;
    int outW = 0, outH = 0;
    SDL_GL_GetDrawableSize(sdl, &outW, &outH);
    int x = 0, y = 0, w = outW, h = outH;
    bool fullScreen = IsWindowFullScreen(window);
    if (!fullScreen && presentOverlay && presentOverlay->topStrip) {
        // Windowed, the menu bar keeps the top strip and the picture is
        // scaled into the rest, as a client area below a menu would be.
        int windowW = 0, windowH = 0;
        SDL_GetWindowSize(sdl, &windowW, &windowH);
        int strip = presentOverlay->topStrip();
        if (windowH > 0 && strip > 0) strip = (int)((long)strip * outH / windowH);
        if (strip > 0 && strip < outH) h = outH - strip;
    }
    if (fullScreen && outW > 0 && outH > 0) {
        // Letterbox: the largest rectangle of the back buffer's aspect ratio.
        if ((long)outW * height > (long)outH * width) {
            w = (int)((long)outH * width / height);
            x = (outW - w) / 2;
        } else {
            h = (int)((long)outW * height / width);
            y = (outH - h) / 2;
        }
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, outW, outH);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, width, height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    if (presentOverlay && presentOverlay->draw) {
        presentOverlay->draw(outW, outH);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    SDL_GL_SwapWindow(sdl);
    BindBackBuffer();
    return GFX_OK;
}

int32_t GfxDevice::Reset(const PresentParameters*) {
    ++resetCount;
    return GFX_OK;
}

namespace {
// The bound read framebuffer's w by h pixels as ARGB, rows from the top.
bool ReadPixelsTopDown(int width, int height, std::vector<uint32_t>* pixels) {
    std::vector<uint8_t> rgba((size_t)width * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    pixels->resize((size_t)width * height);
    for (int row = 0; row < height; ++row) {
        // OpenGL counts rows from the bottom; the screen counts from the top.
        const uint8_t* src = &rgba[(size_t)(height - 1 - row) * width * 4];
        uint32_t* dst = &(*pixels)[(size_t)row * width];
        for (int x = 0; x < width; ++x, src += 4)
            dst[x] = ((uint32_t)src[3] << 24) | ((uint32_t)src[0] << 16) | ((uint32_t)src[1] << 8) | src[2];
    }
    return glGetError() == GL_NO_ERROR;
}
}  // namespace

bool GfxDevice::ReadWindowPixels(std::vector<uint32_t>* pixels, int* windowWidth, int* windowHeight) const {
    SDL_Window* sdl = GetSdlWindow(window);
    if (!pixels || !sdl) return false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl, &w, &h);
    if (w <= 0 || h <= 0) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    bool ok = ReadPixelsTopDown(w, h, pixels);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    if (windowWidth) *windowWidth = w;
    if (windowHeight) *windowHeight = h;
    return ok;
}

bool GfxDevice::ReadBackBuffer(std::vector<uint32_t>* pixels) const {
    if (!pixels) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    return ReadPixelsTopDown(width, height, pixels);
}

uint32_t GfxDevice::ReadBackBufferPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    uint8_t p[4] = {0, 0, 0, 0};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return ((uint32_t)p[3] << 24) | ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
}
