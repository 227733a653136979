#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/desktop/Compositor.h"
#include "engine/desktop/Rasterizer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SpanImage;

// A frame's drawing into the pixels of SDL's software renderer, kept as the operations that
// make it, so that each frame is drawn only where it differs from the one before: a game whose
// water moves while its board stands still redraws the water alone. Every operation is drawn
// in order inside each rect where the frames differ, clipped to it; our own operations give
// the same pixels whatever they are clipped to. A frame that first covers every pixel with
// something opaque, as the renderer's do (the bars, then a backdrop or a background over the
// game area), shows nothing of the one before, so it comes out as a whole redraw would draw
// it. Copies SDL makes itself count as changed in every frame, and a rect that takes in part
// of one takes in all of it, so that SDL never sees them clipped other than it would.
class FrameLog {
public:
    explicit FrameLog(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Starts a frame drawn into `target`, which SDL's renderer draws into too. A target other
    // than the last frame's, or a last frame not drawn through the log, is drawn whole.
    void Begin(const Compositor::Target& target);
    bool recording() const { return recording_; }
    // The operations of the frame, each limited to `clip`.
    void Copy(std::shared_ptr<const SpanImage> image, int x, int y, Compositor::Tint tint,
              const Compositor::Area& clip);
    void Fill(const std::vector<Rasterizer::Vertex>& vertices, const std::vector<int>& indices,
              const Compositor::Area& clip);
    // A copy SDL makes: `texture` over a rect of output pixels, turned clockwise by `degrees`.
    void SdlCopy(SDL_Texture* texture, float x, float y, float w, float h, Compositor::Tint tint,
                 float degrees, const Compositor::Area& clip);
    // Draws the frame where it differs from the last one, and keeps it for the next.
    void Finish();
    // The target no longer holds the last frame (something else drew into it): the next frame
    // is drawn whole.
    void Forget();

    // The pixels the last Finish drew over, as a share of the target, for measuring.
    float lastRedrawn() const { return lastRedrawn_; }

    // One copy through SDL, turned clockwise by `degrees` about the rect's centre.
    static void CopyThroughSdl(SDL_Renderer* renderer, SDL_Texture* texture, float x, float y, float w,
                               float h, Compositor::Tint tint, float degrees);

private:
    enum class Kind : uint8_t { Copy, Fill, SdlCopy };
    struct Op {
        Kind kind = Kind::Copy;
        Compositor::Area clip, bounds;
        std::shared_ptr<const SpanImage> image;
        int x = 0, y = 0;
        Compositor::Tint tint;
        std::vector<Rasterizer::Vertex> vertices;
        std::vector<int> indices;
        SDL_Texture* texture = nullptr;
        float rect[4] = {};
        float degrees = 0;
        bool Same(const Op& o) const;
    };

    void Add(Op op);
    // The rects where the frame differs from the last one, none overlapping another.
    std::vector<Compositor::Area> Damage();
    void Draw(const Op& op, const Compositor::Area& clip);

    SDL_Renderer* renderer_;
    Compositor compositor_;
    Rasterizer rasterizer_;
    Compositor::Target target_, lastTarget_;
    bool recording_ = false;
    // Whether the target holds what `last_` draws.
    bool lastValid_ = false;
    std::vector<Op> ops_, last_;
    // Damage's grid of changed cells, kept to spare an allocation a frame.
    std::vector<uint8_t> cells_;
    // SDL has been asked to draw since its queue was last flushed.
    bool sdlPending_ = false;
    float lastRedrawn_ = 1;
};

}  // namespace engine
