/*
 * Renders a world into an SDL surface in memory and reads the result back as single pixels or a
 * PNG file. The constructor builds surface, renderer and drawer in that order, each resting on the
 * one before, and the drawer's presence is what ok() reports. Render must finish SDL's queued work
 * before PixelAt or SavePng reads the surface directly. After a failed construction the methods do
 * nothing or return neutral values, and error() keeps the reason.
 */
#include "engine/desktop/OffscreenRenderer.h"

#include <SDL.h>
#include <png.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/desktop/DesktopRenderer.h"

namespace engine {

namespace {

// Shared by the caller's buffer and OnPngError, which sees only a bare pointer and cannot take the
// size from it.
constexpr size_t kPngProblemSize = 200;

struct PngWriteProblem {
    char* text;
};

// libpng requires its error handler not to return, so this copies the message out and then jumps
// back to the setjmp in WriteRgbPng.
void OnPngError(png_structp png, png_const_charp message) {
    auto* problem = static_cast<PngWriteProblem*>(png_get_error_ptr(png));
    std::snprintf(problem->text, kPngProblemSize, "%s", message);
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which prints warnings to standard error.
void OnPngWarning(png_structp, png_const_charp) {}

// Rows of 8-bit RGB into a PNG file: false, with `problem` set, when it cannot be written. No
// C++ object lives here, since libpng leaves by longjmp on an error.
bool WriteRgbPng(const char* file, const unsigned char* pixels, int width, int height, int pitch,
                 char (&problem)[kPngProblemSize]) {
    FILE* out = std::fopen(file, "wb");
    if (!out) {
        std::snprintf(problem, sizeof problem, "%s: %s", file, std::strerror(errno));
        return false;
    }
    PngWriteProblem reported{problem};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reported, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Volatile: read after a longjmp.
    volatile bool written = false;
    // A null info covers both failures, since it is not created when the write struct is missing.
    // Otherwise setjmp gives 0 on the first pass, and an error inside the block comes back here
    // with a nonzero value, skips the block and leaves written false.
    if (!info) {
        std::snprintf(problem, sizeof problem, "out of memory for the PNG writer");
    } else if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // Rows are stepped by pitch, which may be more than width * 3 because SDL can pad them.
        // The offset is widened before multiplying so that a large image does not overflow an int.
        for (int y = 0; y < height; ++y) png_write_row(png, pixels + static_cast<ptrdiff_t>(y) * pitch);
        png_write_end(png, nullptr);
        written = true;
    }
    // Reached on success and after an error alike, so the libpng structs and the file are released
    // on both paths.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Closing flushes buffered bytes, so a full disk may show up only here. The message is
    // replaced only if writing had succeeded, which keeps an earlier libpng error.
    if (std::fclose(out) != 0 && written) {
        std::snprintf(problem, sizeof problem, "%s: %s", file, std::strerror(errno));
        written = false;
    }
    return written;
}

}  // namespace

struct OffscreenRenderer::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<DesktopRenderer> drawer;
    std::string error;
    ViewFit none;

    // Released in reverse order of creation: the drawer uses the renderer, and the renderer draws
    // into the surface.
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
    // Also catches a failed surface, since the renderer then stays null and SDL's error text still
    // tells why.
    if (!impl_->renderer) {
        impl_->error = std::string("offscreen renderer: ") + SDL_GetError();
        return;
    }
    // Passing the surface lets the compositor write to its pixels; a null one leaves the copies to
    // SDL.
    impl_->drawer = std::make_unique<DesktopRenderer>(
        impl_->renderer, copies == Copies::Compositor ? impl_->surface : nullptr);
}

OffscreenRenderer::~OffscreenRenderer() = default;

bool OffscreenRenderer::ok() const { return impl_->drawer != nullptr; }

const std::string& OffscreenRenderer::error() const { return impl_->error; }

void OffscreenRenderer::Render(World& world) {
    if (!ok()) return;
    impl_->drawer->Draw(world);
    // SDL may hold draw commands in a queue; without the flush the surface could lack the end of
    // the frame.
    SDL_RenderFlush(impl_->renderer);
}

void OffscreenRenderer::RecordDrawOrder(bool on) {
    if (ok()) impl_->drawer->RecordDrawOrder(on);
}

const std::vector<std::string>& OffscreenRenderer::lastDrawOrder() const {
    // Static, so the returned reference stays valid when there is no drawer.
    static const std::vector<std::string> kNone;
    return ok() ? impl_->drawer->lastDrawOrder() : kNone;
}

void OffscreenRenderer::DrawNextWhole() {
    if (ok()) impl_->drawer->DrawNextWhole();
}

OffscreenRenderer::Pixel OffscreenRenderer::PixelAt(int x, int y) const {
    SDL_Surface* s = impl_->surface;
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {};
    // The pitch counts bytes, so the row is found through a byte pointer and only then read as
    // 32-bit pixels.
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
    char problem[kPngProblemSize] = {};
    bool saved = WriteRgbPng(file.c_str(), static_cast<const unsigned char*>(rgb->pixels), rgb->w, rgb->h,
                             rgb->pitch, problem);
    // The caller's string is left alone on success.
    if (!saved) why = problem;
    SDL_FreeSurface(rgb);
    return saved;
}

// Without a drawer the share is reported as 1, the whole output.
float OffscreenRenderer::lastRedrawn() const { return impl_->drawer ? impl_->drawer->lastRedrawn() : 1; }

const ViewFit& OffscreenRenderer::view() const { return impl_->drawer ? impl_->drawer->view() : impl_->none; }

}  // namespace engine
