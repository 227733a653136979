#include "engine/desktop/FrameLog.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Math.h"
#include "engine/desktop/SpanImage.h"

namespace engine {

namespace {

using Area = Compositor::Area;

// How far ahead in the last frame an operation of this one is looked for: an operation that
// comes or goes shifts the others by one, a burst of sparks by a few dozen.
constexpr size_t kLookahead = 64;
// The side of a cell of the grid the changed pixels are gathered in, in pixels.
constexpr int kCell = 32;
// Each rect costs a pass over the operations.
constexpr size_t kMaxRects = 48;
// Past this share of the target, drawing it whole costs less than drawing it in pieces.
constexpr float kWholeShare = 0.75f;

bool Empty(const Area& a) { return a.w <= 0 || a.h <= 0; }

Area Intersect(const Area& a, const Area& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Area Bounding(const Area& a, const Area& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

bool Overlap(const Area& a, const Area& b, int margin = 0) {
    return a.x < b.x + b.w + margin && b.x < a.x + a.w + margin && a.y < b.y + b.h + margin &&
           b.y < a.y + a.h + margin;
}

bool SameArea(const Area& a, const Area& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool SameTint(Compositor::Tint a, Compositor::Tint b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

int64_t Size(const Area& a) { return static_cast<int64_t>(a.w) * a.h; }

// A coordinate as a whole pixel, kept far inside what an int holds.
int Pixel(double v) { return static_cast<int>(std::clamp(std::floor(v), -1e7, 1e7)); }

// The pixels a rect of float coordinates may touch, with a pixel to spare round it for the
// renderer's rounding.
Area AreaAround(double x0, double y0, double x1, double y1) {
    const int left = Pixel(x0) - 1, top = Pixel(y0) - 1;
    return {left, top, Pixel(x1) + 2 - left, Pixel(y1) + 2 - top};
}

}  // namespace

bool FrameLog::Op::Same(const Op& o) const {
    if (kind != o.kind || !SameArea(clip, o.clip)) return false;
    switch (kind) {
        case Kind::Copy:
            return image == o.image && x == o.x && y == o.y && SameTint(tint, o.tint);
        case Kind::Fill:
            return vertices.size() == o.vertices.size() && indices == o.indices &&
                   std::memcmp(vertices.data(), o.vertices.data(),
                               vertices.size() * sizeof(Rasterizer::Vertex)) == 0;
        case Kind::SdlCopy:
            break;
    }
    // SDL's copies are drawn afresh every frame.
    return false;
}

void FrameLog::Begin(const Compositor::Target& target) {
    // A frame begun and never finished left the target half drawn.
    if (recording_) lastValid_ = false;
    ops_.clear();
    target_ = target;
    recording_ = true;
    sdlPending_ = false;
}

void FrameLog::Forget() {
    lastValid_ = false;
    recording_ = false;
    ops_.clear();
    last_.clear();
}

void FrameLog::Add(Op op) {
    op.bounds = Intersect(op.bounds, Intersect(op.clip, {0, 0, target_.width, target_.height}));
    // What lands nowhere draws nothing, now or by its absence.
    if (!Empty(op.bounds)) ops_.push_back(std::move(op));
}

void FrameLog::Copy(std::shared_ptr<const SpanImage> image, int x, int y, Compositor::Tint tint,
                    const Compositor::Area& clip) {
    if (!image) return;
    Op op;
    op.kind = Kind::Copy;
    op.clip = clip;
    op.bounds = {x, y, image->width(), image->height()};
    op.image = std::move(image);
    op.x = x;
    op.y = y;
    op.tint = tint;
    Add(std::move(op));
}

void FrameLog::Fill(const std::vector<Rasterizer::Vertex>& vertices, const std::vector<int>& indices,
                    const Compositor::Area& clip) {
    if (vertices.empty() || indices.empty()) return;
    Op op;
    op.kind = Kind::Fill;
    op.clip = clip;
    double x0 = vertices[0].x, y0 = vertices[0].y, x1 = x0, y1 = y0;
    for (const Rasterizer::Vertex& v : vertices) {
        x0 = std::min<double>(x0, v.x);
        y0 = std::min<double>(y0, v.y);
        x1 = std::max<double>(x1, v.x);
        y1 = std::max<double>(y1, v.y);
    }
    op.bounds = AreaAround(x0, y0, x1, y1);
    op.vertices = vertices;
    op.indices = indices;
    Add(std::move(op));
}

void FrameLog::SdlCopy(SDL_Texture* texture, float x, float y, float w, float h, Compositor::Tint tint,
                       float degrees, const Compositor::Area& clip) {
    if (!texture) return;
    Op op;
    op.kind = Kind::SdlCopy;
    op.clip = clip;
    // Turned about its centre, the rect reaches as far as its turned corners.
    const double a = static_cast<double>(degrees) * kDegToRad;
    const double hw = std::abs(w * 0.5 * std::cos(a)) + std::abs(h * 0.5 * std::sin(a));
    const double hh = std::abs(w * 0.5 * std::sin(a)) + std::abs(h * 0.5 * std::cos(a));
    const double cx = x + w * 0.5, cy = y + h * 0.5;
    op.bounds = AreaAround(cx - hw, cy - hh, cx + hw, cy + hh);
    op.texture = texture;
    op.rect[0] = x;
    op.rect[1] = y;
    op.rect[2] = w;
    op.rect[3] = h;
    op.tint = tint;
    op.degrees = degrees;
    Add(std::move(op));
}

std::vector<Area> FrameLog::Damage() {
    const Area whole{0, 0, target_.width, target_.height};
    const bool sameTarget = lastTarget_.pixels == target_.pixels && lastTarget_.width == target_.width &&
                            lastTarget_.height == target_.height && lastTarget_.pitch == target_.pitch;
    if (!lastValid_ || !sameTarget) return {whole};
    // Operations of this frame matched in order to the last one's; those left unmatched, come
    // or gone or changed, mark where the frames may differ.
    // The rects drawn in the end cover every pixel of each of these, so one alone past the
    // share drawn whole decides it: a backdrop that moved with the camera ends the search
    // there, before every operation is looked for and the grid filled.
    const float wholeShare = kWholeShare * static_cast<float>(Size(whole));
    auto decides = [&](const Area& rect) {
        return static_cast<float>(Size(Intersect(rect, whole))) > wholeShare;
    };
    std::vector<Area> rects;
    size_t next = 0;
    for (const Op& op : ops_) {
        size_t found = next;
        while (found < last_.size() && found < next + kLookahead && !op.Same(last_[found])) ++found;
        if (found < last_.size() && found < next + kLookahead) {
            for (size_t gone = next; gone < found; ++gone) {
                if (decides(last_[gone].bounds)) return {whole};
                rects.push_back(last_[gone].bounds);
            }
            next = found + 1;
        } else {
            if (decides(op.bounds)) return {whole};
            rects.push_back(op.bounds);
        }
    }
    for (size_t gone = next; gone < last_.size(); ++gone) {
        if (decides(last_[gone].bounds)) return {whole};
        rects.push_back(last_[gone].bounds);
    }
    // The rects' pixels, in cells of a grid: what is redrawn is the cells they touch, so that
    // two coins far apart redraw two small squares, not the rect that holds both.
    const int cols = (target_.width + kCell - 1) / kCell, rows = (target_.height + kCell - 1) / kCell;
    cells_.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
    for (const Area& rect : rects) {
        const Area r = Intersect(rect, whole);
        if (Empty(r)) continue;
        for (int cy = r.y / kCell; cy <= (r.y + r.h - 1) / kCell; ++cy)
            std::fill_n(cells_.begin() + cy * cols + r.x / kCell, (r.x + r.w - 1) / kCell - r.x / kCell + 1,
                        1);
    }
    // Runs of marked cells along each row of the grid, a run that continues one of the row
    // above, cell for cell, as part of its rect: the rects share no pixel.
    std::vector<Area> cellRects;
    // The rects that reach down to the row of cells being read, by index.
    std::vector<size_t> open, nextOpen;
    for (int cy = 0; cy < rows; ++cy) {
        nextOpen.clear();
        for (int cx = 0; cx < cols;) {
            if (!cells_[static_cast<size_t>(cy * cols + cx)]) {
                ++cx;
                continue;
            }
            const int from = cx;
            while (cx < cols && cells_[static_cast<size_t>(cy * cols + cx)]) ++cx;
            const Area run = Intersect({from * kCell, cy * kCell, (cx - from) * kCell, kCell}, whole);
            const auto on = std::find_if(open.begin(), open.end(), [&](size_t k) {
                return cellRects[k].x == run.x && cellRects[k].w == run.w;
            });
            if (on != open.end()) {
                cellRects[*on].h += run.h;
                nextOpen.push_back(*on);
            } else {
                nextOpen.push_back(cellRects.size());
                cellRects.push_back(run);
            }
        }
        std::swap(open, nextOpen);
    }
    rects = std::move(cellRects);
    // An SDL copy is drawn whole in one rect: the rects it touches become one with it, and
    // so on until none overlaps another.
    for (const Op& op : ops_)
        if (op.kind == Kind::SdlCopy) rects.push_back(Intersect(op.bounds, whole));
    std::erase_if(rects, Empty);
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (Overlap(rects[i], rects[j])) {
                    rects[i] = Bounding(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    j = i;
                }
    }
    int64_t total = 0;
    for (const Area& r : rects) total += Size(r);
    if (rects.size() > kMaxRects || static_cast<float>(total) > wholeShare) return {whole};
    return rects;
}

void FrameLog::Finish() {
    if (!recording_) return;
    const std::vector<Area> rects = Damage();
    int64_t drawn = 0;
    for (const Area& r : rects) {
        drawn += Size(r);
        for (const Op& op : ops_)
            if (Overlap(op.bounds, r)) Draw(op, Intersect(op.clip, r));
    }
    if (sdlPending_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderFlush(renderer_);
        sdlPending_ = false;
    }
    const int64_t whole = std::max<int64_t>(1, static_cast<int64_t>(target_.width) * target_.height);
    lastRedrawn_ = static_cast<float>(static_cast<double>(drawn) / static_cast<double>(whole));
    last_ = std::move(ops_);
    ops_.clear();
    lastTarget_ = target_;
    lastValid_ = true;
    recording_ = false;
}

void FrameLog::Draw(const Op& op, const Compositor::Area& clip) {
    if (op.kind == Kind::SdlCopy) {
        const SDL_Rect limit{clip.x, clip.y, clip.w, clip.h};
        SDL_RenderSetClipRect(renderer_, &limit);
        CopyThroughSdl(renderer_, op.texture, op.rect[0], op.rect[1], op.rect[2], op.rect[3], op.tint,
                       op.degrees);
        sdlPending_ = true;
        return;
    }
    // What SDL has queued lies under what comes now.
    if (sdlPending_) {
        SDL_RenderFlush(renderer_);
        sdlPending_ = false;
    }
    if (op.kind == Kind::Copy)
        compositor_.Draw(target_, clip, *op.image, op.x, op.y, op.tint);
    else
        rasterizer_.Fill(target_, clip, op.vertices.data(), op.vertices.size(), op.indices.data(),
                         op.indices.size());
}

void FrameLog::CopyThroughSdl(SDL_Renderer* renderer, SDL_Texture* texture, float x, float y, float w,
                              float h, Compositor::Tint tint, float degrees) {
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    const SDL_FRect dst{x, y, w, h};
    if (std::abs(degrees) > 0.01f) {
        // Turned, a texture is resampled: filtered, its edges stay smooth.
        SDL_ScaleMode mode = SDL_ScaleModeNearest;
        SDL_GetTextureScaleMode(texture, &mode);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        SDL_RenderCopyExF(renderer, texture, nullptr, &dst, degrees, nullptr, SDL_FLIP_NONE);
        SDL_SetTextureScaleMode(texture, mode);
    } else {
        SDL_RenderCopyF(renderer, texture, nullptr, &dst);
    }
}

}  // namespace engine
