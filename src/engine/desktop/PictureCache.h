#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ArtFrame.h"
#include "engine/Math.h"
#include "engine/ShapeArt.h"
#include "engine/SpriteAsset.h"
#include "engine/desktop/DrawList.h"
#include "engine/desktop/SpanImage.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class ShapeRegistry;

// Pictures of shapes that hold still rendered once into
// textures at the size they are shown and drawn from there: a texture copy costs a fraction
// of the shape's triangles, which matters most on the software renderer. While a sprite's
// size animates, a picture close in size is stretched instead of rendering one per frame.
class PictureCache {
public:
    // With `keepImages`, each picture is also kept as a SpanImage, for a DrawList that
    // composites its copies itself.
    explicit PictureCache(SDL_Renderer* renderer, bool keepImages = false);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Draws the sprite of shape `art` over the frame, its colour multiplied by `tint`; `list`
    // is flushed first whenever a picture has to be rendered. `shapes` paints the parts of a
    // picture being rendered; `parts` those of one drawn directly when no picture can be had.
    void Draw(DrawList& list, const ArtFrame& frame, const SpriteAsset& sprite, const ShapeArt& art,
              Color tint, double time, const ShapeRegistry* shapes, ShapeArt::Parts& parts);
    // Forgets pictures that have gone unused for a while; once per frame.
    void EndFrame();

private:
    struct Picture {
        SDL_Texture* texture = nullptr;
        // The picture's own size, and its texture's, which holds the overhang and the turn.
        int w = 0, h = 0, textureW = 0, textureH = 0;
        int64_t used = 0;
        // The texture's pixels, when images are kept; the texture is then made only for a
        // copy the list does not composite itself (stretched or turned).
        std::shared_ptr<const SpanImage> image;
        // Copied without blending: the picture covers its rect.
        bool opaque = false;
        // The view's scale it was painted at.
        float scale = 0;
        // How many frames it was used in.
        int64_t frames = 0;
        // The last frame its texture was copied from.
        int64_t textureUsed = -1;
        // The frame it was painted in, and whether it took the place of another of its key.
        int64_t born = 0;
        bool replaced = false;
    };

    // What tells one picture from another: shape, symbol, colour (alpha only where the shape
    // keeps it) and proportions. A key of fields, not text, since one is made per sprite drawn.
    struct Key {
        std::string shape;
        int symbol = 0;
        uint32_t color = 0;
        int proportion = 0;
        // Steps of kTurnStep degrees the picture is kept turned by.
        int turn = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    // A size of a picture asked for.
    struct Asked {
        Key key;
        int w = 0, h = 0;
        bool operator==(const Asked&) const = default;
    };
    struct AskedHash {
        size_t operator()(const Asked& a) const;
    };

    // How a picture's texture is copied.
    static void Prepare(SDL_Texture* texture, bool opaque);
    // Paints a picture w x h output pixels, turned counter-clockwise by `turn` radians.
    std::optional<Picture> Render(const ArtFrame& frame, const SpriteAsset& sprite, const ShapeArt& art,
                                  const ShapeRegistry* shapes, float scale, int w, int h, float turn);

    SDL_Renderer* renderer_;
    DrawList painter_;
    bool works_ = false;
    bool keepImages_ = false;
    uint32_t opaqueFormat_ = 0;
    // Sizes of one picture (shape, colour, symbol, proportions) by its key.
    std::unordered_map<Key, std::vector<Picture>, KeyHash> pictures_;
    // The frames in a row, up to the last, in which a size nobody has rendered yet was asked
    // for.
    struct Streak {
        int frames = 0;
        int64_t frame = -2;
    };
    // Counts the size as asked for in this frame; the frames of its streak.
    int CountAsk(const Asked& size);
    std::unordered_map<Asked, Streak, AskedHash> asked_;
    int64_t frame_ = 0;
};

}  // namespace engine
