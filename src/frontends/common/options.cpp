#include "frontends/common/options.h"

#include <cstdio>
#include <cstdlib>

#include "app/version.h"
#include "platform/app/locale.h"
#include "platform/text_checks.h"

namespace topple {

namespace {
const char* kUsage =
    "usage: topple [--headless] [--store FILE] [--lang CODE] [--seed N]\n"
    "              [--now YYYY-MM-DDTHH:MM:SS] [--settings FILE] [--debug]\n"
    "              [--safe-area TOP,BOTTOM,LEFT,RIGHT] [--window WxH]\n"
    "              [--renderer auto|software|accelerated]\n"
    "              [--record FILE | --replay FILE]\n";

int Bad(const std::string& line) {
    std::fprintf(stderr, "topple: %s (try --help)\n", line.c_str());
    return 2;
}
}  // namespace

std::string LanguageFromLocale(const std::string& value) {
    // "ja_JP.UTF-8@x", and for LANGUAGE a list "ja:en": the tag is the part
    // before the codeset, the modifier or the next entry.
    const std::string tag = value.substr(0, value.find_first_of(".:@"));
    // The check sees the tag with its region, and the cut comes after: "ja_JP.UTF-8" is tested as
    // "ja_JP" and returned as "ja".
    if (!IsLanguageTag(tag)) return "en";
    return tag.substr(0, tag.find_first_of("_-"));
}

std::string SystemLanguage() {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        // These locales name no language, so the search goes on. With only LC_ALL=C and
        // LANG=ja_JP.UTF-8 set, the result is "ja".
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) continue;
        return LanguageFromLocale(s);
    }
    // Without a locale in the environment, what the platform prefers.
    const std::string preferred = PlatformPreferredLocale();
    return preferred.empty() ? "en" : LanguageFromLocale(preferred);
}

bool ParseSafeArea(const std::string& text, ScreenInsets& out) {
    uint64_t v[4] = {};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',', start);
        // The first three fields must be followed by a comma and the last must not: "1,2,3" fails
        // at i = 2, and "1,2,3,4,5" at i = 3.
        if ((i < 3) != (comma != std::string::npos)) return false;
        const std::string field = text.substr(start, i < 3 ? comma - start : std::string::npos);
        if (!ParseDecimal(field, kMaxSafeAreaInset, v[i])) return false;
        // After the last field comma is npos and the sum wraps to 0, but the loop ends there and
        // start is not read again.
        start = comma + 1;
    }
    out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])};
    return true;
}

bool ParseWindowSize(const std::string& text, int& width, int& height) {
    // Splits at the first x. In "720x1280x2" the rest, "1280x2", becomes the height text and is
    // refused because it is not all digits.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    uint64_t w = 0, h = 0;
    if (!ParseDecimal(text.substr(0, x), kMaxWindowSide, w) || !ParseDecimal(text.substr(x + 1), kMaxWindowSide, h))
        return false;
    // The upper limit was already enforced by ParseDecimal, so only the minimum is left to test.
    // That limit also keeps both casts to int lossless.
    if (w < kMinWindowWidth || h < kMinWindowHeight) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

int ParseOptions(int argc, char** argv, Options& out) {
    out.argv0 = argc > 0 ? argv[0] : "topple";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // "--name=value" is the same as "--name value" (the web page passes its
        // query that way).
        std::optional<std::string> inlineValue;
        if (a.rfind("--", 0) == 0)
            if (const auto eq = a.find('='); eq != std::string::npos) {
                inlineValue = a.substr(eq + 1);
                a = a.substr(0, eq);
            }
        auto value = [&](std::string& v) -> bool {
            if (inlineValue) {
                v = *inlineValue;
                return true;
            }
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        if (inlineValue && (a == "--headless" || a == "--help" || a == "--debug")) return Bad(EscapeForMessage(a) + " takes no value");
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--debug") {
            out.debug = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--store") {
            if (!value(v) || v.empty()) return Bad("--store needs a file name");
            out.storePath = v;
        } else if (a == "--lang") {
            if (!value(v) || !IsLanguageTag(v))
                return Bad("--lang needs a language code such as en, ja or ja-JP (1 to 35 letters, digits, - or _)");
            out.language = v;
            out.languageGiven = true;
        } else if (a == "--seed") {
            if (!value(v)) return Bad("--seed needs a number");
            uint64_t n = 0;
            if (!ParseDecimal(v, UINT64_MAX, n))
                return Bad("--seed needs a whole number from 0 to " + std::to_string(UINT64_MAX) + ", not \"" +
                           EscapeForMessage(v) + "\"");
            out.seed = n;
            out.seedGiven = true;
        } else if (a == "--now") {
            LocalDateTime t;
            if (!value(v) || !ParseIsoLocal(v, t)) return Bad("--now needs a local time as YYYY-MM-DDTHH:MM:SS");
            out.now = t;
        } else if (a == "--safe-area") {
            if (!value(v) || !ParseSafeArea(v, out.safeArea))
                return Bad("--safe-area needs four whole numbers of pixels, 0 to " + std::to_string(kMaxSafeAreaInset) +
                           ", as TOP,BOTTOM,LEFT,RIGHT (such as 94,68,0,0)");
        } else if (a == "--window") {
            if (!value(v) || !ParseWindowSize(v, out.windowWidth, out.windowHeight))
                return Bad("--window needs a size in pixels as WIDTHxHEIGHT (such as 720x1280), at least " +
                           std::to_string(kMinWindowWidth) + "x" + std::to_string(kMinWindowHeight) + " and at most " +
                           std::to_string(kMaxWindowSide) + " each way");
        } else if (a == "--renderer") {
            if (!value(v) || !ParseRendererChoice(v, out.renderer))
                return Bad("--renderer needs auto, software or accelerated");
        } else if (a == "--settings") {
            if (!value(v)) return Bad("--settings needs a file name");
            out.settingsPath = v;
            std::string error;
            if (!LoadSettings(v, out.settings, error))
                return Bad("settings file " + EscapeForMessage(v) + " " + error);
        } else if (a == "--record") {
            if (!value(v) || v.empty()) return Bad("--record needs a file name");
            out.recordPath = v;
        } else if (a == "--replay") {
            if (!value(v) || v.empty()) return Bad("--replay needs a file name");
            auto replay = std::make_shared<Replay>();
            std::string error;
            if (!ReadReplayFile(v, *replay, error)) return Bad("replay file " + EscapeForMessage(v) + " " + error);
            // A recording plays back only in the version that made it: one
            // from another is refused before it starts, not followed until
            // its first checksum parts.
            if (replay->header.version != kGameVersion)
                return Bad("replay file " + EscapeForMessage(v) + " was recorded by version " +
                           EscapeForMessage(replay->header.version) + " of the game; this is " + kGameVersion);
            out.replayPath = v;
            out.replay = std::move(replay);
        } else {
            return Bad("unknown option \"" + EscapeForMessage(a) + "\"");
        }
    }
    if (out.replay && !out.recordPath.empty()) return Bad("--record and --replay cannot be given together");
    if (out.language.empty()) out.language = SystemLanguage();
    return -1;
}

}  // namespace topple
