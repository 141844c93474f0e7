#include "frontends/common/game.h"

#include <chrono>

#include "app/game.h"
#include "platform/assets.h"
#include "platform/render/font.h"
#include "platform/services/curl_http.h"
#include "platform/services/simulated_ads.h"
#include "platform/services/web_http.h"

namespace topple {

std::unique_ptr<Engine> MakeGameEngine(const Options& options, AudioBackend* audio,
                                       std::unique_ptr<StoreBackend> store, std::unique_ptr<AdBackend> ads) {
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
    auto engine = std::make_unique<Engine>(std::move(eo));
    StartGame(*engine);
    return engine;
}

}  // namespace topple

namespace topple {

bool LoadGameFonts(const char* argv0, const std::string& sourceDirHint, std::string& error) {
    const std::string dir = FindAssetsDir(argv0, sourceDirHint);
    if (dir.empty()) {
        error = "the game's assets folder (fonts) was not found; set TOPPLE_ASSETS to it";
        return false;
    }
    return FontLibrary::Get().LoadFromAssets(dir, &error);
}

}  // namespace topple
