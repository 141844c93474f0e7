// The simulated ad network of the desktop and headless game: its loads
// follow the fill setting, a full-screen ad covers the game (pause, no
// frames, resume), and the headless commands that drive it.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontends/common/game.h"
#include "frontends/headless/protocol.h"
#include "monetisation/ads_manager.h"
#include "platform/engine.h"
#include "platform/services/simulated_ads.h"
#include "state/shared_state.h"

namespace topple {
namespace {

using nlohmann::json;

// --- The network on its own ----------------------------------------------------

// An engine whose SDK is the network, and a trace of what it reports.
struct NetWorld {
    // Borrowed: the engine owns the network, so this pointer is good only while the engine lives.
    SimulatedAdNetwork* net;
    std::unique_ptr<Engine> engine;
    std::vector<std::string> heard;
    // Declared last and so destroyed first, before the engine it listens to and the list its
    // callback fills.
    AdSubscription listening;

    explicit NetWorld(SimulatedAdConfig config) {
        EngineOptions o;
        auto n = std::make_unique<SimulatedAdNetwork>(config);
        net = n.get();
        o.ads = std::move(n);
        engine = std::make_unique<Engine>(std::move(o));
        listening = engine->ads.Subscribe([this](const AdEvent& e) {
            std::string line = AdEventName(e.kind);
            // Adds the code only when it is not zero, so a success reads "Loaded" and a failure
            // "LoadFailed 7".
            if (e.errorCode) line += " " + std::to_string(e.errorCode);
            heard.push_back(line);
        });
    }
    // Advances the network by `seconds` and delivers what it reported.
    std::vector<std::string> After(double seconds) {
        // The network moves first and only queues its reports, and the Step then delivers them.
        // Clearing in between keeps the result to this one delivery. After(0) lets no network time
        // pass and picks up what was already reported.
        net->Advance(seconds);
        heard.clear();
        engine->Step();
        return heard;
    }
};

TEST(SimulatedAds, LoadsAnswerAfterTheLoadTimeAsTheFillSays) {
    struct Case {
        SimulatedFill fill;
        // What the load and then the show must report. With LoadFail the show is still tried, and
        // showing an ad that never loaded answers DisplayFailed.
        std::vector<std::string> loaded, shown;
        bool covers;
    } cases[] = {
        {SimulatedFill::Fill, {"Loaded"}, {"Displayed"}, true},
        {SimulatedFill::LoadFail, {"LoadFailed 7"}, {"DisplayFailed 7"}, false},
        {SimulatedFill::DisplayFail, {"Loaded"}, {"DisplayFailed 7"}, false},
    };
    for (const Case& c : cases) {
        // Adds the fill's number to any failure in this round, since the checks below do not name
        // their case.
        SCOPED_TRACE(static_cast<int>(c.fill));
        SimulatedAdConfig config;
        config.fill = c.fill;
        config.errorCode = 7;
        config.loadSeconds = 1.5;
        NetWorld w(config);
        w.engine->ads.LoadRewarded("r");
        EXPECT_TRUE(w.After(1.4).empty()) << "still loading";
        // 1.4 s and 0.1 s reach the configured 1.5 s, so the answer falls due in this call.
        EXPECT_EQ(w.After(0.1), c.loaded);
        w.engine->ads.ShowRewarded("r");
        // Whether an ad covers the game is known at once, before the game has been told through an
        // event.
        EXPECT_EQ(w.net->covering(), c.covers);
        EXPECT_EQ(w.After(0), c.shown);
    }
}

TEST(SimulatedAds, FillChangesFromTheNextLoad) {
    SimulatedAdConfig config;
    // With no load time a request is answered by the next After(0), which keeps waiting out of
    // this test.
    config.loadSeconds = 0;
    NetWorld w(config);
    w.net->SetFill(false);
    w.engine->ads.LoadInterstitial("i");
    // The code is the configuration's default, as this test sets none.
    EXPECT_EQ(w.After(0), std::vector<std::string>{"LoadFailed 204"});
    w.net->SetFill(true);
    w.engine->ads.LoadInterstitial("i");
    EXPECT_EQ(w.After(0), std::vector<std::string>{"Loaded"});
}

TEST(SimulatedAds, TheVideoPaysOutAfterItsCountdownAndStaysUntilClosed) {
    SimulatedAdConfig config;
    config.loadSeconds = 0;
    NetWorld w(config);
    w.engine->ads.LoadRewarded("r");
    w.After(0);
    w.engine->ads.ShowRewarded("r");
    EXPECT_EQ(w.net->rewardCountdown(), SimulatedAdNetwork::kRewardedSeconds);
    // Stops half a second before the end, so only the opening has been reported so far.
    EXPECT_EQ(w.After(SimulatedAdNetwork::kRewardedSeconds - 0.5), std::vector<std::string>{"Displayed"});
    // The countdown is rounded up to whole seconds: with 0.5 s left it still says 1.
    EXPECT_EQ(w.net->rewardCountdown(), 1);
    EXPECT_EQ(w.After(0.5), std::vector<std::string>{"Rewarded"});
    EXPECT_TRUE(w.net->covering());
    EXPECT_TRUE(w.After(10).empty()) << "one reward per video";
    // Passes if the tap is not taken or if the ad still covers the game. Only a tap that is taken
    // and closes the ad would fail.
    EXPECT_FALSE(w.net->TapAt(0, 0) && !w.net->covering()) << "a tap beside the close button closes nothing";
    // Canvas coordinates start at the centre, so half the width and height less 40 is a point just
    // inside the upper corner.
    EXPECT_TRUE(w.net->TapAt(kCanvasWidth / 2 - 40, kCanvasHeight / 2 - 40)) << "the close button";
    EXPECT_FALSE(w.net->covering());
    EXPECT_EQ(w.After(0), std::vector<std::string>{"Hidden"});
}

TEST(SimulatedAds, BannerAndRectangleShowOnlyOnceCreatedAndTakeTheirTaps) {
    NetWorld w(SimulatedAdConfig{});
    // Showing a unit that was never created is ignored and not remembered, so the show has to be
    // repeated after the create.
    w.engine->ads.ShowBanner("b");
    EXPECT_FALSE(w.net->bannerShown()) << "not created yet";
    w.engine->ads.CreateBanner("b");
    w.engine->ads.ShowBanner("b");
    // Created but never shown, so the rectangle must stay hidden and let taps through.
    w.engine->ads.CreateMrec("m");
    EXPECT_TRUE(w.net->bannerShown());
    EXPECT_FALSE(w.net->mrecShown());
    EXPECT_TRUE(w.net->TapAt(0, -kCanvasHeight / 2 + 10)) << "the banner takes a tap at the bottom";
    EXPECT_FALSE(w.net->TapAt(0, 0)) << "the hidden rectangle takes none";
    // One event for two taps: the one that missed reports nothing.
    EXPECT_EQ(w.After(0), std::vector<std::string>{"Clicked"});
    DrawList list;
    w.net->Draw(list);
    EXPECT_FALSE(list.items.empty());
    w.engine->ads.HideBanner("b");
    // Draw adds to the list it is given, so the items of the first call must go before the second
    // can be judged.
    list.items.clear();
    w.net->Draw(list);
    EXPECT_TRUE(list.items.empty()) << "nothing shown, nothing drawn";
}

TEST(SimulatedAds, TheSettingsGiveTheConfiguration) {
    Settings s;
    SimulatedAdConfig d = SimulatedAdConfigFrom(s, false);
    EXPECT_EQ(d.fill, SimulatedFill::Fill);
    EXPECT_EQ(d.errorCode, 204);
    EXPECT_DOUBLE_EQ(d.loadSeconds, 1.0);
    // Settings are text, and the conversion makes typed values of them: "-5" becomes the number -5
    // and "0.25" a quarter of a second.
    s.simulatedAdFill = "display-fail";
    s.simulatedAdErrorCode = "-5";
    s.simulatedAdLoadSeconds = "0.25";
    const SimulatedAdConfig c = SimulatedAdConfigFrom(s, true);
    EXPECT_EQ(c.fill, SimulatedFill::DisplayFail);
    EXPECT_EQ(c.errorCode, -5);
    EXPECT_DOUBLE_EQ(c.loadSeconds, 0.25);
    EXPECT_TRUE(c.japanese);
}

// --- The game in the headless mode ----------------------------------------------

// Records the application pause notifications with the frame they came in.
class PauseProbe final : public Behaviour {
public:
    const char* ClassName() const override { return "PauseProbe"; }
    std::vector<std::string> heard;
    std::function<void()> onUpdate;
    // Stamps the frame count at the moment of the call, so "pause @62" and "resume @62" together
    // prove that no frame ran in between.
    void OnApplicationPause(bool paused) override {
        heard.push_back(std::string(paused ? "pause @" : "resume @") + std::to_string(engine().time.frameCount));
    }
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

// The game as the headless front end builds it, with a probe that lives
// through scene loads.
struct Game {
    std::unique_ptr<Engine> engine;
    // Refers to the engine, so it is declared after it and destroyed before it.
    std::unique_ptr<HeadlessSession> session;
    // Owned by the engine through its object, and valid throughout because that object is kept
    // across scene loads.
    PauseProbe* probe = nullptr;

