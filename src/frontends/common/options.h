// The command line of the game.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/renderer_choice.h"
#include "platform/replay.h"
#include "platform/settings.h"
#include "platform/system.h"

namespace topple {

struct Options {
    bool headless = false;
    std::string storePath;     // empty: the default location
    std::string language;      // the system's unless --lang is given
    bool languageGiven = false;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::optional<LocalDateTime> now;
    std::string settingsPath;
    // Laid out for a phone's touch screen (no controls panel): set by the
    // web front end from the page, never by an option.
    bool touchLayout = false;
    // An Apple phone or tablet: set by the web front end from the page's
    // user agent, never by an option (the desktop is never one).
    DevicePlatform platform = DevicePlatform::Android;
    // The page asks for less motion (prefers-reduced-motion): set by the
    // web front end from the page, never by an option.
    bool prefersReducedMotion = false;
    bool debug = false;        // debug log lines on stderr, and the developer aids (the title's developer buttons)
    ScreenInsets safeArea;     // a simulated notch and bars, in pixels
    int windowWidth = 0, windowHeight = 0;  // the desktop window in pixels; 0: its default size
    RendererChoice renderer = RendererChoice::Auto;
    Settings settings;
    std::string recordPath;    // --record: write the session to this file
    std::string replayPath;    // --replay: play this recording back
    std::shared_ptr<const Replay> replay;  // read from replayPath
    std::string argv0;
};

// Returns -1 to go on, or the exit code to end with (0 after --help, 2 on a
// bad command line, with one line on stderr).
int ParseOptions(int argc, char** argv, Options& out);

// The system language from the environment (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG), as its language code ("ja" of "ja_JP.UTF-8"); without any, the
// platform's preferred locale (SDL's); "en" when neither says anything or
// the first value found is not a language tag (see IsLanguageTag).
std::string SystemLanguage();
// The language code of one such value.
std::string LanguageFromLocale(const std::string& value);

// "TOP,BOTTOM,LEFT,RIGHT": four whole numbers of pixels, digits only, each
// at most kMaxSafeAreaInset; false otherwise, `out` untouched.
constexpr uint64_t kMaxSafeAreaInset = 4096;
bool ParseSafeArea(const std::string& text, ScreenInsets& out);

// "WxH": the window's width and height in pixels, digits only, from
// kMinWindow* to kMaxWindowSide; false otherwise, the sizes untouched.
constexpr uint64_t kMinWindowWidth = 180, kMinWindowHeight = 320, kMaxWindowSide = 8192;
bool ParseWindowSize(const std::string& text, int& width, int& height);

}  // namespace topple
