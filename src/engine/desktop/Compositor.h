#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class SpanImage;

// Draws kept pictures (SpanImages) straight into 32-bit pixels laid out as ARGB8888 (or
// XRGB8888, whose top byte nobody reads): the copies SDL's software renderer would make,
// several times faster, since opaque spans are copied whole, clear ones skipped and the rest
// blended four pixels at a time (SSE2, which every x86-64 has; the same arithmetic in plain
// C++ on other CPUs). It follows SDL 2.26's arithmetic step for step, rounding included, so
// its pixels are SDL's own; another SDL may round a little differently (within 2 a channel).
class Compositor {
public:
    enum class Kernel { Vector, Portable };
    struct Target {
        uint32_t* pixels = nullptr;
        int width = 0, height = 0;
        // Bytes from one row to the next.
        size_t pitch = 0;
    };
    // A rect of whole pixels.
    struct Area {
        int x = 0, y = 0, w = 0, h = 0;
    };
    // What a copy's colours are multiplied by, 255 for unchanged: SDL's colour and alpha mod.
    struct Tint {
        uint8_t r = 255, g = 255, b = 255, a = 255;
    };

    // The fastest kernel this build runs.
    static Kernel Best();
    explicit Compositor(Kernel kernel = Best()) : kernel_(kernel) {}

    // Draws `image` with its top-left pixel at (x, y) of `target`, only inside `clip`.
    void Draw(const Target& target, const Area& clip, const SpanImage& image, int x, int y, Tint tint) const;
    // Blends `n` pixels of `source`, each with its own alpha, over `pixels`.
    void BlendRow(uint32_t* pixels, const uint32_t* source, int n) const;
    // Blends one colour over `n` pixels.
    void BlendColor(uint32_t* pixels, uint32_t color, int n) const;

private:
    Kernel kernel_;
};

}  // namespace engine
