#include "state/preload.h"

#include <cmath>
#include <cstdio>

#include "monetisation/ads_manager.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "state/shared_state.h"

namespace topple {

std::string FormatCultureDateTime(const LocalDateTime& t, bool japanese) {
    char buf[64];
    if (japanese) {
        std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
    } else {
        const int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
        std::snprintf(buf, sizeof buf, "%d/%d/%04d %d:%02d:%02d %s", t.month, t.day, t.year, h12, t.minute, t.second,
                      t.hour < 12 ? "AM" : "PM");
    }
    return buf;
}

bool ParseCultureDateTime(const std::string& text, bool japanese, LocalDateTime& out) {
    LocalDateTime t;
    int n = 0;
    if (japanese) {
        if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second,
                        &n) != 6 || static_cast<size_t>(n) != text.size())
            return false;
    } else {
        char ampm[3] = {};
        if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d %2s%n", &t.month, &t.day, &t.year, &t.hour, &t.minute,
                        &t.second, ampm, &n) != 7 || static_cast<size_t>(n) != text.size())
            return false;
        const std::string p = ampm;
        if ((p != "AM" && p != "PM") || t.hour < 1 || t.hour > 12) return false;
        t.hour = t.hour % 12 + (p == "PM" ? 12 : 0);
    }
    // Validate through the strict ISO reader.
    char iso[32];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return ParseIsoLocal(iso, out);
}

namespace {
LocalDateTime LocalNow(const Engine& e) {
    return FromEpochSeconds(static_cast<int64_t>(std::floor(e.LocalNowSeconds())));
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
    engine().DontDestroyOnLoad(gameObject());
    MusicObject(engine(), "HomeBGM");
    MusicObject(engine(), "BattleBGM1");
    MusicObject(engine(), "BattleBGM2");
    // The story match switches the battle music only when this is present.
    engine().DontDestroyOnLoad(engine().CreateObject("PreMain Camera"));
}

void PreLoad::Start() {
    Engine& e = engine();
    const bool ja = e.system.IsJapanese();
    const LocalDateTime now = LocalNow(e);
    const std::string last = e.store.GetString("LASTTIME", FormatCultureDateTime(now, ja));
    LocalDateTime then;
    // A time that cannot be read (another culture wrote it) counts as no time away.
    if (ParseCultureDateTime(last, ja, then)) {
        const float away = static_cast<float>(ToEpochSeconds(now) - ToEpochSeconds(then));
        float& keika = Shared().GetCoinManager.keikaTime;
        keika = SaturatingAdd(keika, -away);
    }
    e.LoadScene(e.HasScene("Title") ? "Title" : "Main");
}

void PreLoad::OnApplicationPause(bool paused) {
    if (!paused) return;
    Engine& e = engine();
    e.store.SetString("LASTTIME", FormatCultureDateTime(LocalNow(e), e.system.IsJapanese()));
}

void RegisterPreLoadScene(Engine& engine) {
    engine.RegisterScene("PreLoad", [](Engine& e) {
        e.CreateObject("PreLoad").AddBehaviour<PreLoad>();
        // The ad service lives from the first scene to the end of the run;
        // ATTManager starts it as this scene starts.
        e.CreateObject("AdsManager").AddBehaviour<AdsManager>();
        e.CreateObject("ATTManager").AddBehaviour<ATTManager>();
    });
}

}  // namespace topple
