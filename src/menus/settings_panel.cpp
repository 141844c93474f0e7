#include "menus/settings_panel.h"

#include <algorithm>
#include <optional>

#include "menus/title.h"
#include "platform/engine.h"
#include "presentation/art/art.h"
#include "presentation/panel_fit.h"
#include "presentation/save_notice.h"
#include "state/player_settings.h"
#include "state/save_data.h"

namespace topple {

namespace {
constexpr Color kRowInk{0.16f, 0.12f, 0.2f, 1};
constexpr Color kRowInkQuiet{0.16f, 0.12f, 0.2f, 0.45f};  // Music and Effects while Sound is off
// The close button's centre in from the panel's top right corner.
constexpr float kCloseIn = 46;
}  // namespace

SettingsPanel::SettingsPanel() {
    RegisterHandler("PushSettingsBtn", &SettingsPanel::PushSettingsBtn);
    RegisterHandler("PushSwitchBtn", &SettingsPanel::PushSwitchBtn, -1);
    RegisterHandler("PushCloseBtn", &SettingsPanel::PushCloseBtn);
}

void SettingsPanel::Start() {
    ApplyPlayerSettings(engine());
    Show();
}

void SettingsPanel::Update() {
    // A pad that rumbles came or went: the Vibration row follows.
    if (modal && modal->ActiveInHierarchy() && engine().haptics.CanVibrate() != vibrationOffered_) Show();
}

bool SettingsPanel::Offered(int row) const {
    if (row < 0 || row >= kRows) return false;
    if (row == kVibration) return engine().haptics.CanVibrate();
    if (row == kControls) return !engine().system.touchLayout;
    return true;
}

void SettingsPanel::PushSettingsBtn() {
    if (modal) modal->SetActive(true);
    Show();
}

void SettingsPanel::PushCloseBtn() {
    if (modal) modal->SetActive(false);
}

void SettingsPanel::PushSwitchBtn(int row) {
    if (!Offered(row) || row == kControls) return;
    Engine& e = engine();
    Store& store = e.store;
    switch (row) {
        case kSound:
            // The title's switch itself: the same state, the same picture.
            if (title)
                title->PushSoundBtn();
            else
                SaveData::ToggleSoundFlag(store);
            break;
        case kMusic: SaveData::SetMusicOn(store, !SaveData::MusicOn(store)); break;
        case kEffects: SaveData::SetEffectsOn(store, !SaveData::EffectsOn(store)); break;
        case kVibration: SaveData::SetVibrationOn(store, !SaveData::VibrationOn(store)); break;
        case kReduceMotion:
            SaveData::SetReduceMotion(store, !SaveData::ReduceMotion(store, e.system.prefersReducedMotion));
            break;
        default: return;
    }
    ApplyPlayerSettings(e);
    SaveProgress(e);
    // Vibration turned on is felt at once.
    if (row == kVibration && e.haptics.enabled) e.haptics.Play(Pulse::Hit, std::nullopt);
    Show();
}

void SettingsPanel::Show() {
    const Engine& e = engine();
    const Store& store = e.store;
    const bool sound = SaveData::SoundFlag(store) == 1;
    const std::array<bool, kRows> on = {sound,
                                        SaveData::MusicOn(store),
                                        SaveData::EffectsOn(store),
                                        SaveData::VibrationOn(store),
                                        SaveData::ReduceMotion(store, e.system.prefersReducedMotion),
                                        false};
    vibrationOffered_ = e.haptics.CanVibrate();
    int shown = 0;
    for (int i = 0; i < kRows; ++i) shown += Offered(i) ? 1 : 0;
    const int count = std::clamp(shown, kSettingsLeastRows, kSettingsMostRows);
    const float h = SettingsPanelHeight(count);
    if (panel) {
        panel->rectHeight = h;
        if (panel->image) panel->image->sprite = "settings_panel" + std::to_string(count);
        if (PanelFit* fit = panel->GetBehaviour<PanelFit>()) {
            fit->above = fit->below = h / 2;
            fit->Place();
        }
    }
    if (heading) heading->localPosition.y = h / 2 - kSettingsHeader / 2 - 6;
    if (closeBtn) closeBtn->localPosition = {kSettingsPanelWidth / 2 - kCloseIn, h / 2 - kCloseIn, 0};
    float y = h / 2 - kSettingsHeader - kSettingsRowsTop - kSettingsRowPitch / 2;
    for (int i = 0; i < kRows; ++i) {
        GameObject* row = rows[static_cast<size_t>(i)];
        if (!row) continue;
        const bool offered = Offered(i);
        row->SetActive(offered);
        if (!offered) continue;
        const bool sub = SubRow(i);
        row->localPosition = {sub ? (kSettingsRowWidth - kSettingsSubRowWidth) / 2 : 0.f, y, 0};
        y -= kSettingsRowPitch;
        const bool isOn = on[static_cast<size_t>(i)];
        if (GameObject* s = switches[static_cast<size_t>(i)]; s && s->image)
            s->image->sprite = isOn ? "settings_switch_on" : "settings_switch_off";
        if (GameObject* word = states[static_cast<size_t>(i)]; word && word->text) {
            word->text->text = isOn ? onText : offText;
            // In the free end of the track, away from the knob.
            word->localPosition.x = isOn ? -28.f : 28.f;
        }
        if (GameObject* label = labels[static_cast<size_t>(i)]; label && label->text)
            label->text->color = sub && !sound ? kRowInkQuiet : kRowInk;
    }
}

}  // namespace topple
