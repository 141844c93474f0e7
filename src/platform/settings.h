// Values that vary per build: the ad SDK key and ad unit ids, the promotion
// server's address and the store links. The built-in values are the
// defaults; a settings file (a JSON object) may override any of them.
#pragma once

#include <string>
#include <vector>

namespace topple {

struct Settings {
    std::string adSdkKey = "t0ppLe-DeVeLoPmEnT-sdk-key-00000000000000000000000000000000000000000000000000000000000";
    std::string bannerAdUnitId = "0123456789abcdef";
    std::string mrecAdUnitId = "1123456789abcdef";
    std::string interstitialAdUnitId = "2123456789abcdef";
    std::string rewardedAdUnitId = "3123456789abcdef";
    std::string promotionBaseUrl = "http://127.0.0.1:8765/";
    std::string reviewUrl = "https://apps.topple.example/review";
};

struct SettingInfo {
    const char* key;
    std::string Settings::*field;
    const char* meaning;
};
const std::vector<SettingInfo>& SettingKeys();

// Reads a settings file over the defaults. False, with a one-line reason,
// when the file cannot be read, is not a JSON object, has an unknown key or
// a value that is not a string.
bool LoadSettings(const std::string& path, Settings& out, std::string& error);
bool ParseSettings(const std::string& text, Settings& out, std::string& error);

}  // namespace topple
