#include "engine/desktop/PictureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/ColorMath.h"
#include "engine/ShapeRegistry.h"

namespace engine {

namespace {

constexpr int64_t kKeepFrames = 180;
// A picture of this many pixels or more is not kept beside its successor at another size.
constexpr int64_t kLargePixels = 256 * 256;
// A picture of this many pixels or more used in fewer frames than this is kept only this many frames after
// its last.
constexpr int64_t kBriefFrames = 10;
constexpr int64_t kBriefPixels = 16 * 1024;
// A picture this much larger or smaller than asked is stretched rather than rendered anew,
// until the size has been asked for this many times.
constexpr float kNearRatio = 1.25f;
constexpr int kAsksBeforeRender = 3;
// A sprite that shrinks (a cleared tile on its way out) asks for a smaller size every frame and
// keeps none: a picture up to this much larger is scaled down to it meanwhile.
constexpr float kShrinkRatio = 2.0f;
constexpr int kMaxSide = 4096;
// Small pictures shown turned (one that spins as it flies) are kept turned in steps of this many
// degrees and copied upright: the software renderer turns a copy through temporary surfaces,
// several times the cost of the copy.
constexpr float kTurnStep = 3;
constexpr int kMaxTurnedSide = 256;

}  // namespace

size_t PictureCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<std::string>()(k.shape);
    for (uint64_t v : {static_cast<uint64_t>(static_cast<uint32_t>(k.symbol)), static_cast<uint64_t>(k.color),
                       static_cast<uint64_t>(static_cast<uint32_t>(k.proportion))})
        h = (h ^ v) * 0x100000001b3ull;
    return h;
}

size_t PictureCache::AskedHash::operator()(const Asked& a) const {
    return (KeyHash()(a.key) ^ static_cast<size_t>(a.w) << 20 ^ static_cast<size_t>(a.h)) * 0x100000001b3ull;
}

PictureCache::PictureCache(SDL_Renderer* renderer, bool keepImages)
    : renderer_(renderer), painter_(renderer), keepImages_(keepImages) {
    SDL_RendererInfo info{};
    works_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    // Opaque pictures in the window's own format are copied to it, not converted pixel by pixel.
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    const Uint32 format = window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    opaqueFormat_ = SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_ALPHA(format)
                        ? format
                        : Uint32{SDL_PIXELFORMAT_ARGB8888};
}

PictureCache::~PictureCache() {
    for (auto& [key, sizes] : pictures_)
        for (Picture& p : sizes)
            if (p.texture) SDL_DestroyTexture(p.texture);
}

void PictureCache::Prepare(SDL_Texture* texture, bool opaque) {
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
}

std::optional<PictureCache::Picture> PictureCache::Render(const ArtFrame& frame, const SpriteAsset& sprite,
                                                          const ShapeArt& art, const ShapeRegistry* shapes,
                                                          float scale, int w, int h, float turn) {
    const int pad = static_cast<int>(std::ceil(art.overhang * static_cast<float>(std::min(w, h)))) +
                    (art.overhang > 0 ? 2 : 0);
    const float cosT = std::cos(turn), sinT = std::sin(turn);
    const float bw = static_cast<float>(w + 2 * pad), bh = static_cast<float>(h + 2 * pad);
    const int tw =
        turn == 0 ? w + 2 * pad : static_cast<int>(std::ceil(std::abs(bw * cosT) + std::abs(bh * sinT)));
    const int th =
        turn == 0 ? h + 2 * pad : static_cast<int>(std::ceil(std::abs(bw * sinT) + std::abs(bh * cosT)));
    if (tw > kMaxSide || th > kMaxSide) return std::nullopt;
    const bool opaque = art.opaque && sprite.color.a >= 1;
    const Uint32 format = opaque ? opaqueFormat_ : Uint32{SDL_PIXELFORMAT_ARGB8888};
    ViewFit view;
    view.scale = scale;
    view.virtualWidth = static_cast<float>(tw) / scale;
    view.virtualHeight = static_cast<float>(th) / scale;
    view.outputWidth = tw;
    view.outputHeight = th;
    painter_.SetView(view);
    const float pw = static_cast<float>(w) / scale, ph = static_cast<float>(h) / scale;
    // The picture's centre at the texture's, turned about it.
    const Vec2 ex{cosT, sinT}, ey{-sinT, cosT};
    const Vec2 centre{static_cast<float>(tw) * 0.5f / scale, static_cast<float>(th) * 0.5f / scale};
    ArtFrame local{centre - ex * (pw * 0.5f) - ey * (ph * 0.5f), ex, ey, pw, ph, frame.unit * pw / frame.w};
    auto paint = [&] {
        ShapeRegistry::Direct parts(shapes, painter_, 0);
        ShapeRegistry::Paint(&art, painter_, local, sprite, {1, 1, 1, 1}, 0, 0, parts);
        painter_.Flush();
    };
    // Soft edges blend towards the clear colour, so it is the colour the picture fades into.
    const Color back = art.BackingOf(sprite.color);
    if (keepImages_) {
        // Painted into pixels of our own, as the software renderer would paint them but without
        // its temporary surface for every triangle, then handed to it.
        std::vector<uint32_t> pixels(static_cast<size_t>(tw) * static_cast<size_t>(th),
                                     static_cast<uint32_t>(Channel(back.r)) << 16 |
                                         static_cast<uint32_t>(Channel(back.g)) << 8 | Channel(back.b));
        painter_.SetTarget({pixels.data(), tw, th, static_cast<size_t>(tw) * 4});
        paint();
        painter_.SetTarget({});
        // A texture without alpha is read as opaque.
        if (!SDL_ISPIXELFORMAT_ALPHA(format))
            for (uint32_t& p : pixels) p |= 0xff000000u;
        auto image = std::make_shared<const SpanImage>(SpanImage::FromPixels(
            std::move(pixels), tw, th, opaque ? SpanImage::Alpha::Ignore : SpanImage::Alpha::Blend));
        return Picture{nullptr, w, h, tw, th, frame_, std::move(image), opaque, scale};
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, tw, th);
    if (!texture) return std::nullopt;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, texture) != 0) {
        SDL_DestroyTexture(texture);
        return std::nullopt;
    }
    SDL_SetRenderDrawColor(renderer_, Channel(back.r), Channel(back.g), Channel(back.b), 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    paint();
    SDL_SetRenderTarget(renderer_, previous);
    Prepare(texture, opaque);
    return Picture{texture, w, h, tw, th, frame_, nullptr, opaque, scale};
}

