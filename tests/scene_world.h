// A fresh game world for a test: shared state back to process start, a new
// engine with the test's seed, language, clock and stored values (a memory
// store) and, where the scene's tests ask for one, a recording ad backend;
// the scenes registered (the scene under test and the real scenes it leads
// to), stepped frame by frame, with its objects found and pressed by name.
// The worlds of the game's scenes below add their own objects' accessors.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game.h"
#include "combat/enemy_hand.h"
#include "combat/player_hand.h"
#include "combat/tuto_enemy_hand.h"
#include "combat/tuto_player_hand.h"
#include "combat/vs_hands.h"
#include "match/main_match.h"
#include "match/main_scene.h"
#include "match/tutorial.h"
#include "match/tutorial_scene.h"
#include "match/vs_match.h"
#include "match/vs_scene.h"
#include "menus/character_select.h"
#include "menus/character_select_scene.h"
#include "menus/difficulty_select.h"
#include "menus/difficulty_select_scene.h"
#include "menus/hub_scene.h"
#include "menus/title_scene.h"
#include "platform/engine.h"
#include "platform/fader.h"
#include "platform/haptics.h"
#include "platform/services/recording_backends.h"
#include "platform/store.h"
#include "state/shared_state.h"

namespace topple::testing {

// Frames from a match scene's first frame until the fight is live: the round
// intro waits 0.5 + 1 + 0.5 s, and its first step runs in the first frame.
constexpr int kIntroFrames = 121;

struct WorldOptions {
    uint64_t seed = 1;
    std::string language = "en";
    int64_t now = 0;  // the local clock as the game starts, in seconds
    StoreMap stored;  // what permanent storage holds as the game starts
    // Scenes registered empty in place of the real ones: for a test that
    // leaves its scene and comes back, so that what it finds afresh is the
    // scene's own doing. Each test that asks for one says why.
    std::vector<std::string> standIns;
    // The device: it can vibrate (a RecordingHaptics), it asks for less motion,
    // it is a phone's touch layout.
    bool vibrates = false;
    bool prefersReducedMotion = false;
    bool touchLayout = false;
};

// An object of the engine's scenes by name, shown or not; a test fault
// when there is none.
inline GameObject& FindObject(const Engine& engine, const std::string& name) {
    GameObject* o = engine.FindIncludingInactive(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
}
// The behaviour `B` of the object `name`.
template <class B>
B& BehaviourOf(const Engine& engine, const std::string& name) {
    B* b = FindObject(engine, name).GetBehaviour<B>();
    if (!b) throw std::runtime_error("no such behaviour on " + name);
    return *b;
}

// A device's haptics that keeps every pulse it is asked for, in order; it
// can vibrate while `canVibrate` holds (a pad that rumbles may come and go).
struct RecordingHaptics final : HapticsBackend {
    struct Felt {
        Pulse pulse;
        std::optional<Seat> seat;
        bool operator==(const Felt&) const = default;
    };
    std::vector<Felt> felt;
    bool canVibrate = true;
    bool CanVibrate() const override { return canVibrate; }
    void Play(Pulse pulse, std::optional<Seat> seat) override { felt.push_back({pulse, seat}); }
};

class SceneWorld {
public:
    using Register = void (*)(Engine&);

    std::unique_ptr<Engine> engine;
    MemoryStoreBackend* disk = nullptr;  // the store's permanent storage; owned by the engine
    RecordingAdBackend* ads = nullptr;   // when the world records ads; owned by the engine
    RecordingHaptics* haptics = nullptr;      // when the device vibrates; owned by the engine

    // `scenes` register the scene under test and those it leads to (or, with
    // StartGame, the whole game, which loads its start-up scene).
    SceneWorld(const std::vector<Register>& scenes, bool recordAds, WorldOptions options) {
        ResetSharedState();
        EngineOptions o;
        o.seed = options.seed;
        o.language = options.language;
        o.startLocalSeconds = options.now;
        o.prefersReducedMotion = options.prefersReducedMotion;
        o.touchLayout = options.touchLayout;
        if (options.vibrates) {
            auto device = std::make_unique<RecordingHaptics>();
            haptics = device.get();
            o.haptics = std::move(device);
        }
        auto memory = std::make_unique<MemoryStoreBackend>();
        memory->saved = std::move(options.stored);
        disk = memory.get();
        o.store = std::move(memory);
        if (recordAds) {
            auto recording = std::make_unique<RecordingAdBackend>();
            ads = recording.get();
            o.ads = std::move(recording);
        }
        engine = std::make_unique<Engine>(std::move(o));
        for (Register add : scenes) add(*engine);
        for (const std::string& scene : options.standIns) engine->RegisterScene(scene, [](Engine&) {});
    }

    // Gives the engine a recording device (owned by the engine).
    RecordingHaptics& RecordHaptics() {
        auto recording = std::make_unique<RecordingHaptics>();
        RecordingHaptics& r = *recording;
        engine->haptics.SetBackend(std::move(recording));
        return r;
    }

    void Load(const std::string& scene) { engine->LoadSceneNow(scene); }
    // Loads `scene` and runs its first frame (Start).
    void Open(const std::string& scene) {
        Load(scene);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step();
    }
    // Steps until `done` holds, at most `limit` frames; whether it does.
    template <class Done>
    bool Until(Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) engine->Step();
        return done();
    }
    // Steps until a scene has been loaded afresh.
    bool UntilLoad(int limit) {
        const uint64_t loads = engine->sceneLoads();
        return Until([&] { return engine->sceneLoads() != loads; }, limit);
    }
    bool UntilScene(const std::string& scene, int limit) {
        return Until([&] { return engine->sceneName() == scene; }, limit);
    }

    GameObject& Obj(const std::string& name) const { return FindObject(*engine, name); }
    template <class B>
    B& Of(const std::string& name) const {
        return BehaviourOf<B>(*engine, name);
    }
    bool Press(const std::string& button) { return engine->PressButton(Obj(button)); }
    bool Shown(const std::string& name) const { return Obj(name).ActiveInHierarchy(); }
    bool Interactable(const std::string& button) const { return Obj(button).button->interactable; }
    const std::string& Text(const std::string& name) const { return Obj(name).text->text; }
    // Whether the music source of `name` plays.
    bool Plays(const std::string& name) const { return Obj(name).audio->enabled; }
};

// The whole game, from its start-up scene.
struct GameWorld : SceneWorld {
    explicit GameWorld(WorldOptions o = {}) : SceneWorld({StartGame}, false, std::move(o)) {}
};

// A match scene and its two hands; the match's controller is the behaviour
// `MatchT` of the object `controller`.
template <class PlayerT, class EnemyT, class MatchT>
class MatchWorld : public SceneWorld {
public:
    MatchWorld(const char* scene, const char* controller, const std::vector<Register>& scenes, WorldOptions o)
        : SceneWorld(scenes, true, std::move(o)), scene_(scene), controller_(controller) {}
    void Load() { SceneWorld::Load(scene_); }
    // Loads the scene and runs the intro; the fight is live afterwards.
    void LoadAndFight() {
        Load();
        Frames(kIntroFrames);
    }
    PlayerT& P() const { return Of<PlayerT>("Phand"); }
    EnemyT& E() const { return Of<EnemyT>("Ehand"); }
    MatchT& M() const { return Of<MatchT>(controller_); }
    GameObject& PBody() const { return Obj("PBody"); }
    GameObject& EBody() const { return Obj("EBody"); }

private:
    const char* scene_;
    const char* controller_;
};

// The story match "Main", with the title and the hub it leads to.
struct FightWorld : MatchWorld<PlayerHand, EnemyHand, Main> {
    explicit FightWorld(WorldOptions o = {})
        : MatchWorld("Main", "Main", {RegisterMainScene, RegisterTitleScene, RegisterHubScene}, std::move(o)) {}
    // The computer makes no decisions (its decision is never due).
    void Passive() { E().computer.attackSpan = 1e9f; }
    MainState& S() const { return Shared().Main; }
};

// The two-player match "VSMode", with the title and the character select it
// leads to.
struct VersusWorld : MatchWorld<VSPlayerHand, VSEnemyHand, VSMain> {
    explicit VersusWorld(WorldOptions o = {})
        : MatchWorld("VSMode", "VSMain", {RegisterVersusScene, RegisterTitleScene, RegisterCharacterSelectScene},
                     std::move(o)) {}
    // Whether the round win icon `i` is marked.
    bool Marked(int i) const { return Obj("WinWrap" + std::to_string(i)).image->sprite == "win_icon"; }
    VSMainState& S() const { return Shared().VSMain; }
};

// The tutorial, with the hub it leads to.
struct TutoWorld : SceneWorld {
    explicit TutoWorld(WorldOptions o = {}) : SceneWorld({RegisterTutorialScene, RegisterHubScene}, false, std::move(o)) {}
    // Loads the scene at `step` and runs its first frame.
    void Load(int step) {
        Shared().Tutorial.TutoCount = step;
        Open("Tutorial");
    }
    TutoPlayerHand& P() const { return Of<TutoPlayerHand>("Phand"); }
    TutoEnemyHand& E() const { return Of<TutoEnemyHand>("Ehand"); }
    Tutorial& T() const { return Of<Tutorial>("Tutorial"); }
    // Presses `button` as soon as the learner's hand is free again.
    bool PressWhenFree(const std::string& button, int limit = 120) {
        if (!Until([&] { return !P().doing() && !P().damaging(); }, limit)) return false;
        return Press(button);
    }
};

// The character and difficulty selects, with the title, the tutorial and the
// hub they lead to.
struct SelectWorld : SceneWorld {
    explicit SelectWorld(WorldOptions o = {})
        : SceneWorld({RegisterCharacterSelectScene, RegisterDifficultySelectScene, RegisterTitleScene,
                      RegisterTutorialScene, RegisterHubScene},
                     true, std::move(o)) {}
    PlayerSelect& PS() const { return Of<PlayerSelect>("PlayerSelect"); }
    DifficultySelect& DS() const { return Of<DifficultySelect>("DifficultySelect"); }
    bool Tile(int k) { return Press("PlayerIcon" + std::to_string(k)); }
    bool Lock(int k) { return Press("PlayerLockIcon" + std::to_string(k)); }
    void StoreInt(const std::string& key, int v) { engine->store.SetInt(key, v); }
};

// A scene change through the fader, as a player sees it.
struct Transition {
    std::string scene;   // the scene loaded ("" when none was within the limit)
    int frames = 0;      // frames run until it was loaded
    int fadeFrames = 0;  // of them, frames that ended with the cover showing
    // The fader's interval, in seconds (frames of 1/60 s).
    float interval() const { return fadeFrames / 60.f; }
};

// Runs frames until a scene is loaded afresh, at most `maxFrames`.
inline Transition RunUntilLoad(SceneWorld& w, int maxFrames = 240) {
    Transition t;
    const uint64_t loads = w.engine->sceneLoads();
    SceneFader& fader = SceneFader::Get(*w.engine);
    for (int f = 0; f < maxFrames; ++f) {
        if (fader.opacity() > 0) ++t.fadeFrames;
        w.Frames(1);
        ++t.frames;
        if (w.engine->sceneLoads() != loads) {
            t.scene = w.engine->sceneName();
            return t;
        }
    }
    return t;
}

}  // namespace topple::testing
