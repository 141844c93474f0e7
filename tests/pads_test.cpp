// Gamepads for two, driven as the window loop hands them over: seats, the
// fight's controls for each player, a pad that drops mid-fight, presses on
// the engine's one press path, and the focus ring on menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "scene_world.h"
#include "frontends/common/pads.h"
#include "platform/fader.h"

namespace topple::testing {
namespace {

int& CountP() { return Shared().VSPlayerHand.judgeCount; }
int& CountE() { return Shared().VSEnemyHand.judgeCount; }

PadEvent Connected(int pad) { return {PadEvent::Kind::Connected, pad, PadControl::South}; }
PadEvent Dropped(int pad) { return {PadEvent::Kind::Disconnected, pad, PadControl::South}; }

TEST(PadSeats, TakenInTheOrderPadsConnectAndFreedWhenOneDrops) {
    struct Case {
        const char* what;
        std::vector<PadEvent> events;
        std::vector<std::pair<int, std::optional<Seat>>> seats;  // pad -> seat afterwards
    } cases[] = {
        {"two pads", {Connected(7), Connected(3)}, {{7, Seat::Left}, {3, Seat::Right}}},
        {"a third waits", {Connected(1), Connected(2), Connected(3)}, {{1, Seat::Left}, {2, Seat::Right}, {3, {}}}},
        {"the first drops, the next takes its seat",
         {Connected(1), Connected(2), Dropped(1), Connected(5)},
         {{1, {}}, {2, Seat::Right}, {5, Seat::Left}}},
        {"told twice", {Connected(4), Connected(4)}, {{4, Seat::Left}}},
        {"an unknown pad drops", {Connected(4), Dropped(9)}, {{4, Seat::Left}, {9, {}}}},
    };
    for (const Case& c : cases) {
        VersusWorld w;
        GamePads pads;
        for (const PadEvent& e : c.events) pads.Handle(*w.engine, e);
        for (const auto& [pad, seat] : c.seats) EXPECT_TRUE(pads.SeatOf(pad) == seat) << c.what << ": pad " << pad;
        // Where each seat's rumble goes: its own pad; nobody's, every seated pad.
        for (std::optional<Seat> seat : {std::optional<Seat>(Seat::Left), std::optional<Seat>(Seat::Right),
                                         std::optional<Seat>()}) {
            std::vector<int> expected;
            for (const auto& [pad, at] : c.seats)
                if (at && (!seat || at == seat)) expected.push_back(pad);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(pads.PadsOf(seat), expected) << c.what;
        }
    }
}

// A two-player world where pad 10 holds seat 1 and pad 20 holds seat 2, by the order they connect.
// The pads are seated before a test loads the fight.
struct TwoPads {
    VersusWorld w;
    GamePads pads;
    TwoPads() {
        pads.Connect(*w.engine, 10);
        pads.Connect(*w.engine, 20);
    }
    bool Press(int pad, PadControl c) { return pads.Press(*w.engine, pad, c); }
};

TEST(PadFight, TwoPadsPressingInOneFrameEachDriveTheirOwnPlayer) {
    struct Case {
        PadControl one, two;
        bool attack;  // else a dodge
    } cases[] = {{PadControl::South, PadControl::South, true},
                 {PadControl::RightTrigger, PadControl::South, true},
                 {PadControl::East, PadControl::LeftTrigger, false},
                 {PadControl::LeftTrigger, PadControl::East, false}};
    for (const Case& c : cases) {
        TwoPads t;
        t.w.LoadAndFight();
        EXPECT_TRUE(t.Press(10, c.one));
        // No frame runs between the two presses, so they fall in the same one. Counts of 1 and 1
        // show that each reached its own player; 2 and 0 would mean both drove the first.
        EXPECT_TRUE(t.Press(20, c.two));
        EXPECT_EQ(CountP(), 1);
        EXPECT_EQ(CountE(), 1);
        EXPECT_TRUE(t.w.P().doing());
        EXPECT_TRUE(t.w.E().doing());
        // An attack's swing comes into its hitting part; a dodge never does.
        bool swungP = false, swungE = false;
        for (int f = 0; f < 40; ++f) {
            t.w.Frames(1);
            // The flag is up for only part of a swing, so it is gathered over the 40 frames
            // instead of being read once at the end.
            swungP |= Shared().VSPlayerHand.attacking;
            swungE |= Shared().VSEnemyHand.attacking;
        }
        EXPECT_EQ(swungP, c.attack);
        EXPECT_EQ(swungE, c.attack);
    }
}

TEST(PadFight, TheStoryFighterIsTheFirstPadsAlone) {
    FightWorld w;
    GamePads pads;
    pads.Connect(*w.engine, 1);
    pads.Connect(*w.engine, 2);
    w.LoadAndFight();
    w.Passive();
    EXPECT_FALSE(pads.Press(*w.engine, 2, PadControl::South)) << "the second pad has no fighter in the story";
    EXPECT_EQ(Shared().PlayerHand.judgeCount, 0);
    EXPECT_TRUE(pads.Press(*w.engine, 1, PadControl::South)) << "nothing to focus on in a live fight";
    EXPECT_EQ(Shared().PlayerHand.judgeCount, 1);
    EXPECT_EQ(pads.Focused(*w.engine), nullptr);
    w.Frames(30);  // the pause button shows
    EXPECT_TRUE(pads.Press(*w.engine, 2, PadControl::Start)) << "either pad pauses";
    EXPECT_TRUE(w.Obj("ModalPanel").ActiveInHierarchy());
    EXPECT_TRUE(pads.Press(*w.engine, 1, PadControl::Start)) << "and Start resumes";
    EXPECT_FALSE(w.Obj("ModalPanel").ActiveInHierarchy());
    EXPECT_EQ(w.engine->time.timeScale, 1.f);
}

TEST(PadFight, APadDroppedMidFightOpensThePausePanel) {
    // Losing either seat must pause, so the test runs once for each pad.
    for (int dropped : {10, 20}) {
        TwoPads t;
        t.w.LoadAndFight();
        t.w.Frames(30);
        EXPECT_TRUE(t.pads.Disconnect(*t.w.engine, dropped));
        EXPECT_TRUE(t.w.Obj("ModalPanel").ActiveInHierarchy()) << "pad " << dropped;
        EXPECT_FALSE(t.w.S().startFlag);
        ASSERT_NE(t.pads.Focused(*t.w.engine), nullptr) << "the panel shows the focus at once";
        // rfind with position 0 matches only at the start, so the name may go on after
        // "ReStartBtn".
        EXPECT_EQ(t.pads.Focused(*t.w.engine)->name().rfind("ReStartBtn", 0), 0u);
        t.w.Frames(120);
        // The sum is 0 only if neither player won a point in those 120 frames.
        EXPECT_EQ(t.w.S().player1Point + t.w.S().player2Point, 0) << "nothing goes on without the player";
        const int other = dropped == 10 ? 20 : 10;
        // With the panel open East goes back, which here means resume; in the live fight the same
        // button dodges.
        EXPECT_TRUE(t.Press(other, PadControl::East)) << "the other pad resumes once the player is back";
        EXPECT_FALSE(t.w.Obj("ModalPanel").ActiveInHierarchy());
        EXPECT_TRUE(t.w.S().startFlag);
    }
}

TEST(PadFight, APadDroppedBeforeTheFightPausesItAsItBeginsUnlessItReturns) {
    for (bool returns : {false, true}) {
        TwoPads t;
        t.w.Load();
        t.w.Frames(10);
        EXPECT_FALSE(t.pads.Disconnect(*t.w.engine, 20)) << "no pause during the round's intro";
        if (returns) t.pads.Connect(*t.w.engine, 21);
        for (int f = 0; f < kIntroFrames + 60; ++f) {
            t.pads.BeforeStep(*t.w.engine);
            t.w.Frames(1);
        }
        EXPECT_EQ(t.w.Obj("ModalPanel").ActiveInHierarchy(), !returns) << (returns ? "returned" : "gone");
        EXPECT_EQ(t.w.S().startFlag, returns);
    }
}

TEST(PadFight, PadPressesGoThroughTheEnginesPressPath) {
    struct Taps final : EngineTap {
        std::vector<std::string> pressed;
        void Pressed(Engine&, GameObject& o) override { pressed.push_back(o.name()); }
    } taps;
    TwoPads t;
    // The engine keeps a plain pointer to the local tap, so the test clears it again at its end.
    t.w.engine->tap = &taps;
    t.w.LoadAndFight();
    t.Press(10, PadControl::South);
    t.Press(20, PadControl::LeftTrigger);
    t.w.Frames(30);
    t.Press(20, PadControl::Start);
    t.pads.Disconnect(*t.w.engine, 20);  // already paused: no second press
    // The exact list checks order and number: one press for each control, and no second "PauseBtn"
    // from the drop.
    EXPECT_EQ(taps.pressed, (std::vector<std::string>{"P1AtkBtn", "P2AvoidBtn", "PauseBtn"}));
    t.w.engine->tap = nullptr;
}

// --- Menus ---------------------------------------------------------------------

struct Menu {
    GameWorld g{{.stored = {{"TUTORIAL", 1}}}};
    GamePads pads;
    Menu() {
        EXPECT_TRUE(g.UntilScene("Title", 600));
        g.Frames(60);
        pads.Connect(*g.engine, 0);
    }
    std::string Focus() const {
        const GameObject* f = pads.Focused(*g.engine);
        return f ? f->name() : "";
    }
    void Press(PadControl c) { pads.Press(*g.engine, 0, c); }
    bool Leads(const std::string& scene) { return g.UntilScene(scene, 300); }
};

TEST(PadMenus, TheFocusRingMovesToTheNearestButtonThatWay) {
    Menu m;
    EXPECT_EQ(m.Focus(), "StoryBtn") << "a connected pad shows where it stands";
    const GameObject* ring = m.g.Obj("StoryBtn").FindChild(GamePads::kFocusName);
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->ActiveInHierarchy());
    struct Step {
        PadControl move;
        const char* focus;
    } steps[] = {{PadControl::Down, "VSBtn"},  {PadControl::Down, "VSBtn"},    {PadControl::Up, "StoryBtn"},
                 {PadControl::Up, "SettingsBtn"}, {PadControl::Up, "SoundBtn"},  {PadControl::Right, "SoundBtn"},
                 {PadControl::Down, "SettingsBtn"}, {PadControl::Down, "StoryBtn"}};
    for (const Step& s : steps) {
        m.Press(s.move);
        EXPECT_EQ(m.Focus(), s.focus);
    }
    int rings = 0;
    for (GameObject* o : m.g.engine->AllObjects()) rings += o->name() == GamePads::kFocusName && o->ActiveInHierarchy();
    EXPECT_EQ(rings, 1) << "one ring only";
}

TEST(PadMenus, SouthPressesTheFocusedButtonAndEastGoesBack) {
    Menu m;
    m.Press(PadControl::Down);
    m.Press(PadControl::South);
    ASSERT_TRUE(m.Leads("PlayerSelect"));
    EXPECT_EQ(Shared().PlayerSelect.fromScene, 1) << "the two-player button was pressed";
    m.g.Frames(60);
    m.Press(PadControl::East);
    EXPECT_TRUE(m.Leads("Title"));
}

}  // namespace
}  // namespace topple::testing
