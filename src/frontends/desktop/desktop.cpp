// The desktop front end: the game in a window, with its sounds.
#include <cstdio>
#include <string>

#include "frontends/common/game.h"
#include "frontends/common/keys.h"
#include "frontends/common/options.h"
#include "platform/app/sdl_app.h"
#include "platform/assets.h"
#include "platform/audio/sdl_audio.h"
#include "platform/render/font.h"
#include "presentation/sound_bank.h"

int RunDesktop(const topple::Options& options) {
    topple::AppConfig config;
    config.onKey = [](topple::Engine& engine, const std::string& key) { topple::PressKey(engine, key); };
    topple::SdlApp app;
    std::string error;
    if (!app.Open(config, error)) {
        std::fprintf(stderr, "topple: %s; to play without a window, run: build/topple --headless\n", error.c_str());
        return 1;
    }
    if (!topple::LoadGameFonts(options.argv0.c_str(), TOPPLE_SOURCE_DIR, error))
        std::fprintf(stderr, "topple: %s\n", error.c_str());
    topple::SdlAudioBackend audio(topple::GameSounds());
    auto engine = topple::MakeGameEngine(options, &audio);
    app.Run(*engine);
    engine->store.Save();
    return 0;
}
