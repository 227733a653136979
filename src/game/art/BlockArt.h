#pragma once

namespace engine {
struct ArtFrame;
class ShapeRegistry;
}  // namespace engine

namespace Velloren {

// The block pictures: "tile" (a block group with a glyph per cell for its symbol), the
// selection "outline" and the clear "flash", all on one rounded body so they line up.
class BlockArt {
public:
    static void Register(engine::ShapeRegistry& shapes);
    // The cells a block-shaped picture spans: its width in heights, at least 1.
    static int CellsOf(const engine::ArtFrame& frame);
};

}  // namespace Velloren
