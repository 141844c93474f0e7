// The title's settings: what each switch does (the sound switch as the
// master of the music and the effects, vibration, reduce motion), that it
// is saved at once and kept across a restart, that stored values are read
// strictly, which rows a device is offered, and how the panel is opened,
// gone through and closed by finger, key and pad.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frontends/common/keys.h"
#include "frontends/common/pads.h"
#include "menus/settings_panel.h"
#include "presentation/art/art.h"
#include "scene_world.h"
#include "state/save_data.h"

namespace topple::testing {
namespace {

// What a player hears: the listener volume over the loops and one-shots
// the audio model hands on.
class Speaker final : public AudioBackend {
public:
    float listener = 1;
    std::map<std::string, float> loops;  // playing, at their volumes
    std::vector<float> shots;            // each one-shot's volume
    void PlayOneShot(const std::string&, float volume, float) override { shots.push_back(volume); }
    void SetLoop(const std::string& clip, bool playing, float volume) override {
        if (playing)
            loops[clip] = volume;
        else
            loops.erase(clip);
    }
    void SetListenerVolume(float v) override { listener = v; }
    bool HearsMusic() const {
        for (const auto& [clip, volume] : loops)
            if (volume > 0) return listener > 0;
        return false;
    }
    // Plays a one-shot on `source` and says whether it was heard.
    bool HearsEffect(Engine& e, GameObject& source) {
        const size_t before = shots.size();
        e.audio.PlayOneShot(source, "click");
        return shots.size() > before && shots.back() > 0 && listener > 0;
    }
};

// The whole game at its title, its settings one press away.
struct SettingsWorld : GameWorld {
    explicit SettingsWorld(WorldOptions o = {}) : GameWorld(std::move(o)) {}
    void ToTitle() {
        if (!UntilScene("Title", 600)) throw std::runtime_error("no title");
        Frames(2);
    }
    SettingsPanel& Panel() const { return Of<SettingsPanel>("Title"); }
    // Of the settings' own panel, where every dialog has one.
    GameObject& Part(const std::string& name) const { return *Obj("SettingsModal").FindChild(name); }
    // The word on a row's switch ("On" / "Off"), "SoundRow"'s "SoundState".
    const std::string& State(const std::string& row) const {
        return Obj(row.substr(0, row.size() - 3) + "State").text->text;
    }
    // The rows shown, top to bottom.
    std::vector<std::string> RowsShown() const {
        std::vector<std::string> out;
        for (GameObject* row : Panel().rows)
            if (row->ActiveInHierarchy()) out.push_back(row->name());
        return out;
    }
};

TEST(SoundSwitches, MusicAndEffectsAreHeardOnlyWhileTheSoundAndTheirOwnSwitchAreOn) {
    for (int mask = 0; mask < 8; ++mask) {
        const bool sound = mask & 1, music = mask & 2, effects = mask & 4;
        SCOPED_TRACE("sound " + std::to_string(sound) + ", music " + std::to_string(music) + ", effects " +
                     std::to_string(effects));
        Speaker speaker;
        SettingsWorld w;
        w.engine->audio.SetBackend(&speaker);
        w.ToTitle();
        ASSERT_TRUE(w.Press("SettingsBtn"));
        if (!sound) ASSERT_TRUE(w.Press("SoundRow"));
        if (!music) ASSERT_TRUE(w.Press("MusicRow"));
        if (!effects) ASSERT_TRUE(w.Press("EffectsRow"));
        w.Frames(1);
        EXPECT_EQ(speaker.HearsMusic(), sound && music);
        EXPECT_EQ(speaker.HearsEffect(*w.engine, w.Obj("Title")), sound && effects);
        // The game plays its music all the same: the switches only keep it
        // from the ear.
        EXPECT_EQ(w.engine->audio.playingMusic(), std::set<std::string>{"HomeBGM"});
        // Switched back on, each is heard again at once.
        if (!sound) ASSERT_TRUE(w.Press("SoundRow"));
        if (!music) ASSERT_TRUE(w.Press("MusicRow"));
        if (!effects) ASSERT_TRUE(w.Press("EffectsRow"));
        EXPECT_TRUE(speaker.HearsMusic());
        EXPECT_TRUE(speaker.HearsEffect(*w.engine, w.Obj("Title")));
        w.engine->audio.SetBackend(nullptr);
    }
}

TEST(SoundSwitches, TheTitlesSoundSwitchAndTheSoundRowAreOneSwitch) {
    SettingsWorld w;
    w.ToTitle();
    ASSERT_TRUE(w.Press("SoundBtn"));
    ASSERT_TRUE(w.Press("SettingsBtn"));
    EXPECT_EQ(w.State("SoundRow"), "Off");
    ASSERT_TRUE(w.Press("SoundRow"));
    EXPECT_EQ(w.engine->audio.listenerVolume(), 1.f);
    EXPECT_EQ(w.engine->store.GetInt("SoundFlag", -1), 1) << "the key and its meaning as the title keeps them";
    EXPECT_EQ(w.Obj("SoundBtn").image->sprite, "title_sound_on") << "the title's switch shows it";
}

// Each switch: the row pressed, what it changed in the game, the value it
// stored, and the value its second press stores.
struct Switch {
    const char* row;
    const char* key;
    int stored, storedBack;
    std::function<bool(const Engine&)> changed;  // the press's effect holds
};
const std::vector<Switch>& Switches() {
    static const std::vector<Switch> switches = {
        {"SoundRow", "SoundFlag", 0, 1, [](const Engine& e) { return e.audio.listenerVolume() == 0; }},
        {"MusicRow", "MUSICFLAG", 0, 1, [](const Engine& e) { return e.audio.musicVolume() == 0; }},
        {"EffectsRow", "EFFECTSFLAG", 0, 1, [](const Engine& e) { return e.audio.effectsVolume() == 0; }},
        {"VibrationRow", "VIBRATION", 0, 1, [](const Engine& e) { return !e.haptics.enabled; }},
        {"ReduceMotionRow", "REDUCEMOTION", 1, 0, [](const Engine& e) { return e.reduceMotion; }},
    };
    return switches;
}

TEST(SettingsPanel, EachSwitchDoesWhatItSaysIsSavedAtOnceAndKeptAcrossARestart) {
    for (const Switch& s : Switches()) {
        SCOPED_TRACE(s.row);
        SettingsWorld w({.vibrates = true});
        w.ToTitle();
        ASSERT_TRUE(w.Press("SettingsBtn"));
        EXPECT_FALSE(s.changed(*w.engine));
        const std::string before = w.State(s.row);
        ASSERT_TRUE(w.Press(s.row));
        EXPECT_TRUE(s.changed(*w.engine));
        EXPECT_NE(w.State(s.row), before);
        ASSERT_EQ(w.disk->saved.count(s.key), 1u) << "saved at once";
        EXPECT_EQ(w.disk->saved.at(s.key), StoreValue{s.stored});
        for (const Switch& other : Switches())
            if (&other != &s) EXPECT_FALSE(other.changed(*w.engine)) << other.row << " is its own switch";

        // A fresh game on the same store: in force from its start.
        SettingsWorld again({.stored = w.disk->saved, .vibrates = true});
        EXPECT_TRUE(s.changed(*again.engine)) << "as the game starts";
        again.ToTitle();
        EXPECT_TRUE(s.changed(*again.engine));
        ASSERT_TRUE(again.Press("SettingsBtn"));
        EXPECT_NE(again.State(s.row), before);
        ASSERT_TRUE(again.Press(s.row));
        EXPECT_FALSE(s.changed(*again.engine));
        EXPECT_EQ(again.State(s.row), before);
        EXPECT_EQ(again.disk->saved.at(s.key), StoreValue{s.storedBack});
    }
}

// What the game starts with for each stored value of each key: anything
// but a stored int 0 or 1 gives the default.
TEST(SettingsPanel, AStoredValueThatIsNotZeroOrOneGivesTheDefault) {
    struct Reading {
        std::function<bool(const Engine&)> on;
        bool byDefault;  // on a device that asks for less motion
    };
    const std::map<std::string, Reading> readings = {
        {"MUSICFLAG", {[](const Engine& e) { return e.audio.musicVolume() == 1; }, true}},
        {"EFFECTSFLAG", {[](const Engine& e) { return e.audio.effectsVolume() == 1; }, true}},
        {"VIBRATION", {[](const Engine& e) { return e.haptics.enabled; }, true}},
        {"REDUCEMOTION", {[](const Engine& e) { return e.reduceMotion; }, false}},
    };
    struct Stored {
        const char* what;
        std::optional<StoreValue> value;
        std::optional<bool> reads;  // none: the default
    };
    const Stored values[] = {
        {"nothing", std::nullopt, std::nullopt},
        {"1", StoreValue{1}, true},
        {"0", StoreValue{0}, false},
        {"2", StoreValue{2}, std::nullopt},
        {"-1", StoreValue{-1}, std::nullopt},
        {"the float 0", StoreValue{0.f}, std::nullopt},
        {"the float 1", StoreValue{1.f}, std::nullopt},
        {"the text 0", StoreValue{std::string("0")}, std::nullopt},
        {"the text 1", StoreValue{std::string("1")}, std::nullopt},
    };
    for (const auto& [key, reading] : readings)
        for (const Stored& v : values)
            for (bool prefersLess : {false, true}) {
                SCOPED_TRACE(key + " holding " + v.what + (prefersLess ? ", less motion asked" : ""));
                WorldOptions o{.vibrates = true, .prefersReducedMotion = prefersLess};
                if (v.value) o.stored[key] = *v.value;
                GameWorld w(std::move(o));
                const bool byDefault = key == "REDUCEMOTION" ? prefersLess : reading.byDefault;
                EXPECT_EQ(reading.on(*w.engine), v.reads.value_or(byDefault));
            }
}

TEST(SettingsPanel, VibrationIsOfferedWhereTheDeviceCanVibrateAndFeltWhenTurnedOn) {
    const std::vector<std::string> without = {"SoundRow", "MusicRow", "EffectsRow", "ReduceMotionRow", "ControlsRow"};
    {
        SettingsWorld w;  // nothing to vibrate
        w.ToTitle();
        ASSERT_TRUE(w.Press("SettingsBtn"));
        EXPECT_EQ(w.RowsShown(), without);
        EXPECT_FALSE(w.Press("VibrationRow"));
    }
    SettingsWorld w({.vibrates = true});
    w.haptics->canVibrate = false;  // a desktop before its pad comes
    w.ToTitle();
    ASSERT_TRUE(w.Press("SettingsBtn"));
    EXPECT_EQ(w.RowsShown(), without);
    const float shortPanel = w.Part("Panel").rectHeight;
    // A pad that rumbles comes while the panel is open.
    w.haptics->canVibrate = true;
    w.Frames(1);
    EXPECT_EQ(w.RowsShown(), (std::vector<std::string>{"SoundRow", "MusicRow", "EffectsRow", "VibrationRow",
                                                      "ReduceMotionRow", "ControlsRow"}));
    EXPECT_EQ(w.Part("Panel").rectHeight - shortPanel, kSettingsRowPitch) << "the panel grows by the row";
    EXPECT_LT(w.Obj("ReduceMotionRow").localPosition.y, w.Obj("VibrationRow").localPosition.y);
    ASSERT_TRUE(w.Press("VibrationRow"));
    EXPECT_TRUE(w.haptics->felt.empty()) << "nothing felt when turned off";
    ASSERT_TRUE(w.Press("VibrationRow"));
    EXPECT_EQ(w.haptics->felt.size(), 1u) << "a pulse when turned on";
}

TEST(SettingsPanel, AFingerAKeyAndAPadOpenItGoThroughEveryRowAndCloseIt) {
    SettingsWorld w({.stored = {{"TUTORIAL", 1}}, .vibrates = true});
    w.ToTitle();
    GameObject& modal = w.Obj("SettingsModal");
    // A finger at the gear.
    const Affine gear = w.Obj("SettingsBtn").WorldMatrix();
    GameObject* touched = w.engine->ButtonAt(gear.tx, gear.ty);
    ASSERT_NE(touched, nullptr);
    EXPECT_EQ(touched->name(), "SettingsBtn");
    ASSERT_TRUE(w.engine->PressButton(*touched));
    EXPECT_TRUE(modal.ActiveInHierarchy());
    // Escape closes it.
    EXPECT_TRUE(PressKey(*w.engine, "Escape"));
    EXPECT_FALSE(modal.ActiveInHierarchy());

    // A pad: up from the story button to the gear, south opens.
    GamePads pads;
    pads.Connect(*w.engine, 0);
    auto focus = [&] {
        const GameObject* f = pads.Focused(*w.engine);
        return f ? f->name() : std::string();
    };
    for (int i = 0; i < 6 && focus() != "SettingsBtn"; ++i) pads.Press(*w.engine, 0, PadControl::Up);
    ASSERT_EQ(focus(), "SettingsBtn");
    ASSERT_TRUE(pads.Press(*w.engine, 0, PadControl::South));
    EXPECT_TRUE(modal.ActiveInHierarchy());
    // The ring reaches every row, and the close button above them, and
    // nothing under the panel's cover.
    std::set<const GameObject*> reached = {pads.Focused(*w.engine)};
    for (PadControl way : {PadControl::Down, PadControl::Up})
        for (int i = 0; i < 8; ++i) {
            pads.Press(*w.engine, 0, way);
            reached.insert(pads.Focused(*w.engine));
        }
    std::set<const GameObject*> wanted = {&w.Part("CloseBtn")};
    for (const std::string& row : w.RowsShown()) wanted.insert(&w.Part(row));
    EXPECT_EQ(reached, wanted);
    // South on a row switches it.
    for (int i = 0; i < 8 && focus() != "EffectsRow"; ++i) pads.Press(*w.engine, 0, PadControl::Down);
    ASSERT_EQ(focus(), "EffectsRow");
    ASSERT_TRUE(pads.Press(*w.engine, 0, PadControl::South));
    EXPECT_EQ(w.engine->audio.effectsVolume(), 0.f);
    // East goes back, closing it.
    ASSERT_TRUE(pads.Press(*w.engine, 0, PadControl::East));
    EXPECT_FALSE(modal.ActiveInHierarchy());
    // And its close button by finger.
    ASSERT_TRUE(w.Press("SettingsBtn"));
    ASSERT_TRUE(w.engine->PressButton(w.Part("CloseBtn")));
    EXPECT_FALSE(modal.ActiveInHierarchy());
}

TEST(SettingsPanel, ThePhonesTouchLayoutHasNoControlsRow) {
    SettingsWorld w({.touchLayout = true});
    w.ToTitle();
    ASSERT_TRUE(w.Press("SettingsBtn"));
    EXPECT_EQ(w.RowsShown(), (std::vector<std::string>{"SoundRow", "MusicRow", "EffectsRow", "ReduceMotionRow"}));
}

}  // namespace
}  // namespace topple::testing
