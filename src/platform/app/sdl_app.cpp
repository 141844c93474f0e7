#include "platform/app/sdl_app.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#ifndef __EMSCRIPTEN__
#include <dirent.h>
#include <dlfcn.h>
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/render/renderer.h"
#include "platform/services/simulated_ads.h"

namespace topple {

namespace {
#ifndef __EMSCRIPTEN__
// Asked only of an OpenGL renderer that is already open: whether Mesa draws
// it on the CPU after all (a graphics device without a working driver).
bool IsSoftwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    if (!name) return false;
    const std::string n(reinterpret_cast<const char*>(name));
    return n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
           n.find("Software Rasterizer") != std::string::npos || n.find("SWR") != std::string::npos;
}

// Whether any file in `dir` starts with one of the prefixes.
bool HasDeviceFile(const char* dir, std::initializer_list<const char*> prefixes) {
    DIR* d = opendir(dir);
    if (!d) return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
        for (const char* p : prefixes)
            if (std::strncmp(e->d_name, p, std::strlen(p)) == 0) found = true;
        if (found) break;
    }
    closedir(d);
    return found;
}

// Asks the X server (a connection of our own through the libX11 SDL has
// already loaded; nothing is loaded for it) whether it offers direct
// rendering. False when it could not be asked.
bool AskXServer(bool& direct) {
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return false;
    using Open = void* (*)(const char*);
    using Query = int (*)(void*, const char*, int*, int*, int*);
    using Close = int (*)(void*);
    auto open = reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay"));
    auto query = reinterpret_cast<Query>(dlsym(x11, "XQueryExtension"));
    auto close = reinterpret_cast<Close>(dlsym(x11, "XCloseDisplay"));
    void* display = open && query && close ? open(nullptr) : nullptr;
    if (!display) {
        dlclose(x11);
        return false;
    }
    direct = false;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (query(display, extension, &opcode, &event, &error)) direct = true;
    }
    close(display);
    dlclose(x11);
    return true;
}

DisplayFacts GatherDisplayFacts() {
    DisplayFacts f;
    if (const char* d = SDL_GetCurrentVideoDriver()) f.videoDriver = d;
    if (const char* v = std::getenv("LIBGL_ALWAYS_SOFTWARE")) f.libglAlwaysSoftware = v;
#ifdef __linux__
    f.gpuDevicesKnown = true;
    f.gpuDevice = HasDeviceFile("/dev/dri", {"card", "renderD"}) || HasDeviceFile("/dev", {"nvidiactl"});
    // Only worth asking where there is a device to render on.
    if (f.videoDriver == "x11" && f.gpuDevice) f.xDirectKnown = AskXServer(f.xDirect);
#endif
    return f;
}

// The first accelerated render driver SDL would try.
std::string FirstAcceleratedDriver() {
    const int n = SDL_GetNumRenderDrivers();
    for (int i = 0; i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) && info.name)
            return info.name;
    }
    return "";
}
#endif
}  // namespace

bool SdlApp::Open(const AppConfig& config, std::string& error) {
    config_ = config;
    clock_ = FrameClock(config.maxStepsPerFrame);
#ifndef __EMSCRIPTEN__
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((!driver || !*driver) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        error = "no display to open a window on";
        return false;
    }
#endif
    // Fingers and the mouse are handled apart, so neither is reported twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifndef __EMSCRIPTEN__
    // SDL's own SDL_RENDER_DRIVER, when set, is left to SDL.
    const char* sdlDriver = std::getenv("SDL_RENDER_DRIVER");
    const bool sdlChooses = sdlDriver && *sdlDriver;
    const RendererChoice choice =
        sdlChooses ? RendererChoice::Accelerated : DecideRenderer(config.renderer, GatherDisplayFacts());
    if (choice == RendererChoice::Software) {
        // The window's pixels stay in memory: no OpenGL texture behind them.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    } else if (!sdlChooses && FirstAcceleratedDriver().rfind("opengl", 0) == 0) {
        windowFlags |= SDL_WINDOW_OPENGL;  // made for OpenGL at once, not remade by the renderer
    }
#else
    const RendererChoice choice = RendererChoice::Accelerated;
#endif
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               config.windowWidth, config.windowHeight, windowFlags);
    if (!window_) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    if (choice != RendererChoice::Software)
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
#ifndef __EMSCRIPTEN__
    // A graphics device whose OpenGL still turned out to be drawn by the CPU.
    if (sdl_ && !sdlChooses && IsSoftwareOpenGl(sdl_)) {
        SDL_DestroyRenderer(sdl_);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdl_ = nullptr;
    }
