#include "menus/controls_panel_builder.h"

#include <string>

#include "menus/controls_panel.h"
#include "platform/engine.h"
#include "presentation/panel_fit.h"

namespace topple {

TextTable& ControlsPanelTexts() {
    static TextTable texts("ControlsPanel", {"en", "ja"}, {
        {"title", {"Controls", "操作設定"}},
        {"p1_attack", {"Player 1 Attack", "1P 攻撃"}},
        {"p1_dodge", {"Player 1 Dodge", "1P 回避"}},
        {"p2_attack", {"Player 2 Attack", "2P 攻撃"}},
        {"p2_dodge", {"Player 2 Dodge", "2P 回避"}},
        {"pause", {"Pause", "ポーズ"}},
        {"key_head", {"Key", "キー"}},
        {"pad_head", {"Pad", "パッド"}},
        {"reset", {"Reset", "リセット"}},
        {"hint_idle", {"Choose an action to change it", "変更する操作を選んでください"}},
        {"hint_waiting", {"Press a key or pad button\n(Escape cancels)", "キーかパッドのボタンを押してください\n（Escでキャンセル）"}},
        {"hint_refused", {"That one cannot be used here", "それはここでは使えません"}},
        {"pad_south", {"Bottom button", "下ボタン"}},
        {"pad_east", {"Right button", "右ボタン"}},
        {"pad_lt", {"LT", "LT"}},
        {"pad_rt", {"RT", "RT"}},
        {"pad_start", {"Start", "START"}},
        {"pad_up", {"D-pad up", "十字キー上"}},
        {"pad_down", {"D-pad down", "十字キー下"}},
        {"pad_left", {"D-pad left", "十字キー左"}},
        {"pad_right", {"D-pad right", "十字キー右"}},
    });
    return texts;
}

namespace {
constexpr float kPanelH = 940;
}  // namespace

ControlsPanel& BuildControlsPanel(SceneKit& kit, GameObject& owner, GameObject& opener) {
    ControlsPanel& controls = owner.AddBehaviour<ControlsPanel>();
    controls.BindButton(opener, &ControlsPanel::PushControlsBtn);
    const DialogParts dialog = kit.Dialog({.name = "ControlsModal", .order = 15, .sprite = "controls_panel", .w = 640,
            .h = kPanelH, .title = TextLayout{.text = "title", .y = 404, .w = 480, .h = 90, .size = 48}});
    GameObject& controlsPanel = *dialog.panel;
    // Taller than what a tablet with a notch and a home bar leaves above the
    // banner: the panel fits itself to the screen. Its rows are set close
    // so that even in the desktop window with a phone's insets it is drawn
    // large enough for its texts to read and its buttons to take a finger.
    PanelFit& fit = controlsPanel.AddBehaviour<PanelFit>();
    fit.above = fit.below = kPanelH / 2;
    kit.Text("KeyHead", &controlsPanel, "key_head", 14, 304, 116, 50, 28);
    kit.Text("PadHead", &controlsPanel, "pad_head", 178, 304, 204, 50, 28);
    static const char* const kActionNames[kControlActions] = {"p1_attack", "p1_dodge", "p2_attack", "p2_dodge",
                                                              "pause"};
    for (int i = 0; i < kControlActions; ++i) {
        const float y = 232.f - 108.f * static_cast<float>(i);
        GameObject& row = kit.Image("BindBtn" + std::to_string(i), &controlsPanel, "controls_row", 0, y, 580, 100);
        row.button.emplace();
        controls.BindButton(row, &ControlsPanel::PushBindBtn, i);
        GameObject& name = kit.Text("Action", &row, kActionNames[i], -166, 0, 236, 80, 28);
        name.text->color = {0.16f, 0.12f, 0.2f, 1};
        GameObject& key = kit.Text("Key", &row, "", 14, 0, 116, 80, 30);
        key.text->color = {0.16f, 0.12f, 0.2f, 1};
        GameObject& pad = kit.Text("Pad", &row, "", 178, 0, 204, 80, 27);
        pad.text->color = {0.16f, 0.12f, 0.2f, 1};
        controls.rows[i] = &row;
        controls.keyTexts[i] = &key;
        controls.padTexts[i] = &pad;
    }
    GameObject& controlsHint = kit.Text("Hint", &controlsPanel, "", 0, -316, 580, 90, 28);
    controlsHint.text->lineSpacing = 1.25f;
    GameObject& resetBtn = kit.Button({.name = "ResetBtn", .parent = &controlsPanel, .sprite = "btn_small",
            .label = "reset", .y = -414, .w = 240, .h = 90, .size = 38});
    controls.BindButton(resetBtn, &ControlsPanel::PushResetBtn);
    // The close button in the panel's corner, a fingertip's tap area.
    GameObject& controlsClose = kit.Image("CloseBtn", &controlsPanel, "title_close", 272, 422, 88, 88);
    controlsClose.button.emplace();
    controls.BindButton(controlsClose, &ControlsPanel::PushCloseBtn);
    SetAction(controlsClose, ButtonAction::Back);
    controls.modal = &dialog.cover;
    controls.hint = &controlsHint;
    controls.idleText = kit.T("hint_idle");
    controls.waitingText = kit.T("hint_waiting");
    controls.refusedText = kit.T("hint_refused");
    // By PadControl.
    static const char* const kPadNames[] = {"pad_south", "pad_east", "pad_lt", "pad_rt", "pad_start",
                                             "pad_up", "pad_down", "pad_left", "pad_right"};
    for (size_t i = 0; i < controls.padNames.size(); ++i) controls.padNames[i] = kit.T(kPadNames[i]);
    return controls;
}

}  // namespace topple
