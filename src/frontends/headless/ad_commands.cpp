// The headless commands for the ads: the state of each format as the game
// sees it, and the simulated network's fill, close button and video.
#include <nlohmann/json.hpp>

#include "frontends/headless/protocol.h"
#include "monetisation/ads_manager.h"
#include "platform/services/simulated_ads.h"

namespace topple {

namespace {
using json = nlohmann::ordered_json;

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
    session.AddCommand("ads", [&e](const std::vector<std::string>& a, const std::string&) {
        if (!a.empty()) return ErrorAnswer("ads takes no arguments");
        const AdsManager* ads = AdsManager::Instance(e);
        if (!ads || !ads->bannerManager) return ErrorAnswer("there is no ad facade");
        json onScreen = nullptr;
        if (const SimulatedAdNetwork* net = SimulatedAdNetwork::Of(e)) {
            if (net->screen() == SimulatedAdNetwork::Screen::Interstitial) onScreen = "interstitial";
            if (net->screen() == SimulatedAdNetwork::Screen::Rewarded) onScreen = "rewarded";
        }
        return Ok({{"ads",
                    {{"started", ads->started()},
                     {"banner", ads->bannerManager->shown() ? "shown" : "hidden"},
                     {"mrec", ads->rectanManager->shown() ? "shown" : "hidden"},
                     {"interstitial", FullScreen(*ads->insteManager)},
                     {"rewarded", FullScreen(*ads->rewardManager)},
                     {"onScreen", onScreen}}}});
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
