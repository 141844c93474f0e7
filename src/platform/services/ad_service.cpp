/*
 * Passes load commands on to an ad backend and, in DeliverReports, brings back what the backend
 * reported. The load calls record the units whose readiness is then asked for, and readiness is
 * refreshed before any listener runs. The listener table belongs to the service; subscriptions
 * hold only a weak reference to it, so one may outlive the service.
 */
#include "platform/services/ad_service.h"

#include <map>
#include <set>
#include <vector>

namespace topple {

struct AdListeners {
    std::map<uint64_t, AdService::Listener> byId;  // ids grow: map order is subscription order
    // Starts at 1, since 0 is the id of an empty, moved-from or cancelled subscription.
    uint64_t next = 1;
};

const char* AdEventName(AdEventKind kind) {
    switch (kind) {
        case AdEventKind::Initialised: return "Initialised";
        case AdEventKind::Loaded: return "Loaded";
        case AdEventKind::LoadFailed: return "LoadFailed";
        case AdEventKind::Displayed: return "Displayed";
        case AdEventKind::DisplayFailed: return "DisplayFailed";
        case AdEventKind::Hidden: return "Hidden";
        case AdEventKind::Clicked: return "Clicked";
        case AdEventKind::Rewarded: return "Rewarded";
        case AdEventKind::RevenuePaid: return "RevenuePaid";
    }
    return "?";
}

AdSubscription::AdSubscription(AdSubscription&& o) noexcept : listeners_(std::move(o.listeners_)), id_(o.id_) {
    o.listeners_.reset();
    o.id_ = 0;
}

AdSubscription& AdSubscription::operator=(AdSubscription&& o) noexcept {
    if (this != &o) {
        // The listener held so far goes first: once its id is overwritten, nothing could take it
        // out of the table.
        Cancel();
        listeners_ = std::move(o.listeners_);
        id_ = o.id_;
        o.listeners_.reset();
        o.id_ = 0;
    }
    return *this;
}

void AdSubscription::Cancel() {
    // With the service gone, lock() gives null and there is nothing left to erase. A second Cancel
    // ends the same way.
    if (auto l = listeners_.lock()) l->byId.erase(id_);
    listeners_.reset();
    id_ = 0;
}

bool AdSubscription::active() const {
    auto l = listeners_.lock();
    return l && l->byId.count(id_) != 0;
}

AdService::AdService(std::unique_ptr<AdBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAdBackend>()),
      listeners_(std::make_shared<AdListeners>()) {}

AdService::~AdService() = default;

void AdService::LoadInterstitial(const std::string& unit) {
    // Kept for good, so DeliverReports asks about this unit at every later service point; loading
    // it again adds no second entry.
    interstitialUnits_.insert(unit);
    backend_->LoadInterstitial(unit);
}

void AdService::LoadRewarded(const std::string& unit) {
    rewardedUnits_.insert(unit);
    backend_->LoadRewarded(unit);
}

AdSubscription AdService::Subscribe(Listener listener) {
    AdSubscription s;
    s.id_ = listeners_->next++;
    s.listeners_ = listeners_;
    listeners_->byId.emplace(s.id_, std::move(listener));
    return s;
}

void AdService::DeliverReports() {
    // Take the reports before anything runs: a report made while these are
    // delivered belongs to the next service point.
    const std::vector<AdEvent> events = backend_->reports_.TakeAll();
    // The old sets are put aside to be compared with the new ones. If {a, b} was ready and {b, c}
    // is now, onReadiness hears c true, then a false, and nothing about b.
    const std::set<std::string> wasInterstitial = std::move(interstitialReady_), wasRewarded = std::move(rewardedReady_);
    interstitialReady_.clear();
    for (const std::string& unit : interstitialUnits_)
        if (backend_->IsInterstitialReady(unit)) interstitialReady_.insert(unit);
    rewardedReady_.clear();
    for (const std::string& unit : rewardedUnits_)
        if (backend_->IsRewardedReady(unit)) rewardedReady_.insert(unit);
    if (onReadiness) {
        auto changes = [this](const char* format, const std::set<std::string>& was, const std::set<std::string>& now) {
            for (const std::string& unit : now)
                if (!was.count(unit)) onReadiness(format, unit, true);
            for (const std::string& unit : was)
                if (!now.count(unit)) onReadiness(format, unit, false);
        };
        changes("interstitial", wasInterstitial, interstitialReady_);
        changes("rewarded", wasRewarded, rewardedReady_);
    }
    if (events.empty()) return;
    // Listeners present when an event is delivered hear it; a listener
    // subscribed meanwhile hears the next event.
    for (const AdEvent& event : events) {
        if (onDelivered) onDelivered(event);
        // A snapshot of ids, because a listener may change the map. With ids 1, 2 and 3, if
        // listener 1 cancels 2 and subscribes 4, then 2 is no longer found, 3 is called, and 4
        // first hears the next event of this batch.
        std::vector<uint64_t> ids;
        for (const auto& [id, l] : listeners_->byId) ids.push_back(id);
        for (uint64_t id : ids) {
            auto it = listeners_->byId.find(id);
            if (it == listeners_->byId.end()) continue;
            const Listener call = it->second;  // the listener may end its own subscription
            call(event);
        }
    }
}

}  // namespace topple
