// The web game's HTTP client: one browser fetch() per request, never
// waited on. Only http and https are requested (redirects too; a reply that
// ends anywhere else is BadAddress), without cookies or other credentials.
// Each request keeps its limits: the connect timeout runs until the reply's
// headers have come, the total timeout until its body is complete, and
// maxBytes is counted on the body's chunks as they arrive, whatever
// Content-Length says; the fetch is aborted the moment one is passed. A
// picture is decoded by the browser, within HttpGet::picture's limits read
// from the file's header first, and reported decoded.
// The page reports each result when it is complete, between frames; the
// engine hands it over at the next service point. Web build only.
#pragma once

#ifdef __EMSCRIPTEN__

#include <cstddef>
#include <utility>

#include "platform/services/http_backend.h"

namespace topple {

class WebHttpBackend final : public HttpBackend {
public:
    WebHttpBackend() = default;
    // Aborts every fetch still running; nothing it started reports after.
    ~WebHttpBackend() override;
    WebHttpBackend(const WebHttpBackend&) = delete;
    WebHttpBackend& operator=(const WebHttpBackend&) = delete;

    void Get(HttpRequestId id, const HttpGet& request) override;
    void Cancel(HttpRequestId id) override;

    // Fetches started and neither finished nor cancelled.
    size_t transferCount() const;

private:
    friend struct WebFetchReply;
    void Finish(HttpRequestId id, HttpResult result) { Report(id, std::move(result)); }
};

}  // namespace topple

#endif  // __EMSCRIPTEN__
