// Headless protocol lines against a fresh game per input: every line gets
// exactly one line of JSON. Frames are capped per input, screenshots and
// the store stay in the target's own folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "frontends/headless/protocol.h"
#include "fuzz_sandbox.h"
#include "platform/engine.h"
#include "state/shared_state.h"

namespace {
constexpr long long kFramesPerInput = 1200;

// Lines that would run long or write outside the folder are changed, not
// dropped, so the rest of the input still means what it did.
std::string Tame(const std::string& line, long long& framesLeft) {
    std::istringstream in(line);
    std::string command, arg;
    in >> command >> arg;
    if (command == "frames" || command == "seconds" || command == "away") {
        const double n = std::strtod(arg.c_str(), nullptr);
        const double frames = command == "frames" ? n : n * 60;
        if (!(frames >= 0) || frames > static_cast<double>(framesLeft)) return "frames 0";
        framesLeft -= static_cast<long long>(frames);
    }
    if (command == "screenshot") return "screenshot shot.png";
    return line;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    topple::fuzz::EnterSandbox("protocol");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    topple::ResetSharedState();
    topple::EngineOptions o;
    o.seed = 1;
    topple::Engine engine(std::move(o));
    topple::StartGame(engine);
    topple::HeadlessSession session(engine);
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    long long framesLeft = kFramesPerInput;
    int count = 0;
    for (std::string line; std::getline(lines, line) && count < 64; ++count) {
        bool quit = false;
        const std::string answer = session.Handle(Tame(line, framesLeft), quit);
        if (answer.find('\n') != std::string::npos) std::abort();
        const auto j = nlohmann::json::parse(answer, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("ok")) std::abort();
        if (quit) break;
    }
    return 0;
}
