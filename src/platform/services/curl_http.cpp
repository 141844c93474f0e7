#include "platform/services/curl_http.h"

#ifndef __EMSCRIPTEN__

#include <curl/curl.h>

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace topple {
namespace {

// Seconds as curl's milliseconds (0 would mean curl's own default, or none).
long Milliseconds(double seconds) { return static_cast<long>(TimeoutMilliseconds(seconds)); }

curl_off_t CurlSize(size_t bytes) {
    constexpr auto kMax = std::numeric_limits<curl_off_t>::max();
    return bytes > static_cast<unsigned long long>(kMax) ? kMax : static_cast<curl_off_t>(bytes);
}

void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResult Refused(HttpError error, std::string message) {
    HttpResult r;
    r.error = error;
    r.message = std::move(message);
    return r;
}

}  // namespace

struct CurlTransfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    size_t maxBytes = 0;
    bool overCap = false;
    std::vector<uint8_t> body;
    char errorText[CURL_ERROR_SIZE] = {};

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<CurlTransfer*>(user);
        const size_t n = size * count;
        if (n > t->maxBytes - t->body.size()) {
            t->overCap = true;
            return 0;  // curl ends the transfer with a write error
        }
        t->body.insert(t->body.end(), data, data + n);
        return n;
    }
};

struct CurlHttpBackend::Impl {
    CURLM* multi = nullptr;
    bool started = false;
    std::map<HttpRequestId, std::unique_ptr<CurlTransfer>> transfers;

    void Remove(CurlTransfer& t) {
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
};

// curl and its TLS libraries start with the first request: a session that
// asks for nothing never pays for their set-up (a few MiB of their pages).
CurlHttpBackend::CurlHttpBackend() : impl_(std::make_unique<Impl>()) {}

CurlHttpBackend::~CurlHttpBackend() {
    for (auto& [id, t] : impl_->transfers) impl_->Remove(*t);
    impl_->transfers.clear();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

size_t CurlHttpBackend::transferCount() const { return impl_->transfers.size(); }

void CurlHttpBackend::Get(HttpRequestId id, const HttpGet& request) {
    if (!IsHttpUrl(request.url)) {
        Report(id, Refused(HttpError::BadAddress, "only http and https addresses are requested"));
        return;
    }
    if (!impl_->started) {
        impl_->started = true;
        InitialiseCurlOnce();
        impl_->multi = curl_multi_init();
    }
    if (!impl_->multi) {
        Report(id, Refused(HttpError::Failed, "the HTTP client could not start"));
        return;
    }
    auto t = std::make_unique<CurlTransfer>();
    t->id = id;
    t->maxBytes = request.limits.maxBytes;
    t->easy = curl_easy_init();
    if (!t->easy) {
        Report(id, Refused(HttpError::Failed, "the HTTP client could not start a request"));
        return;
    }
    CURL* e = t->easy;
    const HttpLimits& limits = request.limits;
    bool set = true;
    auto opt = [&set](CURLcode c) { set = set && c == CURLE_OK; };
    opt(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    opt(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
    opt(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    opt(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
    opt(curl_easy_setopt(e, CURLOPT_MAXREDIRS, 3L));
    opt(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(limits.connectTimeoutSeconds)));
    opt(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(limits.totalTimeoutSeconds)));
    opt(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, CurlSize(limits.maxBytes)));
    opt(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlTransfer::Write));
    opt(curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get()));
    opt(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText));
    opt(curl_easy_setopt(e, CURLOPT_USERAGENT, "Topple"));
    opt(curl_easy_setopt(e, CURLOPT_PRIVATE, t.get()));
    if (!set) {
        curl_easy_cleanup(e);
        Report(id, Refused(HttpError::Failed, "the HTTP client refused the request's options"));
        return;
    }
    const CURLcode url = curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    if (url != CURLE_OK) {
        curl_easy_cleanup(e);
        Report(id, Refused(HttpError::BadAddress, curl_easy_strerror(url)));
        return;
    }
    if (curl_multi_add_handle(impl_->multi, e) != CURLM_OK) {
        curl_easy_cleanup(e);
        Report(id, Refused(HttpError::Failed, "the HTTP client could not take the request"));
        return;
    }
    impl_->transfers[id] = std::move(t);
}

void CurlHttpBackend::Cancel(HttpRequestId id) {
    auto it = impl_->transfers.find(id);
    if (it == impl_->transfers.end()) return;
    impl_->Remove(*it->second);
    impl_->transfers.erase(it);
}

void CurlHttpBackend::Pump() {
    if (!impl_->multi || impl_->transfers.empty()) return;
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(impl_->multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        CurlTransfer* t = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (!t) continue;
        const CURLcode code = m->data.result;
        HttpResult r;
        switch (code) {
            case CURLE_OK: {
                long status = 0;
                curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
                r.status = static_cast<int>(status);
                r.body = std::move(t->body);
                break;
            }
            case CURLE_OPERATION_TIMEDOUT: r.error = HttpError::Timeout; break;
            case CURLE_FILESIZE_EXCEEDED: r.error = HttpError::TooLarge; break;
            case CURLE_WRITE_ERROR: r.error = t->overCap ? HttpError::TooLarge : HttpError::Failed; break;
            case CURLE_COULDNT_CONNECT:
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_RESOLVE_PROXY: r.error = HttpError::NoNetwork; break;
            case CURLE_UNSUPPORTED_PROTOCOL:
            case CURLE_URL_MALFORMAT: r.error = HttpError::BadAddress; break;
            default: r.error = HttpError::Failed; break;
        }
        if (r.error != HttpError::None) {
            r.message = t->errorText[0] ? t->errorText : curl_easy_strerror(code);
            if (r.error == HttpError::TooLarge)
                r.message = "the answer is larger than " + std::to_string(t->maxBytes) + " bytes";
        }
        const HttpRequestId id = t->id;
        impl_->Remove(*t);
        impl_->transfers.erase(id);
        Report(id, std::move(r));
    }
}

}  // namespace topple

#endif  // __EMSCRIPTEN__
