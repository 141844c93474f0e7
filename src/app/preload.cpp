#include "app/preload.h"

#include <algorithm>
#include <cmath>

#include "monetisation/ads_manager.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "state/save_data.h"
#include "state/shared_state.h"

namespace topple {

float TimeAwaySeconds(const std::string& lastTime, DateCulture culture, int64_t now) {
    LocalDateTime then;
    if (!ParseCultureDateTime(lastTime, culture, then)) return 0;
    // As the clock was written: a text holds no time past its covered dates.
    const int64_t away = std::clamp(now, kEarliestCultureSeconds, kLatestCultureSeconds) - ToEpochSeconds(then);
    return away > 0 ? static_cast<float>(away) : 0.f;
}

namespace {
int64_t LocalNow(const Engine& e) {
    // Whole seconds, as the texts hold them; kept well inside int64_t.
    return static_cast<int64_t>(std::floor(std::clamp(e.LocalNowSeconds(), -9e18, 9e18)));
}

GameObject& MusicObject(Engine& e, const char* name) {
    GameObject& o = e.CreateObject(name);
    o.audio.emplace();
    o.audio->clip = name;
    o.audio->loop = true;
    o.audio->enabled = false;
    o.audio->volume = 0.8f;
    e.DontDestroyOnLoad(o);
    return o;
}
}  // namespace

void PreLoad::Awake() {
    // One start-up per process: a second copy of the start-up scene's object
    // takes itself away before it does anything, so the music objects are
    // never doubled and the time away is not counted twice.
    for (GameObject* o : engine().AllObjects())
        if (o != &gameObject() && !o->destroyed && o->GetBehaviour<PreLoad>()) {
            duplicate_ = true;
            engine().Destroy(&gameObject());
            return;
        }
    engine().DontDestroyOnLoad(gameObject());
    MusicObject(engine(), "HomeBGM");
    MusicObject(engine(), "BattleBGM1");
    MusicObject(engine(), "BattleBGM2");
    // The story match switches the battle music only when this is present.
    engine().DontDestroyOnLoad(engine().CreateObject("PreMain Camera"));
}

void PreLoad::Start() {
    Engine& e = engine();
    const DateCulture culture = e.system.dateCulture();
    const int64_t now = LocalNow(e);
    const std::string last = SaveData::LastTime(e.store, FormatCultureDateTime(now, culture));
    float& keika = Shared().GetCoinManager.keikaTime;
    keika = SaturatingAdd(keika, -TimeAwaySeconds(last, culture, now));
    // Directly, without the fader; unless another scene was already loaded
    // in the start-up scene's place before its first frame (a play test's
    // `load`), which is kept.
    if (e.sceneName() == kStartUpScene) e.LoadScene("Title");
}

void PreLoad::OnApplicationPause(bool paused) {
    if (!paused || duplicate_) return;
    Engine& e = engine();
    SaveData::SetLastTime(e.store, FormatCultureDateTime(LocalNow(e), e.system.dateCulture()));
}

void RegisterPreLoadScene(Engine& engine) {
    engine.RegisterScene(kStartUpScene, [](Engine& e) {
        e.CreateObject("PreLoad").AddBehaviour<PreLoad>();
        // The ad service lives from the first scene to the end of the run;
        // ATTManager starts it as this scene starts.
        e.CreateObject("AdsManager").AddBehaviour<AdsManager>();
        e.CreateObject("ATTManager").AddBehaviour<ATTManager>();
    });
}

}  // namespace topple