void PictureCache::Draw(DrawList& list, const ArtFrame& frame, const SpriteAsset& sprite, const ShapeArt& art,
                        Color tint, double time, const ShapeRegistry* shapes, ShapeArt::Parts& parts) {
    const float scale = list.view().scale;
    Color col = Mul(sprite.color, tint);
    if (!(col.a > 0.002f) || !(scale > 0)) return;
    const float fw = std::round(frame.w * scale), fh = std::round(frame.h * scale);
    if (!(fw >= 1) || !(fh >= 1)) return;
    if (!works_ || fw > kMaxSide || fh > kMaxSide) {
        ShapeRegistry::Paint(&art, list, frame, sprite, tint, time, 0, parts);
        return;
    }
    const int w = static_cast<int>(fw), h = static_cast<int>(fh);
    // One picture per shape, colour, symbol and proportions; its alpha is applied when drawn
    // unless the shape keeps it.
    const int proportion = static_cast<int>(std::lround(std::log(frame.w / frame.h) * 24));
    // Clockwise on screen.
    const float degrees = -std::atan2(frame.ex.y, frame.ex.x) / kDegToRad;
    const bool keptTurned = std::max(w, h) <= kMaxTurnedSide;
    const int turn = keptTurned ? static_cast<int>(std::lround(degrees / kTurnStep)) : 0;
    const uint32_t alpha = art.keepsAlpha ? Channel(col.a) : 0;
    const Key key{sprite.shape, sprite.symbol,
                  alpha << 24 | static_cast<uint32_t>(Channel(col.r)) << 16 |
                      static_cast<uint32_t>(Channel(col.g)) << 8 | Channel(col.b),
                  proportion, turn};
    std::vector<Picture>& sizes = pictures_[key];
    Picture* use = nullptr;
    float best = kShrinkRatio;
    for (Picture& p : sizes) {
        if (p.w == w && p.h == h) {
            use = &p;
            best = 1;
            break;
        }
        const float larger = static_cast<float>(p.w) / static_cast<float>(w);
        const float ratio = std::max(larger, 1 / larger);
        if (ratio < best && (larger >= 1 || ratio < kNearRatio)) {
            best = ratio;
            use = &p;
        }
    }
    const bool exact = use && use->w == w && use->h == h;
    // A large picture asked for at a new size is painted at once, rather than stretched by SDL
    // meanwhile through a texture as large again, unless it was itself painted in place of
    // another a moment ago: a sprite whose size keeps changing (water that rises) is
    // stretched until it settles.
    const bool large = static_cast<int64_t>(w) * h >= kLargePixels;
    const bool repaintNow =
        large && use && !exact && !use->texture && !(use->replaced && use->used - use->born < kBriefFrames);
    const int asks = exact || !use ? 0 : CountAsk({key, w, h});
    if (!exact && (!use || repaintNow || asks >= kAsksBeforeRender)) {
        const bool replacing = use != nullptr;
        list.Flush();
        // Pictures of the view's scale before a resize go before their successor is painted,
        // not after, and so do large ones of another size (a backdrop is megabytes, and its
        // copy for SDL's stretching as much again): one drawn in this frame stays, for now.
        const std::ptrdiff_t kept = use ? use - sizes.data() : -1;
        std::ptrdiff_t keptAt = -1, at = 0;
        std::erase_if(sizes, [&](const Picture& p) {
            const std::ptrdiff_t index = &p - sizes.data();
            const bool stale =
                (p.scale != scale || static_cast<int64_t>(p.textureW) * p.textureH >= kLargePixels) &&
                p.used != frame_;
            if (!stale && index == kept) keptAt = at;
            if (!stale) ++at;
            if (stale && p.texture) SDL_DestroyTexture(p.texture);
            return stale;
        });
        use = keptAt >= 0 ? &sizes[static_cast<size_t>(keptAt)] : nullptr;
        // The same holds for large pictures of the shape under other keys: a body of water
        // that grows deeper changes its proportions too.
        if (large)
            for (auto& [other, pictures] : pictures_) {
                if (other.shape != key.shape || &pictures == &sizes) continue;
                std::erase_if(pictures, [&](const Picture& p) {
                    const bool stale =
                        static_cast<int64_t>(p.textureW) * p.textureH >= kLargePixels && p.used != frame_;
                    if (stale && p.texture) SDL_DestroyTexture(p.texture);
                    return stale;
                });
            }
        SpriteAsset painted = sprite;
        painted.color = {col.r, col.g, col.b, art.keepsAlpha ? col.a : 1};
        if (auto made = Render(frame, painted, art, shapes, scale, w, h,
                               -static_cast<float>(turn) * kTurnStep * kDegToRad)) {
            made->replaced = replacing;
            made->born = frame_;
            sizes.push_back(std::move(*made));
            use = &sizes.back();
        }
    }
    if (!use) {
        // No texture could be had for it: drawn directly, as without texture support.
        ShapeRegistry::Paint(&art, list, frame, sprite, tint, time, 0, parts);
        return;
    }
    if (use->used != frame_) ++use->frames;
    use->used = frame_;
    const Vec2 c = list.view().ToOutput(frame.At(frame.w * 0.5f, frame.h * 0.5f));
    // What is left to turn when copying: nothing for a picture kept turned (or upright, within
    // half a step of it).
    const float copyTurn = keptTurned ? 0 : degrees;
    const float tw = static_cast<float>(use->textureW), th = static_cast<float>(use->textureH);
    Rect dst;
    if (use->w == w && use->h == h && std::abs(copyTurn) < 0.01f) {
        // Shown at its own size, a picture lands on whole pixels at exactly its size: it stays
        // sharp and is copied, not stretched (a size a hair off, 195.99998 for 196, would be).
        dst = {std::round(c.x - tw * 0.5f), std::round(c.y - th * 0.5f), tw, th};
    } else {
        const float dw = tw * frame.w * scale / static_cast<float>(use->w),
                    dh = th * frame.h * scale / static_cast<float>(use->h);
        dst = {c.x - dw * 0.5f, c.y - dh * 0.5f, dw, dh};
    }
    if (!use->image || !list.Composites(dst, copyTurn, use->image.get())) {
        if (!use->texture && use->image &&
            (use->texture = list.MakeTexture(*use->image,
                                             use->opaque ? opaqueFormat_ : Uint32{SDL_PIXELFORMAT_ARGB8888})))
            Prepare(use->texture, use->opaque);
        // A large picture SDL copies holds its pixels once, in the texture: it is stretched
        // while a sprite's size settles, then painted anew at the size it settled at.
        if (use->texture && use->image && static_cast<int64_t>(use->textureW) * use->textureH >= kLargePixels)
            use->image.reset();
        use->textureUsed = frame_;
    }
    list.Texture(use->texture, dst, {1, 1, 1, art.keepsAlpha ? 1 : col.a}, copyTurn, use->image);
}

