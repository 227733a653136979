#include "engine/desktop/Rasterizer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/desktop/BlendMath.h"

namespace engine {

namespace {

using Vertex = Rasterizer::Vertex;

// A corner in SDL's fixed point: whole pixels (cut towards zero) with one bit below them, so
// that pixel centres lie on the grid.
struct Corner {
    int64_t x, y;
};

Corner CornerOf(const Vertex& v) { return {static_cast<int64_t>(v.x) * 2, static_cast<int64_t>(v.y) * 2}; }

// Twice the signed area of (a, b, c), c given by its coordinates.
int64_t Cross(Corner a, Corner b, int64_t cx, int64_t cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// Whether the edge from a to b is a top or a left one, whose pixels a triangle owns.
bool TopLeft(Corner a, Corner b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

int64_t FloorDiv(int64_t n, int64_t d) {
    const int64_t q = n / d;
    return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

// An interpolated channel along a row: the barycentric sum divided by the area, kept as
// quotient and remainder so that a step costs two additions and no division.
struct RowChannel {
    int64_t q = 0, r = 0, dq = 0, dr = 0;
    void Start(int64_t sum, int64_t step, int64_t area) {
        q = sum / area;
        r = sum % area;
        dq = step / area;
        dr = step % area;
    }
    void Step(int64_t area) {
        q += dq;
        r += dr;
        if (r >= area) {
            r -= area;
            ++q;
        } else if (r < 0) {
            r += area;
            --q;
        }
    }
};

uint32_t* RowOf(const Compositor::Target& t, int y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(t.pixels) +
                                       static_cast<size_t>(y) * t.pitch);
}

}  // namespace

void Rasterizer::FillTriangle(const Compositor::Target& target, const Bounds& bounds, const Vertex& v0,
                              const Vertex& v1, const Vertex& v2) {
    const Corner d0 = CornerOf(v0), d1 = CornerOf(v1), d2 = CornerOf(v2);
    int64_t area = Cross(d0, d1, d2.x, d2.y);
    if (area == 0) return;
    // The bounding box in whole pixels, its far edges open.
    const int64_t minX = std::min({d0.x, d1.x, d2.x}), maxX = std::max({d0.x, d1.x, d2.x});
    const int64_t minY = std::min({d0.y, d1.y, d2.y}), maxY = std::max({d0.y, d1.y, d2.y});
    const int64_t bx = minX >> 1, by = minY >> 1;
    const int64_t x0 = std::max<int64_t>(bx, bounds.x0),
                  x1 = std::min<int64_t>(bx + ((maxX - minX) >> 1), bounds.x1);
    const int64_t y0 = std::max<int64_t>(by, bounds.y0),
                  y1 = std::min<int64_t>(by + ((maxY - minY) >> 1), bounds.y1);
    if (x0 >= x1 || y0 >= y1) return;
    const bool clockwise = area > 0;
    const int64_t sign = clockwise ? 1 : -1;
    area *= sign;
    // Edge functions at the centre of the box's first pixel, and their steps along x and y.
    const int64_t cx = x0 * 2 + 1, cy = y0 * 2 + 1;
    int64_t row[3] = {sign * Cross(d1, d2, cx, cy), sign * Cross(d2, d0, cx, cy),
                      sign * Cross(d0, d1, cx, cy)};
    const int64_t stepX[3] = {sign * (d1.y - d2.y) * 2, sign * (d2.y - d0.y) * 2, sign * (d0.y - d1.y) * 2};
    const int64_t stepY[3] = {sign * (d2.x - d1.x) * 2, sign * (d0.x - d2.x) * 2, sign * (d1.x - d0.x) * 2};
    const int64_t bias[3] = {TopLeft(d1, d2, clockwise) ? 0 : -1, TopLeft(d2, d0, clockwise) ? 0 : -1,
                             TopLeft(d0, d1, clockwise) ? 0 : -1};
    const uint8_t* c[3] = {&v0.r, &v1.r, &v2.r};
    const bool uniform = std::equal(c[0], c[0] + 4, c[1]) && std::equal(c[1], c[1] + 4, c[2]);
    const uint32_t solid = static_cast<uint32_t>(v0.a) << 24 | static_cast<uint32_t>(v0.r) << 16 |
                           static_cast<uint32_t>(v0.g) << 8 | v0.b;
    for (int64_t y = y0; y < y1; ++y, row[0] += stepY[0], row[1] += stepY[1], row[2] += stepY[2]) {
        // The pixels of the row inside all three edges: w + bias >= 0 for each.
        int64_t from = 0, to = x1 - x0;
        for (int k = 0; k < 3 && from < to; ++k) {
            const int64_t need = -bias[k] - row[k];
            if (stepX[k] > 0)
                from = std::max(from, -FloorDiv(-need, stepX[k]));
            else if (stepX[k] < 0)
                to = std::min(to, FloorDiv(-need, -stepX[k]) + 1);
            else if (need > 0)
                to = from;
        }
        if (from >= to) continue;
        uint32_t* out = RowOf(target, static_cast<int>(y)) + x0 + from;
        const int n = static_cast<int>(to - from);
        if (uniform) {
            blender_.BlendColor(out, solid, n);
            continue;
        }
        if (row_.size() < static_cast<size_t>(n)) row_.resize(static_cast<size_t>(n));
        // Channels in SDL's byte order of a vertex colour: r, g, b, a.
        RowChannel ch[4];
        for (int k = 0; k < 4; ++k) {
            int64_t sum = 0, step = 0;
            for (int e = 0; e < 3; ++e) {
                sum += (row[e] + stepX[e] * from) * c[e][k];
                step += stepX[e] * c[e][k];
            }
            ch[k].Start(sum, step, area);
        }
        for (int x = 0; x < n; ++x) {
            row_[static_cast<size_t>(x)] =
                static_cast<uint32_t>(ch[3].q) << 24 | static_cast<uint32_t>(ch[0].q) << 16 |
                static_cast<uint32_t>(ch[1].q) << 8 | static_cast<uint32_t>(ch[2].q);
            for (RowChannel& k : ch) k.Step(area);
        }
        blender_.BlendRow(out, row_.data(), n);
    }
}

// An upright rect of one colour, as SDL fills a float rect: position and size cut to whole
// pixels, the size at least one.
void Rasterizer::FillRect(const Compositor::Target& target, const Bounds& bounds, float fx, float fy,
                          float fw, float fh, const Vertex& color) {
    const int64_t x = static_cast<int64_t>(fx), y = static_cast<int64_t>(fy);
    const int64_t w = std::max<int64_t>(static_cast<int64_t>(fw), 1),
                  h = std::max<int64_t>(static_cast<int64_t>(fh), 1);
    const int64_t x0 = std::max<int64_t>(x, bounds.x0), x1 = std::min<int64_t>(x + w, bounds.x1);
    const int64_t y0 = std::max<int64_t>(y, bounds.y0), y1 = std::min<int64_t>(y + h, bounds.y1);
    const uint32_t premultiplied = blend::FillColor(color.r, color.g, color.b, color.a);
    for (int64_t row = y0; row < y1; ++row) {
        uint32_t* out = RowOf(target, static_cast<int>(row));
        for (int64_t col = x0; col < x1; ++col) out[col] = blend::FillOver(premultiplied, out[col]);
    }
}

namespace {

bool SameColor(const Vertex& a, const Vertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Whether two triangles that share the corners a and b make an upright rect of one colour
// with their other corners c and e, its diagonal from top left to bottom right (SDL tells
// rects so, and fills them as rects).
bool MakeARect(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& e) {
    auto otherCorner = [&](const Vertex& p) {
        return (p.x == a.x && p.y == b.y) || (p.x == b.x && p.y == a.y);
    };
    return otherCorner(c) && otherCorner(e) && !(c.x == e.x && c.y == e.y) && (a.x - b.x) * (a.y - b.y) > 0 &&
           SameColor(a, b) && SameColor(a, c) && SameColor(a, e);
}

}  // namespace

void Rasterizer::Fill(const Compositor::Target& target, const Compositor::Area& clip, const Vertex* vertices,
                      size_t vertexCount, const int* indices, size_t indexCount) {
    if (!target.pixels || indexCount % 3 != 0) return;
    if (std::any_of(indices, indices + indexCount,
                    [&](int i) { return i < 0 || static_cast<size_t>(i) >= vertexCount; }))
        return;
    const Bounds bounds{std::max(clip.x, 0), std::max(clip.y, 0), std::min(clip.x + clip.w, target.width),
                        std::min(clip.y + clip.h, target.height)};
    if (bounds.x0 >= bounds.x1 || bounds.y0 >= bounds.y1) return;
    // The triangle before, held back in case the next one makes a rect with it.
    int held[3] = {-1, -1, -1};
    auto fillHeld = [&] {
        if (held[0] >= 0)
            FillTriangle(target, bounds, vertices[held[0]], vertices[held[1]], vertices[held[2]]);
        held[0] = -1;
    };
    for (size_t t = 0; t + 3 <= indexCount; t += 3) {
        const int cur[3] = {indices[t], indices[t + 1], indices[t + 2]};
        if (held[0] >= 0) {
            int shared[2], count = 0, mine = -1, theirs = -1;
            for (int i : cur) {
                if (std::find(held, held + 3, i) == held + 3)
                    mine = i;
                else if (count < 2)
                    shared[count++] = i;
            }
            for (int i : held)
                if (count == 2 && i != shared[0] && i != shared[1]) theirs = i;
            if (count == 2 && mine >= 0 && theirs >= 0) {
                const Vertex &a = vertices[shared[0]], &b = vertices[shared[1]];
                if (MakeARect(a, b, vertices[theirs], vertices[mine])) {
                    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
                    FillRect(target, bounds, x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0, a);
                    held[0] = -1;
                    continue;
                }
            }
            fillHeld();
        }
        std::copy(cur, cur + 3, held);
    }
    fillHeld();
}

}  // namespace engine
