/*
 * Times the engine's frame step over 1,000 objects, each turning itself in OnFrame and resuming a
 * coroutine, with no game code involved.
 */
#include <benchmark/benchmark.h>

#include "engine/GameObject.h"
#include "engine/Waits.h"
#include "engine/World.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    int ticks = 0;
    void OnFrame() override {
        // At a step of 1/60 s this adds 1.5 to the angle, which grows without wrapping.
        angle += 90.0f * time().deltaTime;
        gameObject().SetLocalRotation(angle);
    }
    engine::Routine Tick() {
        for (;;) {
            // Suspends on each pass; without it this endless loop would never hand control back.
            co_await engine::NextFrame{};
            ++ticks;
        }
    }
};

// One frame of a scene of `n` objects, each with a per-frame step and a running routine.
void BM_EngineFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::World world({.logToStderr = false});
    world.RegisterScene("Bench", [n](engine::World& w) {
        for (int i = 0; i < n; ++i) w.CreateObject({.name = "Spinner"}).AddComponent<Spinner>();
    });
    world.LoadSceneNow("Bench");
    for (auto* s : world.FindComponents<Spinner>()) s->StartRoutine(s->Tick());
    // One frame runs untimed, keeping first-frame work out of the measurement.
    world.RunFrame(1.0f / 60.0f);
    for (auto _ : state) world.RunFrame(1.0f / 60.0f);
}

}  // namespace

BENCHMARK(BM_EngineFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
