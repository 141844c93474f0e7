// The title's promotion of another game, against a real HTTP server in the
// test (127.0.0.1, a port the system picks) and the game's own HTTP client:
// the panel with its picture, the server's switch, the Japanese document,
// the flag reading rules, every fault ending with nothing shown while the
// title keeps answering, and the once-per-run rule. Then the documents'
// reader and the picture decoder on their own, and a picture on screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include "local_http_server.h"
#include "menus/title.h"
#include "menus/title_scene.h"
#include "monetisation/my_app_ad.h"
#include "monetisation/promotion_documents.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/fader.h"
#include "platform/render/font.h"
#include "platform/picture.h"
#include "platform/render/screenshot.h"
#include "platform/services/curl_http.h"
#include "presentation/art/art.h"
#include "state/save_data.h"
#include "state/shared_state.h"

namespace topple {
namespace {

using test_net::Fixed;
using test_net::TestServer;

// Runs the title's promotion from end to end: a local server gives a JSON document and a picture,
// the game's HTTP client fetches them, and the panel opens or the promotion ends with a reason.
// Each test sets the server's replies, visits the title and steps the engine until the promotion
// settles, then reads its state, the panel and the server's request counts. PromoWorld holds all
// this; its Start begins a new run and must come before a visit that needs changed settings. The
// last tests call the document readers and the picture decoder directly, without a server.
const std::string kDocPath = "/myAppAd/zorbelAd";
const std::string kAndroidLink = "https://apps.example/android/block-buddies";
const std::string kIosLink = "itms-apps://apps.example/ios/block-buddies";

// The image writers hand over their output through this callback, possibly in several pieces, so
// each piece is added to the end of the vector passed as context.
void Collect(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// A picture of w x h pixels: its left half red, its right half blue.
std::vector<uint8_t> Pixels(int w, int h) {
    // Widened to size_t before multiplying, so the byte count is not worked out in int.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            // Whole-number halving: with a width of 300, columns 0 to 149 are red and 150 to 299
            // blue.
            const bool left = x < w / 2;
            p[0] = left ? 230 : 20, p[1] = 30, p[2] = left ? 20 : 220, p[3] = 255;
        }
    return rgba;
}
std::vector<uint8_t> Png(int w, int h) {
    std::vector<uint8_t> out;
    const std::vector<uint8_t> rgba = Pixels(w, h);
    // The last argument is the length of a row in bytes, four for each pixel.
    stbi_write_png_to_func(Collect, &out, w, h, 4, rgba.data(), w * 4);
    return out;
}
std::vector<uint8_t> Jpeg(int w, int h) {
    std::vector<uint8_t> out;
    const std::vector<uint8_t> rgba = Pixels(w, h);
    stbi_write_jpg_to_func(Collect, &out, w, h, 4, rgba.data(), 95);
    // The last argument is the JPEG quality. Compression is lossy, so pixels read back from this
    // picture need not match exactly.
    return out;
}
// Built from a range and not from a C string, so zero bytes inside a picture do not cut the reply
// short.
std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// The switch goes in as raw JSON, so a caller chooses its type: true gives a boolean and "\"yes\""
// a string. The links are put between quotes without escaping, so they must not hold a quote or a
// backslash themselves.
std::string PanelJson(const std::string& adKey, const std::string& picture, const std::string& android = kAndroidLink) {
    return R"({"adKey": )" + adKey + R"(, "iosUrl": ")" + kIosLink + R"(", "androidUrl": ")" + android +
           R"(", "imgUrl": ")" + picture + R"("})";
}

// The title in a game whose promotion server is the test's.
struct PromoWorld {
    // Declared before the engine and so destroyed after it: the server is still there while the
    // engine's requests are shut down.
    TestServer server;
    std::unique_ptr<Engine> engine;
    std::string baseUrl;
    // The last value caps the document at 65536 bytes. The title's builder copies these limits at
    // each load, so a change takes effect from the next visit.
    HttpLimits documentLimits{2, 5, 64 * 1024};

