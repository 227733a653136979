#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <vector>

#include "BenchGame.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "engine/desktop/OffscreenRenderer.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kWidth = 540, kHeight = 960;
constexpr int kCoins = 30;

void ReportFrame(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["budget_ms"] = kBudgetMs;
}

// A coin flying on a loop over the board: thirty of them stand for the coins a cleared row
// pays, on their way to the counter, until the game flies coins of its own.
class LoopingCoin : public engine::Component {
public:
    float phase = 0;
    void OnFrame() override {
        const float t = static_cast<float>(time().time) * 1.3f + phase;
        gameObject().SetLocalPosition({3.6f * std::cos(t), 2 + 5 * std::sin(1.7f * t), 0});
    }
};

// Keeps thirty flying coins in the scene, across its reloads.
struct CoinFlight {
    engine::Ref<engine::GameObject> first;
    engine::Sprite coin = engine::MakeSprite("Coin", "coin", {1, 1, 1, 1});

    void Keep(engine::World& world) {
        if (first) return;
        for (int i = 0; i < kCoins; ++i) {
            auto& o = world.CreateObject({.name = "FlyingCoin"});
            auto& s = o.AddComponent<engine::SpriteRenderer>();
            s.sprite = coin;
            s.size = {0.45f, 0.45f};
            s.sortingOrder = 40;
            o.AddComponent<LoopingCoin>().phase = 0.21f * static_cast<float>(i);
            if (i == 0) first = engine::Ref<engine::GameObject>(o);
        }
    }
};

// The game's frames drawn offscreen at the logical size, with coins flying; `timeStep` says
// whether the game's own step counts, or only the drawing.
void RunFrames(benchmark::State& state, bool timeStep) {
    BusyGame game("velloren-desktop-bench");
    engine::OffscreenRenderer view(kWidth, kHeight);
    if (!view.ok()) {
        state.SkipWithError(view.error().c_str());
        return;
    }
    CoinFlight coins;
    for (auto _ : state) {
        if (!timeStep) state.PauseTiming();
        game.KeepResolving(state, timeStep);
        coins.Keep(*game.world);
        game.world->RunFrame(1.0f / 60.0f);
        if (!timeStep) state.ResumeTiming();
        view.Render(*game.world);
    }
    ReportFrame(state);
}

// One frame as the window runs it: the game's step, then the whole picture drawn offscreen
// at the logical size by the software renderer. 600 frames: ten seconds of play.
void BM_DesktopFrame(benchmark::State& state) { RunFrames(state, true); }

// The drawing alone, of the same frames.
void BM_DesktopDraw(benchmark::State& state) { RunFrames(state, false); }

// What the frame is measured against: the same software renderer on the same output clears
// it and copies 22 blended pictures the size of a three-cell tile's (196 x 76 with its
// shadow), about as many as a full board shows.
void BM_ReferenceFrame(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SDL_Texture* tile =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 196, 76)
                 : nullptr;
    if (!tile) {
        state.SkipWithError(SDL_GetError());
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    // A rounded, half-transparent edge about an opaque face, as a tile's picture has.
    std::vector<Uint32> pixels(196 * 76);
    for (int y = 0; y < 76; ++y)
        for (int x = 0; x < 196; ++x) {
            const bool edge = x < 8 || x >= 188 || y < 8 || y >= 68;
            const Uint32 alpha = edge ? 0x60u : 0xffu;
            pixels[static_cast<size_t>(y * 196 + x)] = alpha << 24 | 0x00e69e00u;
        }
    SDL_UpdateTexture(tile, nullptr, pixels.data(), 196 * 4);
    SDL_SetTextureBlendMode(tile, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 20, 30, 60, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < 22; ++i) {
            SDL_Rect dst{20 + (i % 3) * 170, 120 + (i / 3) * 80, 196, 76};
            SDL_RenderCopy(renderer, tile, nullptr, &dst);
        }
        SDL_RenderFlush(renderer);
    }
    SDL_DestroyTexture(tile);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    ReportFrame(state);
}

}  // namespace

BENCHMARK(BM_ReferenceFrame)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopFrame)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopDraw)->Iterations(600)->Unit(benchmark::kMillisecond);
