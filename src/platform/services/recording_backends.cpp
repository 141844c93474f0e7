/*
 * Logs each command to a backend and lets a test decide what is reported back and when. Script
 * passes on ad events and keeps the set of ready units in step with them. On the HTTP side a
 * request and its served result may come in either order: Get answers from `served_` or parks the
 * id in `open_`, and Serve answers the parked ids.
 */
#include "platform/services/recording_backends.h"

#include <algorithm>

namespace topple {

int RecordingAdBackend::Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void RecordingAdBackend::Script(const AdEvent& event) {
    if (event.kind == AdEventKind::Loaded) ready_.insert(event.adUnitId);
    if (event.kind == AdEventKind::LoadFailed || event.kind == AdEventKind::Displayed) ready_.erase(event.adUnitId);
    Report(event);
}

// Takes the unit's readiness away but reports nothing: Displayed or DisplayFailed comes only if
// the test scripts it.
void RecordingAdBackend::ShowInterstitial(const std::string& unit) {
    calls.push_back("ShowInterstitial " + unit);
    ready_.erase(unit);
}

void RecordingAdBackend::ShowRewarded(const std::string& unit) {
    calls.push_back("ShowRewarded " + unit);
    ready_.erase(unit);
}

void RecordingHttpBackend::Serve(const std::string& url, const HttpResult& result) {
    served_[url] = result;
    for (auto it = open_.begin(); it != open_.end();) {
        if (it->second == url) {
            Report(it->first, result);
            // erase returns the next entry, so the loop does not advance again here.
            it = open_.erase(it);
        } else {
            ++it;
        }
    }
}

void RecordingHttpBackend::Serve(const std::string& url, int status, const std::string& body) {
    HttpResult r;
    r.status = status;
    r.body.assign(body.begin(), body.end());
    Serve(url, r);
}

void RecordingHttpBackend::ServeError(const std::string& url, HttpError error) {
    HttpResult r;
    r.error = error;
    r.message = std::string("scripted ") + HttpErrorName(error);
    Serve(url, r);
}

// Points into `last_`, so a later Get for the same url changes what the pointer shows.
const HttpGet* RecordingHttpBackend::LastRequest(const std::string& url) const {
    auto it = last_.find(url);
    return it == last_.end() ? nullptr : &it->second;
}

void RecordingHttpBackend::Get(HttpRequestId id, const HttpGet& request) {
    calls.push_back("Get " + request.url);
    last_[request.url] = request;
    urls_[id] = request.url;
    auto served = served_.find(request.url);
    if (served != served_.end())
        Report(id, served->second);
    else
        open_.emplace(id, request.url);
}

void RecordingHttpBackend::Cancel(HttpRequestId id) {
    // `urls_` keeps answered and cancelled requests too, so a late Cancel is still logged by url;
    // "?" marks an id that Get never saw.
    auto url = urls_.find(id);
    calls.push_back("Cancel " + (url != urls_.end() ? url->second : std::string("?")));
    open_.erase(id);
}

}  // namespace topple
