#include "platform/services/picture_worker.h"

#include <system_error>
#include <utility>

namespace topple {

PictureWorker::PictureWorker(Decode decode) : decode_(std::move(decode)) {}

PictureWorker::~PictureWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
#ifndef __EMSCRIPTEN__
    if (thread_.joinable()) thread_.join();
#endif
}

PictureWorker::Done PictureWorker::Run(const Job& job) const {
    Done d;
    d.id = job.id;
    d.picture = decode_ ? decode_(job.bytes, job.limits, d.error) : DecodePicture(job.bytes, job.limits, d.error);
    if (!d.picture && d.error.empty()) d.error = "the picture cannot be decoded";
    return d;
}

void PictureWorker::Start(uint64_t id, std::vector<uint8_t> bytes, const PictureLimits& limits) {
    Job job{id, std::move(bytes), limits};
#ifndef __EMSCRIPTEN__
    if (!thread_.joinable() && !threadFailed_) {
        try {
            thread_ = std::thread([this] { Work(); });
        } catch (const std::system_error&) {
            threadFailed_ = true;
        }
    }
    if (!threadFailed_) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(job));
        }
        wake_.notify_one();
        return;
    }
#endif
    Done d = Run(job);
    std::lock_guard<std::mutex> lock(mutex_);
    done_.push_back(std::move(d));
}

void PictureWorker::Cancel(uint64_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = queue_.begin(); it != queue_.end(); ++it)
        if (it->id == id) {
            queue_.erase(it);
            break;
        }
    if (busy_ == id) busyCancelled_ = true;
    for (auto it = done_.begin(); it != done_.end(); ++it)
        if (it->id == id) {
            done_.erase(it);
            break;
        }
}

std::vector<PictureWorker::Done> PictureWorker::TakeDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Done> out;
    out.swap(done_);
    return out;
}

void PictureWorker::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = job.id;
            busyCancelled_ = false;
        }
        Done d = Run(job);
        // The file's bytes go before the lock, and a picture nobody wants
        // after it, both on this thread.
        job.bytes = {};
        std::lock_guard<std::mutex> lock(mutex_);
        if (!busyCancelled_ && !stop_) done_.push_back(std::move(d));
        busy_ = 0;
    }
}

}  // namespace topple
