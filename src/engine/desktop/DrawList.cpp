/*
 * Turns polygons, strokes, gradients and texture copies into triangles and copies, drawn by an SDL
 * renderer or straight into pixels. Shapes pass through view_ into output pixels and gather in
 * vertices_ and indices_; Flush sends the batch on before a texture copy, a clip or target change
 * and the frame's end, which keeps the paint order. OwnDrawing then picks the way: the frame log
 * or the rasterizer for pixels in target_, SDL_RenderGeometry otherwise. A frame on a shared
 * surface runs from SetSurface, which begins the log, to Finish. Outlines and normals are scratch,
 * overwritten by the next shape.
 */
#include "engine/desktop/DrawList.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/ColorMath.h"
#include "engine/desktop/SpanImage.h"

namespace engine {

namespace {

// Keeps the colour and drops only alpha, so a soft edge fades out without drifting towards black
// on the way.
Color Transparent(Color c) { return {c.r, c.g, c.b, 0}; }

// Alpha in the top byte, then red, green and blue, as SDL_PIXELFORMAT_ARGB8888 wants it: bytes
// 255, 255, 0, 0 give 0xFFFF0000.
uint32_t Packed(Color c) {
    return (static_cast<uint32_t>(Channel(c.a)) << 24) | (static_cast<uint32_t>(Channel(c.r)) << 16) |
           (static_cast<uint32_t>(Channel(c.g)) << 8) | Channel(c.b);
}

// Sharp corners stretch the miter; past this the soft edge would reach far beyond the shape.
constexpr float kMaxMiterScale = 4.0f;
// Rows of a gradient strip; the renderer blends between them when it stretches the strip.
constexpr int kGradientRows = 64;
// Output coordinates beyond this are refused: renderers turn them into ints.
constexpr float kFar = 1e6f;

bool Near(Vec2 p) { return std::abs(p.x) < kFar && std::abs(p.y) < kFar; }

// Both corners count: a rect at x 0 that is 2e6 wide starts near but ends too far out, and is
// refused.
bool Near(const Rect& r) { return Near(Vec2{r.x, r.y}) && Near(Vec2{r.x + r.w, r.y + r.h}); }

}  // namespace

DrawList::DrawList(SDL_Renderer* renderer) : renderer_(renderer), log_(renderer) {}

// The strips belong to gradients_ and must go while the renderer still lives, since SDL frees a
// renderer's textures along with it.
DrawList::~DrawList() {
    for (auto& [key, texture] : gradients_) SDL_DestroyTexture(texture);
}

DrawList::Vertex DrawList::MakeVertex(Vec2 p, Color c) {
    return {p.x, p.y, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// Fills outline_ with the points in output pixels and sourceIndex_ with each kept point's place in
// the caller's array, which is how colours are found again after points are dropped. False means
// there is nothing to draw, and callers must then leave the outline alone.
bool DrawList::PrepareOutline(const Vec2* points, size_t count, bool closed) {
    outline_.clear();
    sourceIndex_.clear();
    for (size_t i = 0; i < count; ++i) {
        Vec2 o = view_.ToOutput(points[i]);
        // Also false for points that are not numbers.
        if (!Near(o)) return false;
        // The limit is on the squared distance, so points within 0.01 pixel of the last kept one
        // are dropped; an edge without length has no direction to take a normal from.
        if (!outline_.empty()) {
            Vec2 d = o - outline_.back();
            if (d.x * d.x + d.y * d.y < 1e-4f) continue;
        }
        outline_.push_back(o);
        sourceIndex_.push_back(static_cast<int>(i));
    }
    // A closed path whose last point repeats its first would end in an edge of no length; the
    // repeat goes, and the closing edge runs from the point before it.
    if (closed && outline_.size() > 1) {
        Vec2 d = outline_.front() - outline_.back();
        if (d.x * d.x + d.y * d.y < 1e-4f) {
            outline_.pop_back();
            sourceIndex_.pop_back();
        }
    }
    return outline_.size() >= (closed ? 3u : 2u);
}

// Gives each outline point the vector that moves both of its edges out by one pixel. Needs at
// least two points, as PrepareOutline ensures. At a square's corner with edge normals (0, -1) and
// (1, 0), the mean is (0.5, -0.5) with squared length 0.5; scaled by 2 it becomes (1, -1), one
// pixel out from either edge.
void DrawList::MiterNormals(bool closed) {
    const size_t n = outline_.size();
    // Edge normals, turned to point out of a closed shape whatever its winding.
    float area = 0;
    // Twice the signed area. The square (0,0), (1,0), (1,1), (0,1) sums to 2, so side is 1 and its
    // first edge gets the normal (0, -1), away from the inside; the reverse winding flips both. On
    // an open path the sign only picks which side is called out, and a stroke is the same on both.
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = outline_[i], b = outline_[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    float side = area >= 0 ? 1.0f : -1.0f;
    std::vector<Vec2>& edge = edges_;
    edge.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 d = outline_[(i + 1) % n] - outline_[i];
        float len = d.Length();
        edge[i] = len > 0 ? Vec2{d.y / len * side, -d.x / len * side} : Vec2{};
    }
    normals_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // The ends of an open path have one edge each. The last point takes edge n - 2, because
        // edge n - 1 is the closing one, which is not drawn.
        Vec2 before = i > 0 ? edge[i - 1] : (closed ? edge[n - 1] : edge[0]);
        Vec2 after = (i + 1 < n || closed) ? edge[i] : edge[n - 2];
        Vec2 m = (before + after) * 0.5f;
        float d2 = m.x * m.x + m.y * m.y;
        // Where a path doubles straight back the two normals cancel; the near-zero mean is kept as
        // it is instead of being divided by its own length.
        if (d2 > 1e-6f) m = m * std::min(1.0f / d2, kMaxMiterScale);
        normals_[i] = m;
    }
}

void DrawList::FillPolygon(const Vec2* points, size_t count, Color color, bool fromFirst) {
    if (count == 0 || !(color.a > 0.002f)) return;
    // One colour per source point, since the other overload looks colours up through sourceIndex_.
    colors_.assign(count, color);
    FillPolygon(points, colors_.data(), count, fromFirst);
}

// Draws a fan inside the outline and a one-pixel band around it that fades to clear, half a pixel
// to each side of the true edge. `colors` needs `count` entries. The fan's hub is the mean of the
// kept points, so that point must see the whole outline unless fromFirst is set.
void DrawList::FillPolygon(const Vec2* points, const Color* colors, size_t count, bool fromFirst) {
    if (!PrepareOutline(points, count, true)) return;
    MiterNormals(true);
    const size_t n = outline_.size();
    const int base = static_cast<int>(vertices_.size());
    Vec2 centre{};
    Color mean{0, 0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        centre = centre + outline_[i];
        const Color& c = colors[sourceIndex_[i]];
        mean = {mean.r + c.r, mean.g + c.g, mean.b + c.b, mean.a + c.a};
    }
    float inv = 1.0f / static_cast<float>(n);
    centre = centre * inv;
    mean = {mean.r * inv, mean.g * inv, mean.b * inv, mean.a * inv};
    // The hub moves onto the first inner corner, so the two fan triangles that touch that corner
    // shrink to nothing and the rest spread from it. This suits a shape whose first corner sees
    // all of it while its mean point does not.
    if (fromFirst) {
        centre = outline_[0] - normals_[0] * 0.5f;
        mean = colors[sourceIndex_[0]];
    }
    vertices_.push_back(MakeVertex(centre, mean));
    for (size_t i = 0; i < n; ++i) {
        const Color& c = colors[sourceIndex_[i]];
        vertices_.push_back(MakeVertex(outline_[i] - normals_[i] * 0.5f, c));
        vertices_.push_back(MakeVertex(outline_[i] + normals_[i] * 0.5f, Transparent(c)));
    }
    // After the hub at base, each point has an inner and an outer vertex. With four points, i = 3
    // joins base + 7 and base + 8 to base + 1 and base + 2, closing the ring. The nine indices are
    // one fan triangle and two for the soft band.
    for (size_t i = 0; i < n; ++i) {
        int in0 = base + 1 + 2 * static_cast<int>(i), out0 = in0 + 1;
        int in1 = base + 1 + 2 * static_cast<int>((i + 1) % n), out1 = in1 + 1;
        indices_.insert(indices_.end(), {base, in0, in1, in0, out0, out1, in0, out1, in1});
    }
}

// Corners stay exactly on the outline with no soft band, so no normals are needed.
void DrawList::FillPolygonSharp(const Vec2* points, size_t count, Color color) {
    if (!(color.a > 0.002f) || !PrepareOutline(points, count, true)) return;
    // A fan about the mean point, so star shapes fill as well as convex ones.
    const int base = static_cast<int>(vertices_.size());
    Vec2 centre{};
    for (const Vec2& p : outline_) centre = centre + p;
    vertices_.push_back(MakeVertex(centre * (1.0f / static_cast<float>(outline_.size())), color));
    for (const Vec2& p : outline_) vertices_.push_back(MakeVertex(p, color));
    const int n = static_cast<int>(outline_.size());
    for (int i = 0; i < n; ++i) indices_.insert(indices_.end(), {base, base + 1 + i, base + 1 + (i + 1) % n});
}

// Returns a strip one pixel wide, cached under both packed colours, so colours that round to the
// same bytes share it. The cache owns the texture. A failed creation is not remembered, and the
// next call tries again.
SDL_Texture* DrawList::GradientTexture(Color top, Color bottom) {
    uint64_t key = (static_cast<uint64_t>(Packed(top)) << 32) | Packed(bottom);
    auto found = gradients_.find(key);
    if (found != gradients_.end()) return found->second;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, kGradientRows);
    if (!t) return nullptr;
    // Colours written straight, not blended onto anything, so alpha stays exact.
    uint32_t pixels[kGradientRows];
    // Dividing by 63 rather than 64 makes row 0 exactly the top colour and row 63 exactly the
    // bottom one.
    for (int i = 0; i < kGradientRows; ++i)
        pixels[i] = Packed(Color::Lerp(top, bottom, static_cast<float>(i) / (kGradientRows - 1)));
    SDL_UpdateTexture(t, nullptr, pixels, sizeof(uint32_t));
    bool opaque = top.a >= 1 && bottom.a >= 1;
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    gradients_[key] = t;
    return t;
}

void DrawList::VerticalGradient(const Rect& r, Color top, Color bottom) {
    if (!(r.w > 0) || !(r.h > 0) || (!(top.a > 0.002f) && !(bottom.a > 0.002f))) return;
    // Virtual y grows upwards and output y downwards, so the top-left corner in the output comes
    // from r.y + r.h.
    Vec2 a = view_.ToOutput({r.x, r.y + r.h});
    if (!Near(a) || !Near(Vec2{r.w * view_.scale, r.h * view_.scale})) return;
    if (target_.pixels && !shared_) {
        // No renderer to stretch a strip: blended across two triangles instead.
        const int base = static_cast<int>(vertices_.size());
        const float w = r.w * view_.scale, h = r.h * view_.scale;
        vertices_.push_back(MakeVertex(a, top));
        vertices_.push_back(MakeVertex({a.x + w, a.y}, top));
        vertices_.push_back(MakeVertex({a.x + w, a.y + h}, bottom));
        vertices_.push_back(MakeVertex({a.x, a.y + h}, bottom));
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        return;
    }
    if (SDL_Texture* t = GradientTexture(top, bottom))
        Texture(t, {a.x, a.y, r.w * view_.scale, r.h * view_.scale}, {1, 1, 1, 1});
}

// Lays four vertices across the line at each point: clear, solid, solid, clear. A width of 6 at
// scale 0.5 gives half 1.5, core 1 and edge 2, so each side fades over one pixel centred on the
// true edge.
void DrawList::StrokePath(const Vec2* points, size_t count, bool closed, float width, Color color) {
    if (!(color.a > 0.002f) || !(width > 0)) return;
    if (!PrepareOutline(points, count, closed)) return;
    MiterNormals(closed);
    float half = width * view_.scale * 0.5f;
    // Hairlines keep a one-pixel soft band and give up alpha instead of width.
    if (half < 0.5f) {
        color.a *= half * 2;
        half = 0.5f;
    }
    const float core = half - 0.5f, edge = half + 0.5f;
    const size_t n = outline_.size();
    const int base = static_cast<int>(vertices_.size());
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = outline_[i], m = normals_[i];
        vertices_.push_back(MakeVertex(p + m * edge, Transparent(color)));
        vertices_.push_back(MakeVertex(p + m * core, color));
        vertices_.push_back(MakeVertex(p - m * core, color));
        vertices_.push_back(MakeVertex(p - m * edge, Transparent(color)));
    }
    // An open path has one segment fewer than points. Each segment is three bands of two
    // triangles: soft, solid, soft.
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        int a = base + 4 * static_cast<int>(i), b = base + 4 * static_cast<int>((i + 1) % n);
        for (int k = 0; k < 3; ++k)
            indices_.insert(indices_.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
    }
}

