// The web front end: the same game in a phone's browser. The page (shell.html)
// gives the canvas the whole viewport, tells the safe-area insets and the
// screen's orientation angle (the two-player match turns with a phone
// turned to landscape, and tells the page so) and passes
// its URL query as options (?seed=1&lang=ja&store=memory); the store lives in
// the browser's local storage unless store=memory. A page that offers the
// Ad Placement API of game portals (window.adBreak, window.adConfig) when the
// game starts gets its ads from it (WebAdBackend); any other page gets the
// simulated network. The site's settings.json, when it has one, gives the
// game its settings, as --settings FILE does on the desktop. The page tells
// an Apple phone or tablet, whose links go to Apple's store. The Japanese
// faces of the fonts are not in the first download (see JapaneseFonts).
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/preload.h"
#include "frontends/common/game.h"
#include "frontends/common/keys.h"
#include "frontends/common/pads.h"
#include "frontends/common/options.h"
#include "frontends/headless/protocol.h"
#include "platform/app/sdl_app.h"
#include "platform/assets.h"
#include "platform/audio/sdl_audio.h"
#include "platform/render/font.h"
#include "platform/services/web_ads.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/web_haptics.h"
#include "platform/store_web.h"
#include "platform/text_checks.h"
#include "presentation/sound_bank.h"

namespace {

// The font's kana and kanji (mplus1-bold-ja.otf, most of its bytes) are
// files of the site beside the page rather than in its preloaded data: only
// a game in Japanese (the player's language, or a replay's) shows them, and
// it fetches them as it starts and shows its first picture once they are
// in. They go into the module's file system beside the other fonts. State:
// 0 under way, 1 in, 2 failed.
EM_JS(void, topple_fetch_japanese_fonts, (const char* fontsDir), {
    if (Module["toppleJapaneseFonts"] !== undefined) return;
    Module["toppleJapaneseFonts"] = 0;
    var dir = UTF8ToString(fontsDir);
    Promise.all(["mplus1-bold-ja.otf"].map(function(name) {
        return fetch(Module["locateFile"]("fonts/" + name, ""), {credentials: "same-origin"})
            .then(function(response) {
                if (!response.ok) throw new Error("HTTP " + response.status);
                return response.arrayBuffer();
            })
            .then(function(bytes) { FS.writeFile(dir + "/" + name, new Uint8Array(bytes)); });
    })).then(function() { Module["toppleJapaneseFonts"] = 1; }, function(e) {
        Module["toppleJapaneseFontsProblem"] = String((e && e.message) || e);
        Module["toppleJapaneseFonts"] = 2;
    });
});

struct JapaneseFonts {
    std::string assetsDir;
    bool fetching = false;
    bool waitFor = false;  // the first picture waits for them