#endif
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_) {
        error = std::string("cannot draw in the window (") + SDL_GetError() + ")";
        return false;
    }
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    renderer_ = std::make_unique<Renderer>(sdl_);
#ifdef __EMSCRIPTEN__
    // A canvas whose WebGL context preserves its drawing buffer (the page
    // asks for it) keeps the last picture: only what changed is drawn again.
    // A GPU drawn by the CPU pays for every pixel of every frame otherwise.
    const bool preserved = EM_ASM_INT({
        var c = Module['canvas'];
        var gl = c && (c.getContext('webgl2') || c.getContext('webgl'));
        var a = gl && gl.getContextAttributes && gl.getContextAttributes();
        return a && a.preserveDrawingBuffer ? 1 : 0;
    });
    SDL_RendererInfo info;
    if (preserved && SDL_GetRendererInfo(sdl_, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE))
        renderer_->SetOutputKeepsPixels(true);
#else
    // SDL's software renderer draws into the window's surface, which keeps
    // its pixels from one present to the next (a new size or an exposed
    // window is drawn whole): only what changed is drawn again.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        renderer_->SetOutputKeepsPixels(true);
#endif
    // Gamepads are a bonus: a system without them plays on with the rest.
    // Pads already plugged in arrive as connection events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, config.padsWithoutFocus ? "1" : "0");
    padsOpen_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    lastTime_ = Now();
    return true;
}

SdlApp::SdlApp() = default;

SdlApp::~SdlApp() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    if (padsOpen_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_ || sdl_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string SdlApp::rendererName() const {
    SDL_RendererInfo info;
    return sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0 && info.name ? info.name : "none";
}

void SdlApp::OpenLinksInBrowser(Engine& engine) {
    engine.system.openUrl = [](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) std::fprintf(stderr, "topple: the link could not be opened: %s\n", SDL_GetError());
    };
}

double SdlApp::Now() const {
    if (config_.clock) return config_.clock();
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlApp::StartClock() {
    clock_ = FrameClock(config_.maxStepsPerFrame);
    lastTime_ = Now() - kFrameSeconds;
}

void SdlApp::Run(Engine& engine) {
    while (Frame(engine)) {
    }
}

void SdlApp::SetPaused(Engine& engine, bool paused) {
    paused_ = paused;
    SyncPause(engine);
}

void SdlApp::SyncPause(Engine& engine) {
    adCover_ = engine.ads.backend().cover() != AdCover::None;
    const bool paused = paused_ || adCover_;
    if (paused == notified_) return;
    notified_ = paused;
    engine.ApplicationPause(paused);
    if (paused && onPause) onPause();
}

void SdlApp::SyncScreen(Engine& engine) {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(sdl_, &outW, &outH);
    if (outW <= 0 || outH <= 0) return;
    const ScreenTurn turn = engine.turnable && config_.turn ? config_.turn(outW, outH) : ScreenTurn::None;
    const ScreenFit fit = ScreenFit::For(outW, outH, turn);
    const ScreenInsets insets = config_.insets ? config_.insets(outW, outH) : ScreenInsets{};
    const ScreenTurn was = engine.system.screenTurn;
    engine.SetScreen(fit.screenW, fit.screenH, SafeAreaFor(fit, insets), turn);
    if (turn != was && config_.onTurn) config_.onTurn(turn);
}

void SdlApp::PressAt(Engine& engine, float px, float py) {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(sdl_, &outW, &outH);
    SyncScreen(engine);  // the window may have changed since the last picture
    float cx, cy;
    if (!CanvasFromPixel(static_cast<int>(px), static_cast<int>(py), outW, outH, cx, cy, engine.system.screenTurn))
        return;
    if (SimulatedAdNetwork* ads = SimulatedAdNetwork::Of(engine); ads && ads->TapAt(cx, cy, engine.SafeRect()))
        return;
    if (adCover_) return;  // an ad of the page covers the game
    if (GameObject* b = engine.ButtonAt(cx, cy)) engine.PressButton(*b);
}

namespace {
std::string KeyName(SDL_Keycode k) {
    switch (k) {
        case SDLK_SPACE: return "Space";
        case SDLK_ESCAPE: return "Escape";
        case SDLK_AC_BACK: return "Escape";
        case SDLK_RETURN: return "Return";
        default: break;
    }
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('A' + (k - SDLK_a)));
    return SDL_GetKeyName(k);
}
}  // namespace