    explicit PromoWorld(const std::string& language = "en", bool tutorialDone = true) {
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(v);
        baseUrl = server.Url("/");
        Start(language, tutorialDone);
    }
    // A new run of the game (the once-per-run flag starts false again).
    void Start(const std::string& language = "en", bool tutorialDone = true) {
        engine.reset();
        ResetSharedState();
        EngineOptions o;
        o.language = language;
        o.http = std::make_unique<CurlHttpBackend>();
        o.settings.promotionBaseUrl = baseUrl;
        engine = std::make_unique<Engine>(std::move(o));
        RegisterGameArt();  // the title is drawn
        if (tutorialDone) SaveData::SetTutorialDone(engine->store);
        engine->RegisterScene("Title", [this](Engine& e) {
            BuildTitleScene(e);
            // Before the title starts, and with it the first request.
            e.FindIncludingInactive("Title")->GetBehaviour<MyAppAd>()->documentLimits = documentLimits;
        });
        engine->RegisterScene("Elsewhere", [](Engine&) {});
    }
    void Visit() {
        engine->LoadSceneNow("Title");
        engine->Step();
    }
    void Leave() {
        engine->LoadSceneNow("Elsewhere");
        engine->Step();
    }
    MyAppAd& ad() const { return *engine->FindIncludingInactive("Title")->GetBehaviour<MyAppAd>(); }
    GameObject& Obj(const std::string& name) const {
        GameObject* o = engine->FindIncludingInactive(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    bool PanelShown() const { return Obj("MyAppAdPanel").ActiveInHierarchy(); }
    bool Press(const std::string& name) { return engine->PressButton(Obj(name)); }

    // Frames, paced a little, until the promotion has shown its panel or
    // ended; every frame the title's sound switch is pressed and must have
    // answered in that very frame. False after a generous cap.
    bool Settle() {
        // With a pause of 2 ms a frame, the cap comes after at least 20 seconds.
        for (int i = 0; i < 10000; ++i) {
            const PromotionState s = ad().state();
            // Both conditions are needed: the promotion must have reached an end, and no request
            // may be left that could still change something.
            if ((s == PromotionState::Shown || s == PromotionState::Done) && engine->http.pendingCount() == 0) return true;
            // Each press flips the stored flag, which reads as 1 when nothing is stored. Taken
            // before the press, it must differ after a single step.
            const int before = engine->store.GetInt(SaveData::kSoundFlag, 1);
            if (!Press("SoundBtn")) return false;
            engine->Step();
            EXPECT_NE(engine->store.GetInt(SaveData::kSoundFlag, 1), before) << "the title did not answer in frame " << i;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
};

TEST(Promotion, ThePanelShowsTheServersPictureAndOpensTheStoreLinkOnce) {
    PromoWorld w;
    ASSERT_TRUE(w.server.ok());
    w.server.SetReply(kDocPath, Fixed("200 OK", PanelJson("true", w.server.Url("/promo.png"))));
    w.server.SetReply("/promo.png", Fixed("200 OK", Text(Png(300, 430))));
    w.Visit();
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.ad().state(), PromotionState::Shown) << w.ad().lastFailure();
    ASSERT_TRUE(w.PanelShown());
    const auto& picture = w.Obj("RawImg").image->picture;
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 300);
    EXPECT_EQ(picture->height, 430);
    // Fitted into the panel's box, keeping its shape.
    EXPECT_NEAR(w.Obj("RawImg").rectWidth / w.Obj("RawImg").rectHeight, 300.f / 430.f, 1e-3f);
    EXPECT_EQ(w.ad().androidUrl, kAndroidLink);
    EXPECT_EQ(w.ad().iosUrl, kIosLink);

    // The picture on screen: red on its left, blue on its right.
    std::string error;
    // The title has text, so the fonts are loaded before the scene is drawn.
    ASSERT_TRUE(FontLibrary::Get().LoadFromAssets(FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR), &error)) << error;
    std::vector<unsigned char> rgba;
    ASSERT_TRUE(RenderToRgba(w.engine->BuildDrawList(), 360, 640, rgba));
    const auto at = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * 360 + x) * 4]; };
    // Of 360 columns, 120 lies left of the middle and 240 right of it. The bounds leave some room
    // around the painted values: red 230 must stay above 200, and the other half's blue 220 above
    // 190.
    EXPECT_GT(at(120, 330)[0], 200);
    EXPECT_LT(at(120, 330)[2], 60);
    EXPECT_GT(at(240, 330)[2], 190);
    EXPECT_LT(at(240, 330)[0], 60);

    // Empties the list of opened links, so what is read after the tap comes from the tap alone.
    w.engine->system.TakeOpened();
    ASSERT_TRUE(w.Press("RawImg"));
    EXPECT_EQ(w.engine->system.TakeOpened(), std::vector<std::string>{kAndroidLink});
    EXPECT_FALSE(w.PanelShown());
    // This flag is what stops the panel for the rest of the run; resetting the shared state in
    // Start clears it.
    EXPECT_TRUE(Shared().MyAppAd.OpenedAdFlag);

    // Not again in this run: a match and back asks the server nothing.
    w.Leave();
    w.Visit();
    w.engine->Step();
    EXPECT_EQ(w.server.Requested(kDocPath), 1);
    EXPECT_FALSE(w.PanelShown());

    // A new run asks again, and on an Apple device the tap opens its store.
    w.Start();
    // Set after Start, because a new run makes a new engine with its own system.
    w.engine->system.platform = DevicePlatform::Ios;
    w.Visit();
    ASSERT_TRUE(w.Settle());
    ASSERT_TRUE(w.PanelShown());
    // The server outlives the run, so its count goes on from 1 to 2.
    EXPECT_EQ(w.server.Requested(kDocPath), 2);
    ASSERT_TRUE(w.Press("RawImg"));
    EXPECT_EQ(w.engine->system.TakeOpened(), std::vector<std::string>{kIosLink});
}

