// The yardstick for the desktop game's frame cost, memory and start-up: a
// bare SDL2 program, not linked with the game, that opens a window of the
// game's size with SDL's software renderer and each frame clears, draws 400
// rotated textured quads and one full-screen texture copy, and presents, at
// most 60 times a second. With TOPPLE_BENCH_FRAMES=N it prints the same
// "bench:" line as the game (scripts/bench-desktop) after N presented frames.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {
double Now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
long PeakKb() {
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
        std::fclose(f);
    }
    return kb;
}
SDL_Texture* Solid(SDL_Renderer* r, int w, int h, Uint32 argb, SDL_BlendMode blend) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = argb ^ static_cast<Uint32>((i / static_cast<size_t>(w) / 8 % 2) * 0x202020);
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(t, blend);
    return t;
}
}  // namespace

int main(int argc, char** argv) {
    const int w = argc > 2 ? std::atoi(argv[1]) : 720, h = argc > 2 ? std::atoi(argv[2]) : 1280;
    const char* framesEnv = std::getenv("TOPPLE_BENCH_FRAMES");
    const long frames = framesEnv ? std::atol(framesEnv) : 600;
    const char* t0Env = std::getenv("TOPPLE_BENCH_T0");  // wall clock at launch, ns
    const double t0 = t0Env ? std::atof(t0Env) / 1e9 : Now(CLOCK_REALTIME);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::fprintf(stderr, "baseline: %s\n", SDL_GetError()), 1;
    SDL_Window* window = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) return std::fprintf(stderr, "baseline: %s\n", SDL_GetError()), 1;
    SDL_Texture* backdrop = Solid(r, w, h, 0xff3070a0, SDL_BLENDMODE_NONE);  // an opaque backdrop
    SDL_Texture* quad = Solid(r, 44, 26, 0xe0f0c020, SDL_BLENDMODE_BLEND);
    std::vector<double> cpu;
    double firstMs = 0, cpuMark = 0, wallMark = 0, pacing = Now(CLOCK_MONOTONIC);
    for (long f = 0; f <= frames; ++f) {
        for (SDL_Event e; SDL_PollEvent(&e);)
            if (e.type == SDL_QUIT) f = frames;
        SDL_SetRenderDrawColor(r, 20, 24, 40, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, backdrop, nullptr, nullptr);
        for (int i = 0; i < 400; ++i) {
            const SDL_Rect dst{(i * 97 + static_cast<int>(f) * 3) % w, (i * 53 + static_cast<int>(f) * 5) % h, 44, 26};
            SDL_RenderCopyEx(r, quad, nullptr, &dst, (i * 37 + f * (1 + i % 5)) % 360, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(r);
        const double c = Now(CLOCK_PROCESS_CPUTIME_ID);
        if (f == 0) {
            firstMs = (Now(CLOCK_REALTIME) - t0) * 1000;
            wallMark = Now(CLOCK_MONOTONIC);
        } else {
            cpu.push_back((c - cpuMark) * 1000);
        }
        cpuMark = c;
        // A 60 Hz game: the next picture is due one step after this one.
        pacing += 1.0 / 60;
        const double left = pacing - Now(CLOCK_MONOTONIC);
        if (left > 0) SDL_Delay(static_cast<Uint32>(left * 1000));
        else pacing = Now(CLOCK_MONOTONIC);
    }
    const double seconds = Now(CLOCK_MONOTONIC) - wallMark;
    std::sort(cpu.begin(), cpu.end());
    std::fprintf(stderr,
                 "bench: software renderer; first frame %.1f ms after start; %.3f ms CPU per frame (median of %zu); "
                 "%.1f presents per second; peak memory %ld KB\n",
                 firstMs, cpu.empty() ? 0.0 : cpu[cpu.size() / 2], cpu.size(),
                 static_cast<double>(cpu.size()) / seconds, PeakKb());
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
