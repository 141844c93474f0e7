#include "monetisation/ads_manager.h"

#include "platform/engine.h"

namespace topple {

AdsManager& AdsManager::Get(Engine& engine) {
    if (GameObject* o = engine.FindIncludingInactive("AdsManager"))
        if (auto* a = o->GetBehaviour<AdsManager>()) return *a;
    GameObject& root = engine.CreateObject("AdsManager");
    engine.DontDestroyOnLoad(root);
    return root.AddBehaviour<AdsManager>();
}

void AdsManager::ShowBanner() { engine().ads.ShowBanner(engine().settings.bannerAdUnitId); }
void AdsManager::HideBanner() { engine().ads.HideBanner(engine().settings.bannerAdUnitId); }
void AdsManager::ShowRectangle() { engine().ads.ShowMrec(engine().settings.mrecAdUnitId); }
void AdsManager::HideRectangle() { engine().ads.HideMrec(engine().settings.mrecAdUnitId); }

void AdsManager::ShowInterstitial() {
    const std::string& unit = engine().settings.interstitialAdUnitId;
    if (engine().ads.IsInterstitialReady(unit)) engine().ads.ShowInterstitial(unit);
}

void AdsManager::ShowRewardedAd(std::function<void()> cb) {
    callback = std::move(cb);
    const std::string& unit = engine().settings.rewardedAdUnitId;
    if (engine().ads.IsRewardedReady(unit)) engine().ads.ShowRewarded(unit);
}

bool AdsManager::RewardAdIsReady() const { return engine().ads.IsRewardedReady(engine().settings.rewardedAdUnitId); }

void AdsManager::OnRewarded() {
    if (!callback) return;
    std::function<void()> once = std::move(callback);
    callback = nullptr;
    once();
}

}  // namespace topple