TEST(Promotion, TheCloseButtonEndsItForTheRunAndAJpegPictureShowsToo) {
    PromoWorld w;
    ASSERT_TRUE(w.server.ok());
    w.server.SetReply(kDocPath, Fixed("200 OK", PanelJson("true", w.server.Url("/promo.jpg"))));
    w.server.SetReply("/promo.jpg", Fixed("200 OK", Text(Jpeg(64, 96))));
    w.Visit();
    ASSERT_TRUE(w.Settle());
    ASSERT_TRUE(w.PanelShown()) << w.ad().lastFailure();
    ASSERT_TRUE(w.Press("MyAppAdCloseBtn"));
    EXPECT_FALSE(w.PanelShown());
    // Closing sets the same flag as following the link, though no link is opened.
    EXPECT_TRUE(Shared().MyAppAd.OpenedAdFlag);
    EXPECT_TRUE(w.engine->system.TakeOpened().empty());
    w.Leave();
    w.Visit();
    // Idle means this visit's promotion never began; one that began and ended would read Done.
    EXPECT_EQ(w.ad().state(), PromotionState::Idle);
    EXPECT_EQ(w.engine->http.pendingCount(), 0u);
}

TEST(Promotion, NothingIsAskedBeforeTheTutorialIsDoneOrWithoutAServer) {
    {
        PromoWorld w("en", false);
        ASSERT_TRUE(w.server.ok());
        w.Visit();
        w.engine->Step();
        EXPECT_EQ(w.ad().state(), PromotionState::Idle);
        EXPECT_EQ(w.engine->http.pendingCount(), 0u);
    }
    {
        PromoWorld w;
        w.baseUrl = "";
        // The constructor has already started a run with the server's address, so a second Start
        // is needed for the empty one to count.
        w.Start();
        w.Visit();
        // Without an address the promotion does begin and ends at once, so it reads Done; before
        // the tutorial is done it stays Idle.
        EXPECT_EQ(w.ad().state(), PromotionState::Done);
        EXPECT_EQ(w.engine->http.pendingCount(), 0u);
        EXPECT_FALSE(w.PanelShown());
    }
}

