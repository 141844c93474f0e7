// The player's settings put to work: what the store holds for the sound
// switch, the music and effects switches, vibration and "Reduce motion"
// set on the engine (the listener volume and the audio model's two gates,
// the haptics' switch, the engine's reduceMotion). The game applies them
// once at start, and again whenever one of them changes.
#pragma once

namespace topple {

class Engine;

void ApplyPlayerSettings(Engine& engine);

}  // namespace topple
