#include "platform/services/http_service.h"

#include <cmath>
#include <vector>

namespace topple {

struct HttpService::Core {
    std::unique_ptr<HttpBackend> backend;
    // Pictures whose bytes have arrived, decoded off the game's thread.
    std::unique_ptr<PictureWorker> pictures;
    std::map<HttpRequestId, std::shared_ptr<HttpSlot>> pending;
    HttpRequestId nextId = 1;
};

struct HttpSlot {
    HttpRequestId id = 0;
    size_t maxBytes = 0;
    HttpBody body = HttpBody::Bytes;
    PictureLimits picture;
    bool decoding = false;  // the picture's bytes are with the worker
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
    if (!slot_ || slot_->ready) return;
    if (auto core = slot_->core.lock()) {
        core->pending.erase(slot_->id);
        core->backend->Cancel(slot_->id);
        if (core->pictures) core->pictures->Cancel(slot_->id);
    }
    slot_.reset();
}

HttpService::HttpService(std::unique_ptr<HttpBackend> backend, PictureWorker::Decode decodePicture)
    : core_(std::make_shared<Core>()) {
    core_->backend = backend ? std::move(backend) : std::make_unique<NullHttpBackend>();
    core_->pictures = std::make_unique<PictureWorker>(std::move(decodePicture));
}

HttpService::~HttpService() {
    // Requests still held by the game stay unanswered; the backend goes
    // before anything it might still report into, and the picture worker
    // (its thread joined) with it.
    for (const auto& [id, slot] : core_->pending) core_->backend->Cancel(id);
    core_->pending.clear();
    core_->backend.reset();
    core_->pictures.reset();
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

size_t HttpService::pendingCount() const { return core_->pending.size(); }

void HttpService::Deliver(HttpRequestId id, HttpSlot& slot) {
    if (onDelivered) onDelivered(id, slot.result, slot.body);
    slot.ready = true;
    core_->pending.erase(id);
}

void HttpService::DeliverResults() {
    core_->backend->Pump();
    std::vector<HttpBackend::Answer> answers = core_->backend->reports_.TakeAll();
    for (HttpBackend::Answer& a : answers) {
        auto it = core_->pending.find(a.id);
        if (it == core_->pending.end() || it->second->decoding) continue;  // cancelled, or answered twice
        std::shared_ptr<HttpSlot> slot = it->second;
        slot->result = std::move(a.result);
        HttpResult& r = slot->result;
        if (r.error == HttpError::None && r.body.size() > slot->maxBytes) {
            r.error = HttpError::TooLarge;
            r.status = 0;
            r.body.clear();
            r.message = "the answer is larger than " + std::to_string(slot->maxBytes) + " bytes";
        }
        if (slot->body == HttpBody::Picture && r.ok()) {
            if (!r.picture) {
                // The bytes go to the worker; the answer reaches the game
                // at the service point after its decode has finished.
                slot->decoding = true;
                core_->pictures->Start(a.id, std::move(r.body), slot->picture);
                r.body = {};
                continue;
            }
            // The backend's own picture (the browser's), checked here.
            std::string error;
            if (!PictureWithinLimits(r.picture->width, r.picture->height, slot->picture, error)) {
                r.picture = nullptr;
                r.error = HttpError::BadPicture;
                r.message = error;
            }
            r.body = {};
        }
        Deliver(a.id, *slot);
    }
    for (PictureWorker::Done& d : core_->pictures->TakeDone()) {
        auto it = core_->pending.find(d.id);
        if (it == core_->pending.end()) continue;  // cancelled while it was decoded
        std::shared_ptr<HttpSlot> slot = it->second;
        slot->decoding = false;
        slot->result.picture = std::move(d.picture);
        if (!slot->result.picture) {
            slot->result.error = HttpError::BadPicture;
            slot->result.message = d.error;
        }
        Deliver(d.id, *slot);
    }
}

}  // namespace topple
