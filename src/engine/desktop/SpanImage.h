#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// A kept picture in the form the Compositor copies fastest: its ARGB8888 pixels and, row by
// row, the spans worth touching. Clear pixels are skipped, opaque stretches are copied without
// blending (a tile's face, a background), and only what lies between (rims, soft edges,
// glows) is blended.
class SpanImage {
public:
    // How the pixels' alpha is read.
    enum class Alpha {
        // Straight alpha, blended over what is behind (a texture in SDL's blend mode).
        Blend,
        // Ignored: every pixel is copied as it is (a texture SDL copies without blending),
        // alpha included.
        Ignore,
    };
    enum class Kind : uint8_t {
        // Every pixel opaque: copied.
        Opaque,
        // Every pixel partly transparent, none clear or opaque: blended with no exceptions.
        Translucent,
        // Pixels of any alpha.
        Mixed,
    };
    struct Span {
        uint16_t x = 0, length = 0;
        Kind kind = Kind::Mixed;
    };

    SpanImage() = default;
    // From 32-bit pixels laid out as SDL_PIXELFORMAT_ARGB8888, `pitch` bytes a row.
    static SpanImage FromPixels(const uint32_t* pixels, int width, int height, size_t pitch, Alpha alpha);
    // The same, keeping `pixels` (width x height, no gap between rows) rather than a copy.
    static SpanImage FromPixels(std::vector<uint32_t>&& pixels, int width, int height, Alpha alpha);

    int width() const { return width_; }
    int height() const { return height_; }
    bool copied() const { return copied_; }
    // The spans of row `y`, left to right.
    std::span<const Span> Spans(int y) const {
        const size_t row = static_cast<size_t>(y);
        return {spans_.data() + rowStart_[row], rowStart_[row + 1] - rowStart_[row]};
    }
    // Row `y`'s pixels.
    const uint32_t* Row(int y) const {
        return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    }

private:
    // Reads the pixels into pixels_ (sized already; they may be pixels_ themselves) and finds
    // their spans.
    void Read(const uint32_t* pixels, int width, int height, size_t pitch, Alpha alpha);

    int width_ = 0, height_ = 0;
    bool copied_ = false;
    std::vector<uint32_t> pixels_;
    std::vector<Span> spans_;
    // Where each row's spans start in spans_, and one past the last row's.
    std::vector<uint32_t> rowStart_{0};
};

}  // namespace engine