TEST(Promotion, AJapaneseDeviceAsksForTheJapaneseDocument) {
    PromoWorld w("ja");
    ASSERT_TRUE(w.server.ok());
    // The switch is off, so the empty picture address is never used.
    w.server.SetReply(kDocPath + "?lang=ja", Fixed("200 OK", PanelJson("false", "")));
    w.Visit();
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.server.Requested(kDocPath + "?lang=ja"), 1);
    // The server counts a path with its query apart from the bare path, so 0 shows the plain
    // document was not asked for as well.
    EXPECT_EQ(w.server.Requested(kDocPath), 0);
    // A promotion switched off by the server is a normal end and leaves no failure text.
    EXPECT_EQ(w.ad().lastFailure(), "");
}

// The switch read every way the server may write it: on, the picture is
// fetched and shown; off, no picture is asked for, and the next visit asks
// for the document again.
TEST(Promotion, TheServersSwitchReadsAsAFlag) {
    struct Case {
        const char* adKey;
        bool shown;
    };
    // Numbers count as on unless they are zero, so "-2" and "0.5" are on and "0.0" is off. Words
    // in quotes are read without regard to case.
    const std::vector<Case> cases = {
        {"true", true}, {"1", true}, {"-2", true}, {"0.5", true}, {"\"TRUE\"", true}, {"\"True\"", true},
        {"false", false}, {"0", false}, {"0.0", false}, {"\"false\"", false}, {"\"FALSE\"", false},
    };
    // All the cases share one run. That works because no case taps or closes the panel, so the
    // once-per-run flag stays false and each visit asks again.
    PromoWorld w;
    ASSERT_TRUE(w.server.ok());
    w.server.SetReply("/promo.png", Fixed("200 OK", Text(Png(40, 40))));
    int documents = 0, pictures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adKey);
        w.server.SetReply(kDocPath, Fixed("200 OK", PanelJson(c.adKey, w.server.Url("/promo.png"))));
        w.Visit();
        ASSERT_TRUE(w.Settle());
        EXPECT_EQ(w.PanelShown(), c.shown) << w.ad().lastFailure();
        EXPECT_EQ(w.server.Requested(kDocPath), ++documents);
        // Adds 1 only for a case that is shown: after the six rows that are on the count is 6, and
        // it stays there through the five that are off, while the documents reach 11.
        pictures += c.shown;
        EXPECT_EQ(w.server.Requested("/promo.png"), pictures);
        EXPECT_FALSE(Shared().MyAppAd.OpenedAdFlag);
        w.Leave();
    }
}

