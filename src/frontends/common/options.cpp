#include "frontends/common/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace topple {

namespace {
const char* kUsage =
    "usage: topple [--headless] [--store FILE] [--lang CODE] [--seed N]\n"
    "              [--now YYYY-MM-DDTHH:MM:SS] [--settings FILE]\n";

int Bad(const std::string& line) {
    std::fprintf(stderr, "topple: %s (try --help)\n", line.c_str());
    return 2;
}
}  // namespace

std::string SystemLanguage() {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) continue;
        return s.substr(0, s.find_first_of("_.:@-"));
    }
    return "en";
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
        if (inlineValue && (a == "--headless" || a == "--help")) return Bad(a + " takes no value");
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--store") {
            if (!value(v) || v.empty()) return Bad("--store needs a file name");
            out.storePath = v;
        } else if (a == "--lang") {
            if (!value(v) || v.empty()) return Bad("--lang needs a language code such as en or ja");
            out.language = v;
            out.languageGiven = true;
        } else if (a == "--seed") {
            if (!value(v)) return Bad("--seed needs a number");
            char* end = nullptr;
            errno = 0;
            const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end || errno || v[0] == '-') return Bad("--seed needs a whole number, not \"" + v + "\"");
            out.seed = n;
            out.seedGiven = true;
        } else if (a == "--now") {
            LocalDateTime t;
            if (!value(v) || !ParseIsoLocal(v, t)) return Bad("--now needs a local time as YYYY-MM-DDTHH:MM:SS");
            out.now = t;
        } else if (a == "--settings") {
            if (!value(v)) return Bad("--settings needs a file name");
            out.settingsPath = v;
            std::string error;
            if (!LoadSettings(v, out.settings, error)) return Bad("settings file " + v + " " + error);
        } else {
            return Bad("unknown option \"" + a + "\"");
        }
    }
    if (out.language.empty()) out.language = SystemLanguage();
    return -1;
}

}  // namespace topple
