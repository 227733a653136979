#include "engine/desktop/SpanImage.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// An opaque stretch shorter than this is blended with the pixels round it: starting a copy
// costs more than blending a few pixels that need none.
constexpr int kMinOpaque = 16;
// A clear gap shorter than this inside a blended span is blended too (its pixels add nothing).
constexpr int kMinGap = 8;

enum Class : uint8_t { kClear, kPart, kOpaque };

}  // namespace

SpanImage SpanImage::FromPixels(std::vector<uint32_t>&& pixels, int width, int height, Alpha alpha) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return {};
    SpanImage image;
    // A picture as large as the screen is a few megabytes: held once, not twice while it is read.
    image.pixels_ = std::move(pixels);
    image.Read(image.pixels_.data(), width, height, static_cast<size_t>(width) * 4, alpha);
    return image;
}

SpanImage SpanImage::FromPixels(const uint32_t* pixels, int width, int height, size_t pitch, Alpha alpha) {
    SpanImage image;
    if (!pixels || width <= 0 || height <= 0) return image;
    image.pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    image.Read(pixels, width, height, pitch, alpha);
    return image;
}

void SpanImage::Read(const uint32_t* pixels, int width, int height, size_t pitch, Alpha alpha) {
    SpanImage& image = *this;
    if (width > std::numeric_limits<uint16_t>::max()) {
        image = {};
        return;
    }
    image.width_ = width;
    image.height_ = height;
    image.copied_ = alpha == Alpha::Ignore;
    const size_t w = static_cast<size_t>(width);
    image.rowStart_.reserve(static_cast<size_t>(height) + 1);
    std::vector<uint8_t> kind(w);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                           static_cast<size_t>(y) * pitch);
        uint32_t* out = image.pixels_.data() + static_cast<size_t>(y) * w;
        for (size_t x = 0; x < w; ++x) {
            if (in != out) out[x] = in[x];
            const uint32_t a = image.copied_ ? 255 : in[x] >> 24;
            kind[x] = a == 0 ? kClear : a == 255 ? kOpaque : kPart;
        }
        auto runOf = [&](int from, uint8_t k) {
            int to = from;
            while (to < width && kind[static_cast<size_t>(to)] == k) ++to;
            return to - from;
        };
        int x = 0;
        while (x < width) {
            if (kind[static_cast<size_t>(x)] == kClear) {
                ++x;
                continue;
            }
            if (const int run = runOf(x, kOpaque); run >= kMinOpaque) {
                image.spans_.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(run), Kind::Opaque});
                x += run;
                continue;
            }
            // A blended span: on until a long clear gap, a long opaque stretch or the row's end.
            const int start = x;
            int end = x;
            while (x < width) {
                const uint8_t k = kind[static_cast<size_t>(x)];
                if (k == kPart) {
                    end = ++x;
                    continue;
                }
                const int run = runOf(x, k);
                if (k == kClear && (run >= kMinGap || x + run == width)) break;
                if (k == kOpaque && run >= kMinOpaque) break;
                x += run;
                if (k == kOpaque) end = x;
            }
            const bool pure =
                std::all_of(kind.begin() + start, kind.begin() + end, [](uint8_t k) { return k == kPart; });
            image.spans_.push_back({static_cast<uint16_t>(start), static_cast<uint16_t>(end - start),
                                    pure ? Kind::Translucent : Kind::Mixed});
        }
        image.rowStart_.push_back(static_cast<uint32_t>(image.spans_.size()));
    }
    image.spans_.shrink_to_fit();
}

}  // namespace engine