void DrawList::Triangles(const Vec2* points, const Color* colors, size_t count, const int* indices,
                         size_t indexCount) {
    // Every point is checked before the first vertex is added, so a refused mesh leaves the batch
    // as it was.
    for (size_t i = 0; i < count; ++i)
        if (!Near(view_.ToOutput(points[i]))) return;
    const int base = static_cast<int>(vertices_.size());
    for (size_t i = 0; i < count; ++i) vertices_.push_back(MakeVertex(view_.ToOutput(points[i]), colors[i]));
    for (size_t i = 0; i < indexCount; ++i)
        if (indices[i] >= 0 && static_cast<size_t>(indices[i]) < count) indices_.push_back(base + indices[i]);
}

// Takes output pixels, not virtual units, and its edges are hard.
void DrawList::FillOutputRect(const Rect& r, Color color) {
    if (!Near(r)) return;
    const int base = static_cast<int>(vertices_.size());
    vertices_.push_back(MakeVertex({r.x, r.y}, color));
    vertices_.push_back(MakeVertex({r.x + r.w, r.y}, color));
    vertices_.push_back(MakeVertex({r.x + r.w, r.y + r.h}, color));
    vertices_.push_back(MakeVertex({r.x, r.y + r.h}, color));
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Flushes first, because queued shapes belong to the old target. Null goes back to drawing through
// the renderer.
void DrawList::SetSurface(SDL_Surface* surface) {
    Flush();
    target_ = {};
    shared_ = false;
    const Uint32 format =
        surface && surface->format ? surface->format->format : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    // SDL2's RGB888 also takes 32 bits a pixel, with colours placed as in ARGB8888 and the top
    // byte unused, so both are written alike.
    if (!surface || SDL_MUSTLOCK(surface) || SDL_BYTESPERPIXEL(format) != 4 ||
        (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888)) {
        // A frame drawn otherwise leaves the surface without the last frame the log holds.
        log_.Forget();
        return;
    }
    target_ = {static_cast<uint32_t*>(surface->pixels), surface->w, surface->h,
               static_cast<size_t>(surface->pitch)};
    shared_ = true;
    log_.Begin(target_);
}

// The flush comes first so that the last shapes still reach the log before it is finished.
void DrawList::Finish() {
    Flush();
    log_.Finish();
    // A long game makes few distinct gradients; a bound keeps a strange one from growing. Only
    // between frames: a copy of one may wait in the log until the frame is finished.
    if (gradients_.size() > 256) {
        // All strips go together, and the map is emptied with them so no lookup finds a destroyed
        // texture; GradientTexture makes again what is still wanted.
        for (auto& [k, old] : gradients_) SDL_DestroyTexture(old);
        gradients_.clear();
    }
}

// Draws into the caller's pixels. With shared_ false, the renderer's clip and queue are left alone
// and textures without a matching image are skipped.
void DrawList::SetTarget(const Compositor::Target& target) {
    Flush();
    target_ = target;
    shared_ = false;
}

bool DrawList::OwnDrawing() const {
    // While the renderer draws into a texture of its own, what it is asked to draw goes there.
    return target_.pixels && (!shared_ || !SDL_GetRenderTarget(renderer_));
}

Compositor::Area DrawList::ClipArea() const {
    return clipped_ ? clip_ : Compositor::Area{0, 0, target_.width, target_.height};
}

void DrawList::Rasterize() {
    if (log_.recording()) return log_.Fill(vertices_, indices_, ClipArea());
    // What the renderer has queued lies under what comes now.
    if (shared_) SDL_RenderFlush(renderer_);
    rasterizer_.Fill(target_, ClipArea(), vertices_.data(), vertices_.size(), indices_.data(),
                     indices_.size());
}

// A 64 by 32 image fits a rect of 64.7 by 32.2, which cuts to its size, but not one 63.9 wide,
// which needs scaling.
bool DrawList::Composites(const Rect& r, float degrees, const SpanImage* image) const {
    // SDL's software renderer places a copy at the rect's position and size cut to whole
    // pixels towards zero, and copies it unscaled when that size is the texture's own.
    return image && OwnDrawing() && !(std::abs(degrees) > 0.01f) && static_cast<int>(r.w) == image->width() &&
           static_cast<int>(r.h) == image->height();
}

// The caller owns the result. The pitch of four bytes times the width means the image's rows must
// follow one another without gaps from Row(0).
SDL_Texture* DrawList::MakeTexture(const SpanImage& image, uint32_t format) const {
    if (image.width() <= 0 || image.height() <= 0 || SDL_BYTESPERPIXEL(format) != 4) return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, image.width(), image.height());
    if (t && SDL_UpdateTexture(t, nullptr, image.Row(0), image.width() * 4) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}

void DrawList::Texture(SDL_Texture* texture, const Rect& r, Color tint, float degrees,
                       const std::shared_ptr<const SpanImage>& image) {
    if ((!texture && !image) || !(tint.a > 0.002f) || !Near(r) || !std::isfinite(degrees)) return;
    // Shapes queued so far lie under this copy, so they must be drawn first.
    Flush();
    const Compositor::Tint mods{Channel(tint.r), Channel(tint.g), Channel(tint.b), Channel(tint.a)};
    if (OwnDrawing()) {
        if (Composites(r, degrees, image.get())) {
            const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
            if (log_.recording()) return log_.Copy(image, x, y, mods, ClipArea());
            if (shared_) SDL_RenderFlush(renderer_);
            compositor_.Draw(target_, ClipArea(), *image, x, y, mods);
            return;
        }
        // Pixels of our own take nothing else.
        if (!shared_) return;
        if (log_.recording()) return log_.SdlCopy(texture, r.x, r.y, r.w, r.h, mods, degrees, ClipArea());
    }
    // Reached when the renderer draws into a texture of its own, when there are no pixels to write
    // to, or when a shared surface is not being logged.
    if (texture) FrameLog::CopyThroughSdl(renderer_, texture, r.x, r.y, r.w, r.h, mods, degrees);
}

// Flushes first, so shapes already queued keep the clip they were added under. Null lifts the
// clip.
void DrawList::SetClip(const Rect* virtualRect) {
    Flush();
    // Pixels of our own leave the renderer's clip alone.
    const bool toRenderer = !target_.pixels || shared_;
    if (!virtualRect || !Near(*virtualRect)) {
        if (toRenderer) SDL_RenderSetClipRect(renderer_, nullptr);
        clipped_ = false;
        return;
    }
    Vec2 a = view_.ToOutput({virtualRect->x, virtualRect->y + virtualRect->h});
    Vec2 b = view_.ToOutput({virtualRect->x + virtualRect->w, virtualRect->y});
    // Rounded outwards, so partly covered pixels stay visible: edges at 10.3 and 20.2 give x 10
    // and width 11.
    SDL_Rect clip{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)), 0, 0};
    clip.w = std::max(0, static_cast<int>(std::ceil(b.x)) - clip.x);
    clip.h = std::max(0, static_cast<int>(std::ceil(b.y)) - clip.y);
    // An empty clip rect means "no clipping" to SDL; a rect of nothing must still hide everything.
    if (clip.w == 0 || clip.h == 0) clip = {-2, -2, 1, 1};
    if (toRenderer) SDL_RenderSetClipRect(renderer_, &clip);
    clipped_ = true;
    clip_ = {clip.x, clip.y, clip.w, clip.h};
}

void DrawList::Flush() {
    // Vertices without indices draw nothing, and are dropped so they don't pile up in the next
    // batch.
    if (indices_.empty()) {
        vertices_.clear();
        return;
    }
    if (OwnDrawing()) {
        Rasterize();
        vertices_.clear();
        indices_.clear();
        return;
    }
    std::vector<SDL_Vertex> out(vertices_.size());
    for (size_t i = 0; i < vertices_.size(); ++i) {
        const Vertex& v = vertices_[i];
        out[i] = {{v.x, v.y}, {v.r, v.g, v.b, v.a}, {0, 0}};
    }
    SDL_RenderGeometry(renderer_, nullptr, out.data(), static_cast<int>(out.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    // Indices count from the start of this batch, so both arrays must be emptied together.
    vertices_.clear();
    indices_.clear();
}

}  // namespace engine
