// The windowed front end's engine side: an SDL window of any size showing
// the game over all of it (the canvas fitted and centred, see screen.h), the fixed 60 Hz simulation driven from a
// real-time accumulator, fingers, the mouse as a finger, the keyboard, and
// the application pause/resume notifications. The desktop and web front
// ends share it; the web build calls Frame() from the browser's animation
// callback instead of Run().
//
// With the simulated ad network, its ads are drawn over the game and take
// the taps that land on them, and the ad's countdown runs on real time.
// While any backend's full-screen ad covers the game (AdBackend::cover(),
// read before the frame's steps and after each) the game is paused (the
// pause notification when it opens, resume when it closes), runs no
// frames and takes no presses.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/frame_clock.h"
#include "platform/app/pad_input.h"
#include "platform/app/renderer_choice.h"
#include "platform/engine.h"

struct SDL_Window;
struct SDL_Renderer;
struct _SDL_GameController;
union SDL_Event;

namespace topple {

class Renderer;

struct AppConfig {
    std::string title = "Topple";
    int windowWidth = 450, windowHeight = 800;
    // Which renderer draws the window (renderer_choice.h); SDL's own
    // SDL_RENDER_DRIVER, when set, overrides it.
    RendererChoice renderer = RendererChoice::Auto;
    // Key name ("Z", "Space", "Escape" ...) -> what a press does.
    std::function<void(Engine&, const std::string& key)> onKey;
    // Gamepads connecting, dropping and pressed. Pads connected at start
    // arrive as connections too. Presses are dropped while a full-screen ad
    // covers the game, connections never.
    std::function<void(Engine&, const PadEvent&)> onPad;
    // Pads are heard only while the window has the keyboard focus, unless
    // this is set (a window of SDL's dummy video driver never has it).
    bool padsWithoutFocus = false;
    // While something else holds the player's input (a replay playing), the
    // player's Escape, tap or click, or a pad's east button asks for the
    // game back: true when it was given (that input does nothing else).
    std::function<bool(Engine&)> onTakeOver;
    // Between two simulation steps, outside any frame.
    std::function<void(Engine&)> beforeStep;
    // Most simulation frames run for one displayed frame (a slow machine
    // falls behind instead of spiralling).
    int maxStepsPerFrame = 5;
    // What a notch and system bars take from the output's edges, in output
    // pixels; none when empty.
    std::function<ScreenInsets(int outW, int outH)> insets;
    // How a scene that may turn (Engine::turnable) is turned on an output
    // of that size (a phone's browser in landscape); never when empty.
    // The picture, taps and the safe area all go through the turned fit.
    std::function<ScreenTurn(int outW, int outH)> turn;
    // After the picture's turn changed, before it is drawn so.
    std::function<void(ScreenTurn)> onTurn;
    // Real time in seconds, and the wait for the next step; SDL's counter
    // and SDL_Delay when empty (tests drive the loop with their own).
    std::function<double()> clock;
    std::function<void(double seconds)> sleep;
};

class SdlApp {
public:
    // Opens the window; false with a one-line reason when there is no display.
    bool Open(const AppConfig& config, std::string& error);
    SdlApp();
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // Links the game opens (SystemServices::OpenUrl, which checks them
    // first) go to the system's browser or store app.
    static void OpenLinksInBrowser(Engine& engine);

    // Real time counts from now, the first step due at once: the time since
    // Open (loading, setting the game up) is not caught up in steps before
    // the first picture.
    void StartClock();
    // Runs until the window is closed.
    void Run(Engine& engine);
    // One displayed frame: events, due simulation steps, drawing. False once
    // the player has closed the window.
    bool Frame(Engine& engine);

    SDL_Window* window() const { return window_; }
    // Frames presented since the window opened: at most one per simulation
    // step (and, while a full-screen ad covers the game, one per 1/60 s of
    // its countdown), besides the first and redraws the window asks for.
    uint64_t presented() const { return presented_; }
    // The SDL renderer in use (\"opengl\", \"software\" ...).
    std::string rendererName() const;
    std::function<void()> onFirstFrame;
    // After the application pause notification has gone out.
    std::function<void()> onPause;

private:
    void HandleEvent(Engine& engine, const SDL_Event& e);
    // The player asks for the game back (AppConfig::onTakeOver).
    bool TakeOver(Engine& engine);
    void PressAt(Engine& engine, float px, float py);
    void Pad(Engine& engine, PadEvent::Kind kind, int pad, PadControl control = PadControl::South);
    // A trigger or stick axis moved: a press when it passes half-way.
    void PadAxis(Engine& engine, int pad, int axis, int value);
    // Tells the engine the game's screen and safe area for this output.
    void SyncScreen(Engine& engine);
    void SetPaused(Engine& engine, bool paused);
    // Sends pause or resume when the window's or the ad's cover changes.
    void SyncPause(Engine& engine);
    double Now() const;

    AppConfig config_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool quit_ = false;
    bool paused_ = false;     // the window is in the background
    bool adCover_ = false;    // a full-screen ad covers the game
    bool notified_ = false;   // the game was last told it is paused
    FrameClock clock_;
    FrameClock coverClock_;   // the pictures of an ad that covers the game
    bool redraw_ = false;     // the window needs its picture again
    double lastTime_ = 0;
    uint64_t presented_ = 0;
    bool padsOpen_ = false;   // SDL's game-controller subsystem is up
    struct OpenPad {
        _SDL_GameController* controller = nullptr;
        bool leftTrigger = false, rightTrigger = false;
        int stickX = 0, stickY = 0;  // -1, 0, 1: where the stick was last pushed
    };
    std::map<int, OpenPad> pads_;  // by SDL's joystick instance id
};

}  // namespace topple
