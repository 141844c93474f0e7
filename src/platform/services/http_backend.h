// The boundary to an HTTP client (curl on the desktop and phones, the
// browser's fetch on the web): GET requests with limits, each answered once
// with a result, and cancellation. A backend reports a result with Report(),
// from whatever thread it finishes on; the engine hands results to the
// game's requests at the frame's service point (see engine.h). Game code
// talks to the engine's HttpService, never to a backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/services/report_queue.h"

namespace topple {

using HttpRequestId = uint64_t;

enum class HttpBody {
    Text,     // the body as UTF-8 text (the browser decodes it by its charset)
    Bytes,    // the body exactly as sent
    // A PNG or JPEG picture, decoded within HttpGet::picture's limits. A
    // backend reports either the bytes (the service has them decoded on its
    // picture worker, off the game's thread) or a picture it decoded itself
    // (the browser's decoder).
    Picture,
};

struct HttpLimits {
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 30;
    size_t maxBytes = 4 * 1024 * 1024;
};

struct HttpGet {
    std::string url;
    HttpBody body = HttpBody::Bytes;
    HttpLimits limits;
    PictureLimits picture;  // for HttpBody::Picture
};

enum class HttpError {
    None,        // an answer came; see the status
    NoNetwork,   // no connection, or the host is unknown
    Timeout,     // the connect or the total timeout passed
    TooLarge,    // the body grew past maxBytes
    BadAddress,  // the url cannot be requested
    Failed,      // any other failure of the transfer (TLS, reset, ...)
    BadPicture,  // a picture was asked for, and the answer is not one within the limits
};

const char* HttpErrorName(HttpError error);

// What every backend requests: "http" or "https" before "://", in any case.
bool IsHttpUrl(const std::string& url);
// A timeout in whole milliseconds for a client: at least 1 (0 means "none"
// to curl), at most a day (a browser timer past 2^31 ms fires at once).
double TimeoutMilliseconds(double seconds);

struct HttpResult {
    HttpError error = HttpError::None;
    int status = 0;  // the HTTP status when error is None
    std::vector<uint8_t> body;  // empty for a picture once decoded
    std::shared_ptr<const Picture> picture;  // HttpBody::Picture, when ok()
    std::string message;  // a line for the log when error is not None

    // A 2xx answer.
    bool ok() const { return error == HttpError::None && status >= 200 && status < 300; }
    std::string text() const { return std::string(body.begin(), body.end()); }
};

class HttpBackend {
public:
    virtual ~HttpBackend() = default;
    // Starts a request; the backend reports its result once, under `id`,
    // unless it is cancelled first.
    virtual void Get(HttpRequestId id, const HttpGet& request) = 0;
    // The request is no longer wanted. A result reported anyway is dropped.
    virtual void Cancel(HttpRequestId id) = 0;
    // Called at each service point, just before results are handed over: a
    // backend that works on the game's thread moves its transfers on here,
    // without waiting, and reports what finished.
    virtual void Pump() {}

protected:
    // Safe from any thread, at any time, even inside Get.
    void Report(HttpRequestId id, HttpResult result) { reports_.Push({id, std::move(result)}); }

private:
    friend class HttpService;
    struct Answer {
        HttpRequestId id;
        HttpResult result;
    };
    ReportQueue<Answer> reports_;
};

// No network: every request fails with NoNetwork at the next service point.
class NullHttpBackend final : public HttpBackend {
public:
    void Get(HttpRequestId id, const HttpGet&) override {
        HttpResult r;
        r.error = HttpError::NoNetwork;
        r.message = "this build has no network";
        Report(id, std::move(r));
    }
    void Cancel(HttpRequestId) override {}
};

}  // namespace topple
