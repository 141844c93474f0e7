#include "platform/app/virtual_pad.h"

#include <SDL.h>

namespace topple {

VirtualPad::~VirtualPad() { Detach(); }

bool VirtualPad::Attach(std::string& error, bool motors) {
    if (joystick_) return true;
    rumbles_.clear();
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual pad";
    if (motors) {
        desc.userdata = this;
        desc.Rumble = [](void* self, Uint16 strong, Uint16 light) {
            static_cast<VirtualPad*>(self)->rumbles_.push_back({strong, light});
            return 0;
        };
    }
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        error = SDL_GetError();
        return false;
    }
    joystick_ = SDL_JoystickOpen(index);
    if (!joystick_) {
        error = SDL_GetError();
        SDL_JoystickDetachVirtual(index);
        return false;
    }
    instance_ = SDL_JoystickInstanceID(joystick_);
    Hold(PadControl::LeftTrigger, false);
    Hold(PadControl::RightTrigger, false);
    return true;
}

void VirtualPad::Hold(PadControl control, bool down) {
    if (!joystick_) return;
    auto button = [&](SDL_GameControllerButton b) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); };
    auto axis = [&](SDL_GameControllerAxis a, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, a, down ? value : 0);
    };
    // A trigger's whole travel is the axis's whole range: at rest is its
    // lowest value, not 0 (which reads as half pulled).
    auto trigger = [&](SDL_GameControllerAxis a) { SDL_JoystickSetVirtualAxis(joystick_, a, down ? 32767 : -32768); };
    switch (control) {
        case PadControl::South: button(SDL_CONTROLLER_BUTTON_A); break;
        case PadControl::East: button(SDL_CONTROLLER_BUTTON_B); break;
        case PadControl::Start: button(SDL_CONTROLLER_BUTTON_START); break;
        case PadControl::Up: button(SDL_CONTROLLER_BUTTON_DPAD_UP); break;
        case PadControl::Down: button(SDL_CONTROLLER_BUTTON_DPAD_DOWN); break;
        // Left and Right share one axis, so letting go of either writes 0 and centres the stick,
        // even if the other was pushed last.
        case PadControl::Left: axis(SDL_CONTROLLER_AXIS_LEFTX, -32768); break;
        case PadControl::Right: axis(SDL_CONTROLLER_AXIS_LEFTX, 32767); break;
        case PadControl::LeftTrigger: trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT); break;
        case PadControl::RightTrigger: trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT); break;
    }
}

void VirtualPad::Detach() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    // Device indexes shift as pads come and go, so the device is found again by its instance id,
    // which stays the same.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance_) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    instance_ = -1;
}

}  // namespace topple
