// The whole game for a test: shared state back to process start, a new
// engine with a memory store (holding `stored`), every scene of the game
// and the start-up scene loaded, stepped frame by frame. Scenes the game
// leads to that are still to come ("Title", "VSMode") are empty stand-ins
// here; the title's stand-in starts the title music as the title does.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/game.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "state/music.h"
#include "state/shared_state.h"

namespace topple::testing {

class TitleStandIn final : public Behaviour {
public:
    const char* ClassName() const override { return "TitleStandIn"; }
    void Start() override { SetBgm(engine(), Bgm::On, Bgm::Off, Bgm::Off); }
};

struct GameWorld {
    std::unique_ptr<Engine> engine;

    explicit GameWorld(const std::string& language = "en", int64_t now = 0, const StoreMap& stored = {}) {
        ResetSharedState();
        EngineOptions o;
        o.language = language;
        o.startLocalSeconds = now;
        auto backend = std::make_unique<MemoryStoreBackend>();
        backend->saved = stored;
        o.store = std::move(backend);
        engine = std::make_unique<Engine>(std::move(o));
        // Before the game's own scenes, which take the name once they exist.
        engine->RegisterScene("Title", [](Engine& e) { e.CreateObject("TitleScreen").AddBehaviour<TitleStandIn>(); });
        engine->RegisterScene("VSMode", [](Engine& e) { e.CreateObject("VSMain"); });
        StartGame(*engine);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step();
    }
    // Steps until the scene named `scene` is loaded; false after `maxFrames`.
    bool FramesUntilScene(const std::string& scene, int maxFrames) {
        for (int f = 0; f < maxFrames; ++f) {
            if (engine->sceneName() == scene) return true;
            engine->Step();
        }
        return engine->sceneName() == scene;
    }
    GameObject& Obj(const std::string& name) const {
        GameObject* o = engine->FindIncludingInactive(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    // Whether the music source of `name` plays.
    bool Plays(const std::string& name) const { return Obj(name).audio->enabled; }
};

}  // namespace topple::testing