void SdlApp::Pad(Engine& engine, PadEvent::Kind kind, int pad, PadControl control) {
    if (!config_.onPad) return;
    // Presses reach the game only when no full-screen ad covers it.
    if (kind == PadEvent::Kind::Pressed && adCover_) return;
    PadEvent e;
    e.kind = kind;
    e.pad = pad;
    e.control = control;
    config_.onPad(engine, e);
}

void SdlApp::PadAxis(Engine& engine, int pad, int axis, int value) {
    auto it = pads_.find(pad);
    if (it == pads_.end()) return;
    OpenPad& p = it->second;
    // Half-way presses; let go below a quarter, so a shaky hand near the
    // mark does not press twice.
    constexpr int kPress = 16384, kRelease = 8192;
    auto trigger = [&](bool& held, PadControl control) {
        if (!held && value >= kPress) {
            held = true;
            Pad(engine, PadEvent::Kind::Pressed, pad, control);
        } else if (held && value < kRelease) {
            held = false;
        }
    };
    auto stick = [&](int& at, PadControl minus, PadControl plus) {
        const int now = value >= kPress ? 1 : value <= -kPress ? -1 : (value > -kRelease && value < kRelease) ? 0 : at;
        if (now == at) return;
        at = now;
        if (now != 0) Pad(engine, PadEvent::Kind::Pressed, pad, now > 0 ? plus : minus);
    };
    switch (axis) {
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: trigger(p.leftTrigger, PadControl::LeftTrigger); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: trigger(p.rightTrigger, PadControl::RightTrigger); break;
        case SDL_CONTROLLER_AXIS_LEFTX: stick(p.stickX, PadControl::Left, PadControl::Right); break;
        case SDL_CONTROLLER_AXIS_LEFTY: stick(p.stickY, PadControl::Up, PadControl::Down); break;  // y grows downwards
        default: break;
    }
}

void SdlApp::HandleEvent(Engine& engine, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The kept backdrop's texture lost its pixels: drawn afresh.
            if (renderer_) renderer_->DropLayers();
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    SetPaused(engine, true);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    SetPaused(engine, false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(engine, true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(engine, false);
            break;
        case SDL_FINGERDOWN: {
            if (TakeOver(engine)) break;
            int outW = 0, outH = 0;
            SDL_GetRendererOutputSize(sdl_, &outW, &outH);
            PressAt(engine, e.tfinger.x * static_cast<float>(outW), e.tfinger.y * static_cast<float>(outH));
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
            if (TakeOver(engine)) break;
            // Mouse positions are in window points; the output may be larger (high DPI).
            int winW = 1, winH = 1, outW = 1, outH = 1;
            SDL_GetWindowSize(window_, &winW, &winH);
            SDL_GetRendererOutputSize(sdl_, &outW, &outH);
            PressAt(engine, static_cast<float>(e.button.x) * static_cast<float>(outW) / static_cast<float>(winW),
                    static_cast<float>(e.button.y) * static_cast<float>(outH) / static_cast<float>(winH));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) break;
            const int id = static_cast<int>(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)));
            if (pads_.count(id)) {  // told twice (at start-up)
                SDL_GameControllerClose(c);
                break;
            }
            OpenPad pad;
            pad.controller = c;
            pads_[id] = pad;
            Pad(engine, PadEvent::Kind::Connected, id);
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(static_cast<int>(e.cdevice.which));
            if (it == pads_.end()) break;
            SDL_GameControllerClose(it->second.controller);
            pads_.erase(it);
            Pad(engine, PadEvent::Kind::Disconnected, static_cast<int>(e.cdevice.which));
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            const int id = static_cast<int>(e.cbutton.which);
            if (!pads_.count(id)) break;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B && TakeOver(engine)) break;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A: Pad(engine, PadEvent::Kind::Pressed, id, PadControl::South); break;
                case SDL_CONTROLLER_BUTTON_B: Pad(engine, PadEvent::Kind::Pressed, id, PadControl::East); break;
                case SDL_CONTROLLER_BUTTON_START: Pad(engine, PadEvent::Kind::Pressed, id, PadControl::Start); break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: Pad(engine, PadEvent::Kind::Pressed, id, PadControl::Up); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Pad(engine, PadEvent::Kind::Pressed, id, PadControl::Down); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Pad(engine, PadEvent::Kind::Pressed, id, PadControl::Left); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Pad(engine, PadEvent::Kind::Pressed, id, PadControl::Right); break;
                default: break;
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            PadAxis(engine, static_cast<int>(e.caxis.which), e.caxis.axis, e.caxis.value);
            break;
        case SDL_KEYDOWN:
            // Keys reach the game only when no full-screen ad covers it.
            if (e.key.repeat) break;
            if (KeyName(e.key.keysym.sym) == "Escape" && TakeOver(engine)) break;
            if (config_.onKey && !adCover_) config_.onKey(engine, KeyName(e.key.keysym.sym));
            break;
        default:
            break;
    }
}

