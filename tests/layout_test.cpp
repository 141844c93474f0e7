// The layout of every screen on phones and tablets of every shape, with and
// without a notch and a home bar, in both languages: what a finger can
// reach lies inside the safe area, off the banner and the medium rectangle
// and inside the screen, is large enough for a finger and overlaps no other
// button; every text fits its box and is large enough to read.
//
// A row is one screen as the player meets it (a scene, a panel over it, a
// moment of a sequence), reached by its own steps; every row is checked on
// every shape, with every set of insets, in English and in Japanese.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <stb_image_write.h>

#include "local_http_server.h"
#include "scene_world.h"
#include "frontends/common/game.h"
#include "frontends/common/options.h"
#include "frontends/headless/protocol.h"
#include "monetisation/ads_manager.h"
#include "platform/ad_boxes.h"
#include "platform/assets.h"
#include "platform/render/draw_list.h"
#include "platform/render/font.h"
#include "platform/services/simulated_ads.h"
#include "presentation/art/art.h"
#include "presentation/save_notice.h"
#include "state/save_data.h"

namespace topple {
namespace {

// The phone the smallest sizes are given for: 390 x 844 points. There the
// canvas is drawn at 390 / 720 points a unit, and every other shape scales
// the canvas alike, so the least sizes are in canvas units.
constexpr float kPointsPerUnit = 390.f / kCanvasWidth;
constexpr float kLeastButton = 44 / kPointsPerUnit;  // a fingertip
constexpr float kLeastText = 14 / kPointsPerUnit;    // an em that reads

struct Shape {
    const char* name;
    int w, h;
};
// The last is the desktop window's default size, where the insets weigh most.
const Shape kShapes[] = {{"3:4", 768, 1024},
                         {"9:16", 720, 1280},
                         {"9:19.5", 780, 1690},
                         {"9:21", 720, 1680},
                         {"9:16 at 450 x 800", 450, 800}};

struct Insets {
    const char* name;
    ScreenInsets insets;
};
const Insets kInsets[] = {
    {"none", {}}, {"24/34", {24, 34, 0, 0}}, {"47/34", {47, 34, 0, 0}}, {"94/68", {94, 68, 0, 0}}};

// A phone turned to landscape, its picture turned with it (the two-player
// match, which may turn): the notch where the phone's top went, on the left
// or on the right (some report it on both sides), and the home bar below.
struct TurnedShape {
    const char* name;
    int w, h;
    ScreenTurn turn;
    ScreenInsets insets;
};
const TurnedShape kTurnedShapes[] = {
    {"19.5:9 turned left", 1688, 780, ScreenTurn::Left, {}},
    {"19.5:9 turned left, notch and bar", 1688, 780, ScreenTurn::Left, {0, 42, 94, 0}},
    {"19.5:9 turned left, notch both sides", 1688, 780, ScreenTurn::Left, {0, 42, 94, 94}},
    {"19.5:9 turned right, notch and bar", 1688, 780, ScreenTurn::Right, {0, 42, 0, 94}},
    {"16:9 turned right", 1280, 720, ScreenTurn::Right, {}},
    {"21:9 turned left, notch and bar", 1680, 720, ScreenTurn::Left, {0, 34, 47, 0}},
    {"4:3 turned left", 1024, 768, ScreenTurn::Left, {}},
};

const char* const kLanguages[] = {"en", "ja"};

// Memory for the store, whose saves fail once told to.
class TestStoreBackend final : public StoreBackend {
public:
    void Load(StoreMap& out, std::string&) override { out = saved; }
    bool Save(const StoreMap& values, std::string& error) override {
        if (fail) return error = "the disk is full", false;
        saved = values;
        return true;
    }
    StoreMap saved;
    bool fail = false;
};

// The whole game as the headless mode builds it (the simulated ads
// included), started, so the banner shows where the game shows it.
struct Game {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<HeadlessSession> session;
    TestStoreBackend* store = nullptr;

