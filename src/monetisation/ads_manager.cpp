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

}  // namespace topple