bool SdlApp::TakeOver(Engine& engine) {
    return engine.outsideInputHeld() && config_.onTakeOver && config_.onTakeOver(engine);
}

bool SdlApp::Frame(Engine& engine) {
    SimulatedAdNetwork* ads = SimulatedAdNetwork::Of(engine);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        HandleEvent(engine, e);
        SyncPause(engine);  // a tap may have opened or closed an ad
    }
    SyncPause(engine);  // an ad of the page may have opened or closed between frames
    if (quit_) return false;

    SyncScreen(engine);
    const double now = Now();
    const double elapsed = now - lastTime_;
    lastTime_ = now;
    if (ads) ads->Advance(elapsed);
    // A full-screen ad holds the game: no steps, and no backlog of them.
    bool stepped = false;
    if (!adCover_) {
        const int steps = clock_.Advance(elapsed);
        for (int i = 0; i < steps; ++i) {
            if (config_.beforeStep) config_.beforeStep(engine);
            engine.Step();
            stepped = true;
            SyncPause(engine);
            if (adCover_) break;
        }
    }
    // The ad over the game counts down in real time: its picture is
    // redrawn at the game's rate.
    const bool adDue = adCover_ && coverClock_.Advance(elapsed) > 0;

    // A picture only when there is something new to show: after a step, for
    // the ad, the first one, or when the window lost its pixels.
    if (stepped || adDue || presented_ == 0 || redraw_) {
        if (redraw_) renderer_->RedrawAll();
        redraw_ = false;
        // The steps may have brought a scene that turns, or one that does not.
        SyncScreen(engine);
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(sdl_, &outW, &outH);
        DrawList list = engine.BuildDrawList();
        if (ads) ads->Draw(list, engine.ScreenRect(), engine.SafeRect());
        renderer_->Draw(list, outW, outH, engine.system.screenTurn);
        SDL_RenderPresent(sdl_);
        if (presented_++ == 0 && onFirstFrame) onFirstFrame();
    }
#ifndef __EMSCRIPTEN__
    // Sleep until the next step is due instead of spinning. With a working
    // vsync the present has already waited and little is left to sleep;
    // some renderers claim vsync and do not wait (software, virtual displays).
    {
        const FrameClock& pace = adCover_ ? coverClock_ : clock_;
        const double left = pace.UntilNextStep() - (Now() - lastTime_);
        if (left <= 0) {
        } else if (config_.sleep) {
            config_.sleep(left);
        } else {
            SDL_Delay(static_cast<Uint32>(std::ceil(left * 1000)));
        }
    }
#endif
    return true;
}

}  // namespace topple
