#include "platform/services/simulated_ads.h"

#include <cmath>
#include <cstdlib>

#include "platform/ad_boxes.h"
#include "platform/engine.h"

namespace topple {

namespace {

// Where the ads sit (canvas units, origin at the centre, y up): a phone's
// 320 x 50 banner on the bottom of the safe area and 300 x 250 rectangle in
// the middle, on a 390-point screen; the close button in the safe area's
// top right corner (platform/ad_boxes.h).
constexpr float kBannerW = 590, kBannerH = 92;
constexpr float kMrecW = 554, kMrecH = 462, kMrecY = 0;
constexpr float kCloseW = kAdCloseWidth, kCloseH = kAdCloseHeight;
float BannerY(const CanvasRect& safe) { return safe.bottom + kBannerH / 2; }
float CloseX(const CanvasRect& safe) { return AdCloseBox(safe).left + kCloseW / 2; }
float CloseY(const CanvasRect& safe) { return AdCloseBox(safe).bottom + kCloseH / 2; }

const Color kTestGreen{0.16f, 0.55f, 0.34f, 1};
const Color kDarkGreen{0.07f, 0.25f, 0.15f, 1};
const Color kCover{0.04f, 0.05f, 0.06f, 1};
const Color kWhiteText{1, 1, 1, 1};
const Color kCloseGrey{0.85f, 0.86f, 0.88f, 1};
const Color kDarkText{0.08f, 0.08f, 0.1f, 1};

// The edges count as inside: for the 590-wide banner centred on 0, x = 295 hits and x = 296
// misses.
bool Inside(float x, float y, float cx, float cy, float w, float h) {
    return std::fabs(x - cx) <= w / 2 && std::fabs(y - cy) <= h / 2;
}

void AddRect(DrawList& list, float cx, float cy, float w, float h, Color c) {
    DrawItem it;
    it.kind = DrawItem::Kind::Rect;
    it.xf.tx = cx;
    it.xf.ty = cy;
    it.w = w;
    it.h = h;
    it.color = c;
    list.items.push_back(std::move(it));
}

void AddText(DrawList& list, const std::string& text, float cx, float cy, float w, float size, Color c,
             bool bold = false) {
    DrawItem it;
    it.kind = DrawItem::Kind::Text;
    it.xf.tx = cx;
    it.xf.ty = cy;
    it.w = w;
    it.h = size * 1.5f;
    it.text = text;
    it.fontSize = size;
    it.color = c;
    it.bold = bold;
    list.items.push_back(std::move(it));
}

// Only the first "%d" is replaced; a text without one is left as it is.
void ReplaceSeconds(std::string& text, int seconds) {
    const auto at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(seconds));
}

}  // namespace

SimulatedAdConfig SimulatedAdConfigFrom(const Settings& s, bool japanese) {
    SimulatedAdConfig c;
    // A fill setting that matches neither failure name means that loads fill.
    c.fill = s.simulatedAdFill == "load-fail"      ? SimulatedFill::LoadFail
             : s.simulatedAdFill == "display-fail" ? SimulatedFill::DisplayFail
                                                   : SimulatedFill::Fill;
    c.errorCode = std::atoi(s.simulatedAdErrorCode.c_str());
    c.loadSeconds = std::strtod(s.simulatedAdLoadSeconds.c_str(), nullptr);
    c.japanese = japanese;
    return c;
}

const std::vector<std::pair<std::string, std::string>>& SimulatedAdTexts() {
    static const std::vector<std::pair<std::string, std::string>> texts = {
        {"Test ad", "テスト広告"},
        {"Test ad · banner", "テスト広告・バナー"},
        {"Test ad · medium rectangle", "テスト広告・レクタングル"},
        {"Interstitial", "インタースティシャル"},
        {"Rewarded video", "リワード動画"},
        {"This is not a real ad", "これは本物の広告ではありません"},
        {"Reward in %d s", "報酬まで %d 秒"},
        {"Reward earned", "報酬を獲得しました"},
        {"Close", "閉じる"},
    };
    return texts;
}

// The English text is the key and must match the table exactly, the "·" included; an unlisted text
// gives an empty string. The returned reference points to static storage, so it stays valid.
const std::string& SimulatedAdNetwork::T(const char* english) const {
    for (const auto& [en, ja] : SimulatedAdTexts())
        if (en == english) return config_.japanese ? ja : en;
    static const std::string none;
    return none;
}

SimulatedAdNetwork* SimulatedAdNetwork::Of(Engine& engine) {
    return dynamic_cast<SimulatedAdNetwork*>(&engine.ads.backend());
}

