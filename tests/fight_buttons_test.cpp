// The fight's buttons as the player sees them: lit while a press does
// something, dimmed, label and all, while it does nothing (the round's
// intro, the time-up and round banners, "Game Over", "Game Clear!", the
// tutorial opponent's fall), and the pause button gone from a bout's result;
// in the story, the two-player match and the tutorial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_world.h"
#include "frontends/common/keys.h"
#include "frontends/common/pads.h"
#include "platform/actions.h"

namespace topple::testing {
namespace {

enum class Look { Hidden, Lit, Dimmed, Mixed };

const char* Name(Look l) {
    switch (l) {
        case Look::Hidden: return "hidden";
        case Look::Lit: return "lit";
        case Look::Dimmed: return "dimmed";
        case Look::Mixed: return "lit and dimmed";
    }
    return "?";
}

// How the drawn screen shows every button of `sprite` and every label
// `label` ("" for none): lit (drawn in full white light), dimmed (darkened
// well below it), or not drawn at all.
Look Shows(const Engine& e, const std::string& sprite, const std::string& label) {
    int lit = 0, dim = 0;
    for (const DrawItem& it : e.BuildDrawList().items) {
        const bool ours = (it.kind == DrawItem::Kind::Sprite && it.sprite == sprite) ||
                          (it.kind == DrawItem::Kind::Text && !label.empty() && it.text == label);
        if (!ours) continue;
        const Color c = it.color;
        if (c.r >= 0.99f && c.g >= 0.99f && c.b >= 0.99f && c.a >= 0.99f) ++lit;
        else if (c.r <= 0.7f && c.g <= 0.7f && c.b <= 0.7f) ++dim;
        else return Look::Mixed;
    }
    if (lit && dim) return Look::Mixed;
    return lit ? Look::Lit : dim ? Look::Dimmed : Look::Hidden;
}

struct Expected {
    Look fight, pause;
};

// The Attack and Dodge buttons (every seat's) and the pause button look so.
void ExpectLooks(const Engine& e, Expected want, const std::string& moment) {
    EXPECT_STREQ(Name(Shows(e, "btn_attack", "Attack")), Name(want.fight)) << moment << ": Attack";
    EXPECT_STREQ(Name(Shows(e, "btn_dodge", "Dodge")), Name(want.fight)) << moment << ": Dodge";
    EXPECT_STREQ(Name(Shows(e, "btn_pause", "")), Name(want.pause)) << moment << ": pause";
}

// A tap, a key and a pad press on the human's fight buttons, and the pause
// key: none of them makes the fight move on.
void ExpectPressesDoNothing(FightWorld& w, GamePads& pads, const std::string& moment) {
    const int judged = Shared().PlayerHand.judgeCount;
    const float teq = w.S().teqScore;
    w.Press("AtkBtn");
    PressKey(*w.engine, "X");
    pads.Press(*w.engine, 1, PadControl::South);
    PressKey(*w.engine, "Escape");
    EXPECT_FALSE(w.P().doing()) << moment;
    EXPECT_EQ(Shared().PlayerHand.judgeCount, judged) << moment << ": counted for the judgement";
    EXPECT_EQ(w.S().teqScore, teq) << moment << ": charged to the technique score";
    EXPECT_FALSE(w.Shown("ModalPanel")) << moment << ": paused";
}

TEST(ButtonsThatDoNothing, TheStoryFightsButtonsLightOnlyWhileItIsLive) {
    FightWorld w;
    GamePads pads;
    pads.Connect(*w.engine, 1);
    w.Load();
    w.Frames(60);
    ExpectLooks(*w.engine, {Look::Dimmed, Look::Hidden}, "the round's intro");
    w.Frames(kIntroFrames - 60 + 30);
    w.Passive();
    ExpectLooks(*w.engine, {Look::Lit, Look::Lit}, "the fight");
    ASSERT_TRUE(w.Until([&] { return !w.S().startFlag; }, 60 * 31));
    w.Frames(1);
    ASSERT_TRUE(w.Shown("TimeUpText"));
    ExpectLooks(*w.engine, {Look::Dimmed, Look::Dimmed}, "\"Time Up!\"");
    ExpectPressesDoNothing(w, pads, "\"Time Up!\"");
    ASSERT_TRUE(w.Until([&] { return w.Shown("JudgeText"); }, 3 * 60));
    ExpectLooks(*w.engine, {Look::Dimmed, Look::Dimmed}, "\"Judge!\"");
    ASSERT_TRUE(w.Until([&] { return w.Shown("P1WinnerText") || w.Shown("P2WinnerText"); }, 3 * 60));
    ExpectLooks(*w.engine, {Look::Dimmed, Look::Dimmed}, "the round's winner");
    ExpectPressesDoNothing(w, pads, "the round's winner");
    // The next round: the scene again, its fight lit once it is live.
    ASSERT_TRUE(w.UntilLoad(4 * 60));
    ASSERT_EQ(w.S().roundCount, 2);
    w.Frames(kIntroFrames + 30);
    ExpectLooks(*w.engine, {Look::Lit, Look::Lit}, "the next round's fight");
    EXPECT_EQ(ButtonWithAction(*w.engine, ButtonAction::Pause), &w.Obj("PauseBtn"));
}

TEST(ButtonsThatDoNothing, TheStoryBoutsEndsDimTheFightAndHaveNoPause) {
    struct Case {
        const char* name;
        bool won;
        int stage;
        const char* banner;
    } cases[] = {{"Game Over", false, 3, "GameOverText"},
                 {"Stage Clear!", true, 3, "StageClearText"},
                 {"Game Clear!", true, 7, "StageClearText"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FightWorld w;
        GamePads pads;
        pads.Connect(*w.engine, 1);
        w.S().stageCount = c.stage;
        (c.won ? w.S().player1Point : w.S().player2Point) = 1;
        w.S().roundCount = 1;
        w.LoadAndFight();
        w.Passive();
        Shared().ContinueManager.MovieIsReady = false;  // no continue offer: the game is over
        if (c.won) w.EBody().SetLocalAngle(300);
        else w.PBody().SetLocalAngle(36);
        GameObject& banner = w.Obj(c.banner);
        ASSERT_TRUE(w.Until([&] { return banner.ActiveInHierarchy(); }, 6 * 60));
        w.Frames(30);
        ExpectLooks(*w.engine, {Look::Dimmed, Look::Hidden}, c.name);
        EXPECT_EQ(ButtonWithAction(*w.engine, ButtonAction::Pause), nullptr) << "no pause to press";
        ExpectPressesDoNothing(w, pads, c.name);
    }
}

TEST(ButtonsThatDoNothing, TheTwoPlayerFightDimsAllFourAtTimeUpAndAtTheMatchsEnd) {
    VersusWorld w;
    w.LoadAndFight();
    w.Frames(30);
    ExpectLooks(*w.engine, {Look::Lit, Look::Lit}, "the fight");
    ASSERT_TRUE(w.Until([&] { return !w.S().startFlag; }, 60 * 31));
    w.Frames(1);
    ASSERT_TRUE(w.Shown("TimeUpText"));
    ExpectLooks(*w.engine, {Look::Dimmed, Look::Dimmed}, "\"Time Up!\"");
    for (const char* key : {"Z", "X", "K", "L"}) PressKey(*w.engine, key);
    EXPECT_FALSE(w.P().doing() || w.E().doing()) << "the presses do nothing";

    VersusWorld end;
    end.S().roundCount = 4;
    end.S().player1Point = 2;
    end.S().player2Point = 2;
    end.LoadAndFight();
    end.EBody().SetLocalAngle(300);
    ASSERT_TRUE(end.Until([&] { return end.Shown("StageClearText"); }, 6 * 60));
    end.Frames(30);
    ExpectLooks(*end.engine, {Look::Dimmed, Look::Hidden}, "the match won");
}

TEST(ButtonsThatDoNothing, TheTutorialsButtonDimsOnceTheOpponentFalls) {
    TutoWorld w;
    w.Load(0);
    w.Frames(2 * 60);
    EXPECT_EQ(Shows(*w.engine, "btn_attack", "Attack"), Look::Lit);
    ASSERT_TRUE(w.PressWhenFree("AtkBtn"));
    ASSERT_TRUE(w.PressWhenFree("AtkBtn"));
    ASSERT_TRUE(w.Until([&] { return !Shared().Tutorial.StartFlag; }, 60));
    w.Frames(1);
    EXPECT_EQ(Shows(*w.engine, "btn_attack", "Attack"), Look::Dimmed) << "the step is won: it does nothing now";
    ASSERT_TRUE(w.UntilLoad(6 * 60));
    w.Frames(60);  // the dodge step's button comes on after 1 s
    EXPECT_EQ(Shows(*w.engine, "btn_dodge", "Dodge"), Look::Lit);
}

}  // namespace
}  // namespace topple::testing
