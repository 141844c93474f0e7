// The ad SDK and the HTTP client as the game sees them: what they report
// reaches the game at the frame's service point only, and the ad facade.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "monetisation/ads_manager.h"
#include "platform/engine.h"
#include "platform/services/recording_backends.h"

namespace topple {
namespace {

// Turns an event into its name, a space and its ad unit, so Loaded on u1 becomes "Loaded u1". The
// expected traces below compare these strings exactly.
std::string Describe(const AdEvent& e) { return std::string(AdEventName(e.kind)) + " " + e.adUnitId; }

// Writes what it sees into the world's trace.
class Probe final : public Behaviour {
public:
    const char* ClassName() const override { return "Probe"; }
    std::vector<std::string>* trace = nullptr;
    // Hooks a test may leave empty: each override checks its hook first, so a test sets only the
    // moments it cares about.
    std::function<void()> onAwake, onStart, onUpdate;
    // Kept as a member so that it lives as long as the probe. A handle local to a hook would end
    // the subscription as soon as the hook returned.
    AdSubscription subscription;

    void Awake() override {
        if (onAwake) onAwake();
    }
    void Start() override {
        if (onStart) onStart();
    }
    void Update() override {
        if (onUpdate) onUpdate();
    }
    // Polls a download frame by frame, as a screen would.
    Seq Download(std::string url, std::string* got) {
        // The handle is a local of the coroutine, so ending the sequence early destroys it and
        // thereby cancels the request. `got` is only a pointer and must outlive the sequence.
        HttpRequest r = engine().http.GetText(url);
        co_await Arrival(r);
        *got = r.result().text();
    }
};

// An engine with both recording backends and a scene "S" holding a Probe
// that the test arms before the scene is built.
struct World {
    // Borrowed pointers to backends the engine owns. They are valid only while `engine` is, so a
    // test that resets the engine must not use them afterwards.
    RecordingAdBackend* ads;
    RecordingHttpBackend* net;
    std::unique_ptr<Engine> engine;
    std::vector<std::string> trace;
    // Read each time scene "S" is built, not when the World is made, so a test can set it late or
    // change it between two loads.
    std::function<void(Probe&)> arm;

