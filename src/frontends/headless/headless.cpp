// The headless mode: the real game with no window and no sound device,
// driven line by line on standard input. Every command is answered with
// exactly one line of JSON on standard output; nothing else goes there.
// With --replay the recording plays first, as fast as it goes; the commands
// are answered after it, so its end state can be read.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontends/common/game.h"
#include "frontends/headless/protocol.h"
#include "platform/render/screenshot.h"

int RunHeadless(const topple::Options& options) {
    topple::NullAudioBackend silent;
    topple::GameSession game;
    std::string error;
    if (!topple::MakeGameSession(options, &silent, game, error)) {
        std::fprintf(stderr, "topple: %s\n", error.c_str());
        return 2;
    }
    topple::Engine& engine = *game.engine;
    topple::HeadlessSession session(engine);
    session.recorder = game.recorder.get();
    session.replay = game.replay.get();
    // A phone of the screenshots' default size, with the notch asked for.
    session.insets = options.safeArea;
    session.UseScreen(topple::kScreenshotWidth, topple::kScreenshotHeight);
    session.prepareScreenshots = [&options](std::string& error) {
        return topple::LoadGameFonts(options.argv0.c_str(), TOPPLE_SOURCE_DIR, error);
    };
    if (game.replay) {
        game.replay->runCommand = [&session](const std::string& line) {
            bool quit = false;
            session.Handle(line, quit);
        };
        game.replay->Begin();
        if (!game.replay->RunToEnd()) {
            std::fprintf(stderr, "topple: %s\n", game.replay->error().c_str());
            return 3;
        }
    }
    // The process ends with status 1 when its last save was not written
    // (the store's warning on stderr says why), or when the recording could
    // not be written whole.
    auto endRecording = [&game]() {
        std::string why;
        if (!game.recorder || !game.recorder->writing() || game.recorder->Stop(why)) return true;
        std::fprintf(stderr, "topple: %s\n", why.c_str());
        return false;
    };
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        bool quit = false;
        const std::string answer = session.Handle(line, quit);
        std::fwrite(answer.data(), 1, answer.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        if (quit) return endRecording() && session.quitSaved() ? 0 : 1;
    }
    const bool recorded = endRecording();
    return engine.store.Save() && recorded ? 0 : 1;
}
