// A match kind and a hand kind are definitions on the shared cores: a
// drill match of its own (best of five, marks hidden at time-up, counts
// cleared by the judgement, as the two-player match has them) between two
// hands that a script drives.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "combat/scripted_input.h"
#include "frontends/common/keys.h"
#include "frontends/common/pads.h"
#include "match/match_core.h"
#include "platform/engine.h"
#include "platform/fader.h"
#include "presentation/scene_kit.h"
#include "programmer_errors.h"
#include "state/shared_state.h"

namespace topple::testing {
namespace {

// What outlives a drill round.
struct DrillState {
    // Rises when the intro is over and falls at time-up; the tests step the engine until one or
    // the other.
    bool startFlag = false;
    int roundCount = 0, points1 = 0, points2 = 0;
    int count1 = 0, count2 = 0;
    bool attacking1 = false, attacking2 = false;
    float power1 = 1, power2 = 1;
    // Empty until StartBoutResult runs, then 1 or 2: the seat index plus one.
    std::optional<int> boutWinner;
};
// The match and both hands hold pointers into this object while scenes come and go, so it has to
// outlive them all. DrillWorld resets it by assignment, which keeps the addresses the same.
DrillState drill;

class DrillMatch final : public MatchCore {
public:
    // The core gets addresses, not values. The hands' links point at the same counts, so a press
    // counted by a hand is what the judgement compares and clears.
    DrillMatch()
        : MatchCore({&drill.startFlag, &drill.roundCount, &drill.points1, &drill.points2, {&drill.count1, &drill.count2}},
                    Rules()) {}
    const char* ClassName() const override { return "DrillMatch"; }

private:
    // Static because it runs while the base is being initialised, before the DrillMatch part of
    // the object exists.
    static MatchRules Rules() {
        MatchRules r;
        r.winsForBout = 3;
        // Has to be the name DrillWorld registers BuildDrill under, since each new round is a
        // fresh load of that scene.
        r.roundScene = "Drill";
        r.timeUpHidesMarks = true;
        r.judgementClearsCounts = true;
        return r;
    }
    void StartBoutResult(int winner) override { drill.boutWinner = winner; }
    void GiveUp() override { ResetBout(); }
};

class DrillHand final : public HandCore {
public:
    // HandCore is constructed before script, so its constructor may keep this address but must not
    // call through it yet.
    explicit DrillHand(int seat) : HandCore(Kind(seat), &script) {}
    const char* ClassName() const override { return "DrillHand"; }
    ScriptedInput script;

private:
    static HandKind Kind(int seat) {
        HandKind k;
        k.seat = SeatAt(seat);
        k.side = seat == 0 ? StoryLeftSide() : StoryRightSide();
        if (seat == 0)
            k.links = {&drill.attacking1, &drill.power1, &drill.count1, &drill.attacking2, &drill.power2};
        else
            k.links = {&drill.attacking2, &drill.power2, &drill.count2, &drill.attacking1, &drill.power1};
        k.rules.boxBeforeBalance = seat == 1;
        k.tuning = [](int character) { return HumanFighterParams(character); };
        return k;
    }
};

// Two bare rigs far apart (no contact), the marks, the banners.
void BuildDrill(Engine& e) {
    GameObject& matchObject = e.CreateObject("Drill");
    DrillMatch& match = matchObject.AddBehaviour<DrillMatch>();
    DrillHand* hands[2];
    for (int seat = 0; seat < 2; ++seat) {
        const std::string p = seat == 0 ? "P" : "E";
        GameObject& root = e.CreateObject(p + "Root");
        root.localPosition.x = seat == 0 ? -3.f : 3.f;
        GameObject& foot = e.CreateObject(p + "Foot", &root);
        GameObject& body = e.CreateObject(p + "Body", &foot);
        GameObject& zyouwan = e.CreateObject(p + "Zyouwan", &body);
        GameObject& zenwan = e.CreateObject(p + "Zenwan", &zyouwan);
        GameObject& hand = e.CreateObject(p + "hand", &zenwan);
        hand.trigger.emplace();
        hand.audio.emplace();
        DrillHand& h = hand.AddBehaviour<DrillHand>(seat);
        h.match = &match;
        h.player = &root;
        h.foot = &foot;
        h.body = &body;
        h.zyouwan = &zyouwan;
        h.zenwan = &zenwan;
        hands[seat] = &h;
        match.hands[static_cast<size_t>(seat)] = &h;
    }
    hands[0]->opponent = hands[1];
    hands[1]->opponent = hands[0];
    // Each fighter's Attack and Dodge, as the game's own scenes make them.
    static const TextTable texts("Drill", {"en", "ja"}, {{"attack", {"Attack", "攻撃"}}, {"dodge", {"Dodge", "回避"}}});
    SceneKit kit(e, texts);
    GameObject& canvas = e.CreateUIObject("Canvas");
    for (int seat = 0; seat < 2; ++seat) {
        const std::string p = seat == 0 ? "P" : "E";
        const float x = seat == 0 ? -200.f : 200.f;
        GameObject& attack = kit.Button({.name = p + "AtkBtn", .parent = &canvas, .sprite = "btn_attack",
                .label = "attack", .x = x, .y = -400, .w = 180, .h = 180, .size = 36});
        GameObject& dodge = kit.Button({.name = p + "AvoidBtn", .parent = &canvas, .sprite = "btn_dodge",
                .label = "dodge", .x = x, .y = -180, .w = 180, .h = 180, .size = 36});
        hands[seat]->BindButtons(attack, dodge);
    }
    for (int i = 0; i < 6; ++i) {
        GameObject& mark = e.CreateUIObject("Mark" + std::to_string(i));
        mark.image.emplace();
        mark.image->sprite = "empty";
        mark.SetActive(false);
        match.winWrap.push_back(&mark);
    }
    match.countWrap = &e.CreateUIObject("CountWrap");
    match.countWrap->SetActive(false);
    match.winnerText = {&e.CreateUIObject("Winner1"), &e.CreateUIObject("Winner2")};
    for (GameObject* w : match.winnerText) w->SetActive(false);
}

struct DrillWorld {
    std::unique_ptr<Engine> engine;
    DrillWorld() {
        // Both resets come before the load, so that nothing from an earlier test reaches the new
        // scene.
        ResetSharedState();
        drill = DrillState{};
        engine = std::make_unique<Engine>(EngineOptions{});
        engine->RegisterScene("Drill", BuildDrill);
        engine->LoadSceneNow("Drill");
    }
    // Looked up on every call, since a new round builds new hands; do not keep the reference
    // across a reload.
    DrillHand& Hand(int seat) const {
        return *engine->Find(seat == 0 ? "Phand" : "Ehand")->GetBehaviour<DrillHand>();
    }
    bool Marked(int i) const { return engine->FindIncludingInactive("Mark" + std::to_string(i))->image->sprite == "win_icon"; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step();
    }
    void UntilFighting() {
        // The guard of 600 frames, ten seconds, turns a fight that never starts into a failure
        // instead of an endless loop.
        for (int guard = 0; !drill.startFlag && guard < 600; ++guard) engine->Step();
        ASSERT_TRUE(drill.startFlag);
    }
};

TEST(MatchKinds, AScriptPressesInTheHandsInputStepAndARefusedPressIsDropped) {
    DrillWorld w;
    w.UntilFighting();
    DrillHand& h = w.Hand(0);
    h.script.Queue(HandAction::Attack);
    h.script.Queue(HandAction::Attack);  // in the next frame, while the first is under way
    EXPECT_FALSE(h.doing()) << "nothing is pressed before the hand's frame";
    w.Frames(1);
    EXPECT_TRUE(h.doing());
    EXPECT_EQ(drill.count1, 1);
    w.Frames(1);
    // The script is empty, so the second press did reach the hand; the count of 1 then means it
    // was refused and is not still waiting.
    EXPECT_TRUE(h.script.Idle());
    EXPECT_EQ(drill.count1, 1) << "the second press was refused, not kept for later";
    // A dodge that is taken adds to the count, as the next test relies on, so the count staying at
    // 1 shows that this one was refused too.
    h.script.Queue(HandAction::Dodge);
    w.Frames(1);
    EXPECT_EQ(drill.count1, 1);
    EXPECT_EQ(drill.count2, 0);
}

TEST(MatchKinds, TheJudgementHidesTheMarksClearsTheCountsAndThreeWinsTakeTheBout) {
    DrillWorld w;
    for (int round = 1; round <= 3; ++round) {
        w.UntilFighting();
        EXPECT_EQ(drill.roundCount, round);
        w.Frames(31);  // the marks show half a second into the fight
        for (int k = 0; k < 2; ++k) {
            // Seat 1's marks begin at Mark2: none is set in round 1, Mark2 in round 2, Mark2 and
            // Mark3 in round 3.
            EXPECT_EQ(w.Marked(2 + k), k < round - 1) << "round " << round << ": seat 1's wins so far";
            EXPECT_FALSE(w.Marked(k));
        }
        w.Hand(1).script.Queue(HandAction::Dodge);  // seat 1 is busier: seat 0 loses
        // To the time-up banner: the timer and the marks go.
        while (drill.startFlag) w.Frames(1);
        w.Frames(1);
        EXPECT_FALSE(w.engine->FindIncludingInactive("CountWrap")->activeSelf());
        EXPECT_FALSE(w.engine->FindIncludingInactive("Mark5")->activeSelf());
        // 3.5 s is 210 frames; with the one above, 211 have run since time-up, just past the
        // judgement.
        w.Frames(3.5 * 60);  // both banners
        EXPECT_TRUE(w.engine->FindIncludingInactive("Mark5")->activeSelf()) << "back after the judgement";
        EXPECT_EQ(drill.count2, 0) << "the judgement cleared the counts";
        EXPECT_EQ(drill.points2, round);
        EXPECT_FALSE(w.Hand(0).toppled()) << "a time-up loss does not fall";
        if (round < 3) {
            // Read before stepping, so that the loop can stop in the very frame of the reload.
            const uint64_t loads = w.engine->sceneLoads();
            for (int f = 0; f < 300 && w.engine->sceneLoads() == loads; ++f) w.Frames(1);
            ASSERT_NE(w.engine->sceneLoads(), loads) << "the next round is the scene afresh";
            EXPECT_FALSE(drill.boutWinner);
        }
    }
    w.Frames(2 * 60);
    EXPECT_EQ(drill.boutWinner, 2);
    EXPECT_TRUE(w.Marked(2) && w.Marked(3)) << "seat 1's first two wins";
}

TEST(MatchKinds, ABoutsFirstRoundStartsWithBothCountsAtZeroAndLaterRoundsKeepThem) {
    struct Case {
        int roundsBefore;  // rounds of this bout already played
        bool cleared;
    } cases[] = {{0, true}, {1, false}, {3, false}};
    for (const Case& c : cases) {
        ResetSharedState();
        drill = DrillState{};
        drill.roundCount = c.roundsBefore;
        drill.count1 = 18;  // left over
        drill.count2 = 3;
        Engine engine{EngineOptions{}};
        engine.RegisterScene("Drill", BuildDrill);
        engine.LoadSceneNow("Drill");
        engine.Step();  // the match starts
        EXPECT_EQ(drill.roundCount, c.roundsBefore + 1);
        EXPECT_EQ(drill.count1, c.cleared ? 0 : 18) << "after " << c.roundsBefore << " rounds";
        EXPECT_EQ(drill.count2, c.cleared ? 0 : 3) << "after " << c.roundsBefore << " rounds";
    }
}

TEST(MatchKinds, AHandMissingItsRigSaysWhichPartAndStaysStill) {
    DrillWorld w;  // loaded; nothing has started yet
    // Has to happen between the load and the first frame, which is when the missing part is
    // noticed.
    w.Hand(1).body = nullptr;
    {
        ExpectProgrammerError expect("DrillHand has no body");
        w.Frames(1);
    }
    // One broken hand does not keep the match from starting.
    w.UntilFighting();
    w.Hand(1).script.Queue(HandAction::Attack);
    w.Frames(30);
    EXPECT_EQ(drill.count2, 0) << "the broken hand takes no presses";
    EXPECT_FALSE(w.Hand(1).enabled);
}

// A new hand kind, built as the game's scenes build theirs (its buttons
// bound with BindButtons), answers its seat's keys and pad with no edit
// anywhere else.
TEST(MatchKinds, ANewHandKindAnswersItsSeatsKeysAndPad) {
    struct Case {
        int seat;
        HandAction action;
        std::string key;
        PadControl control;
    } cases[] = {
        {0, HandAction::Attack, "Z", PadControl::South},
        {0, HandAction::Dodge, "X", PadControl::East},
        {1, HandAction::Attack, "K", PadControl::South},
        {1, HandAction::Dodge, "L", PadControl::East},
    };
    for (const Case& c : cases) {
        for (bool byPad : {false, true}) {
            SCOPED_TRACE(c.key + (byPad ? " by pad" : " by key"));
            DrillWorld w;
            w.UntilFighting();
            GamePads pads;
            pads.Connect(*w.engine, 10);  // the left seat's
            pads.Connect(*w.engine, 11);  // the right seat's
            int& count = c.seat == 0 ? drill.count1 : drill.count2;
            int& other = c.seat == 0 ? drill.count2 : drill.count1;
            const bool pressed = byPad ? pads.Press(*w.engine, c.seat == 0 ? 10 : 11, c.control)
                                       : PressKey(*w.engine, c.key);
            EXPECT_TRUE(pressed);
            EXPECT_EQ(count, 1);
            EXPECT_EQ(other, 0) << "the other seat's fighter is left alone";
            EXPECT_TRUE(w.Hand(c.seat).doing());
        }
    }
}

}  // namespace
}  // namespace topple::testing
