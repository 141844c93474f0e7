// The advertising facade: the one object of the engine through which every
// screen asks for ads. It lives on an object that survives scene loads and
// is made on first use. For now it shows and hides the banner and the
// medium rectangle, with the ad unit ids of the build's settings.
#pragma once

#include <functional>

#include "platform/behaviour.h"

namespace topple {

class AdsManager final : public Behaviour {
public:
    const char* ClassName() const override { return "AdsManager"; }
    // The one facade of the engine, made on first use.
    static AdsManager& Get(Engine& engine);

    void ShowBanner();
    void HideBanner();
    void ShowRectangle();
    void HideRectangle();
    // Shows an interstitial if one is loaded; nothing otherwise.
    void ShowInterstitial();
    // Remembers `callback` (replacing one remembered before), then shows a
    // rewarded video if one is loaded. The callback runs once, when the
    // video reports its reward.
    void ShowRewardedAd(std::function<void()> callback);
    bool RewardAdIsReady() const;
    // The rewarded video paid out: runs the remembered callback once.
    void OnRewarded();

private:
    std::function<void()> callback;
};

}  // namespace topple
