// A fresh game world for the character and difficulty selects: shared state
// back to process start, a new engine with a memory store (whose saved
// values a later world can start from, as after a restart) and a recording
// ad SDK, both select scenes, and empty stand-ins for where they lead.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "menus/character_select.h"
#include "menus/character_select_scene.h"
#include "menus/difficulty_select.h"
#include "menus/difficulty_select_scene.h"
#include "platform/engine.h"
#include "platform/fader.h"
#include "platform/services/recording_backends.h"
#include "platform/store.h"
#include "state/shared_state.h"

namespace topple::testing {

struct SelectWorld {
    std::unique_ptr<Engine> engine;
    MemoryStoreBackend* disk = nullptr;  // owned by the engine's store
    RecordingAdBackend* ads = nullptr;   // owned by the engine

    // `saved`: what permanent storage holds when the game starts.
    explicit SelectWorld(const std::string& language = "en", const StoreMap& saved = {}, bool resetShared = true) {
        if (resetShared) ResetSharedState();
        EngineOptions o;
        o.language = language;
        auto backend = std::make_unique<MemoryStoreBackend>();
        backend->saved = saved;
        disk = backend.get();
        o.store = std::move(backend);
        auto recording = std::make_unique<RecordingAdBackend>();
        ads = recording.get();
        o.ads = std::move(recording);
        engine = std::make_unique<Engine>(std::move(o));
        RegisterCharacterSelectScene(*engine);
        RegisterDifficultySelectScene(*engine);
        for (const char* scene : {"Title", "Hub", "Tutorial"})
            engine->RegisterScene(scene, [](Engine& e) { e.CreateObject("StandIn"); });
    }

    // Loads `scene` and runs its first frame (Start).
    void Load(const std::string& scene) {
        engine->LoadSceneNow(scene);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step();
    }

    GameObject& Obj(const std::string& name) const {
        GameObject* o = engine->FindIncludingInactive(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    bool Press(const std::string& name) { return engine->PressButton(Obj(name)); }
    bool Shown(const std::string& name) const { return Obj(name).ActiveInHierarchy(); }
    bool Interactable(const std::string& name) const { return Obj(name).button->interactable; }
    const std::string& Text(const std::string& name) const { return Obj(name).text->text; }

    PlayerSelect& PS() const { return *Obj("PlayerSelect").GetBehaviour<PlayerSelect>(); }
    DifficultySelect& DS() const { return *Obj("DifficultySelect").GetBehaviour<DifficultySelect>(); }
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
inline Transition RunUntilLoad(SelectWorld& w, int maxFrames = 240) {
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
