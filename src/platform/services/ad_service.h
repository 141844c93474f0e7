// The engine's side of the ad SDK. Commands go to the backend at once;
// what the SDK reports reaches the game only at the frame's service point
// (see engine.h): each event goes to every listener, in the order the SDK
// reported them. Readiness of full-screen ads is likewise the SDK's answer
// as of the last service point, so it cannot change in the middle of a
// frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/services/ads_backend.h"

namespace topple {

struct AdListeners;

// Keeps a listener subscribed while it lives.
class AdSubscription {
public:
    AdSubscription() = default;
    AdSubscription(AdSubscription&& o) noexcept;
    AdSubscription& operator=(AdSubscription&& o) noexcept;
    AdSubscription(const AdSubscription&) = delete;
    AdSubscription& operator=(const AdSubscription&) = delete;
    ~AdSubscription() { Cancel(); }
    void Cancel();
    bool active() const;

private:
    friend class AdService;
    std::weak_ptr<AdListeners> listeners_;
    uint64_t id_ = 0;
};

class AdService {
public:
    using Listener = std::function<void(const AdEvent&)>;

    // Quiet (NullAdBackend) when empty.
    explicit AdService(std::unique_ptr<AdBackend> backend);
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    void SetSdkKey(const std::string& key) { backend_->SetSdkKey(key); }
    void Initialise() { backend_->Initialise(); }
    void CreateBanner(const std::string& unit) { backend_->CreateBanner(unit); }
    void ShowBanner(const std::string& unit) { backend_->ShowBanner(unit); }
    void HideBanner(const std::string& unit) { backend_->HideBanner(unit); }
    void CreateMrec(const std::string& unit) { backend_->CreateMrec(unit); }
    void ShowMrec(const std::string& unit) { backend_->ShowMrec(unit); }
    void HideMrec(const std::string& unit) { backend_->HideMrec(unit); }
    void LoadInterstitial(const std::string& unit);
    void ShowInterstitial(const std::string& unit) { backend_->ShowInterstitial(unit); }
    void LoadRewarded(const std::string& unit);
    void ShowRewarded(const std::string& unit) { backend_->ShowRewarded(unit); }

    // As of the last service point.
    bool IsInterstitialReady(const std::string& unit) const { return interstitialReady_.count(unit) != 0; }
    bool IsRewardedReady(const std::string& unit) const { return rewardedReady_.count(unit) != 0; }

    // The listener is called at service points until the subscription ends.
    // It may subscribe, cancel subscriptions (its own too) and give commands;
    // whatever the SDK reports meanwhile waits for the next service point.
    [[nodiscard]] AdSubscription Subscribe(Listener listener);

    // The SDK itself, for the front end that drives a simulated one (its
    // screen, its clock). Game code gives commands through the service.
    AdBackend& backend() const { return *backend_; }

    // The frame's service point; only the engine calls it.
    void DeliverReports();

    // For recordings: each event as it is delivered (before its listeners),
    // and each full-screen unit whose readiness changed at a service point
    // ("interstitial" or "rewarded", the unit, ready now).
    std::function<void(const AdEvent&)> onDelivered;
    std::function<void(const char* format, const std::string& unit, bool ready)> onReadiness;

private:
    std::unique_ptr<AdBackend> backend_;
    std::shared_ptr<AdListeners> listeners_;
    std::set<std::string> interstitialUnits_, rewardedUnits_;  // ever asked to load
    std::set<std::string> interstitialReady_, rewardedReady_;
};

}  // namespace topple
