// Settings hold the formats the README gives them, and links are used only
// when safe.
#include <gtest/gtest.h>

#include <string>

#include "platform/links.h"
#include "platform/settings.h"
#include "platform/store.h"

namespace topple {
namespace {

// Builds a one-key JSON object by plain joining, without escaping. Keys and values must therefore
// not contain quotes, backslashes or control characters.
std::string Json(const std::string& key, const std::string& value) {
    return "{\"" + key + "\": \"" + value + "\"}";
}

TEST(Links, EachRuleTakesItsSchemesAndNeedsAHost) {
    using R = LinkRule;
    struct Case {
        std::string url;
        // Https links pass under all three rules. The second adds http for 127.x.x.x, localhost
        // and [::1] only, and the third adds the itms-apps and market schemes but no http. The
        // host ignores case, as LOCALHOST shows, while the scheme does not, as HTTPS shows. A
        // loopback name has to be the whole host, so 127.0.0.1.example.com is refused, as is the
        // short form 127.1.
        bool https, loopback, store;  // allowed under Https, HttpsOrLoopbackHttp, HttpsOrAppStore
    } cases[] = {
        {"https://apps.topple.example/review", true, true, true},
        {"https://example.com", true, true, true},
        {"https://example.com:8443/a?b=c#d", true, true, true},
        {"https://[2001:db8::1]/x", true, true, true},
        {"http://127.0.0.1:8765/", false, true, false},
        {"http://127.255.3.4/", false, true, false},
        {"http://localhost/", false, true, false},
        {"http://LOCALHOST:80", false, true, false},
        {"http://[::1]:8765/", false, true, false},
        {"http://example.com/", false, false, false},
        {"http://128.0.0.1/", false, false, false},
        {"http://127.0.0.1.example.com/", false, false, false},
        {"http://127.0.0.256/", false, false, false},
        {"http://127.1/", false, false, false},
        {"http://localhost.example.com/", false, false, false},
        {"http://[::2]/", false, false, false},
        {"itms-apps://itunes.apple.com/app/id123", false, false, true},
        {"market://details?id=com.topple.game", false, false, true},
        {"https://", false, false, false},
        {"https:///path", false, false, false},
        {"https://:443/", false, false, false},
        {"https://user@example.com/", false, false, false},
        {"https://example.com:99999/", false, false, false},
        {"https://example.com:/", false, false, false},
        {"https://exa mple.com/", false, false, false},
        {"https://example.com/a b", false, false, false},
        {"https://example.com/\n", false, false, false},
        {"https://example.com/\x1b[31m", false, false, false},
        {"https://example.com/\x7f", false, false, false},
        {"https://ex\xc3\xa4mple.com/", false, false, false},
        {"https://example.com\\@evil.example/", false, false, false},
        {"https://example..com/", false, false, false},
        {"https://-example.com/", false, false, false},
        {"HTTPS://example.com/", false, false, false},
        {"file:///etc/passwd", false, false, false},
        {"javascript:alert(1)", false, false, false},
        {"ftp://example.com/", false, false, false},
        {"example.com", false, false, false},
        {"", false, false, false},
        {"https://example.com/" + std::string(2028, 'a'), true, true, true},  // 2,048 characters
        {"https://example.com/" + std::string(2029, 'a'), false, false, false},
    };
    for (const Case& c : cases) {
        // Cuts the URL for the failure message, since the longest cases run to about two thousand
        // characters.
        const std::string shown = c.url.substr(0, 60);
        EXPECT_EQ(IsSafeLink(c.url, R::Https), c.https) << shown;
        EXPECT_EQ(IsSafeLink(c.url, R::HttpsOrLoopbackHttp), c.loopback) << shown;
        EXPECT_EQ(IsSafeLink(c.url, R::HttpsOrAppStore), c.store) << shown;
    }
}

TEST(Settings, TheBuiltInValuesFitTheirFormats) {
    const Settings defaults;
    // Each entry ties a key to its format and to the field that holds it, so a key added to the
    // table is checked here without a change to the test.
    for (const SettingInfo& k : SettingKeys())
        EXPECT_TRUE(SettingValueFits(k.format, defaults.*(k.field))) << k.key;
}

TEST(Settings, ValuesOutsideTheirFormatAreRefusedByName) {
    const std::string key86(86, 'a');
    struct Case {
        const char* key;
        std::string value;
        bool ok;
    } cases[] = {
        {"adSdkKey", key86, true},
        {"adSdkKey", "Ab-_" + std::string(82, '9'), true},
        {"adSdkKey", std::string(85, 'a'), false},
        {"adSdkKey", std::string(87, 'a'), false},
        {"adSdkKey", std::string(85, 'a') + "!", false},
        {"adSdkKey", std::string(85, 'a') + " ", false},
        {"bannerAdUnitId", "0123456789abcdef", true},
        {"mrecAdUnitId", "0123456789ABCDEF", false},
        {"interstitialAdUnitId", "0123456789abcde", false},
        {"rewardedAdUnitId", "0123456789abcdef0", false},
        {"rewardedAdUnitId", "0123456789abcdeg", false},
        {"promotionBaseUrl", "https://promo.topple.example/", true},
        {"promotionBaseUrl", "http://127.0.0.1:8765/", true},
        {"promotionBaseUrl", "http://promo.topple.example/", false},
        {"promotionBaseUrl", "market://details?id=x", false},
        {"promotionBaseUrl", "", true},  // no promotion
        // The game's paths follow the base: never into a query or a fragment.
        {"promotionBaseUrl", "https://promo.topple.example/?v=1", false},
        {"promotionBaseUrl", "https://promo.topple.example/#top", false},
        {"reviewUrl", "https://apps.topple.example/review", true},
        {"reviewUrl", "itms-apps://apps.apple.com/app/id1", true},
        {"reviewUrl", "market://details?id=com.topple", true},
        {"reviewUrl", "http://127.0.0.1/review", false},
        {"reviewUrl", "file:///etc/passwd", false},
        // The same rule for an Apple device's own page, which may be left out.
        {"iosReviewUrl", "", true},
        {"iosReviewUrl", "itms-apps://apps.apple.com/app/id1?action=write-review", true},
        {"iosReviewUrl", "https://apps.apple.com/app/id1", true},
        {"iosReviewUrl", "http://127.0.0.1/review", false},
        {"iosReviewUrl", "file:///etc/passwd", false},
        {"iosReviewUrl", "itms-apps://", false},
        {"iosReviewUrl", " ", false},
        {"simulatedAdFill", "fill", true},
        {"simulatedAdFill", "load-fail", true},
        {"simulatedAdFill", "display-fail", true},
        {"simulatedAdFill", "Fill", false},
        {"simulatedAdFill", "", false},
        {"simulatedAdErrorCode", "204", true},
        {"simulatedAdErrorCode", "-99999", true},
        {"simulatedAdErrorCode", "0", true},
        {"simulatedAdErrorCode", "100000", false},
        {"simulatedAdErrorCode", "-", false},
        {"simulatedAdErrorCode", "+5", false},
        {"simulatedAdErrorCode", "2 4", false},
        {"simulatedAdLoadSeconds", "0", true},
        {"simulatedAdLoadSeconds", "1.5", true},
        {"simulatedAdLoadSeconds", "60.000", true},
        {"simulatedAdLoadSeconds", "59.999", true},
        {"simulatedAdLoadSeconds", "60.001", false},
        {"simulatedAdLoadSeconds", "0.1234", false},
        {"simulatedAdLoadSeconds", ".5", false},
        {"simulatedAdLoadSeconds", "1.", false},
        {"simulatedAdLoadSeconds", "-1", false},
        {"simulatedAdLoadSeconds", "1e3", false},
    };
    for (const Case& c : cases) {
        Settings s;
        std::string error;
        const bool ok = ParseSettings(Json(c.key, c.value), s, error);
        EXPECT_EQ(ok, c.ok) << c.key << " " << c.value;
        if (!ok) EXPECT_NE(error.find(std::string("\"") + c.key + "\""), std::string::npos) << error;
        if (ok) {
            for (const SettingInfo& k : SettingKeys())
                if (std::string(k.key) == c.key) EXPECT_EQ(s.*(k.field), c.value);
        }
    }
}

// A key read from a settings or store file goes into its message escaped:
// it can neither start a line of its own nor send an escape code to the
// terminal.
TEST(FileMessages, KeysFromFilesAreEscaped) {
    // Expects the parse to fail, because none of the odd keys below is a setting, and gives back
    // the message for inspection.
    auto settingsError = [](const std::string& text) {
        Settings s;
        std::string error;
        EXPECT_FALSE(ParseSettings(text, s, error)) << text;
        return error;
    };
    // Puts the key into a store document with an array as its value. Decoding is expected to fail
    // with a message that names the key.
    auto storeError = [](const std::string& key) {
        StoreMap m;
        std::string error;
        // The key is spliced in as JSON source, so an escape such as \n is decoded by the JSON
        // parser and reaches the message code as a real control byte.
        const std::string text = R"({"topple-store": 1, "values": {")" + key + R"(": [1]}})";
        EXPECT_FALSE(DecodeStore(text, m, error)) << text;
        return error;
    };
    const struct {
        const char* key;  // as written in the JSON file
        // The doubled backslashes are C++ escapes: a newline in the key must appear as the four
        // visible characters \x0a. The two bytes of an accented letter are escaped one by one, and
        // quotes and backslashes gain a backslash.
        const char* shown;
    } cases[] = {
        {R"(a\nb)", "\"a\\x0ab\""},
        {R"(\u001b[31mred)", "\"\\x1b[31mred\""},
        {"caf\xc3\xa9", "\"caf\\xc3\\xa9\""},
        {R"(q\"uote)", "\"q\\\"uote\""},
        {R"(back\\slash)", "\"back\\\\slash\""},
    };
    for (const auto& c : cases) {
        // The settings and store messages go through the same checks, so both have to escape
        // alike.
        for (const std::string& error :
             {settingsError(std::string("{\"") + c.key + "\": \"x\"}"), storeError(c.key)}) {
            EXPECT_NE(error.find(c.shown), std::string::npos) << error;
            // Checks the whole message, not just the key. The two bounds catch bytes of 0x80 and
            // above whether char is signed, and they are negative, or unsigned, and they exceed
            // 0x7e.
            for (char ch : error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << error;
        }
    }
}

}  // namespace
}  // namespace topple
