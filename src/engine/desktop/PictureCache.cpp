#include "engine/desktop/PictureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/desktop/ColorMath.h"
#include "engine/desktop/ShapeRegistry.h"

namespace engine {

namespace {

constexpr int64_t kKeepFrames = 180;
// A picture this much larger or smaller than asked is stretched rather than rendered anew,
// until the size has been asked for this many times.
constexpr float kNearRatio = 1.25f;
constexpr int kAsksBeforeRender = 3;
constexpr int kMaxSide = 4096;

}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer) : renderer_(renderer), painter_(renderer) {
    SDL_RendererInfo info{};
    works_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

PictureCache::~PictureCache() {
    for (auto& [key, sizes] : pictures_)
        for (Picture& p : sizes) SDL_DestroyTexture(p.texture);
}

std::optional<PictureCache::Picture> PictureCache::Render(const ArtFrame& frame, const SpriteAsset& sprite,
                                                          const ShapeArt& art, const ShapeRegistry* shapes,
                                                          float scale, int w, int h) {
    const int pad = static_cast<int>(std::ceil(art.overhang * static_cast<float>(std::min(w, h)))) +
                    (art.overhang > 0 ? 2 : 0);
    const int tw = w + 2 * pad, th = h + 2 * pad;
    if (tw > kMaxSide || th > kMaxSide) return std::nullopt;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
    if (!texture) return std::nullopt;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, texture) != 0) {
        SDL_DestroyTexture(texture);
        return std::nullopt;
    }
    // Soft edges blend towards the clear colour, so it is the colour the picture fades into.
    Color back = art.BackingOf(sprite.color);
    SDL_SetRenderDrawColor(renderer_, Channel(back.r), Channel(back.g), Channel(back.b), 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    ViewFit view;
    view.scale = scale;
    view.virtualWidth = static_cast<float>(tw) / scale;
    view.virtualHeight = static_cast<float>(th) / scale;
    view.outputWidth = tw;
    view.outputHeight = th;
    painter_.SetView(view);
    const float pw = static_cast<float>(w) / scale, ph = static_cast<float>(h) / scale;
    ArtFrame local{{static_cast<float>(pad) / scale, static_cast<float>(pad) / scale},
                   {1, 0},
                   {0, 1},
                   pw,
                   ph,
                   frame.unit * pw / frame.w};
    ShapeRegistry::Direct parts(shapes, painter_, 0);
    ShapeRegistry::Paint(&art, painter_, local, sprite, {1, 1, 1, 1}, 0, 0, parts);
    painter_.Flush();
    SDL_SetRenderTarget(renderer_, previous);
    bool opaque = art.opaque && sprite.color.a >= 1;
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return Picture{texture, w, h, pad, frame_};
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
    // One picture per shape, colour, symbol and proportions; its alpha is applied when drawn.
    const int proportion = static_cast<int>(std::lround(std::log(frame.w / frame.h) * 24));
    std::string key = sprite.shape + '|' + std::to_string(sprite.symbol) + '|' +
                      std::to_string(Channel(col.r)) + ',' + std::to_string(Channel(col.g)) + ',' +
                      std::to_string(Channel(col.b)) + '|' + std::to_string(proportion);
    std::vector<Picture>& sizes = pictures_[key];
    Picture* use = nullptr;
    float best = kNearRatio;
    for (Picture& p : sizes) {
        if (p.w == w && p.h == h) {
            use = &p;
            best = 1;
            break;
        }
        float ratio = std::max(static_cast<float>(p.w) / static_cast<float>(w),
                               static_cast<float>(w) / static_cast<float>(p.w));
        if (ratio < best) {
            best = ratio;
            use = &p;
        }
    }
    const bool exact = use && use->w == w && use->h == h;
    if (!exact &&
        (!use || ++asked_[key + '#' + std::to_string(w) + 'x' + std::to_string(h)] >= kAsksBeforeRender)) {
        list.Flush();
        SpriteAsset opaque = sprite;
        opaque.color = {col.r, col.g, col.b, 1};
        if (auto made = Render(frame, opaque, art, shapes, scale, w, h)) {
            sizes.push_back(*made);
            use = &sizes.back();
        }
    }
    if (!use) {
        // No texture could be had for it: drawn directly, as without texture support.
        ShapeRegistry::Paint(&art, list, frame, sprite, tint, time, 0, parts);
        return;
    }
    use->used = frame_;
    const float kx = frame.w * scale / static_cast<float>(use->w),
                ky = frame.h * scale / static_cast<float>(use->h);
    const Vec2 c = list.view().ToOutput(frame.At(frame.w * 0.5f, frame.h * 0.5f));
    const float dw = static_cast<float>(use->w + 2 * use->pad) * kx,
                dh = static_cast<float>(use->h + 2 * use->pad) * ky;
    Rect dst{c.x - dw * 0.5f, c.y - dh * 0.5f, dw, dh};
    const float degrees = -std::atan2(frame.ex.y, frame.ex.x) / kDegToRad;
    // Shown at its own size, a picture lands on whole pixels and stays sharp.
    if (use->w == w && use->h == h && std::abs(degrees) < 0.01f) {
        dst.x = std::round(dst.x);
        dst.y = std::round(dst.y);
    }
    list.Texture(use->texture, dst, {1, 1, 1, col.a}, degrees);
}

void PictureCache::EndFrame() {
    ++frame_;
    if (frame_ % 30 != 0) return;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        auto& sizes = it->second;
        std::erase_if(sizes, [&](const Picture& p) {
            if (p.used >= frame_ - kKeepFrames) return false;
            SDL_DestroyTexture(p.texture);
            return true;
        });
        it = sizes.empty() ? pictures_.erase(it) : std::next(it);
    }
    if (frame_ % 120 == 0) asked_.clear();
}

}  // namespace engine
