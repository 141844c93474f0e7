// The engine's per-frame cost: a scene of 500 objects with running tweens, a
// few sequences and trigger boxes, stepped at 60 Hz.
#include <benchmark/benchmark.h>

#include "platform/engine.h"

namespace topple {
namespace {

// Load for the frame benchmark. Each time the rotation ends, n moves on by 97 and picks the next
// angle; the move tween reads the same n without advancing it. From n = 0 the first Update gives n
// = 97, so a turn to 97 degrees and a move to (3, 4, 0).
class Spinner final : public Behaviour {
public:
    const char* ClassName() const override { return "Spinner"; }
    int n = 0;
    void Update() override {
        // Keep a tween running on every object, as a busy screen does.
        if (!engine().tweens.IsRunning(gameObject(), TweenSystem::Kind::Rotate))
            engine().tweens.RotateTo(gameObject(), static_cast<float>((n += 97) % 360), {0.5f, "easeInOutSine", 0});
        // The remainders keep the target within -3 to 3 across and -5 to 5 up. At 0.7 s against
        // 0.5 s the two tweens drift apart instead of restarting together.
        if (!engine().tweens.IsRunning(gameObject(), TweenSystem::Kind::Move))
            engine().tweens.MoveTo(gameObject(), {static_cast<float>(n % 7) - 3, static_cast<float>(n % 11) - 5, 0},
                                   {0.7f, kDefaultEasing, 0});
    }
    // Never finishes: each pass waits a quarter of a second and then one more frame, so the
    // sequence stays alive for the whole run.
    Seq Loop() {
        for (;;) {
            co_await Wait(0.25f);
            gameObject().SetActive(true);
            co_await NextFrame();
        }
    }
};

void BM_EngineFrame500Objects(benchmark::State& state) {
    Engine engine{EngineOptions{}};
    engine.RegisterScene("Busy", [](Engine& e) {
        GameObject& root = e.CreateObject("Root");
        for (int i = 0; i < 500; ++i) {
            GameObject& o = e.CreateObject("Piece", &root);
            o.sprite.emplace();
            o.sprite->sprite = "piece";
            auto& s = o.AddBehaviour<Spinner>();
            // Different starting values give neighbouring objects different targets: object 1
            // starts at 13 and first turns to 110 degrees.
            s.n = i * 13;
            if (i < 20) {  // a few with contacts
                o.trigger.emplace();
                o.trigger->width = 0.3f, o.trigger->height = 0.3f;
            }
            // Objects 0, 100, 200, 300 and 400: five sequences in all.
            if (i % 100 == 0) s.StartSequence("Loop", s.Loop());
        }
    });
    engine.LoadSceneNow("Busy");
    // One simulated second outside the timing, longer than either tween, so the timed steps start
    // with tweens already being renewed.
    for (int i = 0; i < 60; ++i) engine.Step();
    for (auto _ : state) {
        engine.Step();
        benchmark::DoNotOptimize(engine.time.frameCount);
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineFrame500Objects)->Unit(benchmark::kMicrosecond);

void BM_DrawList500Objects(benchmark::State& state) {
    Engine engine{EngineOptions{}};
    engine.RegisterScene("Busy", [](Engine& e) {
        for (int i = 0; i < 500; ++i) {
            GameObject& o = e.CreateObject("Piece");
            o.sprite.emplace();
            o.sprite->sprite = "piece";
            // Consecutive objects never share an order value, so creation order differs from the
            // order asked for.
            o.sprite->order = i % 7;
        }
    });
    engine.LoadSceneNow("Busy");
    // No step runs between builds, so every iteration lists the same unchanged scene.
    for (auto _ : state) benchmark::DoNotOptimize(engine.BuildDrawList());
}
BENCHMARK(BM_DrawList500Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace topple
