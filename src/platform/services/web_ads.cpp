/*
 * Translates a web page's ad breaks into the load, show and reward events the game expects from an
 * ad SDK. Each break gets a number and an entry in `breaks_`; the page calls back with that
 * number, and OnBreakEvent moves the entry along until Done removes it. An interstitial's break is
 * requested only when it is shown. A rewarded one is requested on load, waits as Ready and is
 * started by ShowRewarded. The page may call back from inside a request, so state is stored before
 * each call to it.
 */
#include "platform/services/web_ads.h"

#include <utility>

namespace topple {

// Turns a break's final status into an event's error code. 0 means the ad was viewed or dismissed;
// a status not listed here becomes kWebAdUnknown.
int WebAdErrorCode(const std::string& s) {
    if (s == "viewed" || s == "dismissed") return 0;
    if (s == "notReady") return kWebAdNotReady;
    if (s == "timeout") return kWebAdTimeout;
    if (s == "error") return kWebAdScriptError;
    if (s == "noAdPreloaded") return kWebAdNoAdPreloaded;
    if (s == "frequencyCapped") return kWebAdFrequencyCapped;
    if (s == "ignored") return kWebAdIgnored;
    if (s == "other") return kWebAdOther;
    if (s == "invalid") return kWebAdInvalid;
    return kWebAdUnknown;
}

void WebAdBackend::Send(AdEventKind kind, const std::string& unit, int code) {
    AdEvent e;
    e.kind = kind;
    e.adUnitId = unit;
    e.errorCode = code;
    if (kind == AdEventKind::Rewarded) {
        e.rewardLabel = "reward";
        e.rewardAmount = 1;
    }
    Report(std::move(e));
}

void WebAdBackend::Initialise() {
    // The page is configured once, but every call reports Initialised, so a repeated call is
    // answered too.
    if (!configured_) {
        configured_ = true;
        page_->Configure();
    }
    Send(AdEventKind::Initialised, "");
}

void WebAdBackend::SetSlot(WebAdSlot slot, const std::string& unit, bool shown) {
    // The page has one slot per kind, so all units of a kind share one shown flag: hiding one
    // created banner hides the slot even if another unit had shown it.
    const bool banner = slot == WebAdSlot::Banner;
    if (!(banner ? banners_ : mrecs_).count(unit)) return;  // never created: nothing to show
    (banner ? bannerShown_ : mrecShown_) = shown;
    page_->SetSlotShown(slot, shown);
}

void WebAdBackend::SetCover(AdCover cover) {
    if (cover == cover_) return;
    // Stored before the callback runs, and an unchanged cover calls nothing, so listeners hear of
    // real changes only.
    cover_ = cover;
    if (onCoverChanged) onCoverChanged(cover);
}

// Gives the break under way for this type and unit, or null; `id` is written only on a match. The
// pointer dies with the map entry, so it must not be used once Done may have arrived.
WebAdBackend::Break* WebAdBackend::Find(WebBreakType type, const std::string& unit, int* id) {
    for (auto& [breakId, b] : breaks_)
        if (b.type == type && b.unit == unit) {
            if (id) *id = breakId;
            return &b;
        }
    return nullptr;
}

int WebAdBackend::Ask(WebBreakType type, const std::string& unit, Break::Phase phase) {
    const int id = nextId_++;
    Break b;
    b.type = type;
    b.unit = unit;
    b.phase = phase;
    // Recorded before the page is asked: the API may call back at once.
    breaks_[id] = std::move(b);
    page_->RequestBreak(id, type, type == WebBreakType::Reward ? "rewarded" : "interstitial");
    // Only the number is returned, since the entry may already have ended inside RequestBreak.
    return id;
}

void WebAdBackend::LoadInterstitial(const std::string& unit) {
    // Nothing to fetch: the API preloads its breaks once configured.
    if (!configured_) {
        Send(AdEventKind::LoadFailed, unit, kWebAdNotReady);
        return;
    }
    if (Find(WebBreakType::Next, unit)) return;  // the break under way answers when it ends
    Send(AdEventKind::Loaded, unit);
}

bool WebAdBackend::IsInterstitialReady(const std::string& unit) {
    // Ready here means configured with no break running, not that an ad is waiting. If the page
    // then has none, the show ends in DisplayFailed.
    return configured_ && !Find(WebBreakType::Next, unit);
}

void WebAdBackend::ShowInterstitial(const std::string& unit) {
    if (!IsInterstitialReady(unit)) {
        Send(AdEventKind::DisplayFailed, unit, kWebAdNotReady);
        return;
    }
    // Starts in Showing, so a break that ends without an ad is reported as a failed display, not a
    // failed load.
    Ask(WebBreakType::Next, unit, Break::Phase::Showing);
}

void WebAdBackend::LoadRewarded(const std::string& unit) {
    if (!configured_) {
        Send(AdEventKind::LoadFailed, unit, kWebAdNotReady);
        return;
    }
    if (Break* b = Find(WebBreakType::Reward, unit)) {
        if (b->phase == Break::Phase::Ready) Send(AdEventKind::Loaded, unit);
        return;  // otherwise the break under way answers
    }
    // Loaded follows only when the page sends BeforeReward, which moves the break from Asked to
    // Ready.
    Ask(WebBreakType::Reward, unit, Break::Phase::Asked);
}

bool WebAdBackend::IsRewardedReady(const std::string& unit) {
    const Break* b = Find(WebBreakType::Reward, unit);
    return b && b->phase == Break::Phase::Ready;
}

void WebAdBackend::ShowRewarded(const std::string& unit) {
    int id = 0;
    Break* b = Find(WebBreakType::Reward, unit, &id);
    if (!b || b->phase != Break::Phase::Ready) {
        Send(AdEventKind::DisplayFailed, unit, kWebAdNotReady);
        return;
    }
    // Set before the page is called: if the break ends inside ShowReward, Done must already find
    // it Showing.
    b->phase = Break::Phase::Showing;
    page_->ShowReward(id);  // may call back (and end the break) at once
}

void WebAdBackend::OnBreakEvent(int breakId, WebBreakEvent what, const std::string& status) {
    auto it = breaks_.find(breakId);
    // Events for a break that has already ended are ignored.
    if (it == breaks_.end()) return;
    Break& b = it->second;
    const AdCover kind = b.type == WebBreakType::Reward ? AdCover::Rewarded : AdCover::Interstitial;
    switch (what) {
        case WebBreakEvent::BeforeReward:
            // Accepted once per rewarded break, so a repeat cannot report Loaded again or pull a
            // Showing break back to Ready.
            if (b.type != WebBreakType::Reward || b.phase != Break::Phase::Asked) return;
            b.phase = Break::Phase::Ready;
            Send(AdEventKind::Loaded, b.unit);
            return;
        case WebBreakEvent::BeforeAd:
            if (b.adShown) return;
            b.adShown = true;
            SetCover(kind);
            Send(AdEventKind::Displayed, b.unit);
            return;
        case WebBreakEvent::Viewed:
            // `paid` limits a break to one reward, however often the page reports it viewed.
            if (b.type != WebBreakType::Reward || b.paid) return;
            b.paid = true;
            Send(AdEventKind::Rewarded, b.unit);
            return;
        case WebBreakEvent::Dismissed:
            return;  // closed early: no reward; the break's end reports Hidden
        case WebBreakEvent::AfterAd:
            // Clears the cover only if it is of this break's kind, so an interstitial ending late
            // leaves a rewarded cover alone.
            if (cover_ == kind) SetCover(AdCover::None);
            return;
        case WebBreakEvent::Done: {
            // Moved out and erased before anything is reported, so Find no longer returns this
            // break and a new load for the unit can start. `b` must not be used after the erase.
            const Break ended = std::move(b);
            breaks_.erase(it);
            if (ended.adShown && cover_ == kind) SetCover(AdCover::None);  // an afterAd that never came
            const int code = WebAdErrorCode(status);
            // An ad that appeared ends in Hidden whatever the status. Without one,
            // "frequencyCapped" gives DisplayFailed if the break was Showing, and LoadFailed if it
            // was still Asked or Ready.
            if (ended.adShown || code == 0)
                Send(AdEventKind::Hidden, ended.unit);
            else if (ended.phase == Break::Phase::Showing)
                Send(AdEventKind::DisplayFailed, ended.unit, code);
            else
                Send(AdEventKind::LoadFailed, ended.unit, code);
            return;
        }
    }
}

}  // namespace topple
