// The game's debug log: short lines that mark what the game asked for (ad
// requests and the like). They mean nothing to the game itself. The most
// recent lines are kept for inspection; they go to stderr only when the
// debug switch is on. A line names an operation, never a key or an id.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace topple {

class DebugLog {
public:
    static constexpr size_t kKept = 256;

    // Lines go to stderr as well as into the kept list.
    bool toStderr = false;

    void Write(const std::string& line);
    // The most recent lines (at most kKept), oldest first.
    const std::deque<std::string>& lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    std::deque<std::string> lines_;
};

}  // namespace topple
