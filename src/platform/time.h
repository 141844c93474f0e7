// Simulation time. The game logic only ever sees the fixed 60 Hz step,
// scaled by the global time scale.
#pragma once

#include <cstdint>

namespace topple {

constexpr float kFrameSeconds = 1.f / 60.f;

struct Time {
    float timeScale = 1.f;
    float deltaTime = 0.f;          // scaled seconds of the current frame
    float unscaledDeltaTime = kFrameSeconds;
    double scaledTime = 0.0;        // sum of scaled frame times
    double realtimeSinceStartup = 0.0;
    uint64_t frameCount = 0;        // frames run since start
};

}  // namespace topple