    void Fetch() {
        if (fetching || assetsDir.empty()) return;
        fetching = true;
        topple_fetch_japanese_fonts((assetsDir + "/fonts").c_str());
    }
    // Adds the faces once they are in; false while they are still on their way.
    bool Arrived() {
        if (!fetching) return true;
        const int state = EM_ASM_INT({ return Module['toppleJapaneseFonts'] | 0; });
        if (state == 0) return false;
        fetching = false;
        std::string error;
        if (state == 2) {
            char problem[128] = {};
            EM_ASM({ stringToUTF8(String(Module['toppleJapaneseFontsProblem']), $0, 128); }, problem);
            error = problem;
        } else {
            topple::FontLibrary::Get().AddJapanese(assetsDir, &error);
        }
        if (!error.empty())
            std::fprintf(stderr, "topple: the Japanese fonts could not be loaded (%s); their texts show boxes\n",
                         error.c_str());
        return true;
    }
};

struct WebGame {
    topple::SdlApp app;
    std::unique_ptr<topple::SdlAudioBackend> audio;
    std::unique_ptr<topple::Engine> engine;
    std::unique_ptr<topple::SessionRecorder> recorder;
    std::unique_ptr<topple::SessionReplay> replay;
    std::unique_ptr<topple::HeadlessSession> session;
    JapaneseFonts japaneseFonts;
    bool started = false;  // the first frame has begun
    bool shown = false;    // the page was told the first screen is up
    bool replayTold = false;
};

WebGame* g_game = nullptr;

// The page keeps its splash up until the game's first screen is drawn. The
// start-up scene's one frame is only the clear colour: taken for the first
// screen it would flash dark between the splash and the title.
void TellFirstScreen(WebGame& game) {
    if (game.shown) return;
    game.shown = true;
    EM_ASM({ if (window.toppleSignalReady) window.toppleSignalReady(); });
}

void Frame(void* arg) {
    auto* game = static_cast<WebGame*>(arg);
    const bool fontsIn = game->japaneseFonts.Arrived();
    if (!game->started) {
        if (!fontsIn && game->japaneseFonts.waitFor) return;
        game->started = true;
        game->app.StartClock();
    }
    game->app.Frame(*game->engine);
    if (game->app.presented() > 0 && game->engine->sceneName() != topple::kStartUpScene) TellFirstScreen(*game);
    if (game->replay && game->replay->done() && !game->replayTold) {
        game->replayTold = true;
        if (game->replay->failed()) {
            // The game stops where the replay parted from its recording; the
            // page's protocol still answers (the replay command says why),
            // and the page shows what the game drew.
            std::fprintf(stderr, "topple: %s\n", game->replay->error().c_str());
            TellFirstScreen(*game);
            emscripten_cancel_main_loop();
        }
    }
}

// The site's settings.json, which the page fetched while the game
// downloaded (Module.toppleSettings), read over `settings` with the checks of
// a settings file. No file leaves them as they are; a file that cannot be
// read or fails a check gives a line in the console, and the built-in
// settings stay.
void ApplySiteSettings(topple::Settings& settings) {
    const int state = EM_ASM_INT({
        var s = Module.toppleSettings;
        return !s ? 0 : s.bytes ? 1 : 2;
    });
    if (state == 0) return;
    std::string error;
    if (state == 2) {
        char problem[128] = {};
        EM_ASM({ stringToUTF8(String(Module.toppleSettings.problem), $0, 128); }, problem);
        error = problem;
    } else {
        const int size = EM_ASM_INT({ return Module.toppleSettings.bytes.length; });
        std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
        if (!text.empty()) EM_ASM({ HEAPU8.set(Module.toppleSettings.bytes, $0); }, text.data());
        if (text.size() > topple::kMaxSettingsBytes)
            error = "is larger than " + std::to_string(topple::kMaxSettingsBytes / 1024) + " KiB";
        else
            topple::ParseSettings(text, settings, error);
    }
    EM_ASM({ delete Module.toppleSettings.bytes; });
    if (!error.empty())
        std::fprintf(stderr, "topple: the site's settings.json %s; the game uses its built-in settings\n",
                     error.c_str());
}

}  // namespace

// The headless protocol, for automated play-testing in the browser:
// Module.ccall('topple_command', 'string', ['string'], ['state']).
extern "C" EMSCRIPTEN_KEEPALIVE const char* topple_command(const char* line) {
    static std::string answer;
    bool quit = false;
    answer = g_game && g_game->session ? g_game->session->Handle(line ? line : "", quit)
                                       : topple::ErrorAnswer("the game has not started");
    return answer.c_str();
}

