#include "state/player_settings.h"

#include "platform/engine.h"
#include "state/save_data.h"

namespace topple {

void ApplyPlayerSettings(Engine& engine) {
    const Store& store = engine.store;
    engine.audio.SetListenerVolume(static_cast<float>(SaveData::SoundFlag(store)));
    engine.audio.SetMusicVolume(SaveData::MusicOn(store) ? 1.f : 0.f);
    engine.audio.SetEffectsVolume(SaveData::EffectsOn(store) ? 1.f : 0.f);
    engine.haptics.enabled = SaveData::VibrationOn(store);
    engine.reduceMotion = SaveData::ReduceMotion(store, engine.system.prefersReducedMotion);
}

}  // namespace topple
