#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

    explicit Rasterizer(Compositor::Kernel kernel = Compositor::Best()) : blender_(kernel) {}

    // Fills the triangles (each three indices into `vertices`) over `target`, only inside
    // `clip`. Like SDL, it draws nothing of a list with an index outside the vertices.
    void Fill(const Compositor::Target& target, const Compositor::Area& clip, const Vertex* vertices,
              size_t vertexCount, const int* indices, size_t indexCount);

private:
    struct Bounds {
        int x0, y0, x1, y1;
    };
    void FillTriangle(const Compositor::Target& target, const Bounds& bounds, const Vertex& v0,
                      const Vertex& v1, const Vertex& v2);
    static void FillRect(const Compositor::Target& target, const Bounds& bounds, float x, float y, float w,
                         float h, const Vertex& color);

    Compositor blender_;
    // One row of a triangle's colours, before they are blended.
    std::vector<uint32_t> row_;
};

}  // namespace engine