    explicit Game(const std::string& language = "en") {
        // This state is shared by the whole process and outlives an engine, so without the reset
        // one test's progress would leak into the next.
        ResetSharedState();
        Options o;
        // A fixed seed makes each run of the game the same, and the memory store below keeps saved
        // data from passing between runs.
        o.seed = 1;
        o.seedGiven = true;
        o.language = language;
        engine = MakeGameEngine(o, nullptr, std::make_unique<MemoryStoreBackend>());
        session = std::make_unique<HeadlessSession>(*engine);
        GameObject& p = engine->CreateObject("PauseProbe");
        engine->DontDestroyOnLoad(p);
        probe = &p.AddBehaviour<PauseProbe>();
    }
    // Sends one command line and parses the reply. Each reply must be valid JSON, since the parse
    // throws otherwise. The quit flag is not passed on.
    json Ask(const std::string& line) {
        bool quit = false;
        return json::parse(session->Handle(line, quit));
    }
    AdsManager& ads() { return AdsManager::Get(*engine); }
    // The game asks for an ad in its next frame, as a screen would.
    void AskInNextFrame(std::function<void(AdsManager&)> ask) {
        // Replaces the probe's Update hook, so a second ask before the next frame would displace
        // the first.
        probe->onUpdate = [this, ask] {
            // Copies that outlive this lambda, which the next line destroys.
            Game* self = this;
            const std::function<void(AdsManager&)> once = ask;
            // Cleared before the ask runs, so the ad is requested once and not in every later
            // frame.
            self->probe->onUpdate = nullptr;
            once(self->ads());
        };
    }
};

TEST(SimulatedAdsHeadless, AFullScreenAdPausesTheGameAndNoFrameRunsUntilItCloses) {
    Game g;
    // Long enough for the facade to start and for the first loads to finish, as the state checked
    // next confirms.
    g.Ask("frames 61");
    ASSERT_EQ(g.Ask("ads")["ads"]["interstitial"]["state"], "ready");
    g.AskInNextFrame([](AdsManager& a) { a.ShowInterstitial(); });
    // Asks for 30 frames but gets one: 61 have run, the ad opens in the 62nd, and the rest are not
    // made up later.
    const json opened = g.Ask("frames 30");
    EXPECT_EQ(opened["frame"], 62) << "the run stops in the frame that opened the ad";
    EXPECT_EQ(opened["fullScreenAd"], "interstitial");
    EXPECT_EQ(g.probe->heard, std::vector<std::string>{"pause @62"});

    // Both ways of running frames and a tap on a game button are refused while the ad covers the
    // game.
    for (const char* line : {"frames 1", "seconds 1", "tap AtkBtn"})
        EXPECT_EQ(g.Ask(line)["ok"], false) << line;
    EXPECT_EQ(g.engine->time.frameCount, 62u) << "no game frame ran";
    json ads = g.Ask("ads")["ads"];
    EXPECT_EQ(ads["interstitial"]["state"], "showing");
    EXPECT_EQ(ads["onScreen"], "interstitial");
    // The error depends on the kind of ad, not merely on one being open: an interstitial has no
    // reward to give.
    EXPECT_EQ(g.Ask("ad-reward")["error"], "no rewarded video is on screen");

    EXPECT_EQ(g.Ask("ad-close")["ok"], true);
    // The resume comes with the close command itself, not with the next frame, so it still carries
    // frame 62.
    EXPECT_EQ(g.probe->heard, (std::vector<std::string>{"pause @62", "resume @62"}));
    EXPECT_EQ(g.Ask("ad-close")["error"], "no full-screen ad is on screen");
    EXPECT_EQ(g.Ask("frames 1")["frame"], 63);
    ads = g.Ask("ads")["ads"];
    EXPECT_EQ(ads["interstitial"]["state"], "loading") << "closed: the next one loads";
    EXPECT_EQ(ads["onScreen"], nullptr);
}

TEST(SimulatedAdsHeadless, AdRewardPaysTheVideoAndAdClosePaysNothing) {
    Game g;
    g.Ask("frames 61");
    int rewards = 0;
    // The callback counts its calls in `rewards` by reference, so a second payment for the same
    // video would show as a higher number.
    auto showVideo = [&] { g.AskInNextFrame([&rewards](AdsManager& a) { a.ShowRewardedAd([&rewards] { ++rewards; }); }); };

    showVideo();
    EXPECT_EQ(g.Ask("frames 2")["fullScreenAd"], "rewarded");
    EXPECT_EQ(g.Ask("ad-close")["ok"], true);
    // Gives a wrongly paid reward time to arrive and also lets the next video load for the second
    // half.
    g.Ask("frames 61");
    EXPECT_EQ(rewards, 0) << "closed before its end";

    ASSERT_EQ(g.Ask("ads")["ads"]["rewarded"]["state"], "ready");
    showVideo();
    EXPECT_EQ(g.Ask("frames 2")["fullScreenAd"], "rewarded");
    // Finishes the video and closes it in one command, whereas ad-close ends it early and without
    // a reward.
    EXPECT_EQ(g.Ask("ad-reward")["ok"], true);
    EXPECT_EQ(g.Ask("ads")["ads"]["onScreen"], nullptr) << "the video closed after its reward";
    EXPECT_EQ(rewards, 0) << "the reward reaches the game at the next service point";
    g.Ask("frames 1");
    EXPECT_EQ(rewards, 1);
    // Many more frames, to show that the callback is not called again once it has paid.
    g.Ask("frames 120");
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(g.probe->heard.size(), 4u) << "a pause and a resume per video";
}

// `ads` gives the banner's and the rectangle's boxes while they show, in
// pixels, and they are where the network takes its taps.
TEST(SimulatedAdsHeadless, AdsGiveTheBoxesWhereTheBannerAndTheRectangleTakeTaps) {
    struct Case {
        int w, h;
        ScreenInsets insets;
        const char* ad;
        std::array<double, 4> rect;
    } cases[] = {
        {720, 1280, {}, "banner", {65, 1188, 590, 92}},
        {720, 1280, {94, 68, 0, 0}, "banner", {65, 1120, 590, 92}},   // on the home bar
        {768, 1024, {0, 40, 0, 0}, "banner", {148, 910.4, 472, 73.6}},
        {720, 1280, {94, 68, 0, 0}, "mrec", {83, 409, 554, 462}},
        {780, 1688, {}, "mrec", {89.9167, 594.0833, 600.1667, 500.5}},  // 13/12 x, 151 px above the canvas
    };
    for (const Case& c : cases) {
        Game g;
        const ScreenFit fit = ScreenFit::For(c.w, c.h);
        g.engine->SetScreen(c.w, c.h, SafeAreaFor(fit, c.insets));
        g.Ask("frames 61");
        g.Ask("ad-hide banner");
        EXPECT_FALSE(g.Ask("ads")["ads"].contains("bannerRect")) << "hidden, no box";
        g.Ask(std::string("ad-show ") + c.ad);
        g.Ask("frames 1");
        const json ads = g.Ask("ads")["ads"];
        const std::string key = std::string(c.ad) + "Rect";
        ASSERT_TRUE(ads.contains(key)) << ads.dump();
        std::array<double, 4> r{};
        for (int i = 0; i < 4; ++i) {
            r[i] = ads[key][i].get<double>();
            EXPECT_NEAR(r[i], c.rect[i], 0.001) << c.ad << " " << c.w << "x" << c.h << " #" << i;
        }
        // A pixel just inside each edge is the ad's, one just outside is not.
        SimulatedAdNetwork* net = SimulatedAdNetwork::Of(*g.engine);
        const double cx = r[0] + r[2] / 2, cy = r[1] + r[3] / 2;
        const std::array<std::array<double, 2>, 4> edges{{{r[0], cy}, {r[0] + r[2], cy}, {cx, r[1]}, {cx, r[1] + r[3]}}};
        for (const auto& p : edges) {
            for (double step : {-1.0, 1.0}) {
                // Move one pixel towards the centre (inside) or away from it.
                const double px = p[0] + (p[0] == cx ? 0 : (p[0] < cx ? -step : step));
                const double py = p[1] + (p[1] == cy ? 0 : (p[1] < cy ? -step : step));
                float x = 0, y = 0;
                fit.PixelToCanvas(static_cast<float>(px), static_cast<float>(py), x, y);
                EXPECT_EQ(net->TapAt(x, y, g.engine->SafeRect()), step < 0)
                    << c.ad << " " << c.w << "x" << c.h << " at " << px << "," << py;
            }
        }
    }
}

TEST(SimulatedAdsHeadless, AdFillOffMakesLoadsFailAndTheFacadeBackOff) {
    Game g;
    // Sent before the first frame, so that even the loads made at start-up fail.
    EXPECT_EQ(g.Ask("ad-fill off")["ok"], true);
    g.Ask("frames 61");
    json ads = g.Ask("ads")["ads"];
    EXPECT_EQ(ads["started"], true);
    EXPECT_EQ(ads["banner"], "shown");
    EXPECT_EQ(ads["mrec"], "hidden");
    // One failure so far. The state reads "loading" between attempts too, so the attempt counter
    // is what tells a failed load from a first one.
    EXPECT_EQ(ads["interstitial"], (json{{"state", "loading"}, {"retryAttempt", 1}}));
    EXPECT_EQ(ads["rewarded"], (json{{"state", "loading"}, {"retryAttempt", 1}}));
    // The 2 s wait before the retry and its 1 s load make up these 3 s, so the second failure has
    // arrived by the end.
    g.Ask("seconds 3");
    EXPECT_EQ(g.Ask("ads")["ads"]["rewarded"]["retryAttempt"], 2) << "retried after 2 s, failed again";
    EXPECT_EQ(g.Ask("ad-fill on")["ok"], true);
    // Covers the next wait and the load after it. A success sets the attempt counter back to 0.
    g.Ask("seconds 5");
    ads = g.Ask("ads")["ads"];
    EXPECT_EQ(ads["rewarded"], (json{{"state", "ready"}, {"retryAttempt", 0}}));
    // A missing word, an unknown word and words too many must each be refused rather than ignored.
    for (const char* line : {"ad-fill", "ad-fill maybe", "ad-close now", "ads x"})
        EXPECT_EQ(g.Ask(line)["ok"], false) << line;
}

TEST(SimulatedAdsHeadless, AdShowAndAdHideAskTheFacadeAsAScreenWouldAndTheRewardsAreCounted) {
    Game g;
    // "asked" tells whether the facade took the request, which is separate from "ok", the field
    // for whether the command was well formed.
    EXPECT_EQ(g.Ask("ad-show rewarded")["asked"], false) << "nothing loaded yet";
    g.Ask("frames 61");
    EXPECT_EQ(g.Ask("ad-show rewarded")["asked"], true);
    // No frame has run since the request, so a show that is accepted puts the ad on screen at
    // once.
    EXPECT_EQ(g.Ask("ads")["ads"]["onScreen"], "rewarded");
    EXPECT_EQ(g.Ask("ad-show rewarded")["asked"], false) << "one on screen already";
    EXPECT_EQ(g.Ask("ad-reward")["ok"], true);
    // Needed before counting, because the reward waits for the service point of this frame.
    g.Ask("frames 1");
    EXPECT_EQ(g.Ask("ads")["ads"]["rewardsPaid"], 1);
    EXPECT_EQ(g.Ask("ad-show interstitial")["asked"], true);
    // A pause and a resume from the video, then the interstitial's pause, make three.
    EXPECT_EQ(g.probe->heard.size(), 3u) << "the interstitial paused the game";
    EXPECT_EQ(g.Ask("ad-close")["ok"], true);
    EXPECT_EQ(g.Ask("ads")["ads"]["rewardsPaid"], 1);
    // Only the banner and the rectangle can be hidden. A full-screen ad ends through ad-close or
    // ad-reward, so "ad-hide rewarded" is an error.
    for (const char* line : {"ad-show", "ad-show video", "ad-show rewarded now", "ad-hide", "ad-hide rewarded"})
        EXPECT_EQ(g.Ask(line)["ok"], false) << line;

    // The banner and the rectangle through the facade, as the screens show them.
    SimulatedAdNetwork* net = SimulatedAdNetwork::Of(*g.engine);
    EXPECT_EQ(g.Ask("ad-show mrec")["ok"], true);
    EXPECT_EQ(g.Ask("ad-hide banner")["ok"], true);
    json ads = g.Ask("ads")["ads"];
    EXPECT_EQ(ads["mrec"], "shown");
    EXPECT_EQ(ads["banner"], "hidden");
    // The facade's own account was checked above. These two ask the network itself, so the two
    // views have to agree.
    EXPECT_TRUE(net->mrecShown());
    EXPECT_FALSE(net->bannerShown());
    EXPECT_EQ(g.Ask("ad-hide mrec")["ok"], true);
    EXPECT_EQ(g.Ask("ad-show banner")["ok"], true);
    EXPECT_FALSE(net->mrecShown());
    EXPECT_TRUE(net->bannerShown());
}

TEST(SimulatedAdsHeadless, AdCommandsNeedTheSimulatedNetwork) {
    // A bare engine with neither the game nor a simulated network, so the commands must answer
    // with an error instead of assuming either exists.
    Engine engine{EngineOptions{}};
    HeadlessSession session(engine);
    bool quit = false;
    for (const char* line : {"ad-fill on", "ad-close", "ad-reward"})
        EXPECT_EQ(json::parse(session.Handle(line, quit))["error"], "the ads are not simulated in this game") << line;
    // The command looks for an existing facade and does not make one, unlike AdsManager::Get.
    // Otherwise asking for the state would change it.
    EXPECT_EQ(json::parse(session.Handle("ads", quit))["error"], "there is no ad facade");
    EXPECT_EQ(json::parse(session.Handle("ad-show rewarded", quit))["error"], "there is no ad facade");
}

}  // namespace
}  // namespace topple
