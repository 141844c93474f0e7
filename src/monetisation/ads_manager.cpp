#include "monetisation/ads_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "platform/engine.h"

namespace topple {

namespace {

// One live copy per engine (tests run several engines in one process).
template <class T>
std::map<const Engine*, T*>& Instances() {
    // A static inside a template exists once per type, so each manager class has its own map. The
    // map does not own the objects; the destructors take their entries out.
    static std::map<const Engine*, T*> live;
    return live;
}

// Gives null when the engine has no live copy of this type.
template <class T>
T* InstanceOf(const Engine& engine) {
    auto& live = Instances<T>();
    auto it = live.find(&engine);
    return it == live.end() ? nullptr : it->second;
}

// Claims the single-instance place for `b`; false (and its object destroyed)
// when another copy holds it.
template <class T>
bool ClaimInstance(T& b) {
    Engine& e = b.engine();
    T* live = InstanceOf<T>(e);
    if (live && live != &b) {
        // Destroys the whole object, not just this behaviour, so the caller must stop setting up
        // when it gets false.
        e.Destroy(&b.gameObject());
        return false;
    }
    Instances<T>()[&e] = &b;
    // Kept through scene changes, so the state of the ads and a waiting callback outlive the scene
    // that made them.
    e.DontDestroyOnLoad(b.gameObject());
    return true;
}

// Searches by the stored pointer, so a refused duplicate finds no entry of its own and leaves the
// live copy registered. It returns straight after the erase because the iterator is no longer
// valid.
template <class T>
void ReleaseInstance(T& b) {
    auto& live = Instances<T>();
    for (auto it = live.begin(); it != live.end(); ++it)
        if (it->second == &b) {
            live.erase(it);
            return;
        }
}

// Uses a behaviour already on the object and adds one only where it is missing, so no format gets
// a second manager.
template <class T>
T& Require(GameObject& o) {
    if (T* t = o.GetBehaviour<T>()) return *t;
    return o.AddBehaviour<T>();
}

}  // namespace

// --- The facade ----------------------------------------------------------------

AdsManager::~AdsManager() { ReleaseInstance(*this); }

AdsManager* AdsManager::Instance(const Engine& engine) { return InstanceOf<AdsManager>(engine); }

// Creates the facade on first use. That alone starts no ads: loading begins with `StartAds`.
AdsManager& AdsManager::Get(Engine& engine) {
    if (AdsManager* a = Instance(engine)) return *a;
    return engine.CreateObject("AdsManager").AddBehaviour<AdsManager>();
}

void AdsManager::Awake() {
    // A duplicate stops here with its format managers unset, since its object is already marked
    // for destruction.
    if (!ClaimInstance(*this)) return;
    bannerManager = &Require<AdsBannerManager>(gameObject());
    rectanManager = &Require<AdsRectanManager>(gameObject());
    insteManager = &Require<AdsInsteManager>(gameObject());
    rewardManager = &Require<AdsRewardManager>(gameObject());
}

void AdsManager::Log(const std::string& line) { engine().debugLog.Write(line); }

void AdsManager::StartAds() {
    // A second start would create the banner again and subscribe every
    // event twice, so each load would be retried twice.
    if (started_) return;
    started_ = true;
    Engine& e = engine();
    // With `doInitialize` off, only the SDK's key and start are skipped; the formats below are
    // still set up.
    if (doInitialize) {
        e.ads.SetSdkKey(e.settings.adSdkKey);
        e.ads.Initialise();
    }
    initialised_ = e.ads.Subscribe([](const AdEvent&) {});
    // The SDK is started before a format asks it for an ad. After these four calls the banner is
    // showing, the rectangle is hidden and both full-screen formats are loading.
    bannerManager->InitializeBannerAds();
    rectanManager->InitializeMRecAds();
    insteManager->InitializeInterstitialAds();
    rewardManager->InitializeRewardedAds();
}

void AdsManager::ShowBanner() {
    Log("ShowBanner");
    bannerManager->ShowBanner();
}

void AdsManager::HideBanner() {
    Log("HideBanner");
    bannerManager->HideBanner();
}

void AdsManager::ShowRectangle() {
    Log("ShowRectangle");
    rectanManager->ShowRectangle();
}

void AdsManager::HideRectangle() {
    Log("HideRectangle");
    rectanManager->HideRectangle();
}

void AdsManager::ShowInterstitial() {
    Log("ShowInterstitial");
    insteManager->ShowInterstitial();
}

void AdsManager::ShowRewardedAd(std::function<void()> cb) {
    Log("ShowRewardedAd");
    // Stored before the show, so a reward that arrives during the call finds it. A newer request
    // replaces the callback of an earlier one.
    callback = std::move(cb);
    rewardManager->ShowRewardedAd();
}

bool AdsManager::RewardAdIsReady() const { return rewardManager->RewardAdIsReady(); }

void AdsManager::OnRewarded() {
    Log("OnRewarded");
    if (!callback) return;
    // Forgotten before it runs: a callback that asks for another video
    // keeps the callback it gives.
    std::function<void()> once = std::move(callback);
    // The standard leaves a moved-from function in an unspecified state; the explicit null makes
    // the test above reliable for a second reward event.
    callback = nullptr;
    once();
}

// --- Banner and medium rectangle -----------------------------------------------

void AdsBannerManager::Awake() { bannerAdUnitId = engine().settings.bannerAdUnitId; }

void AdsBannerManager::InitializeBannerAds() {
    // The banner must exist before it can be shown; from here on it is visible until `HideBanner`.
    engine().ads.CreateBanner(bannerAdUnitId);
    ShowBanner();
}

void AdsBannerManager::ShowBanner() {
    engine().ads.ShowBanner(bannerAdUnitId);
    shown_ = true;
}

void AdsBannerManager::HideBanner() {
    engine().ads.HideBanner(bannerAdUnitId);
    shown_ = false;
}

void AdsRectanManager::Awake() { mrecAdUnitId = engine().settings.mrecAdUnitId; }

void AdsRectanManager::InitializeMRecAds() {
    engine().debugLog.Write("れくたん！");
    engine().ads.CreateMrec(mrecAdUnitId);
    // Created ahead of need and kept hidden until a screen calls `ShowRectangle`.
    HideRectangle();
}

void AdsRectanManager::ShowRectangle() {
    engine().ads.ShowMrec(mrecAdUnitId);
    shown_ = true;
}

void AdsRectanManager::HideRectangle() {
    engine().ads.HideMrec(mrecAdUnitId);
    shown_ = false;
}

// --- Full-screen formats -------------------------------------------------------

const char* FullScreenAdStateName(FullScreenAdState state) {
    switch (state) {
        case FullScreenAdState::Idle: return "idle";
        case FullScreenAdState::Loading: return "loading";
        case FullScreenAdState::Ready: return "ready";
        case FullScreenAdState::Showing: return "showing";
    }
    // Reached only by a value outside the enumeration. With no default case, compilers can warn
    // when a new state lacks a name.
    return "?";
}

FullScreenAdManager::FullScreenAdManager(std::string loadMethod) : loadMethod_(std::move(loadMethod)) {
    RegisterHandler(loadMethod_, &FullScreenAdManager::Load);
}

void FullScreenAdManager::Log(const std::string& line) { engine().debugLog.Write(line); }

void FullScreenAdManager::Load() {
    // Set before the SDK call, so a result reported during the call is not overwritten.
    state_ = FullScreenAdState::Loading;
    SdkLoad();
}

bool FullScreenAdManager::TryShow() {
    // The SDK's readiness holds for the whole frame: a second request in the
    // frame of the first must not show the same ad again.
    if (state_ == FullScreenAdState::Showing || !SdkReady()) return false;
    // Also set before the SDK call. The state stays Showing until a new load starts or a load
    // fails; `Loaded` alone does not end it.
    state_ = FullScreenAdState::Showing;
    SdkShow();
    return true;
}

void FullScreenAdManager::Loaded() {
    // A success ends the row of failures, so the next failure waits 2 s again. An ad that finishes
    // loading while one is on screen must not unlock a second show.
    retryAttempt = 0;
    if (state_ != FullScreenAdState::Showing) state_ = FullScreenAdState::Ready;
}

void FullScreenAdManager::LoadFailed() {
    if (retryAttempt < INT_MAX) ++retryAttempt;
    state_ = FullScreenAdState::Loading;
    // 2, 4, 8 ... s, held at 64 s: a delay that kept doubling would leave the
    // game without ads for hours once the network is back after a long
    // failure, and its power of two would overflow.
    const int exponent = std::min(retryAttempt, kMaxRetryExponent);
    Invoke(&FullScreenAdManager::Load, static_cast<float>(std::ldexp(1.0, exponent)));
}

void FullScreenAdManager::Reload() { Load(); }

void AdsInsteManager::Awake() {
    FullScreenAdManager::Awake();
    interstitialAdUnitId = engine().settings.interstitialAdUnitId;
}

void AdsInsteManager::InitializeInterstitialAds() {
    Log("InitializeInterstitialAds!");
    // Subscribed before the first load, so that its result is heard. The subscription names no ad
    // unit, so `IsMine` has to drop the events of other formats.
    subscription_ = engine().ads.Subscribe([this](const AdEvent& e) {
        if (!IsMine(e)) return;
        switch (e.kind) {
            case AdEventKind::Loaded: OnInterstitialLoadedEvent(); break;
            case AdEventKind::LoadFailed: OnInterstitialFailedEvent(e.errorCode); break;
            case AdEventKind::DisplayFailed: InterstitialFailedToDisplayEvent(e.errorCode); break;
            case AdEventKind::Hidden: OnInterstitialDismissedEvent(); break;
            default: break;
        }
    });
    LoadInterstitial();
}

void AdsInsteManager::ShowInterstitial() {
    if (!TryShow()) Log("読み込めてません！");
}

// These three give the shared state machine the SDK calls of this format; the base class decides
// when they run.
void AdsInsteManager::SdkLoad() { engine().ads.LoadInterstitial(interstitialAdUnitId); }
bool AdsInsteManager::SdkReady() const { return engine().ads.IsInterstitialReady(interstitialAdUnitId); }
void AdsInsteManager::SdkShow() { engine().ads.ShowInterstitial(interstitialAdUnitId); }

void AdsRewardManager::Awake() {
    FullScreenAdManager::Awake();
    rewardedAdUnitId = engine().settings.rewardedAdUnitId;
}

void AdsRewardManager::InitializeRewardedAds() {
    Log("InitializeRewardedAds!");
    subscription_ = engine().ads.Subscribe([this](const AdEvent& e) {
        if (!IsMine(e)) return;
        // The reward has its own event, apart from Hidden: closing the video does not pay by
        // itself.
        switch (e.kind) {
            case AdEventKind::Loaded: OnRewardedAdLoadedEvent(); break;
            case AdEventKind::LoadFailed: OnRewardedAdFailedEvent(e.errorCode); break;
            case AdEventKind::DisplayFailed: OnRewardedAdFailedToDisplayEvent(e.errorCode); break;
            case AdEventKind::Displayed: OnRewardedAdDisplayedEvent(); break;
            case AdEventKind::Clicked: OnRewardedAdClickedEvent(); break;
            case AdEventKind::Hidden: OnRewardedAdDismissedEvent(); break;
            case AdEventKind::Rewarded: OnRewardedAdReceivedRewardEvent(); break;
            default: break;
        }
    });
    LoadRewardedAd();
}

void AdsRewardManager::ShowRewardedAd() {
    if (TryShow())
        Log("広告表示！");
    else
        Log("読み込めてません！");
}

// The same two conditions as in `TryShow`, so a button lit by this answer matches a show that
// would be accepted at that moment.
bool AdsRewardManager::RewardAdIsReady() const { return state() != FullScreenAdState::Showing && SdkReady(); }

// Goes through the facade because the callback is kept there.
void AdsRewardManager::OnRewardedAdReceivedRewardEvent() { AdsManager::Get(engine()).OnRewarded(); }

void AdsRewardManager::SdkLoad() { engine().ads.LoadRewarded(rewardedAdUnitId); }
bool AdsRewardManager::SdkReady() const { return engine().ads.IsRewardedReady(rewardedAdUnitId); }
void AdsRewardManager::SdkShow() { engine().ads.ShowRewarded(rewardedAdUnitId); }

// --- Start of the service ------------------------------------------------------

ATTManager::~ATTManager() { ReleaseInstance(*this); }

ATTManager* ATTManager::Instance(const Engine& engine) { return InstanceOf<ATTManager>(engine); }

// One copy per engine survives; a copy made by a later scene is destroyed together with its
// object.
void ATTManager::Awake() { ClaimInstance(*this); }

// The entry point of the service. A repeated call does no harm, since `StartAds` returns at once
// when it has already run.
void ATTManager::Start() { AdsManager::Get(engine()).StartAds(); }

}  // namespace topple
