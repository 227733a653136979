#pragma once

#include <cstdint>

#include "engine/desktop/Compositor.h"

// The arithmetic of SDL 2.26's software blends, step for step, truncations included, so that
// what the Compositor and the Rasterizer draw gives the pixels SDL's renderer would. Pixels
// are 32-bit ARGB8888 values.
namespace engine::blend {

// A pixel with its own alpha over another (SDL's MMX blitter, for copies without mods and for
// triangles): each term truncated on its own, nothing touched under a clear pixel, an opaque
// one copied.
inline uint32_t Over(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t out = (((255 * a) >> 8) + (((d >> 24) * (255 - a)) >> 8)) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((s >> shift & 255) * a >> 8) + ((d >> shift & 255) * (255 - a) >> 8)) << shift;
    return out;
}

// The same with colour and alpha mods (SDL's generic blitter): every step divides by 255,
// truncating.
inline uint32_t Modulated(uint32_t s, uint32_t d, Compositor::Tint m) {
    const uint32_t a = (s >> 24) * m.a / 255;
    uint32_t out = (a + (255 - a) * (d >> 24) / 255) << 24;
    const uint32_t mods[3] = {m.b, m.g, m.r};
    for (int k = 0; k < 3; ++k) {
        const int shift = 8 * k;
        const uint32_t c = (s >> shift & 255) * mods[k] / 255 * a / 255;
        out |= (c + (255 - a) * (d >> shift & 255) / 255) << shift;
    }
    return out;
}

// A pixel copied without blending, the mods applied.
inline uint32_t ModulatedCopy(uint32_t s, Compositor::Tint m) {
    return ((s >> 24) * m.a / 255) << 24 | (s >> 16 & 255) * m.r / 255 << 16 |
           (s >> 8 & 255) * m.g / 255 << 8 | (s & 255) * m.b / 255;
}

// A colour over a pixel as SDL fills a rect with it, blended: `premultiplied` holds the
// colour's channels multiplied by its alpha (truncating), its alpha as it is.
inline uint32_t FillOver(uint32_t premultiplied, uint32_t d) {
    const uint32_t behind = 255 - (premultiplied >> 24);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= (behind * (d >> shift & 255) / 255 + (premultiplied >> shift & 255)) << shift;
    return out;
}

// The colour of a rect fill in the form FillOver takes.
inline uint32_t FillColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return static_cast<uint32_t>(a) << 24 | uint32_t{r} * a / 255 << 16 | uint32_t{g} * a / 255 << 8 |
           uint32_t{b} * a / 255;
}

}  // namespace engine::blend