    explicit World(Settings settings = {}, PictureWorker::Decode decodePicture = nullptr) {
        EngineOptions o;
        o.decodePicture = std::move(decodePicture);
        auto a = std::make_unique<RecordingAdBackend>();
        auto h = std::make_unique<RecordingHttpBackend>();
        ads = a.get();
        net = h.get();
        o.ads = std::move(a);
        o.http = std::move(h);
        o.settings = settings;
        engine = std::make_unique<Engine>(std::move(o));
        engine->RegisterScene("S", [this](Engine& e) {
            Probe& p = e.CreateObject("Probe").AddBehaviour<Probe>();
            p.trace = &trace;
            if (arm) arm(p);
        });
        engine->RegisterScene("Other", [](Engine& e) { e.CreateObject("Other"); });
    }
    Probe& probe() const { return *engine->FindIncludingInactive("Probe")->GetBehaviour<Probe>(); }
    AdSubscription Listen() {
        return engine->ads.Subscribe([this](const AdEvent& e) {
            trace.push_back(Describe(e) + " @" + std::to_string(engine->time.frameCount));
        });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step();
    }
};

// Sets only the kind and the unit and leaves the rest of the event at its defaults.
AdEvent Event(AdEventKind kind, const std::string& unit) {
    AdEvent e;
    e.kind = kind;
    e.adUnitId = unit;
    return e;
}

// --- The service point ------------------------------------------------------

TEST(ServicePoint, ReportsArriveAfterTheSceneLoadAndBeforeStartAdsFirstInOrder) {
    World w;
    // Asked for and answered before any frame runs, so the answer is already waiting when the
    // frame below starts.
    HttpRequest r = w.engine->http.GetBytes("http://host/a");
    w.net->Serve("http://host/a", 200, "A");
    // Two units and three kinds are interleaved, so grouping the reports by unit or by kind would
    // change the expected trace.
    w.ads->Script(Event(AdEventKind::Loaded, "u1"));
    w.ads->Script(Event(AdEventKind::Hidden, "u2"));
    w.ads->Script(Event(AdEventKind::Clicked, "u1"));
    w.arm = [&](Probe& p) {
        // The hooks below copy this lambda because it dies when `arm` returns. What it refers to,
        // `r`, belongs to the test body and lives on.
        auto ready = [&] { return std::string(r.Ready() ? " ready" : " open"); };
        p.onAwake = [&p, &w, ready] {
            w.trace.push_back("Awake");
            // Subscribing as late as Awake still catches events scripted before the scene existed,
            // because the load comes before delivery within the frame.
            p.subscription = w.engine->ads.Subscribe([&w, ready](const AdEvent& e) { w.trace.push_back(Describe(e) + ready()); });
        };
        p.onStart = [&w, ready] { w.trace.push_back("Start" + ready()); };
        p.onUpdate = [&w] { w.trace.push_back("Update"); };
    };
    w.engine->LoadScene("S");
    // LoadScene only asks for the load, which happens in the next frame. LoadSceneNow, used in
    // other tests, does not wait.
    EXPECT_TRUE(w.trace.empty());
    EXPECT_FALSE(r.Ready()) << "answered, but not yet handed over";
    w.Frames(1);
    // The words "open" and "ready" show the order inside one service point: all three ad events
    // are heard while the request is still open, then the HTTP result is handed over, and only
    // then does Start run.
    EXPECT_EQ(w.trace, (std::vector<std::string>{"Awake", "Loaded u1 open", "Hidden u2 open", "Clicked u1 open",
                                                 "Start ready", "Update"}));
    ASSERT_TRUE(r.Ready());
    EXPECT_EQ(r.result().text(), "A");
}

TEST(ServicePoint, AReportWaitsForTheFirstServicePointAfterIt) {
    // Each case makes the SDK report "Displayed x" at some moment around
    // frame 2; the game must hear it at the first service point after.
    struct Case {
        const char* name;
        // Called with scene "S" loaded, a listener in place and no frame run yet, so each case
        // steps to the moment it needs.
        std::function<void(World&)> arrange;
        uint64_t heardInFrame;
    };
    auto displayed = [](World& w) { w.ads->Script(Event(AdEventKind::Displayed, "x")); };
    const Case cases[] = {
        {"between frames 1 and 2", [&](World& w) { w.Frames(1), displayed(w); }, 2},
        {"during an Update of frame 2",
         [&](World& w) {
             // Update comes after the service point of its own frame, so the report waits for
             // frame 3. The check for frame 2 keeps later Updates from reporting again.
             w.probe().onUpdate = [&w, displayed] {
                 if (w.engine->time.frameCount == 2) displayed(w);
             };
         },
         3},
        {"while frame 2's reports are delivered",
         [&](World& w) {
             w.Frames(1);
             w.ads->Script(Event(AdEventKind::Clicked, "first"));
             // A report made from inside a listener does not join the delivery in progress:
             // "first" is heard in frame 2 and "x" in frame 3. Testing the unit keeps "x" from
             // setting off another report when it arrives.
             w.probe().subscription = w.engine->ads.Subscribe([&w, displayed](const AdEvent& e) {
                 if (e.adUnitId == "first") displayed(w);
             });
         },
         3},
        {"while the scene loaded in frame 2 wakes",
         [&](World& w) {
             w.Frames(1);
             // The reload builds a new probe with this hook. It wakes during the load, ahead of
             // frame 2's service point, so its report is still heard in frame 2.
             w.arm = [&w, displayed](Probe& p) { p.onAwake = [&w, displayed] { displayed(w); }; };
             w.engine->LoadScene("S");
         },
         2},
    };
    for (const Case& c : cases) {
        World w;
        w.engine->LoadSceneNow("S");
        // Declared after `w`, so it is destroyed before the World its callback writes to.
        AdSubscription listening = w.Listen();
        c.arrange(w);
        while (w.engine->time.frameCount < 4) w.Frames(1);
        std::vector<std::string> heard;
        // The traces may hold other events, such as "Clicked first" in the third case, so only the
        // "Displayed" lines are compared.
        for (const std::string& t : w.trace)
            if (t.rfind("Displayed", 0) == 0) heard.push_back(t);
        // Comparing with a one-element list checks both the frame and that the event came once.
        // The loop above runs through frame 4, so a repeat in the frame after the expected one
        // would show.
        EXPECT_EQ(heard, std::vector<std::string>{"Displayed x @" + std::to_string(c.heardInFrame)}) << c.name;
    }
}

TEST(ServicePoint, ListenersHearEachEventOnceUntilTheirSubscriptionEnds) {
    World w;
    std::vector<std::string> second;
    AdSubscription a = w.Listen();
    // The lambda refers to `b` inside b's own initialiser. That works because it is first called
    // during a later Step, when `b` is complete.
    AdSubscription b = w.engine->ads.Subscribe([&](const AdEvent& e) {
        second.push_back(Describe(e));
        if (e.kind == AdEventKind::Hidden) b.Cancel();  // ends itself mid-delivery
    });
    // Both events go into one delivery with Hidden first, so cancelling on Hidden must also stop
    // the Clicked that is already queued behind it.
    w.ads->Script(Event(AdEventKind::Hidden, "u"));
    w.ads->Script(Event(AdEventKind::Clicked, "u"));
    w.Frames(1);
    EXPECT_EQ(w.trace, (std::vector<std::string>{"Hidden u @1", "Clicked u @1"}));
    EXPECT_EQ(second, std::vector<std::string>{"Hidden u"});
    EXPECT_FALSE(b.active());
    {
        // A move carries the subscription over and leaves `a` inactive. The end of this block
        // destroys `moved`, which ends the listening.
        AdSubscription moved = std::move(a);
        EXPECT_TRUE(moved.active());
        EXPECT_FALSE(a.active());
    }
    w.ads->Script(Event(AdEventKind::Clicked, "u"));
    w.Frames(1);
    EXPECT_EQ(w.trace.size(), 2u) << "a dropped subscription hears nothing";
    AdSubscription outlives = w.Listen();
    // The handle outlives the engine here: it must report itself inactive, and its destructor
    // still runs at the end of the test.
    w.engine.reset();
    EXPECT_FALSE(outlives.active());
}

// --- Ads ----------------------------------------------------------------------

TEST(Ads, ReadinessIsTheSdksAnswerAtTheLastServicePoint) {
    World w;
    w.engine->ads.LoadRewarded("rw");
    w.engine->ads.LoadInterstitial("in");
    w.ads->Script(Event(AdEventKind::Loaded, "rw"));
    EXPECT_FALSE(w.engine->ads.IsRewardedReady("rw")) << "loaded in the SDK, not yet in the game";
    w.Frames(1);
    EXPECT_TRUE(w.engine->ads.IsRewardedReady("rw"));
    EXPECT_FALSE(w.engine->ads.IsInterstitialReady("in"));
    EXPECT_FALSE(w.engine->ads.IsInterstitialReady("rw")) << "each format asks its own";
    // Showing uses the ad up, but the game's answer is refreshed only at a service point, so it
    // stays true for the rest of this frame.
    w.engine->ads.ShowRewarded("rw");
    EXPECT_TRUE(w.engine->ads.IsRewardedReady("rw")) << "until the next service point";
    w.Frames(1);
    EXPECT_FALSE(w.engine->ads.IsRewardedReady("rw"));
    // Commands to the SDK are not held back like reports. They are recorded in the order made, and
    // asking about readiness adds no entry.
    EXPECT_EQ(w.ads->calls, (std::vector<std::string>{"LoadRewarded rw", "LoadInterstitial in", "ShowRewarded rw"}));
}

TEST(Ads, TheFacadeShowsAndHidesWithTheConfiguredUnits) {
    Settings s;
    // The two ids differ, so passing the banner's unit to the rectangle, or the reverse, would
    // fail the comparison below.
    s.bannerAdUnitId = "b00000000000000b";
    s.mrecAdUnitId = "e00000000000000e";
    World w(s);
    AdsManager& ads = AdsManager::Get(*w.engine);
    ads.ShowBanner();
    ads.ShowRectangle();
    ads.HideRectangle();
    ads.HideBanner();
    EXPECT_EQ(w.ads->calls, (std::vector<std::string>{"ShowBanner b00000000000000b", "ShowMrec e00000000000000e",
                                                      "HideMrec e00000000000000e", "HideBanner b00000000000000b"}));
}

TEST(Ads, OneFacadePerEngineSurvivingSceneLoads) {
    World w, other;
    w.engine->LoadSceneNow("S");
    // The first Get makes the facade and later ones find it again, so the address serves as its
    // identity.
    AdsManager* first = &AdsManager::Get(*w.engine);
    EXPECT_EQ(&AdsManager::Get(*w.engine), first);
    // Changes scene both ways, at once and through a frame, because the facade has to survive
    // either.
    w.engine->LoadSceneNow("Other");
    w.engine->LoadScene("S");
    w.Frames(1);
    EXPECT_EQ(&AdsManager::Get(*w.engine), first);
    // The facade must also be found on a live object in the engine, which a matching address alone
    // would not prove.
    EXPECT_EQ(w.engine->FindIncludingInactive("AdsManager")->GetBehaviour<AdsManager>(), first);
    AdsManager& second = AdsManager::Get(*other.engine);
    EXPECT_NE(&second, first);
    second.ShowBanner();
    EXPECT_TRUE(w.ads->calls.empty()) << "each facade talks to its own engine's SDK";
    EXPECT_EQ(other.ads->Count("ShowBanner " + other.engine->settings.bannerAdUnitId), 1);
}

// --- HTTP ---------------------------------------------------------------------

HttpResult Answer(int status, const std::string& body) {
    // Copies the body by its iterators, so zero bytes inside it are kept.
    HttpResult r;
    r.status = status;
    r.body.assign(body.begin(), body.end());
    return r;
}

// Leaves status and body at their defaults, which the cases below expect as 0 and empty.
HttpResult Failure(HttpError e) {
    HttpResult r;
    r.error = e;
    return r;
}

TEST(Http, ARequestIsReadyAtTheServicePointWithWhatTheServerGave) {
    // The length is given because constructing from the literal alone would stop at the zero byte
    // and keep just "a".
    const std::string zero("a\0b", 3);
    struct Case {
        const char* name;
        bool servedBeforeTheRequest;
        HttpResult served;
        // The limit is inclusive: with a maximum of 8, a body of 8 bytes arrives whole. One of 9
        // becomes TooLarge, and its status 200 and body are dropped rather than cut short.
        size_t maxBytes;
        HttpError error;
        int status;
        std::string body;
        // Needs more than the absence of an error: the 404 case has HttpError::None and a body,
        // yet is not ok, while 200 and 204 are.
        bool ok;
    } cases[] = {
        {"bytes with a zero", false, Answer(200, zero), 16, HttpError::None, 200, zero, true},
        {"served before asked", true, Answer(204, ""), 16, HttpError::None, 204, "", true},
        {"not found keeps its body", false, Answer(404, "gone"), 16, HttpError::None, 404, "gone", false},
        {"exactly the limit", false, Answer(200, "12345678"), 8, HttpError::None, 200, "12345678", true},
        {"past the limit", false, Answer(200, "123456789"), 8, HttpError::TooLarge, 0, "", false},
        {"timeout", false, Failure(HttpError::Timeout), 16, HttpError::Timeout, 0, "", false},
        {"no network", true, Failure(HttpError::NoNetwork), 16, HttpError::NoNetwork, 0, "", false},
    };
    for (const Case& c : cases) {
        World w;
        const std::string url = "https://host/item";
        if (c.servedBeforeTheRequest) w.net->Serve(url, c.served);
        HttpLimits limits;
        limits.maxBytes = c.maxBytes;
        HttpRequest r = w.engine->http.GetBytes(url, limits);
        if (!c.servedBeforeTheRequest) w.net->Serve(url, c.served);
        // Holds for both orders of serving: even an answer that was waiting before the request is
        // not visible until the next frame.
        EXPECT_FALSE(r.Ready()) << c.name;
        EXPECT_TRUE(r.Pending()) << c.name;
        w.Frames(1);
        ASSERT_TRUE(r.Ready()) << c.name;
        EXPECT_FALSE(r.Pending()) << c.name;
        EXPECT_EQ(r.result().error, c.error) << c.name;
        EXPECT_EQ(r.result().status, c.status) << c.name;
        EXPECT_EQ(r.result().text(), c.body) << c.name;
        EXPECT_EQ(r.result().ok(), c.ok) << c.name;
        EXPECT_EQ(w.engine->http.pendingCount(), 0u) << c.name;
    }
}

TEST(Http, TheRequestCarriesItsKindAndLimitsToTheClient) {
    World w;
    HttpLimits limits;
    limits.connectTimeoutSeconds = 2;
    limits.totalTimeoutSeconds = 5;
    limits.maxBytes = 100;
    HttpRequest t = w.engine->http.GetText("http://host/t", limits);
    HttpRequest b = w.engine->http.GetBytes("http://host/b");
    // Looked up by URL and null if no such request was made, hence the assertion before the fields
    // are read.
    const HttpGet* text = w.net->LastRequest("http://host/t");
    const HttpGet* bytes = w.net->LastRequest("http://host/b");
    ASSERT_TRUE(text && bytes);
    EXPECT_EQ(text->body, HttpBody::Text);
    EXPECT_EQ(text->limits.connectTimeoutSeconds, 2);
    EXPECT_EQ(text->limits.totalTimeoutSeconds, 5);
    EXPECT_EQ(text->limits.maxBytes, 100u);
    EXPECT_EQ(bytes->body, HttpBody::Bytes);
    EXPECT_EQ(w.net->calls, (std::vector<std::string>{"Get http://host/t", "Get http://host/b"}));
}

TEST(Http, CancellingDropsTheResult) {
    enum class How { Cancel, DropTheHandle, MoveAnotherOverIt };
    struct Case {
        const char* name;
        How how;
        bool answeredFirst;  // the client answered before it heard of the cancel
    } cases[] = {
        {"cancel an open request", How::Cancel, false},
        {"cancel an answered one", How::Cancel, true},
        {"drop the handle", How::DropTheHandle, false},
        {"drop an answered one", How::DropTheHandle, true},
        {"assign over it", How::MoveAnotherOverIt, true},
    };
    for (const Case& c : cases) {
        World w;
        const std::string url = "http://host/x";
        // Held through a pointer so that one case can destroy the handle in the middle of the
        // test.
        auto r = std::make_unique<HttpRequest>(w.engine->http.GetText(url));
        if (c.answeredFirst) w.net->Serve(url, 200, "late");
        switch (c.how) {
            case How::Cancel: r->Cancel(); break;
            case How::DropTheHandle: r.reset(); break;
            // The old request is cancelled by the assignment, while the new one stays open. That
            // is why this case alone expects a count of 1 below.
            case How::MoveAnotherOverIt: *r = w.engine->http.GetText("http://host/other"); break;
        }
        // Exactly one cancel reaches the client, even when it had already answered, because the
        // game had not yet been handed that answer.
        EXPECT_EQ(std::count(w.net->calls.begin(), w.net->calls.end(), "Cancel " + url), 1) << c.name;
        // Answers the same URL again after the cancel, to show that a late result finds no one
        // waiting.
        w.net->Serve(url, 200, "late");
        w.Frames(2);
        // After an assignment `r` stands for the other request, which is never served, so not
        // being ready is right there too.
        if (r) EXPECT_FALSE(r->Ready()) << c.name;
        EXPECT_EQ(w.net->openCount(), c.how == How::MoveAnotherOverIt ? 1u : 0u) << c.name;
        EXPECT_EQ(w.engine->http.pendingCount(), c.how == How::MoveAnotherOverIt ? 1u : 0u) << c.name;
    }
    World w;
    HttpRequest done = w.engine->http.GetText("http://host/y");
    w.net->Serve("http://host/y", 200, "kept");
    w.Frames(1);
    // Cancelling after the handover keeps the result and tells the client nothing, so the call
    // list below holds the Get alone.
    done.Cancel();
    EXPECT_EQ(done.result().text(), "kept") << "a request that is Ready has nothing left to cancel";
    EXPECT_EQ(w.net->calls, std::vector<std::string>{"Get http://host/y"});
    HttpRequest open = w.engine->http.GetText("http://host/z");
    w.engine.reset();
    open.Cancel();  // the engine went first: nothing to tell
    EXPECT_FALSE(open.Ready());
}

TEST(Http, ASequenceWaitsFrameByFrameAndItsSceneEndingCancels) {
    World w;
    std::string got;
    w.engine->LoadSceneNow("S");
    w.probe().StartSequence("Download", w.probe().Download("http://host/news", &got));
    w.Frames(3);
    EXPECT_EQ(got, "");
    w.net->Serve("http://host/news", 200, "hello");
    // Serving does not resume the sequence. It continues within the next frame, after the service
    // point has made the request ready.
    EXPECT_EQ(got, "");
    w.Frames(1);
    EXPECT_EQ(got, "hello");

    w.probe().StartSequence("Download", w.probe().Download("http://host/slow", &got));
    // The slow request is never served, so only the end of the scene can finish it: the probe
    // goes, its sequence goes with it, and the dropped handle sends the cancel.
    w.engine->LoadScene("Other");
    w.Frames(1);
    EXPECT_EQ(w.net->calls.back(), "Cancel http://host/slow");
    EXPECT_EQ(w.engine->http.pendingCount(), 0u);
}

// --- Pictures -------------------------------------------------------------------

// A picture decoder the test holds: each decode waits until the test lets
// it go, then gives a picture as wide as the file is long. A decode called
// on the game's own thread is not held (it would hang the test) but noted.
struct HeldDecoder {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int entered = 0;
    std::atomic<bool> onGameThread{false};
    const std::thread::id game = std::this_thread::get_id();

