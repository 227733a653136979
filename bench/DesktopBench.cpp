#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <vector>

#include "BenchGame.h"
#include "engine/World.h"
#include "engine/desktop/OffscreenRenderer.h"
#include "game/coins/VLResource.h"
#include "game/flow/VLLevelManager.h"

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

// Keeps 30 coins in the air, as a cleared row's pay flies to the counter; the bursts that
// top them up start off the clock when `timed`. The most seen aloft at once, for the report.
int KeepCoinsFlying(benchmark::State& state, bool timed) {
    Velloren::VLLevelManager* level = Velloren::VLLevelManager::Instance.get();
    Velloren::VLResource* coins = level ? level->coinResource.get() : nullptr;
    if (!coins) return 0;
    if (coins->flyingCoins() < kCoins) {
        if (timed) state.PauseTiming();
        const int missing = kCoins - coins->flyingCoins();
        coins->CollectResource(missing, {300, 1000, 10}, coins->resourceObject->position(), missing, 50, 0.8f,
                               1.2f);
        if (timed) state.ResumeTiming();
    }
    return coins->flyingCoins();
}

// The game's frames of the busy board, coins flying, drawn offscreen at the logical size;
// `timeStep` says whether the game's own step counts (its coins' flights and landings, a
// store write each, among it), or only the drawing.
void RunFrames(benchmark::State& state, bool timeStep) {
    BusyGame game("velloren-desktop-bench");
    engine::OffscreenRenderer view(kWidth, kHeight);
    if (!view.ok()) {
        state.SkipWithError(view.error().c_str());
        return;
    }
    int most = 0;
    for (auto _ : state) {
        if (!timeStep) state.PauseTiming();
        game.KeepResolving(state, timeStep);
        most = std::max(most, KeepCoinsFlying(state, timeStep));
        game.world->RunFrame(1.0f / 60.0f);
        if (!timeStep) state.ResumeTiming();
        view.Render(*game.world);
    }
    ReportFrame(state);
    state.counters["coins_flying_most"] = most;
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
