// The desktop and headless game's HTTP client: libcurl's multi interface,
// moved on once per frame at the service point (Pump), never waited on.
// Only http and https are requested, redirects included (at most 3); a url
// of any other scheme is answered BadAddress at the next service point.
// Each request keeps its limits: the connect and total timeouts, and
// maxBytes counted as the body arrives, whatever Content-Length says.
// Not in the web build, which has no curl.
#pragma once

#ifndef __EMSCRIPTEN__

#include <cstddef>
#include <memory>

#include "platform/services/http_backend.h"

namespace topple {

class CurlHttpBackend final : public HttpBackend {
public:
    CurlHttpBackend();
    ~CurlHttpBackend() override;
    CurlHttpBackend(const CurlHttpBackend&) = delete;
    CurlHttpBackend& operator=(const CurlHttpBackend&) = delete;

    void Get(HttpRequestId id, const HttpGet& request) override;
    void Cancel(HttpRequestId id) override;
    void Pump() override;

    // Transfers started and not yet finished or cancelled.
    size_t transferCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace topple

#endif  // __EMSCRIPTEN__
