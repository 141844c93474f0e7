/*
 * Converts between calendar fields and a zoneless count of seconds, reads and writes date texts,
 * and decides which links leave the game. Both parsers fill a local LocalDateTime, check its
 * ranges and assign the caller's object last, so a refused text changes nothing. Culture texts are
 * written by snprintf but read through a pattern string, so the two descriptions of each layout
 * have to be changed together. An accepted link is recorded first and then handed to the platform
 * callback, if one is set.
 */
#include "platform/system.h"

#include "platform/links.h"
#include "platform/text_checks.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace topple {

namespace {
// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last:
    // 2000-02-29 is worked out in year 1999.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years. Year -1 gives era -1;
    // plain truncation would give 0 and a negative year of the era.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Counts days from 1 March. Unsigned wrap-around makes the -3 work, so March becomes month 0:
    // 1 March gives 0 and 1 April gives (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days. The last number moves day 0 from 0000-03-01 to
    // 1970-01-01, which itself gives 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table unchecked, so callers must have tested it for 1 to 12 first.
    return m == 2 && IsLeap(y) ? 29 : d[m - 1];
}
}  // namespace

int64_t ToEpochSeconds(const LocalDateTime& t) {
    return DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400 +
           t.hour * 3600 + t.minute * 60 + t.second;
}

LocalDateTime FromEpochSeconds(int64_t s) {
    int64_t days = s / 86400, rem = s % 86400;
    // Division truncates towards zero, so a time before 1970 needs a borrow: -1 gives day 0 and
    // remainder -1, which becomes day -1 and 86399, or 23:59:59.
    if (rem < 0) rem += 86400, --days;
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days already passed so that dividing by 365 gives the year. Day 1460, the
    // leap day closing the fourth year, gives 1459 / 365 = 3 where the plain division would give
    // 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula of DaysFromCivil: day 31 gives (155 + 2) / 153 = 1, April, and the
    // next line gives its day as 31 - 31 + 1 = 1.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    LocalDateTime t;
    // January and February were counted in the year before, so they get their calendar year back
    // here.
    t.year = static_cast<int>(y + (m <= 2));
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

bool ParseIsoLocal(const std::string& text, LocalDateTime& out) {
    // Exactly "YYYY-MM-DDTHH:MM:SS": digits where the pattern has them, its
    // separators elsewhere, nothing before or after.
    static const char kPattern[] = "dddd-dd-ddTdd:dd:dd";
    // sizeof counts the closing null, hence the -1: the text must have 19 characters. The fixed
    // offsets read below rely on this.
    if (text.size() != sizeof kPattern - 1) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return false;
    }
    auto number = [&](size_t at, size_t len) {
        int n = 0;
        for (size_t i = at; i < at + len; ++i) n = n * 10 + (text[i] - '0');
        return n;
    };
    LocalDateTime t;
    t.year = number(0, 4);
    t.month = number(5, 2);
    t.day = number(8, 2);
    t.hour = number(11, 2);
    t.minute = number(14, 2);
    t.second = number(17, 2);
    // The month is tested before DaysInMonth uses it as an index. The fields come from digits
    // alone, so the time of day needs no lower bound; a leap second of 60 is refused.
    if (t.year < 1970 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) ||
        t.hour > 23 || t.minute > 59 || t.second > 59)
        return false;
    out = t;
    return true;
}

