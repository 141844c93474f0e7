#include "menus/settings_panel_builder.h"

#include <string>

#include "menus/settings_panel.h"
#include "platform/actions.h"
#include "platform/engine.h"
#include "presentation/art/art.h"
#include "presentation/panel_fit.h"

namespace topple {

TextTable& SettingsPanelTexts() {
    static TextTable texts("SettingsPanel", {"en", "ja"}, {
        {"title", {"Settings", "設定"}},
        {"sound", {"Sound", "サウンド"}},
        {"music", {"Music", "BGM"}},
        {"effects", {"Effects", "効果音"}},
        {"vibration", {"Vibration", "振動"}},
        {"reduce_motion", {"Reduce motion", "動きを減らす"}},
        {"controls", {"Controls", "操作設定"}},
        {"on", {"On", "オン"}},
        {"off", {"Off", "オフ"}},
    });
    return texts;
}

namespace {
constexpr Color kRowInk{0.16f, 0.12f, 0.2f, 1};
constexpr float kRowH = 96, kSwitchW = 150, kSwitchH = 64;
// A fingertip's tap area for the close button, a little more than its art.
constexpr float kCloseTap = 88;
}  // namespace

SettingsPanel& BuildSettingsPanel(SceneKit& kit, GameObject& owner, GameObject& opener, Title& title) {
    SettingsPanel& settings = owner.AddBehaviour<SettingsPanel>();
    settings.BindButton(opener, &SettingsPanel::PushSettingsBtn);
    settings.title = &title;
    // Drawn for every row; the panel takes the height of the rows shown
    // when it opens.
    const float h = SettingsPanelHeight(kSettingsMostRows);
    const DialogParts dialog = kit.Dialog({.name = "SettingsModal", .order = 14,
            .sprite = "settings_panel" + std::to_string(kSettingsMostRows), .w = kSettingsPanelWidth, .h = h,
            .title = TextLayout{.text = "title", .w = 420, .h = 90, .size = 48}});
    GameObject& panel = *dialog.panel;
    // On a short screen the panel fits itself between the safe area's top
    // and the banner.
    PanelFit& fit = panel.AddBehaviour<PanelFit>();
    fit.above = fit.below = h / 2;

    static const char* const kNames[SettingsPanel::kRows] = {"Sound",     "Music",        "Effects",
                                                              "Vibration", "ReduceMotion", "Controls"};
    static const char* const kTexts[SettingsPanel::kRows] = {"sound",     "music",         "effects",
                                                              "vibration", "reduce_motion", "controls"};
    for (int i = 0; i < SettingsPanel::kRows; ++i) {
        const bool sub = SettingsPanel::SubRow(i);
        const float w = sub ? kSettingsSubRowWidth : kSettingsRowWidth;
        const std::string name = kNames[i];
        GameObject& row = kit.Image(name + "Row", &panel, sub ? "settings_subrow" : "settings_row", 0, 0, w, kRowH);
        row.button.emplace();
        // The name in the row's left part; the switch (or the mark of
        // another panel) at its right end.
        const float labelW = w - kSwitchW - 54;
        GameObject& label = kit.Text("Label", &row, kTexts[i], -w / 2 + 20 + labelW / 2, 0, labelW, 80, sub ? 32 : 34,
                                     kRowInk);
        settings.rows[static_cast<size_t>(i)] = &row;
        settings.labels[static_cast<size_t>(i)] = &label;
        if (i == SettingsPanel::kControls) {
            kit.Image("Chevron", &row, "settings_chevron", w / 2 - 50, 0, 40, 48).image->raycastTarget = false;
            continue;
        }
        settings.BindButton(row, &SettingsPanel::PushSwitchBtn, i);
        GameObject& sw = kit.Image(name + "Switch", &row, "settings_switch_on", w / 2 - 18 - kSwitchW / 2, 0, kSwitchW,
                                   kSwitchH);
        sw.image->raycastTarget = false;
        settings.switches[static_cast<size_t>(i)] = &sw;
        settings.states[static_cast<size_t>(i)] = &kit.Text(name + "State", &sw, Verbatim(""), -28, 2, 80, 48, 28);
    }
    // The close button in the panel's corner.
    GameObject& close = kit.Image("CloseBtn", &panel, "title_close", 0, 0, kCloseTap, kCloseTap);
    close.button.emplace();
    settings.BindButton(close, &SettingsPanel::PushCloseBtn);
    SetAction(close, ButtonAction::Back);

    settings.modal = &dialog.cover;
    settings.panel = &panel;
    settings.heading = dialog.title;
    settings.closeBtn = &close;
    settings.onText = kit.T("on");
    settings.offText = kit.T("off");
    return settings;
}

}  // namespace topple
