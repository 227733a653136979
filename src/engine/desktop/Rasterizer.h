#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/desktop/Compositor.h"

namespace engine {

// Fills coloured triangles into 32-bit pixels (ARGB8888 or XRGB8888) the way SDL 2.26's
// software renderer draws them with SDL_RenderGeometry, blended, pixel for pixel: corners cut
// to whole pixels, pixel centres tested against the edges with the top-left rule, colours
// interpolated and divided as SDL does, and two triangles that make an upright rect of one
// colour filled as that rect. SDL allocates, fills and blends a surface the size of each
// triangle's bounding box; this walks only the pixels inside, which makes a fan of long thin
// triangles (the inside of a large disc) tens of times cheaper.
class Rasterizer {
public:
    struct Vertex {
        float x, y;
        uint8_t r, g, b, a;
    };

    // Fills the triangles (each three indices into `vertices`) over `target`, only inside
    // `clip`. Indices outside the vertices are a caller's mistake and are skipped.
    static void Fill(const Compositor::Target& target, const Compositor::Area& clip, const Vertex* vertices,
                     size_t vertexCount, const int* indices, size_t indexCount);
};

}  // namespace engine
