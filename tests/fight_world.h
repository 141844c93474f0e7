// A fresh story match for a test: shared state back to process start, a
// new engine with a memory store and a recording ad SDK, the scene "Main"
// loaded and stepped frame by frame.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "combat/enemy_hand.h"
#include "combat/player_hand.h"
#include "match/main_match.h"
#include "match/main_scene.h"
#include "platform/engine.h"
#include "platform/services/recording_backends.h"
#include "state/shared_state.h"

namespace topple::testing {

// Frames from the scene's first frame until the fight is live: the round
// intro waits 0.5 + 1 + 0.5 s, and its first step runs in the first frame.
constexpr int kIntroFrames = 121;

struct FightWorld {
    std::unique_ptr<Engine> engine;
    RecordingAdBackend* ads = nullptr;  // owned by the engine

    explicit FightWorld(uint64_t seed = 1, const std::string& language = "en") {
        ResetSharedState();
        EngineOptions o;
        o.seed = seed;
        o.language = language;
        auto recording = std::make_unique<RecordingAdBackend>();
        ads = recording.get();
        o.ads = std::move(recording);
        engine = std::make_unique<Engine>(std::move(o));
        RegisterMainScene(*engine);
        // Where the match leads; empty here.
        engine->RegisterScene("Title", [](Engine& e) { e.CreateObject("TitleScreen"); });
        engine->RegisterScene("Hub", [](Engine& e) { e.CreateObject("HubScreen"); });
    }

    void Load() { engine->LoadSceneNow("Main"); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step();
    }
    // Loads the scene and runs the intro; the fight is live afterwards.
    void LoadAndFight() {
        Load();
        Frames(kIntroFrames);
    }
    // The computer makes no decisions (its decision is never due).
    void Passive() { E().computer.attackSpan = 1e9f; }

    GameObject& Obj(const std::string& name) const {
        GameObject* o = engine->FindIncludingInactive(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    PlayerHand& P() const { return *Obj("Phand").GetBehaviour<PlayerHand>(); }
    EnemyHand& E() const { return *Obj("Ehand").GetBehaviour<EnemyHand>(); }
    Main& M() const { return *Obj("Main").GetBehaviour<Main>(); }
    GameObject& PBody() const { return Obj("PBody"); }
    GameObject& EBody() const { return Obj("EBody"); }
    bool Press(const std::string& button) { return engine->PressButton(Obj(button)); }
    MainState& S() const { return Shared().Main; }
};

}  // namespace topple::testing
