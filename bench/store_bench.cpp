// The headless store answer for stores of many keys: its cost should grow
// in step with the number of keys (the fitted complexity reads O(N)).
#include <benchmark/benchmark.h>

#include "frontends/headless/protocol.h"
#include "platform/engine.h"

namespace topple {
namespace {

void BM_StoreAnswer(benchmark::State& state) {
    Engine engine{EngineOptions{}};
    HeadlessSession session(engine);
    const int keys = static_cast<int>(state.range(0));
    for (int i = 0; i < keys; ++i) {
        const std::string key = "KEY" + std::to_string(i);
        switch (i % 3) {
        case 0: engine.store.SetInt(key, i); break;
        case 1: engine.store.SetFloat(key, static_cast<float>(i) * 0.5f); break;
        default: engine.store.SetString(key, "value " + std::to_string(i)); break;
        }
    }
    bool quit = false;
    for (auto _ : state) {
        std::string answer = session.Handle("store", quit);
        benchmark::DoNotOptimize(answer);
    }
    state.SetComplexityN(keys);
}
BENCHMARK(BM_StoreAnswer)->RangeMultiplier(4)->Range(1 << 8, 1 << 16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
}  // namespace topple
