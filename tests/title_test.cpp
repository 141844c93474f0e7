// The title screen and its free coins: the resume offer, the two-player
// lock, the review request and its reward, the sound switch, the free-coin
// countdown and count-up, the developer buttons, and the one service every
// link goes through.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontends/common/options.h"
#include "frontends/headless/protocol.h"
#include "menus/get_coin_manager.h"
#include "menus/title.h"
#include "menus/title_scene.h"
#include "monetisation/ads_manager.h"
#include "platform/engine.h"
#include "platform/fader.h"
#include "platform/picture.h"
#include "platform/services/recording_backends.h"
#include "presentation/save_notice.h"
#include "state/save_data.h"
#include "state/shared_state.h"

namespace topple {
namespace {

// Permanent storage shared by the games of a test, as a device's disk is;
// it refuses saves while `fail` is set.
class DiskBackend final : public StoreBackend {
public:
    DiskBackend(StoreMap& disk, int& saves, const bool& fail) : disk_(disk), saves_(saves), fail_(fail) {}
    void Load(StoreMap& out, std::string&) override { out = disk_; }
    bool Save(const StoreMap& values, std::string& error) override {
        if (fail_) {
            error = "the disk is full";
            return false;
        }
        disk_ = values;
        ++saves_;
        return true;
    }

private:
    StoreMap& disk_;
    int& saves_;
    const bool& fail_;
};

struct World {
    StoreMap disk;
    int saves = 0;
    bool failSaves = false;
    std::unique_ptr<Engine> engine;
    RecordingAdBackend* ads = nullptr;
    RecordingHttpBackend* http = nullptr;

    explicit World(const std::string& language = "en", bool developer = false) { Start(language, developer); }

