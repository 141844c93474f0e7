// The tutorial: three fights against the scripted opponent and the end
// page, driven frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "frontends/headless/protocol.h"
#include "state/save_data.h"
#include "scene_world.h"

namespace topple::testing {
namespace {

// Frames from the scene's first frame to the frame in which the step's
// buttons come on.
int ButtonFrames(int step) { return step == 0 ? 120 : step == 3 ? 30 : 60; }

// Undoes the line breaks put in at spaces, so a text can be compared without fixing where it was
// broken.
std::string Unbroken(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

// Runs the step's fight until the opponent has fallen, pressing `button`
// whenever the learner is free; the number of presses it took.
int FightUntilFall(TutoWorld& w, const std::string& button, int maxPresses = 12) {
    // 200 frames outlast the longest delay, the 120 of the first step.
    w.Until([&] { return w.Interactable(button); }, 200);
    int presses = 0;
    while (!w.E().toppled() && presses < maxPresses) {
        // A press counts only if it was accepted, so the result is the number of real moves.
        if (w.PressWhenFree(button)) ++presses;
        // Waits out the move and any hit taken, since the fighter accepts no press during them,
        // but stops early when the opponent falls.
        w.Until([&] { return w.E().toppled() || (!w.P().doing() && !w.P().damaging()); }, 120);
    }
    return presses;
}

TEST(Tutorial, TheButtonsAndHintsComeOnAfterTheStepsDelay) {
    struct Case {
        int step;
        bool attack, dodge, start;
    } cases[] = {{0, true, false, false}, {1, false, true, false}, {2, true, false, false}, {3, false, false, true}};
    for (const Case& c : cases) {
        TutoWorld w;
        w.Load(c.step);
        // Stops one frame short. The single frame further down then pins the change to the exact
        // frame, so a delay off by one fails either way.
        w.Frames(ButtonFrames(c.step) - 1);
        for (const char* b : {"AtkBtn", "DogBtn", "GameStartBtn"})
            EXPECT_FALSE(w.Interactable(b)) << "step " << c.step << ": " << b << " before its time";
        EXPECT_FALSE(w.Shown("AtkTapIcon") || w.Shown("DogTapIcon")) << "step " << c.step;
        w.Frames(1);
        EXPECT_EQ(w.Interactable("AtkBtn"), c.attack) << "step " << c.step;
        EXPECT_EQ(w.Shown("AtkTapIcon"), c.attack) << "step " << c.step;
        EXPECT_EQ(w.Interactable("DogBtn"), c.dodge) << "step " << c.step;
        EXPECT_EQ(w.Shown("DogTapIcon"), c.dodge) << "step " << c.step;
        EXPECT_EQ(w.Interactable("GameStartBtn"), c.start) << "step " << c.step;
        EXPECT_EQ(w.Shown("TutoWrap"), c.step == 0) << "the lesson overview opens the tutorial";
        // The button in use shows bright, the other greyed.
        const Color atk = w.Obj("AtkBtn").image->color, dog = w.Obj("DogBtn").image->color;
        // At the dodge step the comparison must come out false, which means the attack button is
        // not the brighter one. The end page is left out, as neither button is in use there.
        if (c.step < 3) EXPECT_EQ(atk.r > dog.r, c.attack) << "step " << c.step;
        // Presses before the buttons are on change nothing.
        if (c.step < 3) EXPECT_FALSE(w.P().doing());
    }
}

TEST(Tutorial, TwoOrdinaryHitsFellTheOpponentAtTheFirstStep) {
    TutoWorld w;
    w.Load(0);
    w.Frames(ButtonFrames(0));
    EXPECT_EQ(w.Text("AtkTapIcon"), "Tap!");
    ASSERT_TRUE(w.Press("AtkBtn"));
    EXPECT_EQ(w.Text("AtkTapIcon"), "Tap again!");
    w.Until([&] { return !w.P().doing() && !w.P().damaging() && !w.E().damaging(); }, 120);
    EXPECT_FALSE(w.E().toppled()) << "one hit is not enough";
    EXPECT_NEAR(w.E().BodyAngle(), 345, 0.01) << "10 x 1.5 to the right, and it stays there";
    ASSERT_TRUE(w.PressWhenFree("AtkBtn"));
    ASSERT_TRUE(w.Until([&] { return w.E().toppled(); }, 60));
    const float fellAt = w.E().BodyAngle();
    EXPECT_TRUE(fellAt > 180 && fellAt < 335) << fellAt << ": past the limit, to the right";
    EXPECT_FALSE(Shared().Tutorial.StartFlag);
    EXPECT_FALSE(w.Shown("AtkTapIcon"));
    w.Until([&] { return !w.P().doing() && !w.P().damaging(); }, 60);
    w.Press("AtkBtn");
    EXPECT_FALSE(w.P().doing()) << "no presses after the fall";
    EXPECT_EQ(Shared().Tutorial.TutoCount, 0) << "not before the fall has played";
    ASSERT_TRUE(w.UntilLoad(4 * 60));
    EXPECT_EQ(Shared().Tutorial.TutoCount, 1);
    EXPECT_EQ(w.engine->sceneName(), "Tutorial");
}

TEST(Tutorial, TheDodgeStepIsWonByDodgingAsTheOpponentLeansOverByItself) {
    TutoWorld w;
    w.Load(1);
    // Its own first attack comes before the dodge button is on.
    w.Frames(43);
    EXPECT_TRUE(w.E().doing());
    EXPECT_FALSE(w.Interactable("DogBtn"));
    const int dodges = FightUntilFall(w, "DogBtn");
    ASSERT_TRUE(w.E().toppled()) << dodges << " dodges";
    EXPECT_EQ(w.Text("DogTapIcon"), "Tap again!");
    EXPECT_FALSE(w.Shown("DogTapIcon"));
    EXPECT_GT(w.E().BodyAngle(), 25.f) << "fell forward, to the left";
    EXPECT_LT(w.E().BodyAngle(), 180.f);
    EXPECT_FALSE(w.P().toppled());
    ASSERT_TRUE(w.UntilLoad(4 * 60));
    EXPECT_EQ(Shared().Tutorial.TutoCount, 2);
}

TEST(Tutorial, OneCounterHitFellsTheOpponentAtTheCounterStepAndItsBannerShows) {
    TutoWorld w;
    w.Load(2);
    w.Frames(ButtonFrames(2));
    EXPECT_FALSE(w.Obj("Ehand").trigger->enabled) << "the raised guard cannot be hit";
    ASSERT_TRUE(w.Press("AtkBtn"));
    EXPECT_TRUE(w.E().counter()) << "lowering the guard opens it to a counter";
    ASSERT_TRUE(w.Until([&] { return w.E().damaging(); }, 30)) << "the swing meets the lowered guard";
    EXPECT_TRUE(w.E().counterText->activeSelf());
    ASSERT_TRUE(w.Until([&] { return w.E().toppled(); }, 30)) << "one counter hit is enough";
    EXPECT_FALSE(w.Shown("AtkTapIcon"));
    ASSERT_TRUE(w.UntilLoad(4 * 60));
    EXPECT_EQ(Shared().Tutorial.TutoCount, 3);
}

TEST(Tutorial, TheGuardRisesAgainWhenTheCounterWindowCloses) {
    TutoWorld w;
    w.Load(2);
    w.Frames(ButtonFrames(2));
    w.E().ArmDown();  // lowered without a swing: nothing meets it
    // The window lasts about 30 frames, half a second: still open after 29, closed after 31.
    w.Frames(29);
    EXPECT_TRUE(w.E().counter());
    EXPECT_TRUE(w.Obj("Ehand").trigger->enabled);
    w.Frames(2);
    EXPECT_FALSE(w.E().counter());
    EXPECT_FALSE(w.Obj("Ehand").trigger->enabled);
    EXPECT_FALSE(w.E().toppled());
}

TEST(Tutorial, TheLearnerNeverTopplesHoweverOftenItIsHit) {
    TutoWorld w;
    w.Load(0);
    w.Frames(ButtonFrames(0));
    const float start = w.Obj("Player").Position().y;
    // Hit again and again by the opponent's glove.
    float most = 0;
    for (int i = 0; i < 12; ++i) {
        // The hit is reported directly, so it does not depend on the opponent's swing or on the
        // guard's trigger.
        w.P().OnTriggerEnter(w.Obj("Ehand"));
        w.Frames(40);
        most = std::max(most, w.P().BodyAngle());
    }
    EXPECT_GT(most, 35.f) << "well past where a story fighter falls";
    // And tilted past any limit by hand.
    for (float angle : {100.f, 300.f}) {
        w.Obj("PBody").SetLocalAngle(angle);
        w.Frames(30);
    }
    EXPECT_FALSE(w.P().toppled());
    EXPECT_EQ(w.Obj("Player").Position().y, start);
    EXPECT_TRUE(Shared().Tutorial.StartFlag) << "no step can be lost";
    EXPECT_EQ(Shared().Tutorial.TutoCount, 0);
}

TEST(Tutorial, TheEndPageStoresAndSavesTheTutorialAsSoonAsItOpens) {
    TutoWorld w;
    w.Load(3);
    EXPECT_EQ(w.disk->saved.count(SaveData::kTutorial), 1u);
    EXPECT_EQ(std::get<int>(w.disk->saved.at(SaveData::kTutorial)), 1);
    EXPECT_EQ(w.disk->saves, 1);
    for (const char* hidden : {"AtkBtn", "DogBtn", "AtkTapIcon", "DogTapIcon"}) EXPECT_FALSE(w.Shown(hidden)) << hidden;
    EXPECT_TRUE(w.Shown("GameStartBtn"));
    EXPECT_TRUE(w.T().RunningSequences("StartHanabi") == 1);
    // On to the hub, once, however often the button is tapped.
    w.Frames(ButtonFrames(3));
    const uint64_t loads = w.engine->sceneLoads();
    EXPECT_TRUE(w.Press("GameStartBtn"));
    w.Press("GameStartBtn");
    w.Frames(60);
    EXPECT_EQ(w.engine->sceneName(), "Hub");
    EXPECT_EQ(w.engine->sceneLoads(), loads + 1);
    EXPECT_EQ(w.disk->saves, 1);
}

TEST(Tutorial, TheStepCounterIsNeverLoweredAndALaterVisitShowsTheEndPage) {
    TutoWorld w;
    w.Load(3);
    // Even a fall on the end page does not count past it.
    w.Obj("EBody").SetLocalAngle(300);
    ASSERT_TRUE(w.Until([&] { return w.E().toppled(); }, 5));
    ASSERT_TRUE(w.UntilLoad(4 * 60));
    w.Frames(1);
    EXPECT_EQ(Shared().Tutorial.TutoCount, 3);
    // Coming back later in the same run.
    w.engine->LoadSceneNow("Hub");
    w.Frames(1);
    w.engine->LoadSceneNow("Tutorial");
    w.Frames(1);
    EXPECT_EQ(Shared().Tutorial.TutoCount, 3);
    EXPECT_TRUE(w.Shown("GameStartBtn"));
    EXPECT_FALSE(w.Shown("AtkBtn"));
    EXPECT_EQ(w.Text("TitleText"), "End of tutorial");
}

TEST(Tutorial, TextsAreJapaneseOnAJapaneseSystemAndEnglishOtherwise) {
    struct Step {
        const char *title, *text, *titleJa, *textJa;
    } steps[] = {
        {"Tutorial 1/3", "Knock the opponent down with the attack button!", "基本操作 1/3", "攻撃ボタンで相手を倒せ！"},
        {"Tutorial 2/3", "Dodge an attack from the opponent with the dodge button!", "基本操作 2/3",
         "相手の攻撃は回避ボタンで避けろ！"},
        {"Tutorial 3/3", "If you attack him at a certain timing, it will be a counter attack", "基本操作 3/3",
         "特定のタイミングに攻撃するとカウンター！\nより強い攻撃になるぞ！"},
        {"End of tutorial", "Let's start the game now!", "チュートリアル終了",
         "より詳しい説明はホーム画面の\n遊び方ボタンを見てください。"},
    };
    for (const char* language : {"en", "fr", "ja", "ja-JP"}) {
        const bool ja = std::string(language).rfind("ja", 0) == 0;
        for (int step = 0; step < 4; ++step) {
            TutoWorld w({.language = language});
            SceneKit kit(*w.engine, TutorialSceneTexts());
            Shared().Tutorial.TutoCount = step;
            BuildTutorialScene(kit);
            EXPECT_TRUE(kit.MissingTexts().empty()) << language;
            w.Frames(1 + ButtonFrames(step));
            const Step& s = steps[step];
            EXPECT_EQ(w.Text("TitleText"), ja ? s.titleJa : s.title) << language << " step " << step;
            // English lines are broken at spaces to fit the board.
            EXPECT_EQ(ja ? w.Text("TutoText") : Unbroken(w.Text("TutoText")), ja ? s.textJa : s.text)
                << language << " step " << step;
            if (step == 3) continue;
            const std::string button = step == 1 ? "DogBtn" : "AtkBtn", hint = step == 1 ? "DogTapIcon" : "AtkTapIcon";
            EXPECT_EQ(w.Text(hint), ja ? "タップ！" : "Tap!") << language;
            ASSERT_TRUE(w.PressWhenFree(button));
            EXPECT_EQ(w.Text(hint), ja ? "もう一度タップ！" : "Tap again!") << language;
        }
    }
}

TEST(Tutorial, InstructionsBreakAtSpacesToFitALine) {
    struct Case {
        const char *in, *out;
        int width;
    } cases[] = {
        {"one two three", "one two\nthree", 8},
        {"one two three", "one two three", 13},
        {"a verylongword b", "a\nverylongword\nb", 5},
        {"kept\nbreak here", "kept\nbreak\nhere", 6},
        {"相手の攻撃は 回避", "相手の攻撃は\n回避", 7},  // counted in characters, not bytes
        {"", "", 5},
    };
    // At width 8, "one two" takes 7 and adding " three" would make 13, so the line breaks there. A
    // word longer than the width stays whole on its own line, and breaks already in the text are
    // kept.
    for (const Case& c : cases) EXPECT_EQ(BreakLines(c.in, c.width), c.out) << c.in;
}

// The whole tutorial as a player plays it through the headless protocol:
// nothing but taps on what is shown and enabled, and frames.
TEST(TutorialHeadless, TheWholeTutorialPlaysThroughWithTapsOnly) {
    using nlohmann::json;
    TutoWorld w;
    HeadlessSession session(*w.engine);
    auto ask = [&](const std::string& line) {
        bool quit = false;
        return json::parse(session.Handle(line, quit));
    };
    ASSERT_EQ(ask("load Tutorial")["ok"], true);
    // At most 600 rounds of 5 frames, 3000 in all, so a tutorial that gets stuck fails the test
    // instead of hanging it.
    for (int i = 0; i < 600 && ask("scene")["scene"] != "Hub"; ++i) {
        ask("frames 5");
        const json shown = ask("buttons");
        for (const json& b : shown["buttons"])
            if (b["interactable"] == true) EXPECT_EQ(ask("tap " + b["object"].get<std::string>())["ok"], true);
    }
    // Tells the two ways out of the loop apart: arriving at the hub or running out of rounds.
    EXPECT_EQ(ask("scene")["scene"], "Hub");
    EXPECT_EQ(ask("state")["state"]["Tutorial.TutoCount"], 3);
    EXPECT_EQ(ask("store")["store"][SaveData::kTutorial], 1);
}

}  // namespace
}  // namespace topple::testing
