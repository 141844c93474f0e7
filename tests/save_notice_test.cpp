// A save point whose save fails tells the player once, in the player's
// language, over whatever scene is showing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine.h"
#include "presentation/save_notice.h"
#include "state/save_data.h"
#include "state/shared_state.h"

namespace topple {
namespace {

// Permanent storage that refuses every save until told otherwise.
class FailingStoreBackend final : public StoreBackend {
public:
    // Leaves the map empty, so the engine starts with nothing stored.
    void Load(StoreMap&, std::string&) override {}
    bool Save(const StoreMap&, std::string& error) override {
        // Counted before the outcome is decided, so refused saves are included.
        ++attempts;
        if (fail) error = "the disk is full";
        return !fail;
    }
    bool fail = true;
    int attempts = 0;
};

// An engine with two small scenes over storage that fails. The engine's store owns the backend;
// the raw pointer, taken before the move, lets a test change its answer and stays valid as long as
// the engine lives.
struct World {
    std::unique_ptr<Engine> engine;
    FailingStoreBackend* backend = nullptr;
    explicit World(const std::string& language) {
        ResetSharedState();
        EngineOptions o;
        o.language = language;
        auto b = std::make_unique<FailingStoreBackend>();
        backend = b.get();
        o.store = std::move(b);
        engine = std::make_unique<Engine>(std::move(o));
        for (const char* scene : {"Title", "Hub"})
            engine->RegisterScene(scene, [](Engine& e) {
                GameObject& canvas = e.CreateUIObject("Canvas");
                GameObject& b = e.CreateUIObject("UnderTheNotice", &canvas);
                // Places the button where the touch test later asks for one, at (0, 440).
                b.localPosition = {0, 440, 0};
                b.rectWidth = 300;
                b.rectHeight = 100;
                b.button.emplace();
            });
        engine->LoadSceneNow("Title");
    }
    // Runs the engine for s seconds at 60 steps each. Adding 0.5 rounds to the nearest step, so a
    // product that lands just under a whole number does not lose one.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine->Step();
    }
    // The notice's text while it shows, else empty.
    std::string Shown() const {
        GameObject* t = engine->Find("SaveNoticeText");
        return t && t->text ? t->text->text : "";
    }
};

TEST(SaveNotice, AFailedSaveIsShownOnceInThePlayersLanguage) {
    struct Case {
        const char* language;
        const char* text;
    };
    for (const Case c : {Case{"en", "Progress could not be saved."}, Case{"ja", "進行状況を保存できませんでした"}}) {
        World w(c.language);
        w.engine->store.SetInt("COIN", 2500);
        EXPECT_FALSE(SaveProgress(*w.engine));
        EXPECT_EQ(w.Shown(), c.text) << c.language;
        EXPECT_EQ(w.engine->store.GetInt("COIN", 0), 2500) << "the values stay for the next save";
        // It stays over the next scene and leaves after its time.
        w.engine->LoadScene("Hub");
        // Stops half a second short of the notice's time; the further second below then ends half
        // a second past it. The scene change asked for above happens during these steps.
        w.Seconds(SaveNotice::kShowSeconds - 0.5);
        EXPECT_EQ(w.engine->sceneName(), "Hub");
        EXPECT_EQ(w.Shown(), c.text);
        w.Seconds(1);
        EXPECT_EQ(w.Shown(), "");
        // A second failure in the same run of the game shows nothing.
        EXPECT_FALSE(SaveProgress(*w.engine));
        w.Seconds(0.1);
        EXPECT_EQ(w.Shown(), "") << c.language;
        // One attempt for each of the two SaveProgress calls so far; the scene change added none.
        EXPECT_EQ(w.backend->attempts, 2) << "every save point still tries";
        w.backend->fail = false;
        EXPECT_TRUE(SaveProgress(*w.engine));
    }
}

TEST(SaveNotice, ASavedGameShowsNothing) {
    World w("en");
    w.backend->fail = false;
    EXPECT_TRUE(SaveProgress(*w.engine));
    w.Seconds(0.1);
    // Looks among inactive objects too, so a notice that was made but hidden would also fail the
    // test.
    EXPECT_EQ(w.engine->FindIncludingInactive("SaveNotice"), nullptr);
}

TEST(SaveNotice, ItLeavesAPausedGameAndTakesNoTouches) {
    World w("en");
    w.engine->time.timeScale = 0;  // a paused match
    ASSERT_FALSE(SaveProgress(*w.engine));
    // The notice must be passed over when the engine looks for a button at this point, or it would
    // block the game's own controls while it shows.
    GameObject* under = w.engine->ButtonAt(0, 440);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->name(), "UnderTheNotice") << "a tap on the notice reaches the button beneath it";
    // timeScale is still 0 during these steps, so a countdown in scaled time would never finish.
    w.Seconds(SaveNotice::kShowSeconds + 0.1);
    EXPECT_EQ(w.Shown(), "") << "real time, not the paused game's, ends it";
}

}  // namespace
}  // namespace topple
