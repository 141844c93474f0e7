// "LASTTIME" texts in both cultures: any text is either refused or reads as
// a real date and time that is written back as a text reading the same.
// The input's first eight bytes are also taken as a local clock in
// seconds, whose text must read back as that time, or as the nearest one
// a text can hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/preload.h"
#include "platform/system.h"

namespace {

using topple::DateCulture;
using topple::LocalDateTime;

bool Same(const LocalDateTime& a, const LocalDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (DateCulture culture : {DateCulture::English, DateCulture::Japanese}) {
        LocalDateTime t;
        if (topple::ParseCultureDateTime(text, culture, t)) {
            const int64_t s = topple::ToEpochSeconds(t);
            Check(s >= topple::kEarliestCultureSeconds && s <= topple::kLatestCultureSeconds);
            Check(Same(topple::FromEpochSeconds(s), t));
            LocalDateTime back;
            Check(topple::ParseCultureDateTime(topple::FormatCultureDateTime(s, culture), culture, back));
            Check(Same(back, t));
        }
        const float away = topple::TimeAwaySeconds(text, culture, topple::kLatestCultureSeconds);
        Check(away >= 0);

        if (size >= 8) {
            int64_t clock;
            std::memcpy(&clock, data, sizeof clock);
            const int64_t nearest = clock < topple::kEarliestCultureSeconds ? topple::kEarliestCultureSeconds
                                    : clock > topple::kLatestCultureSeconds ? topple::kLatestCultureSeconds
                                                                            : clock;
            LocalDateTime read;
            Check(topple::ParseCultureDateTime(topple::FormatCultureDateTime(clock, culture), culture, read));
            Check(topple::ToEpochSeconds(read) == nearest);
        }
    }
    return 0;
}
