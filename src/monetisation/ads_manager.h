// The advertising facade: the one object of the engine through which every
// screen asks for ads. It sits on an object that survives scene loads,
// together with its four format managers (banner, medium rectangle,
// interstitial, rewarded video), and is made on first use when no scene has
// brought it. `ATTManager` starts the service once per run.
//
// Everything here runs on the main thread: the SDK's events reach the
// managers at the frame's service point, retries of failed loads are delayed
// calls on scaled time. Debug log lines name operations, never keys or ids.
#pragma once

#include <functional>
#include <string>

#include "platform/behaviour.h"
#include "platform/services/ad_service.h"

namespace topple {

class AdsBannerManager;
class AdsRectanManager;
class AdsInsteManager;
class AdsRewardManager;

class AdsManager final : public Behaviour {
public:
    ~AdsManager() override;
    const char* ClassName() const override { return "AdsManager"; }
    // The single live facade of the engine, or nullptr.
    static AdsManager* Instance(const Engine& engine);
    // The facade, made on first use (with its managers) when there is none.
    static AdsManager& Get(Engine& engine);

    // A second copy destroys its own object; the first keeps its object for
    // the whole run and finds (or adds) its four managers on it.
    void Awake() override;

    // Starts the SDK and all four formats; only the first call does anything.
    void StartAds();

    void ShowBanner();
    void HideBanner();
    void ShowRectangle();
    void HideRectangle();
    // Shows an interstitial if one is loaded; nothing otherwise.
    void ShowInterstitial();
    // Remembers `callback` (replacing one remembered before), then shows a
    // rewarded video if one is loaded. The callback runs once, when the
    // video reports its reward; closing the video early runs nothing and
    // leaves the callback remembered.
    void ShowRewardedAd(std::function<void()> callback);
    bool RewardAdIsReady() const;
    // The rewarded video paid out: runs the remembered callback once.
    void OnRewarded();

    // Interstitial spacing counters: kept, but no screen reads or changes
    // them (callers space their interstitials themselves).
    bool CanShowInste() const { return crntCount >= insteCount; }
    int insteCount = 0;
    int crntCount = -1;

    // Whether StartAds configures and initialises the SDK itself.
    bool doInitialize = true;

    AdsBannerManager* bannerManager = nullptr;
    AdsRectanManager* rectanManager = nullptr;
    AdsInsteManager* insteManager = nullptr;
    AdsRewardManager* rewardManager = nullptr;

    bool started() const { return started_; }

private:
    void Log(const std::string& line);

    std::function<void()> callback;
    AdSubscription initialised_;
    bool started_ = false;
};

class AdsBannerManager final : public Behaviour {
public:
    const char* ClassName() const override { return "AdsBannerManager"; }
    void Awake() override;
    // Creates the banner at the bottom centre and shows it at once.
    void InitializeBannerAds();
    void ShowBanner();
    void HideBanner();
    bool shown() const { return shown_; }

    std::string bannerAdUnitId;

private:
    bool shown_ = false;
};

class AdsRectanManager final : public Behaviour {
public:
    const char* ClassName() const override { return "AdsRectanManager"; }
    void Awake() override;
    // Creates the medium rectangle, centred, and hides it at once.
    void InitializeMRecAds();
    void ShowRectangle();
    void HideRectangle();
    bool shown() const { return shown_; }

    std::string mrecAdUnitId;

private:
    bool shown_ = false;
};

// Where a full-screen format is in its cycle.
enum class FullScreenAdState {
    Idle,     // not initialised yet
    Loading,  // a load is under way or waits for its retry
    Ready,    // loaded, not shown yet
    Showing,  // asked to show, not closed yet
};
const char* FullScreenAdStateName(FullScreenAdState state);

// What the interstitial and rewarded managers share: load, the retry of a
// failed load after a doubling delay, and reloading once an ad has been
// shown or failed to show.
class FullScreenAdManager : public Behaviour {
public:
    // The longest delay before retrying a failed load, in seconds.
    static constexpr int kMaxRetryExponent = 6;  // 64 s

    // Failed loads since the last successful one.
    int retryAttempt = 0;
    FullScreenAdState state() const { return state_; }

protected:
    // `loadMethod` is the method the retry calls by name.
    explicit FullScreenAdManager(std::string loadMethod);

    virtual const std::string& Unit() const = 0;
    virtual void SdkLoad() = 0;
    virtual bool SdkReady() const = 0;
    virtual void SdkShow() = 0;

    void Load();
    // Shows if the SDK has one ready (and none of this format is on screen).
    bool TryShow();
    void Loaded();
    void LoadFailed();
    void Reload();
    bool IsMine(const AdEvent& event) const { return event.adUnitId == Unit(); }
    void Log(const std::string& line);

    AdSubscription subscription_;

private:
    std::string loadMethod_;
    FullScreenAdState state_ = FullScreenAdState::Idle;
};

class AdsInsteManager final : public FullScreenAdManager {
public:
    AdsInsteManager() : FullScreenAdManager("LoadInterstitial") {}
    const char* ClassName() const override { return "AdsInsteManager"; }
    void Awake() override;

    // Subscribes the interstitial events and loads the first interstitial.
    void InitializeInterstitialAds();
    void LoadInterstitial() { Load(); }
    void ShowInterstitial();

    void OnInterstitialLoadedEvent() { Loaded(); }
    void OnInterstitialFailedEvent(int /*errorCode*/) { LoadFailed(); }
    void InterstitialFailedToDisplayEvent(int /*errorCode*/) { Reload(); }
    void OnInterstitialDismissedEvent() { Reload(); }

    std::string interstitialAdUnitId;

protected:
    const std::string& Unit() const override { return interstitialAdUnitId; }
    void SdkLoad() override;
    bool SdkReady() const override;
    void SdkShow() override;
};

class AdsRewardManager final : public FullScreenAdManager {
public:
    AdsRewardManager() : FullScreenAdManager("LoadRewardedAd") {}
    const char* ClassName() const override { return "AdsRewardManager"; }
    void Awake() override;

    // Subscribes the rewarded video events and loads the first video.
    void InitializeRewardedAds();
    void LoadRewardedAd() { Load(); }
    void ShowRewardedAd();
    bool RewardAdIsReady() const;

    void OnRewardedAdLoadedEvent() { Loaded(); }
    void OnRewardedAdFailedEvent(int /*errorCode*/) { LoadFailed(); }
    void OnRewardedAdFailedToDisplayEvent(int /*errorCode*/) { Reload(); }
    void OnRewardedAdDisplayedEvent() {}
    void OnRewardedAdClickedEvent() {}
    void OnRewardedAdDismissedEvent() { Reload(); }
    void OnRewardedAdReceivedRewardEvent();

    std::string rewardedAdUnitId;

protected:
    const std::string& Unit() const override { return rewardedAdUnitId; }
    void SdkLoad() override;
    bool SdkReady() const override;
    void SdkShow() override;
};

// Starts the ad service at scene start, once per run: a second copy brought
// by a later scene destroys its own object. Asking for the permission to
// track would come first here, on a platform that needs it; as built, ads
// start at once.
class ATTManager final : public Behaviour {
public:
    ~ATTManager() override;
    const char* ClassName() const override { return "ATTManager"; }
    static ATTManager* Instance(const Engine& engine);
    void Awake() override;
    void Start() override;
};

}  // namespace topple
