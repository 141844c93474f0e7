// Gamepads through the window loop: SDL's virtual pads connect, play a whole
// two-player bout, press in the same turn of the loop and drop mid-fight, as
// real pads would. The loop runs on the test's own clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "frontends/common/pads.h"
#include "platform/app/pad_rumble.h"
#include "platform/app/sdl_app.h"
#include "platform/app/virtual_pad.h"
#include "presentation/art/art.h"
#include "dummy_drivers.h"
#include "scene_world.h"

namespace topple::testing {
namespace {

struct PadLoop {
    DummyDrivers drivers;
    double now = 0;
    VersusWorld w;
    GamePads pads;
    SdlApp app;
    VirtualPad one, two;

    // `motors`: both pads rumble.
    explicit PadLoop(bool motors = false) {
        RegisterGameArt();  // the fight as drawn (the hit boxes follow the art)
        AppConfig config;
        config.windowWidth = 180;
        config.windowHeight = 320;
        config.clock = [this] { return now; };
        config.sleep = [](double) {};
        // Many steps to a picture: drawing the art is what costs here.
        config.maxStepsPerFrame = 30;
        config.onPad = [this](Engine& e, const PadEvent& ev) { pads.Handle(e, ev); };
        config.padsWithoutFocus = true;
        config.beforeStep = [this](Engine& e) { pads.BeforeStep(e); };
        std::string error;
        if (!app.Open(config, error)) ADD_FAILURE() << error;
        if (!one.Attach(error, motors) || !two.Attach(error, motors)) ADD_FAILURE() << "virtual pads: " << error;
        // What the fighters feel goes to their players' pads, as on the desktop.
        w.engine->haptics.SetBackend(std::make_unique<DeviceHaptics>(
            nullptr, std::make_unique<SdlPadMotors>(), [this](std::optional<Seat> seat) { return pads.PadsOf(seat); }));
        Turn();
    }
    // One turn of the loop, `steps` steps later (one picture for them).
    void Turn(int steps = 1) {
        now += steps / 60.0;
        app.Frame(*w.engine);
    }
    // Holds the control for one turn, then lets it go.
    void Tap(VirtualPad& pad, PadControl c) {
        pad.Hold(c, true);
        Turn();
        pad.Hold(c, false);
    }
};

int& CountP() { return Shared().VSPlayerHand.judgeCount; }
int& CountE() { return Shared().VSEnemyHand.judgeCount; }

TEST(PadWindow, TwoVirtualPadsPlayATwoPlayerBout) {
    struct Taps final : EngineTap {
        std::map<std::string, int> pressed;
        void Pressed(Engine&, GameObject& o) override { ++pressed[o.name()]; }
    } taps;
    PadLoop l;
    ASSERT_FALSE(::testing::Test::HasFailure());
    l.w.engine->tap = &taps;
    l.w.Load();
    int wins = 0;  // the most round wins either player has had
    // Player 1 attacks whenever its hand is free; player 2 now and then
    // dodges with the trigger or attacks with its face button.
    int turns = 0, p1Presses = 0, p2Presses = 0;
    // A quarter of a second a turn: pads pressed between the pictures of a
    // very slow machine.
    for (; turns < 60 * 8 && wins < 3; ++turns) {
        VSPlayerHand* p = l.w.Obj("Phand").GetBehaviour<VSPlayerHand>();
        VSEnemyHand* e = l.w.Obj("Ehand").GetBehaviour<VSEnemyHand>();
        const bool fighting = l.w.S().startFlag;
        if (fighting && !p->doing() && !p->damaging() && true) {
            l.one.Hold(PadControl::South, true);
            ++p1Presses;
        }
        if (fighting && !e->doing() && !e->damaging() && turns % 10 == 0) {
            l.two.Hold(turns % 20 == 0 ? PadControl::LeftTrigger : PadControl::South, true);
            ++p2Presses;
        }
        l.Turn(15);
        wins = std::max({wins, l.w.S().player1Point, l.w.S().player2Point});
        for (PadControl c : {PadControl::South, PadControl::LeftTrigger}) {
            l.one.Hold(c, false);
            l.two.Hold(c, false);
        }
    }
    EXPECT_EQ(wins, 3) << "a bout of three won rounds, after " << turns << " turns";
    // Every press the loop made reached the game's buttons.
    EXPECT_EQ(taps.pressed["P1AtkBtn"], p1Presses);
    EXPECT_EQ(taps.pressed["P2AtkBtn"] + taps.pressed["P2AvoidBtn"], p2Presses);
    EXPECT_GT(taps.pressed["P2AvoidBtn"], 0);
    l.w.engine->tap = nullptr;
}

TEST(PadWindow, BothPadsInOneTurnAndOneDroppedMidFight) {
    PadLoop l;
    ASSERT_FALSE(::testing::Test::HasFailure());
    l.w.LoadAndFight();
    l.one.Hold(PadControl::RightTrigger, true);
    l.two.Hold(PadControl::South, true);
    l.Turn();
    EXPECT_EQ(CountP(), 1);
    EXPECT_EQ(CountE(), 1);
    l.one.Hold(PadControl::RightTrigger, false);
    l.two.Hold(PadControl::South, false);
    l.Turn(30);
    l.Turn(30);
    EXPECT_FALSE(l.w.Obj("ModalPanel").ActiveInHierarchy());
    l.two.Detach();
    l.Turn();
    EXPECT_TRUE(l.w.Obj("ModalPanel").ActiveInHierarchy()) << "player 2's pad dropped";
    EXPECT_FALSE(l.w.S().startFlag);
    std::string error;
    ASSERT_TRUE(l.two.Attach(error)) << error;
    l.Turn();
    l.Tap(l.two, PadControl::Start);
    EXPECT_FALSE(l.w.Obj("ModalPanel").ActiveInHierarchy()) << "the pad back in its seat resumes";
    EXPECT_TRUE(l.w.S().startFlag);
    l.Tap(l.two, PadControl::South);
    EXPECT_EQ(CountE(), 2) << "and plays player 2 again";
}

TEST(PadWindow, EachPlayersPadRumblesThroughSdlForTheirOwnFighter) {
    // A motor's strength as SDL takes it.
    auto motor = [](float strength) { return static_cast<uint16_t>(std::lround(strength * 65535)); };
    const PulseShape hit = ShapeOf(Pulse::Hit), topple = ShapeOf(Pulse::Topple);
    {
        PadLoop l(true);
        ASSERT_FALSE(::testing::Test::HasFailure());
        EXPECT_TRUE(l.w.engine->haptics.CanVibrate());
        // The bout's last round: the scene stays for the whole fall.
        l.w.S().player1Point = 2;
        l.w.S().player2Point = 2;
        l.w.LoadAndFight();
        l.Tap(l.two, PadControl::South);  // player 2 swings into player 1's guard
        l.Turn(30);
        const VirtualPad::Rumble hitRumble{motor(hit.strong), motor(hit.light)};
        ASSERT_FALSE(l.one.rumbles().empty());
        ASSERT_FALSE(l.two.rumbles().empty());
        EXPECT_EQ(l.one.rumbles().front(), hitRumble) << "both fighters were pushed";
        EXPECT_EQ(l.two.rumbles().front(), hitRumble);
        // Player 2's fighter falls: only player 2's pad feels it.
        const size_t before = l.one.rumbles().size();
        l.w.Obj("Enemy").localPosition.y += 5;  // out of reach
        l.w.Obj("EBody").SetLocalAngle(80);
        l.Turn(2);
        const VirtualPad::Rumble toppleRumble{motor(topple.strong), motor(topple.light)};
        const std::vector<VirtualPad::Rumble>& two = l.two.rumbles();
        EXPECT_NE(std::find(two.begin(), two.end(), toppleRumble), two.end());
        const std::vector<VirtualPad::Rumble>& one = l.one.rumbles();
        EXPECT_EQ(std::find(one.begin() + static_cast<long>(before), one.end(), toppleRumble), one.end());
    }
    {
        PadLoop l(false);
        ASSERT_FALSE(::testing::Test::HasFailure());
        EXPECT_FALSE(l.w.engine->haptics.CanVibrate()) << "two seated pads without motors";
    }
}

}  // namespace
}  // namespace topple::testing
