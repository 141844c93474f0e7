#include "platform/settings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/links.h"
#include "platform/text_checks.h"

namespace topple {

namespace {
bool IsKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}
bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool ErrorCodeFits(const std::string& v) {
    const size_t digits = v.size() - (!v.empty() && v[0] == '-');
    return digits >= 1 && digits <= 5 && std::all_of(v.end() - static_cast<long>(digits), v.end(), IsDigit);
}
bool LoadSecondsFit(const std::string& v) {
    const size_t point = v.find('.');
    const std::string whole = v.substr(0, point), part = point == std::string::npos ? "" : v.substr(point + 1);
    if (whole.empty() || whole.size() > 2 || !std::all_of(whole.begin(), whole.end(), IsDigit)) return false;
    if (point != std::string::npos && (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), IsDigit)))
        return false;
    const int seconds = std::stoi(whole);
    return seconds < 60 || (seconds == 60 && part.find_first_not_of('0') == std::string::npos);
}
template <class Pred>
bool AllOf(const std::string& v, size_t length, Pred ok) {
    return v.size() == length && std::all_of(v.begin(), v.end(), ok);
}
const char* Requirement(SettingFormat f) {
    switch (f) {
        case SettingFormat::SdkKey: return "86 letters, digits, '-' or '_'";
        case SettingFormat::AdUnitId: return "16 lower-case hex digits";
        case SettingFormat::ServerUrl: return "an https address, or http to this machine (127.0.0.1, [::1], localhost), without '?' or '#', or empty for none";
        case SettingFormat::StorePageUrl: return "an https, itms-apps:// or market:// address";
        case SettingFormat::OptionalStorePageUrl:
            return "an https, itms-apps:// or market:// address, or empty for none";
        case SettingFormat::AdFill: return "fill, load-fail or display-fail";
        case SettingFormat::AdErrorCode: return "a whole number from -99999 to 99999";
        case SettingFormat::LoadSeconds: return "a number of seconds from 0 to 60, at most 3 decimals";
    }
    return "";
}
}  // namespace

const std::vector<SettingInfo>& SettingKeys() {
    using F = SettingFormat;
    static const std::vector<SettingInfo> keys = {
        {"adSdkKey", &Settings::adSdkKey, F::SdkKey, "key of the ad-mediation SDK"},
        {"bannerAdUnitId", &Settings::bannerAdUnitId, F::AdUnitId, "ad unit id of the banner"},
        {"mrecAdUnitId", &Settings::mrecAdUnitId, F::AdUnitId, "ad unit id of the medium rectangle"},
        {"interstitialAdUnitId", &Settings::interstitialAdUnitId, F::AdUnitId, "ad unit id of the interstitial"},
        {"rewardedAdUnitId", &Settings::rewardedAdUnitId, F::AdUnitId, "ad unit id of the rewarded video"},
        {"promotionBaseUrl", &Settings::promotionBaseUrl, F::ServerUrl, "base address of the promotion server"},
        {"reviewUrl", &Settings::reviewUrl, F::StorePageUrl, "store page opened by the review button"},
        {"iosReviewUrl", &Settings::iosReviewUrl, F::OptionalStorePageUrl,
         "store page opened by the review button on Apple devices"},
        {"simulatedAdFill", &Settings::simulatedAdFill, F::AdFill, "what the simulated ad network's loads do"},
        {"simulatedAdErrorCode", &Settings::simulatedAdErrorCode, F::AdErrorCode,
         "error code of the simulated network's failures"},
        {"simulatedAdLoadSeconds", &Settings::simulatedAdLoadSeconds, F::LoadSeconds,
         "how long a simulated ad takes to load"},
    };
    return keys;
}

bool SettingValueFits(SettingFormat format, const std::string& v) {
    switch (format) {
        case SettingFormat::SdkKey: return AllOf(v, 86, IsKeyChar);
        case SettingFormat::AdUnitId: return AllOf(v, 16, IsLowerHex);
        // The game appends its paths to the base address: a query or a
        // fragment in it would swallow them.
        case SettingFormat::ServerUrl:
            return v.empty() ||
                   (IsSafeLink(v, LinkRule::HttpsOrLoopbackHttp) && v.find_first_of("?#") == std::string::npos);
        case SettingFormat::StorePageUrl: return IsSafeLink(v, LinkRule::HttpsOrAppStore);
        case SettingFormat::OptionalStorePageUrl: return v.empty() || IsSafeLink(v, LinkRule::HttpsOrAppStore);
        case SettingFormat::AdFill: return v == "fill" || v == "load-fail" || v == "display-fail";
        case SettingFormat::AdErrorCode: return ErrorCodeFits(v);
        case SettingFormat::LoadSeconds: return LoadSecondsFit(v);
    }
    return false;
}

bool ParseSettings(const std::string& text, Settings& out, std::string& error) {
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // next line reports like any other non-object.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "is not a JSON object";
        return false;
    }
    // Starts from the caller's values, so keys the document leaves out keep them, and `{}` changes
    // nothing.
    Settings s = out;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // The escaped key is for messages; the lookup below compares the raw one.
        const std::string key = EscapeForMessage(it.key());
        const SettingInfo* info = nullptr;
        for (const auto& k : SettingKeys())
            if (it.key() == k.key) info = &k;
        if (!info) {
            error = "has an unknown setting \"" + key + "\"";
            return false;
        }
        // Numbers are refused as well: an error code is written "204", not 204.
        if (!it.value().is_string()) {
            error = "setting \"" + key + "\" must be a string";
            return false;
        }
        const std::string v = it.value().get<std::string>();
        if (!SettingValueFits(info->format, v)) {
            error = "setting \"" + key + "\" must be " + Requirement(info->format);
            return false;
        }
        s.*(info->field) = v;
    }
    // Reached when every entry has passed; the earlier returns leave out untouched.
    out = s;
    return true;
}

// Returns false with out unchanged if the file can't be read within kMaxSettingsBytes or its text
// is refused.
bool LoadSettings(const std::string& path, Settings& out, std::string& error) {
    std::string text;
    if (!ReadRegularFile(path, kMaxSettingsBytes, text, error)) return false;
    return ParseSettings(text, out, error);
}

}  // namespace topple
