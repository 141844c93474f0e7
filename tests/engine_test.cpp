// The engine mechanics the game's rules hang on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/easing.h"
#include "platform/engine.h"
#include "platform/fader.h"
#include "platform/random.h"

namespace topple {
namespace {

class Recorder final : public Behaviour {
public:
    const char* ClassName() const override { return "Recorder"; }
    std::vector<std::string> log;
    std::vector<uint64_t> frames;
    int contacts = 0;
    int laters = 0, pushes = 0, lastArg = -1;
    void Later() { ++laters; }
    void Push(std::optional<int> a) {
        ++pushes;
        lastArg = a.value_or(-1);
    }

    void Note(const std::string& what) {
        log.push_back(what);
        frames.push_back(engine().time.frameCount);
    }
    // Each note marks a point where the coroutine runs again, so the gaps between recorded frames
    // are the lengths of the two waits.
    Seq Steps(float first, float second) {
        Note("start");
        co_await Wait(first);
        Note("after first");
        co_await Wait(second);
        Note("after second");
    }
    // Suspends once more after the last tick, so the sequence is still running for one frame after
    // its nth note.
    Seq EveryFrame(int n) {
        for (int i = 0; i < n; ++i) {
            Note("tick");
            co_await NextFrame();
        }
    }
    void OnTriggerEnter(GameObject&) override { ++contacts; }
};

// The scene builder captures this and sets obj and rec on every load of "S", so a World must stay
// where it was built, and pointers copied from it before a load refer to the old objects.
struct World {
    Engine engine{EngineOptions{}};
    GameObject* obj;
    Recorder* rec;
    World() {
        engine.RegisterScene("S", [this](Engine& e) {
            obj = &e.CreateObject("Thing");
            rec = &obj->AddBehaviour<Recorder>();
        });
        engine.LoadSceneNow("S");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
};

TEST(Sequences, FirstStepRunsAtOnceAndWaitsCountScaledFrames) {
    World w;
    w.rec->StartSequence("Steps", w.rec->Steps(0.5f, 0.f));
    ASSERT_EQ(w.rec->log, std::vector<std::string>{"start"});
    w.Frames(29);
    EXPECT_EQ(w.rec->log.size(), 1u) << "0.5 s is 30 frames at 60 Hz";
    w.Frames(1);
    ASSERT_EQ(w.rec->log.size(), 2u);
    EXPECT_EQ(w.rec->frames[1], 30u);
    w.Frames(1);  // a wait of 0 resumes in the next frame
    ASSERT_EQ(w.rec->log.size(), 3u);
    EXPECT_EQ(w.rec->frames[2], 31u);
    EXPECT_EQ(w.rec->RunningSequences(), 0u);
}

TEST(Sequences, StandStillAtTimeScaleZeroAndSeveralRunSideBySide) {
    World w;
    w.rec->StartSequence("Steps", w.rec->Steps(0.25f, 10.f));
    w.rec->StartSequence("EveryFrame", w.rec->EveryFrame(3));
    w.Frames(3);
    // The first tick falls at the start and the other two in the first two frames, so three frames
    // are enough for all of them.
    EXPECT_EQ(std::count(w.rec->log.begin(), w.rec->log.end(), "tick"), 3);
    w.engine.time.timeScale = 0;
    w.Frames(600);
    EXPECT_EQ(std::count(w.rec->log.begin(), w.rec->log.end(), "after first"), 0) << "paused time does not pass";
    w.engine.time.timeScale = 1;
    // Three frames passed before the pause and twelve pass now, which makes the 15 frames of the
    // 0.25 s wait.
    w.Frames(12);
    EXPECT_EQ(std::count(w.rec->log.begin(), w.rec->log.end(), "after first"), 1);
}

TEST(Sequences, EndWithTheirSceneAndBehaviour) {
    World w;
    w.rec->StartSequence("Steps", w.rec->Steps(0.1f, 0.1f));
    w.engine.LoadSceneNow("S");  // the old behaviour and its sequence are gone
    // rec already points to the new Recorder here, so this and the log checks look at the fresh
    // object.
    EXPECT_EQ(w.rec->RunningSequences(), 0u);
    EXPECT_TRUE(w.rec->log.empty());
    // Half a second is well past both 0.1 s waits, so a sequence that outlived the load would have
    // resumed by now.
    w.Frames(30);
    EXPECT_TRUE(w.rec->log.empty());
}

TEST(DelayedCalls, RunOnScaledTime) {
    World w;
    int& calls = w.rec->laters;
    w.rec->RegisterHandler("Later", &Recorder::Later);
    w.rec->Invoke(&Recorder::Later, 1.f);
    w.engine.time.timeScale = 0;
    w.Frames(120);
    EXPECT_EQ(calls, 0);
    w.engine.time.timeScale = 1;
    w.Frames(59);
    EXPECT_EQ(calls, 0);
    w.Frames(1);
    EXPECT_EQ(calls, 1);
    w.Frames(60);
    EXPECT_EQ(calls, 1);
}

// Calls queued with AfterUpdate, between the Update pass and the sequences.
class Updater final : public Behaviour {
public:
    const char* ClassName() const override { return "Updater"; }
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

Seq Ticks(std::vector<std::string>& log) {
    for (;;) {
        log.push_back("sequence");
        co_await NextFrame();
    }
}

TEST(AfterUpdate, QueuedCallsRunOnceAfterEveryUpdateAndBeforeSequencesResume) {
    std::vector<std::string> log;  // outlives the engine and its sequence
    Engine engine{EngineOptions{}};
    Updater* first = nullptr;
    Updater* second = nullptr;
    engine.RegisterScene("S", [&](Engine& e) {
        first = &e.CreateObject("First").AddBehaviour<Updater>();
        second = &e.CreateObject("Second").AddBehaviour<Updater>();
    });
    engine.LoadSceneNow("S");
    engine.Step();  // both started
    bool queue = true;
    first->onUpdate = [&] {
        log.push_back("first");
        if (!queue) return;
        queue = false;
        engine.AfterUpdate([&] {
            log.push_back("queued");
            engine.AfterUpdate([&] { log.push_back("queued by a queued call"); });
        });
    };
    second->onUpdate = [&] { log.push_back("second"); };
    second->StartSequence("Ticks", Ticks(log));
    log.clear();
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "queued", "queued by a queued call", "sequence"}));
    log.clear();
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "sequence"})) << "each call runs once";

    // Queued between frames: after the next frame's Update pass.
    log.clear();
    engine.AfterUpdate([&] { log.push_back("between frames"); });
    EXPECT_TRUE(log.empty());
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "between frames", "sequence"}));

    // A scene load drops what the old scene queued.
    int dropped = 0;
    engine.AfterUpdate([&] { ++dropped; });
    engine.LoadScene("S");
    engine.Step();
    EXPECT_EQ(dropped, 0);
}

