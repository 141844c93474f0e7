// Cost of making each synthesised sound (after start-up, or the first play
// of a music loop), the longest share of making a loop, and of mixing one
// audio buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "presentation/sound_bank.h"

namespace {

void BM_MakeEffect(benchmark::State& state, const std::string& name) {
    for (auto _ : state) benchmark::DoNotOptimize(topple::sounds::MakeEffect(name));
}

void BM_MakeMusic(benchmark::State& state, const std::string& name) {
    for (auto _ : state) benchmark::DoNotOptimize(topple::sounds::MakeMusic(name));
}

// The longest share of making a music loop: what one frame of the web build
// (or the native maker thread) spends on it at most. Reported as max_share_ms.
void BM_MusicShares(benchmark::State& state, const std::string& name) {
    double longest = 0;
    long shares = 0;
    for (auto _ : state) {
        topple::ClipSteps steps = topple::sounds::MusicSteps(name);
        topple::PcmClip clip;
        shares = 0;
        for (bool done = false; !done; ++shares) {
            const auto t0 = std::chrono::steady_clock::now();
            done = steps(clip);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        benchmark::DoNotOptimize(clip.samples.data());
    }
    state.counters["max_share_ms"] = longest;
    state.counters["shares"] = static_cast<double>(shares);
}

// What a front end pays before the first frame: the sounds registered, none
// made yet.
void BM_RegisterGameSounds(benchmark::State& state) {
    for (auto _ : state) {
        topple::Mixer m(44100);
        for (topple::SoundDef& d : topple::GameSounds()) m.Register(std::move(d));
        benchmark::DoNotOptimize(m.Has("coin"));
    }
}

// One 512-frame callback with a music loop and a full set of one-shots.
void BM_MixBuffer(benchmark::State& state) {
    topple::Mixer m(48000, 16);
    for (topple::SoundDef& d : topple::GameSounds()) m.Register(std::move(d));
    m.SetLoop("BattleBGM2", true, 1.f);
    std::vector<float> out(2 * 512);
    int n = 0;
    for (auto _ : state) {
        ++n;
        m.PlayOneShot(n % 2 ? "fanfareSE" : "fall", 0.5f, 1.f + 0.01f * static_cast<float>(n % 7));
        m.Mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_MakeEffect, kara, std::string("kara"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeEffect, colidSE, std::string("colidSE"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeEffect, fall, std::string("fall"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeEffect, roundSE, std::string("roundSE"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeEffect, fightSE, std::string("fightSE"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeEffect, fanfareSE, std::string("fanfareSE"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeEffect, click, std::string("click"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeEffect, accept, std::string("accept"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeEffect, refuse, std::string("refuse"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeEffect, coin, std::string("coin"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeEffect, hanabiSE, std::string("hanabiSE"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeMusic, HomeBGM, std::string("HomeBGM"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeMusic, BattleBGM1, std::string("BattleBGM1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeMusic, BattleBGM2, std::string("BattleBGM2"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MusicShares, HomeBGM, std::string("HomeBGM"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MusicShares, BattleBGM1, std::string("BattleBGM1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MusicShares, BattleBGM2, std::string("BattleBGM2"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MusicShares, CrowdCheer, std::string("CrowdCheer"))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterGameSounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixBuffer)->Unit(benchmark::kMicrosecond);
