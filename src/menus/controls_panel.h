// The title's controls panel (desktop and web, never in a phone's touch
// layout): one row per action with its key and pad control; a row's press
// waits for the next key or pad control and binds it (Escape cancels; a
// key or control another action has is swapped with it, or refused where a
// swap cannot be made), "Reset" restores the defaults. Every change is
// stored under "CONTROLS" and saved at once.
#pragma once

#include <array>
#include <string>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "state/controls.h"

namespace topple {

class Engine;
class GameObject;

// While a row waits, the panel is the engine's capture: the next key or
// pad control goes to it.
class ControlsPanel final : public Behaviour, public InputCapture {
public:
    ~ControlsPanel() override;
    const char* ClassName() const override { return "ControlsPanel"; }

    // Scene references.
    GameObject* modal = nullptr;                                     // the cover with the panel
    std::array<GameObject*, kControlActions> rows{};                 // each row's button
    std::array<GameObject*, kControlActions> keyTexts{};             // each row's key
    std::array<GameObject*, kControlActions> padTexts{};             // each row's pad control
    GameObject* hint = nullptr;                                      // what the panel waits for, or why it refused
    // Texts in the player's language, given by the panel's builder.
    std::string waitingText, refusedText, idleText;
    std::array<std::string, 9> padNames{};  // by PadControl

    ControlsPanel();
    void Start() override;

    void PushControlsBtn();
    void PushBindBtn(int action);
    void PushResetBtn();
    void PushCloseBtn();

    // The key or pad control the panel waits for (Escape cancels); true:
    // the panel took it.
    bool TakeKey(const std::string& key) override;
    bool TakePad(PadControl control) override;

    // The row waiting, or -1.
    int waiting() const { return waiting_; }

private:
    void Show();
    void Keep(const Controls& c);
    // A row starts or stops waiting (-1: none); the capture follows it.
    void Wait(int row);
    int waiting_ = -1;
    bool refused_ = false;
};

}  // namespace topple
