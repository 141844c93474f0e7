/*
 * Keeps the latest kKept lines, dropping the oldest, and echoes them when asked.
 */
#include "platform/debug_log.h"

#include <cstdio>

namespace topple {

void DebugLog::Write(const std::string& line) {
    if (lines_.size() == kKept) lines_.pop_front();
    lines_.push_back(line);
    if (toStderr) std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace topple
