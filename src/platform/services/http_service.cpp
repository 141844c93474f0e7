/*
 * Hands numbered GETs to a backend and moves its answers into slots shared with the game's
 * handles. Start files a slot under a fresh id and then asks the backend; DeliverResults later
 * takes the queued answers, finds their slots by id and makes them ready. An id leaves the pending
 * map when it is answered or cancelled, so a later answer to it finds nothing and is dropped. The
 * map and the handle both own a slot, while the slot refers back to the core only weakly, so a
 * handle may outlive the service.
 */
#include "platform/services/http_service.h"

#include <cmath>
#include <vector>

namespace topple {

struct HttpService::Core {
    std::unique_ptr<HttpBackend> backend;
    std::map<HttpRequestId, std::shared_ptr<HttpSlot>> pending;
    HttpRequestId nextId = 1;
};

struct HttpSlot {
    HttpRequestId id = 0;
    size_t maxBytes = 0;
    HttpBody body = HttpBody::Bytes;
    PictureLimits picture;
    bool ready = false;
    HttpResult result;
    // Weak because the core's pending map owns the slots: a shared pointer back would form a
    // cycle.
    std::weak_ptr<HttpService::Core> core;
};

const char* HttpErrorName(HttpError error) {
    switch (error) {
        case HttpError::None: return "None";
        case HttpError::NoNetwork: return "NoNetwork";
        case HttpError::Timeout: return "Timeout";
        case HttpError::TooLarge: return "TooLarge";
        case HttpError::BadAddress: return "BadAddress";
        case HttpError::Failed: return "Failed";
        case HttpError::BadPicture: return "BadPicture";
    }
    return "?";
}

bool IsHttpUrl(const std::string& url) {
    const size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return scheme == "http" || scheme == "https";
}

double TimeoutMilliseconds(double seconds) {
    constexpr double kMaxMs = 24.0 * 60 * 60 * 1000;
    // Written as a negated test so that NaN takes this branch too, along with zero and negative
    // times.
    if (!(seconds > 0)) return 1;
    // Rounds up so a tiny timeout never becomes 0: 0.0004 s is 0.4 ms and gives 1. Infinity passes
    // through here and is capped at a day, 86400000 ms.
    const double ms = std::ceil(seconds * 1000);
    return ms > kMaxMs ? kMaxMs : ms;
}

HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept {
    if (this != &o) {
        // The old request must be cancelled before its slot is overwritten, or it would stay
        // pending with no handle left to reach it.
        Cancel();
        slot_ = std::move(o.slot_);
    }
    return *this;
}

bool HttpRequest::Ready() const { return slot_ && slot_->ready; }

bool HttpRequest::Pending() const { return slot_ && !slot_->ready; }

const HttpResult& HttpRequest::result() const {
    static const HttpResult none;
    return Ready() ? slot_->result : none;
}

void HttpRequest::Cancel() {
    // An answered slot is kept, so its result stays readable after Cancel.
    if (!slot_ || slot_->ready) return;
    // The lock fails once the service is gone; then there is no backend to tell and only the slot
    // is dropped.
    if (auto core = slot_->core.lock()) {
        core->pending.erase(slot_->id);
        core->backend->Cancel(slot_->id);
    }
    slot_.reset();
}

HttpService::HttpService(std::unique_ptr<HttpBackend> backend) : core_(std::make_shared<Core>()) {
    // From here until the destructor the backend is never null, so the other methods use it
    // unchecked.
    core_->backend = backend ? std::move(backend) : std::make_unique<NullHttpBackend>();
}

HttpService::~HttpService() {
    // Requests still held by the game stay unanswered; the backend goes
    // before anything it might still report into.
    for (const auto& [id, slot] : core_->pending) core_->backend->Cancel(id);
    core_->pending.clear();
    core_->backend.reset();
}

HttpRequest HttpService::GetText(const std::string& url, const HttpLimits& limits) {
    return Start(HttpGet{url, HttpBody::Text, limits, {}});
}

HttpRequest HttpService::GetBytes(const std::string& url, const HttpLimits& limits) {
    return Start(HttpGet{url, HttpBody::Bytes, limits, {}});
}

HttpRequest HttpService::GetPicture(const std::string& url, const HttpLimits& limits, const PictureLimits& picture) {
    return Start(HttpGet{url, HttpBody::Picture, limits, picture});
}

HttpRequest HttpService::Start(HttpGet get) {
    auto slot = std::make_shared<HttpSlot>();
    slot->id = core_->nextId++;
    // The limits are copied into the slot because they are applied at delivery, when `get` no
    // longer exists.
    slot->maxBytes = get.limits.maxBytes;
    slot->body = get.body;
    slot->picture = get.picture;
    slot->core = core_;
    // Entered before the backend is asked, so the id is already known if the answer is reported
    // from inside Get.
    core_->pending.emplace(slot->id, slot);
    core_->backend->Get(slot->id, get);
    HttpRequest r;
    r.slot_ = std::move(slot);
    return r;
}

namespace {
// A picture's answer: decoded from its bytes, or the backend's own picture
// checked against the same limits.
void ToPicture(HttpResult& r, const PictureLimits& limits) {
    std::string error;
    if (!r.picture) {
        r.picture = DecodePicture(r.body, limits, error);
    } else if (!PictureWithinLimits(r.picture->width, r.picture->height, limits, error)) {
        r.picture = nullptr;
    }
    // The encoded bytes are dropped whether or not decoding worked; clear alone would keep their
    // capacity for as long as the handle holds the slot.
    r.body.clear();
    r.body.shrink_to_fit();
    if (!r.picture) {
        r.error = HttpError::BadPicture;
        r.message = error;
    }
}
}  // namespace

size_t HttpService::pendingCount() const { return core_->pending.size(); }

void HttpService::DeliverResults() {
    core_->backend->Pump();
    std::vector<HttpBackend::Answer> answers = core_->backend->reports_.TakeAll();
    for (HttpBackend::Answer& a : answers) {
        auto it = core_->pending.find(a.id);
        if (it == core_->pending.end()) continue;  // cancelled, or answered twice
        HttpSlot& slot = *it->second;
        slot.result = std::move(a.result);
        // Checked before any decoding, so an oversized body never reaches the decoder. With
        // maxBytes 1000, a body of 1000 bytes passes and one of 1001 fails.
        if (slot.result.error == HttpError::None && slot.result.body.size() > slot.maxBytes) {
            slot.result.error = HttpError::TooLarge;
            slot.result.status = 0;
            slot.result.body.clear();
            slot.result.message = "the answer is larger than " + std::to_string(slot.maxBytes) + " bytes";
        }
        if (slot.body == HttpBody::Picture && slot.result.ok()) ToPicture(slot.result, slot.picture);
        if (onDelivered) onDelivered(a.id, slot.result, slot.body);
        // Set after onDelivered, so the recorder sees the finished result before the handle turns
        // Ready.
        slot.ready = true;
        core_->pending.erase(it);
    }
}

}  // namespace topple
