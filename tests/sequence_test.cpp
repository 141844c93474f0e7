// Sequences that wait for conditions and for other sequences, and stopping
// them by name: the frame on which each one resumes is pinned.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace topple {
namespace {

// The sequences here are coroutines that write to one shared log, so the log shows both the frame
// of a step and the order of steps within a frame. StartSequence runs a sequence up to its first
// wait before it returns, which is why first entries carry the frame of the call.
class Script final : public Behaviour {
public:
    const char* ClassName() const override { return "Script"; }
    std::vector<std::string> log;  // "what@frame"
    void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(engine().time.frameCount)); }

    // The tag is taken by value because the coroutine keeps its parameters across waits; a
    // reference to the caller's temporary string would dangle at the "end" note. A wait of 0.5 s
    // lasts 30 frames, and one of 0 still lasts until the next frame.
    Seq Leaf(std::string tag, float wait) {
        Note(tag + " start");
        co_await Wait(wait);
        Note(tag + " end");
    }
    Seq Instant(std::string tag) {
        Note(tag);
        // With no await in the body, this is what makes the function a coroutine; it ends within
        // its first step.
        co_return;
    }
    Seq Until(std::string tag, std::function<bool()> condition) {
        Note(tag + " start");
        co_await WaitUntil(condition);
        Note(tag + " end");
    }
    // Two steps a frame apart; `atStep1` runs at the start of the second.
    Seq Steps(std::string tag, std::function<void()> atStep1) {
        Note(tag + " 0");
        co_await NextFrame();
        // Runs before the note, so whatever the callback starts logs ahead of this sequence's own
        // "1". An empty function is allowed and skipped.
        if (atStep1) atStep1();
        Note(tag + " 1");
        co_await NextFrame();
        Note(tag + " 2");
    }

    // Parents.
    Seq ChildWithWait() {
        // The child runs at once up to its own wait, in the parent's frame. When it ends at frame
        // 30 the parent goes on in that frame, and NextFrame then moves the last note to 31.
        Note("parent");
        co_await Leaf("child", 0.5f);
        Note("parent on");
        co_await NextFrame();
        Note("parent end");
    }
    Seq ChildSpelledOut() {
        Note("parent");
        // Wrapping in Child must behave the same as awaiting the sequence directly.
        co_await Child(Leaf("child", 0.25f));
        Note("parent on");
    }
    Seq ChildEndingAtOnce() {
        Note("parent");
        // The child never waits, so the parent must carry on in the same frame; its own 0.1 s then
        // ends 6 frames later.
        co_await Instant("child");
        Note("parent on");
        co_await Wait(0.1f);
        Note("parent end");
    }
    Seq Middle() {
        Note("middle");
        // Moves the leaf's start to frame 1, so its 15 frames end at 16, and both levels above it
        // must resume in that same frame.
        co_await NextFrame();
        co_await Leaf("leaf", 0.25f);
        Note("middle end");
    }
    Seq Grandchild() {
        Note("parent");
        co_await Middle();
        Note("parent on");
    }
    Seq ChildAfterAWait() {
        co_await Wait(0.5f);
        // A child started in the middle of a run: its wait of 0 begins in frame 30 and ends in 31,
        // not in the frame it began.
        co_await Leaf("child", 0);
        Note("parent on");
    }
    Seq ChildWaitingUntil() {
        Note("parent");
        co_await Until("child", [] { return true; });
        Note("parent on");
    }
    Seq ParentOf(std::function<void()> atStep1) {
        Note("parent");
        co_await Steps("child", std::move(atStep1));
        Note("parent on");
    }
};

