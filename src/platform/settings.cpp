#include "platform/settings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace topple {

const std::vector<SettingInfo>& SettingKeys() {
    static const std::vector<SettingInfo> keys = {
        {"adSdkKey", &Settings::adSdkKey, "key of the ad-mediation SDK (86 letters, digits, '-' or '_')"},
        {"bannerAdUnitId", &Settings::bannerAdUnitId, "ad unit id of the banner (16 lower-case hex digits)"},
        {"mrecAdUnitId", &Settings::mrecAdUnitId, "ad unit id of the medium rectangle"},
        {"interstitialAdUnitId", &Settings::interstitialAdUnitId, "ad unit id of the interstitial"},
        {"rewardedAdUnitId", &Settings::rewardedAdUnitId, "ad unit id of the rewarded video"},
        {"promotionBaseUrl", &Settings::promotionBaseUrl, "base address of the promotion server (http or https)"},
        {"reviewUrl", &Settings::reviewUrl, "store page opened by the review button (http or https)"},
    };
    return keys;
}

bool ParseSettings(const std::string& text, Settings& out, std::string& error) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "is not a JSON object";
        return false;
    }
    Settings s = out;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const SettingInfo* info = nullptr;
        for (const auto& k : SettingKeys())
            if (it.key() == k.key) info = &k;
        if (!info) {
            error = "has an unknown setting \"" + it.key() + "\"";
            return false;
        }
        if (!it.value().is_string()) {
            error = "setting \"" + it.key() + "\" must be a string";
            return false;
        }
        const std::string v = it.value().get<std::string>();
        const std::string key = it.key();
        if ((key == "promotionBaseUrl" || key == "reviewUrl") && v.rfind("http://", 0) != 0 &&
            v.rfind("https://", 0) != 0) {
            error = "setting \"" + key + "\" must be an http or https address";
            return false;
        }
        s.*(info->field) = v;
    }
    out = s;
    return true;
}

bool LoadSettings(const std::string& path, Settings& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseSettings(ss.str(), out, error);
}

}  // namespace topple
