// The headless commands for the ads: the state of each format as the game
// sees it, a full-screen ad asked for as a screen would, and the simulated
// network's fill, close button and video.
#include <memory>

#include <nlohmann/json.hpp>

#include "frontends/headless/protocol.h"
#include "monetisation/ads_manager.h"
#include "platform/ad_boxes.h"
#include "platform/services/simulated_ads.h"

namespace topple {

namespace {
using json = nlohmann::ordered_json;

// Merges extra behind the leading "ok", keeping its key order because ordered_json remembers
// insertion. The keys end up side by side at the top level, and an "ok" inside extra would
// overwrite the true.
std::string Ok(const json& extra) {
    json j = {{"ok", true}};
    for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
    return j.dump();
}

json FullScreen(const FullScreenAdManager& m) {
    return {{"state", FullScreenAdStateName(m.state())}, {"retryAttempt", m.retryAttempt}};
}

const char* kNotSimulated = "the ads are not simulated in this game";
}  // namespace

void AddAdCommands(HeadlessSession& session, Engine& engine) {
    Engine& e = engine;
    // Rewards paid to the videos ad-show asked for.
    auto rewardsPaid = std::make_shared<int>(0);
    session.AddCommand("ads", [&e, rewardsPaid](const std::vector<std::string>& a, const std::string&) {
        if (!a.empty()) return ErrorAnswer("ads takes no arguments");
        const AdsManager* ads = AdsManager::Instance(e);
        if (!ads || !ads->bannerManager) return ErrorAnswer("there is no ad facade");
        json onScreen = nullptr;
        switch (e.ads.backend().cover()) {
            case AdCover::Interstitial: onScreen = "interstitial"; break;
            case AdCover::Rewarded: onScreen = "rewarded"; break;
            case AdCover::None: break;
        }
        json answer = {{"started", ads->started()},
                       {"banner", ads->bannerManager->shown() ? "shown" : "hidden"},
                       {"mrec", ads->rectanManager->shown() ? "shown" : "hidden"},
                       {"interstitial", FullScreen(*ads->insteManager)},
                       {"rewarded", FullScreen(*ads->rewardManager)},
                       {"onScreen", onScreen},
                       {"rewardsPaid", *rewardsPaid}};
        // Where they take the screen, while they show.
        if (ads->bannerManager->shown()) answer["bannerRect"] = ScreenPixelRect(e, BannerAdBox(e.SafeRect()));
        if (ads->rectanManager->shown()) answer["mrecRect"] = ScreenPixelRect(e, MrecAdBox());
        return Ok({{"ads", answer}});
    });
    session.AddCommand("ad-show", [&e, &session, rewardsPaid](const std::vector<std::string>& a, const std::string&) {
        const char* usage = "ad-show takes interstitial, rewarded, banner or mrec";
        if (a.size() != 1) return ErrorAnswer(usage);
        AdsManager* ads = AdsManager::Instance(e);
        if (!ads || !ads->insteManager) return ErrorAnswer("there is no ad facade");
        if (a[0] == "banner" || a[0] == "mrec") {
            if (a[0] == "banner")
                ads->ShowBanner();
            else
                ads->ShowRectangle();
            return OkAnswer();
        }
        if (a[0] != "interstitial" && a[0] != "rewarded") return ErrorAnswer(usage);
        const bool video = a[0] == "rewarded";
        const FullScreenAdManager& format = video ? static_cast<const FullScreenAdManager&>(*ads->rewardManager)
                                                  : *ads->insteManager;
        const bool wasShowing = format.state() == FullScreenAdState::Showing;
        if (video)
            ads->ShowRewardedAd([rewardsPaid] { ++*rewardsPaid; });
        else
            ads->ShowInterstitial();
        session.SyncAdPause();
        // Whether the facade gave the SDK the show (it does only with one ready).
        return Ok({{"asked", !wasShowing && format.state() == FullScreenAdState::Showing}});
    });
    session.AddCommand("ad-hide", [&e](const std::vector<std::string>& a, const std::string&) {
        if (a.size() != 1 || (a[0] != "banner" && a[0] != "mrec")) return ErrorAnswer("ad-hide takes banner or mrec");
        AdsManager* ads = AdsManager::Instance(e);
        if (!ads || !ads->bannerManager) return ErrorAnswer("there is no ad facade");
        if (a[0] == "banner")
            ads->HideBanner();
        else
            ads->HideRectangle();
        return OkAnswer();
    });
    session.AddCommand("ad-fill", [&e](const std::vector<std::string>& a, const std::string&) {
        if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return ErrorAnswer("ad-fill takes on or off");
        SimulatedAdNetwork* net = SimulatedAdNetwork::Of(e);
        if (!net) return ErrorAnswer(kNotSimulated);
        net->SetFill(a[0] == "on");
        return OkAnswer();
    });
    session.AddCommand("ad-close", [&e, &session](const std::vector<std::string>& a, const std::string&) {
        if (!a.empty()) return ErrorAnswer("ad-close takes no arguments");
        SimulatedAdNetwork* net = SimulatedAdNetwork::Of(e);
        if (!net) return ErrorAnswer(kNotSimulated);
        if (!net->Close()) return ErrorAnswer("no full-screen ad is on screen");
        session.SyncAdPause();
        return OkAnswer();
    });
    session.AddCommand("ad-reward", [&e, &session](const std::vector<std::string>& a, const std::string&) {
        if (!a.empty()) return ErrorAnswer("ad-reward takes no arguments");
        SimulatedAdNetwork* net = SimulatedAdNetwork::Of(e);
        if (!net) return ErrorAnswer(kNotSimulated);
        if (!net->PlayRewardedToEnd()) return ErrorAnswer("no rewarded video is on screen");
        session.SyncAdPause();
        return OkAnswer();
    });
}

}  // namespace topple
