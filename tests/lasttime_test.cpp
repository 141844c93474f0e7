// "LASTTIME": the local time of the last pause as the device culture's
// text, and what the start-up makes of it: the free-coin wait shortened by
// the time the game was away.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/preload.h"
#include "platform/engine.h"
#include "platform/system.h"
#include "state/shared_state.h"

namespace topple {
namespace {

// Follows a local time from its text form to the wait it shortens. Tests build times as whole
// seconds with At, so that results compare as plain numbers. Formatting and parsing must be
// inverse within one culture, and TimeAwaySeconds turns a stored text and the present time into
// seconds of absence. StartUp then runs the real PreLoad scene on a prepared store and leaves the
// negated absence in the shared keikaTime. Each StartUp resets the shared state, so that value
// belongs to the latest one built.
constexpr DateCulture kEn = DateCulture::English, kJa = DateCulture::Japanese;

int64_t At(int y, int mo, int d, int h, int mi, int s) { return ToEpochSeconds({y, mo, d, h, mi, s}); }

// An empty result tells a refused text apart from a time of 0 seconds, which is a valid date.
std::optional<int64_t> Read(const std::string& text, DateCulture c) {
    LocalDateTime t;
    if (!ParseCultureDateTime(text, c, t)) return std::nullopt;
    return ToEpochSeconds(t);
}

TEST(LastTime, BothCulturesWriteTheirPatternAndReadItBack) {
    struct Case {
        int64_t seconds;
        const char* english;
        const char* japanese;
    };
    // The rows cover the turns of the 12-hour clock: hour 0 is written 12 AM and hour 12 is
    // written 12 PM. The Japanese form pads month and day to two digits but not the hour, hence
    // 0:00:00.
    const Case cases[] = {
        {At(2026, 12, 23, 15, 14, 34), "12/23/2026 3:14:34 PM", "2026/12/23 15:14:34"},
        {At(1970, 1, 1, 0, 0, 0), "1/1/1970 12:00:00 AM", "1970/01/01 0:00:00"},
        {At(2024, 2, 29, 12, 0, 9), "2/29/2024 12:00:09 PM", "2024/02/29 12:00:09"},
        {At(2030, 7, 4, 11, 59, 59), "7/4/2030 11:59:59 AM", "2030/07/04 11:59:59"},
        {At(9999, 12, 31, 23, 59, 59), "12/31/9999 11:59:59 PM", "9999/12/31 23:59:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatCultureDateTime(c.seconds, kEn), c.english);
        EXPECT_EQ(FormatCultureDateTime(c.seconds, kJa), c.japanese);
        EXPECT_EQ(Read(c.english, kEn), c.seconds) << c.english;
        EXPECT_EQ(Read(c.japanese, kJa), c.seconds) << c.japanese;
    }
    // A clock outside the dates a text can hold writes the nearest one, which reads back.
    const int64_t first = At(1970, 1, 1, 0, 0, 0), last = At(9999, 12, 31, 23, 59, 59);
    // One second below the first date and one above the last test the edges; the 64-bit extremes
    // test that the limiting itself does not overflow. The second after the last would need a
    // five-digit year.
    for (const auto [seconds, nearest] : {std::pair{int64_t{-1}, first}, std::pair{INT64_MIN, first},
                                          std::pair{last + 1, last}, std::pair{INT64_MAX, last}})
        for (DateCulture c : {kEn, kJa}) EXPECT_EQ(Read(FormatCultureDateTime(seconds, c), c), nearest) << seconds;
    // A one-letter field may take a leading zero.
    EXPECT_EQ(Read("07/04/2030 09:05:00 AM", kEn), At(2030, 7, 4, 9, 5, 0));
    EXPECT_EQ(Read("2030/07/04 09:05:00", kJa), At(2030, 7, 4, 9, 5, 0));
}

TEST(LastTime, TextsOutsideThePatternAreRefused) {
    struct Case {
        DateCulture culture;
        // A std::string rather than a pointer, so that one row can hold a trailing NUL: its 21
        // visible characters and the NUL make the length of 22 given there. A plain literal would
        // lose the NUL and be accepted.
        std::string text;
    };
    // Most rows break a valid text in a single place, so an accepted one points to the rule that
    // is missing. Hours 15 and 0 fail in English because its clock runs from 1 to 12, and 2/29
    // fails in 2025 because that is no leap year.
    const Case cases[] = {
        {kEn, ""},
        {kEn, " 12/23/2026 3:14:34 PM"},
        {kEn, "12/23/2026 3:14:34 PM "},
        {kEn, "12/23/2026  3:14:34 PM"},
        {kEn, "+12/23/2026 3:14:34 PM"},
        {kEn, "12/+23/2026 3:14:34 PM"},
        {kEn, "-1/23/2026 3:14:34 PM"},
        {kEn, "12/23/2026 3:-1:34 PM"},
        {kEn, "12/23/2026 3:14:34 pm"},
        {kEn, "12/23/2026 3:14:34"},
        {kEn, "12/23/2026 15:14:34 PM"},
        {kEn, "12/23/2026 0:14:34 AM"},
        {kEn, "12/23/26 3:14:34 PM"},
        {kEn, "12/23/02026 3:14:34 PM"},
        {kEn, "012/23/2026 3:14:34 PM"},
        {kEn, "12/23/2026 3:4:34 PM"},
        {kEn, "13/1/2026 3:14:34 PM"},
        {kEn, "2/29/2025 3:14:34 PM"},
        {kEn, "4/31/2026 3:14:34 PM"},
        {kEn, "12/31/1969 11:59:59 PM"},
        {kEn, "12/23/2026 3:14:60 PM"},
        {kEn, std::string("12/23/2026 3:14:34 PM\0", 22)},
        {kEn, "2026/12/23 15:14:34"},
        {kJa, "12/23/2026 3:14:34 PM"},
        {kJa, "2026/1/5 15:14:34"},
        {kJa, "2026/12/23 24:00:00"},
        {kJa, "2026/12/23 15:14"},
        {kJa, "2026/12/23T15:14:34"},
        {kJa, "2026/12/23 15:14:34 PM"},
        {kJa, "2026/12/23 +5:14:34"},
        {kJa, "２０２６/12/23 15:14:34"},
        {kJa, "0000/01/01 0:00:00"},
    };
    for (const Case& c : cases) {
        // Starts from a date that no row contains, so that a refused text which still wrote its
        // year shows up.
        LocalDateTime t{1999, 9, 9, 9, 9, 9};
        EXPECT_FALSE(ParseCultureDateTime(c.text, c.culture, t)) << c.text;
        EXPECT_EQ(t.year, 1999) << "untouched: " << c.text;
    }
}

TEST(LastTime, TimeAwayIsNeverNegativeAndUnreadableMeansNone) {
    const int64_t now = At(2026, 3, 10, 12, 0, 0);
    struct Case {
        std::string text;
        DateCulture culture;
        float away;
    };
    // Ten minutes before noon give 600 and noon of the day before gives 86400. A later time and an
    // unreadable text both give 0, so neither can lengthen the wait.
    const Case cases[] = {
        {"3/10/2026 11:50:00 AM", kEn, 600},
        {"2026/03/10 11:50:00", kJa, 600},
        {"3/9/2026 12:00:00 PM", kEn, 86400},
        {"3/10/2026 12:00:00 PM", kEn, 0},
        {"3/10/2026 12:10:00 PM", kEn, 0},  // the clock was set back
        {"2026/03/10 11:50:00", kEn, 0},    // written under the other culture
        {"3/10/2026 11:50:00 AM", kJa, 0},
        {"yesterday", kEn, 0},
        {"", kJa, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeAwaySeconds(c.text, c.culture, now), c.away) << c.text;
    // A clock past the dates a text holds counts from the last of them, as it was written.
    EXPECT_EQ(TimeAwaySeconds("12/31/9999 11:59:59 PM", kEn, INT64_MAX), 0.f);
    // The present time is held to 23:59:59 of the last date before subtracting, which leaves 59 -
    // 58 = 1 second instead of a huge number.
    EXPECT_EQ(TimeAwaySeconds("9999/12/31 23:59:58", kJa, INT64_MAX), 1.f);
}

// A fresh game process at `now` whose store holds `stored`, up to the title.
struct StartUp {
    std::unique_ptr<Engine> engine;
    StartUp(const std::string& language, int64_t now, const StoreMap& stored) {
        // Stands for the new process: without it keikaTime would carry over from the case before,
        // and a start-up that set nothing could pass.
        ResetSharedState();
        EngineOptions o;
        o.language = language;
        o.startLocalSeconds = now;
        auto backend = std::make_unique<MemoryStoreBackend>();
        // The store is filled before the engine is made, so that PreLoad already finds the values
        // when it starts. It has to happen before the move below, which leaves backend empty.
        backend->saved = stored;
        o.store = std::move(backend);
        engine = std::make_unique<Engine>(std::move(o));
        RegisterPreLoadScene(*engine);
        // An almost empty title is enough, as the tests only need a scene of that name for PreLoad
        // to go on to.
        engine->RegisterScene("Title", [](Engine& e) { e.CreateObject("TitleScreen"); });
        engine->LoadSceneNow("PreLoad");
        engine->Step();  // PreLoad starts and asks for the title
        // The change of scene asked for in the step before is carried out here, so the engine is
        // at the title when the constructor ends.
        engine->Step();
    }
};

TEST(LastTime, StartUpShortensTheFreeCoinWaitByTheTimeAway) {
    const int64_t now = At(2026, 3, 10, 12, 0, 0);
    struct Case {
        const char* language;
        std::optional<std::string> stored;
        // The time away with its sign turned: five minutes of absence give -300, and no usable
        // time gives 0.
        float keika;
    };
    const Case cases[] = {
        {"en", std::nullopt, 0},
        {"en", "3/10/2026 11:55:00 AM", -300},
        {"ja", "2026/03/10 11:55:00", -300},
        {"ja-JP", "2026/03/09 12:00:00", -86400},
        {"en", "3/10/2026 1:00:00 PM", 0},
        {"en", "2026/03/10 11:55:00", 0},
        {"ja", "not a time", 0},
        {"en", "", 0},
    };
    for (const Case& c : cases) {
        StoreMap stored;
        // Without a stored text the key is left out altogether, which is a different case from the
        // row that stores an empty text.
        if (c.stored) stored["LASTTIME"] = *c.stored;
        StartUp s(c.language, now, stored);
        EXPECT_EQ(Shared().GetCoinManager.keikaTime, c.keika) << c.language << " " << c.stored.value_or("(none)");
        EXPECT_EQ(s.engine->sceneName(), "Title") << "the start-up always goes on";
    }
    // Here the key exists but holds a number instead of a text.
    StartUp odd("en", now, {{"LASTTIME", 42}});
    EXPECT_EQ(Shared().GetCoinManager.keikaTime, 0.f) << "a value of another type reads as the default, now";
}

TEST(LastTime, APauseWrittenByOneRunIsReadByTheNext) {
    for (const char* language : {"en", "ja"}) {
        const int64_t start = At(2026, 11, 30, 23, 58, 0);
        StartUp first(language, start, {});
        // Moves the clock from 23:58 to 23:59, so the text must show the time of the pause and not
        // that of the start.
        first.engine->AdvanceClocks(60);
        first.engine->ApplicationPause(true);
        // The text is read after the game has resumed, so resuming must leave the time of the
        // pause in place.
        first.engine->ApplicationPause(false);
        const std::string written = first.engine->store.GetString("LASTTIME", "");
        EXPECT_EQ(written, std::string(language) == "ja" ? "2026/11/30 23:59:00" : "11/30/2026 11:59:00 PM");
        // The next run starts a quarter of an hour later, in the next month.
        StartUp next(language, start + 60 + 15 * 60, first.engine->store.values());
        // The second run starts at 0:14 on December 1, 900 seconds after the pause, so the
        // difference must hold across midnight and the end of the month. Its shared state was
        // reset, so the result can only come from the stored values handed over.
        EXPECT_EQ(Shared().GetCoinManager.keikaTime, -15.f * 60) << language;
    }
}

}  // namespace
}  // namespace topple