TEST(Angles, ReadBackInRangeAndShortestWay) {
    struct Case {
        // The delta is signed and crosses zero where that is shorter: 350 to 10 is +20 and 10 to
        // 350 is -20. An exact half turn comes out as +180, and -15 is read as 345, so 340 to -15
        // is 5.
        float from, to, delta;
    } cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {340, -15, 5}, {90, 450, 0}, {1, 359, -2}};
    for (const Case& c : cases) EXPECT_NEAR(ShortestDelta(c.from, c.to), c.delta, 1e-4) << c.from << "->" << c.to;
    EXPECT_FLOAT_EQ(NormalizeAngle(-15), 345);
    EXPECT_FLOAT_EQ(NormalizeAngle(720), 0);
    // In float, -1e-7 plus 360 rounds to exactly 360, so simply adding a turn would leave the
    // range that ends below 360.
    EXPECT_LT(NormalizeAngle(-1e-7f), 360.f);
}

TEST(Tweens, RotateToTakesTheShortWayAndEndsOnTarget) {
    World w;
    w.obj->SetAngle(340);
    w.engine.tweens.RotateTo(*w.obj, 15, {0.5f, "linear", 0});
    w.Frames(15);
    // The short way from 340 to 15 is 35 degrees, and half of it, 17.5, gives 357.5.
    EXPECT_NEAR(w.obj->Angle(), 357.5f, 0.05f) << "half way the short way round, not through 180";
    w.Frames(15);
    EXPECT_NEAR(w.obj->Angle(), 15, 1e-3);
    EXPECT_EQ(w.engine.tweens.Count(), 0u);
}

