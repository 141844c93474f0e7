// Building the game's engine from the command line, shared by the front ends.
#pragma once

#include <memory>

#include "frontends/common/options.h"
#include "frontends/common/replay_session.h"
#include "platform/engine.h"

namespace topple {

// The store is the file of --store (or the default place) unless given; the
// ads are the simulated network unless a backend is given.
std::unique_ptr<Engine> MakeGameEngine(const Options& options, AudioBackend* audio,
                                       std::unique_ptr<StoreBackend> store = nullptr,
                                       std::unique_ptr<AdBackend> ads = nullptr);

// The game with its recorder, or with the replay it plays (--replay).
struct GameSession {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SessionRecorder> recorder;  // none while a replay plays
    std::unique_ptr<SessionReplay> replay;
};

// As MakeGameEngine, with the session's recorder, writing to --record's
// file from the start when given; or, with --replay, the game of the
// replay's header (its store in memory, its ads and downloads as recorded).
// False with a reason when the recording cannot be started or the replay's
// header does not fit this game.
bool MakeGameSession(const Options& options, AudioBackend* audio, GameSession& out, std::string& error,
                     std::unique_ptr<StoreBackend> store = nullptr, std::unique_ptr<AdBackend> ads = nullptr);

// Finds the assets folder and loads the fonts for texts, their Japanese
// faces unless `japanese` is false (FontLibrary::AddJapanese adds them
// later); false with a reason when they cannot be found (texts are then not
// drawn).
bool LoadGameFonts(const char* argv0, const std::string& sourceDirHint, std::string& error, bool japanese = true);

}  // namespace topple
