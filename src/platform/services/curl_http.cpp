#include "platform/services/curl_http.h"

#ifndef __EMSCRIPTEN__

#include <curl/curl.h>
#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/links.h"
#include "platform/text_checks.h"

namespace topple {
namespace {

// Redirects followed for one request.
constexpr int kMaxRedirects = 3;

// Seconds as curl's milliseconds (0 would mean curl's own default, or none).
long Milliseconds(double seconds) { return static_cast<long>(TimeoutMilliseconds(seconds)); }

// curl_off_t is signed, so a larger size_t would turn negative in the cast; it is held at the
// maximum instead. The default cap of 4194304 bytes passes unchanged.
curl_off_t CurlSize(size_t bytes) {
    constexpr auto kMax = std::numeric_limits<curl_off_t>::max();
    return bytes > static_cast<unsigned long long>(kMax) ? kMax : static_cast<curl_off_t>(bytes);
}

// libcurl, opened with the first request rather than linked: it brings
// its TLS, Kerberos and LDAP libraries (several MiB of their pages), and a
// game whose promotion server is unset never asks for anything. The
// functions below are the only ones used; curl.h gives their types.
struct CurlLibrary {
    // decltype does not evaluate its operand, so these lines take the types from curl.h without
    // needing the symbols at link time.
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    std::string error;  // why it could not be opened; empty once it is

    // Opened and initialised once per process, on first use; never closed
    // (curl's global state lives as long as the process).
    static const CurlLibrary& Get() {
        // A failed opening is kept as well: later calls get the same error and do not try again.
        // The pointers may be used only when error is empty.
        static const CurlLibrary lib = Open();
        return lib;
    }

private:
    static CurlLibrary Open() {
        CurlLibrary lib;
        // RTLD_NOW makes an unresolved symbol fail here rather than at some later call; RTLD_LOCAL
        // keeps curl's symbols from resolving those of other libraries.
        void* so = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!so) {
            const char* why = dlerror();
            lib.error = why ? why : "libcurl.so.4 could not be opened";
            return lib;
        }
        bool all = true;
        // Casts each address to the type of the field it fills. One missing name leaves `all`
        // false for good, so a single test after the list is enough.
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(so, name));
            all = all && fn;
        };
        find(lib.global_init, "curl_global_init");
        find(lib.multi_init, "curl_multi_init");
        find(lib.multi_cleanup, "curl_multi_cleanup");
        find(lib.multi_add_handle, "curl_multi_add_handle");
        find(lib.multi_remove_handle, "curl_multi_remove_handle");
        find(lib.multi_perform, "curl_multi_perform");
        find(lib.multi_info_read, "curl_multi_info_read");
        find(lib.easy_init, "curl_easy_init");
        find(lib.easy_cleanup, "curl_easy_cleanup");
        find(lib.easy_setopt, "curl_easy_setopt");
        find(lib.easy_getinfo, "curl_easy_getinfo");
        find(lib.easy_strerror, "curl_easy_strerror");
        // The order matters: global_init is called only once every pointer is known to be set.
        if (!all) {
            lib.error = "libcurl.so.4 lacks a function the game uses";
        } else if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            lib.error = "libcurl could not start";
        }
        return lib;
    }
};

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
    int redirects = 0;
    // A redirect that is not followed: why, and as which error.
    std::string refusal;
    HttpError refusalError = HttpError::None;
    // The request's total timeout runs across its redirects.
    std::chrono::steady_clock::time_point deadline;
    std::vector<uint8_t> body;
    // Zero-filled, so an empty first character means curl left no detail.
    char errorText[CURL_ERROR_SIZE] = {};

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<CurlTransfer*>(user);
        const size_t n = size * count;
        // body never exceeds maxBytes, so this subtraction cannot wrap, whereas adding n to the
        // size might. With a cap of 100 and 90 bytes held, 10 more are taken; 11 are refused
        // whole.
        if (n > t->maxBytes - t->body.size()) {
            t->overCap = true;
            return 0;  // curl ends the transfer with a write error
        }
        t->body.insert(t->body.end(), data, data + n);
        return n;
    }
};

struct CurlHttpBackend::Impl {
    const CurlLibrary* curl = nullptr;  // once the first request opened it
    CURLM* multi = nullptr;
    // Set at the first attempt even if it fails, so the library is not tried, nor its error
    // logged, with every request.
    bool started = false;
    std::map<HttpRequestId, std::unique_ptr<CurlTransfer>> transfers;

    void Remove(CurlTransfer& t) {
        curl->multi_remove_handle(multi, t.easy);
        curl->easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    // A finished transfer that is a redirect: true when its next hop is
    // under way; false when it is the answer, or when the hop is refused
    // (t.refusal says why).
    bool FollowRedirect(CurlTransfer& t);
};

bool CurlHttpBackend::Impl::FollowRedirect(CurlTransfer& t) {
    const CurlLibrary& c = *curl;
    long status = 0;
    c.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return false;
    char* location = nullptr;
    if (c.easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location) return false;
    const std::string next = location;
    if (++t.redirects > kMaxRedirects) {
        t.refusalError = HttpError::Failed;
        t.refusal = "more than " + std::to_string(kMaxRedirects) + " redirects";
        return false;
    }
    if (!IsSafeLink(next, LinkRule::HttpsOrLoopbackHttp)) {
        t.refusalError = HttpError::BadAddress;
        t.refusal = "a redirect to " + EscapeForMessage(next) +
                    ", which is neither https nor http to this machine, is not followed";
        return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t.deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        t.refusalError = HttpError::Timeout;
        t.refusal = "the request's time ran out while it was redirected";
        return false;
    }
    c.multi_remove_handle(multi, t.easy);
    t.body.clear();
    t.overCap = false;
    t.errorText[0] = '\0';
    if (c.easy_setopt(t.easy, CURLOPT_URL, next.c_str()) != CURLE_OK ||
        c.easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count())) != CURLE_OK ||
        c.multi_add_handle(multi, t.easy) != CURLM_OK) {
        // Back in the multi handle, so that it is removed as every other.
        c.multi_add_handle(multi, t.easy);
        t.refusalError = HttpError::Failed;
        t.refusal = "the HTTP client could not follow a redirect";
        return false;
    }
    return true;
}