AdEvent SimulatedAdNetwork::Event(AdEventKind kind, const std::string& unit, int code) const {
    AdEvent e;
    e.kind = kind;
    e.adUnitId = unit;
    e.errorCode = code;
    return e;
}

void SimulatedAdNetwork::Initialise() { Report(Event(AdEventKind::Initialised, "")); }

void SimulatedAdNetwork::SetShown(std::map<std::string, Placement>& placements, const std::string& unit, bool shown) {
    auto it = placements.find(unit);
    // A show request made before the create call is not remembered; it has to be repeated
    // afterwards.
    if (it != placements.end() && it->second.created) it->second.shown = shown;  // never created: nothing to show
}

bool SimulatedAdNetwork::AnyShown(const std::map<std::string, Placement>& placements) {
    for (const auto& [unit, p] : placements)
        if (p.shown) return true;
    return false;
}

bool SimulatedAdNetwork::bannerShown() const { return AnyShown(banners_); }
bool SimulatedAdNetwork::mrecShown() const { return AnyShown(mrecs_); }

void SimulatedAdNetwork::Load(const std::string& unit) {
    Unit& u = units_[unit];
    if (u.state == Unit::State::Loading) return;  // the load under way answers
    if (u.state == Unit::State::Ready) {
        // A ready unit answers at once and keeps its ad; no second load is started.
        Report(Event(AdEventKind::Loaded, unit));
        return;
    }
    u.state = Unit::State::Loading;
    u.loadLeft = config_.loadSeconds;
    // With no load time set, the load ends within this call instead of waiting for the next
    // Advance.
    if (u.loadLeft <= 0) Finish(unit);
}

void SimulatedAdNetwork::Finish(const std::string& unit) {
    Unit& u = units_[unit];
    // The fill mode is read when a load ends, not when it starts, so SetFill also decides loads
    // already under way. In DisplayFail mode the load still succeeds and only Show fails.
    if (config_.fill == SimulatedFill::LoadFail) {
        u.state = Unit::State::Idle;
        Report(Event(AdEventKind::LoadFailed, unit, config_.errorCode));
    } else {
        u.state = Unit::State::Ready;
        Report(Event(AdEventKind::Loaded, unit));
    }
}

bool SimulatedAdNetwork::IsReady(const std::string& unit) const {
    // Uses find rather than [], so asking about an unknown unit adds no entry for it.
    auto it = units_.find(unit);
    return it != units_.end() && it->second.state == Unit::State::Ready;
}

void SimulatedAdNetwork::Show(const std::string& unit, Screen kind) {
    if (!IsReady(unit) || covering() || config_.fill == SimulatedFill::DisplayFail) {
        // Only a display failure on a free screen spends the ad. A ready unit refused because
        // another ad covers the screen stays Ready and can be shown later without a new load.
        if (IsReady(unit) && !covering()) units_[unit].state = Unit::State::Idle;  // the ad is spent
        Report(Event(AdEventKind::DisplayFailed, unit, config_.errorCode));
        return;
    }
    // Spent as soon as it is shown, so the unit can load its next ad while this one is still on
    // screen.
    units_[unit].state = Unit::State::Idle;
    screen_ = OnScreen{};
    screen_.kind = kind;
    screen_.unit = unit;
    screen_.countdown = kind == Screen::Rewarded ? kRewardedSeconds : 0;
    Report(Event(AdEventKind::Displayed, unit));
}

void SimulatedAdNetwork::Advance(double seconds) {
    // Zero, negative and NaN steps are ignored, so time never runs backwards.
    if (!(seconds > 0)) return;
    for (auto& [unit, u] : units_)
        if (u.state == Unit::State::Loading) {
            u.loadLeft -= seconds;
            // The small tolerance absorbs rounding: ten steps of 0.1 taken from 1.0 leave about
            // 1.4e-16 rather than 0, and without it the load would need an eleventh step. Finish
            // changes only the entry being visited, so the loop over the map stays valid.
            if (u.loadLeft <= 1e-9) Finish(unit);
        }
    // Once paid, the video stays on screen with its countdown stopped until Close.
    if (screen_.kind == Screen::Rewarded && !screen_.rewarded) {
        screen_.countdown -= seconds;
        if (screen_.countdown <= 1e-9) Reward();
    }
}

int SimulatedAdNetwork::rewardCountdown() const {
    if (screen_.kind != Screen::Rewarded || screen_.rewarded) return 0;
    // Rounds up so that the number reaches 0 only when the reward is paid: 4.2 s left shows 5 and
    // 0.2 s shows 1. Taking off 1e-9 first keeps a rounding leftover such as 3.0000000001 from
    // showing as 4.
    return static_cast<int>(std::ceil(screen_.countdown - 1e-9));
}

