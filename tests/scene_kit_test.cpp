// The scene kit: texts in the player's language from the scene's own table,
// the texts a scene asked for, and the touches a panel's cover takes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "presentation/scene_kit.h"
#include "programmer_errors.h"

namespace topple {
namespace {

const TextTable kTable("Test", {"en", "ja"}, {{"yes", {"Yes", "はい"}}, {"no", {"No", "いいえ"}}});

std::unique_ptr<Engine> MakeEngine(const std::string& language) {
    EngineOptions o;
    o.language = language;
    return std::make_unique<Engine>(std::move(o));
}

TEST(SceneKitTexts, ShowsTheTableEntryOfTheLanguageAndEnglishForATextItLacks) {
    struct Case {
        const char* language;
        const char* asked;
        const char* shown;
    } cases[] = {
        {"en", "yes", "Yes"}, {"ja", "yes", "はい"}, {"ja", "no", "いいえ"},
        {"en", "maybe", "maybe"}, {"ja", "maybe", "maybe"},
    };
    for (const Case& c : cases) {
        auto engine = MakeEngine(c.language);
        SceneKit kit(*engine, kTable);
        const bool missing = std::string(c.asked) == "maybe";
        std::optional<testing::ExpectProgrammerError> expect;
        if (missing) expect.emplace("\"maybe\"");
        EXPECT_EQ(kit.T(c.asked), c.shown) << c.language << " " << c.asked;
        EXPECT_EQ(kit.MissingTexts().empty(), !missing) << c.language << " " << c.asked;
    }
}

TEST(SceneKitTexts, ListsEveryAskedTextOnceAndTheOnesTheTableLacksApart) {
    auto engine = MakeEngine("ja");
    SceneKit kit(*engine, kTable);
    {
        testing::ExpectProgrammerError expect("the Test texts have no");
        for (const char* text : {"no", "maybe", "no", "yes", "maybe", "later"}) kit.T(text);
    }
    EXPECT_EQ(kit.AskedTexts(), (std::vector<std::string>{"no", "maybe", "yes", "later"}));
    EXPECT_EQ(kit.MissingTexts(), (std::vector<std::string>{"maybe", "later"}));
}

// A button's label does not take its touches; a shown cover takes every
// touch outside its panel, and a hidden one none.
TEST(SceneKitPanels, TheCoverTakesTouchesOutsideItsPanelOnlyWhileShown) {
    auto engine = MakeEngine("en");
    SceneKit kit(*engine, kTable);
    GameObject& canvas = kit.Canvas({.name = "Canvas"});
    GameObject& under = kit.Button({.name = "Under", .parent = &canvas, .sprite = "btn_small",
            .label = Verbatim("Under"), .y = -500, .w = 220, .h = 90, .size = 40});
    GameObject& cover = kit.DimCover("Cover", 10);
    GameObject& panel = kit.Image("Panel", &cover, "panel_small", 0, 20, 560, 400);
    GameObject& yes = kit.Button({.name = "Yes", .parent = &panel, .sprite = "btn_small", .label = "yes", .y = -100,
            .w = 220, .h = 90, .size = 40});

    EXPECT_EQ(engine->ButtonAt(0, -80), &yes) << "the label lies over the button";
    EXPECT_EQ(engine->ButtonAt(0, -500), nullptr) << "the cover lies over the scene";
    EXPECT_EQ(engine->ButtonAt(0, 150), nullptr) << "the panel has no button there";
    cover.SetActive(false);
    EXPECT_EQ(engine->ButtonAt(0, -500), &under);
}

// What a canvas holds goes into its safe-area panel when it says it has
// one, and into the canvas itself when it says it has none; a dialog is
// made hidden, its panel in its own safe area with its title and message.
TEST(SceneKitCanvases, ACanvasHoldsASafeAreaOnlyWhenItSaysSo) {
    auto engine = MakeEngine("ja");
    SceneKit kit(*engine, kTable);
    GameObject& canvas = kit.Canvas({.name = "Canvas"});
    GameObject& plain = kit.Canvas({.name = "Backdrop", .order = -1000, .safeArea = false});
    EXPECT_EQ(kit.Ui("Box", &canvas, 0, 0, 100, 100).parent(), canvas.FindChild("SafeArea"));
    EXPECT_EQ(kit.Ui("Box", &plain, 0, 0, 100, 100).parent(), &plain);
    EXPECT_EQ(plain.FindChild("SafeArea"), nullptr);
    EXPECT_EQ(plain.canvasOrder, -1000);

    const DialogParts d = kit.Dialog({.name = "Ask", .order = 12, .sprite = "panel_small",
            .title = TextLayout{.text = "yes", .y = 152, .w = 440, .h = 70},
            .message = TextLayout{.name = "Question", .y = 40, .w = 500, .h = 90, .size = 34}});
    EXPECT_FALSE(d.cover.activeSelf());
    EXPECT_EQ(d.cover.canvasOrder, 12);
    ASSERT_NE(d.panel, nullptr);
    EXPECT_EQ(d.panel->parent(), d.cover.FindChild("SafeArea"));
    EXPECT_EQ(d.title->name(), "Title");
    EXPECT_EQ(d.title->text->text, "はい");
    EXPECT_EQ(d.message->name(), "Question");
    EXPECT_EQ(d.message->parent(), d.panel);
}

}  // namespace
}  // namespace topple
