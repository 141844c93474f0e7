// The flow between scenes: the start-up scene, the objects that live for
// the whole process, and the background music of each scene.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "scene_world.h"
#include "platform/fader.h"
#include "state/music.h"

namespace topple::testing {
namespace {

// Builds the start times and the expected gaps in these tests, counted in whole seconds.
int64_t At(int y, int mo, int d, int h, int mi, int s) { return ToEpochSeconds({y, mo, d, h, mi, s}); }

// How many live objects of each name the engine holds.
std::map<std::string, int> Counts(const Engine& e) {
    // An object already marked destroyed can still be in the engine's list. Skipping it keeps a
    // duplicate that has removed itself from counting as a second copy.
    std::map<std::string, int> n;
    for (GameObject* o : e.AllObjects())
        if (!o->destroyed) ++n[o->name()];
    return n;
}

// Names that must each exist exactly once, and be marked persistent, after the chain of scene
// loads in the LongLived test.
const char* const kLongLived[] = {"PreLoad", "HomeBGM", "BattleBGM1", "BattleBGM2", "PreMain Camera",
                                  "SceneFader", "AdsManager"};

// --- The start-up scene -------------------------------------------------------

TEST(StartUp, OpensTheTitleOnceWithoutAFadeAndCountsTheTimeAwayOnce) {
    const int64_t now = At(2026, 3, 10, 12, 0, 0);
    GameWorld w({.now = now, .stored = {{"LASTTIME", std::string("3/10/2026 11:55:00 AM")}}});
    EXPECT_EQ(w.engine->sceneName(), "PreLoad");
    w.Frames(1);  // the start-up scene starts, counts the time away and asks for the title
    EXPECT_EQ(w.engine->sceneName(), "PreLoad");
    EXPECT_EQ(Shared().GetCoinManager.keikaTime, -300.f);
    w.Frames(1);
    EXPECT_EQ(w.engine->sceneName(), "Title");
    EXPECT_EQ(w.engine->sceneLoads(), 2u) << "the title comes straight after the start-up scene";
    EXPECT_EQ(w.engine->FindIncludingInactive("SceneFader"), nullptr) << "no fade on the way to the title";
    w.Frames(60);
    EXPECT_EQ(w.engine->sceneLoads(), 2u) << "the title is loaded once";

    // The start-up scene loaded a second time: its object sees the first
    // one, takes itself away and does nothing.
    // (The title's free-coin wait ran on meanwhile; nothing runs it here.)
    const float wait = Shared().GetCoinManager.keikaTime;
    w.engine->LoadSceneNow("PreLoad");
    w.Frames(3);
    EXPECT_EQ(w.engine->sceneName(), "PreLoad") << "the second start-up object does not open the title again";
    EXPECT_EQ(Shared().GetCoinManager.keikaTime, wait) << "the time away is counted once per process";
    const std::map<std::string, int> n = Counts(*w.engine);
    for (const char* name : {"PreLoad", "HomeBGM", "BattleBGM1", "BattleBGM2", "PreMain Camera"})
        EXPECT_EQ(n.count(name) ? n.at(name) : 0, 1) << name;
}

TEST(StartUp, ASceneLoadedBeforeTheFirstFrameIsKept) {
    const int64_t now = At(2026, 3, 10, 12, 0, 0);
    GameWorld w({.now = now, .stored = {{"LASTTIME", std::string("3/10/2026 11:59:00 AM")}}});
    w.engine->LoadSceneNow("Hub");
    w.Frames(3);
    EXPECT_EQ(w.engine->sceneName(), "Hub");
    EXPECT_EQ(Shared().GetCoinManager.keikaTime, -60.f) << "the start-up still counts the time away";
}

TEST(StartUp, TheSecondStartUpObjectRecordsNoPause) {
    GameWorld w({.now = At(2026, 3, 10, 12, 0, 0)});
    w.Frames(2);
    w.engine->LoadSceneNow("PreLoad");
    w.Frames(1);
    w.engine->AdvanceClocks(60);
    w.engine->ApplicationPause(true);
    EXPECT_EQ(w.engine->store.GetString("LASTTIME", ""), "3/10/2026 12:01:00 PM") << "written once, by the first";
}

// --- Objects that live for the whole process --------------------------------

TEST(LongLived, TheFaderMusicCameraStartUpAndAdsSurviveEveryLoadOnce) {
    GameWorld w;
    w.Frames(2);  // the title
    ASSERT_EQ(w.engine->sceneName(), "Title");
    // Title > Hub > Main (a round) > Title > the start-up scene again > Hub.
    w.engine->LoadScene("Hub");
    ASSERT_TRUE(w.UntilScene("Main", 200));
    w.Frames(10);
    SceneFader::Get(*w.engine).TransScene("Title", 0.2f);
    ASSERT_TRUE(w.UntilScene("Title", 60));
    w.engine->LoadSceneNow("PreLoad");
    w.Frames(2);
    w.engine->LoadSceneNow("Hub");
    w.Frames(2);
    const std::map<std::string, int> n = Counts(*w.engine);
    for (const char* name : kLongLived) {
        EXPECT_EQ(n.count(name) ? n.at(name) : 0, 1) << name;
        GameObject* o = w.engine->FindIncludingInactive(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_TRUE(o->persistent) << name;
    }
    for (const char* music : {"HomeBGM", "BattleBGM1", "BattleBGM2"}) {
        const AudioSource& a = *w.Obj(music).audio;
        EXPECT_EQ(a.clip, music);
        EXPECT_TRUE(a.loop) << music;
    }
    EXPECT_EQ(n.count("TitleScreen"), 0u) << "the title's own objects end with it";
}

// --- Music by scene -----------------------------------------------------------

struct Music {
    bool home, battle1, battle2;
    // Lets EXPECT_EQ compare all three tracks at once; the stream operator below makes a failure
    // print them by name.
    bool operator==(const Music&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Music& m) {
    return os << "home " << m.home << ", battle1 " << m.battle1 << ", battle2 " << m.battle2;
}
Music Playing(const GameWorld& w) { return {w.Plays("HomeBGM"), w.Plays("BattleBGM1"), w.Plays("BattleBGM2")}; }

TEST(MusicByScene, TitleHubAndTheStoryStages) {
    // Each row starts from a state that differs from the expected one, so a scene that switches
    // nothing fails. In the title and match rows the track that should play starts off. Stages 1,
    // 3 and 7 expect the first battle track, stages 2, 6 and 8 the second.
    struct Case {
        const char* scene;
        int stage;
        Music before, after;
    } cases[] = {
        {"Title", 1, {false, true, true}, {true, false, false}},
        {"Hub", 3, {true, true, true}, {false, false, false}},
        {"Main", 1, {true, false, true}, {false, true, false}},
        {"Main", 3, {true, false, false}, {false, true, false}},
        {"Main", 7, {false, false, true}, {false, true, false}},
        {"Main", 2, {true, true, false}, {false, false, true}},
        {"Main", 6, {false, false, false}, {false, false, true}},
        {"Main", 8, {true, true, false}, {false, false, true}},  // the extra stage on the second track
    };
    for (const Case& c : cases) {
        GameWorld w;
        w.Frames(2);  // start-up and title
        // Set before the load, because the match picks its track from the stage when it starts.
        Shared().Main.stageCount = c.stage;
        w.Obj("HomeBGM").audio->enabled = c.before.home;
        w.Obj("BattleBGM1").audio->enabled = c.before.battle1;
        w.Obj("BattleBGM2").audio->enabled = c.before.battle2;
        w.engine->LoadSceneNow(c.scene);
        w.Frames(1);
        EXPECT_EQ(Playing(w), c.after) << c.scene << " stage " << c.stage;
    }
}

TEST(MusicByScene, AStoryMatchWithoutTheCameraLeavesTheMusicAsItIs) {
    GameWorld w;
    w.Frames(2);
    ASSERT_EQ(Playing(w), (Music{true, false, false}));
    // The title has left the home track on. With the camera gone the match must not touch it,
    // whereas every match row in the table above ends with it off.
    w.engine->Destroy(&w.Obj("PreMain Camera"));
    w.Frames(1);
    w.engine->LoadSceneNow("Main");
    w.Frames(1);
    EXPECT_EQ(Playing(w), (Music{true, false, false}));
}

TEST(MusicByScene, SetBgmSwitchesEachLoopOrLeavesIt) {
    GameWorld w;
    w.Frames(2);
    struct Case {
        Bgm home, battle1, battle2;
        Music after;
    } cases[] = {
        {Bgm::Unchanged, Bgm::Unchanged, Bgm::Unchanged, {true, false, true}},
        {Bgm::Off, Bgm::On, Bgm::Unchanged, {false, true, true}},
        {Bgm::Unchanged, Bgm::Off, Bgm::Off, {true, false, false}},
        {Bgm::On, Bgm::On, Bgm::On, {true, true, true}},
    };
    for (const Case& c : cases) {
        // Reset for each row, with two tracks on and one off, so that Unchanged is tested on both
        // states. In the second row home goes off, battle1 goes on and battle2 stays on.
        w.Obj("HomeBGM").audio->enabled = true;
        w.Obj("BattleBGM1").audio->enabled = false;
        w.Obj("BattleBGM2").audio->enabled = true;
        SetBgm(*w.engine, c.home, c.battle1, c.battle2);
        EXPECT_EQ(Playing(w), c.after);
    }
    // The loops reach the audio backend at the end of the frame.
    w.Frames(1);
    // This relies on the last row of the table turning all three loops on; a row added after it
    // would change the expected set.
    EXPECT_EQ(w.engine->audio.playingMusic(), (std::set<std::string>{"HomeBGM", "BattleBGM1", "BattleBGM2"}));
}

TEST(MusicByScene, ScenesLoadedWithoutTheStartUpSceneFindNoMusicAndCarryOn) {
    // A bare engine with no scene loaded, so none of the music objects exist. The call must return
    // normally and must not create them.
    Engine e(EngineOptions{});
    SetBgm(e, Bgm::On, Bgm::Off, Bgm::On);  // nothing to switch
    EXPECT_EQ(e.FindIncludingInactive("HomeBGM"), nullptr);
}

}  // namespace
}  // namespace topple::testing
