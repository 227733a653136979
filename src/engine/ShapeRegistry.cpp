/*
 * Keeps shape descriptions by name and paints sprites with them. Direct lets a painter build its
 * picture from other shapes: it looks each one up, applies its pulse and passes itself on to
 * Paint, so parts can nest.
 */
#include "engine/ShapeRegistry.h"

#include <algorithm>

#include "engine/ColorMath.h"
#include "engine/Drawing.h"

namespace engine {

void ShapeRegistry::Add(const std::string& name, ShapeArt art) { shapes_[name] = std::move(art); }

const ShapeArt* ShapeRegistry::Find(const std::string& name) const {
    auto found = shapes_.find(name);
    return found == shapes_.end() ? nullptr : &found->second;
}

std::vector<std::string> ShapeRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, art] : shapes_) out.push_back(name);
    // The map has no fixed order; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

void ShapeRegistry::Direct::Draw(const ArtFrame& frame, const SpriteAsset& sprite, Color tint, float age) {
    const ShapeArt* art = shapes_ ? shapes_->Find(sprite.shape) : nullptr;
    // Paint does not apply the pulse itself, so it has to go into the tint beforehand.
    if (art) tint.a *= art->PulseAt(time_);
    Paint(art, drawing_, frame, sprite, tint, time_, age, *this);
}

void ShapeRegistry::Paint(const ShapeArt* art, Drawing& drawing, const ArtFrame& frame,
                          const SpriteAsset& sprite, Color tint, double time, float age,
                          ShapeArt::Parts& parts) {
    // Written as a negated comparison so that NaN sizes are turned away as well as zero and
    // negative ones.
    if (!(frame.w > 0) || !(frame.h > 0)) return;
    const Color color = Mul(sprite.color, tint);
    if (!(color.a > 0.002f)) return;
    if (art && art->paint) {
        art->paint({drawing, frame, sprite, color, time, age, parts});
        return;
    }
    const Vec2 corners[4] = {frame.At(0, 0), frame.At(frame.w, 0), frame.At(frame.w, frame.h),
                             frame.At(0, frame.h)};
    drawing.FillPolygon(corners, 4, color);
}

}  // namespace engine