    explicit Game(const std::string& language) {
        ResetSharedState();
        Options o;
        o.seed = 1;
        o.seedGiven = true;
        o.language = language;
        auto backend = std::make_unique<TestStoreBackend>();
        store = backend.get();
        engine = MakeGameEngine(o, nullptr, std::move(backend));
        session = std::make_unique<HeadlessSession>(*engine);
        Frames(61);  // the start-up scene, the title and the ad service
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step();
    }
    void Load(const std::string& scene, int frames = 30) {
        engine->LoadSceneNow(scene);
        Frames(frames);
    }
    GameObject& Obj(const std::string& name) const { return testing::FindObject(*engine, name); }
    template <class B>
    B& Of(const std::string& name) const {
        return testing::BehaviourOf<B>(*engine, name);
    }
    void Press(const std::string& button, int frames = 30) {
        if (!engine->PressButton(Obj(button))) throw std::runtime_error("cannot press " + button);
        Frames(frames);
    }
    // The steps have brought the screen that shows `name`.
    void Expect(const std::string& name) const {
        if (!Obj(name).ActiveInHierarchy()) throw std::runtime_error(name + " is not shown");
    }
    // Steps until `done`, at most `limit` frames.
    void Until(const std::function<bool()>& done, int limit, const std::string& what) {
        for (int i = 0; i < limit && !done(); ++i) engine->Step();
        if (!done()) throw std::runtime_error(what + " never came");
    }
    void Show(const std::string& name, int frames = 2) {
        Obj(name).SetActive(true);
        Frames(frames);
    }
};

struct Row {
    const char* name;
    std::function<void(Game&)> reach;
};

bool Overlap(const CanvasRect& a, const CanvasRect& b, float margin = 0.5f) {
    return a.left < b.right() - margin && b.left < a.right() - margin && a.bottom < b.top() - margin &&
           b.bottom < a.top() - margin;
}
bool Inside(const CanvasRect& a, const CanvasRect& r, float margin = 0.5f) {
    return a.left >= r.left - margin && a.right() <= r.right() + margin && a.bottom >= r.bottom - margin &&
           a.top() <= r.top() + margin;
}
bool Below(const GameObject* o, const GameObject* ancestor) {
    for (const GameObject* p = o; p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}
std::string Describe(const CanvasRect& r) {
    std::ostringstream s;
    s << "[" << r.left << ", " << r.bottom << " .. " << r.right() << ", " << r.top() << "]";
    return s.str();
}
float ScaleOf(const GameObject& o) {
    const Affine m = o.WorldMatrix();
    return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

// The object a touch at (x, y) lands on: the topmost that takes touches.
const GameObject* TouchedAt(const Engine& e, float x, float y) {
    const std::vector<GameObject*> ui = e.UiInDrawOrder();
    for (auto it = ui.rbegin(); it != ui.rend(); ++it) {
        const GameObject* o = *it;
        if (!o->button && !(o->image && o->image->raycastTarget && o->image->color.a > 0.f)) continue;
        if (Inside({x, y, 0, 0}, o->CanvasBox(), 0)) return o;
    }
    return nullptr;
}

// What is wrong with a full-screen ad the simulated network draws over the
// game: its close button, and the texts it draws.
std::vector<std::string> FullScreenAdFaults(const Engine& e, const SimulatedAdNetwork& net) {
    std::vector<std::string> faults;
    const CanvasRect screen = e.ScreenRect(), safe = e.SafeRect();
    const CanvasRect close = AdCloseBox(safe);
    const std::string button = "the ad's close button " + Describe(close);
    if (!Inside(close, screen)) faults.push_back(button + " leaves the screen " + Describe(screen));
    else if (!Inside(close, safe)) faults.push_back(button + " leaves the safe area " + Describe(safe));
    if (close.width < kLeastButton - 0.01f || close.height < kLeastButton - 0.01f)
        faults.push_back(button + " is smaller than a fingertip");

    DrawList list;
    net.Draw(list, screen, safe);
    for (const DrawItem& it : list.items) {
        if (it.kind != DrawItem::Kind::Text || it.text.empty()) continue;
        const TextBox box = FontLibrary::Get().For(it.bold).Measure(it.text, it.fontSize, it.align, it.lineSpacing);
        const CanvasRect b{it.xf.tx - it.w / 2, it.xf.ty - it.h / 2, it.w, it.h};
        const std::string name = "the ad's text \"" + it.text + "\" " + Describe(b);
        const float w = it.w / 2 + 0.5f, h = it.h / 2 + 0.5f;
        if (box.x0 < -w || box.x1 > w || box.y0 < -h || box.y1 > h)
            faults.push_back(name + " does not fit its box");
        if (it.fontSize < kLeastText - 0.01f) faults.push_back(name + " is too small to read");
        if (!Inside(b, screen)) faults.push_back(name + " leaves the screen " + Describe(screen));
        else if (!Inside(b, safe)) faults.push_back(name + " leaves the safe area " + Describe(safe));
        if (Overlap(b, close, 0) && std::fabs(it.xf.tx - (close.left + close.width / 2)) > 0.5f)
            faults.push_back(name + " is under the close button");
    }
    return faults;
}

// What is wrong with the screen as it is now; nothing when all is well.
std::vector<std::string> Faults(Engine& e) {
    // A full-screen ad covers the game: only the ad is seen and touched.
    if (const SimulatedAdNetwork* net = SimulatedAdNetwork::Of(e); net && net->covering())
        return FullScreenAdFaults(e, *net);
    std::vector<std::string> faults;
    const CanvasRect screen = e.ScreenRect(), safe = e.SafeRect();
    const AdsManager* ads = AdsManager::Instance(e);
    std::vector<std::pair<const char*, CanvasRect>> adBoxes;
    if (ads && ads->bannerManager && ads->bannerManager->shown()) adBoxes.push_back({"the banner", BannerAdBox(safe)});
    if (ads && ads->rectanManager && ads->rectanManager->shown()) adBoxes.push_back({"the medium rectangle", MrecAdBox()});

    std::vector<const GameObject*> reachable;
    for (const GameObject* o : e.UiInDrawOrder()) {
        if (!o->button) continue;
        const CanvasRect b = o->CanvasBox();
        // A finger reaches it where its middle is not under a cover or a panel.
        const GameObject* top = TouchedAt(e, b.left + b.width / 2, b.bottom + b.height / 2);
        if (!top || !Below(top, o)) continue;
        reachable.push_back(o);
        const std::string name = "button " + o->name() + " " + Describe(b);
        if (!Inside(b, screen)) faults.push_back(name + " leaves the screen " + Describe(screen));
        else if (!Inside(b, safe)) faults.push_back(name + " leaves the safe area " + Describe(safe));
        for (const auto& [ad, box] : adBoxes)
            if (Overlap(b, box, 0)) faults.push_back(name + " touches " + ad);
        if (b.width < kLeastButton - 0.01f || b.height < kLeastButton - 0.01f)
            faults.push_back(name + " is smaller than a fingertip");
    }
    for (size_t i = 0; i < reachable.size(); ++i)
        for (size_t j = i + 1; j < reachable.size(); ++j) {
            const GameObject *a = reachable[i], *b = reachable[j];
            if (Below(a, b) || Below(b, a)) continue;  // a close button on its panel
            if (Overlap(a->CanvasBox(), b->CanvasBox())) faults.push_back("buttons " + a->name() + " and " + b->name() + " overlap");
        }

    const Font& font = FontLibrary::Get().For(true);
    for (const GameObject* o : e.UiInDrawOrder()) {
        if (!o->text || o->text->text.empty() || o->text->color.a <= 0) continue;
        const UIText& t = *o->text;
        // The glyphs as laid out from the object's centre, against its box.
        const TextBox box = font.Measure(t.text, t.fontSize, t.align, t.lineSpacing);
        const std::string name = "text " + o->name() + " \"" + t.text + "\"";
        const float w = o->LayoutWidth() / 2 + 0.5f, h = o->LayoutHeight() / 2 + 0.5f;
        if (box.x0 < -w || box.x1 > w || box.y0 < -h || box.y1 > h) {
            std::ostringstream s;
            s << name << " is " << box.width() << " x " << box.height() << " in a box of " << o->LayoutWidth()
              << " x " << o->LayoutHeight();
            faults.push_back(s.str());
        }
        if (t.fontSize * ScaleOf(*o) < kLeastText - 0.01f) faults.push_back(name + " is too small to read");
        // Where it is read: the box it is set in.
        const CanvasRect b = o->CanvasBox();
        if (!Inside(b, screen)) faults.push_back(name + " leaves the screen " + Describe(screen));
        else if (!Inside(b, safe)) faults.push_back(name + " " + Describe(b) + " leaves the safe area " + Describe(safe));
        for (const auto& [ad, adBox] : adBoxes)
            if (Overlap(b, adBox, 0)) faults.push_back(name + " " + Describe(b) + " is under " + ad);
    }
    return faults;
}

// --- The screens --------------------------------------------------------------

// The story's fight, live.
void Fight(Game& g) { g.Load("Main", testing::kIntroFrames); }
// The tutorial at `step` (3: its end page), its buttons on.
void Tutorial(Game& g, int step) {
    Shared().Tutorial.TutoCount = step;
    g.Load("Tutorial", 90);
}
// The human wins the bout of `stage` 2-0 at `difficulty`, and its result
// screen has come with all its steps.
void WinBout(Game& g, int stage, int difficulty = 3) {
    Shared().Main.stageCount = stage;
    Shared().EnemyHand.Difficulty = difficulty;
    Shared().Main.player1Point = 1;
    Shared().Main.roundCount = 1;
    Fight(g);
    g.Of<EnemyHand>("Ehand").computer.attackSpan = 1e9f;
    Shared().Main.startFlag = false;
    g.Of<EnemyHand>("Ehand").StartLose(true);
    g.Frames(120 + 120 + 120 + 2 + 121);
}

// Player `winner` of the two-player match wins its third round, and the
// match's result banner has come.
void WinMatch(Game& g, int winner) {
    Shared().VSMain.roundCount = 4;
    Shared().VSMain.player1Point = 2;
    Shared().VSMain.player2Point = 2;
    g.Load("VSMode", 1);
    g.Until([&] { return Shared().VSMain.startFlag; }, 600, "the fight");
    g.Obj(winner == 1 ? "EBody" : "PBody").SetLocalAngle(winner == 1 ? 300 : 80);
    GameObject& banner = g.Obj(winner == 1 ? "StageClearText" : "GameOverText");
    g.Until([&] { return banner.activeSelf(); }, 600, "the match's result");
    g.Frames(60);  // the banner at its full size
}

// A full-screen ad of the simulated network over the title: the rewarded
// video (`video`) or the interstitial, its load finished.
SimulatedAdNetwork& FullScreenAd(Game& g, bool video) {
    g.Load("Title", 60);
    SimulatedAdNetwork* net = SimulatedAdNetwork::Of(*g.engine);
    if (!net) throw std::runtime_error("the ads are not the simulated network's");
    net->Advance(2);  // the loads the start of the ads asked for
    g.Frames(2);
    AdsManager& ads = AdsManager::Get(*g.engine);
    if (video) ads.ShowRewardedAd([] {});
    else ads.ShowInterstitial();
    g.Frames(1);
    if (!net->covering()) throw std::runtime_error("the ad did not show");
    return *net;
}

// The promotion server for the table's rows: its document for each
// language points at a picture of w x h pixels.
test_net::TestServer& PromotionServer() {
    static test_net::TestServer server;
    return server;
}
std::string PromotionPicture(int w, int h) {
    std::string png;
    const std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 200);
    auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    };
    stbi_write_png_to_func(append, &png, w, h, 4, rgba.data(), w * 4);
    return png;
}
// The title's promotion panel, its picture w x h pixels, decoded on the
// picture worker: frames with short real sleeps until the panel shows.
void PromotionPanel(Game& g, int w, int h) {
    for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(v);
    test_net::TestServer& server = PromotionServer();
    if (!server.ok()) throw std::runtime_error("no promotion server");
    const std::string picture = "/promo" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    server.SetReply(picture, test_net::Fixed("200 OK", PromotionPicture(w, h)));
    const std::string document = R"({"adKey": true, "iosUrl": "itms-apps://apps.example/ios/a", )"
                                 R"("androidUrl": "https://apps.example/android/a", "imgUrl": ")" +
                                 server.Url(picture) + R"("})";
    for (const char* path : {"/myAppAd/zorbelAd", "/myAppAd/zorbelAd?lang=ja"})
        server.SetReply(path, test_net::Fixed("200 OK", document));
    g.engine->settings.promotionBaseUrl = server.Url("/");
    SaveData::SetTutorialDone(g.engine->store);
    g.Load("Title", 1);
    GameObject& panel = g.Obj("MyAppAdPanel");
    for (int i = 0; i < 5000 && !panel.ActiveInHierarchy(); ++i) {
        g.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    g.Expect("MyAppAdPanel");
    g.Frames(30);  // the panel's opening
}

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"the story fight", [](Game& g) { g.Load("Main", testing::kIntroFrames); }},
        {"the story fight's pause panel", [](Game& g) { Fight(g); g.Show("ModalPanel"); }},
        {"the continue offer", [](Game& g) { Fight(g); g.Show("ContiModal"); }},
        {"the story's give-up question", [](Game& g) { Fight(g); g.Show("ModalPanel"); g.Show("CautionModalPanel"); }},
        {"the game over", [](Game& g) {
             Shared().Main.player2Point = 1;
             Shared().Main.roundCount = 1;
             Fight(g);
             Shared().ContinueManager.MovieIsReady = false;
             g.Of<EnemyHand>("Ehand").computer.attackSpan = 1e9f;
             Shared().Main.startFlag = false;
             g.Of<PlayerHand>("Phand").StartLose(true);
             g.Frames(120 + 90);
             g.Expect("GameOverText");
             g.Expect("GameOverScore");
         }},
        {"the story's time-up judgement", [](Game& g) {
             Fight(g);
             g.Of<EnemyHand>("Ehand").computer.attackSpan = 1e9f;
             GameObject& judge = g.Obj("JudgeText");
             g.Until([&] { return judge.activeSelf(); }, 40 * 60, "the judgement");
             g.Frames(31);  // the banner at its full size
             g.Expect("JudgeCounts");
         }},
        {"the result of a won stage", [](Game& g) { WinBout(g, 1); g.Expect("HomeBtnObj"); g.Expect("NextBtn"); }},
        // Difficulty 5 opens the extra stage unless its draw is 100, and 6 never does.
        {"the game clear that opens the extra stage", [](Game& g) { WinBout(g, 7, 5); g.Expect("NextBtn"); }},
        {"the title", [](Game& g) { g.Load("Title", 60); }},
        {"the title with its two-player hint", [](Game& g) { g.Load("Title", 60); g.Press("VSBtn"); g.Expect("UnlockVSText"); }},
        {"the title's resume offer", [](Game& g) { g.Load("Title", 60); g.Show("ModalPanel"); }},
        {"the title's review request", [](Game& g) { g.Load("Title", 60); g.Show("ReviewModal"); }},
        {"the title's how to play", [](Game& g) { g.Load("Title", 60); g.Show("HowToModal"); }},
        {"the title's new difficulty", [](Game& g) { g.Load("Title", 60); g.Show("GetNewModePanel"); }},
        {"the tutorial's first page", [](Game& g) { Tutorial(g, 0); g.Expect("TutoWrap"); }},
        {"the tutorial's dodge page", [](Game& g) { Tutorial(g, 1); }},
        {"the tutorial's counter page", [](Game& g) { Tutorial(g, 2); }},
        {"the tutorial's end page", [](Game& g) { Tutorial(g, 3); g.Expect("GameStartBtn"); }},
        {"the hub of a story stage", [](Game& g) { g.Load("Hub", 30); g.Expect("StageRoad"); }},
        {"the hub of a two-player match", [](Game& g) {
             Shared().PlayerSelect.fromScene = 1;
             g.Load("Hub", 30);
             if (g.Obj("StageRoad").activeSelf()) throw std::runtime_error("the story's map shows");
         }},
        {"the character select", [](Game& g) { g.Load("PlayerSelect", 60); }},
        {"the character select with a fighter highlighted", [](Game& g) {
             g.Load("PlayerSelect", 60);
             g.Press("PlayerIcon0");
             g.Expect("PlayerData");
         }},
        {"the two-player character select", [](Game& g) {
             Shared().PlayerSelect.fromScene = 1;
             g.Load("PlayerSelect", 60);
         }},
        {"the purchase question", [](Game& g) {
             g.engine->store.SetInt("COIN", 34999);
             g.Load("PlayerSelect", 60);
             for (int i = 0; i < 2; ++i) g.Of<PlayerSelect>("PlayerSelect").LockPlayerBtn(7);
             g.Frames(30);
             g.Expect("ModalPanel");
         }},
        {"the difficulty select", [](Game& g) { g.Load("DifficultySelect", 60); }},
        {"the difficulty lock notice", [](Game& g) {
             g.Load("DifficultySelect", 60);
             g.Press("LockBtnWrap5");
             g.Expect("Modal");
         }},
        {"the two-player fight", [](Game& g) { g.Load("VSMode", testing::kIntroFrames); }},
        {"the two-player fight, live", [](Game& g) {
             g.Load("VSMode", 1);
             g.Until([] { return Shared().VSMain.startFlag; }, 600, "the fight");
             g.Frames(32);  // the timer and the pause button half a second later
             g.Expect("PauseBtn");
         }},
        {"the two-player pause panel", [](Game& g) {
             g.Load("VSMode", testing::kIntroFrames);
             g.Show("ModalPanel");
         }},
        {"the two-player quit question", [](Game& g) {
             g.Load("VSMode", testing::kIntroFrames);
             g.Show("ModalPanel");
             g.Show("CautionModalPanel");
         }},
        {"the title's settings", [](Game& g) { g.Load("Title", 60); g.Press("SettingsBtn"); g.Expect("SettingsModal"); }},
        {"the title's settings where the device vibrates, every switch off", [](Game& g) {
             g.engine->haptics.SetBackend(std::make_unique<testing::RecordingHaptics>());
             g.Load("Title", 60);
             g.Press("SettingsBtn");
             for (const char* row : {"SoundRow", "MusicRow", "EffectsRow", "VibrationRow"}) g.Press(row, 2);
             g.Expect("VibrationRow");
         }},
        {"the title's settings on a phone that cannot vibrate", [](Game& g) {
             g.engine->system.touchLayout = true;
             g.Load("Title", 60);
             g.Press("SettingsBtn");
             g.Press("ReduceMotionRow", 2);
             if (g.Obj("ControlsRow").activeSelf()) throw std::runtime_error("the controls row shows");
         }},
        {"the title's controls panel", [](Game& g) {
             g.Load("Title", 60);
             g.Press("SettingsBtn");
             g.Press("ControlsRow");
             g.Expect("ControlsModal");
         }},
        {"the game clear", [](Game& g) { WinBout(g, 7, 6); g.Expect("GameClearHomeBtn"); }},
        {"the two-player match won by player 1", [](Game& g) { WinMatch(g, 1); }},
        {"the two-player match won by player 2", [](Game& g) { WinMatch(g, 2); }},
        {"the extra stage's fight", [](Game& g) {
             Shared().Main.stageCount = 8;
             Fight(g);
         }},
        {"the extra stage won", [](Game& g) {
             WinBout(g, 8, 5);
             g.Expect("GameClearHomeBtn");
             g.Expect("AllClearText");
         }},
        {"the two-player judgement", [](Game& g) {
             g.Load("VSMode", 1);
             GameObject& judge = g.Obj("JudgeText");
             g.Until([&] { return judge.activeSelf(); }, 40 * 60, "the judgement");
             g.Frames(31);  // the banner at its full size
         }},
        {"the interstitial", [](Game& g) { FullScreenAd(g, false); }},
        {"the rewarded video counting down", [](Game& g) {
             FullScreenAd(g, true).Advance(1.5);
             if (SimulatedAdNetwork::Of(*g.engine)->rewardCountdown() != 4) throw std::runtime_error("no countdown");
         }},
        {"the rewarded video once it has paid out", [](Game& g) {
             FullScreenAd(g, true).Advance(SimulatedAdNetwork::kRewardedSeconds + 0.5);
             if (SimulatedAdNetwork::Of(*g.engine)->rewardCountdown() != 0) throw std::runtime_error("no reward");
         }},
        {"the promotion panel with a tall picture", [](Game& g) { PromotionPanel(g, 300, 430); }},
        {"the promotion panel with a wide picture", [](Game& g) { PromotionPanel(g, 640, 360); }},
        {"the save notice over the title", [](Game& g) {
             g.Load("Title", 60);
             g.store->fail = true;
             if (SaveProgress(*g.engine)) throw std::runtime_error("the save did not fail");
             g.Frames(2);
             g.Expect("SaveNoticeText");
         }},
    };
    return rows;
}

TEST(ScreenLayout, EveryScreenKeepsItsControlsAndTextsInPlaceOnEveryShape) {
    RegisterGameArt();
    std::string error;
    ASSERT_TRUE(FontLibrary::Get().LoadFromAssets(FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR), &error)) << error;
    for (const Row& row : Rows())
        for (const char* language : kLanguages) {
            Game g(language);
            row.reach(g);
            for (const Shape& shape : kShapes)
                for (const Insets& insets : kInsets) {
                    g.session->insets = insets.insets;
                    g.session->UseScreen(shape.w, shape.h);
                    g.Frames(1);
                    for (const std::string& f : Faults(*g.engine))
                        ADD_FAILURE() << row.name << ", " << shape.name << ", insets " << insets.name << ", "
                                      << language << ": " << f;
                }
            if (!g.engine->turnable) continue;
            for (const TurnedShape& shape : kTurnedShapes) {
                g.session->insets = shape.insets;
                g.session->UseScreen(shape.w, shape.h, shape.turn);
                g.Frames(1);
                for (const std::string& f : Faults(*g.engine))
                    ADD_FAILURE() << row.name << ", " << shape.name << ", " << language << ": " << f;
            }
        }
}

}  // namespace
}  // namespace topple