    // A fresh run of the game on the same disk.
    void Start(const std::string& language = "en", bool developer = false) {
        engine.reset();
        ResetSharedState();
        EngineOptions o;
        o.language = language;
        o.developer = developer;
        o.store = std::make_unique<DiskBackend>(disk, saves, failSaves);
        auto backend = std::make_unique<RecordingAdBackend>();
        ads = backend.get();
        o.ads = std::move(backend);
        auto net = std::make_unique<RecordingHttpBackend>();
        http = net.get();
        o.http = std::move(net);
        engine = std::make_unique<Engine>(std::move(o));
        RegisterTitleScene(*engine);
        // The screens the title leads to, as stand-ins.
        for (const char* scene : {"PlayerSelect", "Hub"}) engine->RegisterScene(scene, [](Engine&) {});
    }
    void Load() {
        engine->LoadSceneNow("Title");
        engine->Step();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // A rewarded video is loaded in the SDK and, from the next frame, in the game.
    void LoadVideo() {
        const std::string& unit = engine->settings.rewardedAdUnitId;
        engine->ads.LoadRewarded(unit);
        AdEvent loaded;
        loaded.kind = AdEventKind::Loaded;
        loaded.adUnitId = unit;
        ads->Script(loaded);
    }
    GameObject& Obj(const std::string& name) const {
        GameObject* o = engine->FindIncludingInactive(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    bool Shown(const std::string& name) const { return Obj(name).ActiveInHierarchy(); }
    std::string Text(const std::string& name) const { return Obj(name).text->text; }
    Title& title() const { return *Obj("Title").GetBehaviour<Title>(); }
    // Presses the shown button bound to `method` (with `arg`).
    bool Tap(const std::string& method, std::optional<int> arg = std::nullopt) {
        for (GameObject* o : engine->AllObjects())
            if (o->button && o->ActiveInHierarchy())
                for (const ButtonListener& l : o->button->onClick)
                    if (l.method == method && l.arg == arg) return engine->PressButton(*o);
        return false;
    }
    // Frames until the scene is no longer the title (at most `limit`).
    int FramesUntilLeft(int limit = 120) {
        for (int n = 1; n <= limit; ++n) {
            engine->Step();
            if (engine->sceneName() != "Title") return n;
        }
        return -1;
    }
    std::vector<std::string> Played() { return engine->audio.TakePlayed(); }
    bool HasKey(const char* key) const { return engine->store.HasKey(key); }
    // The dialogs shown now (the covers, the save notice), by name.
    std::vector<std::string> Dialogs() const {
        std::vector<std::string> shown;
        for (GameObject* o : engine->AllObjects())
            if (o->dialog && !o->destroyed && o->ActiveInHierarchy()) shown.push_back(o->name());
        return shown;
    }
    bool ReviewStored() const { return engine->store.HasKey("REVIEWFLAG"); }
    bool ReviewSaved() const { return disk.count("REVIEWFLAG") != 0; }
    // The promotion server has a panel with a picture of its own.
    void ServePromotion() {
        SaveData::SetTutorialDone(engine->store);
        engine->settings.promotionBaseUrl = "https://promo.example";
        http->Serve("https://promo.example/myAppAd/zorbelAd", 200,
                    R"({"adKey": true, "iosUrl": "https://apps.example/i", "androidUrl": "https://apps.example/a",)"
                    R"( "imgUrl": "https://promo.example/p.png"})");
        auto picture = std::make_shared<Picture>();
        picture->width = 40;
        picture->height = 60;
        picture->rgba.assign(40 * 60 * 4, 200);
        HttpResult r;
        r.status = 200;
        r.picture = picture;
        http->Serve("https://promo.example/p.png", r);
    }
};

bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(Title, FirstLaunchShowsTheDefaults) {
    for (const char* language : {"en", "ja"}) {
        // The disk starts empty, so the 2000 coins and the sound being on are what the title shows
        // without any stored key.
        World w(language);
        w.Load();
        EXPECT_EQ(w.Text("CoinText"), "2000");
        EXPECT_EQ(w.engine->audio.listenerVolume(), 1.f);
        EXPECT_EQ(w.Obj("SoundBtn").image->sprite, "title_sound_on");
        EXPECT_FALSE(w.Shown("ReviewModal"));
        EXPECT_FALSE(w.Shown("ModalPanel"));
        EXPECT_FALSE(w.Shown("UnlockVSText"));
        EXPECT_EQ(w.Shown("HowToBtn"), std::string(language) == "ja") << "how to play is for Japanese devices";
    }
}

TEST(Title, TheSceneHasEveryTextInBothLanguages) {
    for (const char* language : {"en", "ja"}) {
        World w(language);
        // The scene is built straight into a kit, without loading it, because the kit is what
        // records the texts it could not find.
        SceneKit kit(*w.engine, TitleSceneTexts());
        BuildTitleScene(kit);
        // Reading front() of an empty list would be undefined, but the message after << is
        // evaluated only when the check has failed.
        EXPECT_TRUE(kit.MissingTexts().empty()) << kit.MissingTexts().front();
    }
}

TEST(Title, StoryWithoutAStoredRunGoesToCharacterSelect) {
    World w;
    w.Load();
    // Set to the other value first, so that the 0 below proves the button wrote it.
    Shared().PlayerSelect.fromScene = 1;
    ASSERT_TRUE(w.Tap("PushStoryModeBtn"));
    EXPECT_FALSE(w.Shown("ModalPanel"));
    EXPECT_EQ(Shared().PlayerSelect.fromScene, 0);
    const int frames = w.FramesUntilLeft();
    EXPECT_EQ(w.engine->sceneName(), "PlayerSelect");
    // 0.1 s at 60 frames a second is 6 frames. The two spare frames leave room for the scene
    // change itself.
    EXPECT_GE(frames, 6) << "a fade of 0.1 s";
    EXPECT_LE(frames, 8);
}

TEST(Title, TheResumeOfferBothWays) {
    struct Case {
        const char* answer;
        const char* scene;
        int frames;  // the fade, 60 frames a second
        int stage;
        float score;
        int player;
        bool bannerHidden;
    };
    // Yes goes straight to the hub with the stored stage 4, score 1234.5 and player 2. No goes to
    // character select with stage 1, score 0 and player 0.
    for (const Case c : {Case{"PushModalYesBtn", "Hub", 12, 4, 1234.5f, 2, true},
                         Case{"PushModalNoBtn", "PlayerSelect", 6, 1, 0.f, 0, false}}) {
        World w;
        // The three values are stage, score and player. They are stored under the three keys
        // checked below.
        SaveData::StoreRun(w.engine->store, {4, 1234.5f, 2});
        // A value set beforehand shows that neither answer overwrites it.
        Shared().EnemyHand.Difficulty = 2;
        w.Load();
        ASSERT_TRUE(w.Tap("PushStoryModeBtn"));
        EXPECT_TRUE(w.Shown("ModalPanel")) << c.answer;
        EXPECT_EQ(w.Obj("ModalPanel").FindChild("Message")->text->text, "Resume from stage 4?");
        // 30 frames are longer than either fade (12 and 6), so a scene change started by the
        // question itself would show here.
        w.Frames(30);
        EXPECT_EQ(w.engine->sceneName(), "Title") << "the offer waits for an answer";
        EXPECT_TRUE(w.HasKey("STAGECOUNT")) << "asking deletes nothing";

        ASSERT_TRUE(w.Tap(c.answer));
        // Both answers delete the stored run at the press, before the fade has ended. After Yes it
        // lives on in the shared state alone.
        for (const char* key : {"STAGECOUNT", "STAGESCORE", "SELECTPLAYER"}) EXPECT_FALSE(w.HasKey(key)) << c.answer << key;
        EXPECT_TRUE(SceneFader::Get(*w.engine).fading());
        const int frames = w.FramesUntilLeft();
        EXPECT_EQ(w.engine->sceneName(), c.scene) << c.answer;
        EXPECT_GE(frames, c.frames) << c.answer;
        EXPECT_LE(frames, c.frames + 2) << c.answer;
        EXPECT_EQ(Shared().Main.stageCount, c.stage) << c.answer;
        EXPECT_EQ(Shared().Main.score, c.score) << c.answer;
        EXPECT_EQ(Shared().PlayerSelect.selectedPlayer, c.player) << c.answer;
        EXPECT_EQ(Shared().PlayerSelect.fromScene, 0);
        EXPECT_EQ(Shared().EnemyHand.Difficulty, 2) << "the difficulty is not part of the stored run";
        // The count is turned into a yes or no, so hiding the banner more than once also passes.
        EXPECT_EQ(w.ads->Count("HideBanner " + w.engine->settings.bannerAdUnitId) > 0, c.bannerHidden) << c.answer;
    }
}

TEST(Title, ClosingTheResumeOfferKeepsTheRun) {
    World w;
    SaveData::StoreRun(w.engine->store, {3, 10.f, 1});
    w.Load();
    ASSERT_TRUE(w.Tap("PushStoryModeBtn"));
    // The argument tells the dialogs apart: 0 closes the resume offer, 1 the review request.
    ASSERT_TRUE(w.Tap("PushModalCloseBtn", 0));
    EXPECT_FALSE(w.Shown("ModalPanel"));
    EXPECT_TRUE(w.HasKey("STAGECOUNT"));
    w.Frames(30);
    EXPECT_EQ(w.engine->sceneName(), "Title");
}

TEST(Title, TwoPlayersAreLockedUntilTheTutorialIsDone) {
    World w;
    w.Load();
    // Forgets the sounds of loading, so the next list holds the press alone.
    w.Played();
    ASSERT_TRUE(w.Tap("PushVSBtn"));
    EXPECT_EQ(w.Played(), std::vector<std::string>{"refuse"});
    EXPECT_TRUE(w.Shown("UnlockVSText"));
    w.Frames(60);
    EXPECT_EQ(w.engine->sceneName(), "Title");
    EXPECT_TRUE(w.Shown("UnlockVSText")) << "the hint stays";

    // Set while the title is already open: the lock is checked at the press, so no reload is
    // needed.
    SaveData::SetTutorialDone(w.engine->store);
    ASSERT_TRUE(w.Tap("PushVSBtn"));
    EXPECT_EQ(w.Played(), std::vector<std::string>{"accept"});
    const int frames = w.FramesUntilLeft();
    EXPECT_EQ(w.engine->sceneName(), "PlayerSelect");
    // 0.2 s at 60 frames a second is 12 frames, twice the fade of the story button.
    EXPECT_GE(frames, 12) << "a fade of 0.2 s";
    EXPECT_LE(frames, 14);
    EXPECT_EQ(Shared().PlayerSelect.fromScene, 1);
}

// Only 0 (or no key) locks the two-player mode: a hand-edited store with
// another value opens it, as a finished tutorial does.
TEST(Title, TwoPlayersOpenForEveryStoredTutorialValueButZero) {
    struct Case {
        int stored;
        bool open;
    } cases[] = {{0, false}, {1, true}, {2, true}, {-1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        World w;
        w.engine->store.SetInt("TUTORIAL", c.stored);
        w.Load();
        EXPECT_EQ(w.Shown("VSLockBadge"), !c.open) << "the lock shows from the title's start";
        const Affine badge = w.Obj("VSLockBadge").WorldMatrix();
        EXPECT_EQ(w.engine->ButtonAt(badge.tx, badge.ty), &w.Obj("VSBtn")) << "a tap on the lock is the button's";
        w.Played();
        ASSERT_TRUE(w.Tap("PushVSBtn"));
        EXPECT_EQ(w.Played(), std::vector<std::string>{c.open ? "accept" : "refuse"});
        EXPECT_EQ(w.Shown("UnlockVSText"), !c.open);
    }
}

TEST(Title, TheReviewRequestComesAtTheTenthBoutWonAndNeverAgain) {
    // One below, at and above the limit. 11 shows that the test is "at least ten", so a player who
    // passes ten between two visits is still asked.
    for (const int bouts : {9, 10, 11}) {
        World w;
        // Stored before the load, because the title decides whether to ask while it opens.
        w.engine->store.SetInt("TOTALSTAGE", bouts);
        w.Load();
        const bool asked = bouts >= 10;
        EXPECT_EQ(w.Shown("ReviewModal"), asked) << bouts;
        EXPECT_EQ(SaveData::ReviewShown(w.engine->store), asked) << bouts;
        if (!asked) continue;
        // Stored and saved at once: a restart does not ask again.
        ASSERT_TRUE(w.disk.count("REVIEWFLAG")) << "saved";
        EXPECT_EQ(std::get<int>(w.disk.at("REVIEWFLAG")), 1);
        ASSERT_TRUE(w.Tap("PushModalCloseBtn", 1));
        EXPECT_FALSE(w.Shown("ReviewModal"));
        w.Load();
        EXPECT_FALSE(w.Shown("ReviewModal")) << "the next visit";
        // A new engine starts with nothing but the disk, so this covers the saved flag, where the
        // visit above could also pass on memory alone.
        w.Start();
        w.Load();
        EXPECT_FALSE(w.Shown("ReviewModal")) << "after a restart";
    }
}

// The review button opens this device's store page: an Apple device's own
// page where the build gives one, the common page everywhere else.
TEST(Title, TheReviewButtonOpensTheStorePageOfTheDevice) {
    const std::string common = "https://apps.topple.example/review";
    const std::string apple = "itms-apps://apps.apple.com/app/id1";
    struct Case {
        DevicePlatform platform;
        std::string iosReviewUrl;
        std::string opened;
    } cases[] = {
        {DevicePlatform::Android, "", common},
        {DevicePlatform::Android, apple, common},
        {DevicePlatform::Ios, "", common},
        {DevicePlatform::Ios, apple, apple},
    };
    for (const Case& c : cases) {
        World w;
        w.engine->system.platform = c.platform;
        w.engine->settings.reviewUrl = common;
        w.engine->settings.iosReviewUrl = c.iosReviewUrl;
        w.engine->store.SetInt("TOTALSTAGE", 10);
        w.Load();
        ASSERT_TRUE(w.Shown("ReviewModal"));
        ASSERT_TRUE(w.Tap("PushReviewBtn"));
        EXPECT_EQ(w.engine->system.TakeOpened(), std::vector<std::string>{c.opened})
            << (c.platform == DevicePlatform::Ios ? "Apple" : "Android") << " with \"" << c.iosReviewUrl << "\"";
    }
}

TEST(Title, ReturningFromTheStorePageGivesTheRewardOnce) {
    World w;
    w.engine->store.SetInt("TOTALSTAGE", 10);
    w.Load();
    ASSERT_TRUE(w.Tap("PushReviewBtn"));
    EXPECT_FALSE(w.Shown("ReviewModal"));
    EXPECT_EQ(w.engine->system.TakeOpened(), std::vector<std::string>{w.engine->settings.reviewUrl});
    // The press only arms the reward. Coming back to the game pays it.
    EXPECT_TRUE(w.title().ReviewRewardFlag);

    w.engine->ApplicationPause(true);
    w.Frames(5);
    EXPECT_EQ(SaveData::Coins(w.engine->store), 2000) << "not while away";
    // Read after the pause, so a save made on leaving cannot be mistaken for the one that stores
    // the reward.
    const int savesBefore = w.saves;
    w.engine->ApplicationPause(false);
    // 2000 + 500, checked before any frame runs: the coins are stored on the return itself and the
    // number on the screen follows later.
    EXPECT_EQ(SaveData::Coins(w.engine->store), 2500);
    EXPECT_GT(w.saves, savesBefore) << "saved at once";
    EXPECT_EQ(std::get<int>(w.disk.at("COIN")), 2500);
    // Long enough for the shown number to catch up; the free-coin count-up of the same 500 takes
    // 1.75 s.
    w.Seconds(2);
    EXPECT_EQ(w.Text("CoinText"), "2500");

    w.engine->ApplicationPause(true);
    w.engine->ApplicationPause(false);
    w.Seconds(2);
    EXPECT_EQ(SaveData::Coins(w.engine->store), 2500) << "a second return adds nothing";
    EXPECT_EQ(w.Text("CoinText"), "2500");
}

TEST(Title, TheSoundSwitchFlipsAndReturns) {
    struct Case {
        int stored;  // -1: no key
        float volume;
        const char* sprite;
    };
    // A missing key and 1 mean on. Any other value tried here, including 7, is treated as off.
    for (const Case c : {Case{-1, 1.f, "title_sound_on"}, Case{1, 1.f, "title_sound_on"}, Case{0, 0.f, "title_sound_off"},
                         Case{7, 0.f, "title_sound_off"}}) {
        World w;
        // For -1 nothing is written, which leaves the key absent instead of storing -1.
        if (c.stored >= 0) w.engine->store.SetInt("SoundFlag", c.stored);
        w.Load();
        EXPECT_EQ(w.engine->audio.listenerVolume(), c.volume) << c.stored;
        EXPECT_EQ(w.Obj("SoundBtn").image->sprite, c.sprite) << c.stored;
        // Read before the presses. With 1 stored, the two presses must leave 0 and then 1.
        const int first = SaveData::SoundFlag(w.engine->store);
        std::vector<int> seen;
        for (int press = 0; press < 2; ++press) {
            ASSERT_TRUE(w.Tap("PushSoundBtn"));
            // The fallback of -1 is no valid state, so a press that stored nothing would fail the
            // checks below.
            const int flag = w.engine->store.GetInt("SoundFlag", -1);
            seen.push_back(flag);
            EXPECT_EQ(w.engine->audio.listenerVolume(), static_cast<float>(flag));
            EXPECT_EQ(w.Obj("SoundBtn").image->sprite, flag == 1 ? "title_sound_on" : "title_sound_off");
        }
        // The parentheses around the vector keep the macro from splitting its arguments at the
        // comma inside the braces.
        EXPECT_EQ(seen, (std::vector<int>{1 - first, first})) << "twice returns to the first state, " << c.stored;
        EXPECT_EQ(w.saves, 0) << "the switch does not save by itself";
    }
}

TEST(Title, TheNewDifficultyIsAnnouncedOnce) {
    World w;
    // Must follow the World, whose constructor clears the shared state.
    Shared().Title.GetNewModeFlag = true;
    w.Load();
    EXPECT_TRUE(w.Shown("GetNewModePanel"));
    // The title clears the flag as it opens, not when the panel is closed, so the second load
    // finds nothing to announce.
    EXPECT_FALSE(Shared().Title.GetNewModeFlag);
    ASSERT_TRUE(w.Tap("PushNewModeCloseBtn"));
    EXPECT_FALSE(w.Shown("GetNewModePanel"));
    w.Load();
    EXPECT_FALSE(w.Shown("GetNewModePanel"));
}

TEST(Title, TheNewDifficultyComesFirstAndTheReviewRequestOnceItIsClosed) {
    World w;
    w.engine->store.SetInt("TOTALSTAGE", 10);
    Shared().Title.GetNewModeFlag = true;
    w.Load();
    EXPECT_EQ(w.Dialogs(), std::vector<std::string>{"GetNewModePanel"});
    w.Seconds(3);
    EXPECT_EQ(w.Dialogs(), std::vector<std::string>{"GetNewModePanel"}) << "the request waits for it";
    EXPECT_FALSE(w.ReviewStored()) << "nothing stored before the request shows";
    EXPECT_FALSE(w.ReviewSaved());
    ASSERT_TRUE(w.Tap("PushNewModeCloseBtn"));
    EXPECT_TRUE(w.Dialogs().empty());
    w.Frames(1);
    EXPECT_EQ(w.Dialogs(), std::vector<std::string>{"ReviewModal"}) << "the next frame";
    EXPECT_TRUE(w.ReviewStored());
    ASSERT_TRUE(w.ReviewSaved()) << "saved as it shows";
    EXPECT_EQ(std::get<int>(w.disk.at("REVIEWFLAG")), 1);
}

// A request the player never saw is still to come: whatever ends the visit
// before it shows stores nothing, and the next visit asks.
TEST(Title, TheReviewFlagIsStoredOnlyOnceTheRequestShows) {
    struct Case {
        const char* what;
        bool failingDisk;      // its first failed save's notice holds the request back
        bool newMode;          // the new difficulty holds the request back
        void (*end)(World&);   // the visit ends while the request waits
    } cases[] = {
        {"the game quits while the new difficulty shows", false, true,
         [](World& w) {
             EXPECT_TRUE(w.engine->store.Save()) << "what a quitting game saves";
             w.Start();
         }},
        {"the scene changes while the new difficulty shows", false, true,
         [](World& w) {
             w.engine->LoadScene("Hub");
             w.Frames(1);
         }},
        {"the player leaves while a failed save's notice shows", true, false,
         [](World& w) {
             w.failSaves = false;
             ASSERT_TRUE(w.Tap("PushStoryModeBtn")) << "the notice takes no touches";
             for (int frame = 0; frame < 60 && w.engine->sceneName() == "Title"; ++frame) {
                 w.engine->Step();
                 if (w.engine->sceneName() == "Title") EXPECT_FALSE(w.Shown("ReviewModal")) << "over the fade";
             }
             EXPECT_EQ(w.engine->sceneName(), "PlayerSelect");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        w.engine->store.SetInt("TOTALSTAGE", 12);
        ASSERT_TRUE(w.engine->store.Save());
        w.failSaves = c.failingDisk;
        Shared().Title.GetNewModeFlag = c.newMode;
        w.Load();
        w.Frames(30);
        EXPECT_FALSE(w.Shown("ReviewModal"));
        c.end(w);
        EXPECT_FALSE(w.ReviewStored());
        EXPECT_FALSE(w.ReviewSaved());
        // The next visit asks, and stores it then.
        Shared().Title.GetNewModeFlag = false;
        w.failSaves = false;
        w.Load();
        w.Seconds(SaveNotice::kShowSeconds);
        EXPECT_TRUE(w.Shown("ReviewModal"));
        EXPECT_TRUE(w.ReviewSaved());
    }
}

// Whatever else comes up around the title's own two, one dialog shows at a
// time, and each waits for the one before to close.
TEST(Title, NoTwoDialogsShowAtOnce) {
    struct Case {
        const char* what;
        void (*setUp)(World&);                                // before the title loads
        std::vector<std::string> order;                       // the dialogs as they show
        void (*onClose)(World&, const std::string& closed);   // the player, as one closes
    } cases[] = {
        {"the new difficulty, then the review request", [](World&) {}, {"GetNewModePanel", "ReviewModal"}, nullptr},
        {"a save failed just before the title", [](World& w) {
             w.failSaves = true;
             EXPECT_FALSE(SaveProgress(*w.engine));
             w.failSaves = false;
         }, {"SaveNoticePanel", "GetNewModePanel", "ReviewModal"}, nullptr},
        {"the disk fails as the review request comes", [](World& w) { w.failSaves = true; },
         {"GetNewModePanel", "SaveNoticePanel", "ReviewModal"}, nullptr},
        {"the promotion's picture arrives meanwhile", [](World& w) { w.ServePromotion(); },
         {"GetNewModePanel", "ReviewModal", "MyAppAdPanel"}, nullptr},
        {"the story button pressed as the new difficulty closes",
         [](World& w) { SaveData::StoreRun(w.engine->store, {3, 10.f, 1}); },
         {"GetNewModePanel", "ModalPanel", "ReviewModal"},
         [](World& w, const std::string& closed) {
             if (closed == "GetNewModePanel") EXPECT_TRUE(w.Tap("PushStoryModeBtn"));
         }},
    };
    // How the player closes each; the notice goes by itself.
    const std::map<std::string, std::pair<std::string, std::optional<int>>> close = {
        {"GetNewModePanel", {"PushNewModeCloseBtn", std::nullopt}},
        {"ReviewModal", {"PushModalCloseBtn", 1}},
        {"ModalPanel", {"PushModalCloseBtn", 0}},
        {"MyAppAdPanel", {"PushCloseBtn", std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        w.engine->store.SetInt("TOTALSTAGE", 10);
        Shared().Title.GetNewModeFlag = true;
        c.setUp(w);
        w.engine->LoadSceneNow("Title");
        std::vector<std::string> order;
        int shownFor = 0;
        for (int frame = 0; frame < 900; ++frame) {
            w.engine->Step();
            const std::vector<std::string> shown = w.Dialogs();
            ASSERT_LE(shown.size(), 1u) << "frame " << frame << ": " << shown.front() << " and " << shown.back();
            if (shown.empty()) continue;
            if (order.empty() || order.back() != shown.front()) {
                order.push_back(shown.front());
                shownFor = 0;
                EXPECT_EQ(w.ReviewStored(), Contains(order, "ReviewModal")) << "stored as the request shows";
            }
            // The player reads it for a moment, then closes it.
            auto how = close.find(shown.front());
            if (++shownFor < 20 || how == close.end()) continue;
            ASSERT_TRUE(w.Tap(how->second.first, how->second.second)) << shown.front();
            if (c.onClose) c.onClose(w, shown.front());
        }
        EXPECT_EQ(order, c.order);
    }
}

TEST(Title, DeveloperButtonsOnlyWithDebug) {
    World plain;
    plain.Load();
    EXPECT_FALSE(plain.title().HasHandler("DebugBtn"));
    for (GameObject* o : plain.engine->AllObjects())
        if (o->button)
            for (const ButtonListener& l : o->button->onClick) EXPECT_NE(l.method, "DebugBtn") << o->name();

    World dev("en", true);
    dev.engine->store.SetInt("SoundFlag", 0);
    dev.Load();
    ASSERT_TRUE(dev.Tap("DebugBtn", 1));
    EXPECT_EQ(dev.Text("CoinText"), "100000");
    EXPECT_TRUE(SaveData::TutorialDone(dev.engine->store));
    EXPECT_FALSE(dev.Shown("VSLockBadge")) << "two players are open now";
    ASSERT_TRUE(dev.Tap("DebugBtn", 0));
    EXPECT_TRUE(dev.engine->store.values().empty());
    EXPECT_EQ(dev.Text("CoinText"), "2000");
    EXPECT_TRUE(dev.Shown("VSLockBadge"));
    EXPECT_EQ(dev.engine->audio.listenerVolume(), 1.f) << "the screen shows the emptied store";
    EXPECT_EQ(dev.saves, 0);

    Options o;
    std::vector<std::string> args = {"topple", "--debug"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    EXPECT_EQ(ParseOptions(2, argv.data(), o), -1);
    EXPECT_TRUE(o.debug);
    args = {"topple", "--debug=1"};
    argv.clear();
    for (std::string& a : args) argv.push_back(a.data());
    EXPECT_EQ(ParseOptions(2, argv.data(), o), 2) << "--debug takes no value";
}

TEST(FreeCoins, TheWaitIsShownAsMinutesAndSeconds) {
    struct Case {
        float keika;
        const char* text;
    };
    // Seconds are rounded to the nearest whole, halves up, before they are split into minutes:
    // 59.6 becomes 60 and then 1:00, not 0:60.
    for (const Case c : {Case{180.f, "3:00"}, Case{65.f, "1:05"}, Case{9.f, "0:09"}, Case{0.4f, "0:00"},
                         Case{0.f, "0:00"}, Case{0.5f, "0:01"}, Case{59.6f, "1:00"}, Case{600.f, "10:00"}}) {
        std::string text = "was";
        EXPECT_TRUE(FormatCoinWait(c.keika, text)) << c.keika;
        EXPECT_EQ(text, c.text) << c.keika;
    }
    // 3e9 is above 2147483647, the largest 32-bit int, and the other two have no whole-number
    // value at all.
    for (const float bad : {3e9f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        std::string text = "was";
        EXPECT_FALSE(FormatCoinWait(bad, text)) << bad;
        EXPECT_EQ(text, "was") << "left unchanged";
    }
}

TEST(FreeCoins, TheButtonWaitsGreyThenLightsWhenAVideoIsReady) {
    World w;
    w.LoadVideo();
    Shared().GetCoinManager.keikaTime = 180;
    w.Load();
    GameObject& button = w.Obj("GetCoinBtn");
    EXPECT_EQ(w.Text("GetCoinText"), "3:00");
    EXPECT_TRUE(w.Shown("GetCoinText")) << "on its plate";
    EXPECT_FALSE(button.button->interactable);
    EXPECT_EQ(button.image->color.r, 0.6f);
    w.Seconds(115);
    EXPECT_EQ(w.Text("GetCoinText"), "1:05");
    // Time away from the title counts: the story button leaves, the title comes back.
    Shared().GetCoinManager.outTime = static_cast<float>(w.engine->time.realtimeSinceStartup);
    w.engine->AdvanceClocks(56);
    w.Load();
    EXPECT_EQ(w.Text("GetCoinText"), "0:09");
    w.Seconds(9.6);
    EXPECT_EQ(w.Text("GetCoinText"), "");
    EXPECT_FALSE(w.Shown("GetCoinPlate")) << "no empty plate once the wait is over";
    GameObject& lit = w.Obj("GetCoinBtn");
    EXPECT_TRUE(lit.button->interactable);
    EXPECT_EQ(lit.image->color.r, 1.f);
    EXPECT_TRUE(w.Obj("Title").GetBehaviour<GetCoinManager>()->coinBtnAnim);
}

TEST(FreeCoins, WithoutAVideoTheButtonStaysGreyAndAPressDoesNothing) {
    World w;
    w.Load();
    w.Frames(10);
    GameObject& button = w.Obj("GetCoinBtn");
    EXPECT_FALSE(button.button->interactable);
    EXPECT_FALSE(w.engine->PressButton(button));
    // Called directly, past the greyed button, to check that the method refuses by itself when
    // there is no video.
    w.title().gameObject().GetBehaviour<GetCoinManager>()->ShowRewardedAd();
    // A restarted wait would be 180; a negative value means the first one ran out and was left so.
    EXPECT_LT(Shared().GetCoinManager.keikaTime, 0.f) << "the wait does not restart";
    EXPECT_EQ(w.ads->Count("ShowRewarded " + w.engine->settings.rewardedAdUnitId), 0);
}

TEST(FreeCoins, TheCountUpStoresTheCoinsBeforeItsFirstTick) {
    World w;
    w.LoadVideo();
    w.Load();
    // Gives the button a frame to light up once the video is reported, since a grey one refuses
    // the press.
    w.Frames(1);
    ASSERT_TRUE(w.Tap("ShowRewardedAd"));
    EXPECT_EQ(Shared().GetCoinManager.keikaTime, 180.f) << "the wait starts with the video";
    EXPECT_EQ(w.ads->Count("ShowRewarded " + w.engine->settings.rewardedAdUnitId), 1);
    w.Played();
    // Read after the press, so the difference is down to the reward alone.
    const int savesBefore = w.saves;
    // Called directly in place of the SDK's event. No frame runs before the checks that follow, so
    // they see the moment ahead of the first tick.
    AdsManager::Get(*w.engine).OnRewarded();
    // Before the first tick: stored, saved, nothing counted yet.
    EXPECT_EQ(SaveData::Coins(w.engine->store), 2500);
    EXPECT_EQ(w.saves, savesBefore + 1);
    EXPECT_EQ(std::get<int>(w.disk.at("COIN")), 2500);
    EXPECT_EQ(w.Text("CoinText"), "2000");
    EXPECT_TRUE(w.Shown("PlusCoinText"));
    EXPECT_EQ(w.Text("PlusCoinText"), "+500");
    EXPECT_TRUE(w.Played().empty());

    std::vector<std::string> plus, balance;
    int frames = 0;
    // The limit ends the loop if the count-up never does; about 105 frames are expected.
    while (w.Shown("PlusCoinText") && frames < 300) {
        w.engine->Step();
        ++frames;
        // Records a pair only when the balance changes, so entry i of both lists belongs to tick i
        // + 1.
        if (w.Text("CoinText") != (balance.empty() ? "2000" : balance.back())) {
            balance.push_back(w.Text("CoinText"));
            plus.push_back(w.Text("PlusCoinText"));
        }
    }
    // 500 coins in steps of 20 make 25 ticks. This has to be an ASSERT, because the lines below
    // index into the lists.
    ASSERT_EQ(balance.size(), 25u);
    EXPECT_EQ(balance.front(), "2020");
    EXPECT_EQ(plus.front(), "+480");
    // The 24th tick: 500 - 24 x 20 = 20.
    EXPECT_EQ(plus[23], "+20");
    EXPECT_EQ(balance.back(), "2500");
    EXPECT_FALSE(w.Shown("PlusCoinText"));
    EXPECT_NEAR(frames, 105, 1) << "25 ticks of 0.07 s: 1.75 s";
    const std::vector<std::string> played = w.Played();
    EXPECT_EQ(std::count(played.begin(), played.end(), "coin"), 25);
    // The ticks change the display alone. Adding to the store as well would have made it 3000.
    EXPECT_EQ(SaveData::Coins(w.engine->store), 2500);
}

TEST(FreeCoins, ARewardAfterTheTitleHasGoneIsStillPaid) {
    World w;
    w.LoadVideo();
    w.Load();
    w.Frames(1);
    ASSERT_TRUE(w.Tap("ShowRewardedAd"));
    // Leaves between the start of the video and its reward, so the payment cannot depend on the
    // title's objects.
    w.engine->LoadSceneNow("Hub");
    AdsManager::Get(*w.engine).OnRewarded();
    EXPECT_EQ(SaveData::Coins(w.engine->store), 2500);
    EXPECT_EQ(std::get<int>(w.disk.at("COIN")), 2500);
}

TEST(Links, OnlyHttpsAndAppStoreLinksOpen) {
    struct Case {
        const char* url;
        bool opens;
    };
    SystemServices system;
    std::vector<std::string> handedOver;
    // Takes the place of the real opener and records what would be handed to it.
    system.openUrl = [&](const std::string& url) { handedOver.push_back(url); };
    std::vector<std::string> expected;
    // The scheme is matched exactly, so capital HTTPS is refused, and so is an address with
    // nothing after the scheme.
    for (const Case c : {Case{"https://apps.topple.example/review", true},
                         Case{"itms-apps://itunes.apple.com/app/id123456789", true},
                         Case{"market://details?id=example.topple", true},
                         Case{"http://apps.topple.example/review", false},
                         Case{"javascript:alert(1)", false},
                         Case{"file:///etc/passwd", false},
                         Case{"HTTPS://apps.topple.example/", false},
                         Case{"https://", false},
                         Case{"", false}}) {
        EXPECT_EQ(system.OpenUrl(c.url), c.opens) << c.url;
        if (c.opens) expected.push_back(c.url);
    }
    EXPECT_EQ(handedOver, expected) << "a refused link never reaches the browser";
    EXPECT_EQ(system.TakeOpened(), expected);
    // Taking the list empties it, so each link is reported once.
    EXPECT_TRUE(system.TakeOpened().empty());
}

TEST(Links, OpenedListsTheLinksSinceTheLastAsk) {
    World w;
    HeadlessSession session(*w.engine);
    auto ask = [&](const std::string& line) {
        bool quit = false;
        return nlohmann::json::parse(session.Handle(line, quit));
    };
    EXPECT_EQ(ask("opened")["opened"], nlohmann::json::array());
    w.engine->system.OpenUrl("https://a.example/1");
    w.engine->system.OpenUrl("javascript:alert(1)");
    w.engine->system.OpenUrl("market://details?id=x");
    // The refused javascript link is left out and the others keep their order.
    EXPECT_EQ(ask("opened")["opened"], (nlohmann::json{"https://a.example/1", "market://details?id=x"}));
    EXPECT_EQ(ask("opened")["opened"], nlohmann::json::array());
    // The command takes no argument, and an extra word is answered with an error.
    EXPECT_FALSE(ask("opened now")["ok"]);
}

}  // namespace
}  // namespace topple
