// A simulated ad network behind the ad SDK boundary, for the desktop and
// headless game: no network at all. It shows a labelled test banner at the
// bottom, a test medium rectangle in the middle, and full-screen test
// interstitials and rewarded videos (the video counts down to its reward;
// both have a close button). Loads take a set time and then fill, fail to
// load or fail to display, as the settings say.
//
// A full-screen ad covers the game as on a phone: while one is on screen
// the front end sends the game the application pause notification, runs no
// game frames, keeps drawing the ad and passes it the taps, and sends the
// resume notification once it closes. Time reaches the network only through
// Advance (real time in a window, frame time in the headless mode), so a
// scripted run stays repeatable.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/screen.h"
#include "platform/services/ads_backend.h"
#include "platform/settings.h"

namespace topple {

class Engine;

enum class SimulatedFill {
    Fill,         // loads succeed and show
    LoadFail,     // loads fail with the error code
    DisplayFail,  // loads succeed, showing fails with the error code
};

struct SimulatedAdConfig {
    SimulatedFill fill = SimulatedFill::Fill;
    int errorCode = 204;
    double loadSeconds = 1.0;
    bool japanese = false;  // the test ads' texts
};

// The configuration a build's settings give (their formats already checked).
SimulatedAdConfig SimulatedAdConfigFrom(const Settings& settings, bool japanese);

// Every text the test ads can show, as (English, Japanese).
const std::vector<std::pair<std::string, std::string>>& SimulatedAdTexts();

class SimulatedAdNetwork final : public AdBackend {
public:
    // Seconds a rewarded video plays before it pays out.
    static constexpr int kRewardedSeconds = 5;

    explicit SimulatedAdNetwork(SimulatedAdConfig config) : config_(config) {}

    // The engine's network, or nullptr when its SDK is another.
    static SimulatedAdNetwork* Of(Engine& engine);

    // Time passes for the network: loads finish, the video counts down.
    void Advance(double seconds);

    // From now on loads fill (true) or fail to load (false).
    void SetFill(bool fill) { config_.fill = fill ? SimulatedFill::Fill : SimulatedFill::LoadFail; }

    enum class Screen { None, Interstitial, Rewarded };
    // The full-screen ad on screen, if any.
    Screen screen() const { return screen_.kind; }
    bool covering() const { return screen_.kind != Screen::None; }
    AdCover cover() const override {
        return screen_.kind == Screen::Interstitial ? AdCover::Interstitial
               : screen_.kind == Screen::Rewarded   ? AdCover::Rewarded
                                                    : AdCover::None;
    }
    // Seconds left before the video on screen pays out (0 once it has).
    int rewardCountdown() const;
    bool bannerShown() const;
    bool mrecShown() const;

    // The player closes the full-screen ad on screen (no reward if it was
    // a video that had not finished); false when none is on screen.
    bool Close();
    // The video on screen plays to its end: the reward, then it closes.
    // False when no video is on screen.
    bool PlayRewardedToEnd();
    // A tap at a canvas point: the close button closes the full-screen ad,
    // a shown banner or rectangle takes the tap as a click. True when an ad
    // took the tap (a full-screen ad takes every tap). `safe` is the
    // screen's safe area in canvas units (Engine::SafeRect): the banner
    // sits on its bottom edge, the close button in its top right corner.
    bool TapAt(float canvasX, float canvasY, const CanvasRect& safe = {});

    // Appends the ads on screen to a frame's draw list, above the game. A
    // full-screen ad covers all of `screen` (Engine::ScreenRect).
    void Draw(DrawList& list, const CanvasRect& screen = {}, const CanvasRect& safe = {}) const;

    // The SDK's side.
    void SetSdkKey(const std::string& key) override { sdkKey_ = key; }
    void Initialise() override;
    void CreateBanner(const std::string& unit) override { banners_[unit].created = true; }
    void ShowBanner(const std::string& unit) override { SetShown(banners_, unit, true); }
    void HideBanner(const std::string& unit) override { SetShown(banners_, unit, false); }
    void CreateMrec(const std::string& unit) override { mrecs_[unit].created = true; }
    void ShowMrec(const std::string& unit) override { SetShown(mrecs_, unit, true); }
    void HideMrec(const std::string& unit) override { SetShown(mrecs_, unit, false); }
    void LoadInterstitial(const std::string& unit) override { Load(unit); }
    bool IsInterstitialReady(const std::string& unit) override { return IsReady(unit); }
    void ShowInterstitial(const std::string& unit) override { Show(unit, Screen::Interstitial); }
    void LoadRewarded(const std::string& unit) override { Load(unit); }
    bool IsRewardedReady(const std::string& unit) override { return IsReady(unit); }
    void ShowRewarded(const std::string& unit) override { Show(unit, Screen::Rewarded); }

private:
    struct Placement {
        bool created = false;
        bool shown = false;
    };
    struct Unit {
        enum class State { Idle, Loading, Ready } state = State::Idle;
        double loadLeft = 0;
    };
    struct OnScreen {
        Screen kind = Screen::None;
        std::string unit;
        double countdown = 0;
        bool rewarded = false;
    };
    static void SetShown(std::map<std::string, Placement>& placements, const std::string& unit, bool shown);
    static bool AnyShown(const std::map<std::string, Placement>& placements);
    void Load(const std::string& unit);
    bool IsReady(const std::string& unit) const;
    void Show(const std::string& unit, Screen kind);
    void Finish(const std::string& unit);
    void Reward();
    AdEvent Event(AdEventKind kind, const std::string& unit, int code = 0) const;
    const std::string& T(const char* english) const;

    SimulatedAdConfig config_;
    std::string sdkKey_;  // kept for the SDK; never shown or written anywhere
    std::map<std::string, Placement> banners_, mrecs_;
    std::map<std::string, Unit> units_;
    OnScreen screen_;
};

}  // namespace topple