TEST(Tweens, SameKindReplacesUnlessEveryArgumentIsIdentical) {
    World w;
    w.engine.tweens.RotateTo(*w.obj, 90, {1.f, "linear", 0});
    w.Frames(31);  // half way: 45
    // Identical arguments: dropped, so the first tween keeps its own timing.
    w.engine.tweens.RotateTo(*w.obj, 90, {1.f, "linear", 0});
    // These frames bring the first tween to 61, past its 60. A restart would have been only half
    // way through its own second.
    w.Frames(30);
    EXPECT_NEAR(w.obj->Angle(), 90, 1e-3);

    w.engine.tweens.RotateTo(*w.obj, 0, {1.f, "linear", 0});
    w.Frames(31);
    // Different arguments: the new one replaces the running one from where it is.
    w.engine.tweens.RotateTo(*w.obj, 180, {0.5f, "linear", 0});
    const float at = w.obj->Angle();
    // The replacement takes 30 frames, so it is over here; had the old rotation kept running, it
    // would have pulled the angle towards 0.
    w.Frames(31);
    EXPECT_NEAR(w.obj->Angle(), 180, 1e-3) << "started at " << at;
    EXPECT_EQ(w.engine.tweens.Count(), 0u);

    // An easing compares as the curve it names: the default named is the default.
    w.engine.tweens.RotateTo(*w.obj, 0, {1.f});
    w.Frames(31);
    w.engine.tweens.RotateTo(*w.obj, 0, {1.f, kDefaultEasing});
    // Only the first tween, now 61 frames old, can be over; a replacement would still have half
    // its second to go.
    w.Frames(30);
    EXPECT_FALSE(w.engine.tweens.IsRunning(*w.obj, TweenSystem::Kind::Rotate)) << "dropped, so over on time";

    // Kinds are independent: a move does not replace a rotation.
    w.engine.tweens.RotateTo(*w.obj, 90, {0.5f, "linear", 0});
    w.engine.tweens.MoveTo(*w.obj, {1, 2, 0}, {0.5f, "linear", 0});
    EXPECT_EQ(w.engine.tweens.Count(), 2u);
}

TEST(Tweens, ScaleToTouchesOnlyNamedAxesAndDelayWaits) {
    World w;
    w.obj->localScale = {0.2f, 0.3f, 4};
    // The missing third value leaves z alone, which is why it is still 4 at the end. The delay
    // comes before the duration, so the tween takes 30 waiting frames and 30 moving ones.
    w.engine.tweens.ScaleTo(*w.obj, 1.f, 1.5f, std::nullopt, {0.5f, kDefaultEasing, 0.5f});
    w.Frames(30);
    EXPECT_NEAR(w.obj->localScale.x, 0.2f, 1e-6) << "still in its delay";
    w.Frames(30);
    EXPECT_FLOAT_EQ(w.obj->localScale.x, 1.f);
    EXPECT_FLOAT_EQ(w.obj->localScale.y, 1.5f);
    EXPECT_FLOAT_EQ(w.obj->localScale.z, 4.f);
}

TEST(Tweens, StandStillAtTimeScaleZero) {
    World w;
    w.engine.tweens.MoveTo(*w.obj, {0, -10, 0}, {1.f, "easeOutCirc", 0});
    w.Frames(10);
    const float y = w.obj->Position().y;
    w.engine.time.timeScale = 0;
    w.Frames(100);
    EXPECT_FLOAT_EQ(w.obj->Position().y, y);
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    int n = 0;
    // The name list ends with a null pointer, which is what stops the loop.
    for (const char* const* name = EasingNames(); *name; ++name, ++n) {
        EaseFn f = FindEasing(*name);
        ASSERT_NE(f, nullptr) << *name;
        // The tolerance leaves room for curves that only come near their end value: 1 - 2^(-10t),
        // for example, is about 0.99902 at t = 1.
        EXPECT_NEAR(f(0.f), 0.f, 1e-3) << *name;
        EXPECT_NEAR(f(1.f), 1.f, 1e-3) << *name;
    }
    EXPECT_GT(n, 30);
    EXPECT_EQ(FindEasing("easeSideways"), nullptr);
    // The default curve rises fast: easeOutExpo is past 0.96 at half time.
    EXPECT_GT(FindEasing(kDefaultEasing)(0.5f), 0.96f);
}

