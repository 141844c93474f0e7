// The web build's ads on a page with the Ad Placement API, over a scripted
// page: how breaks become the SDK's events, and the ad facade on top of them
// (rewards, retries, interstitials that show nothing, the cover).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monetisation/ads_manager.h"
#include "platform/engine.h"
#include "platform/services/web_ads.h"

namespace topple {
namespace {

// The page: records what the backend asks of it; `onBreak` may answer at
// once, as a real page can.
struct ScriptedPage final : WebAdPage {
    std::vector<std::string> calls;
    // Runs before RequestBreak returns, so an answer given here reaches the backend while it is
    // still inside its own request. Left unset, the page stays silent until the test calls
    // OnBreakEvent itself.
    std::function<void(int id, WebBreakType type)> onBreak;
    std::function<void(int id)> onShowReward;
    void Configure() override { calls.push_back("adConfig"); }
    void RequestBreak(int id, WebBreakType type, const std::string& name) override {
        calls.push_back(std::string("adBreak ") + (type == WebBreakType::Reward ? "reward " : "next ") + name);
        // Stored before the hook runs: if the hook's answer leads to another request, the newer id
        // written by that inner call is the one that stays.
        lastId = id;
        if (onBreak) onBreak(id, type);
    }
    void ShowReward(int id) override {
        calls.push_back("showAdFn " + std::to_string(id));
        if (onShowReward) onShowReward(id);
    }
    void SetSlotShown(WebAdSlot slot, bool shown) override {
        calls.push_back(std::string(slot == WebAdSlot::Banner ? "banner " : "mrec ") + (shown ? "shown" : "hidden"));
    }
    int lastId = 0;
    // Compares whole lines, so a reward break and a next break are counted apart, and the name at
    // the end must match too.
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
};

// An engine whose SDK is the web backend, the facade started, and a trace
// of the events the game hears.
struct WebWorld {
    // The backend owns the page and the engine owns the backend; both plain pointers are good only
    // while `engine` lives.
    ScriptedPage* page;
    WebAdBackend* web;
    std::unique_ptr<Engine> engine;
    std::vector<std::string> heard;
    std::vector<std::string> covers;
    // Declared after `engine`, so it is destroyed first and the subscription ends before the
    // engine it listens to.
    AdSubscription listening;
    int rewards = 0;