// curl and its TLS libraries are opened with the first request: a session
// that asks for nothing never maps them.
CurlHttpBackend::CurlHttpBackend() : impl_(std::make_unique<Impl>()) {}

CurlHttpBackend::~CurlHttpBackend() {
    // Transfers still under way end without a report. Their easy handles must go before the multi
    // handle that drives them.
    for (auto& [id, t] : impl_->transfers) impl_->Remove(*t);
    impl_->transfers.clear();
    if (impl_->multi) impl_->curl->multi_cleanup(impl_->multi);
}

size_t CurlHttpBackend::transferCount() const { return impl_->transfers.size(); }

void CurlHttpBackend::Get(HttpRequestId id, const HttpGet& request) {
    if (!IsHttpUrl(request.url)) {
        Report(id, Refused(HttpError::BadAddress, "only http and https addresses are requested"));
        return;
    }
    if (!impl_->started) {
        impl_->started = true;
        const CurlLibrary& lib = CurlLibrary::Get();
        if (lib.error.empty()) {
            impl_->curl = &lib;
            impl_->multi = lib.multi_init();
        } else {
            std::fprintf(stderr, "topple: no HTTP client: %s\n", lib.error.c_str());
        }
    }
    if (!impl_->multi) {
        Report(id, Refused(HttpError::Failed, "the HTTP client could not start"));
        return;
    }
    const CurlLibrary& curl = *impl_->curl;
    auto t = std::make_unique<CurlTransfer>();
    t->id = id;
    t->maxBytes = request.limits.maxBytes;
    t->deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(Milliseconds(request.limits.totalTimeoutSeconds));
    t->easy = curl.easy_init();
    if (!t->easy) {
        Report(id, Refused(HttpError::Failed, "the HTTP client could not start a request"));
        return;
    }
    CURL* e = t->easy;
    const HttpLimits& limits = request.limits;
    bool set = true;
    auto opt = [&set](CURLcode c) { set = set && c == CURLE_OK; };
    opt(curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    opt(curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
    // Redirects are followed here, one hop at a time, so that every hop
    // is held to the rule of the first address (https, or http to this
    // machine); curl itself would follow plain http to any host.
    opt(curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L));
    opt(curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(limits.connectTimeoutSeconds)));
    opt(curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(limits.totalTimeoutSeconds)));
    opt(curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, CurlSize(limits.maxBytes)));
    opt(curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlTransfer::Write));
    opt(curl.easy_setopt(e, CURLOPT_WRITEDATA, t.get()));
    opt(curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText));
    opt(curl.easy_setopt(e, CURLOPT_USERAGENT, "Topple"));
    opt(curl.easy_setopt(e, CURLOPT_PRIVATE, t.get()));
    if (!set) {
        curl.easy_cleanup(e);
        Report(id, Refused(HttpError::Failed, "the HTTP client refused the request's options"));
        return;
    }
    const CURLcode url = curl.easy_setopt(e, CURLOPT_URL, request.url.c_str());
    if (url != CURLE_OK) {
        curl.easy_cleanup(e);
        Report(id, Refused(HttpError::BadAddress, curl.easy_strerror(url)));
        return;
    }
    if (curl.multi_add_handle(impl_->multi, e) != CURLM_OK) {
        curl.easy_cleanup(e);
        Report(id, Refused(HttpError::Failed, "the HTTP client could not take the request"));
        return;
    }
    impl_->transfers[id] = std::move(t);
}

void CurlHttpBackend::Cancel(HttpRequestId id) {
    auto it = impl_->transfers.find(id);
    // An id that has finished, or was refused in Get, is no longer here and is ignored.
    if (it == impl_->transfers.end()) return;
    impl_->Remove(*it->second);
    impl_->transfers.erase(it);
}

void CurlHttpBackend::Pump() {
    if (!impl_->multi || impl_->transfers.empty()) return;
    const CurlLibrary& curl = *impl_->curl;
    int running = 0;
    curl.multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* m = curl.multi_info_read(impl_->multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        CurlTransfer* t = nullptr;
        curl.easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (!t) continue;
        const CURLcode code = m->data.result;
        if (code == CURLE_OK && impl_->FollowRedirect(*t)) continue;
        HttpResult r;
        if (code == CURLE_OK && !t->refusal.empty()) {
            r.error = t->refusalError;
            r.message = t->refusal;
            const HttpRequestId id = t->id;
            impl_->Remove(*t);
            impl_->transfers.erase(id);
            Report(id, std::move(r));
            continue;
        }
        switch (code) {
            case CURLE_OK: {
                long status = 0;
                curl.easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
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
            r.message = t->errorText[0] ? t->errorText : curl.easy_strerror(code);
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
