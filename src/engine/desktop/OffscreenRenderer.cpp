#include "engine/desktop/OffscreenRenderer.h"

#include <SDL.h>
#include <png.h>

#include <cstring>

#include "engine/desktop/DesktopRenderer.h"

namespace engine {

struct OffscreenRenderer::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<DesktopRenderer> drawer;
    std::string error;
    ViewFit none;

    ~Impl() {
        drawer.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

OffscreenRenderer::OffscreenRenderer(int width, int height, Copies copies)
    : impl_(std::make_unique<Impl>()), width_(width), height_(height) {
    if (width <= 0 || height <= 0) {
        impl_->error = "offscreen output needs a positive size";
        return;
    }
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (impl_->surface) impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
    if (!impl_->renderer) {
        impl_->error = std::string("offscreen renderer: ") + SDL_GetError();
        return;
    }
    impl_->drawer = std::make_unique<DesktopRenderer>(
        impl_->renderer, copies == Copies::Compositor ? impl_->surface : nullptr);
}

OffscreenRenderer::~OffscreenRenderer() = default;

bool OffscreenRenderer::ok() const { return impl_->drawer != nullptr; }

const std::string& OffscreenRenderer::error() const { return impl_->error; }

void OffscreenRenderer::Render(World& world) {
    if (!ok()) return;
    impl_->drawer->Draw(world);
    SDL_RenderFlush(impl_->renderer);
}

void OffscreenRenderer::RecordDrawOrder(bool on) {
    if (ok()) impl_->drawer->RecordDrawOrder(on);
}

const std::vector<std::string>& OffscreenRenderer::lastDrawOrder() const {
    static const std::vector<std::string> kNone;
    return ok() ? impl_->drawer->lastDrawOrder() : kNone;
}

void OffscreenRenderer::DrawNextWhole() {
    if (ok()) impl_->drawer->DrawNextWhole();
}

OffscreenRenderer::Pixel OffscreenRenderer::PixelAt(int x, int y) const {
    SDL_Surface* s = impl_->surface;
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {};
    const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    Pixel p;
    Uint8 a = 0;
    SDL_GetRGBA(value, s->format, &p.r, &p.g, &p.b, &a);
    return p;
}

bool OffscreenRenderer::SavePng(const std::string& file, std::string& why) const {
    if (!ok()) {
        why = impl_->error;
        return false;
    }
    // The frame is opaque; writing it without alpha keeps viewers from showing a checkerboard.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(impl_->surface, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) {
        why = SDL_GetError();
        return false;
    }
    // libpng straight: it is mapped already (the font library reads PNG glyphs), where an image
    // library would bring its JPEG, TIFF and WebP codecs into every window for this one call.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(rgb->w);
    image.height = static_cast<png_uint_32>(rgb->h);
    image.format = PNG_FORMAT_RGB;
    bool saved = png_image_write_to_file(&image, file.c_str(), 0, rgb->pixels, rgb->pitch, nullptr) != 0;
    if (!saved) why = image.message[0] ? image.message : "the PNG could not be written";
    png_image_free(&image);
    SDL_FreeSurface(rgb);
    return saved;
}

float OffscreenRenderer::lastRedrawn() const { return impl_->drawer ? impl_->drawer->lastRedrawn() : 1; }

const ViewFit& OffscreenRenderer::view() const { return impl_->drawer ? impl_->drawer->view() : impl_->none; }

}  // namespace engine
