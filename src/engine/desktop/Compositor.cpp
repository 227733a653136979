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

// Each pixel's alpha in all four of its 16-bit lanes.
inline __m128i Alphas(__m128i p) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0xff), 0xff); }

// 255 in the alpha lanes of two pixels' 16-bit lanes.
inline __m128i AlphaLanes() { return _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0); }

// Over for two pixels, 16 bits a channel, without its two special cases.
inline __m128i OverLanes(__m128i s, __m128i d) {
    const __m128i a = Alphas(s);
    const __m128i front = _mm_srli_epi16(_mm_mullo_epi16(s, _mm_or_si128(a, AlphaLanes())), 8);
    const __m128i behind = _mm_srli_epi16(_mm_mullo_epi16(d, _mm_xor_si128(a, _mm_set1_epi16(255))), 8);
    return _mm_add_epi16(front, behind);
}

// Modulated for two pixels, 16 bits a channel; `m` holds the mods in the same lanes.
inline __m128i ModulatedLanes(__m128i s, __m128i d, __m128i m) {
    const __m128i modded = Div255(_mm_mullo_epi16(s, m));
    const __m128i a = Alphas(modded);
    const __m128i front = Div255(_mm_mullo_epi16(modded, _mm_or_si128(a, AlphaLanes())));
    const __m128i behind = Div255(_mm_mullo_epi16(d, _mm_xor_si128(a, _mm_set1_epi16(255))));
    return _mm_add_epi16(front, behind);
}

void OverVector(uint32_t* d, const uint32_t* s, int n, Tint m) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i blended =
            _mm_packus_epi16(OverLanes(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                             OverLanes(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero)));
        const __m128i a = _mm_and_si128(sv, alpha);
        const __m128i clear = _mm_cmpeq_epi32(a, zero), opaque = _mm_cmpeq_epi32(a, alpha);
        const __m128i kept = _mm_or_si128(_mm_and_si128(clear, dv), _mm_andnot_si128(clear, blended));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_or_si128(_mm_and_si128(opaque, sv), _mm_andnot_si128(opaque, kept)));
    }
    OverPortable(d + i, s + i, n - i, m);
}

void ModulatedVector(uint32_t* d, const uint32_t* s, int n, Tint m) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i mods = _mm_set_epi16(m.a, m.r, m.g, m.b, m.a, m.r, m.g, m.b);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = ModulatedLanes(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), mods);
        const __m128i hi = ModulatedLanes(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), mods);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
    ModulatedPortable(d + i, s + i, n - i, m);
}

#endif

using RowBlend = void (*)(uint32_t*, const uint32_t*, int, Tint);

}  // namespace

Compositor::Kernel Compositor::Best() {
#if defined(__SSE2__)
    return Kernel::Vector;
#else
    return Kernel::Portable;
#endif
}

void Compositor::BlendRow(uint32_t* pixels, const uint32_t* source, int n) const {
#if defined(__SSE2__)
    if (kernel_ == Kernel::Vector) return OverVector(pixels, source, n, {});
#endif
    OverPortable(pixels, source, n, {});
}

void Compositor::Draw(const Target& target, const Area& clip, const SpanImage& image, int x, int y,
                      Tint tint) const {
    if (!target.pixels || image.width() <= 0 || image.height() <= 0) return;
    const int x0 = std::max({clip.x, 0, x}), y0 = std::max({clip.y, 0, y});
    const int x1 = std::min({clip.x + clip.w, target.width, x + image.width()});
    const int y1 = std::min({clip.y + clip.h, target.height, y + image.height()});
    if (x0 >= x1 || y0 >= y1) return;
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    RowBlend blend = image.copied() ? ModulatedCopyPortable : plain ? OverPortable : ModulatedPortable;
#if defined(__SSE2__)
    if (kernel_ == Kernel::Vector && !image.copied()) blend = plain ? OverVector : ModulatedVector;
#endif
    for (int row = y0; row < y1; ++row) {
        const uint32_t* src = image.Row(row - y);
        auto* dst = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target.pixels) +
                                                static_cast<size_t>(row) * target.pitch);
        for (const SpanImage::Span& span : image.Spans(row - y)) {
            const int from = std::max(x + span.x, x0), to = std::min(x + span.x + span.length, x1);
            if (from >= to) continue;
            if (plain && span.opaque)
                std::memcpy(dst + from, src + (from - x), static_cast<size_t>(to - from) * sizeof(uint32_t));
            else
                blend(dst + from, src + (from - x), to - from, tint);
        }
    }
}

}  // namespace engine
