// The ad facade and its format managers over a scripted SDK: starting the
// service once, loads and their retries, the show rules, the rewarded
// video's callback and the debug log.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monetisation/ads_manager.h"
#include "platform/engine.h"
#include "platform/services/recording_backends.h"

namespace topple {
namespace {

// An engine with a scripted SDK; scenes "Start" and "Later" each bring a
// facade and an ATTManager, as the game's scenes do; "Bare" brings nothing.
struct AdWorld {
    // Not owned: the backend belongs to the engine once the options are moved in, so this pointer
    // is good only while `engine` lives.
    RecordingAdBackend* sdk;
    std::unique_ptr<Engine> engine;

    AdWorld() {
        EngineOptions o;
        auto a = std::make_unique<RecordingAdBackend>();
        // Taken before the move below, which leaves `a` empty.
        sdk = a.get();
        o.ads = std::move(a);
        engine = std::make_unique<Engine>(std::move(o));
        for (const char* scene : {"Start", "Later"})
            engine->RegisterScene(scene, [](Engine& e) {
                e.CreateObject("AdsManager").AddBehaviour<AdsManager>();
                e.CreateObject("ATTManager").AddBehaviour<ATTManager>();
            });
        engine->RegisterScene("Bare", [](Engine& e) { e.CreateObject("Thing"); });
    }
    const Settings& settings() const { return engine->settings; }
    // Get makes a facade when none exists yet, whereas Instance, used directly in some cases, only
    // reports the current one.
    AdsManager& ads() const { return AdsManager::Get(*engine); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step();
    }
    // The service started in the start-up scene, the SDK's calls so far forgotten.
    void Started() {
        // The load alone makes no SDK call; the first frame starts the service. Clearing has to
        // follow that frame, or the start-up loads would be counted in every case that uses this
        // helper.
        engine->LoadSceneNow("Start");
        Frames(1);
        sdk->calls.clear();
        engine->debugLog.Clear();
    }
    // Only queues the event: the managers see it when the next frame runs. Cases that look at the
    // moment before delivery call this directly instead of Deliver.
    void Report(AdEventKind kind, const std::string& unit, int code = 0) {
        AdEvent e;
        e.kind = kind;
        e.adUnitId = unit;
        e.errorCode = code;
        sdk->Script(e);
    }
    // Scripts `kind` for the unit and runs the frame that delivers it.
    void Deliver(AdEventKind kind, const std::string& unit, int code = 0) {
        Report(kind, unit, code);
        Frames(1);
    }
    std::vector<std::string> Log() const {
        return {engine->debugLog.lines().begin(), engine->debugLog.lines().end()};
    }
};

// The two full-screen formats behave alike; cases run for each.
struct FullScreen {
    const char* name;
    // A pointer to member, so each case reads the id from its own world's settings with `.*`.
    std::string Settings::*unit;
    // Both call prefixes end in a space, so prefix plus unit id equals the whole recorded call.
    const char* loadCall;
    const char* showCall;
    std::function<FullScreenAdManager&(AdsManager&)> manager;
    std::function<void(AdsManager&)> show;
};

// The lambdas hide the one difference in use: a rewarded show needs a callback, here an empty one,
// while an interstitial show takes none.
std::vector<FullScreen> FullScreenFormats() {
    return {
        {"interstitial", &Settings::interstitialAdUnitId, "LoadInterstitial ", "ShowInterstitial ",
         [](AdsManager& a) -> FullScreenAdManager& { return *a.insteManager; }, [](AdsManager& a) { a.ShowInterstitial(); }},
        {"rewarded", &Settings::rewardedAdUnitId, "LoadRewarded ", "ShowRewarded ",
         [](AdsManager& a) -> FullScreenAdManager& { return *a.rewardManager; },
         [](AdsManager& a) { a.ShowRewardedAd([] {}); }},
    };
}

TEST(AdsStart, TheFirstSceneStartsTheServiceOnceAndLaterCopiesRemoveThemselves) {
    AdWorld w;
    w.engine->LoadSceneNow("Start");
    AdsManager* facade = AdsManager::Instance(*w.engine);
    ATTManager* att = ATTManager::Instance(*w.engine);
    ASSERT_NE(facade, nullptr);
    ASSERT_NE(att, nullptr);
    EXPECT_TRUE(w.sdk->calls.empty()) << "nothing before the scene starts";
    w.Frames(1);
    const Settings& s = w.settings();
    // The whole list is compared, so order counts as well: the key precedes initialisation, and
    // banner, MREC and both full-screen loads follow it. An additional call fails too.
    EXPECT_EQ(w.sdk->calls, (std::vector<std::string>{"SetSdkKey " + s.adSdkKey, "Initialise",
                                                      "CreateBanner " + s.bannerAdUnitId, "ShowBanner " + s.bannerAdUnitId,
                                                      "CreateMrec " + s.mrecAdUnitId, "HideMrec " + s.mrecAdUnitId,
                                                      "LoadInterstitial " + s.interstitialAdUnitId,
                                                      "LoadRewarded " + s.rewardedAdUnitId}));
    EXPECT_EQ(w.Log(), (std::vector<std::string>{"れくたん！", "InitializeInterstitialAds!", "InitializeRewardedAds!"}));
    EXPECT_TRUE(facade->bannerManager->shown()) << "the banner shows from the start of the service";
    EXPECT_FALSE(facade->rectanManager->shown());

    w.sdk->calls.clear();
    // "Bare" sits between two visits to "Later" to show that the facade outlives a scene that
    // brings none, and that a repeated visit still yields to it.
    for (const char* scene : {"Later", "Bare", "Later"}) {
        w.engine->LoadScene(scene);
        w.Frames(2);
        EXPECT_EQ(AdsManager::Instance(*w.engine), facade) << scene;
        EXPECT_EQ(ATTManager::Instance(*w.engine), att) << scene;
        EXPECT_EQ(&w.ads(), facade);
        int facades = 0;
        // Each comparison adds 0 or 1. The frames above have run by now, so a later scene's copy
        // has had its chance to destroy itself before the count.
        for (GameObject* o : w.engine->AllObjects()) facades += o->GetBehaviour<AdsManager>() != nullptr;
        EXPECT_EQ(facades, 1) << "the later scene's copy destroyed its own object";
    }
    EXPECT_TRUE(w.sdk->calls.empty()) << "the SDK is started once";
    facade->StartAds();
    EXPECT_TRUE(w.sdk->calls.empty()) << "a second start does nothing";
}

TEST(AdsStart, AFacadeMadeOnFirstUseIsTheOneLaterScenesKeep) {
    AdWorld w;
    w.engine->LoadSceneNow("Bare");
    // "Bare" has no facade, so this call creates one outside any scene's set-up. It is not started
    // yet, which is why no rewarded video can be ready.
    AdsManager& made = w.ads();
    EXPECT_NE(made.rewardManager, nullptr) << "made with its four managers";
    EXPECT_FALSE(made.RewardAdIsReady());
    w.engine->LoadScene("Later");
    w.Frames(1);
    EXPECT_EQ(AdsManager::Instance(*w.engine), &made);
    EXPECT_TRUE(made.started()) << "the later scene's ATTManager starts the facade there is";
    // One initialisation shows that the later scene's own copy did not start the SDK a second
    // time.
    EXPECT_EQ(w.sdk->Count("Initialise"), 1);
}

TEST(AdsRetry, FailedLoadsRetryAfterDoublingDelaysHeldAt64SecondsAndASuccessResets) {
    for (const FullScreen& f : FullScreenFormats()) {
        SCOPED_TRACE(f.name);
        AdWorld w;
        w.Started();
        const std::string unit = w.settings().*f.unit;
        const std::string load = f.loadCall + unit;
        // Frames from the delivery of a failure to the retry's load.
        auto failAndTimeRetry = [&] {
            w.Deliver(AdEventKind::LoadFailed, unit, 204);
            // Read after Deliver has run its frame, so the count starts at the frame that handled
            // the failure.
            const uint64_t failedAt = w.engine->time.frameCount;
            // The loop below ends when this count rises. Its limit of 10000 frames, well over the
            // longest expected wait of 3840, turns a retry that never comes into a wrong number
            // instead of a hang.
            const int before = w.sdk->Count(load);
            while (w.sdk->Count(load) == before && w.engine->time.frameCount < failedAt + 10000) w.Frames(1);
            return static_cast<int>(w.engine->time.frameCount - failedAt);
        };
        std::vector<int> delays;
        for (int i = 0; i < 8; ++i) delays.push_back(failAndTimeRetry());
        // At 60 frames a second, the first failure waits 2 s, or 120 frames, and each further one
        // twice as long. The sixth reaches 64 s, or 3840 frames, where the seventh and eighth
        // stay.
        EXPECT_EQ(delays, (std::vector<int>{120, 240, 480, 960, 1920, 3840, 3840, 3840}));
        // The attempt count keeps rising to 8 even though the delay stopped growing at 6; only a
        // successful load sets it back to 0.
        EXPECT_EQ(f.manager(w.ads()).retryAttempt, 8);
        EXPECT_EQ(f.manager(w.ads()).state(), FullScreenAdState::Loading);

        w.Deliver(AdEventKind::Loaded, unit);
        EXPECT_EQ(f.manager(w.ads()).retryAttempt, 0);
        EXPECT_EQ(f.manager(w.ads()).state(), FullScreenAdState::Ready);
        EXPECT_EQ(failAndTimeRetry(), 120) << "back to 2 s after a success";
    }
}

TEST(AdsRetry, RetriesRunOnScaledTime) {
    AdWorld w;
    w.Started();
    const std::string load = "LoadInterstitial " + w.settings().interstitialAdUnitId;
    w.Deliver(AdEventKind::LoadFailed, w.settings().interstitialAdUnitId, 204);
    w.engine->time.timeScale = 0;
    // 300 frames are more than twice the 120 of the first delay, so a retry on unscaled time would
    // have loaded by now.
    w.Frames(300);
    EXPECT_EQ(w.sdk->Count(load), 0) << "a paused match holds the retry";
    w.engine->time.timeScale = 1;
    w.Frames(120);
    EXPECT_EQ(w.sdk->Count(load), 1);
}

TEST(AdsRetry, AClosedAdOrOneThatFailedToShowLoadsAgainAtOnce) {
    for (const FullScreen& f : FullScreenFormats())
        for (AdEventKind end : {AdEventKind::Hidden, AdEventKind::DisplayFailed}) {
            SCOPED_TRACE(std::string(f.name) + " " + AdEventName(end));
            AdWorld w;
            w.Started();
            const std::string unit = w.settings().*f.unit;
            w.Deliver(AdEventKind::Loaded, unit);
            f.show(w.ads());
            EXPECT_EQ(f.manager(w.ads()).state(), FullScreenAdState::Showing);
            // Drops the show call, so the exact comparison below sees only what the end of the ad
            // caused.
            w.sdk->calls.clear();
            w.Deliver(end, unit, 5);
            // The reload must come in the very frame that delivers the end, with no retry delay,
            // because only that one frame has run.
            EXPECT_EQ(w.sdk->calls, std::vector<std::string>{f.loadCall + unit});
            EXPECT_EQ(f.manager(w.ads()).retryAttempt, 0) << "not a failed load";
            EXPECT_EQ(f.manager(w.ads()).state(), FullScreenAdState::Loading);
        }
}

TEST(AdsShow, NothingIsShownUnlessLoadedAndALoadedAdShowsOnce) {
    for (const FullScreen& f : FullScreenFormats()) {
        SCOPED_TRACE(f.name);
        AdWorld w;
        w.Started();
        const std::string unit = w.settings().*f.unit;
        const std::string show = f.showCall + unit;
        // Requested twice without an ad: here the start-up load is still pending, and after the
        // next event it has failed. Each refusal writes one log line, hence the 2 expected below.
        f.show(w.ads());
        w.Deliver(AdEventKind::LoadFailed, unit, 204);
        f.show(w.ads());
        EXPECT_EQ(w.sdk->Count(show), 0) << "not loaded: dropped";
        const std::vector<std::string> log = w.Log();
        EXPECT_EQ(std::count(log.begin(), log.end(), "読み込めてません！"), 2);

        w.Deliver(AdEventKind::Loaded, unit);
        EXPECT_EQ(f.manager(w.ads()).state(), FullScreenAdState::Ready);
        f.show(w.ads());
        // No frame runs between the two requests, so the manager must refuse the second without
        // waiting for an SDK event.
        f.show(w.ads());
        EXPECT_EQ(w.sdk->Count(show), 1) << "a second request in the same frame does not show the ad again";
        // In the rewarded row this checks that a video already shown stops counting as ready. In
        // the interstitial row no video was ever loaded, so it holds from the start.
        EXPECT_FALSE(w.ads().RewardAdIsReady());
        w.Frames(1);
        f.show(w.ads());
        EXPECT_EQ(w.sdk->Count(show), 1) << "the SDK no longer has it ready";
    }
}

TEST(AdsRewarded, RewardAdIsReadyFollowsTheSdkAtTheServicePoint) {
    AdWorld w;
    w.Started();
    const std::string unit = w.settings().rewardedAdUnitId;
    // Queued but not delivered: the answer must stay false until the frame below passes the event
    // on.
    w.Report(AdEventKind::Loaded, unit);
    EXPECT_FALSE(w.ads().RewardAdIsReady());
    w.Frames(1);
    EXPECT_TRUE(w.ads().RewardAdIsReady());
}

// What the rewarded video's callbacks do: each case shows, ends and rewards
// in its own order and says which callbacks ran.
TEST(AdsRewarded, ARewardRunsTheLatestRequestsCallbackOnce) {
    struct Case {
        const char* name;
        std::function<void(AdWorld&, std::vector<std::string>&)> play;
        std::vector<std::string> ran;
    };
    // The callback holds `ran` by reference, so that vector must still exist whenever a callback
    // runs.
    auto cb = [](std::vector<std::string>& ran, const char* name) {
        return [&ran, name] { ran.push_back(name); };
    };
    // The cases are built before any world exists, so the id comes from default settings and
    // relies on each world keeping that default.
    const std::string unit = Settings{}.rewardedAdUnitId;
    const Case cases[] = {
        {"one request, one reward",
         [&](AdWorld& w, std::vector<std::string>& ran) {
             w.ads().ShowRewardedAd(cb(ran, "A"));
             w.Deliver(AdEventKind::Displayed, unit);
             w.Deliver(AdEventKind::Rewarded, unit);
             w.Deliver(AdEventKind::Hidden, unit);
         },
         {"A"}},
        {"a second request replaces the first callback",
         [&](AdWorld& w, std::vector<std::string>& ran) {
             w.ads().ShowRewardedAd(cb(ran, "A"));
             // The video is already showing, so this request shows nothing, yet its callback takes
             // the place of A.
             w.ads().ShowRewardedAd(cb(ran, "B"));
             w.Deliver(AdEventKind::Rewarded, unit);
         },
         {"B"}},
        {"a request with nothing loaded still replaces it",
         [&](AdWorld& w, std::vector<std::string>& ran) {
             w.ads().ShowRewardedAd(cb(ran, "A"));
             w.Deliver(AdEventKind::Displayed, unit);
             w.Deliver(AdEventKind::Hidden, unit);
             // Closing the video began a new load, so nothing is ready here. The request is
             // refused but B is still stored, and the reward that follows runs B and not A.
             w.ads().ShowRewardedAd(cb(ran, "B"));
             w.Deliver(AdEventKind::Rewarded, unit);
         },
         {"B"}},
        {"closed before the reward: nothing runs",
         [&](AdWorld& w, std::vector<std::string>& ran) {
             w.ads().ShowRewardedAd(cb(ran, "A"));
             w.Deliver(AdEventKind::Displayed, unit);
             w.Deliver(AdEventKind::Hidden, unit);
             // A further second of frames would reveal a callback that ran late.
             w.Frames(60);
         },
         {}},
        {"a second reward runs nothing",
         [&](AdWorld& w, std::vector<std::string>& ran) {
             w.ads().ShowRewardedAd(cb(ran, "A"));
             w.Deliver(AdEventKind::Rewarded, unit);
             // The first reward used up the callback, so this one finds none to run.
             w.Deliver(AdEventKind::Rewarded, unit);
         },
         {"A"}},
        {"a callback asking for another video keeps the callback it gives",
         [&](AdWorld& w, std::vector<std::string>& ran) {
             w.ads().ShowRewardedAd([&w, &ran, cb] {
                 ran.push_back("A");
                 // Runs inside the reward's handling. The stored callback must be released before
                 // A is called: clearing it afterwards would wipe out B, and the second reward
                 // would run nothing.
                 w.ads().ShowRewardedAd(cb(ran, "B"));
             });
             w.Deliver(AdEventKind::Rewarded, unit);
             w.Deliver(AdEventKind::Rewarded, unit);
         },
         {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdWorld w;
        w.Started();
        // Every case begins with exactly one loaded video, and none scripts another load.
        w.Deliver(AdEventKind::Loaded, unit);
        std::vector<std::string> ran;
        c.play(w, ran);
        EXPECT_EQ(ran, c.ran);
    }
}

TEST(AdsDebugLog, EachOperationWritesOneLineNamingItAndNoneCarriesTheKeyOrAnId) {
    AdWorld w;
    w.engine->LoadSceneNow("Start");
    w.Frames(1);
    const Settings& s = w.settings();
    w.Deliver(AdEventKind::Loaded, s.interstitialAdUnitId);
    w.Deliver(AdEventKind::Loaded, s.rewardedAdUnitId);
    w.engine->debugLog.Clear();
    AdsManager& ads = w.ads();
    ads.ShowBanner();
    ads.HideBanner();
    ads.ShowRectangle();
    ads.HideRectangle();
    ads.ShowInterstitial();
    ads.ShowRewardedAd([] {});
    // Refused, because the video is already showing; it accounts for the first "not loaded" line
    // in the expected log. The last interstitial request is refused in the same way and gives the
    // second.
    ads.ShowRewardedAd([] {});
    w.Deliver(AdEventKind::Rewarded, s.rewardedAdUnitId);
    ads.ShowInterstitial();
    // Showing a loaded video adds a line of its own after the operation's name, while showing a
    // loaded interstitial adds none.
    EXPECT_EQ(w.Log(), (std::vector<std::string>{"ShowBanner", "HideBanner", "ShowRectangle", "HideRectangle",
                                                 "ShowInterstitial", "ShowRewardedAd", "広告表示！", "ShowRewardedAd",
                                                 "読み込めてません！", "OnRewarded", "ShowInterstitial",
                                                 "読み込めてません！"}));
    for (const std::string& secret : {s.adSdkKey, s.bannerAdUnitId, s.mrecAdUnitId, s.interstitialAdUnitId,
                                      s.rewardedAdUnitId})
        for (const std::string& line : w.Log()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST(AdsDebugLog, KeepsTheMostRecentLines) {
    DebugLog log;
    // Writes the numbers 0 to kKept + 2, three more than fit, so 0, 1 and 2 drop out and 3 becomes
    // the oldest line. With room for 10, say, 3 to 12 would remain.
    for (size_t i = 0; i < DebugLog::kKept + 3; ++i) log.Write(std::to_string(i));
    EXPECT_EQ(log.lines().size(), DebugLog::kKept);
    EXPECT_EQ(log.lines().front(), "3");
    EXPECT_EQ(log.lines().back(), std::to_string(DebugLog::kKept + 2));
}

}  // namespace
}  // namespace topple
