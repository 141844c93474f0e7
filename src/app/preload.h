// The start-up scene's behaviour. It keeps its object (and the music
// objects) for the whole process, corrects the free-coin wait for the time
// the application was closed, records the time whenever the application is
// sent to the background, and opens the title, without a fade. It is the
// only start-up object: one brought by a second load of the start-up scene
// destroys itself at once.
#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/system.h"

namespace topple {

class PreLoad final : public Behaviour {
public:
    const char* ClassName() const override { return "PreLoad"; }
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    bool duplicate_ = false;  // another start-up object was already there
};

// Seconds from the "LASTTIME" text `lastTime` to the local time `now`
// (whole seconds, as the text has them). A text the culture cannot read
// counts as no time away, and so does a time after `now` (the clock was set
// back): the free-coin wait is shortened by the time away, never lengthened.
float TimeAwaySeconds(const std::string& lastTime, DateCulture culture, int64_t now);

// The start-up scene: it draws nothing of its own, and opens the title at
// its first frame.
inline constexpr const char* kStartUpScene = "PreLoad";

// Registers the start-up scene "PreLoad", which also brings the ad facade
// and ATTManager.
void RegisterPreLoadScene(Engine& engine);

}  // namespace topple