struct World {
    Engine engine{EngineOptions{}};
    GameObject* obj = nullptr;
    Script* s = nullptr;
    World() {
        // The builder stores through `this`, so a World must stay where it was constructed.
        // Loading the scene again would make both pointers refer to new objects.
        engine.RegisterScene("S", [this](Engine& e) {
            obj = &e.CreateObject("Thing");
            s = &obj->AddBehaviour<Script>();
        });
        // Loads without stepping, so sequences started by a test begin in frame 0.
        engine.LoadSceneNow("S");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
};

using Log = std::vector<std::string>;

TEST(SequencesWaitUntil, ResumeInTheFirstFrameTheConditionHoldsAndNeverTheFrameItIsAwaited) {
    struct Case {
        const char* name;
        uint64_t holdsFrom;  // the condition holds from this frame on
        bool onlyThatFrame;
        float timeScale;
        // The later of `holdsFrom` and 1, as the condition is first tested in the frame after the
        // await. Time scale 0 does not change it, since frames go on being counted in a paused
        // game.
        uint64_t resumes;
    } cases[] = {
        {"holds at once", 0, false, 1, 1},
        {"holds later", 5, false, 1, 5},
        {"holds for one frame only", 3, true, 1, 3},
        {"holds at once in a paused game", 0, false, 0, 1},
        {"holds later in a paused game", 7, false, 0, 7},
    };
    for (const Case& c : cases) {
        World w;
        w.engine.time.timeScale = c.timeScale;
        int tests = 0;
        const Engine& e = w.engine;
        // The count of tests equals the frame of resumption: with `holdsFrom` 5 it is tested in
        // frames 1 to 5, five times. The run goes on to frame 12, so tests made after the
        // resumption would show up as well.
        w.s->StartSequence("Until", w.s->Until("w", [&] {
            ++tests;
            const uint64_t f = e.time.frameCount;
            return c.onlyThatFrame ? f == c.holdsFrom : f >= c.holdsFrom;
        }));
        w.Frames(12);
        EXPECT_EQ(w.s->log, (Log{"w start@0", "w end@" + std::to_string(c.resumes)})) << c.name;
        EXPECT_EQ(tests, static_cast<int>(c.resumes)) << c.name << ": tested once a frame until it holds, then no more";
        EXPECT_EQ(w.s->RunningSequences(), 0u) << c.name;
    }
}

TEST(SequencesWaitUntil, CountFromTheFrameOfTheAwaitAndLeaveTimedWaitsPaused) {
    World w;
    w.s->StartSequence("Later", w.s->Leaf("first", 0.5f));
    // Lets the first wait of 0.5 s end in frame 30, so that the next two sequences begin at a
    // frame other than 0.
    w.Frames(30);
    // Awaited in frame 30, where the condition already holds: frame 31.
    w.s->StartSequence("Until", w.s->Until("w", [] { return true; }));
    w.s->StartSequence("Paused", w.s->Leaf("timed", 0.1f));
    // Set after both have started, so one pause covers both kinds of wait: the condition resumes
    // in frame 31, while the 0.1 s wait is still running 60 frames later.
    w.engine.time.timeScale = 0;
    w.Frames(60);
    EXPECT_EQ(w.s->log, (Log{"first start@0", "first end@30", "w start@30", "timed start@30", "w end@31"}));
    EXPECT_EQ(w.s->RunningSequences("Paused"), 1u) << "a timed wait stands still while paused";
}

TEST(SequencesChild, ParentContinuesInTheFrameItsChildEnds) {
    struct Case {
        const char* name;
        // A pointer to the member function, because a sequence belongs to one Script and each row
        // makes its own in a fresh world.
        Seq (Script::*make)();
        Log log;
    } cases[] = {
        {"a child with a wait", &Script::ChildWithWait,
         {"parent@0", "child start@0", "child end@30", "parent on@30", "parent end@31"}},
        {"spelled out as Child", &Script::ChildSpelledOut,
         {"parent@0", "child start@0", "child end@15", "parent on@15"}},
        {"a child that ends in its first step", &Script::ChildEndingAtOnce,
         {"parent@0", "child@0", "parent on@0", "parent end@6"}},
        {"a child awaiting a child", &Script::Grandchild,
         {"parent@0", "middle@0", "leaf start@1", "leaf end@16", "middle end@16", "parent on@16"}},
        {"a child started after a wait", &Script::ChildAfterAWait,
         {"child start@30", "child end@31", "parent on@31"}},
        {"a child waiting until a condition", &Script::ChildWaitingUntil,
         {"parent@0", "child start@0", "child end@1", "parent on@1"}},
    };
    for (const Case& c : cases) {
        World w;
        w.s->StartSequence("Parent", (w.s->*c.make)());
        // Past the latest expected entry, at frame 31, so a step too many would show in the log.
        w.Frames(40);
        EXPECT_EQ(w.s->log, c.log) << c.name;
        EXPECT_EQ(w.s->RunningSequences(), 0u) << c.name;
    }
}

TEST(SequencesChild, ChildWaitsStandStillWhilePaused) {
    World w;
    w.s->StartSequence("Parent", w.s->ChildWithWait());
    // 10 of the child's 30 frames pass here, 100 pass paused, and the 20 after it finish the wait
    // at frame 130. The run stops there, so the parent's last note, due one frame later, is not in
    // the log.
    w.Frames(10);
    w.engine.time.timeScale = 0;
    w.Frames(100);
    w.engine.time.timeScale = 1;
    w.Frames(20);
    EXPECT_EQ(w.s->log, (Log{"parent@0", "child start@0", "child end@130", "parent on@130"}));
}

// A local of a child sequence, to see when the child's frame is destroyed.
struct Sentinel {
    // The count lives outside the coroutine, so it can still be read once the coroutine's locals
    // are gone.
    int* destroyed;
    explicit Sentinel(int* d) : destroyed(d) {}
    ~Sentinel() { ++*destroyed; }
};

class Holder final : public Behaviour {
public:
    const char* ClassName() const override { return "Holder"; }
    int* destroyed = nullptr;  // outlives the behaviour
    Seq Kept() {
        Sentinel s(destroyed);
        // Ten seconds is far more than the few frames the test runs, so the local can only go when
        // the sequence is destroyed from outside, not because it finished.
        co_await Wait(10.f);
    }
    Seq Parent() { co_await Kept(); }
};

// The behaviour starts the parent alone, and the local sits in the child, so the count proves that
// ending the parent takes the awaited child with it.
TEST(SequencesChild, DestroyedWithTheirParent) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Holder&)> end;
    } cases[] = {
        {"the parent stopped", [](Engine&, Holder& h) { h.StopSequences("Parent"); }},
        {"the scene loaded afresh", [](Engine& e, Holder&) { e.LoadSceneNow("S"); }},
        {"the object destroyed", [](Engine& e, Holder& h) {
             e.Destroy(&h.gameObject());
             e.Step();
         }},
    };
    for (const Case& c : cases) {
        Engine e{EngineOptions{}};
        int destroyed = 0;
        Holder* h = nullptr;
        e.RegisterScene("S", [&](Engine& en) {
            h = &en.CreateObject("Holder").AddBehaviour<Holder>();
            h->destroyed = &destroyed;
        });
        e.LoadSceneNow("S");
        // Loading the scene again overwrites `h` with the new holder. This copy keeps the one
        // whose sequence is running; after `end` it may point to a destroyed object and must not
        // be used.
        Holder* first = h;
        first->StartSequence("Parent", first->Parent());
        e.Step();
        // Shows that the child is still waiting, so the 1 expected below comes from `end` alone.
        ASSERT_EQ(destroyed, 0) << c.name;
        c.end(e, *first);
        EXPECT_EQ(destroyed, 1) << c.name;
        // One more frame, in which a second destruction of the same local would raise the count to
        // 2.
        e.Step();
        EXPECT_EQ(destroyed, 1) << c.name;
    }
}

