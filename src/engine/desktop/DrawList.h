#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/Drawing.h"
#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/desktop/Compositor.h"
#include "engine/desktop/FrameLog.h"
#include "engine/desktop/Rasterizer.h"
#include "engine/desktop/ViewFit.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class SpanImage;

// The triangles of one frame, given in the game's virtual screen space and sent to an SDL
// renderer in as few calls as the draw order allows. Filled shapes and strokes get a soft
// edge one output pixel wide, so they look smooth on every renderer, the software one too.
//
// Where SDL's software renderer draws into pixels we can reach, the list draws into them
// itself, several times faster and with SDL's own results: triangles through the Rasterizer,
// copies of kept pictures through the Compositor, and only where the frame differs from the
// last one (FrameLog). It also paints into pixels of its own that no renderer knows (a picture
// being kept).
class DrawList final : public Drawing {
public:
    explicit DrawList(SDL_Renderer* renderer);
    ~DrawList() override;
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    void SetView(const ViewFit& view) { view_ = view; }
    const ViewFit& view() const { return view_; }
    float outputScale() const override { return view_.scale; }
    Vec2 ToOutput(Vec2 virtualPoint) const override { return view_.ToOutput(virtualPoint); }

    // A polygon that is star-shaped about the mean of its points (convex shapes, stars,
    // crosses), or about its first point with `fromFirst` (a pie slice from its centre), with
    // one colour per point, blended across the inside.
    void FillPolygon(const Vec2* points, const Color* colors, size_t count, bool fromFirst = false) override;
    void FillPolygon(const Vec2* points, size_t count, Color color, bool fromFirst = false) override;
    // The same without the soft edge, for small and fast things (sparks).
    void FillPolygonSharp(const Vec2* points, size_t count, Color color) override;
    // An axis-aligned virtual-space rect blending from `bottom` to `top`; far cheaper than
    // a blended polygon on the software renderer.
    void VerticalGradient(const Rect& virtualRect, Color top, Color bottom) override;
    // A band `width` virtual pixels wide along the path.
    void StrokePath(const Vec2* points, size_t count, bool closed, float width, Color color) override;
    // Triangles as given (no soft edge), for strips the caller builds.
    void Triangles(const Vec2* points, const Color* colors, size_t count, const int* indices,
                   size_t indexCount) override;
    // The surface SDL's software renderer draws into while no target texture is set, for the
    // frame that starts now and ends with Finish; none (the default, and for any other
    // renderer), or a surface of a format we do not write: everything goes through SDL.
    void SetSurface(SDL_Surface* surface);
    // Ends the frame begun by SetSurface: what it drew lands in the surface.
    void Finish();
    // The surface may not hold the last frame any more (made anew, drawn over): the next frame
    // is drawn whole.
    void DrawNextWhole() { log_.Forget(); }
    // The share of the surface the last finished frame drew over (1 for one drawn otherwise).
    float lastRedrawn() const { return log_.lastRedrawn(); }
    // Pixels of our own (ARGB8888) to draw into instead of the renderer, which is then left
    // untouched: copies of textures are drawn only where they have their image and keep their
    // size. No pixels: back to the renderer.
    void SetTarget(const Compositor::Target& target);
    // A texture over a rect of output pixels (top-left origin), tinted by `tint`, turned
    // clockwise on screen by `degrees` about the rect's centre. With `image`, the texture's
    // pixels, a copy at the texture's own size is made by the Compositor when there is a
    // surface to draw into: the pixels SDL's copy would give, within rounding.
    // Without a texture, only what the Compositor draws is drawn. A texture must last until
    // the frame's Finish, where the copy may be made.
    void Texture(SDL_Texture* texture, const Rect& outputRect, Color tint, float degrees = 0,
                 const std::shared_ptr<const SpanImage>& image = nullptr);
    // Whether Texture draws that copy of `image` itself, needing no texture.
    bool Composites(const Rect& outputRect, float degrees, const SpanImage* image) const;
    // A texture of the renderer's holding `image`'s pixels in `format` (32 bits a pixel), for
    // copies the Compositor does not make; nullptr when none can be had.
    SDL_Texture* MakeTexture(const SpanImage& image, uint32_t format) const;
    // A rect of output pixels in one colour, no soft edge (letterbox bars, overlays).
    void FillOutputRect(const Rect& outputRect, Color color);
    // Limits drawing to a virtual-space rect; nullptr lifts the limit.
    void SetClip(const Rect* virtualRect);
    // Sends what is queued to the renderer.
    void Flush();

private:
    using Vertex = Rasterizer::Vertex;

    static Vertex MakeVertex(Vec2 p, Color c);
    // Output-space outline of the points without repeats; false when nothing is left to draw.
    bool PrepareOutline(const Vec2* points, size_t count, bool closed);
    void MiterNormals(bool closed);

    SDL_Texture* GradientTexture(Color top, Color bottom);

    SDL_Renderer* renderer_;
    ViewFit view_;
    // Whether triangles and copies land in `target_` through our own code: pixels to draw
    // into, and nothing but SDL's queue between them and the renderer (or no renderer at all).
    bool OwnDrawing() const;
    Compositor::Area ClipArea() const;
    // Draws the queued triangles into `target_`.
    void Rasterize();

    Compositor compositor_;
    Rasterizer rasterizer_;
    FrameLog log_;
    // No pixels: everything goes to the renderer.
    Compositor::Target target_;
    // The renderer draws into `target_` too (its surface), so its queue is flushed first.
    bool shared_ = false;
    // The clip rect SDL has, mirrored for the Compositor; none while `clipped_` is false.
    bool clipped_ = false;
    Compositor::Area clip_;
    // Gradient strips by their two colours (8 bits a channel), made once.
    std::map<uint64_t, SDL_Texture*> gradients_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    // Scratch space of the shape being built, kept to avoid reallocating every shape.
    std::vector<Vec2> outline_;
    std::vector<int> sourceIndex_;
    std::vector<Vec2> normals_;
    std::vector<Vec2> edges_;
    std::vector<Color> colors_;
};

}  // namespace engine