    // `script` sets up the page before the service starts.
    explicit WebWorld(std::function<void(WebWorld&)> script = nullptr) {
        auto p = std::make_unique<ScriptedPage>();
        page = p.get();
        auto b = std::make_unique<WebAdBackend>(std::move(p));
        web = b.get();
        // This callback and the subscription below hold `this`, so a WebWorld must stay at the
        // address where it was built.
        web->onCoverChanged = [this](AdCover c) {
            covers.push_back(c == AdCover::None ? "none" : c == AdCover::Rewarded ? "rewarded" : "interstitial");
        };
        EngineOptions o;
        o.ads = std::move(b);
        engine = std::make_unique<Engine>(std::move(o));
        // Subscribed before the scene loads; otherwise the events of the start, "Initialised"
        // among them, would be missing from the trace.
        listening = engine->ads.Subscribe([this](const AdEvent& e) {
            std::string line = AdEventName(e.kind);
            if (e.errorCode) line += " " + std::to_string(e.errorCode);
            heard.push_back(line);
        });
        engine->RegisterScene("Start", [](Engine& e) {
            e.CreateObject("AdsManager").AddBehaviour<AdsManager>();
            e.CreateObject("ATTManager").AddBehaviour<ATTManager>();
        });
        // Backend and engine exist by now, but nothing has been asked of the page yet, so hooks
        // set here see the very first adBreak.
        if (script) script(*this);
        engine->LoadSceneNow("Start");
        Frames(2);
    }
    AdsManager& ads() { return AdsManager::Get(*engine); }
    FullScreenAdManager& video() { return *ads().rewardManager; }
    FullScreenAdManager& inste() { return *ads().insteManager; }
    const std::string& videoUnit() { return ads().rewardManager->rewardedAdUnitId; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step();
    }
    // The page calls back for the break and the next frame delivers it.
    std::vector<std::string> Then(int id, WebBreakEvent what, const std::string& status = "") {
        // Cleared first, so that the list returned holds only what this call and the one frame
        // after it brought. Without the frame the list would stay empty, since events are
        // delivered when the engine steps.
        heard.clear();
        web->OnBreakEvent(id, what, status);
        Frames(1);
        return heard;
    }
    void ShowVideo() {
        ads().ShowRewardedAd([this] { ++rewards; });
    }
};

using Lines = std::vector<std::string>;

// Viewed and dismissed both map to 0 because an ad was on screen in either case; whether it pays
// is decided by the break's events. Matching is exact, so "Viewed" with a capital is unknown.
TEST(WebAds, ErrorCodesFollowTheBreakStatus) {
    const std::pair<const char*, int> cases[] = {
        {"viewed", 0},          {"dismissed", 0},           {"notReady", kWebAdNotReady},
        {"timeout", kWebAdTimeout}, {"error", kWebAdScriptError}, {"noAdPreloaded", kWebAdNoAdPreloaded},
        {"frequencyCapped", kWebAdFrequencyCapped}, {"ignored", kWebAdIgnored}, {"other", kWebAdOther},
        {"invalid", kWebAdInvalid}, {"", kWebAdUnknown},     {"Viewed", kWebAdUnknown},
    };
    for (const auto& [status, code] : cases) EXPECT_EQ(WebAdErrorCode(status), code) << status;
}

TEST(WebAds, StartingConfiguresThePageAndAsksForTheFirstVideo) {
    WebWorld w;
    // Compares the whole list, order included: configuration has to come before the first break is
    // requested.
    EXPECT_EQ(w.page->calls, (Lines{"adConfig", "banner shown", "mrec hidden", "adBreak reward rewarded"}))
        << "no interstitial break until one is shown";
    // Ready promises less for an interstitial than for a video: the page has only been configured,
    // and the break requested at show time may still end without an ad.
    EXPECT_EQ(w.inste().state(), FullScreenAdState::Ready) << "an interstitial is ready once configured";
    EXPECT_EQ(w.video().state(), FullScreenAdState::Loading);
    EXPECT_TRUE(w.web->bannerShown());
    EXPECT_FALSE(w.web->mrecShown());
}

// Walks one break through its full order: BeforeReward, the show request, BeforeAd, Viewed or
// Dismissed, AfterAd, Done. The payment hangs on the Viewed event, and Hidden waits for Done.
TEST(WebAds, AViewedVideoPaysOnceAndADismissedOneNothing) {
    for (const bool viewed : {true, false}) {
        SCOPED_TRACE(viewed ? "viewed" : "dismissed");
        WebWorld w;
        const int id = w.page->lastId;
        // BeforeReward is the page's offer of a video. The backend keeps it and reports a load;
        // nothing is on screen until the game asks for it.
        EXPECT_EQ(w.Then(id, WebBreakEvent::BeforeReward), Lines{"Loaded"});
        EXPECT_EQ(w.video().state(), FullScreenAdState::Ready);
        EXPECT_TRUE(w.ads().RewardAdIsReady());

        w.ShowVideo();
        EXPECT_EQ(w.page->Count("showAdFn " + std::to_string(id)), 1);
        EXPECT_EQ(w.Then(id, WebBreakEvent::BeforeAd), Lines{"Displayed"});
        EXPECT_EQ(w.web->cover(), AdCover::Rewarded);
        EXPECT_EQ(w.Then(id, viewed ? WebBreakEvent::Viewed : WebBreakEvent::Dismissed),
                  viewed ? Lines{"Rewarded"} : Lines{});
        // AfterAd lifts the cover, but the facade is not told that the ad has closed until Done
        // arrives below.
        w.Then(id, WebBreakEvent::AfterAd);
        EXPECT_EQ(w.web->cover(), AdCover::None);
        EXPECT_EQ(w.Then(id, WebBreakEvent::Done, viewed ? "viewed" : "dismissed"), Lines{"Hidden"});
        EXPECT_EQ(w.covers, (Lines{"rewarded", "none"}));
        EXPECT_EQ(w.rewards, viewed ? 1 : 0);

        // Late or repeated calls of the ended break change nothing.
        for (WebBreakEvent late : {WebBreakEvent::Viewed, WebBreakEvent::BeforeAd, WebBreakEvent::Done})
            EXPECT_EQ(w.Then(id, late, "viewed"), Lines{});
        EXPECT_EQ(w.rewards, viewed ? 1 : 0);
        EXPECT_EQ(w.web->cover(), AdCover::None);
        // One request from the start and one after Hidden. The late calls above carry the old id
        // while the second request is already open, and must neither pay again nor finish the new
        // break.
        EXPECT_EQ(w.page->Count("adBreak reward rewarded"), 2) << "closed: the next video is asked for";
        EXPECT_EQ(w.video().state(), FullScreenAdState::Loading);
    }
}

// The same Done event means different things by when it comes: before an offer or while a video is
// kept it is LoadFailed, after a show request it is DisplayFailed. Only the first kind waits
// before asking again.
TEST(WebAds, ABreakThatShowsNothingIsAFailureTheFacadeRetries) {
    WebWorld w;
    EXPECT_EQ(w.Then(w.page->lastId, WebBreakEvent::Done, "noAdPreloaded"),
              Lines{"LoadFailed " + std::to_string(kWebAdNoAdPreloaded)});
    EXPECT_EQ(w.video().retryAttempt, 1);
    EXPECT_EQ(w.video().state(), FullScreenAdState::Loading);
    // The ended break is dropped at once, so nothing is open at the page while the facade waits to
    // retry.
    EXPECT_EQ(w.web->breaksUnderWay(), 0u);
    // At 60 steps a second, 2 s are 120 frames; the two extra leave room for the timer's start and
    // the request itself.
    w.Frames(60 * 2 + 2);
    EXPECT_EQ(w.page->Count("adBreak reward rewarded"), 2) << "retried after 2 s";
    EXPECT_EQ(w.Then(w.page->lastId, WebBreakEvent::BeforeReward), Lines{"Loaded"});
    // A successful load puts the count back to 0, so the next failure is again a first one and the
    // same 122 frames are enough for its retry below.
    EXPECT_EQ(w.video().retryAttempt, 0);

    // A kept video dropped by the page (another break came first) loads again.
    EXPECT_EQ(w.Then(w.page->lastId, WebBreakEvent::Done, "ignored"),
              Lines{"LoadFailed " + std::to_string(kWebAdIgnored)});
    EXPECT_FALSE(w.ads().RewardAdIsReady());

    // A video asked to show that then fails is a display failure: reloaded at once.
    w.Frames(60 * 2 + 2);
    const int id = w.page->lastId;
    w.Then(id, WebBreakEvent::BeforeReward);
    w.ShowVideo();
    EXPECT_EQ(w.Then(id, WebBreakEvent::Done, "timeout"), Lines{"DisplayFailed " + std::to_string(kWebAdTimeout)});
    // Ids grow with each request, so a larger one after a single frame shows that the reload did
    // not wait the 2 s.
    EXPECT_GT(w.page->lastId, id) << "the next video is asked for at once";
    EXPECT_EQ(w.rewards, 0);
    EXPECT_TRUE(w.covers.empty()) << "nothing covered the game";
}

TEST(WebAds, AnInterstitialIsANextBreakTheFacadeAsksForAgainWhenItShowsNothing) {
    WebWorld w;
    w.ads().ShowInterstitial();
    EXPECT_EQ(w.page->calls.back(), "adBreak next interstitial");
    const int id = w.page->lastId;
    w.Frames(1);
    // The state turns to Showing on the request alone; the page has not sent BeforeAd yet. That is
    // what makes the second ShowInterstitial below do nothing.
    EXPECT_EQ(w.inste().state(), FullScreenAdState::Showing);
    w.ads().ShowInterstitial();
    EXPECT_EQ(w.page->Count("adBreak next interstitial"), 1) << "one break at a time";
    // A next break is requested only in order to show, so ending without BeforeAd is a display
    // failure, never a failed load.
    EXPECT_EQ(w.Then(id, WebBreakEvent::Done, "frequencyCapped"),
              (Lines{"DisplayFailed " + std::to_string(kWebAdFrequencyCapped)}));
    // The frame that delivers DisplayFailed also starts the new load, whose Loaded event is heard
    // one frame later; in between the state is Loading.
    EXPECT_EQ(w.inste().state(), FullScreenAdState::Loading);
    w.Frames(1);
    EXPECT_EQ(w.heard.back(), "Loaded") << "asked again, ready at once";
    EXPECT_EQ(w.inste().state(), FullScreenAdState::Ready);
    EXPECT_EQ(w.inste().retryAttempt, 0);

    w.ads().ShowInterstitial();
    const int shown = w.page->lastId;
    EXPECT_EQ(w.Then(shown, WebBreakEvent::BeforeAd), Lines{"Displayed"});
    EXPECT_EQ(w.web->cover(), AdCover::Interstitial);
    w.Then(shown, WebBreakEvent::AfterAd);
    EXPECT_EQ(w.Then(shown, WebBreakEvent::Done, "viewed"), (Lines{"Hidden"}));
    EXPECT_EQ(w.covers, (Lines{"interstitial", "none"}));
    w.Frames(1);
    EXPECT_EQ(w.inste().state(), FullScreenAdState::Ready);
}

TEST(WebAds, APageThatAnswersInsideTheCallStillGivesOrderedEvents) {
    // No ad at all, answered before adBreak returns; then a page that
    // shows the whole video inside showAdFn.
    WebWorld w([](WebWorld& world) {
        // The hooks live on after this script returns, so they copy a pointer to the world.
        // Capturing the local `w` by reference would leave them with a dead variable.
        WebWorld* w = &world;
        w->page->onBreak = [w](int id, WebBreakType) {
            // The page records a call before running the hook, so the count already includes this
            // request: 1 on the first, which is refused, and 2 or more on later ones, which get a
            // video.
            if (w->page->Count("adBreak reward rewarded") == 1)
                w->web->OnBreakEvent(id, WebBreakEvent::Done, "notReady");
            else
                w->web->OnBreakEvent(id, WebBreakEvent::BeforeReward);
        };
        w->page->onShowReward = [w](int id) {
            for (WebBreakEvent e : {WebBreakEvent::BeforeAd, WebBreakEvent::Viewed, WebBreakEvent::AfterAd})
                w->web->OnBreakEvent(id, e);
            w->web->OnBreakEvent(id, WebBreakEvent::Done, "viewed");
        };
    });
    // The "Loaded" here is the interstitial's, ready once configured. The video's refusal follows
    // it, although the page gave it inside the request.
    EXPECT_EQ(w.heard, (Lines{"Initialised", "Loaded", "LoadFailed " + std::to_string(kWebAdNotReady)}))
        << "the first break answered inside adBreak";
    EXPECT_EQ(w.video().retryAttempt, 1);
    w.heard.clear();
    w.Frames(60 * 2 + 2);
    EXPECT_EQ(w.heard, Lines{"Loaded"}) << "the retry's break answered inside adBreak";
    w.heard.clear();
    w.ShowVideo();
    w.Frames(1);
    // All four page calls came inside ShowVideo, yet the game hears their events in one later
    // frame and in order, with the reward before the close.
    EXPECT_EQ(w.heard, (Lines{"Displayed", "Rewarded", "Hidden"}));
    EXPECT_EQ(w.rewards, 1);
    w.heard.clear();
    w.Frames(1);
    EXPECT_EQ(w.heard, Lines{"Loaded"}) << "the next video, answered inside adBreak";
    EXPECT_EQ(w.web->cover(), AdCover::None);
}

// Uses the backend bare, with no engine and no facade, so the page is never configured and each
// guard is tested by itself.
TEST(WebAds, WithoutAdConfigNothingLoadsAndSlotsShowOnlyOnceCreated) {
    auto p = std::make_unique<ScriptedPage>();
    ScriptedPage* page = p.get();
    WebAdBackend web(std::move(p));
    web.ShowBanner("b");
    web.ShowMrec("m");
    EXPECT_TRUE(page->calls.empty()) << "never created";
    web.CreateBanner("b");
    web.CreateMrec("m");
    web.ShowBanner("b");
    web.ShowMrec("m");
    web.HideBanner("b");
    EXPECT_EQ(page->calls, (Lines{"banner shown", "mrec shown", "banner hidden"}));
    EXPECT_FALSE(web.bannerShown());
    EXPECT_TRUE(web.mrecShown());

    web.LoadRewarded("v");
    web.LoadInterstitial("i");
    web.ShowInterstitial("i");
    web.ShowRewarded("v");
    EXPECT_FALSE(web.IsInterstitialReady("i"));
    EXPECT_FALSE(web.IsRewardedReady("v"));
    EXPECT_EQ(page->Count("adConfig"), 0);
    // The four load and show calls above left no open break behind, so a backend that was never
    // started has nothing to finish later.
    EXPECT_EQ(web.breaksUnderWay(), 0u) << "no break without adConfig";
}

}  // namespace
}  // namespace topple