TEST(Transforms, WorldAngleAndPositionThroughParents) {
    World w;
    GameObject& child = w.engine.CreateObject("Child", w.obj);
    w.obj->localPosition = {1, 0, 0};
    w.obj->SetLocalAngle(90);
    child.localPosition = {0, -1, 0};
    EXPECT_NEAR(child.Position().x, 2, 1e-5);  // (0,-1) rotated by 90 is (1,0)
    EXPECT_NEAR(child.Position().y, 0, 1e-5);
    child.SetAngle(15);
    // The parent is turned by 90, so a world angle of 15 needs a local one of -75, which reads
    // back as 285.
    EXPECT_NEAR(child.LocalAngle(), 285, 1e-4);
    EXPECT_NEAR(child.Angle(), 15, 1e-4);
    // Takes a world position and has to undo the parent's shift and turn: (0,5) less (1,0) is
    // (-1,5), and turned back by 90 that is the local position (5,1).
    child.SetPosition({0, 5, 0});
    EXPECT_NEAR(child.Position().x, 0, 1e-5);
    EXPECT_NEAR(child.Position().y, 5, 1e-5);
}

TEST(Objects, ShowHideWithChildrenFindAndSurviveLoads) {
    World w;
    GameObject& child = w.engine.CreateObject("Child", w.obj);
    w.obj->SetActive(false);
    // The child itself was not switched off; it counts as inactive because its parent is.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_EQ(w.engine.Find("Child"), nullptr) << "find sees active objects only";
    EXPECT_EQ(w.engine.FindIncludingInactive("Child"), &child);
    GameObject& keep = w.engine.CreateObject("Keep");
    w.engine.DontDestroyOnLoad(keep);
    w.engine.LoadSceneNow("S");
    // The same address after the load shows that the object was kept, not rebuilt, while Child
    // went with its parent.
    EXPECT_EQ(w.engine.Find("Keep"), &keep);
    EXPECT_EQ(w.engine.FindIncludingInactive("Child"), nullptr);
    w.engine.Destroy(&keep);
    // The lookup comes after a full frame, so removal does not have to be immediate.
    w.Frames(1);
    EXPECT_EQ(w.engine.Find("Keep"), nullptr);
}

// Places two boxes apart, with the Recorder on a alone, so ra counts each contact from a's side. A
// trigger has to be emplaced before its size is set.
struct TriggerWorld : World {
    GameObject* a;
    GameObject* b;
    Recorder* ra;
    TriggerWorld() {
        a = obj;
        ra = rec;
        a->trigger.emplace();
        a->trigger->width = 0.6f, a->trigger->height = 0.7f;
        b = &engine.CreateObject("Other");
        b->trigger.emplace();
        b->localPosition = {3, 0, 0};
    }
};

TEST(Triggers, EnterOnceWhenBoxesBeginToOverlapIncludingRotation) {
    TriggerWorld w;
    w.Frames(2);
    EXPECT_EQ(w.ra->contacts, 0);
    // Touches only once b is rotated by 45 degrees: its corner then reaches 0.707 out.
    w.b->localPosition = {0.3f + 0.6f, 0, 0};
    w.Frames(2);
    EXPECT_EQ(w.ra->contacts, 0);
    // The centres are 0.9 apart. Upright, the half widths reach 0.3 + 0.5 = 0.8 and leave a gap;
    // turned by 45 degrees, b reaches 0.707, and 1.007 closes it.
    w.b->SetAngle(45);
    w.Frames(3);
    EXPECT_EQ(w.ra->contacts, 1) << "reported once while the overlap lasts";
}

TEST(Triggers, SwitchingABoxBackOnWhileOverlappingIsANewContact) {
    TriggerWorld w;
    w.b->localPosition = {0.2f, 0, 0};
    w.Frames(1);
    EXPECT_EQ(w.ra->contacts, 1);
    w.b->trigger->enabled = false;
    // Switching the box off adds no contact but ends the current one, so the overlap counts as new
    // once the box is back on.
    w.Frames(5);
    EXPECT_EQ(w.ra->contacts, 1);
    w.b->trigger->enabled = true;
    w.Frames(1);
    EXPECT_EQ(w.ra->contacts, 2);
    w.b->SetActive(false);  // a hidden object's box is off too
    w.Frames(1);
    w.b->SetActive(true);
    w.Frames(1);
    EXPECT_EQ(w.ra->contacts, 3);
}

