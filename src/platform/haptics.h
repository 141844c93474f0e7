// What a player feels: a phone's vibration motor, or a pad's rumble.
//
// The game asks for a pulse by what happened (a hit, a topple) and for
// whom; the device's backend decides how long and how strong it is and
// where it goes (the phone for everyone on it, or the seat's own pad).
// A device that cannot vibrate has no backend and feels nothing; the
// player's switch (`enabled`) silences every pulse.
//
// Pulses are presentation, like sounds: asking for one never changes the
// fight, and a replay, which plays the fight again, pulses as its game did.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/actions.h"

namespace topple {

enum class Pulse { Hit, Topple };

// How a pulse feels, on every device. A pad has two motors: the heavy,
// low-frequency one (`strong`) and the light, high-frequency one (`light`),
// each from 0 to 1; a phone's motor only has a length.
struct PulseShape {
    int ms;
    float strong;
    float light;
};

// A hit is a short tap, mostly the light motor; a topple a long, heavy
// rumble, the loss or the win of a round.
constexpr PulseShape ShapeOf(Pulse pulse) {
    constexpr PulseShape kShapes[] = {
        /* Hit    */ {35, 0.25f, 0.55f},
        /* Topple */ {170, 1.f, 0.7f},
    };
    return kShapes[static_cast<int>(pulse)];
}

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

// The pads of a seat, by the ids the window loop gives them: the seat's own
// pad (none while nobody's pad sits there), or for no seat every seated pad.
using SeatPads = std::function<std::vector<int>(std::optional<Seat>)>;

// The motors of the pads, by the window loop's pad ids.
class PadMotors {
public:
    virtual ~PadMotors() = default;
    virtual bool Rumbles(int pad) const = 0;
    virtual void Rumble(int pad, const PulseShape& shape) = 0;
};

// A phone's own vibration motor.
class PhoneMotor {
public:
    virtual ~PhoneMotor() = default;
    virtual bool Present() const = 0;
    virtual void Vibrate(int ms) = 0;
};

// A device's haptics: the phone's motor (if it has one) for every pulse, as
// everyone playing holds the one phone, and the seat's own pad for a
// seat's pulse (every seated pad for a pulse that is nobody's). A pad that
// waits for a seat feels nothing.
class DeviceHaptics final : public HapticsBackend {
public:
    DeviceHaptics(std::unique_ptr<PhoneMotor> phone, std::unique_ptr<PadMotors> pads, SeatPads seatPads)
        : phone_(std::move(phone)), pads_(std::move(pads)), seatPads_(std::move(seatPads)) {}

    bool CanVibrate() const override;
    void Play(Pulse pulse, std::optional<Seat> seat) override;

    PadMotors* padMotors() const { return pads_.get(); }

private:
    std::unique_ptr<PhoneMotor> phone_;  // none: not a phone
    std::unique_ptr<PadMotors> pads_;    // none: no pads here
    SeatPads seatPads_;
};

}  // namespace topple
