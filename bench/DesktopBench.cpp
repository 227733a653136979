#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "MemoryGrowth.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/desktop/Compositor.h"
#include "engine/desktop/OffscreenRenderer.h"
#include "game/coins/VLResource.h"
#include "game/flow/VLLevelManager.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kWidth = 540, kHeight = 960;
constexpr int kCoins = 30;

void ReportFrame(benchmark::State& state, const MemoryGrowth& memory) {
    state.counters["rss_growth_MB"] = memory.MiB();
    state.counters["budget_ms"] = kBudgetMs;
}

// The worst and the 99th-percentile frame of `ms`, into the counters `prefix`p99_ms and
// `prefix`worst_ms.
void ReportTail(benchmark::State& state, std::vector<double> ms, const std::string& prefix = "") {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters[prefix + "p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters[prefix + "worst_ms"] = ms.back();
}

// The CPU time this thread has used, in ms: unlike the wall clock, it stands still while the
// machine's other work has the core.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// What the game's frame is measured against: the same software renderer on the same output
// clears it and copies 22 blended pictures the size of a three-cell tile's (196 x 76 with its
// shadow), about as many as a full board shows.
class ReferenceFrame {
public:
    ReferenceFrame() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        tile_ = renderer_ ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                              kTileW, kTileH)
                          : nullptr;
        if (!tile_) {
            error_ = SDL_GetError();
            return;
        }
        // A rounded, half-transparent edge about an opaque face, as a tile's picture has.
        std::vector<Uint32> pixels(kTileW * kTileH);
        for (int y = 0; y < kTileH; ++y)
            for (int x = 0; x < kTileW; ++x) {
                const bool edge = x < 8 || x >= kTileW - 8 || y < 8 || y >= kTileH - 8;
                const Uint32 alpha = edge ? 0x60u : 0xffu;
                pixels[static_cast<size_t>(y * kTileW + x)] = alpha << 24 | 0x00e69e00u;
            }
        SDL_UpdateTexture(tile_, nullptr, pixels.data(), kTileW * 4);
        SDL_SetTextureBlendMode(tile_, SDL_BLENDMODE_BLEND);
    }
    ~ReferenceFrame() {
        if (tile_) SDL_DestroyTexture(tile_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    ReferenceFrame(const ReferenceFrame&) = delete;
    ReferenceFrame& operator=(const ReferenceFrame&) = delete;

    // Empty when the frame can be drawn.
    const std::string& error() const { return error_; }
    void Draw() {
        SDL_SetRenderDrawColor(renderer_, 20, 30, 60, 255);
        SDL_RenderClear(renderer_);
        for (int i = 0; i < kTiles; ++i) {
            SDL_Rect dst{20 + (i % 3) * 170, 120 + (i / 3) * 80, kTileW, kTileH};
            SDL_RenderCopy(renderer_, tile_, nullptr, &dst);
        }
        SDL_RenderFlush(renderer_);
    }

private:
    static constexpr int kTileW = 196, kTileH = 76, kTiles = 22;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* tile_ = nullptr;
    std::string error_;
};

// The floor under a frame's drawing: each pixel the frame redrew blended once, by the
// compositor's vectorised blend of a row of partly transparent pixels, with nothing else to
// do (no scene, no pictures, no choice of what to redraw).
class BlendFloor {
public:
    BlendFloor() : target_(static_cast<size_t>(kWidth) * kHeight, 0xff203040u), row_(kWidth, 0x80e69e00u) {}
    // Blends `pixels` pixels, row after row of the output.
    void Draw(int64_t pixels) {
        uint32_t* out = target_.data();
        for (int64_t done = 0; done < pixels; done += kWidth) {
            const int n = static_cast<int>(std::min<int64_t>(kWidth, pixels - done));
            blend_.BlendRow(out, row_.data(), n);
            out = out + kWidth == target_.data() + target_.size() ? target_.data() : out + kWidth;
        }
        benchmark::DoNotOptimize(target_.data());
    }

private:
    engine::Compositor blend_;
    std::vector<uint32_t> target_, row_;
};

// Keeps 30 coins in the air, as a cleared row's pay flies to the counter; the bursts that
// top them up start off the clock when `timed`. The most seen aloft at once, for the report.
int KeepCoinsFlying(benchmark::State& state, bool timed, int wanted = kCoins) {
    Velloren::VLLevelManager* level = Velloren::VLLevelManager::Instance.get();
    Velloren::VLResource* coins = level ? level->coinResource.get() : nullptr;
    if (!coins) return 0;
    if (coins->flyingCoins() < wanted) {
        if (timed) state.PauseTiming();
        const int missing = wanted - coins->flyingCoins();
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
    const MemoryGrowth memory;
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
    ReportFrame(state, memory);
    state.counters["coins_flying_most"] = most;
}

// One frame as the window runs it: the game's step, then the whole picture drawn offscreen
// at the logical size by the software renderer. 600 frames: ten seconds of play.
void BM_DesktopFrame(benchmark::State& state) { RunFrames(state, true); }

// The drawing alone, of the same frames.
void BM_DesktopDraw(benchmark::State& state) { RunFrames(state, false); }

// The reference frame alone. Timed in repetitions of its own, which load on the machine moves
// apart from the game's: BM_PairedFrame gives the figure to compare.
void BM_ReferenceFrame(benchmark::State& state) {
    const MemoryGrowth memory;
    ReferenceFrame reference;
    if (!reference.error().empty()) {
        state.SkipWithError(reference.error().c_str());
        return;
    }
    for (auto _ : state) reference.Draw();
    ReportFrame(state, memory);
}

enum class Redraw {
    // Only what differs from the last frame, as the window draws while the camera holds still.
    Typical,
    // Every pixel, as after the window was exposed or resized.
    Whole,
    // With the camera moving a little every frame, so the whole board moves.
    Camera,
};

// The game's frame (its step and its drawing, as BM_DesktopFrame) and the reference frame,
// timed one after the other in every iteration, so that load on the machine falls on both
// alike: `ratio` is the game's time over the reference's; the iteration time, `p99_ms` and
// `worst_ms` are the game's frame. The floor (BlendFloor, over the pixels each frame redrew)
// is timed beside them: `floor_ratio` is it over the reference, `over_floor` the game over it.
void BM_PairedFrame(benchmark::State& state, Redraw redraw) {
    const MemoryGrowth memory;
    BusyGame game("velloren-paired-bench");
    engine::OffscreenRenderer view(kWidth, kHeight);
    ReferenceFrame reference;
    if (!view.ok() || !reference.error().empty()) {
        state.SkipWithError(view.ok() ? reference.error().c_str() : view.error().c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    BlendFloor floor;
    std::vector<double> gameMs, referenceMs, floorMs;
    gameMs.reserve(static_cast<size_t>(state.max_iterations));
    referenceMs.reserve(static_cast<size_t>(state.max_iterations));
    floorMs.reserve(static_cast<size_t>(state.max_iterations));
    engine::Camera* camera = engine::Camera::Main(*game.world);
    const engine::Vec3 home = camera ? camera->gameObject().position() : engine::Vec3{};
    // The level's first frame paints its backdrop and its water, pictures kept from then on: a
    // cost of the level's start, given as `first_ms`, not of the frames that follow it.
    const auto first = Clock::now();
    game.world->RunFrame(1.0f / 60.0f);
    view.Render(*game.world);
    state.counters["first_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - first).count();
    int frame = 0;
    for (auto _ : state) {
        game.KeepResolving(state, false);
        KeepCoinsFlying(state, false);
        // The level may have been started again, with a camera of its own.
        camera = engine::Camera::Main(*game.world);
        const auto start = Clock::now();
        game.world->RunFrame(1.0f / 60.0f);
        if (redraw == Redraw::Camera && camera)
            camera->gameObject().SetPosition(home + engine::Vec3{0.02f * static_cast<float>(frame % 40 - 20),
                                                                 0.01f * static_cast<float>(frame % 24 - 12),
                                                                 0});
        if (redraw == Redraw::Whole) view.DrawNextWhole();
        view.Render(*game.world);
        const auto drawn = Clock::now();
        reference.Draw();
        const auto end = Clock::now();
        floor.Draw(static_cast<int64_t>(static_cast<double>(view.lastRedrawn()) * kWidth * kHeight));
        floorMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - end).count());
        const double ms = std::chrono::duration<double, std::milli>(drawn - start).count();
        gameMs.push_back(ms);
        referenceMs.push_back(std::chrono::duration<double, std::milli>(end - drawn).count());
        state.SetIterationTime(ms / 1000.0);
        ++frame;
    }
    const double ours = std::accumulate(gameMs.begin(), gameMs.end(), 0.0);
    const double ref = std::accumulate(referenceMs.begin(), referenceMs.end(), 0.0);
    const double under = std::accumulate(floorMs.begin(), floorMs.end(), 0.0);
    state.counters["ratio"] = ref > 0 ? ours / ref : 0;
    // The same pixels each blended once, against the reference and against the game's frame.
    state.counters["floor_ratio"] = ref > 0 ? under / ref : 0;
    state.counters["over_floor"] = under > 0 ? ours / under : 0;
    state.counters["reference_ms"] = referenceMs.empty() ? 0 : ref / static_cast<double>(referenceMs.size());
    ReportTail(state, gameMs);
    ReportFrame(state, memory);
}

// The game's frame, its step and its drawing, with 300 coins kept in the air over the busy
// board once its move has settled (about what ten rows cleared at once pay): the bursts that
// top them up start off the clock, the flights and landings are timed.
void BM_CoinsInFlight(benchmark::State& state) {
    constexpr int kMany = 300;
    const MemoryGrowth memory;
    BusyGame game("velloren-coins-bench");
    engine::OffscreenRenderer view(kWidth, kHeight);
    if (!view.ok()) {
        state.SkipWithError(view.error().c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(state.max_iterations));
    // The level's first frames (its pictures painted, its move resolved) are no coin's cost.
    for (int i = 0; i < 240; ++i) {
        game.world->RunFrame(1.0f / 60.0f);
        view.Render(*game.world);
    }
    int most = 0;
    std::vector<double> cpuMs;
    cpuMs.reserve(ms.capacity());
    for (auto _ : state) {
        most = std::max(most, KeepCoinsFlying(state, false, kMany));
        const double cpuStart = ThreadCpuMs();
        const auto start = Clock::now();
        game.world->RunFrame(1.0f / 60.0f);
        view.Render(*game.world);
        const double frame = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ms.push_back(frame);
        cpuMs.push_back(ThreadCpuMs() - cpuStart);
        state.SetIterationTime(frame / 1000.0);
    }
    ReportTail(state, ms);
    ReportTail(state, cpuMs, "cpu_");
    ReportFrame(state, memory);
    state.counters["coins_flying_most"] = most;
}

}  // namespace

BENCHMARK(BM_CoinsInFlight)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceFrame)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopFrame)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopDraw)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PairedFrame, typical, Redraw::Typical)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PairedFrame, whole, Redraw::Whole)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PairedFrame, camera, Redraw::Camera)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
