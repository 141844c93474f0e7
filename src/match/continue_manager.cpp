#include "match/continue_manager.h"

#include "monetisation/ads_manager.h"
#include "platform/engine.h"
#include "platform/fader.h"
#include "state/shared_state.h"

namespace topple {

ContinueManager::ContinueManager() {
    RegisterHandler("ShowRewardedAd", &ContinueManager::ShowRewardedAd);
}

void ContinueManager::Update() { Shared().ContinueManager.MovieIsReady = AdsManager::Get(engine()).RewardAdIsReady(); }

void ContinueManager::ShowRewardedAd() {
    if (!reward_) {
        // The ad facade outlives this scene and may pay out late, so the
        // reward looks the offer up by name instead of holding on to this
        // behaviour: a reward that comes after the offer was declined or
        // left (or a second one) is no continue.
        Engine* e = &engine();
        reward_ = [e] {
            if (e->sceneName() != "Main") return;
            GameObject* panel = e->Find("ContiModal");
            if (!panel) return;  // not open
            panel->SetActive(false);
            SceneFader::Get(*e).TransScene("Main", 0.2f);
        };
    }
    AdsManager::Get(engine()).ShowRewardedAd(reward_);
}

}  // namespace topple
