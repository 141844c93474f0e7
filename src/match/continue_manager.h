// The continue offer's behaviour in the story match scene: it keeps
// `ContinueManager.MovieIsReady` up to date every frame (a rewarded video
// is ready to be shown), and its handler ShowRewardedAd (the continue
// button) shows a rewarded video whose reward starts the same stage again:
// the offer closes and the scene "Main" fades in as a new bout.
#pragma once

#include <functional>

#include "platform/behaviour.h"

namespace topple {

class ContinueManager final : public Behaviour {
public:
    ContinueManager();
    const char* ClassName() const override { return "ContinueManager"; }
    void Update() override;

    // The continue button (registered under the same name).
    void ShowRewardedAd();

private:
    // Made once and reused for every video.
    std::function<void()> reward_;
};

}  // namespace topple