    PictureWorker::Decode Decode() {
        return [this](const std::vector<uint8_t>& bytes, const PictureLimits& limits, std::string& error) {
            if (std::this_thread::get_id() == game) {
                std::lock_guard<std::mutex> lock(mutex);
                onGameThread = true;
                changed.notify_all();
            } else {
                std::unique_lock<std::mutex> lock(mutex);
                ++entered;
                changed.notify_all();
                changed.wait(lock, [this] { return open; });
            }
            return PictureFromRgba(static_cast<int>(bytes.size()), 1, std::vector<uint8_t>(bytes.size() * 4, 9), limits,
                                   error);
        };
    }
    // Waits (without a time limit: the worker must take it) until `n`
    // decodes have begun, or one ran on the game's thread.
    void AwaitEntered(int n) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return entered >= n || onGameThread; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

// Frames until `r` is Ready, with real time between them for the worker;
// false after a generous cap.
bool StepUntilReady(World& w, const HttpRequest& r) {
    for (int i = 0; i < 20000 && !r.Ready(); ++i) {
        w.Frames(1);
        if (!r.Ready()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return r.Ready();
}

TEST(Http, APicturesDecodeNeverHoldsAServicePoint) {
    HeldDecoder held;
    World w({}, held.Decode());
    std::vector<std::string> delivered;
    w.engine->http.onDelivered = [&](HttpRequestId, const HttpResult& r, HttpBody body) {
        delivered.push_back(std::string(body == HttpBody::Picture ? "picture " : "text ") + HttpErrorName(r.error) +
                            " @" + std::to_string(w.engine->time.frameCount));
    };
    HttpRequest picture = w.engine->http.GetPicture("https://host/p.png");
    w.net->Serve("https://host/p.png", 200, "12345");
    w.Frames(1);
    held.AwaitEntered(1);
    // The worker holds the decode; frames go on, and other answers with them.
    HttpRequest text = w.engine->http.GetText("https://host/t");
    w.net->Serve("https://host/t", 200, "news");
    w.Frames(3);
    EXPECT_FALSE(held.onGameThread);
    EXPECT_FALSE(picture.Ready());
    EXPECT_TRUE(picture.Pending());
    EXPECT_TRUE(text.Ready());
    EXPECT_EQ(w.engine->http.pendingCount(), 1u);
    EXPECT_EQ(delivered, std::vector<std::string>{"text None @2"});
    held.Release();
    ASSERT_TRUE(StepUntilReady(w, picture));
    ASSERT_TRUE(picture.result().ok());
    ASSERT_TRUE(picture.result().picture);
    EXPECT_EQ(picture.result().picture->width, 5);
    EXPECT_TRUE(picture.result().body.empty());
    EXPECT_EQ(w.engine->http.pendingCount(), 0u);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1], "picture None @" + std::to_string(w.engine->time.frameCount))
        << "heard at the service point of the frame it became Ready in";
}

TEST(Http, APictureCancelledOrOverItsLimitsWhileDecodedIsNeverDelivered) {
    HeldDecoder held;
    World w({}, held.Decode());
    int delivered = 0;
    w.engine->http.onDelivered = [&](HttpRequestId, const HttpResult&, HttpBody) { ++delivered; };
    auto first = std::make_unique<HttpRequest>(w.engine->http.GetPicture("https://host/1.png"));
    auto queued = std::make_unique<HttpRequest>(w.engine->http.GetPicture("https://host/2.png"));
    PictureLimits narrow;
    narrow.maxSide = 3;
    HttpRequest wide = w.engine->http.GetPicture("https://host/3.png", {}, narrow);
    w.net->Serve("https://host/1.png", 200, "ab");
    w.net->Serve("https://host/2.png", 200, "cd");
    w.net->Serve("https://host/3.png", 200, "wxyz");
    w.Frames(1);
    held.AwaitEntered(1);
    first.reset();   // while it is being decoded
    queued.reset();  // while it waits for the worker
    EXPECT_EQ(w.engine->http.pendingCount(), 1u);
    held.Release();
    ASSERT_TRUE(StepUntilReady(w, wide));
    EXPECT_EQ(wide.result().error, HttpError::BadPicture);
    EXPECT_EQ(wide.result().message, "the picture's size 4x1 is over the limit");
    EXPECT_FALSE(wide.result().picture);
    w.Frames(2);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(w.engine->http.pendingCount(), 0u);
}

TEST(Http, TheEngineGoesWhileAPictureIsDecoded) {
    HeldDecoder held;
    auto w = std::make_unique<World>(Settings{}, held.Decode());
    int delivered = 0;
    w->engine->http.onDelivered = [&](HttpRequestId, const HttpResult&, HttpBody) { ++delivered; };
    HttpRequest held1 = w->engine->http.GetPicture("https://host/1.png");
    HttpRequest queued = w->engine->http.GetPicture("https://host/2.png");
    w->net->Serve("https://host/1.png", 200, "ab");
    w->net->Serve("https://host/2.png", 200, "cd");
    w->Frames(1);
    held.AwaitEntered(1);
    // The worker's decode in progress finishes before the engine is gone.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        held.Release();
    });
    w.reset();
    release.join();
    EXPECT_EQ(delivered, 0);
    EXPECT_FALSE(held1.Ready());
    EXPECT_FALSE(queued.Ready());
}

// --- Without backends -----------------------------------------------------------

TEST(QuietDefaults, RequestsFailAtTheServicePointAndNoAdEverLoads) {
    // No backends are given, so every call below meets the engine's own quiet defaults and has to
    // be harmless.
    Engine e{EngineOptions{}};
    std::vector<AdEvent> heard;
    AdSubscription s = e.ads.Subscribe([&](const AdEvent& ev) { heard.push_back(ev); });
    e.ads.SetSdkKey(e.settings.adSdkKey);
    e.ads.Initialise();
    e.ads.LoadRewarded(e.settings.rewardedAdUnitId);
    e.ads.LoadInterstitial(e.settings.interstitialAdUnitId);
    e.ads.ShowBanner(e.settings.bannerAdUnitId);
    HttpRequest r = e.http.GetText("https://host/");
    EXPECT_FALSE(r.Ready()) << "not inside the request call";
    e.Step();
    ASSERT_TRUE(r.Ready());
    EXPECT_EQ(r.result().error, HttpError::NoNetwork);
    EXPECT_FALSE(r.result().ok());
    // Runs on well past the first frame so that a delayed ad event would be caught as well.
    for (int i = 0; i < 120; ++i) e.Step();
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(e.ads.IsRewardedReady(e.settings.rewardedAdUnitId));
    EXPECT_FALSE(e.ads.IsInterstitialReady(e.settings.interstitialAdUnitId));
}

}  // namespace
}  // namespace topple
