/*
 * Blends rows of 32-bit pixels, and whole pictures clipped to a target, with either plain C++ or
 * SSE2 row functions. Draw cuts a picture's spans to the visible area and picks a row function for
 * each from the picture's mode, the tint and the span's kind; BlendRow and BlendColor use the same
 * functions on a single row. The vector functions must give exactly the results of the scalar ones
 * in BlendMath.h, so a change to either arithmetic has to be made in both. Nothing is kept between
 * calls but the chosen kernel.
 */
#include "engine/desktop/Compositor.h"

#include <algorithm>
#include <cstring>

#include "engine/desktop/BlendMath.h"
#include "engine/desktop/SpanImage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

using Tint = Compositor::Tint;

using blend::Modulated;
using blend::ModulatedCopy;
using blend::Over;

void OverPortable(uint32_t* d, const uint32_t* s, int n, Tint) {
    for (int i = 0; i < n; ++i) d[i] = Over(s[i], d[i]);
}

void ModulatedPortable(uint32_t* d, const uint32_t* s, int n, Tint m) {
    for (int i = 0; i < n; ++i) d[i] = Modulated(s[i], d[i], m);
}

void ModulatedCopyPortable(uint32_t* d, const uint32_t* s, int n, Tint m) {
    for (int i = 0; i < n; ++i) d[i] = ModulatedCopy(s[i], m);
}

#if defined(__SSE2__)

// Per 16-bit lane, x / 255 truncated, for x < 65536.
inline __m128i Div255(__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(-32639)), 7); }

// 255 in the alpha lanes of two pixels' 16-bit lanes.
inline __m128i AlphaLanes() { return _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0); }

// Over for four pixels none of which is clear or opaque. Channels go in the high byte of
// 16-bit lanes, so that a high multiply is the product and the blend's shift by 8 at once.
inline __m128i OverFour(__m128i s, __m128i d) {
    // A clear or opaque pixel would come out wrong here: alpha 0 turns a channel of 100 below it
    // into 100 * 255 >> 8 = 99, and alpha 255 turns a source channel of 255 into 254.
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), lanes = AlphaLanes();
    // Each pixel's alpha in the lanes of its four channels.
    const __m128i a = _mm_srli_epi32(s, 24);
    // Alpha is put in both 16-bit halves of its pixel, then each pixel is doubled, which fills its
    // four lanes.
    const __m128i pairs = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i alo = _mm_unpacklo_epi32(pairs, pairs), ahi = _mm_unpackhi_epi32(pairs, pairs);
    // The OR makes the alpha lane's factor 255, as in Over, so alpha is not multiplied by itself;
    // the XOR gives 255 - a. With alpha 128, 200 over 100 is (200 * 128 >> 8) + (100 * 127 >> 8) =
    // 100 + 49 = 149.
    const __m128i lo = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(zero, s), _mm_or_si128(alo, lanes)),
                                     _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, d), _mm_xor_si128(alo, full)));
    const __m128i hi = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(zero, s), _mm_or_si128(ahi, lanes)),
                                     _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, d), _mm_xor_si128(ahi, full)));
    // The two factors add up to 255, so no sum passes 255 and the saturating pack never clips.
    return _mm_packus_epi16(lo, hi);
}

// Over for any four pixels: a clear one leaves its pixel, an opaque one is copied.
inline __m128i OverFourExact(__m128i s, __m128i d) {
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i a = _mm_and_si128(s, alpha);
    // Each comparison fills a pixel's 32 bits with ones or zeros, so the masks below choose whole
    // pixels without a branch.
    const __m128i clear = _mm_cmpeq_epi32(a, _mm_setzero_si128()), opaque = _mm_cmpeq_epi32(a, alpha);
    const __m128i kept = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, OverFour(s, d)));
    return _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, kept));
}

// Modulated for two pixels, 16 bits a channel; `m` holds the mods in the same lanes.
inline __m128i ModulatedLanes(__m128i s, __m128i d, __m128i m) {
    // A product of two bytes is at most 65025, which still fits an unsigned 16-bit lane and
    // Div255's range.
    const __m128i modded = Div255(_mm_mullo_epi16(s, m));
    // Copies lane 3 of each pixel, the alpha after its mod, over all four lanes.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(modded, 0xff), 0xff);
    // With 255 in the alpha lane this returns the alpha unchanged, while the colours are
    // multiplied by it.
    const __m128i front = Div255(_mm_mullo_epi16(modded, _mm_or_si128(a, AlphaLanes())));
    const __m128i behind = Div255(_mm_mullo_epi16(d, _mm_xor_si128(a, _mm_set1_epi16(255))));
    return _mm_add_epi16(front, behind);
}

// `step` (four source pixels and four pixels under them in, four out) along a row; the last
// one to three pixels go through a buffer.
template <class Step>
void Row(uint32_t* d, const uint32_t* s, int n, Step step) {
    // Loads and stores are unaligned because a row may start at any pixel.
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         step(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i))));
    if (i == n) return;
    const size_t bytes = static_cast<size_t>(n - i) * sizeof(uint32_t);
    // The unused lanes stay zero and their results are dropped: just the row's own bytes are
    // copied in and out, so nothing beyond its end is read or written.
    alignas(16) uint32_t source[4] = {}, under[4] = {};
    std::memcpy(source, s + i, bytes);
    std::memcpy(under, d + i, bytes);
    _mm_store_si128(reinterpret_cast<__m128i*>(under),
                    step(_mm_load_si128(reinterpret_cast<__m128i*>(source)),
                         _mm_load_si128(reinterpret_cast<__m128i*>(under))));
    std::memcpy(d + i, under, bytes);
}

