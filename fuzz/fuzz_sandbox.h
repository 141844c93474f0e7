// Each fuzz target works in a fresh folder of its own under the system's
// temporary folder, so that relative paths it meets stay there.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace topple::fuzz {

inline void EnterSandbox(const char* target) {
    std::string dir = (std::filesystem::temp_directory_path() / (std::string("topple-fuzz-") + target + "-XXXXXX")).string();
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) {
        std::perror("topple fuzz: cannot make its folder");
        std::abort();
    }
}

}  // namespace topple::fuzz
