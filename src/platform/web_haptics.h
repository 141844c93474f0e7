// Haptics in the browser: the Vibration API (`navigator.vibrate(ms)`) for a
// phone's motor, where the browser has it (iOS Safari has none), and the
// Gamepad API's `vibrationActuator.playEffect('dual-rumble', ...)` for a
// pad that has one; the browser build's SDL has no rumble of its own.
//
// SDL names a browser pad by an id of its own, counted up at each connection,
// and never says which of the page's gamepads (`navigator.getGamepads()[i]`)
// it is. The browser gives a new pad the lowest free index, and SDL reports
// the pads of one moment in the order of their indices, so a pad the window
// loop reports connected is the page's lowest connected gamepad that no
// connected pad already is.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/haptics.h"

namespace topple {

// The page's gamepads, by their index in `navigator.getGamepads()`.
class PageGamepads {
public:
    virtual ~PageGamepads() = default;
    // The indices of the gamepads connected now, lowest first.
    virtual std::vector<int> Connected() const = 0;
    // Whether the gamepad has a vibration actuator that plays 'dual-rumble'.
    virtual bool Rumbles(int index) const = 0;
    virtual void Rumble(int index, const PulseShape& shape) = 0;
};

class BrowserPadMotors final : public PadMotors {
public:
    explicit BrowserPadMotors(std::unique_ptr<PageGamepads> page) : page_(std::move(page)) {}

    // The window loop's pad connected or dropped.
    void Connected(int pad);
    void Dropped(int pad) { index_.erase(pad); }
    // The page's index of the pad, or -1 when it is none of them.
    int IndexOf(int pad) const;

    bool Rumbles(int pad) const override;
    void Rumble(int pad, const PulseShape& shape) override;

private:
    std::unique_ptr<PageGamepads> page_;
    std::map<int, int> index_;  // the window loop's pad -> the page's index
};

// The page's own (emscripten builds only).
std::unique_ptr<PageGamepads> MakePageGamepads();
std::unique_ptr<PhoneMotor> MakePageVibration();

}  // namespace topple
