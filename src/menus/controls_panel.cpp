/*
 * Lets the player rebind controls one row at a time. waiting_ names the row that listens, and
 * TakeKey or TakePad ends the wait with a binding, or keeps it after a refusal. The bindings live
 * in the store, not in the panel: each change is made on a loaded copy and written by Keep, and
 * Show redraws from the store.
 */
#include "menus/controls_panel.h"

#include "platform/engine.h"
#include "state/save_data.h"

namespace topple {

void ControlsPanel::Awake() {
    RegisterHandler("PushControlsBtn", [this] { PushControlsBtn(); });
    // A press without a number becomes -1, which PushBindBtn ignores.
    RegisterHandler("PushBindBtn", [this](std::optional<int> a) { PushBindBtn(a.value_or(-1)); });
    RegisterHandler("PushResetBtn", [this] { PushResetBtn(); });
    RegisterHandler("PushCloseBtn", [this] { PushCloseBtn(); });
}

void ControlsPanel::Start() { Show(); }

ControlsPanel* ControlsPanel::Capturing(Engine& engine) {
    GameObject* title = engine.Find("Title");
    ControlsPanel* panel = title ? title->GetBehaviour<ControlsPanel>() : nullptr;
    // A panel that is closed or hidden by a parent does not capture, even if a row was left
    // waiting.
    if (!panel || panel->waiting_ < 0 || !panel->modal || !panel->modal->ActiveInHierarchy()) return nullptr;
    return panel;
}

void ControlsPanel::PushControlsBtn() {
    waiting_ = -1;
    refused_ = false;
    if (modal) modal->SetActive(true);
    Show();
}

void ControlsPanel::PushBindBtn(int action) {
    if (action < 0 || action >= kControlActions) return;
    waiting_ = waiting_ == action ? -1 : action;  // a second press of the row lets it be
    refused_ = false;
    Show();
}

void ControlsPanel::PushResetBtn() {
    waiting_ = -1;
    refused_ = false;
    Keep(DefaultControls());
}

void ControlsPanel::PushCloseBtn() {
    waiting_ = -1;
    if (modal) modal->SetActive(false);
}

bool ControlsPanel::TakeKey(const std::string& key) {
    if (waiting_ < 0) return false;
    // Tested before binding, so Escape cancels and cannot be bound here.
    if (key == "Escape") {
        waiting_ = -1;
        refused_ = false;
        Show();
        return true;
    }
    Controls c = LoadControls(engine().store);
    if (!BindKey(c, static_cast<ControlAction>(waiting_), key)) {
        // The copy is dropped and the row keeps waiting, so another key can be tried at once.
        refused_ = true;
        Show();
        return true;
    }
    waiting_ = -1;
    refused_ = false;
    Keep(c);
    return true;
}

bool ControlsPanel::TakePad(PadControl control) {
    if (waiting_ < 0) return false;
    Controls c = LoadControls(engine().store);
    if (!BindPad(c, static_cast<ControlAction>(waiting_), control)) {
        refused_ = true;
        Show();
        return true;
    }
    waiting_ = -1;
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
    const Controls c = LoadControls(engine().store);
    for (int i = 0; i < kControlActions; ++i) {
        const bool waits = i == waiting_;
        if (rows[i] && rows[i]->image) rows[i]->image->sprite = waits ? "controls_row_waiting" : "controls_row";
        if (keyTexts[i] && keyTexts[i]->text) keyTexts[i]->text->text = waits ? "..." : c.keys[i];
        if (padTexts[i] && padTexts[i]->text)
            padTexts[i]->text->text = waits ? "..." : padNames[static_cast<size_t>(c.pads[i])];
    }
    // A refusal leaves the row waiting, so it is tested first; otherwise the waiting text would
    // hide it.
    if (hint && hint->text) hint->text->text = refused_ ? refusedText : waiting_ >= 0 ? waitingText : idleText;
}

}  // namespace topple
