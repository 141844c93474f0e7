// Programmer errors: each kind is reported once, where it is made, and the
// game carries on with the documented fallback.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/easing.h"
#include "platform/engine.h"
#include "platform/errors.h"
#include "programmer_errors.h"

namespace topple::testing {
namespace {

class Target final : public Behaviour {
public:
    const char* ClassName() const override { return "Target"; }
    int calls = 0;
    Target() { RegisterHandler("Known", &Target::Known); }
    void Known() { ++calls; }
    void NeverRegistered() {}
};

struct World {
    Engine engine{EngineOptions{}};
    Target* t = nullptr;
    GameObject* button = nullptr;
    World() {
        engine.RegisterScene("S", [this](Engine& e) {
            t = &e.CreateObject("Thing").AddBehaviour<Target>();
            button = &e.CreateUIObject("Btn");
            // A listener naming a handler its target lacks (a recording's,
            // or a renamed one's), then one that is there.
            button->button.emplace();
            button->button->onClick.push_back({t, "Missing", std::nullopt});
            t->BindButton(*button, &Target::Known);
        });
        engine.LoadSceneNow("S");
    }
};

TEST(ProgrammerErrors, EachKindIsReportedOnceAndTheGameCarriesOn) {
    struct Case {
        const char* name;
        const char* message;
        std::function<void(World&)> make;
        std::function<void(World&)> check;
    } cases[] = {
        {"a scene to load next frame", "there is no scene \"Nowhere\"",
         [](World& w) { EXPECT_FALSE(w.engine.LoadScene("Nowhere")); },
         [](World& w) { EXPECT_EQ(w.engine.sceneLoads(), 1u); }},
        {"a scene to load now", "there is no scene \"Nowhere\"",
         [](World& w) { EXPECT_FALSE(w.engine.LoadSceneNow("Nowhere")); },
         [](World& w) { EXPECT_EQ(w.engine.sceneName(), "S"); }},
        {"a handler called by name", "Target has no handler Missing",
         [](World& w) { EXPECT_FALSE(w.t->CallHandler("Missing", std::nullopt)); }, nullptr},
        {"a button's handler: the others still run", "Target has no handler Missing",
         [](World& w) { EXPECT_TRUE(w.engine.PressButton(*w.button)); },
         [](World& w) { EXPECT_EQ(w.t->calls, 1); }},
        {"a member to call later that was never registered, reported when asked for",
         "Target: a handler named by its member was never registered",
         [](World& w) { w.t->Invoke(&Target::NeverRegistered, 0.1f); }, nullptr},
        {"a member bound to a button that was never registered",
         "Target: a handler named by its member was never registered",
         [](World& w) {
             GameObject& b = w.engine.CreateUIObject("Other");
             w.t->BindButton(b, &Target::NeverRegistered);
             EXPECT_FALSE(b.button && !b.button->onClick.empty()) << "nothing is bound";
         },
         nullptr},
        {"an easing, looked up once for every tween it drives", "unknown easing \"easeSideways\", using easeOutExpo",
         [](World& w) {
             const TweenArgs args{0.5f, "easeSideways"};
             EXPECT_EQ(args.ease, FindEasing(kDefaultEasing));
             GameObject& o = *w.engine.Find("Thing");
             w.engine.tweens.RotateTo(o, 90, args);
             w.engine.tweens.MoveTo(o, {1, 0, 0}, args);
         },
         [](World& w) { EXPECT_FLOAT_EQ(w.engine.Find("Thing")->Angle(), 90); }},
        {"a scene reference", "Main has no roundText",
         [](World&) { EXPECT_FALSE(RequireRef(nullptr, "Main", "roundText")); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        {
            ExpectProgrammerError expect(c.message);
            c.make(w);
            for (int i = 0; i < 40; ++i) w.engine.Step();
            EXPECT_EQ(expect.messages().size(), 1u);
        }
        if (c.check) c.check(w);
    }
}

TEST(ProgrammerErrors, WhatIsThereIsNotReported) {
    World w;  // any report fails this test
    int ref = 0;
    EXPECT_TRUE(RequireRef(&ref, "Main", "roundText"));
    EXPECT_TRUE(w.t->CallHandler("Known", std::nullopt));
    w.t->Invoke(&Target::Known, 0);
    const TweenArgs named{0.5f, std::string("easeInSine"), 0.25f};
    EXPECT_EQ(named.ease, FindEasing("easeInSine"));
    EXPECT_FLOAT_EQ(named.delay, 0.25f);
    EXPECT_EQ(TweenArgs{}.ease, FindEasing(kDefaultEasing));
    w.engine.Step();
    EXPECT_EQ(w.t->calls, 2);
}

TEST(ProgrammerErrors, ReachTheInstalledHookAfterTheirLine) {
    std::string seen;
    ProgrammerErrorHook previous = SetProgrammerErrorHook([&](const std::string& m) { seen = m; });
    ASSERT_TRUE(previous) << "the tests install a hook of their own";
    ReportProgrammerError("a fault");
    // The hook refers to the local string, so it is taken out before that string goes away.
    SetProgrammerErrorHook(std::move(previous));
    EXPECT_EQ(seen, "a fault");
}

TEST(ProgrammerErrors, FailTheTestUnlessExpected) {
    EXPECT_NONFATAL_FAILURE(ReportProgrammerError("stray"), "programmer error: stray");
    // The braces end the expectation inside the macro, where the failure from its destructor can
    // be caught.
    EXPECT_NONFATAL_FAILURE({ ExpectProgrammerError expect("never comes"); },
                            "expected a programmer error containing \"never comes\"");
    // The macro wants exactly one failure: the wrong text fails on arrival, and since a message
    // did arrive the destructor adds no other.
    EXPECT_NONFATAL_FAILURE(
        {
            ExpectProgrammerError expect("one kind");
            ReportProgrammerError("another kind");
        },
        "where one containing \"one kind\" was expected");
}

}  // namespace
}  // namespace topple::testing