namespace {

const char* CulturePattern(DateCulture culture) {
    return culture == DateCulture::Japanese ? "yyyy/MM/dd H:mm:ss" : "M/d/yyyy h:mm:ss tt";
}

// What a culture pattern read: its letters are y (year), M (month), d (day),
// H (hour 0-23), h (hour 1-12), m (minute), s (second) and tt (AM/PM);
// anything else stands for itself.
struct PatternFields {
    // -1 marks a field the pattern does not contain, such as hour12 after a Japanese text.
    int year = -1, month = -1, day = -1, hour24 = -1, hour12 = -1, minute = -1, second = -1;
    int pm = -1;  // 0 AM, 1 PM
};

// Walks the pattern one run of equal letters at a time while `at` moves through the text. On
// false, `f` may be partly filled, so the caller must drop it.
bool ReadPattern(const std::string& text, const char* pattern, PatternFields& f) {
    size_t at = 0;
    for (const char* p = pattern; *p;) {
        const char letter = *p;
        size_t run = 0;
        while (p[run] == letter) ++run;
        int* field = nullptr;
        switch (letter) {
            case 'y': field = &f.year; break;
            case 'M': field = &f.month; break;
            case 'd': field = &f.day; break;
            case 'H': field = &f.hour24; break;
            case 'h': field = &f.hour12; break;
            case 'm': field = &f.minute; break;
            case 's': field = &f.second; break;
            default: break;
        }
        if (letter == 't') {
            // `at` never passes the end of the text, so compare does not throw; at the end it
            // compares an empty piece and the text is refused.
            if (text.compare(at, 2, "AM") == 0)
                f.pm = 0;
            else if (text.compare(at, 2, "PM") == 0)
                f.pm = 1;
            else
                return false;
            at += 2;
        } else if (field) {
            // One letter: one or two digits; more letters: exactly that many.
            const size_t least = run == 1 ? 1 : run, most = run == 1 ? 2 : run;
            size_t digits = 0;
            int n = 0;
            while (digits < most && at + digits < text.size() && text[at + digits] >= '0' && text[at + digits] <= '9')
                n = n * 10 + (text[at + digits++] - '0');
            if (digits < least) return false;
            // A digit left over after the longest allowed run refuses the text: "123/1/2026" fails
            // here, once the month has taken "12".
            if (at + digits < text.size() && text[at + digits] >= '0' && text[at + digits] <= '9') return false;
            *field = n;
            at += digits;
        } else {
            for (size_t i = 0; i < run; ++i, ++at)
                if (at >= text.size() || text[at] != letter) return false;
        }
        p += run;
    }
    // Refuses text left over after the pattern has ended.
    return at == text.size();
}

}  // namespace

std::string FormatCultureDateTime(int64_t localSeconds, DateCulture culture) {
    // Clamping also keeps the year within the four digits the pattern reads back.
    const LocalDateTime t =
        FromEpochSeconds(std::clamp(localSeconds, kEarliestCultureSeconds, kLatestCultureSeconds));
    char buf[64];
    if (culture == DateCulture::Japanese) {
        std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
    } else {
        // Hours 0 and 12 are both written as 12 and told apart by AM or PM; 15 becomes 3.
        const int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
        std::snprintf(buf, sizeof buf, "%d/%d/%04d %d:%02d:%02d %s", t.month, t.day, t.year, h12, t.minute, t.second,
                      t.hour < 12 ? "AM" : "PM");
    }
    return buf;
}

bool ParseCultureDateTime(const std::string& text, DateCulture culture, LocalDateTime& out) {
    PatternFields f;
    if (!ReadPattern(text, CulturePattern(culture), f)) return false;
    LocalDateTime t;
    t.year = f.year;
    t.month = f.month;
    t.day = f.day;
    t.minute = f.minute;
    t.second = f.second;
    if (culture == DateCulture::Japanese) {
        t.hour = f.hour24;
    } else {
        if (f.hour12 < 1 || f.hour12 > 12) return false;
        // The remainder turns 12 into 0 before the afternoon is added: 12 AM gives 0, 12 PM gives
        // 12 and 3 PM gives 15.
        t.hour = f.hour12 % 12 + (f.pm == 1 ? 12 : 0);
    }
    // The pattern limits the number of digits, not their values, so "99" as a Japanese hour gets
    // this far and is refused here.
    if (t.year < 1970 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59)
        return false;
    out = t;
    return true;
}

LocalDateTime CurrentLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0: December 2026 arrives as 126 and 11.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

bool SystemServices::OpenUrl(const std::string& url) {
    if (!IsSafeLink(url, LinkRule::HttpsOrAppStore)) {
        // The link is cut before it is escaped, which bounds the message, since one byte can grow
        // to four characters.
        std::fprintf(stderr, "topple: a link that is not https or an app-store link was not opened: %s\n",
                     EscapeForMessage(url.substr(0, kMaxLinkLength)).c_str());
        return false;
    }
    openedUrls.push_back(url);
    // Each call adds one entry, so dropping the oldest one is enough to keep the limit.
    if (openedUrls.size() > kOpenedKept) openedUrls.erase(openedUrls.begin());
    // Without a callback the link still counts as opened: it stays in the record and the result is
    // true.
    if (openUrl) openUrl(url);
    return true;
}

std::vector<std::string> SystemServices::TakeOpened() {
    std::vector<std::string> out;
    out.swap(openedUrls);
    return out;
}

}  // namespace topple
