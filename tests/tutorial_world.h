// A fresh tutorial for a test: shared state back to process start, a new
// engine with a memory store, the scene "Tutorial" at the step the test
// sets, and an empty stand-in for the stage hub it leads to.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "combat/tuto_enemy_hand.h"
#include "combat/tuto_player_hand.h"
#include "match/tutorial.h"
#include "match/tutorial_scene.h"
#include "platform/engine.h"
#include "state/shared_state.h"

namespace topple::testing {

struct TutoWorld {
    std::unique_ptr<Engine> engine;
    MemoryStoreBackend* store = nullptr;  // owned by the engine

    explicit TutoWorld(const std::string& language = "en") {
        ResetSharedState();
        EngineOptions o;
        o.language = language;
        auto memory = std::make_unique<MemoryStoreBackend>();
        store = memory.get();
        o.store = std::move(memory);
        engine = std::make_unique<Engine>(std::move(o));
        RegisterTutorialScene(*engine);
        engine->RegisterScene("Hub", [](Engine& e) { e.CreateObject("HubScreen"); });
    }

    // Loads the scene at `step` and runs its first frame.
    void Load(int step) {
        Shared().Tutorial.TutoCount = step;
        engine->LoadSceneNow("Tutorial");
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step();
    }
    // Runs until `done` holds, at most `limit` frames; whether it did.
    template <class F>
    bool Until(F done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) engine->Step();
        return done();
    }
    // Runs until the scene has been loaded afresh.
    bool UntilNextLoad(int limit) {
        const uint64_t loads = engine->sceneLoads();
        return Until([&] { return engine->sceneLoads() != loads; }, limit);
    }

    GameObject& Obj(const std::string& name) const {
        GameObject* o = engine->FindIncludingInactive(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    TutoPlayerHand& P() const { return *Obj("Phand").GetBehaviour<TutoPlayerHand>(); }
    TutoEnemyHand& E() const { return *Obj("Ehand").GetBehaviour<TutoEnemyHand>(); }
    Tutorial& T() const { return *Obj("Tutorial").GetBehaviour<Tutorial>(); }
    bool Press(const std::string& button) { return engine->PressButton(Obj(button)); }
    bool Interactable(const std::string& button) const { return Obj(button).button->interactable; }
    bool Shown(const std::string& name) const { return Obj(name).ActiveInHierarchy(); }
    std::string Text(const std::string& name) const { return Obj(name).text->text; }
    // Presses `button` as soon as the learner's hand is free again.
    bool PressWhenFree(const std::string& button, int limit = 120) {
        if (!Until([&] { return !P().doing() && !P().damaging(); }, limit)) return false;
        return Press(button);
    }
};

}  // namespace topple::testing
