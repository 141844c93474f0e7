/*
 * Builds an ordered list of possible assets folders and returns the first that passes
 * IsAssetsDir(), so one that fails, even the environment's, gives way to the next.
 */
#include "platform/assets.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace topple {

namespace fs = std::filesystem;

bool IsAssetsDir(const std::string& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    // With an error_code, a path that cannot be examined gives false instead of an exception.
    return fs::is_directory(fs::path(dir) / "fonts", ec);
}

std::string FindAssetsDir(const char* argv0, const std::string& sourceDirHint) {
    std::vector<fs::path> candidates;
    if (const char* env = std::getenv("TOPPLE_ASSETS"); env && *env) candidates.emplace_back(env);

    std::vector<fs::path> exeDirs;
    std::error_code ec;
    // A bare name would resolve against the working directory, not where PATH found it.
    if (argv0 && *argv0 && std::string(argv0).find('/') != std::string::npos) {
        fs::path exe = fs::absolute(argv0, ec);
        if (!ec) exeDirs.push_back(exe.parent_path());
    }
    // Covers an executable started through PATH (argv0 without a directory).
    if (char* base = SDL_GetBasePath()) {
        fs::path dir(base);
        SDL_free(base);
        // For "/x/build/" this gives "/x/build"; otherwise the parent_path() below would only
        // strip the slash and never reach "/x/assets".
        if (!dir.has_filename()) dir = dir.parent_path();  // drop the trailing '/'
        exeDirs.push_back(dir);
    }
    for (const fs::path& dir : exeDirs) {
        candidates.push_back(dir / "assets");
        candidates.push_back(dir.parent_path() / "assets");
    }
    if (!sourceDirHint.empty()) candidates.push_back(fs::path(sourceDirHint) / "assets");
    candidates.emplace_back("/assets");

    for (const fs::path& c : candidates) {
        std::string dir = c.lexically_normal().string();
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        if (IsAssetsDir(dir)) return dir;
    }
    return {};
}

}  // namespace topple