// Callers check `rewarded` first, and setting it here is what keeps one video from paying twice.
void SimulatedAdNetwork::Reward() {
    screen_.rewarded = true;
    screen_.countdown = 0;
    AdEvent e = Event(AdEventKind::Rewarded, screen_.unit);
    e.rewardLabel = "coins";
    e.rewardAmount = 1;
    Report(std::move(e));
}

bool SimulatedAdNetwork::Close() {
    if (!covering()) return false;
    // Copied before the screen is reset, because the Hidden event still has to name the unit.
    const std::string unit = screen_.unit;
    screen_ = OnScreen{};
    Report(Event(AdEventKind::Hidden, unit));
    return true;
}

bool SimulatedAdNetwork::PlayRewardedToEnd() {
    if (screen_.kind != Screen::Rewarded) return false;
    // The reward is reported before Close reports Hidden; a video that has already paid is only
    // closed.
    if (!screen_.rewarded) Reward();
    return Close();
}

bool SimulatedAdNetwork::TapAt(float x, float y, const CanvasRect& safe) {
    const float kBannerY = BannerY(safe);
    if (covering()) {
        if (Inside(x, y, CloseX(safe), CloseY(safe), kCloseW, kCloseH)) Close();
        // Taken even when it misses the close button, so no tap reaches the banner or the game
        // beneath.
        return true;
    }
    // Rectangles are tested before banners, and one tap gives at most one click. Units of one kind
    // share the same spot, so with several shown, the first in map order gets it.
    for (auto* placements : {&mrecs_, &banners_}) {
        const bool banner = placements == &banners_;
        for (const auto& [unit, p] : *placements)
            if (p.shown && (banner ? Inside(x, y, 0, kBannerY, kBannerW, kBannerH) : Inside(x, y, 0, kMrecY, kMrecW, kMrecH))) {
                Report(Event(AdEventKind::Clicked, unit));
                return true;
            }
    }
    return false;
}

void SimulatedAdNetwork::Draw(DrawList& list, const CanvasRect& screen, const CanvasRect& safe) const {
    const float kBannerY = BannerY(safe), kCloseX = CloseX(safe), kCloseY = CloseY(safe);
    if (mrecShown()) {
        // Drawn 8 units larger than the green rectangle that follows, which leaves a 4-unit dark
        // border on each side.
        AddRect(list, 0, kMrecY, kMrecW + 8, kMrecH + 8, kDarkGreen);
        AddRect(list, 0, kMrecY, kMrecW, kMrecH, kTestGreen);
        AddText(list, T("Test ad · medium rectangle"), 0, kMrecY + 40, kMrecW - 40, 34, kWhiteText, true);
        AddText(list, T("This is not a real ad"), 0, kMrecY - 40, kMrecW - 40, 26, kWhiteText);
    }
    if (bannerShown()) {
        AddRect(list, 0, kBannerY, kBannerW, kBannerH, kTestGreen);
        AddText(list, T("Test ad · banner"), 0, kBannerY, kBannerW - 20, 32, kWhiteText, true);
    }
    // The full-screen ad is appended after the banner and rectangle, so it lies over both.
    if (!covering()) return;
    // AddRect wants a centre while `screen` gives its left and bottom edges, hence the half sizes.
    AddRect(list, screen.left + screen.width / 2, screen.bottom + screen.height / 2, screen.width, screen.height,
            kCover);
    AddRect(list, 0, 60, kCanvasWidth - 80, 640, kTestGreen);
    AddText(list, T("Test ad"), 0, 260, kCanvasWidth - 120, 64, kWhiteText, true);
    const bool video = screen_.kind == Screen::Rewarded;
    AddText(list, T(video ? "Rewarded video" : "Interstitial"), 0, 160, kCanvasWidth - 120, 40, kWhiteText);
    AddText(list, T("This is not a real ad"), 0, 80, kCanvasWidth - 120, 28, kWhiteText);
    if (video) {
        // A copy, because ReplaceSeconds edits its argument and T returns a reference into the
        // shared text table.
        std::string line = screen_.rewarded ? T("Reward earned") : T("Reward in %d s");
        // With 2.3 s left the line reads "Reward in 3 s"; "Reward earned" has no "%d" and passes
        // through unchanged.
        ReplaceSeconds(line, rewardCountdown());
        AddText(list, line, 0, -120, kCanvasWidth - 120, 44, kWhiteText, true);
    }
    // Same centre and size as the area TapAt tests for closing.
    AddRect(list, kCloseX, kCloseY, kCloseW, kCloseH, kCloseGrey);
    AddText(list, T("Close"), kCloseX, kCloseY, kCloseW - 12, 32, kDarkText, true);
}

}  // namespace topple