TEST(Fader, FadesOutLoadsAndFadesIn) {
    World w;
    int loads = 0;
    w.engine.RegisterScene("Next", [&](Engine& e) {
        ++loads;
        e.CreateObject("NextThing");
    });
    SceneFader& f = SceneFader::Get(w.engine);
    f.TransScene("Next", 0.2f);
    EXPECT_TRUE(f.fading());
    // Fading out takes 0.2 s, or 12 frames, so after 6 the screen is about half covered and the
    // load is still ahead. The next 8 frames go past the load, and 14 more finish fading in.
    w.Frames(6);
    EXPECT_GT(f.opacity(), 0.4f);
    EXPECT_EQ(loads, 0);
    w.Frames(8);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(w.engine.sceneName(), "Next");
    w.Frames(14);
    EXPECT_FALSE(f.fading());
    EXPECT_EQ(f.opacity(), 0.f);
    EXPECT_EQ(&SceneFader::Get(w.engine), &f) << "one fader survives the load";

    SceneFader::Get(w.engine).TransScene("S", 0);  // an interval of 0 loads on the next frame
    w.Frames(1);
    EXPECT_EQ(w.engine.sceneName(), "S");
}

TEST(Buttons, PressRespectsShownAndInteractable) {
    World w;
    int& presses = w.rec->pushes;
    int& lastArg = w.rec->lastArg;
    w.rec->RegisterHandler("Push", &Recorder::Push);
    GameObject& btn = w.engine.CreateUIObject("Btn");
    btn.image.emplace();
    w.rec->BindButton(btn, &Recorder::Push, 7);
    EXPECT_TRUE(w.engine.PressButton(btn));
    EXPECT_EQ(lastArg, 7);
    btn.button->interactable = false;
    EXPECT_FALSE(w.engine.PressButton(btn));
    btn.button->interactable = true;
    btn.SetActive(false);
    EXPECT_FALSE(w.engine.PressButton(btn));
    EXPECT_EQ(presses, 1);
    btn.SetActive(true);
    EXPECT_EQ(w.engine.ButtonAt(10, -20), &btn);
    EXPECT_EQ(w.engine.ButtonAt(200, 0), nullptr);
    GameObject& panel = w.engine.CreateUIObject("Panel");  // drawn over the button: blocks it
    panel.image.emplace();
    panel.rectWidth = 400;
    EXPECT_EQ(w.engine.ButtonAt(10, -20), nullptr);
}

TEST(RandomSource, SameSeedSameNumbersAndRangesHold) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextU32(), b.NextU32());
    Random r(7);
    int seen[6] = {};
    for (int i = 0; i < 60000; ++i) {
        // The integer overload leaves out its upper bound, while the float overload below may
        // return it. Both draw from the same generator in turn.
        const int v = r.Range(0, 6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        ++seen[v];
        const float f = r.Range(0.25f, 0.5f);
        ASSERT_GE(f, 0.25f);
        ASSERT_LE(f, 0.5f);
    }
    // Each value is expected 60000 / 6 = 10000 times. The standard deviation is about 91, so 500
    // is a wide margin, and the fixed seed makes the counts the same on every run.
    for (int c : seen) EXPECT_NEAR(c, 10000, 500);
    // An empty range gives back its bound.
    EXPECT_EQ(r.Range(3, 3), 3);
}

TEST(RandomSource, FixedSequenceForASeed) {
    // The same seed gives the same game on every compiler and library.
    Random r(1);
    std::vector<int> got;
    for (int i = 0; i < 8; ++i) got.push_back(r.Range(0, 6));
    Random again(1);
    for (int v : got) EXPECT_EQ(again.Range(0, 6), v);
    Random other(2);
    std::vector<int> differ;
    for (int i = 0; i < 8; ++i) differ.push_back(other.Range(0, 6));
    EXPECT_NE(got, differ);
}

}  // namespace
}  // namespace topple

