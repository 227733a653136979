#pragma once

#include "engine/Math.h"

namespace engine {
struct ArtFrame;
class ShapeRegistry;
}  // namespace engine

namespace Velloren {

// The block pictures: "tile" (a block group with a glyph per cell for its symbol), its
// high-contrast form "tile-contrast" (flat, a thick black outline, a large glyph in black or
// white), the selection "outline" and the clear "flash", all on one rounded body so they
// line up.
class BlockArt {
public:
    static void Register(engine::ShapeRegistry& shapes);
    // The cells a block-shaped picture spans: its width in heights, at least 1.
    static int CellsOf(const engine::ArtFrame& frame);
    // Relative luminance of an sRGB colour, 0 (black) to 1 (white).
    static float Luminance(engine::Color color);
    // The ink a high-contrast glyph is drawn in on a face of that colour: black or white.
    static engine::Color ContrastInk(engine::Color face);
};

}  // namespace Velloren
