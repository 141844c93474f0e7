#include "menus/controls_panel.h"

#include "platform/engine.h"
#include "presentation/save_notice.h"

namespace topple {

ControlsPanel::ControlsPanel() {
    RegisterHandler("PushControlsBtn", &ControlsPanel::PushControlsBtn);
    RegisterHandler("PushBindBtn", &ControlsPanel::PushBindBtn, -1);
    RegisterHandler("PushResetBtn", &ControlsPanel::PushResetBtn);
    RegisterHandler("PushCloseBtn", &ControlsPanel::PushCloseBtn);
}

void ControlsPanel::Start() { Show(); }

ControlsPanel::~ControlsPanel() {
    if (waiting_ >= 0 && engine().capture == this) engine().capture = nullptr;
}

void ControlsPanel::Wait(int row) {
    waiting_ = row;
    Engine& e = engine();
    if (row >= 0)
        e.capture = this;
    else if (e.capture == this)
        e.capture = nullptr;
}

void ControlsPanel::PushControlsBtn() {
    Wait(-1);
    refused_ = false;
    if (modal) modal->SetActive(true);
    Show();
}

void ControlsPanel::PushBindBtn(int action) {
    if (action < 0 || action >= kControlActions) return;
    Wait(waiting_ == action ? -1 : action);  // a second press of the row lets it be
    refused_ = false;
    Show();
}

void ControlsPanel::PushResetBtn() {
    Wait(-1);
    refused_ = false;
    Keep(DefaultControls());
}

void ControlsPanel::PushCloseBtn() {
    Wait(-1);
    if (modal) modal->SetActive(false);
}

bool ControlsPanel::TakeKey(const std::string& key) {
    if (waiting_ < 0) return false;
    if (key == "Escape") {
        Wait(-1);
        refused_ = false;
        Show();
        return true;
    }
    Controls c = CurrentControls(engine().store);
    if (!BindKey(c, static_cast<ControlAction>(waiting_), key)) {
        refused_ = true;
        Show();
        return true;
    }
    Wait(-1);
    refused_ = false;
    Keep(c);
    return true;
}

bool ControlsPanel::TakePad(PadControl control) {
    if (waiting_ < 0) return false;
    Controls c = CurrentControls(engine().store);
    if (!BindPad(c, static_cast<ControlAction>(waiting_), control)) {
        refused_ = true;
        Show();
        return true;
    }
    Wait(-1);
    refused_ = false;
    Keep(c);
    return true;
}

void ControlsPanel::Keep(const Controls& c) {
    // Storing comes before Show, which reads the bindings back.
    StoreControls(engine().store, c);
    SaveProgress(engine());
    Show();
}

void ControlsPanel::Show() {
    const Controls c = CurrentControls(engine().store);
    for (int i = 0; i < kControlActions; ++i) {
        const bool waits = i == waiting_;
        if (rows[i] && rows[i]->image) rows[i]->image->sprite = waits ? "controls_row_waiting" : "controls_row";
        if (keyTexts[i] && keyTexts[i]->text) keyTexts[i]->text->text = waits ? "..." : c.keys[i];
        if (padTexts[i] && padTexts[i]->text)
            padTexts[i]->text->text = waits ? "..." : padNames[static_cast<size_t>(c.pads[i])];
    }
    if (hint && hint->text) hint->text->text = refused_ ? refusedText : waiting_ >= 0 ? waitingText : idleText;
}

}  // namespace topple
