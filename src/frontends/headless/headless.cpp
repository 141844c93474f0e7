// The headless mode: the real game with no window and no sound device,
// driven line by line on standard input. Every command is answered with
// exactly one line of JSON on standard output; nothing else goes there.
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
    auto engine = topple::MakeGameEngine(options, &silent);
    topple::HeadlessSession session(*engine);
    // A phone of the screenshots' default size, with the notch asked for.
    session.insets = options.safeArea;
    session.UseScreen(topple::kScreenshotWidth, topple::kScreenshotHeight);
    session.prepareScreenshots = [&options](std::string& error) {
        return topple::LoadGameFonts(options.argv0.c_str(), TOPPLE_SOURCE_DIR, error);
    };
    // The process ends with status 1 when its last save was not written
    // (the store's warning on stderr says why).
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        bool quit = false;
        const std::string answer = session.Handle(line, quit);
        std::fwrite(answer.data(), 1, answer.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        if (quit) return session.quitSaved() ? 0 : 1;
    }
    return engine->store.Save() ? 0 : 1;
}
