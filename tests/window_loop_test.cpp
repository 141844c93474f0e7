// The window loop: a picture only when the game has stepped (never more
// often than the 60 Hz steps, however fast the loop turns), the wait until
// the next step, the renderer chosen from what the system reports,
// without opening OpenGL to find out, and the two-player match turned on a
// landscape screen. Time is the test's own clock.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "frontends/headless/protocol.h"
#include "platform/app/renderer_choice.h"
#include "platform/app/sdl_app.h"
#include "platform/app/virtual_pad.h"
#include "platform/engine.h"
#include "presentation/art/art.h"
#include "dummy_drivers.h"
#include "scene_world.h"

namespace topple {
namespace {

// Members are built in this order and destroyed in reverse: `drivers` is in place before `app`
// opens and outlasts it, and `now` exists before the clock that reads it.
struct Loop {
    DummyDrivers drivers;
    double now = 0;
    // When false, sleep only adds to `slept` and time moves through Turn alone. When true, a sleep
    // also moves the clock, as a real one would.
    bool sleepAdvances = false;
    double slept = 0;
    Engine engine{EngineOptions{}};
    SdlApp app;

    Loop() {
        AppConfig config;
        config.clock = [this] { return now; };
        config.sleep = [this](double s) {
            slept += s;
            if (sleepAdvances) now += s;
        };
        std::string error;
        // ASSERT macros return from the function and cannot be used in a constructor, so a failed
        // open is recorded this way.
        if (!app.Open(config, error)) ADD_FAILURE() << error;
    }
    // One turn of the loop `seconds` after the last.
    void Turn(double seconds) {
        now += seconds;
        app.Frame(engine);
    }
};

// Runs ten seconds of test time at each loop rate and bounds the pictures from both sides: no more
// than one a step, and no fewer than the loop's turns allow.
TEST(WindowLoop, OnePicturePerStepHoweverFastTheLoopTurns) {
    struct Case {
        double loopHz;
        long stepsPerPicture;  // at most; a slow loop runs several steps for one picture
    } cases[] = {{1000, 1}, {240, 1}, {144, 1}, {90, 1}, {60, 1}, {30, 2}, {20, 3}};
    for (const Case& c : cases) {
        Loop l;
        l.Turn(0);
        EXPECT_EQ(l.app.presented(), 1u) << c.loopHz << " Hz: the first picture needs no step";
        const long turns = static_cast<long>(10 * c.loopHz);
        for (long i = 0; i < turns; ++i) l.Turn(1.0 / c.loopHz);
        const auto steps = static_cast<double>(l.engine.time.frameCount);
        // Leaves out the first picture, which was drawn without a step, so that pictures and steps
        // can be compared.
        const auto pictures = static_cast<double>(l.app.presented() - 1);
        // Adding up 1/loopHz thousands of times rounds, so the last step may fall just inside or
        // just outside the ten seconds.
        EXPECT_NEAR(steps, 600, 1) << c.loopHz << " Hz: the simulation keeps its 60 steps a second";
        EXPECT_LE(pictures, steps) << c.loopHz << " Hz";
        // At 20 Hz there are 200 turns, each running three steps for one picture: 200 * 3 = 600,
        // which meets the limit of 599.
        EXPECT_GE(pictures * static_cast<double>(c.stepsPerPicture), steps - 1) << c.loopHz << " Hz";
    }
}

TEST(WindowLoop, SleepsUntilTheNextStepIsDue) {
    Loop l;
    // From here time passes only by sleeping. A turn that did not sleep would leave the clock
    // where it was, and the step count would fall short.
    l.sleepAdvances = true;
    l.Turn(0);
    for (int i = 0; i < 600; ++i) l.app.Frame(l.engine);
    EXPECT_NEAR(static_cast<double>(l.engine.time.frameCount), 600, 1) << "each turn wakes for one step";
    EXPECT_NEAR(static_cast<double>(l.app.presented()), 601, 1);
    // 600 steps at 60 a second make 10 s, all of which has to have been slept.
    EXPECT_NEAR(l.slept, 10, 0.05) << "the loop waits out the time between steps instead of spinning";
}

TEST(WindowLoop, TheDummyVideoDriverDrawsWithTheSoftwareRenderer) {
    Loop l;
    EXPECT_EQ(l.app.rendererName(), "software");
}

TEST(RendererChoice, SoftwareWhereOpenGlCouldOnlyBeDrawnByTheCpu) {
    using R = RendererChoice;
    // Each finding travels with a flag saying whether it is known. An unknown one must not count
    // as a no: "X server not asked" stays accelerated, while a known lack of direct rendering
    // gives software.
    auto facts = [](const char* driver, const char* libgl, bool devicesKnown, bool device, bool xKnown, bool x) {
        DisplayFacts f;
        f.videoDriver = driver;
        f.libglAlwaysSoftware = libgl;
        f.gpuDevicesKnown = devicesKnown;
        f.gpuDevice = device;
        f.xDirectKnown = xKnown;
        f.xDirect = x;
        return f;
    };
    struct Case {
        const char* what;
        DisplayFacts facts;
        R decided;
    } cases[] = {
        {"X with a graphics card", facts("x11", "", true, true, true, true), R::Accelerated},
        {"X server without direct rendering (Xvfb)", facts("x11", "", true, true, true, false), R::Software},
        {"no graphics device", facts("x11", "", true, false, false, false), R::Software},
        {"X server not asked", facts("x11", "", true, true, false, false), R::Accelerated},
        {"LIBGL_ALWAYS_SOFTWARE=1", facts("x11", "1", true, true, true, true), R::Software},
        {"LIBGL_ALWAYS_SOFTWARE=true", facts("x11", "TRUE", true, true, true, true), R::Software},
        {"LIBGL_ALWAYS_SOFTWARE=0", facts("x11", "0", true, true, true, true), R::Accelerated},
        {"Wayland with a device", facts("wayland", "", true, true, false, false), R::Accelerated},
        {"Wayland without one", facts("wayland", "", true, false, false, false), R::Software},
        {"dummy video", facts("dummy", "", true, true, false, false), R::Software},
        {"offscreen video", facts("offscreen", "", true, true, false, false), R::Software},
        {"another system", facts("windows", "", false, false, false, false), R::Accelerated},
    };
    for (const Case& c : cases) EXPECT_EQ(DecideRenderer(R::Auto, c.facts), c.decided) << c.what;
    // An explicit choice is kept whatever the system says.
    EXPECT_EQ(DecideRenderer(R::Accelerated, cases[1].facts), R::Accelerated);
    // Both explicit checks use facts for which Auto decides the opposite, and pick them by row
    // number, so rows 0 and 1 of the table must keep their places.
    EXPECT_EQ(DecideRenderer(R::Software, cases[0].facts), R::Software);
}

// While a replay holds the player's input, a pad's east button (as Escape,
// a tap or a click) asks for the game back, and does nothing else; once the
// game is the player's, it is an ordinary press again.
TEST(WindowLoop, ThePlayersEastButtonTakesTheGameBackFromAReplay) {
    DummyDrivers drivers;
    double now = 0;
    Engine engine{EngineOptions{}};
    int asked = 0, padPresses = 0;
    AppConfig config;
    config.clock = [&now] { return now; };
    config.sleep = [](double) {};
    config.padsWithoutFocus = true;
    config.onPad = [&padPresses](Engine&, const PadEvent& e) { padPresses += e.kind == PadEvent::Kind::Pressed; };
    config.onTakeOver = [&asked](Engine& e) {
        ++asked;
        e.HoldOutsideInput(false);
        return true;
    };
    SdlApp app;
    std::string error;
    ASSERT_TRUE(app.Open(config, error)) << error;
    VirtualPad pad;
    ASSERT_TRUE(pad.Attach(error)) << error;
    auto tap = [&](PadControl c) {
        pad.Hold(c, true);
        now += 1 / 60.0;
        app.Frame(engine);
        pad.Hold(c, false);
        now += 1 / 60.0;
        app.Frame(engine);
    };
    tap(PadControl::South);  // connects the pad
    engine.HoldOutsideInput(true);
    padPresses = 0;
    tap(PadControl::South);
    EXPECT_EQ(asked, 0) << "only east asks";
    tap(PadControl::East);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(padPresses, 1) << "the east press that took the game back goes nowhere else";
    tap(PadControl::East);
    EXPECT_EQ(asked, 1) << "the game is the player's: east is a press again";
    EXPECT_EQ(padPresses, 2);
}

// A phone's browser turned to landscape, its top to the left (the front
// end says how the match turns there): the two-player match turns with it,
// laid out on the upright screen with the notch at its top, and a finger
// on a button presses that button; the title, which may not turn, keeps
// the portrait picture in the middle.
TEST(WindowLoop, TheTwoPlayerMatchTurnsOnALandscapeScreenAndFingersFollowIt) {
    DummyDrivers drivers;
    RegisterGameArt();
    double now = 0;
    std::vector<ScreenTurn> told;
    AppConfig config;
    config.windowWidth = 844;
    config.windowHeight = 390;
    config.clock = [&now] { return now; };
    config.sleep = [](double) {};
    config.insets = [](int, int) { return ScreenInsets{0, 21, 47, 0}; };  // the notch on the left, a bar below
    config.turn = [](int w, int h) { return TurnForOrientation(w, h, true, 90); };
    config.onTurn = [&told](ScreenTurn t) { told.push_back(t); };
    SdlApp app;
    std::string error;
    ASSERT_TRUE(app.Open(config, error)) << error;
    testing::VersusWorld w;
    w.LoadAndFight();
    Engine& e = *w.engine;
    app.Frame(e);
    EXPECT_EQ(e.system.screenTurn, ScreenTurn::Left);
    EXPECT_EQ(told, std::vector<ScreenTurn>{ScreenTurn::Left});
    EXPECT_EQ(e.system.screenWidth, 390);
    EXPECT_EQ(e.system.screenHeight, 844);
    EXPECT_FLOAT_EQ(e.system.safeArea.height, 844 - 47) << "the notch is the upright screen's top";
    EXPECT_FLOAT_EQ(e.system.safeArea.x, 21) << "the bar below is its left";

    auto finger = [&](const std::string& button) {
        const std::array<double, 4> r = ScreenPixelRect(e, w.Obj(button).CanvasBox());
        SDL_Event ev{};
        ev.type = SDL_FINGERDOWN;
        ev.tfinger.x = static_cast<float>((r[0] + r[2] / 2) / 844);
        ev.tfinger.y = static_cast<float>((r[1] + r[3] / 2) / 390);
        SDL_PushEvent(&ev);
        app.Frame(e);
        return r;
    };
    // Player 1 sits at the canvas's right edge, the output's top; their
    // Attack toward the canvas's top, the output's left.
    const std::array<double, 4> p1 = finger("P1AtkBtn");
    EXPECT_LT(p1[0] + p1[2], 844 / 2.0);
    EXPECT_LT(p1[1] + p1[3], 390 / 2.0);
    EXPECT_EQ(Shared().VSPlayerHand.judgeCount, 1) << "player 1 attacks";
    EXPECT_EQ(Shared().VSEnemyHand.judgeCount, 0);
    const std::array<double, 4> p2 = finger("P2AtkBtn");
    EXPECT_GT(p2[0], 844 / 2.0);
    EXPECT_GT(p2[1], 390 / 2.0);
    EXPECT_EQ(Shared().VSEnemyHand.judgeCount, 1) << "player 2 attacks";
    EXPECT_EQ(Shared().VSPlayerHand.judgeCount, 1);

    e.LoadSceneNow("Title");
    app.Frame(e);
    EXPECT_EQ(e.system.screenTurn, ScreenTurn::None);
    EXPECT_EQ(told, (std::vector<ScreenTurn>{ScreenTurn::Left, ScreenTurn::None}));
    EXPECT_EQ(e.system.screenWidth, 293) << "3:4 of the height, a border either side";
    EXPECT_EQ(e.system.screenHeight, 390);
}

}  // namespace
}  // namespace topple