// Each fault ends the promotion with nothing shown and the flag still
// false; the title answers in every frame meanwhile (Settle), and the next
// visit of the title asks again.
TEST(Promotion, EveryFaultEndsQuietlyAndTheNextVisitTriesAgain) {
    PromoWorld w;
    ASSERT_TRUE(w.server.ok());
    // Bound but not listening: connections to it are refused.
    const int closed = socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero, which lets the system pick a free one; getsockname then reads back
    // which it was.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(closed, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    getsockname(closed, reinterpret_cast<sockaddr*>(&a), &len);
    const std::string refused = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";

    const std::string good = w.server.Url("/promo.png");
    std::vector<uint8_t> broken = Png(40, 40);
    // Half a PNG keeps its opening signature, so it is recognised as a PNG and fails only in the
    // decoding.
    broken.resize(broken.size() / 2);
    // Spaces after a JSON object are allowed, so the size is the only thing wrong: 70 * 1024 is
    // 71680 bytes of padding against a cap of 65536.
    const std::string hugeDocument = PanelJson("true", good) + std::string(70 * 1024, ' ');

    struct Case {
        const char* name;
        std::string base;      // "" for the test server
        std::string document;  // the raw reply; "" for a server that never answers
        std::string picture;   // the raw reply to "/promo.png"
        std::string failure;   // how the promotion ended (its first words)
    };
    const std::vector<Case> cases = {
        {"refused connection", refused, "", "", "the document did not arrive: NoNetwork"},
        {"404", "", Fixed("404 Not Found", "no such page"), "", "the document did not arrive: HTTP status 404"},
        {"slower than the timeout", "", "", "", "the document did not arrive: Timeout"},
        {"not JSON", "", Fixed("200 OK", "<html>maintenance</html>"), "", "the document is not a JSON object"},
        {"a JSON array", "", Fixed("200 OK", "[1, 2]"), "", "the document is not a JSON object"},
        {"missing member", "", Fixed("200 OK", R"({"adKey": true, "iosUrl": "", "androidUrl": ")" + kAndroidLink + R"("})"),
         "", "the document has no \"imgUrl\""},
        {"switch not a flag", "", Fixed("200 OK", PanelJson("\"yes\"", good)), "", "\"adKey\" is not a flag"},
        {"over the byte cap", "", Fixed("200 OK", hugeDocument), "", "the document did not arrive: TooLarge"},
        {"picture 404", "", Fixed("200 OK", PanelJson("true", good)), Fixed("404 Not Found", ""),
         "the picture did not arrive: HTTP status 404"},
        {"picture does not decode", "", Fixed("200 OK", PanelJson("true", good)), Fixed("200 OK", Text(broken)),
         "the picture cannot be decoded"},
        {"picture not an image", "", Fixed("200 OK", PanelJson("true", good)), Fixed("200 OK", "GIF89a..."),
         "the picture is neither PNG nor JPEG"},
        {"picture too many pixels", "", Fixed("200 OK", PanelJson("true", good)), Fixed("200 OK", Text(Png(3000, 2))),
         "the picture's size 3000x2 is over the limit"},
        {"picture address not https", "", Fixed("200 OK", PanelJson("true", "ftp://127.0.0.1/promo.png")), "",
         "the picture's address is not an https address"},
        {"store link with a forbidden scheme", "", Fixed("200 OK", PanelJson("true", good, "javascript:alert(1)")), "",
         "the store link is not one the game opens"},
        {"store link empty", "", Fixed("200 OK", PanelJson("true", good, "")), "",
         "the store link is not one the game opens"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.baseUrl = c.base.empty() ? w.server.Url("/") : c.base;
        // Keeps the wait for the silent server short. It is set before the visits, since the
        // title's builder copies the limits.
        w.documentLimits.totalTimeoutSeconds = 0.3;
        w.Start();
        // The slow server reads the request and never answers.
        w.server.SetHang(kDocPath, c.document.empty());
        w.server.SetReply(kDocPath, c.document);
        w.server.SetReply("/promo.png", c.picture);
        // The second visit takes place in the same run and must fail in the same way, which shows
        // that a fault does not use up the run's one showing.
        for (int visit = 1; visit <= 2; ++visit) {
            // The counts add up over all the cases, so each visit is measured from where it began.
            const int before = w.server.Requested(kDocPath);
            w.Visit();
            ASSERT_TRUE(w.Settle());
            EXPECT_EQ(w.ad().state(), PromotionState::Done);
            // Compares only the start of the text, so details after the expected words may vary.
            EXPECT_EQ(w.ad().lastFailure().rfind(c.failure, 0), 0u) << w.ad().lastFailure();
            EXPECT_FALSE(w.PanelShown());
            EXPECT_FALSE(w.Obj("RawImg").image->picture);
            EXPECT_FALSE(Shared().MyAppAd.OpenedAdFlag);
            // A refused connection went to the other port, so this server has nothing to count.
            if (c.base.empty()) EXPECT_EQ(w.server.Requested(kDocPath), before + 1);
            w.Leave();
        }
    }
    // Held open through all the cases, so no other program can take the port and start answering
    // on it.
    close(closed);
}

TEST(Promotion, APictureArrivingAfterThePlayerLeftIsNeverShown) {
    PromoWorld w;
    ASSERT_TRUE(w.server.ok());
    w.server.SetReply(kDocPath, Fixed("200 OK", PanelJson("true", w.server.Url("/hang"))));
    w.Visit();
    // Waits until the server itself has seen the picture's request, so the player leaves during a
    // real download and not before it.
    for (int i = 0; i < 10000 && w.server.Requested("/hang") == 0; ++i) {
        w.engine->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Checked before leaving, because the title and its promotion are gone afterwards.
    ASSERT_EQ(w.ad().state(), PromotionState::FetchingPicture);
    w.Leave();
    EXPECT_EQ(w.engine->http.pendingCount(), 0u) << "leaving the title cancels the download";
    EXPECT_FALSE(Shared().MyAppAd.OpenedAdFlag);
}

TEST(Promotion, ThePanelNeverOpensOverAFadeAndNotAtAllOnceThePlayerIsLeaving) {
    PromoWorld w;
    ASSERT_TRUE(w.server.ok());
    w.server.SetReply(kDocPath, Fixed("200 OK", PanelJson("true", w.server.Url("/promo.png"))));
    w.server.SetReply("/promo.png", Fixed("200 OK", Text(Png(40, 60))));
    // Arriving from elsewhere through the fader: the picture waits for the
    // title to be fully in view. The fade is held (time stands still) while
    // the downloads finish, however long they take.
    w.Leave();
    SceneFader::Get(*w.engine).TransScene("Title", 0.5f);
    while (w.engine->sceneName() != "Title") w.engine->Step();
    // Steps still carry the downloads along at a time scale of 0, but the fade makes no progress.
    w.engine->time.timeScale = 0;
    // Nothing pending is not enough by itself, as that could also be true before the picture is
    // asked for. The state must have reached the picture too, and it stays there while the fade
    // holds the panel back.
    for (int i = 0; i < 10000 && (w.ad().state() != PromotionState::FetchingPicture || w.engine->http.pendingCount() > 0); ++i) {
        EXPECT_FALSE(w.PanelShown());
        w.engine->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(w.engine->http.pendingCount(), 0u);
    // The picture has arrived by now; these steps give a panel that ignores the fade the chance to
    // show itself.
    for (int i = 0; i < 5; ++i) w.engine->Step();
    EXPECT_TRUE(SceneFader::Get(*w.engine).fading());
    EXPECT_FALSE(w.PanelShown());
    w.engine->time.timeScale = 1;
    // The panel is checked ahead of each step, so it may not appear in any frame that still has
    // the fade.
    while (SceneFader::Get(*w.engine).fading()) {
        EXPECT_FALSE(w.PanelShown());
        w.engine->Step();
    }
    // One step after the fade has ended is enough for the waiting panel to open.
    w.engine->Step();
    EXPECT_TRUE(w.PanelShown());

    // The player leaves while the picture is on its way: the fade-out ends
    // the title, and the panel with it.
    w.Start();
    w.Visit();
    for (int i = 0; i < 10000 && w.ad().state() != PromotionState::FetchingPicture; ++i) {
        w.engine->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The fade-out starts while the picture is being fetched, so the picture may well arrive
    // during it. The panel has to stay shut until the title is gone.
    SceneFader::Get(*w.engine).TransScene("Elsewhere", 1.0f);
    for (int i = 0; i < 10000 && w.engine->sceneName() == "Title"; ++i) {
        EXPECT_FALSE(w.PanelShown());
        w.engine->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(w.engine->sceneName(), "Elsewhere");
    // The player saw nothing, so the run's one showing is not used up.
    EXPECT_FALSE(Shared().MyAppAd.OpenedAdFlag);
}

TEST(Promotion, TheIconsShowTheirPicturesAndOpenTheirLinks) {
    PromoWorld w;
    ASSERT_TRUE(w.server.ok());
    w.baseUrl = "";  // no panel; the icons are asked for on their own below
    w.Start();
    w.baseUrl = w.server.Url("/");
    // The engine took its copy of the settings in Start, so the address must be changed there as
    // well for the icons to find the server.
    w.engine->settings.promotionBaseUrl = w.baseUrl;
    // The switch is a string here, which the flag rules accept as well as a plain true.
    nlohmann::json doc = {{"iconKey", "true"}};
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        doc["iconIosUrl" + n] = "itms-apps://apps.example/ios/" + n;
        doc["iconAndroidUrl" + n] = "market://details?id=example." + n;
        doc["iconImgUrl" + n] = w.server.Url("/icon" + n + ".png");
    }
    w.server.SetReply("/myAppAd/zorbelIconAd", Fixed("200 OK", doc.dump()));
    w.server.SetReply("/icon0.png", Fixed("200 OK", Text(Png(16, 16))));
    w.server.SetReply("/icon1.png", Fixed("200 OK", Text(Png(24, 24))));
    w.Visit();
    ASSERT_TRUE(w.ad().CallHandler("ShowMyAppIcon", std::nullopt));
    // The handler starts a sequence that goes on over many frames; it has finished when none of
    // that name is running.
    for (int i = 0; i < 10000 && w.ad().RunningSequences("ShowMyAppIcon") > 0; ++i) {
        w.engine->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < 2; ++i) {
        GameObject& icon = w.Obj("IconRawImg" + std::to_string(i));
        EXPECT_TRUE(icon.ActiveInHierarchy());
        ASSERT_TRUE(icon.image->picture);
        // The two pictures differ in width, so icons that had swapped their pictures would be
        // caught.
        EXPECT_EQ(icon.image->picture->width, i == 0 ? 16 : 24);
    }
    w.engine->system.TakeOpened();
    // Pressing the second icon shows that each keeps its own link: index 1 must open the address
    // ending in 1.
    ASSERT_TRUE(w.Press("IconRawImg1"));
    EXPECT_EQ(w.engine->system.TakeOpened(), std::vector<std::string>{"market://details?id=example.1"});
}

TEST(PromotionDocuments, FlagsAndLinksReadByTheServersRules) {
    struct Case {
        const char* json;
        bool readable;
        bool value;
    };
    // The edges of the rules: the largest unsigned 64-bit number is on, "1e-300" is on because it
    // is not exactly zero, and "-0.0" is off. Quoted text must be the bare word, so "\"1\"" and a
    // word with a leading space are refused.
    const std::vector<Case> flags = {
        {"true", true, true},       {"false", true, false},    {"0", true, false},
        {"7", true, true},          {"-1", true, true},        {"18446744073709551615", true, true},
        {"0.0", true, false},       {"-0.0", true, false},     {"1e-300", true, true},
        {"\"true\"", true, true},   {"\"tRuE\"", true, true},  {"\"FALSE\"", true, false},
        {"\"1\"", false, false},    {"\"\"", false, false},    {"\" true\"", false, false},
        {"null", false, false},     {"[]", false, false},      {"{}", false, false},
    };
    for (const Case& c : flags) {
        // Starts as the opposite of the expected value, so a reader that returns true without
        // writing a result fails.
        bool out = !c.value;
        EXPECT_EQ(ReadPromotionFlag(nlohmann::json::parse(c.json), out), c.readable) << c.json;
        if (c.readable) EXPECT_EQ(out, c.value) << c.json;
    }
    // Starts non-empty, so the next check shows that a null link really overwrites it with an
    // empty one.
    std::string link = "x";
    EXPECT_TRUE(ReadPromotionLink(nlohmann::json(nullptr), link));
    EXPECT_EQ(link, "");
    EXPECT_TRUE(ReadPromotionLink(nlohmann::json("market://details?id=a"), link));
    EXPECT_EQ(link, "market://details?id=a");
    for (const char* bad : {"5", "true", "[\"a\"]", "{}"})
        EXPECT_FALSE(ReadPromotionLink(nlohmann::json::parse(bad), link)) << bad;
}

TEST(PromotionDocuments, EveryMemberMustBeThere) {
    // A null link is accepted because the member is there; what gets a document refused below is a
    // missing member.
    const nlohmann::json panel = {{"adKey", 1}, {"iosUrl", nullptr}, {"androidUrl", "a"}, {"imgUrl", "b"}};
    PanelDocument doc;
    std::string why;
    ASSERT_TRUE(ReadPanelDocument(panel.dump(), doc, why)) << why;
    EXPECT_TRUE(doc.adKey);
    EXPECT_EQ(doc.iosUrl, "");
    EXPECT_EQ(doc.imgUrl, "b");
    for (const char* key : {"adKey", "iosUrl", "androidUrl", "imgUrl"}) {
        // Each round removes one member from a fresh copy, so the message has to name exactly that
        // one.
        nlohmann::json less = panel;
        less.erase(key);
        EXPECT_FALSE(ReadPanelDocument(less.dump(), doc, why)) << key;
        EXPECT_EQ(why, std::string("the document has no \"") + key + "\"");
    }
    nlohmann::json icons = {{"iconKey", false}};
    // Builds the six numbered link members, each holding its own name as its value, so a mix-up
    // between members or indexes shows.
    for (const char* key : {"iconIosUrl", "iconAndroidUrl", "iconImgUrl"})
        for (int i = 0; i < 2; ++i) icons[key + std::to_string(i)] = key + std::to_string(i);
    IconDocument iconDoc;
    ASSERT_TRUE(ReadIconDocument(icons.dump(), iconDoc, why)) << why;
    EXPECT_EQ(iconDoc.iconImgUrl[1], "iconImgUrl1");
    icons.erase("iconAndroidUrl1");
    EXPECT_FALSE(ReadIconDocument(icons.dump(), iconDoc, why));
    // JSON that breaks off must come back as false and not as an exception.
    EXPECT_FALSE(ReadPanelDocument("{\"adKey\": true,", doc, why));
}

TEST(PictureDecoder, PngAndJpegWithinTheLimitsOthersRefused) {
    std::string error;
    auto png = DecodePicture(Png(30, 20), {}, error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->width, 30);
    EXPECT_EQ(png->height, 20);
    // Four bytes a pixel: 30 * 20 * 4 = 2400.
    EXPECT_EQ(png->rgba.size(), 30u * 20 * 4);
    // PNG loses nothing, so the painted 230 must come back exactly.
    EXPECT_EQ(png->rgba[0], 230);  // red at the top-left
    auto jpeg = DecodePicture(Jpeg(32, 16), {}, error);
    ASSERT_TRUE(jpeg) << error;
    EXPECT_EQ(jpeg->width, 32);
    // Each decoded picture has an id of its own, so two pictures can be told apart without
    // comparing pixels.
    EXPECT_NE(png->id, jpeg->id);

    PictureLimits small;
    small.maxBytes = 100;
    EXPECT_FALSE(DecodePicture(Png(64, 64), small, error));
    EXPECT_EQ(error, "the picture is larger than 100 bytes");
    PictureLimits narrow;
    // Only the width breaks this limit: 30 is over 25, while the height of 20 is within it.
    narrow.maxSide = 25;
    EXPECT_FALSE(DecodePicture(Png(30, 20), narrow, error));
    PictureLimits few;
    // One less than the picture's 30 * 20 = 600 pixels, so this checks the edge of the limit.
    few.maxPixels = 599;
    EXPECT_FALSE(DecodePicture(Png(30, 20), few, error));
    EXPECT_EQ(error, "the picture's size 30x20 is over the limit");

    std::vector<uint8_t> truncated = Png(30, 20);
    // Takes away the 12-byte end chunk and the last 8 bytes of the chunk before it, while the
    // header with the size stays whole.
    truncated.resize(truncated.size() - 20);
    EXPECT_FALSE(DecodePicture(truncated, {}, error));
    // Begins with a real GIF signature: a known image format, but not one of the two the game
    // takes.
    const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    EXPECT_FALSE(DecodePicture(gif, {}, error));
    // No bytes at all must be refused like other unusable input.
    EXPECT_FALSE(DecodePicture(std::vector<uint8_t>{}, {}, error));
}

}  // namespace
}  // namespace topple
