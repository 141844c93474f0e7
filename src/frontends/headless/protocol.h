// The headless protocol: one command in, one line of JSON out.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frontends/common/pads.h"
#include "frontends/common/replay_session.h"
#include "platform/engine.h"

namespace topple {

class HeadlessSession {
public:
    explicit HeadlessSession(Engine& engine);
    // Answers one command line; sets `quit` on "quit", which saves the
    // store first and answers whether it was written.
    std::string Handle(const std::string& line, bool& quit);
    // After "quit": whether its save was written.
    bool quitSaved() const { return quitSaved_; }

    using Command = std::function<std::string(const std::vector<std::string>& args, const std::string& rest)>;
    // Later parts of the game add their own commands (ads ...).
    void AddCommand(const std::string& name, Command c) { commands_[name] = std::move(c); }
    // Called once before the first screenshot (loads fonts); false with a reason.
    std::function<bool(std::string&)> prepareScreenshots;
    // The simulated phone: what its notch and bars take from the screen's
    // edges (pixels), and its screen, which `screenshot` sets. `turn`: a
    // phone's browser in landscape, which turns a scene that may turn
    // (Engine::turnable) so; the screenshot's phone never turns.
    ScreenInsets insets;
    void UseScreen(int widthPx, int heightPx, ScreenTurn turn = ScreenTurn::None);

    // The session's recorder: the commands that change the game are kept in
    // recordings, and `record` / `record-stop` write them. None while a
    // replay plays.
    SessionRecorder* recorder = nullptr;
    // The replay this session plays, if any (the `replay` command reports it).
    const SessionReplay* replay = nullptr;

    // Tells the game that a full-screen ad of the simulated network opened
    // (application pause) or closed (resume), as a phone would.
    void SyncAdPause();
    // The session's simulated gamepads (`pad`).
    GamePads& pads() { return pads_; }

private:
    Engine& engine_;
    GamePads pads_;
    bool adPaused_ = false;
    std::map<std::string, Command> commands_;
    bool screenshotsReady_ = false;
    bool quitSaved_ = false;
};

// The ad commands (ads, ad-fill, ad-close, ad-reward); the session adds them.
void AddAdCommands(HeadlessSession& session, Engine& engine);
// `pad`: simulated gamepads, through the same seats and presses as real ones.
void AddPadCommands(HeadlessSession& session, Engine& engine, GamePads& pads);

std::string OkAnswer();
// A canvas box on the game's current screen, in pixels: left, top (y
// down from the screen's top-left corner), width, height; on a screen the
// picture is turned on, the box it covers there.
std::array<double, 4> ScreenPixelRect(const Engine& e, const CanvasRect& box);
std::string ErrorAnswer(const std::string& message);

}  // namespace topple
