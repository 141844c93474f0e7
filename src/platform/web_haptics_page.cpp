// The page's side of web_haptics.h.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/web_haptics.h"

namespace topple {

namespace {

EM_JS(int, topple_pad_count, (), {
    var pads = (navigator.getGamepads && navigator.getGamepads()) || [];
    return pads.length | 0;
});

EM_JS(int, topple_pad_connected, (int index), {
    var pads = (navigator.getGamepads && navigator.getGamepads()) || [];
    var p = pads[index];
    return p && p.connected ? 1 : 0;
});

EM_JS(int, topple_pad_rumbles, (int index), {
    var pads = (navigator.getGamepads && navigator.getGamepads()) || [];
    var p = pads[index];
    var a = p && p.connected && p.vibrationActuator;
    if (!a || typeof a.playEffect !== 'function') return 0;
    // Older actuators name their one kind; newer ones list what they play.
    if (Array.isArray(a.effects)) return a.effects.indexOf('dual-rumble') >= 0 ? 1 : 0;
    return !a.type || a.type === 'dual-rumble' ? 1 : 0;
});

EM_JS(void, topple_pad_rumble, (int index, int ms, double strong, double light), {
    var pads = (navigator.getGamepads && navigator.getGamepads()) || [];
    var p = pads[index];
    var a = p && p.connected && p.vibrationActuator;
    if (!a || typeof a.playEffect !== 'function') return;
    try {
        var played = a.playEffect('dual-rumble', {startDelay: 0, duration: ms, strongMagnitude: strong,
                                                  weakMagnitude: light});
        // A pulse cut short by the next one is no failure.
        if (played && typeof played.catch === 'function') played.catch(function() {});
    } catch (e) {
    }
});

EM_JS(int, topple_vibration_present, (), { return typeof navigator.vibrate === 'function' ? 1 : 0; });

EM_JS(void, topple_vibrate, (int ms), {
    try {
        navigator.vibrate(ms);
    } catch (e) {
    }
});

class Gamepads final : public PageGamepads {
public:
    std::vector<int> Connected() const override {
        std::vector<int> out;
        const int n = topple_pad_count();
        for (int i = 0; i < n; ++i)
            if (topple_pad_connected(i)) out.push_back(i);
        return out;
    }
    bool Rumbles(int index) const override { return topple_pad_rumbles(index) != 0; }
    void Rumble(int index, const PulseShape& shape) override {
        topple_pad_rumble(index, shape.ms, shape.strong, shape.light);
    }
};

class Vibration final : public PhoneMotor {
public:
    bool Present() const override { return topple_vibration_present() != 0; }
    void Vibrate(int ms) override { topple_vibrate(ms); }
};

}  // namespace

std::unique_ptr<PageGamepads> MakePageGamepads() { return std::make_unique<Gamepads>(); }
std::unique_ptr<PhoneMotor> MakePageVibration() { return std::make_unique<Vibration>(); }

}  // namespace topple
#endif  // __EMSCRIPTEN__
