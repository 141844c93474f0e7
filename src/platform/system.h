// System services the game sees: the device language, the local clock,
// opening links, the safe area of the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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

// The dates the culture texts cover: 1970-01-01 00:00:00 to
// 9999-12-31 23:59:59, local.
constexpr int64_t kEarliestCultureSeconds = 0;
constexpr int64_t kLatestCultureSeconds = 253402300799;

// The device culture's date-and-time conventions. The game knows two:
// Japanese for a Japanese system language, English for every other.
enum class DateCulture { English, Japanese };

// The culture's general date-and-time text: its short date pattern, a space
// and its long time pattern. English "M/d/yyyy h:mm:ss tt"
// ("12/23/2026 3:14:34 PM"), Japanese "yyyy/MM/dd H:mm:ss"
// ("2026/12/23 15:14:34"). A time outside the covered dates is written as
// the nearest covered one, so every text written reads back.
std::string FormatCultureDateTime(int64_t localSeconds, DateCulture culture);
// Reads exactly that pattern: digits only (a one-letter field takes one or
// two digits, a longer one exactly as many as it has letters), single
// spaces, "AM" or "PM" in English, nothing before or after, and a real date
// and time within the covered dates. false otherwise, `out` untouched.
bool ParseCultureDateTime(const std::string& text, DateCulture culture, LocalDateTime& out);

struct SafeAreaRect {
    // In screen pixels, from the bottom-left corner.
    float x = 0, y = 0, width = 0, height = 0;
};

// What a notch, rounded corners and system bars take from each edge of
// the output, in pixels.
struct ScreenInsets {
    float top = 0, bottom = 0, left = 0, right = 0;
};

// How the game's picture is turned on its output. A phone lying between
// two players and turned to landscape (its rotation on) shows the
// two-player match turned back a quarter, so that it fills the screen and
// stands, relative to the phone's body, as it does in portrait.
enum class ScreenTurn {
    None,
    Left,   // a quarter counter-clockwise: the canvas's top along the output's left edge
    Right,  // a quarter clockwise: the canvas's top along the output's right edge
};

// Whose store a store link is for. Phones say which they are; the desktop
// and every other browser take the Android store's page, an https page any
// browser shows.
enum class DevicePlatform { Android, Ios };

struct SystemServices {
    // Only the web front end tells an Apple phone or tablet (its user agent
    // names an iPhone, iPod or iPad, or a Mac with touch points, as an iPad
    // says it is); the desktop and the headless game are never one.
    DevicePlatform platform = DevicePlatform::Android;
    // Of a store link given per platform, this device's: `ios` on an Apple
    // device, `android` everywhere else.
    const std::string& PlatformLink(const std::string& ios, const std::string& android) const {
        return platform == DevicePlatform::Ios ? ios : android;
    }
    // The device's system language as an ISO code ("en", "ja", "fr" ...).
    std::string language = "en";
    // Whether the system language is `code` ("ja" for "ja", "ja-JP" and
    // "ja_JP"; not for "jam"): the one rule that picks a language.
    bool Speaks(std::string_view code) const {
        return !code.empty() && language.compare(0, code.size(), code) == 0 &&
               (language.size() == code.size() || language[code.size()] == '-' || language[code.size()] == '_');
    }
    bool IsJapanese() const { return Speaks("ja"); }
    DateCulture dateCulture() const { return IsJapanese() ? DateCulture::Japanese : DateCulture::English; }
    // Local clock at process start, in seconds (see ToEpochSeconds).
    int64_t startLocalSeconds = 0;
    // The game is laid out for a phone's touch screen: nothing on screen is
    // about keys or pads. The front ends set it: never on the desktop and
    // the headless game, on the web where the page has no fine pointer or
    // has touch points.
    bool touchLayout = false;
    // The device asks for less motion (a browser's prefers-reduced-motion):
    // the default of the player's "Reduce motion". Set by the front ends:
    // never on the desktop and the headless game.
    bool prefersReducedMotion = false;
    int screenWidth = 1080, screenHeight = 1920;
    SafeAreaRect safeArea{0, 0, 1080, 1920};
    // How the screen above (upright, as the game lays itself out) is turned
    // on the output it is shown on (see ScreenFit).
    ScreenTurn screenTurn = ScreenTurn::None;
    // Opens a link in the store app or the browser. Every link the game
    // opens goes through here, and only https links and the phones'
    // app-store links (itms-apps://, market://) that pass
    // IsSafeLink(url, LinkRule::HttpsOrAppStore) are opened. Anything else
    // is refused with one line on stderr and nothing opens: a link may come
    // from a server, and what a server sends is not trusted. Returns whether
    // the link was opened.
    bool OpenUrl(const std::string& url);
    // The links opened since the last call, oldest first (the most recent
    // kOpenedKept of them).
    std::vector<std::string> TakeOpened();
    static constexpr size_t kOpenedKept = 1024;
    // What opens a link on this device (the platform's browser); nothing
    // when empty (headless, tests).
    std::function<void(const std::string&)> openUrl;
    // The links opened and not yet taken.
    std::vector<std::string> openedUrls;
};

}  // namespace topple
