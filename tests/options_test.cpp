// The command line: every value is checked, and a bad one ends the game
// with code 2 before anything starts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/version.h"
#include "frontends/common/options.h"

namespace topple {
namespace {

// Feeds the command-line parser good and bad values in process, then runs the real program through
// the shell to check its messages and exit code. ParseOptions returns -1 when the program may go
// on and 2 when a value is refused, and the Parse helpers supply the program name and hide argv.
// Several tests also check that a refused value leaves its option at the default. The tests that
// need files write them to a temporary folder with the process id in its name, so parallel runs do
// not collide.
int Parse(std::vector<std::string> args, Options& out) {
    args.insert(args.begin(), "topple");
    std::vector<char*> argv;
    // The pointers are taken only after the program name has been inserted, since inserting can
    // move the strings and leave earlier pointers dangling.
    for (std::string& a : args) argv.push_back(a.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), out);
}

// For cases where only the status matters; the parsed options are dropped.
int Parse(std::vector<std::string> args) {
    Options o;
    return Parse(std::move(args), o);
}

// Covers the edges of an unsigned 64-bit number: 18446744073709551615 is the largest and passes,
// one more is refused. The signs and spaces are there because common C conversions accept them,
// and -1 would then quietly wrap to the largest value.
TEST(Options, NumbersAreDigitsOnlyAndInRange) {
    struct Case {
        const char* seed;
        bool ok;
        uint64_t value;
    } cases[] = {
        {"0", true, 0},
        {"5", true, 5},
        {"18446744073709551615", true, UINT64_MAX},
        {"18446744073709551616", false, 0},
        {"99999999999999999999999", false, 0},
        {"-1", false, 0},
        {" -1", false, 0},
        {"+5", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"0x10", false, 0},
        {"1e3", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        Options o;
        EXPECT_EQ(Parse({"--seed", c.seed}, o), c.ok ? -1 : 2) << '"' << c.seed << '"';
        // The seed is compared only on success; the value in a refused row is a filler.
        if (c.ok) EXPECT_EQ(o.seed, c.value) << c.seed;
    }
    Options o;
    // The same option joined to its value by an equals sign has to work too.
    EXPECT_EQ(Parse({"--seed=42"}, o), -1);
    EXPECT_EQ(o.seed, 42u);
}

// Width is accepted from 180 to 8192 and height from 320, with 8192 still allowed; 179, 319 and a
// width of 8193 fall just outside. Only a lower-case x separates the numbers, and nothing may
// follow the second one.
TEST(Options, WindowIsWidthByHeightInPixels) {
    struct Case {
        const char* value;
        bool ok;
        int width, height;
    } cases[] = {
        {"720x1280", true, 720, 1280},
        {"180x320", true, 180, 320},
        {"8192x8192", true, 8192, 8192},
        {"179x320", false, 0, 0},
        {"180x319", false, 0, 0},
        {"8193x1280", false, 0, 0},
        {"0x0", false, 0, 0},
        {"720X1280", false, 0, 0},
        {"720*1280", false, 0, 0},
        {"720x", false, 0, 0},
        {"x1280", false, 0, 0},
        {"720x1280x2", false, 0, 0},
        {"-720x1280", false, 0, 0},
        {"720 x1280", false, 0, 0},
        {"720x1280 ", false, 0, 0},
        {"99999999999999999999x1280", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        Options o;
        EXPECT_EQ(Parse({"--window", c.value}, o), c.ok ? -1 : 2) << '"' << c.value << '"';
        // Checked for refused values as well: the size is taken whole or not at all, so 720x must
        // not leave a width of 720 behind.
        EXPECT_EQ(o.windowWidth, c.width) << c.value;
        EXPECT_EQ(o.windowHeight, c.height) << c.value;
    }
    EXPECT_EQ(Parse({"--window"}), 2) << "a value is needed";
}

// Names are matched exactly, including case. A refused name must leave the choice at Auto, which
// is why the refused rows expect it.
TEST(Options, RendererIsAutoSoftwareOrAccelerated) {
    struct Case {
        const char* value;
        int status;
        RendererChoice choice;
    } cases[] = {
        {"auto", -1, RendererChoice::Auto},
        {"software", -1, RendererChoice::Software},
        {"accelerated", -1, RendererChoice::Accelerated},
        {"opengl", 2, RendererChoice::Auto},
        {"Software", 2, RendererChoice::Auto},
        {"", 2, RendererChoice::Auto},
    };
    for (const Case& c : cases) {
        Options o;
        EXPECT_EQ(Parse({"--renderer", c.value}, o), c.status) << c.value;
        EXPECT_EQ(o.renderer, c.choice) << c.value;
    }
}

// Checks both the shape and the calendar. A leap year is divisible by 4, but a century only counts
// if it is divisible by 400, so 29 February exists in 2000 and not in 1900. Rows such as +1 and a
// space before the digit fill the right width but are not two digits.
TEST(Options, NowIsExactlyARealLocalDateAndTime) {
    struct Case {
        const char* now;
        bool ok;
    } cases[] = {
        {"2024-01-01T01:01:01", true},
        {"2024-02-29T23:59:59", true},  // a leap year
        {"2000-02-29T00:00:00", true},  // divisible by 400
        {"2023-02-29T12:00:00", false},
        {"1900-02-29T12:00:00", false},
        {"2024-04-31T12:00:00", false},
        {"2024-13-01T12:00:00", false},
        {"2024-00-10T12:00:00", false},
        {"2024-01-00T12:00:00", false},
        {"2024-01-01T24:00:00", false},
        {"2024-01-01T12:60:00", false},
        {"2024-01-01T12:00:60", false},
        {"2024-1-1T1:1:1", false},
        {"2024-01-01T+1:+2:+3", false},
        {"2024-01-01T 1: 2: 3", false},
        {"2024-01-01 01:01:01", false},
        {"2024-01-01T01:01:01Z", false},
        {"2024-01-01T01:01", false},
        {"+024-01-01T01:01:01", false},
        {"", false},
    };
    for (const Case& c : cases) {
        Options o;
        EXPECT_EQ(Parse({"--now", c.now}, o), c.ok ? -1 : 2) << c.now;
        if (c.ok) EXPECT_TRUE(o.now.has_value()) << c.now;
    }
    Options o;
    // An ASSERT, because the lines below read through the optional, which is undefined when it is
    // empty.
    ASSERT_EQ(Parse({"--now", "2024-02-29T23:58:07"}, o), -1);
    // Day, minute and second all differ, so fields stored in each other's place would show.
    EXPECT_EQ(o.now->day, 29);
    EXPECT_EQ(o.now->minute, 58);
    EXPECT_EQ(o.now->second, 7);
}

// Letters joined by a hyphen or underscore pass, up to 35 characters; 36 is the first length
// refused. Slashes, dots, spaces, control characters and bytes outside ASCII are all refused, so a
// tag cannot look like a path or carry terminal codes.
TEST(Options, LangIsALanguageTag) {
    struct Case {
        std::string lang;
        bool ok;
    } cases[] = {
        {"ja", true},
        {"ja-JP", true},
        {"ja_JP", true},
        {"en", true},
        {std::string(35, 'a'), true},
        {std::string(36, 'a'), false},
        {std::string(100000, 'a'), false},
        {"", false},
        {"../../x", false},
        {"ja/JP", false},
        {"ja.UTF-8", false},
        {"ja JP", false},
        {"\xff\xfe", false},
        {"ja\n", false},
        {"\x1b[31m", false},
    };
    for (const Case& c : cases) {
        Options o;
        // The message is cut to 40 characters because one case is 100000 letters long.
        EXPECT_EQ(Parse({"--lang", c.lang}, o), c.ok ? -1 : 2) << c.lang.substr(0, 40);
        if (c.ok) EXPECT_EQ(o.language, c.lang);
    }
}

// The language is what stands before the region, encoding, modifier or next list entry, so
// ja_JP.UTF-8 gives ja. Unlike a bad --lang, a bad locale is no error and falls back to en. The
// row with a path after ja_JP shows that a good beginning is not enough.
TEST(Options, TheEnvironmentsLanguageIsTakenOnlyIfItIsATag) {
    struct Case {
        const char* value;
        const char* language;
    } cases[] = {
        {"ja_JP.UTF-8", "ja"},
        {"ja", "ja"},
        {"fr-CA", "fr"},
        {"de_DE@euro", "de"},
        {"ja:en", "ja"},
        {"../../x", "en"},
        {"ja\xff", "en"},
        {"ja JP", "en"},
        {":ja", "en"},
        {"ja_JP/../../x.UTF-8", "en"},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageFromLocale(c.value), c.language) << c.value;
    // A thousand letters contain no forbidden character, so length alone must lead to the
    // fallback.
    const std::string veryLong(1000, 'a');
    EXPECT_EQ(LanguageFromLocale(veryLong), "en");
}

// A settings file is read only if it is a regular file of reasonable size;
// a pipe, a device or a folder is refused without waiting.
TEST(Options, SettingsAreReadOnlyFromARegularFile) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("topple-options-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path fifo = dir / "fifo.json", big = dir / "big.json", good = dir / "good.json";
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a
    // parser that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The content is well-formed JSON, so it is the size of over 70000 bytes that gets it refused.
    std::ofstream(big) << "{\"reviewUrl\": \"https://a.example/" << std::string(70000, 'x') << "\"}";
    std::ofstream(good) << "{\"bannerAdUnitId\": \"00000000ffffffff\"}";
    struct Case {
        std::string path;
        int status;
    } cases[] = {
        {good.string(), -1}, {fifo.string(), 2}, {big.string(), 2},
        {dir.string(), 2},   {"/dev/zero", 2},   {(dir / "missing.json").string(), 2},
    };
    // /dev/zero has no end, so reading it until the end would never finish.
    for (const Case& c : cases) EXPECT_EQ(Parse({"--settings", c.path}), c.status) << c.path;
    Options o;
    ASSERT_EQ(Parse({"--settings", good.string()}, o), -1);
    EXPECT_EQ(o.settings.bannerAdUnitId, "00000000ffffffff");
    fs::remove_all(dir);
}

// A recording plays only in the version that made it; one from another is
// refused at start, naming both versions.
TEST(Options, AReplayOfAnotherVersionIsRefusedNamingIt) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("topple-options-replay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const std::string version : {std::string(kGameVersion), std::string("0.9.9")}) {
        SCOPED_TRACE(version);
        const fs::path file = dir / "bout.txt";
        std::ofstream(file) << "topple-replay 2\nversion " << version
                            << "\nseed 7\nlang en\nnow 0\ndebug 0\nsettings {}\nbegin\n0 check 0000000000000000\n0 end\n";
        const bool same = version == kGameVersion;
        ::testing::internal::CaptureStderr();
        Options o;
        EXPECT_EQ(Parse({"--replay", file.string()}, o), same ? -1 : 2);
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (!same)
            EXPECT_NE(err.find("recorded by version 0.9.9 of the game; this is " + std::string(kGameVersion)),
                      std::string::npos)
                << err;
    }
    fs::remove_all(dir);
}

// The real binary: each refusal is one line on stderr and exit code 2.
TEST(OptionsProcess, EachRefusalIsOneLineOnStderrAndCodeTwo) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("topple-options-run-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path settings = dir / "settings.json", err = dir / "err.txt";
    // The doubled backslashes write JSON escapes into the file, and a JSON reader turns them into
    // a real newline and escape character. A message repeating such a key unchanged would break
    // the checks below.
    std::ofstream(settings) << "{\"promotionBaseUrl\": \"http://promo.example/\", \"x\\n\\u001b[31m\": \"y\"}";
    const fs::path badKey = dir / "key.json";
    std::ofstream(badKey) << "{\"a\\nb\": \"y\"}";
    // These strings go through a shell, so the quotes keep spaces together and each printf
    // produces real newline and escape bytes inside an argument.
    for (const std::string& args : std::vector<std::string>{"--seed ' -1'", "--seed +5", "--now 2024-1-1T1:1:1", "--lang ../../x",
                                   "--lang \"$(printf 'ja\\n\\033[31m')\"", "--seed \"$(printf '1\\n2')\"",
                                   "--settings " + settings.string(), "--settings " + badKey.string(),
                                   "--settings /dev/zero", "--debug=1", "--window 10x10",
                                   "--renderer gl", "\"$(printf -- '--x\\ny')\""}) {
        // Input is empty and normal output is thrown away, so the file holds nothing but stderr.
        const std::string cmd = std::string(TOPPLE_BINARY) + " --headless " + args + " </dev/null >/dev/null 2>" +
                                err.string();
        const int rc = std::system(cmd.c_str());
        // The exit status is meaningful only if the process ended normally, so a crash by signal
        // does not pass as a refusal.
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 2) << args;
        std::ifstream in(err);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Exactly one newline rules out a silent refusal as well as a value that spreads the
        // message over several lines.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << args << ": " << text;
        EXPECT_EQ(text.find('\x1b'), std::string::npos) << args << ": " << text;
    }
    fs::remove_all(dir);
}

// --debug puts the ad requests' debug lines on stderr; they never carry the
// SDK key or an ad unit id, whatever the settings hold.
TEST(OptionsProcess, DebugWritesTheDebugLinesOnStderrWithoutKeysOrIds) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("topple-debug-run-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path settings = dir / "settings.json", err = dir / "err.txt";
    // Five different values, so that any one of them can be recognised in the output.
    const std::vector<std::string> secrets = {std::string(43, 'K') + std::string(43, 'k'), "aaaaaaaaaaaaaaa1",
                                              "aaaaaaaaaaaaaaa2", "aaaaaaaaaaaaaaa3", "aaaaaaaaaaaaaaa4"};
    std::ofstream(settings) << "{\"adSdkKey\": \"" << secrets[0] << "\", \"bannerAdUnitId\": \"" << secrets[1]
                            << "\", \"mrecAdUnitId\": \"" << secrets[2] << "\", \"interstitialAdUnitId\": \""
                            << secrets[3] << "\", \"rewardedAdUnitId\": \"" << secrets[4] << "\"}";
    // The run without --debug is the counterpart: the same lines must then be absent, so they
    // depend on the option alone.
    for (bool debug : {true, false}) {
        // The story match asks for the banner at its start.
        const std::string cmd = "printf 'load Main\\nframes 120\\n' | " + std::string(TOPPLE_BINARY) + " --headless --seed 1 --store " +
                                (dir / "store.json").string() + " --settings " + settings.string() +
                                (debug ? " --debug" : "") + " >/dev/null 2>" + err.string();
        const int rc = std::system(cmd.c_str());
        // The commands arrive by pipe, and the program has to end with code 0 once they run out.
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
        std::ifstream in(err);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Each text includes its newline, so ShowBanner followed by an ad unit id would not match.
        for (const char* line : {"れくたん！\n", "InitializeInterstitialAds!\n", "InitializeRewardedAds!\n", "ShowBanner\n"})
            EXPECT_EQ(text.find(line) != std::string::npos, debug) << line << text;
        for (const std::string& secret : secrets) EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace topple
