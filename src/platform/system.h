// System services the game sees: the device language, the local clock,
// opening links, the safe area of the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace topple {

struct LocalDateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Seconds since 1970-01-01T00:00:00 of a local wall-clock time (no zone).
int64_t ToEpochSeconds(const LocalDateTime& t);
LocalDateTime FromEpochSeconds(int64_t s);
// Exactly "YYYY-MM-DDTHH:MM:SS" (year 1970 to 9999), a real date and time
// of day; false otherwise.
bool ParseIsoLocal(const std::string& text, LocalDateTime& out);
LocalDateTime CurrentLocalTime();  // the real clock

struct SafeArea {
    // In screen pixels, from the bottom-left corner.
    float x = 0, y = 0, width = 0, height = 0;
};

struct SystemServices {
    // The device's system language as an ISO code ("en", "ja", "fr" ...).
    std::string language = "en";
    bool IsJapanese() const { return language == "ja" || language.rfind("ja_", 0) == 0 || language.rfind("ja-", 0) == 0; }
    // Local clock at process start, in seconds (see ToEpochSeconds).
    int64_t startLocalSeconds = 0;
    int screenWidth = 1080, screenHeight = 1920;
    SafeArea safeArea{0, 0, 1080, 1920};
    // Links opened in the store app or the browser.
    std::function<void(const std::string&)> openUrl;
    std::vector<std::string> openedUrls;
    void OpenUrl(const std::string& url) {
        openedUrls.push_back(url);
        if (openUrl) openUrl(url);
    }
};

}  // namespace topple