int PictureCache::CountAsk(const Asked& size) {
    // Frames in a row, not sprites: a row of like tiles that shrink together asks for each of
    // their sizes several times a frame, once only.
    Streak& streak = asked_[size];
    if (streak.frame == frame_) return streak.frames;
    streak.frames = streak.frame == frame_ - 1 ? streak.frames + 1 : 1;
    streak.frame = frame_;
    return streak.frames;
}

void PictureCache::EndFrame() {
    ++frame_;
    if (frame_ % kBriefFrames != 0) return;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        auto& sizes = it->second;
        std::erase_if(sizes, [&](Picture& p) {
            // A sizeable one shown for a moment only (a step of a fade, of a size that grows)
            // goes soon; small ones (a spinning coin's turns) come back and are kept.
            const bool brief =
                p.frames < kBriefFrames && static_cast<int64_t>(p.textureW) * p.textureH >= kBriefPixels;
            const int64_t keep = brief ? kBriefFrames : kKeepFrames;
            if (p.used >= frame_ - keep) {
                // A texture made while copies went through SDL (the window's first frames,
                // before its surface has the output's size) is a second copy of the image
                // once the compositor copies it: made again if SDL needs it again.
                if (p.texture && p.image && p.textureUsed < frame_ - kBriefFrames) {
                    SDL_DestroyTexture(p.texture);
                    p.texture = nullptr;
                }
                return false;
            }
            if (p.texture) SDL_DestroyTexture(p.texture);
            return true;
        });
        it = sizes.empty() ? pictures_.erase(it) : std::next(it);
    }
    if (frame_ % 120 == 0) asked_.clear();
}

}  // namespace engine
