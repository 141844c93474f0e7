// What a service backend reports (an ad SDK's callbacks, finished downloads)
// waits here until the engine hands it to the game at the frame's service
// point. A backend may report from any thread, at any time; the order of
// reports is kept.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

namespace topple {

template <class T>
class ReportQueue {
public:
    void Push(T report) {
        std::lock_guard<std::mutex> lock(mutex_);
        reports_.push_back(std::move(report));
    }
    // Everything reported so far, oldest first; the queue is empty after.
    std::vector<T> TakeAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<T> out;
        out.swap(reports_);
        return out;
    }

private:
    std::mutex mutex_;
    std::vector<T> reports_;
};

}  // namespace topple
