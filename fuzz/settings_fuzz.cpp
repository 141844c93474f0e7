// The settings reader: any bytes are refused with a reason or give
// settings that pass the same reader again when written back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    topple::Settings s;
    std::string error;
    if (!topple::ParseSettings(text, s, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    nlohmann::json back = nlohmann::json::object();
    for (const topple::SettingInfo& k : topple::SettingKeys()) back[k.key] = s.*k.field;
    topple::Settings again;
    if (!topple::ParseSettings(back.dump(), again, error)) std::abort();
    for (const topple::SettingInfo& k : topple::SettingKeys())
        if (again.*k.field != s.*k.field) std::abort();
    return 0;
}
