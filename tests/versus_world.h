// A fresh two-player match for a test: shared state back to process start,
// a new engine with a memory store and a recording ad SDK, the scene
// "VSMode" loaded and stepped frame by frame; the scenes it leads to are
// empty stand-ins.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "combat/vs_hands.h"
#include "match/vs_match.h"
#include "match/vs_scene.h"
#include "platform/engine.h"
#include "platform/services/recording_backends.h"
#include "state/shared_state.h"

namespace topple::testing {

// Frames from the scene's first frame until the fight is live (the intro
// waits 0.5 + 1 + 0.5 s; its first step runs in the first frame).
constexpr int kVersusIntroFrames = 121;

struct VersusWorld {
    std::unique_ptr<Engine> engine;
    RecordingAdBackend* ads = nullptr;  // owned by the engine

    explicit VersusWorld(uint64_t seed = 1, const std::string& language = "en") {
        ResetSharedState();
        EngineOptions o;
        o.seed = seed;
        o.language = language;
        auto recording = std::make_unique<RecordingAdBackend>();
        ads = recording.get();
        o.ads = std::move(recording);
        engine = std::make_unique<Engine>(std::move(o));
        RegisterVersusScene(*engine);
        engine->RegisterScene("Title", [](Engine& e) { e.CreateObject("TitleScreen"); });
        engine->RegisterScene("PlayerSelect", [](Engine& e) { e.CreateObject("SelectScreen"); });
    }

    void Load() { engine->LoadSceneNow("VSMode"); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step();
    }
    void LoadAndFight() {
        Load();
        Frames(kVersusIntroFrames);
    }
    // Steps until the scene has been loaded afresh; false if it was not
    // within `maxFrames`.
    bool UntilLoad(int maxFrames) {
        const uint64_t loads = engine->sceneLoads();
        for (int f = 0; f < maxFrames; ++f) {
            Frames(1);
            if (engine->sceneLoads() != loads) return true;
        }
        return false;
    }

    GameObject& Obj(const std::string& name) const {
        GameObject* o = engine->FindIncludingInactive(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    VSPlayerHand& P() const { return *Obj("Phand").GetBehaviour<VSPlayerHand>(); }
    VSEnemyHand& E() const { return *Obj("Ehand").GetBehaviour<VSEnemyHand>(); }
    VSMain& M() const { return *Obj("VSMain").GetBehaviour<VSMain>(); }
    bool Press(const std::string& button) { return engine->PressButton(Obj(button)); }
    bool Marked(int i) const { return Obj("WinWrap" + std::to_string(i)).image->sprite == "win_icon"; }
    VSMainState& S() const { return Shared().VSMain; }
};

}  // namespace topple::testing
