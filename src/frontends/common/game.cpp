#include "frontends/common/game.h"

#include <chrono>

#include "app/game.h"
#include "platform/assets.h"
#include "platform/render/font.h"
#include "platform/services/curl_http.h"
#include "platform/services/simulated_ads.h"
#include "platform/services/web_http.h"

namespace topple {

namespace {

EngineOptions GameEngineOptions(const Options& options, AudioBackend* audio, std::unique_ptr<StoreBackend> store,
                                std::unique_ptr<AdBackend> ads) {
    EngineOptions eo;
    eo.seed = options.seedGiven
                  ? options.seed
                  : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    eo.language = options.language;
    eo.startLocalSeconds = ToEpochSeconds(options.now ? *options.now : CurrentLocalTime());
    eo.store = store ? std::move(store)
                     : std::make_unique<FileStoreBackend>(options.storePath.empty() ? DefaultStorePath() : options.storePath);
    eo.audio = audio;
    eo.settings = options.settings;
    eo.debugLog = options.debug;
    eo.touchLayout = options.touchLayout;
    eo.platform = options.platform;
    eo.prefersReducedMotion = options.prefersReducedMotion;
    // No ad SDK on the desktop, in the headless mode and on a web page
    // without the Ad Placement API: the simulated network stands in, with
    // texts in the player's language.
    if (ads) {
        eo.ads = std::move(ads);
    } else {
        SystemServices language;
        language.language = options.language;
        eo.ads = std::make_unique<SimulatedAdNetwork>(SimulatedAdConfigFrom(options.settings, language.IsJapanese()));
    }
    // The desktop and headless game download with curl, the web game with
    // the browser's fetch.
#ifdef __EMSCRIPTEN__
    eo.http = std::make_unique<WebHttpBackend>();
#else
    eo.http = std::make_unique<CurlHttpBackend>();
#endif
    eo.developer = options.debug;
    return eo;
}

}  // namespace

std::unique_ptr<Engine> MakeGameEngine(const Options& options, AudioBackend* audio,
                                       std::unique_ptr<StoreBackend> store, std::unique_ptr<AdBackend> ads) {
    auto engine = std::make_unique<Engine>(GameEngineOptions(options, audio, std::move(store), std::move(ads)));
    StartGame(*engine);
    return engine;
}

bool MakeGameSession(const Options& options, AudioBackend* audio, GameSession& out, std::string& error,
                     std::unique_ptr<StoreBackend> store, std::unique_ptr<AdBackend> ads) {
    out = GameSession{};
    if (options.replay) {
        const ReplayHeader& h = options.replay->header;
        EngineOptions eo;
        eo.seed = h.seed;
        eo.language = h.language;
        eo.startLocalSeconds = h.startLocalSeconds;
        eo.audio = audio;
        eo.developer = h.developer;
        eo.debugLog = options.debug;
        std::string why;
        // The comma expression first sets the error text and then yields false as the return
        // value.
        if (!ParseSettings(h.settingsJson, eo.settings, why)) return error = "the replay's settings " + why, false;
        auto memory = std::make_unique<MemoryStoreBackend>();
        if (!ReplayStore(h, memory->saved, error)) return false;
        eo.store = std::move(memory);
        auto replayAds = std::make_unique<ReplayAdBackend>();
        auto replayHttp = std::make_unique<ReplayHttpBackend>();
        // The raw pointers must be taken before the moves below empty the unique_ptrs. The
        // backends then belong to the engine's options, and SessionReplay receives only these
        // plain pointers.
        ReplayAdBackend* adsPtr = replayAds.get();
        ReplayHttpBackend* httpPtr = replayHttp.get();
        eo.ads = std::move(replayAds);
        eo.http = std::move(replayHttp);
        if (!ApplyReplayShared(h, error)) return false;
        out.engine = std::make_unique<Engine>(std::move(eo));
        out.replay = std::make_unique<SessionReplay>(*out.engine, *options.replay, adsPtr, httpPtr);
        StartGame(*out.engine);
        return true;
    }
    EngineOptions eo = GameEngineOptions(options, audio, std::move(store), std::move(ads));
    // Copied out because eo is moved from on the next line, and the recording's header needs the
    // very seed the engine got, even one made from the clocks.
    const uint64_t seed = eo.seed;
    out.engine = std::make_unique<Engine>(std::move(eo));
    out.recorder = std::make_unique<SessionRecorder>(*out.engine, SessionHeader(*out.engine, seed));
    // A recorder is made even without --record; only the file depends on the path. If Start fails,
    // the function returns before StartGame, with the engine and recorder already in out.
    if (!options.recordPath.empty() && !out.recorder->Start(options.recordPath, error)) return false;
    StartGame(*out.engine);
    return true;
}

}  // namespace topple

namespace topple {

bool LoadGameFonts(const char* argv0, const std::string& sourceDirHint, std::string& error, bool japanese) {
    const std::string dir = FindAssetsDir(argv0, sourceDirHint);
    if (dir.empty()) {
        error = "the game's assets folder (fonts) was not found; set TOPPLE_ASSETS to it";
        return false;
    }
    return FontLibrary::Get().LoadFromAssets(dir, &error, japanese);
}

}  // namespace topple
