// Stand-ins for the ad SDK and the HTTP client in tests and scripted runs.
// Each records every command it is given, in order, as a line
// ("ShowBanner 0123456789abcdef", "Get http://host/path"), and reports only
// what the test scripts; the engine hands the scripted reports over at the
// next service point, as it would a real SDK's.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/services/ads_backend.h"
#include "platform/services/http_backend.h"

namespace topple {

class RecordingAdBackend final : public AdBackend {
public:
    std::vector<std::string> calls;
    int Count(const std::string& call) const;

    // The SDK reports `event` now. Loaded makes the unit ready; LoadFailed
    // and Displayed make it not ready.
    void Script(const AdEvent& event);

    void SetSdkKey(const std::string& key) override { calls.push_back("SetSdkKey " + key); }
    void Initialise() override { calls.push_back("Initialise"); }
    void CreateBanner(const std::string& unit) override { calls.push_back("CreateBanner " + unit); }
    void ShowBanner(const std::string& unit) override { calls.push_back("ShowBanner " + unit); }
    void HideBanner(const std::string& unit) override { calls.push_back("HideBanner " + unit); }
    void CreateMrec(const std::string& unit) override { calls.push_back("CreateMrec " + unit); }
    void ShowMrec(const std::string& unit) override { calls.push_back("ShowMrec " + unit); }
    void HideMrec(const std::string& unit) override { calls.push_back("HideMrec " + unit); }
    void LoadInterstitial(const std::string& unit) override { calls.push_back("LoadInterstitial " + unit); }
    bool IsInterstitialReady(const std::string& unit) override { return ready_.count(unit) != 0; }
    void ShowInterstitial(const std::string& unit) override;
    void LoadRewarded(const std::string& unit) override { calls.push_back("LoadRewarded " + unit); }
    bool IsRewardedReady(const std::string& unit) override { return ready_.count(unit) != 0; }
    void ShowRewarded(const std::string& unit) override;

private:
    std::set<std::string> ready_;
};

class RecordingHttpBackend final : public HttpBackend {
public:
    std::vector<std::string> calls;

    // From now on `url` answers with `result`: its requests still open are
    // answered now, later ones as soon as they are made.
    void Serve(const std::string& url, const HttpResult& result);
    void Serve(const std::string& url, int status, const std::string& body);
    void ServeError(const std::string& url, HttpError error);
    // The url no longer answers; its later requests stay open.
    void Unserve(const std::string& url) { served_.erase(url); }
    // The limits and body kind of the last request for `url`.
    const HttpGet* LastRequest(const std::string& url) const;
    size_t openCount() const { return open_.size(); }

    void Get(HttpRequestId id, const HttpGet& request) override;
    void Cancel(HttpRequestId id) override;

private:
    std::map<HttpRequestId, std::string> urls_;  // every request
    std::map<HttpRequestId, std::string> open_;  // not answered yet
    std::map<std::string, HttpGet> last_;
    std::map<std::string, HttpResult> served_;
};

}  // namespace topple
