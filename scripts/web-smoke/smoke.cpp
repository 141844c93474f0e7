// Proof that every browser piece the game's web build relies on works with the
// toolchain scripts/web sets up: an SDL2 window on the page's canvas, a frame
// loop driven by emscripten_set_main_loop, touches as SDL finger events, a beep
// through SDL audio on the first touch, a value kept in the browser's
// localStorage, a file preloaded into the module's file system, C++20
// coroutines through platform/compat/coroutine.h, exceptions, and the
// readiness signal the page and the browser tests wait for.
//
// Everything it observes is published on window.smokeState for the browser
// tests in web/tests/run.mjs.
#include <SDL.h>
#include <emscripten.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/compat/coroutine.h"

namespace {

constexpr int kWidth = 720;  // game canvas units, 9:16
constexpr int kHeight = 1280;

// --- browser side ---------------------------------------------------------------

// localStorage may be missing or throw (private browsing, storage disabled):
// report -1 for "nothing stored" and carry on.
EM_JS(int, storage_read_int, (const char* key), {
  try {
    var v = window.localStorage.getItem(UTF8ToString(key));
    return v === null ? -1 : (parseInt(v, 10) | 0);
  } catch (e) {
    return -1;
  }
});

EM_JS(int, storage_write_int, (const char* key, int value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), String(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, publish_state,
      (int frames, int taps, int fingers, int r, int g, int b, int launches_before,
       int stored, int beep_samples, int visible, int audio_paused, const char* audio,
       const char* probe, const char* args, const char* coroutine, const char* exception), {
  var s = window.smokeState || (window.smokeState = {});
  s.frames = frames;
  s.taps = taps;
  s.fingers = fingers;
  s.colour = [r, g, b];
  s.launchesBefore = launches_before;
  s.stored = stored;
  s.beepSamples = beep_samples;
  s.visible = !!visible;
  s.audioPaused = !!audio_paused;
  s.audio = UTF8ToString(audio);
  s.probe = UTF8ToString(probe);
  s.args = UTF8ToString(args).split("\n").filter(function(a) { return a.length > 0; });
  s.coroutine = UTF8ToString(coroutine);
  s.exception = UTF8ToString(exception);
});

// The convention the game's web front end follows too: after the first frame
// has been drawn, tell the page (which hides its loading indicator and records
// the time) and the tests (which wait for window.toppleReady).
EM_JS(void, signal_ready, (), {
  if (typeof window.toppleSignalReady === "function") window.toppleSignalReady();
  else window.toppleReady = true;
});

// --- a coroutine: the colour sequence ---------------------------------------------

struct Colour {
  Uint8 r, g, b;
};

// A minimal generator, enough to show that co_yield, suspension and handle
// destruction work with em++ and the compatibility header.
class ColourSequence {
 public:
  struct promise_type {
    Colour current{};
    ColourSequence get_return_object() {
      return ColourSequence{topple::co::coroutine_handle<promise_type>::from_promise(*this)};
    }
    topple::co::suspend_always initial_suspend() noexcept { return {}; }
    topple::co::suspend_always final_suspend() noexcept { return {}; }
    topple::co::suspend_always yield_value(Colour c) noexcept {
      current = c;
      return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() { std::terminate(); }
  };

  explicit ColourSequence(topple::co::coroutine_handle<promise_type> h) : handle_(h) {}
  ColourSequence(ColourSequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  ColourSequence(const ColourSequence&) = delete;
  ColourSequence& operator=(const ColourSequence&) = delete;
  ColourSequence& operator=(ColourSequence&&) = delete;
  ~ColourSequence() {
    if (handle_) handle_.destroy();
  }

  Colour next() {
    handle_.resume();
    return handle_.promise().current;
  }

 private:
  topple::co::coroutine_handle<promise_type> handle_;
};

ColourSequence colours() {
  constexpr std::array<Colour, 4> palette{{
      {230, 60, 60},   // red
      {60, 200, 90},   // green
      {60, 110, 230},  // blue
      {240, 200, 40},  // yellow
  }};
  for (;;) {
    for (const Colour& c : palette) co_yield c;
  }
}

// --- audio: a short beep ----------------------------------------------------------

struct Beep {
  int sample_rate = 0;
  int frames_left = 0;  // frames of tone still to play
  double phase = 0.0;
  int produced = 0;  // non-silent samples written so far
};

void audio_callback(void* userdata, Uint8* stream, int len) {
  auto* beep = static_cast<Beep*>(userdata);
  auto* out = reinterpret_cast<float*>(stream);
  const int frames = len / static_cast<int>(sizeof(float));  // mono
  const double step = 2.0 * M_PI * 880.0 / beep->sample_rate;
  for (int i = 0; i < frames; ++i) {
    float v = 0.0f;
    if (beep->frames_left > 0) {
      --beep->frames_left;
      v = 0.25f * static_cast<float>(std::sin(beep->phase));
      beep->phase += step;
      ++beep->produced;
    }
    out[i] = v;
  }
}

// --- the program --------------------------------------------------------------------

struct App {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_AudioDeviceID audio = 0;
  Beep beep;
  std::string audio_status = "closed";
  ColourSequence sequence = colours();
  Colour colour{};
  int frames = 0;
  int taps = 0;
  int fingers = 0;
  int launches_before = -1;
  int stored = 0;
  bool visible = true;
  std::string probe;
  std::string args;
  std::string coroutine_status;
  std::string exception_status;
};

App* g_app = nullptr;

void open_audio(App& app) {
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = audio_callback;
  want.userdata = &app.beep;
  SDL_AudioSpec have{};
  app.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (app.audio == 0) {
    app.audio_status = std::string("unavailable: ") + SDL_GetError();
    return;
  }
  app.beep.sample_rate = have.freq;
  SDL_PauseAudioDevice(app.audio, 0);
  app.audio_status = "open " + std::to_string(have.freq) + " Hz";
}

void on_finger_down(App& app) {
  ++app.taps;
  ++app.fingers;
  app.colour = app.sequence.next();
  if (app.taps == 1 && app.audio != 0) {
    app.beep.frames_left = app.beep.sample_rate / 5;  // 200 ms
  }
  app.stored = storage_write_int("topple.smoke.taps", app.taps);
}

void frame() {
  App& app = *g_app;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_FINGERDOWN:
        on_finger_down(app);
        break;
      case SDL_FINGERUP:
        if (app.fingers > 0) --app.fingers;
        break;
      case SDL_WINDOWEVENT:
        // SDL's emscripten back end turns the page's visibilitychange into
        // these: no sound from a page in the background.
        if (e.window.event == SDL_WINDOWEVENT_HIDDEN) {
          app.visible = false;
          if (app.audio) SDL_PauseAudioDevice(app.audio, 1);
        } else if (e.window.event == SDL_WINDOWEVENT_SHOWN) {
          app.visible = true;
          if (app.audio) SDL_PauseAudioDevice(app.audio, 0);
        }
        break;
      default:
        break;
    }
  }

  SDL_SetRenderDrawColor(app.renderer, 16, 16, 24, 255);
  SDL_RenderClear(app.renderer);
  const SDL_Rect square{(kWidth - 480) / 2, (kHeight - 480) / 2, 480, 480};
  SDL_SetRenderDrawColor(app.renderer, app.colour.r, app.colour.g, app.colour.b, 255);
  SDL_RenderFillRect(app.renderer, &square);
  // One white pip per finger on the glass, above the square.
  SDL_SetRenderDrawColor(app.renderer, 240, 240, 240, 255);
  for (int i = 0; i < app.fingers && i < 10; ++i) {
    const SDL_Rect pip{square.x + i * 48, square.y - 64, 32, 32};
    SDL_RenderFillRect(app.renderer, &pip);
  }
  SDL_RenderPresent(app.renderer);
  ++app.frames;

  publish_state(app.frames, app.taps, app.fingers, app.colour.r, app.colour.g, app.colour.b,
                app.launches_before, app.stored, app.beep.produced, app.visible ? 1 : 0,
                app.audio && SDL_GetAudioDeviceStatus(app.audio) == SDL_AUDIO_PAUSED ? 1 : 0,
                app.audio_status.c_str(),
                app.probe.c_str(), app.args.c_str(), app.coroutine_status.c_str(),
                app.exception_status.c_str());
  if (app.frames == 1) signal_ready();
}

std::string read_probe(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return std::string("missing: ") + path;
  std::string text;
  char buf[256];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Thrown and caught across a function boundary: fails to catch (aborts) when
// the build has lost -fexceptions.
[[gnu::noinline]] int parse_positive(const std::string& s) {
  const int v = std::stoi(s);
  if (v <= 0) throw std::invalid_argument("not positive");
  return v;
}

std::string exception_check() {
  try {
    parse_positive("-3");
    return "not thrown";
  } catch (const std::invalid_argument& e) {
    return std::string("caught: ") + e.what();
  }
}

}  // namespace

int main(int argc, char** argv) {
  static App app;
  g_app = &app;

  for (int i = 1; i < argc; ++i) app.args += std::string(argv[i]) + "\n";
  app.probe = read_probe("/assets/probe.txt");
  app.exception_status = exception_check();
  {
    // The first three colours, straight from a fresh coroutine.
    ColourSequence seq = colours();
    std::string s;
    for (int i = 0; i < 3; ++i) {
      const Colour c = seq.next();
      s += std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ";";
    }
    app.coroutine_status = s;
  }
  app.colour = app.sequence.next();

  app.launches_before = storage_read_int("topple.smoke.launches");
  app.stored = storage_write_int("topple.smoke.launches", app.launches_before < 0 ? 1 : app.launches_before + 1);

  // Touches arrive as finger events only; a mouse click (desktop browser) is
  // turned into a finger too, and no mouse event is made from a touch.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
    std::printf("SDL_Init failed: %s\n", SDL_GetError());
    return 1;
  }
  // The page gives the canvas the whole viewport: a resizable window takes
  // its size, and the logical size below keeps the 9:16 picture centred in it.
  app.window = SDL_CreateWindow("Topple", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                kWidth, kHeight, SDL_WINDOW_RESIZABLE);
  if (!app.window) {
    std::printf("SDL_CreateWindow failed: %s\n", SDL_GetError());
    return 1;
  }
  app.renderer = SDL_CreateRenderer(app.window, -1, SDL_RENDERER_ACCELERATED);
  if (!app.renderer) app.renderer = SDL_CreateRenderer(app.window, -1, SDL_RENDERER_SOFTWARE);
  if (!app.renderer) {
    std::printf("SDL_CreateRenderer failed: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RenderSetLogicalSize(app.renderer, kWidth, kHeight);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(app.renderer, &info);
  std::printf("renderer: %s\n", info.name);

  // Opened now; the browser keeps it suspended until the first touch, when the
  // page resumes it.
  open_audio(app);

  emscripten_set_main_loop(frame, 0, 1);
  return 0;
}
