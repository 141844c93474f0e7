// The replay reader: any bytes are refused with a line number, or give a
// replay that reads back the same when written out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    topple::Replay r;
    std::string error;
    if (!topple::ParseReplay(text, r, error)) {
        if (error.rfind("line ", 0) != 0 && error.rfind("the file is larger", 0) != 0) std::abort();
        return 0;
    }
    std::string written = topple::FormatReplayHeader(r.header);
    for (const topple::ReplayEvent& e : r.events) written += topple::FormatReplayEvent(e);
    topple::Replay again;
    if (!topple::ParseReplay(written, again, error)) std::abort();
    std::string twice = topple::FormatReplayHeader(again.header);
    for (const topple::ReplayEvent& e : again.events) twice += topple::FormatReplayEvent(e);
    if (twice != written || again.events.size() != r.events.size()) std::abort();
    return 0;
}
