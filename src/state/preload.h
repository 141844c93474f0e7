// The start-up scene's behaviour. It keeps its object (and the music
// objects) for the whole process, corrects the free-coin wait for the time
// the application was closed, records the time whenever the application is
// sent to the background, and opens the first screen.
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
};

// The device culture's general date-and-time text (short date, a space,
// long time): "12/23/2026 3:14:34 PM" in English, "2026/12/23 15:14:34" in
// Japanese.
std::string FormatCultureDateTime(const LocalDateTime& t, bool japanese);
bool ParseCultureDateTime(const std::string& text, bool japanese, LocalDateTime& out);

// Registers the start-up scene "PreLoad", which also brings the ad facade
// and ATTManager.
void RegisterPreLoadScene(Engine& engine);

}  // namespace topple