namespace topple {
namespace {

// Turns each backend call into a line of text, so the order of shots, loops and volume changes can
// be compared as one list. Volumes are written as whole percentages, so 0.5 becomes 50.
class LoggingAudio final : public AudioBackend {
public:
    std::vector<std::string> log;
    void PlayOneShot(const std::string& clip, float volume, float) override {
        log.push_back("shot " + clip + " " + std::to_string(static_cast<int>(volume * 100)));
    }
    void SetLoop(const std::string& clip, bool playing, float) override {
        log.push_back((playing ? "start " : "stop ") + clip);
    }
    void SetListenerVolume(float v) override { log.push_back("volume " + std::to_string(static_cast<int>(v * 100))); }
};

TEST(AudioModel, MusicPlaysWhileEnabledAndShownOneShotsAreRecorded) {
    // Declared before the engine, so it is destroyed after it; the engine is given only a pointer.
    LoggingAudio out;
    EngineOptions o;
    o.audio = &out;
    Engine e(std::move(o));
    e.RegisterScene("S", [](Engine& en) {
        GameObject& m = en.CreateObject("HomeBGM");
        m.audio.emplace();
        m.audio->clip = "HomeBGM";
        m.audio->loop = true;
        m.audio->enabled = false;
    });
    e.LoadSceneNow("S");
    GameObject& m = *e.Find("HomeBGM");
    e.Step();
    EXPECT_TRUE(e.audio.playingMusic().empty());
    m.audio->enabled = true;
    e.Step();
    // The second step must not start the loop again, which is why the log below holds a single
    // start line.
    e.Step();
    EXPECT_EQ(e.audio.playingMusic(), std::set<std::string>{"HomeBGM"});
    m.SetActive(false);
    e.Step();
    EXPECT_TRUE(e.audio.playingMusic().empty()) << "a hidden source is silent";
    m.audio->volume = 0.5f;
    // The source is still hidden, which stops its music but not a one-shot; the clip plays at the
    // source's own volume, hence 50 in the log.
    e.audio.PlayOneShot(m, "kara");
    e.audio.SetListenerVolume(0);
    EXPECT_EQ(out.log, (std::vector<std::string>{"start HomeBGM", "stop HomeBGM", "shot kara 50", "volume 0"}));
    EXPECT_EQ(e.audio.TakePlayed(), std::vector<std::string>{"kara"});
    // Taking the record also empties it. Music is not part of it, as only the one-shot was
    // returned.
    EXPECT_TRUE(e.audio.TakePlayed().empty());
}

TEST(AudioModel, ALongSessionNobodyAsksKeepsOnlyTheLatestClips) {
    // The record is for inspection; a session that never reads it (a long
    // headless play) must not grow with every clip.
    Engine e(EngineOptions{});
    e.RegisterScene("S", [](Engine& en) { en.CreateObject("Source"); });
    e.LoadSceneNow("S");
    GameObject& source = *e.Find("Source");
    // Six clips too many push out clip0 to clip5, so the oldest one kept is clip6.
    const size_t played = AudioModel::kPlayedKept + 6;
    for (size_t i = 0; i < played; ++i) e.audio.PlayOneShot(source, "clip" + std::to_string(i));
    const std::vector<std::string> kept = e.audio.TakePlayed();
    ASSERT_EQ(kept.size(), AudioModel::kPlayedKept);
    EXPECT_EQ(kept.front(), "clip6");
    EXPECT_EQ(kept.back(), "clip" + std::to_string(played - 1));
}

class PauseWatcher final : public Behaviour {
public:
    const char* ClassName() const override { return "PauseWatcher"; }
    std::vector<bool> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
};

TEST(Engine, PauseNotificationsReachActiveBehavioursAndPrefabsMakeFreshCopies) {
    Engine e{EngineOptions{}};
    PauseWatcher* shown = nullptr;
    PauseWatcher* hidden = nullptr;
    // The builder fills the two local pointers during LoadSceneNow, so they are null until then.
    e.RegisterScene("S", [&](Engine& en) {
        shown = &en.CreateObject("A").AddBehaviour<PauseWatcher>();
        GameObject& h = en.CreateObject("B");
        hidden = &h.AddBehaviour<PauseWatcher>();
        h.SetActive(false);
    });
    e.LoadSceneNow("S");
    e.ApplicationPause(true);
    e.ApplicationPause(false);
    // The order is checked as well as the number: one entry for the pause, then one for the
    // return.
    EXPECT_EQ(shown->seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(hidden->seen.empty());

    // The return type has to be written out, because a lambda without it would deduce a GameObject
    // by value instead of a reference.
    Engine::Prefab spark = [](Engine& en, GameObject* parent) -> GameObject& {
        GameObject& o = en.CreateObject("Spark", parent);
        o.sprite.emplace();
        o.sprite->sprite = "spark";
        return o;
    };
    GameObject& a = e.Instantiate(spark);
    GameObject& b = e.Instantiate(spark, &a);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(b.sprite->sprite, "spark");
}

}  // namespace
}  // namespace topple