int main(int argc, char** argv) {
    topple::Options options;
    if (int rc = topple::ParseOptions(argc, argv, options); rc >= 0) return rc;
    ApplySiteSettings(options.settings);
    if (!options.languageGiven) {
        // The browser's language is the device's system language here.
        char lang[16] = {};
        EM_ASM({ stringToUTF8((navigator.language || 'en').split('-')[0], $0, 16); }, lang);
        options.language = topple::IsLanguageTag(lang) ? lang : "en";
    }
    // A phone's touch layout unless the page has a fine pointer (a mouse)
    // and no touch points: only then are there keys or pads to bind.
    options.touchLayout =
        !EM_ASM_INT({ return (window.matchMedia && window.matchMedia('(pointer: fine)').matches &&
                              !(navigator.maxTouchPoints > 0)) ? 1 : 0; });
    // Whose store the links open: the page tells an Apple device.
    options.platform = EM_ASM_INT({ return Module.devicePlatform === 'ios' ? 1 : 0; }) ? topple::DevicePlatform::Ios
                                                                                       : topple::DevicePlatform::Android;
    // The default of the player's "Reduce motion".
    options.prefersReducedMotion =
        EM_ASM_INT({ return (window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches)
                                ? 1 : 0; });
    static WebGame game;
    g_game = &game;
    topple::AppConfig config;
    config.onKey = [](topple::Engine& engine, const std::string& key) { topple::PressKey(engine, key); };
    // Gamepads for two, taken and released as they connect and drop; the
    // page's gamepad behind each is found as it connects, for its rumble.
    static topple::GamePads pads;
    auto padMotors = std::make_unique<topple::BrowserPadMotors>(topple::MakePageGamepads());
    static topple::BrowserPadMotors* motors = padMotors.get();
    config.onPad = [](topple::Engine& engine, const topple::PadEvent& e) {
        if (e.kind == topple::PadEvent::Kind::Connected) motors->Connected(e.pad);
        if (e.kind == topple::PadEvent::Kind::Disconnected) motors->Dropped(e.pad);
        pads.Handle(engine, e);
    };
    config.beforeStep = [](topple::Engine& engine) { pads.BeforeStep(engine); };
    // A replay holds the player's input until its end, unless the player
    // takes the game back at once.
    config.onTakeOver = [](topple::Engine& engine) {
        if (!g_game || !g_game->replay || g_game->replay->done()) return false;
        g_game->replay->GiveToPlayer();
        std::fprintf(stderr, "topple: the replay was ended by the player at frame %llu; the game is yours\n",
                     static_cast<unsigned long long>(engine.time.frameCount));
        return true;
    };
    // The browser gives a page its gamepads only while it is shown.
    config.padsWithoutFocus = true;
    // The page's safe-area insets (CSS pixels) in the canvas's pixels.
    config.insets = [](int outW, int) {
        const double boxW = EM_ASM_DOUBLE({ return (Module.canvasBox && Module.canvasBox.width) || 0; });
        if (!(boxW > 0)) return topple::ScreenInsets{};
        const float k = static_cast<float>(outW / boxW);
        auto inset = [k](double css) { return static_cast<float>(css > 0 ? css : 0) * k; };
        return topple::ScreenInsets{
            inset(EM_ASM_DOUBLE({ return (Module.safeArea && Module.safeArea.top) || 0; })),
            inset(EM_ASM_DOUBLE({ return (Module.safeArea && Module.safeArea.bottom) || 0; })),
            inset(EM_ASM_DOUBLE({ return (Module.safeArea && Module.safeArea.left) || 0; })),
            inset(EM_ASM_DOUBLE({ return (Module.safeArea && Module.safeArea.right) || 0; }))};
    };
    // A phone turned to landscape during the two-player match: the match
    // turns with the phone (ScreenTurn), by the page's orientation angle.
    // Only with a touch screen; a desktop browser's wide window keeps its
    // border, as the desktop window does.
    if (options.touchLayout) {
        config.turn = [](int outW, int outH) {
            constexpr int kUnknown = -100000;
            const int angle = EM_ASM_INT({
                var o = Module.orientation;
                return o && typeof o.angle === 'number' && isFinite(o.angle) ? Math.round(o.angle) : -100000;
            });
            return topple::TurnForOrientation(outW, outH, angle != kUnknown, angle != kUnknown ? angle : 0);
        };
        // The page turns its ad slots with the picture.
        config.onTurn = [](topple::ScreenTurn turn) {
            const int degrees = turn == topple::ScreenTurn::Left ? -90 : turn == topple::ScreenTurn::Right ? 90 : 0;
            EM_ASM({
                Module.canvasTurn = $0;
                if (Module.onCanvasTurn) Module.onCanvasTurn($0);
            }, degrees);
        };
    }
    std::string error;
    if (!game.app.Open(config, error)) {
        std::fprintf(stderr, "topple: %s\n", error.c_str());
        return 1;
    }
    // A Japanese player's kana and kanji are fetched while the rest starts.
    game.japaneseFonts.assetsDir = topple::FindAssetsDir(argv[0], "");
    topple::SystemServices language;
    language.language = options.language;
    if (language.IsJapanese()) game.japaneseFonts.Fetch();
    if (!topple::LoadGameFonts(argv[0], "", error, false)) std::fprintf(stderr, "topple: %s\n", error.c_str());
    game.audio = std::make_unique<topple::SdlAudioBackend>(topple::GameSounds());
    // Nothing is synthesised before the first picture is up.
    game.audio->HoldMaking(true);
    std::unique_ptr<topple::StoreBackend> store;
    if (options.storePath == "memory")
        store = std::make_unique<topple::MemoryStoreBackend>();
    else
        store = std::make_unique<topple::LocalStorageStoreBackend>();
    std::unique_ptr<topple::WebAdBackend> pageAds = topple::MakePageAdBackend();
    if (pageAds) {
        // The game's sound is silent while a page's ad covers it; the game
        // itself hears the pause notifications from the window loop.
        pageAds->onCoverChanged = [](topple::AdCover cover) {
            if (g_game && g_game->audio) g_game->audio->SetPaused(cover != topple::AdCover::None);
        };
    }
    const bool portalAds = pageAds != nullptr;
    topple::GameSession made;
    if (!topple::MakeGameSession(options, game.audio.get(), made, error, std::move(store), std::move(pageAds))) {
        std::fprintf(stderr, "topple: %s\n", error.c_str());
        return 2;
    }
    game.engine = std::move(made.engine);
    // The game's language (a replay's may differ from the player's).
    if (game.engine->system.IsJapanese()) {
        game.japaneseFonts.waitFor = true;
        game.japaneseFonts.Fetch();
    }
    game.recorder = std::move(made.recorder);
    game.replay = std::move(made.replay);
    topple::SdlApp::OpenLinksInBrowser(*game.engine);
    // A phone's motor in its touch layout (a desktop browser may have the
    // Vibration API too, and no motor), and the seats' pads.
    game.engine->haptics.SetBackend(std::make_unique<topple::DeviceHaptics>(
        options.touchLayout ? topple::MakePageVibration() : nullptr, std::move(padMotors),
        [](std::optional<topple::Seat> seat) { return pads.PadsOf(seat); }));
    game.session = std::make_unique<topple::HeadlessSession>(*game.engine);
    game.session->recorder = game.recorder.get();
    game.session->replay = game.replay.get();
    if (game.replay) {
        game.replay->runCommand = [](const std::string& line) {
            bool quit = false;
            g_game->session->Handle(line, quit);
        };
        game.replay->Begin();
    }
    // The ads in use and the sound device, for tests of the page.
    game.session->AddCommand("web", [portalAds](const std::vector<std::string>& a, const std::string&) {
        if (!a.empty()) return topple::ErrorAnswer("web takes no arguments");
        const topple::SdlAudioBackend& audio = *g_game->audio;
        return std::string("{\"ok\":true,\"ads\":\"") + (portalAds ? "portal" : "simulated") +
               "\",\"soundDevice\":" + (audio.open() ? "true" : "false") +
               ",\"soundPaused\":" + (audio.paused() ? "true" : "false") +
               ",\"soundLevel\":" + std::to_string(audio.outputPeak()) + ",\"platform\":\"" +
               (g_game->engine->system.platform == topple::DevicePlatform::Ios ? "ios" : "android") + "\"" +
               ",\"canVibrate\":" + (g_game->engine->haptics.CanVibrate() ? "true" : "false") + "}";
    });
    // A hidden page may never come back (phones end background tabs): keep
    // what the game has written, as a native application does when it quits.
    game.app.onPause = [] { g_game->engine->store.Save(); };
    game.app.onFirstFrame = [] { g_game->audio->HoldMaking(false); };
    emscripten_set_main_loop_arg(Frame, &game, 0, 1);
    return 0;
}
