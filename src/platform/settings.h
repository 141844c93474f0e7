// Values that vary per build: the ad SDK key and ad unit ids, the promotion
// server's address and the game's store pages. The built-in values are the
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
    // Empty: no promotion.
    std::string promotionBaseUrl;
    std::string reviewUrl = "https://apps.topple.example/review";
    // The review button's page on Apple devices; empty: reviewUrl there too.
    std::string iosReviewUrl;
    // The simulated ad network of the desktop and headless game.
    std::string simulatedAdFill = "fill";
    std::string simulatedAdErrorCode = "204";
    std::string simulatedAdLoadSeconds = "1";
};

// What a setting's value must look like.
enum class SettingFormat {
    SdkKey,       // 86 letters, digits, '-' or '_'
    AdUnitId,     // 16 lower-case hex digits
    ServerUrl,    // https, or http to this machine only; empty for none
    StorePageUrl,  // https, itms-apps:// or market://
    OptionalStorePageUrl,  // the same, or empty for none
    AdFill,        // fill, load-fail or display-fail
    AdErrorCode,   // an int from -99999 to 99999
    LoadSeconds,   // 0 to 60 seconds, at most 3 decimals
};

struct SettingInfo {
    const char* key;
    std::string Settings::*field;
    SettingFormat format;
    const char* meaning;
};
const std::vector<SettingInfo>& SettingKeys();

bool SettingValueFits(SettingFormat format, const std::string& value);

// The largest settings file read.
constexpr size_t kMaxSettingsBytes = 64 * 1024;

// Reads a settings file over the defaults. False, with a one-line reason,
// when the file is not a regular file of at most kMaxSettingsBytes, cannot
// be read, is not a JSON object, has an unknown key, a value that is not a
// string or a value not in its key's format.
bool LoadSettings(const std::string& path, Settings& out, std::string& error);
bool ParseSettings(const std::string& text, Settings& out, std::string& error);

}  // namespace topple