TEST(SequencesStop, EveryOneOfTheNameStopsOthersRunOn) {
    World w;
    w.s->StartSequence("A", w.s->Leaf("a1", 0.5f));
    w.s->StartSequence("A", w.s->Leaf("a2", 0.25f));
    w.s->StartSequence("B", w.s->Leaf("b", 0.5f));
    w.Frames(5);
    EXPECT_EQ(w.s->RunningSequences("A"), 2u);
    w.s->StopSequences("A");
    w.s->StopSequences("Nothing");  // no such sequence: nothing happens
    EXPECT_EQ(w.s->RunningSequences("A"), 0u);
    EXPECT_EQ(w.s->RunningSequences(), 1u);
    // Long enough for both stopped waits to have run out, at frames 15 and 30, so a sequence that
    // was merely hidden from the count would still log its end.
    w.Frames(40);
    EXPECT_EQ(w.s->log, (Log{"a1 start@0", "a2 start@0", "b start@0", "b end@30"}));
}

TEST(SequencesStop, FromInsideARunningSequence) {
    struct Case {
        const char* name;
        std::function<void(Script&)> start;
        Log log;
    } cases[] = {
        {"stops itself: runs on to its next wait",
         [](Script& s) { s.StartSequence("A", s.Steps("a", [&s] { s.StopSequences("A"); })); },
         {"a 0@0", "a 1@1"}},
        {"stops a sibling not yet resumed in the frame",
         [](Script& s) {
             // A was started first and resumes first, so B is stopped before its turn in frame 1
             // and never logs "b 1".
             s.StartSequence("A", s.Steps("a", [&s] { s.StopSequences("B"); }));
             s.StartSequence("B", s.Steps("b", nullptr));
         },
         {"a 0@0", "b 0@0", "a 1@1", "a 2@2"}},
        {"stops a sibling already resumed in the frame",
         [](Script& s) {
             // The same pair with the roles exchanged: A has already had its turn in frame 1 when
             // B stops it, so "a 1" stands and "a 2" is missing.
             s.StartSequence("A", s.Steps("a", nullptr));
             s.StartSequence("B", s.Steps("b", [&s] { s.StopSequences("A"); }));
         },
         {"a 0@0", "b 0@0", "a 1@1", "b 1@1", "b 2@2"}},
        {"stops itself and its twin of the same name",
         [](Script& s) {
             // The first twin keeps running to its next wait and logs "t1 1", while the second
             // loses its turn in that frame.
             s.StartSequence("T", s.Steps("t1", [&s] { s.StopSequences("T"); }));
             s.StartSequence("T", s.Steps("t2", nullptr));
         },
         {"t1 0@0", "t2 0@0", "t1 1@1"}},
        {"a child stops its parent",
         [](Script& s) { s.StartSequence("P", s.ParentOf([&s] { s.StopSequences("P"); })); },
         {"parent@0", "child 0@0", "child 1@1"}},
        {"a condition stops its own sequence",
         [](Script& s) {
             // The condition returns true after stopping its own sequence; the stop wins, and "w
             // end" is never logged.
             s.StartSequence("W", s.Until("w", [&s] {
                 s.StopSequences("W");
                 return true;
             }));
         },
         {"w start@0"}},
        {"one of the name started after the stop runs",
         [](Script& s) {
             // A stop reaches the sequences that exist at that moment, so the new one of the same
             // name survives. Its first step runs inside StartSequence, which puts "new 0" ahead
             // of "a 1" in frame 1.
             s.StartSequence("A", s.Steps("a", [&s] {
                 s.StopSequences("A");
                 s.StartSequence("A", s.Steps("new", nullptr));
             }));
         },
         {"a 0@0", "new 0@1", "a 1@1", "new 1@2", "new 2@3"}},
    };
    for (const Case& c : cases) {
        World w;
        c.start(*w.s);
        // The latest expected entry is at frame 3, so the frames after it would reveal a stopped
        // sequence that resumes late.
        w.Frames(6);
        EXPECT_EQ(w.s->log, c.log) << c.name;
        EXPECT_EQ(w.s->RunningSequences(), 0u) << c.name;
    }
}

}  // namespace
}  // namespace topple
