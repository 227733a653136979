#pragma once

#include <functional>

#include "engine/ArtFrame.h"
#include "engine/Math.h"
#include "engine/SpriteAsset.h"

namespace engine {

class Drawing;

// Everything the desktop renderer knows of one kind of picture: how to paint it and how it
// may be drawn. A game describes each of its shapes once and registers it by name
// (ShapeRegistry); the renderer and its picture cache read only this.
struct ShapeArt {
    // Draws other shapes for a painter whose picture is built of them (a moving picture made
    // of kept ones, moved and faded), the way the renderer draws sprites of them.
    class Parts {
    public:
        virtual ~Parts() = default;
        virtual void Draw(const ArtFrame& frame, const SpriteAsset& sprite, Color tint, float age) = 0;
    };

    // One painting of the shape.
    struct Call {
        Drawing& drawing;
        // Where: the sprite's rect in the virtual screen.
        const ArtFrame& frame;
        const SpriteAsset& sprite;
        // The sprite's colour seen through its tint; never fully transparent.
        Color color;
        // Game seconds, and seconds since the sprite first showed.
        double time;
        float age;
        Parts& parts;
    };

    // What makes the picture change by itself.
    enum class Changes { Never, WithTime, WithAge };

    std::function<void(const Call&)> paint;
    Changes changes = Changes::Never;
    // The picture holds still, so it is painted once at the size it is shown and kept.
    bool holdsStill = false;
    // How far the picture reaches beyond its rect (shadows, glows), as a fraction of the
    // rect's shorter side.
    float overhang = 0.03f;
    // A kept picture is painted in its colour's alpha too, and drawn unfaded: for sprites
    // whose alpha holds still, since the software renderer blends a copy it fades
    // several times slower than one it does not.
    bool keepsAlpha = false;
    // Covers every pixel of its rect, with nothing seen through, when its colour is opaque.
    bool opaque = false;
    // The colour the picture's soft edges fade into when painted onto nothing, from the
    // sprite's colour; none: that colour, transparent.
    std::function<Color(Color)> backing;
    // An alpha factor that breathes with game time, applied to the tint so that a kept
    // picture breathes too; none: 1.
    std::function<float(double)> pulse;

    bool ages() const { return changes == Changes::WithAge; }
    Color BackingOf(Color color) const {
        return backing ? backing(color) : Color{color.r, color.g, color.b, 0};
    }
    float PulseAt(double time) const { return pulse ? pulse(time) : 1.0f; }
};

}  // namespace engine
