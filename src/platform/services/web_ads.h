// The ads of the web build on a page that offers the browser's Ad Placement
// API of HTML5 game portals (`adConfig({...})`, `adBreak({...})`): the
// backend behind the ad SDK boundary when such a page hosts the game.
//
// How the API's placements map to the game's formats:
// - Initialise calls adConfig with ad breaks preloaded and sound on, and
//   reports Initialised at once (the API queues what it is given before it
//   is ready).
// - Interstitial: an interstitial break can only be asked for, the portal
//   decides whether one shows. So once adConfig has been called an
//   interstitial counts as loaded and ready (LoadInterstitial reports
//   Loaded at once) as long as no interstitial break is under way; showing
//   asks for an adBreak of type `next`, and a break that shows nothing
//   (adBreakDone without beforeAd: frequency cap, nothing preloaded ...) is
//   reported as DisplayFailed, after which the facade "loads" again.
// - Rewarded video: LoadRewarded asks for an adBreak of type `reward`; the
//   API calls beforeReward(showAdFn) when it has a video, which reports
//   Loaded and keeps showAdFn; ShowRewarded calls it. adViewed reports
//   Rewarded, adDismissed closes without it. A break that ends (adBreakDone)
//   without showing reports LoadFailed while the game was still waiting for
//   the video (the facade then retries after its delay), DisplayFailed once
//   showAdFn had been called. A kept video that the API drops (`ignored`:
//   another break was asked for first) is reported as LoadFailed too.
// - Either break: beforeAd reports Displayed and covers the game (the front
//   end pauses it and its sound), afterAd uncovers it, and adBreakDone after
//   an ad showed reports Hidden.
// - Banner and medium rectangle: the API has none; they are page elements
//   the host page may fill (`topple-banner` at the bottom, `topple-mrec`
//   centred), shown and hidden by the game's commands, empty by default.
//
// Failures carry an error code derived from `placementInfo.breakStatus`
// (WebAdErrorCode). The page side (WebAdPage) is the browser in the web
// build (MakePageAdBackend) and a script in tests; it calls OnBreakEvent
// with the break's id on the main thread, at any time, also from inside one
// of the commands.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/services/ads_backend.h"

namespace topple {

enum class WebBreakType { Next, Reward };
enum class WebAdSlot { Banner, Mrec };

// What happened to a break, as the API calls back.
enum class WebBreakEvent { BeforeReward, BeforeAd, AfterAd, Dismissed, Viewed, Done };

// The error codes of failed loads and shows.
enum WebAdError : int {
    kWebAdNotReady = 1,         // breakStatus notReady, or no adConfig yet / no video kept
    kWebAdTimeout = 2,          // timeout
    kWebAdScriptError = 3,      // error (also an exception thrown by the API)
    kWebAdNoAdPreloaded = 4,    // noAdPreloaded
    kWebAdFrequencyCapped = 5,  // frequencyCapped
    kWebAdIgnored = 6,          // ignored
    kWebAdOther = 7,            // other
    kWebAdInvalid = 8,          // invalid
    kWebAdUnknown = 9,          // any other status
};

// The error code for a break that ended with `breakStatus` without an ad;
// 0 for `viewed` and `dismissed`, which mean an ad showed.
int WebAdErrorCode(const std::string& breakStatus);

class WebAdPage {
public:
    virtual ~WebAdPage() = default;
    // adConfig({preloadAdBreaks: 'on', sound: 'on'}).
    virtual void Configure() = 0;
    // adBreak({type, name, ...}) whose callbacks come back as OnBreakEvent
    // with `breakId`; a reward break keeps its showAdFn under the id.
    virtual void RequestBreak(int breakId, WebBreakType type, const std::string& name) = 0;
    // Calls the showAdFn kept for the break.
    virtual void ShowReward(int breakId) = 0;
    virtual void SetSlotShown(WebAdSlot slot, bool shown) = 0;
};

class WebAdBackend final : public AdBackend {
public:
    explicit WebAdBackend(std::unique_ptr<WebAdPage> page) : page_(std::move(page)) {}

    // A callback of the API for the break `breakId`; `status` is the
    // breakStatus of Done. Calls for breaks that have ended are ignored.
    void OnBreakEvent(int breakId, WebBreakEvent what, const std::string& status = "");

    AdCover cover() const override { return cover_; }
    // Called whenever the cover changes (the web build pauses the sound).
    std::function<void(AdCover)> onCoverChanged;

    bool bannerShown() const { return bannerShown_; }
    bool mrecShown() const { return mrecShown_; }
    // Breaks asked for and not ended yet.
    size_t breaksUnderWay() const { return breaks_.size(); }

    void SetSdkKey(const std::string&) override {}  // the API has no key
    void Initialise() override;
    void CreateBanner(const std::string& unit) override { banners_.insert(unit); }
    void ShowBanner(const std::string& unit) override { SetSlot(WebAdSlot::Banner, unit, true); }
    void HideBanner(const std::string& unit) override { SetSlot(WebAdSlot::Banner, unit, false); }
    void CreateMrec(const std::string& unit) override { mrecs_.insert(unit); }
    void ShowMrec(const std::string& unit) override { SetSlot(WebAdSlot::Mrec, unit, true); }
    void HideMrec(const std::string& unit) override { SetSlot(WebAdSlot::Mrec, unit, false); }
    void LoadInterstitial(const std::string& unit) override;
    bool IsInterstitialReady(const std::string& unit) override;
    void ShowInterstitial(const std::string& unit) override;
    void LoadRewarded(const std::string& unit) override;
    bool IsRewardedReady(const std::string& unit) override;
    void ShowRewarded(const std::string& unit) override;

private:
    struct Break {
        WebBreakType type = WebBreakType::Next;
        std::string unit;
        enum class Phase { Asked, Ready, Showing } phase = Phase::Asked;
        bool adShown = false;  // beforeAd came
        bool paid = false;     // Rewarded reported
    };
    // The break of this type for the unit that has not ended, or nullptr.
    Break* Find(WebBreakType type, const std::string& unit, int* id = nullptr);
    int Ask(WebBreakType type, const std::string& unit, Break::Phase phase);
    void SetSlot(WebAdSlot slot, const std::string& unit, bool shown);
    void SetCover(AdCover cover);
    void Send(AdEventKind kind, const std::string& unit, int code = 0);

    std::unique_ptr<WebAdPage> page_;
    bool configured_ = false;
    int nextId_ = 1;
    std::map<int, Break> breaks_;
    std::set<std::string> banners_, mrecs_;
    bool bannerShown_ = false, mrecShown_ = false;
    AdCover cover_ = AdCover::None;
};

// Web build only: the backend for this page when it offers the Ad Placement
// API (window.adBreak and window.adConfig are functions), else nullptr.
// Natively always nullptr.
std::unique_ptr<WebAdBackend> MakePageAdBackend();

}  // namespace topple
