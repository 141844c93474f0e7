#include "platform/haptics.h"

namespace topple {

bool DeviceHaptics::CanVibrate() const {
    if (phone_ && phone_->Present()) return true;
    if (!pads_ || !seatPads_) return false;
    for (int pad : seatPads_(std::nullopt))
        if (pads_->Rumbles(pad)) return true;
    return false;
}

void DeviceHaptics::Play(Pulse pulse, std::optional<Seat> seat) {
    const PulseShape shape = ShapeOf(pulse);
    if (phone_ && phone_->Present()) phone_->Vibrate(shape.ms);
    if (!pads_ || !seatPads_) return;
    for (int pad : seatPads_(seat))
        if (pads_->Rumbles(pad)) pads_->Rumble(pad, shape);
}

}  // namespace topple