void OverVector(uint32_t* d, const uint32_t* s, int n, Tint) { Row(d, s, n, OverFourExact); }

// Skips the masks of OverFourExact, so the caller must know that no pixel of the row is clear or
// opaque.
void OverTranslucentVector(uint32_t* d, const uint32_t* s, int n, Tint) { Row(d, s, n, OverFour); }

// One colour, neither clear nor opaque, over a row.
void ColorOverVector(uint32_t* d, uint32_t color, int n) {
    const __m128i sv = _mm_set1_epi32(static_cast<int>(color));
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         OverFour(sv, _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i))));
    // At most three pixels are left, so Row goes straight to its tail and four copies of the
    // colour are source enough.
    const uint32_t four[4] = {color, color, color, color};
    Row(d + i, four, n - i, OverFour);
}

void ModulatedVector(uint32_t* d, const uint32_t* s, int n, Tint m) {
    // Arguments run from the highest lane down, which puts blue lowest, where unpacking an
    // ARGB8888 pixel puts it.
    const __m128i mods = _mm_set_epi16(m.a, m.r, m.g, m.b, m.a, m.r, m.g, m.b);
    Row(d, s, n, [mods](__m128i sv, __m128i dv) {
        const __m128i zero = _mm_setzero_si128();
        return _mm_packus_epi16(
            ModulatedLanes(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), mods),
            ModulatedLanes(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), mods));
    });
}

#endif

using RowBlend = void (*)(uint32_t*, const uint32_t*, int, Tint);

// A kernel's ways of blending a row: any pixels, pixels all partly transparent, with mods.
struct Kernels {
    RowBlend over, translucent, modulated;
};

Kernels KernelsOf(Compositor::Kernel kernel) {
#if defined(__SSE2__)
    // Without SSE2 a request for Vector falls through to the portable functions. There Over tests
    // each pixel itself, so it serves both kinds of span.
    if (kernel == Compositor::Kernel::Vector) return {OverVector, OverTranslucentVector, ModulatedVector};
#endif
    (void)kernel;
    return {OverPortable, OverPortable, ModulatedPortable};
}

}  // namespace

Compositor::Kernel Compositor::Best() {
#if defined(__SSE2__)
    return Kernel::Vector;
#else
    return Kernel::Portable;
#endif
}

void Compositor::BlendRow(uint32_t* pixels, const uint32_t* source, int n) const {
    KernelsOf(kernel_).over(pixels, source, n, {});
}

void Compositor::BlendColor(uint32_t* pixels, uint32_t color, int n) const {
    const uint32_t alpha = color >> 24;
    // Over would leave the pixels alone under a clear colour too. Clear and opaque colours must
    // both be dealt with before ColorOverVector, whose arithmetic is wrong for them, and a
    // negative count would break the size of Row's tail.
    if (alpha == 0 || n <= 0) return;
    if (alpha == 255) {
        std::fill(pixels, pixels + n, color);
        return;
    }
#if defined(__SSE2__)
    if (kernel_ == Kernel::Vector) return ColorOverVector(pixels, color, n);
#endif
    for (int i = 0; i < n; ++i) pixels[i] = Over(color, pixels[i]);
}

void Compositor::Draw(const Target& target, const Area& clip, const SpanImage& image, int x, int y,
                      Tint tint) const {
    if (!target.pixels || image.width() <= 0 || image.height() <= 0) return;
    // The visible part is where clip, target and picture overlap, with right and bottom edges
    // exclusive. A picture 10 wide at x = -3 on a wide, unclipped target covers columns 0 to 6.
    const int x0 = std::max({clip.x, 0, x}), y0 = std::max({clip.y, 0, y});
    const int x1 = std::min({clip.x + clip.w, target.width, x + image.width()});
    const int y1 = std::min({clip.y + clip.h, target.height, y + image.height()});
    if (x0 >= x1 || y0 >= y1) return;
    // An untinted copy needs its own path, not just a faster one, since the two round differently:
    // white at alpha 128 over white gives 127 + 126 = 253 through Over but 128 + 127 = 255 through
    // Modulated.
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const Kernels kernels = KernelsOf(kernel_);
    for (int row = y0; row < y1; ++row) {
        const uint32_t* src = image.Row(row - y);
        // The pitch counts bytes, so the row offset is added to a byte pointer.
        auto* dst = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target.pixels) +
                                                static_cast<size_t>(row) * target.pitch);
        for (const SpanImage::Span& span : image.Spans(row - y)) {
            // Spans are relative to the picture. With x = -3, a span at 1 of length 5 covers -2 to
            // 3 and is cut to 0 to 3, so reading starts at source column 3.
            const int from = std::max(x + span.x, x0), to = std::min(x + span.x + span.length, x1);
            if (from >= to) continue;
            uint32_t* d = dst + from;
            const uint32_t* s = src + (from - x);
            const int n = to - from;
            // The order of the tests matters: a copied picture is never blended, and a tint is
            // checked before the span's kind because its alpha can make opaque pixels translucent.
            if (image.copied())
                plain ? static_cast<void>(std::memcpy(d, s, static_cast<size_t>(n) * sizeof(uint32_t)))
                      : ModulatedCopyPortable(d, s, n, tint);
            else if (!plain)
                kernels.modulated(d, s, n, tint);
            else if (span.kind == SpanImage::Kind::Opaque)
                std::memcpy(d, s, static_cast<size_t>(n) * sizeof(uint32_t));
            else
                (span.kind == SpanImage::Kind::Translucent ? kernels.translucent : kernels.over)(d, s, n,
                                                                                                 tint);
        }
    }
}

}  // namespace engine
