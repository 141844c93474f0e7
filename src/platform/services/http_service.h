// The engine's side of the HTTP client. A GET gives the game an HttpRequest
// handle; its result is handed over at the frame's service point (see
// engine.h), never earlier, so a sequence may poll it frame by frame:
//
//     HttpRequest r = engine().http.GetText(url);
//     co_await Arrival(r);
//     if (r.result().ok()) Use(r.result().text());
//
// Dropping the handle, or Cancel(), cancels the request and drops its result.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/sequence.h"
#include "platform/services/http_backend.h"
#include "platform/services/picture_worker.h"

namespace topple {

struct HttpSlot;

class HttpRequest {
public:
    HttpRequest() = default;
    HttpRequest(HttpRequest&& o) noexcept = default;
    HttpRequest& operator=(HttpRequest&& o) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest() { Cancel(); }

    // The result has arrived.
    bool Ready() const;
    // Made, not yet answered, not cancelled.
    bool Pending() const;
    // The result once Ready; an empty result before.
    const HttpResult& result() const;
    // No result will come for this request; Ready stays false. Nothing
    // happens once it is Ready.
    void Cancel();

private:
    friend class HttpService;
    std::shared_ptr<HttpSlot> slot_;
};

class HttpService {
public:
    // Quiet (NullHttpBackend: no network) when empty. Pictures are decoded
    // with `decodePicture` (DecodePicture when empty) on the picture worker.
    explicit HttpService(std::unique_ptr<HttpBackend> backend, PictureWorker::Decode decodePicture = nullptr);
    ~HttpService();
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    [[nodiscard]] HttpRequest GetText(const std::string& url, const HttpLimits& limits = {});
    [[nodiscard]] HttpRequest GetBytes(const std::string& url, const HttpLimits& limits = {});
    // result().picture once ok(); a body that is not a PNG or JPEG within
    // `picture` arrives as BadPicture, with the reason in its message.
    [[nodiscard]] HttpRequest GetPicture(const std::string& url, const HttpLimits& limits = {},
                                         const PictureLimits& picture = {});
    // Requests made and neither answered nor cancelled (a picture being
    // decoded is not answered yet).
    size_t pendingCount() const;

    // The frame's service point; only the engine calls it. A body past its
    // request's maxBytes arrives as TooLarge, whatever the backend said. A
    // picture's bytes go to the picture worker here and its answer comes at
    // the first service point after the decode has finished: this never
    // waits for a decode.
    void DeliverResults();

    // For recordings: each result as it reaches its request (a picture
    // already decoded), with the kind of body the request asked for.
    std::function<void(HttpRequestId, const HttpResult&, HttpBody)> onDelivered;

    struct Core;

private:
    HttpRequest Start(HttpGet get);
    void Deliver(HttpRequestId id, HttpSlot& slot);
    std::shared_ptr<Core> core_;
};

// Awaited by a sequence: resumes in the frame whose service point made the
// request Ready (a cancelled request never resumes it). The request must
// outlive the wait.
inline WaitUntil Arrival(const HttpRequest& request) {
    return WaitUntil([&request] { return request.Ready(); });
}

}  // namespace topple
