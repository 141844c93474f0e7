// Where the HTTP service decodes the pictures it downloads: off the game's
// thread, so that no frame waits for libpng or libjpeg (a picture within
// the limits takes tens of milliseconds, several frames). The service
// hands a picture's bytes over at a service point and takes the finished
// decodes at the next ones; the game hears of them only there.
//
// Natively one worker thread of its own, started with the first picture
// and joined when the worker goes: a decode in progress finishes first
// (libpng and libjpeg cannot be stopped halfway; the limits keep that
// short), the ones still queued are dropped. The web build, which may have
// no threads and whose pictures the browser decodes (web_http.h), answers
// the bytes at once.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/picture.h"

namespace topple {

class PictureWorker {
public:
    // Called on the worker thread; DecodePicture when empty.
    using Decode = std::function<std::shared_ptr<const Picture>(const std::vector<uint8_t>& bytes,
                                                                const PictureLimits& limits, std::string& error)>;
    struct Done {
        uint64_t id = 0;
        std::shared_ptr<const Picture> picture;  // nullptr when refused, with the reason in `error`
        std::string error;
    };

    explicit PictureWorker(Decode decode = nullptr);
    ~PictureWorker();
    PictureWorker(const PictureWorker&) = delete;
    PictureWorker& operator=(const PictureWorker&) = delete;

    // Decodes `bytes` under `id`, after the pictures handed over before it.
    void Start(uint64_t id, std::vector<uint8_t> bytes, const PictureLimits& limits);
    // No result comes for `id`: a queued decode is dropped, one in progress
    // finishes and is thrown away.
    void Cancel(uint64_t id);
    // The decodes finished since the last call, in the order they finished.
    std::vector<Done> TakeDone();

private:
    struct Job {
        uint64_t id = 0;
        std::vector<uint8_t> bytes;
        PictureLimits limits;
    };
    Done Run(const Job& job) const;
    void Work();

    Decode decode_;
    std::mutex mutex_;
    std::condition_variable wake_;  // a job queued, or stop
    std::deque<Job> queue_;
    std::vector<Done> done_;
    uint64_t busy_ = 0;         // the job being decoded, 0 for none
    bool busyCancelled_ = false;
    bool stop_ = false;
#ifndef __EMSCRIPTEN__
    std::thread thread_;
    bool threadFailed_ = false;  // no thread could be made: decodes run at Start
#endif
};

}  // namespace topple
