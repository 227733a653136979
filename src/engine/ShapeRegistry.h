#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Service.h"
#include "engine/ShapeArt.h"
#include "engine/SpriteAsset.h"

namespace engine {

// The shapes a world's sprites can name, each with its description, registered by the game
// before anything is drawn. A sprite whose shape is not registered is drawn as a plain rect
// of its colour.
//
// To add a shape: describe it in a ShapeArt (its painter and properties) and Add it under the
// name its sprites give as `shape`; nothing else in the renderer changes.
class ShapeRegistry final : public Service {
public:
    explicit ShapeRegistry(World& world) : Service(world) {}

    // Registers `art` under `name`, in place of any shape registered under it before.
    void Add(const std::string& name, ShapeArt art);
    // The shape registered under `name`; nullptr for none.
    const ShapeArt* Find(const std::string& name) const;
    // Every registered name, sorted.
    std::vector<std::string> Names() const;

    // What is drawn wherever the scene leaves the screen bare; none: a plain fill.
    void SetBackdrop(Sprite backdrop) { backdrop_ = std::move(backdrop); }
    const Sprite& backdrop() const { return backdrop_; }

    // A canvas that paints parts afresh into one list, none kept: for a picture being painted
    // into a texture of its own.
    class Direct final : public ShapeArt::Parts {
    public:
        Direct(const ShapeRegistry* shapes, Drawing& drawing, double time)
            : shapes_(shapes), drawing_(drawing), time_(time) {}
        void Draw(const ArtFrame& frame, const SpriteAsset& sprite, Color tint, float age) override;

    private:
        const ShapeRegistry* shapes_;
        Drawing& drawing_;
        double time_;
    };

    // Paints the sprite afresh over the frame, its colour multiplied by `tint`: with `art`'s
    // painter, or as a plain rect when `art` is nullptr.
    static void Paint(const ShapeArt* art, Drawing& drawing, const ArtFrame& frame, const SpriteAsset& sprite,
                      Color tint, double time, float age, ShapeArt::Parts& parts);

private:
    std::unordered_map<std::string, ShapeArt> shapes_;
    Sprite backdrop_;
};

}  // namespace engine
