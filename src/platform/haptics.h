// What a player feels: a phone's vibration motor, or a pad's rumble.
//
// The game asks for a pulse by what happened (a hit, a topple) and for
// whom; the device's backend decides how long and how strong it is and
// where it goes (the phone for everyone on it, or the seat's own pad).
// A device that cannot vibrate has no backend and feels nothing; the
// player's switch (`enabled`) silences every pulse.
#pragma once

#include <memory>
#include <optional>

#include "platform/actions.h"

namespace topple {

enum class Pulse { Hit, Topple };

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    // Whether anything here can vibrate now (a phone's motor, a pad that
    // rumbles). May change as pads come and go.
    virtual bool CanVibrate() const = 0;
    // `seat` is the fighter's player; empty for a pulse that is nobody's.
    virtual void Play(Pulse pulse, std::optional<Seat> seat) = 0;
};

class Haptics {
public:
    explicit Haptics(std::unique_ptr<HapticsBackend> backend = nullptr) : backend_(std::move(backend)) {}
    void SetBackend(std::unique_ptr<HapticsBackend> backend) { backend_ = std::move(backend); }
    bool CanVibrate() const { return backend_ && backend_->CanVibrate(); }
    // The player's switch; on until the game reads the stored setting.
    bool enabled = true;
    void Play(Pulse pulse, std::optional<Seat> seat) {
        if (enabled && backend_) backend_->Play(pulse, seat);
    }

private:
    std::unique_ptr<HapticsBackend> backend_;
};

}  // namespace topple
