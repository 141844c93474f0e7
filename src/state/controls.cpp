#include "state/controls.h"

#include <vector>

#include "platform/store.h"

namespace topple {

namespace {

// Searched in both directions. Stored texts hold these names, so renaming one makes an older text
// fail ParseControls and brings back all the defaults.
constexpr struct {
    const char* name;
    PadControl control;
} kPadNames[] = {{"south", PadControl::South}, {"east", PadControl::East},   {"lt", PadControl::LeftTrigger},
                 {"rt", PadControl::RightTrigger}, {"start", PadControl::Start}, {"up", PadControl::Up},
                 {"down", PadControl::Down},   {"left", PadControl::Left},   {"right", PadControl::Right}};

// Empty parts are kept, so "a,,b" gives three and an empty text gives one; ParseControls relies on
// this to count fields.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(sep, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

bool SharePad(ControlAction a, ControlAction b) {
    const std::optional<Seat> sa = SeatOfAction(a), sb = SeatOfAction(b);
    return !sa || !sb || sa == sb;
}

}  // namespace

Controls DefaultControls() {
    Controls c;
    c.keys = {"Z", "X", "K", "L", "Escape"};
    c.pads = {PadControl::South, PadControl::East, PadControl::South, PadControl::East, PadControl::Start};
    return c;
}

std::optional<Seat> SeatOfAction(ControlAction a) {
    switch (a) {
        case ControlAction::P1Attack:
        case ControlAction::P1Dodge: return Seat::Left;
        case ControlAction::P2Attack:
        case ControlAction::P2Dodge: return Seat::Right;
        case ControlAction::Pause: return std::nullopt;
    }
    return std::nullopt;
}

ControlAction AttackOf(Seat seat) { return seat == Seat::Left ? ControlAction::P1Attack : ControlAction::P2Attack; }
ControlAction DodgeOf(Seat seat) { return seat == Seat::Left ? ControlAction::P1Dodge : ControlAction::P2Dodge; }

bool BindableKey(const std::string& key) {
    if (key.empty() || key.size() > 24 || key == "Escape") return false;
    // Bytes from 0x80 up are refused whether char is signed (negative, below 0x20) or unsigned
    // (above 0x7e).
    for (char ch : key)
        if (ch < 0x20 || ch > 0x7e || ch == ',' || ch == '|') return false;
    return true;
}

const char* PadControlName(PadControl c) {
    for (const auto& p : kPadNames)
        if (p.control == c) return p.name;
    return "south";
}

std::optional<PadControl> PadControlNamed(const std::string& name) {
    for (const auto& p : kPadNames)
        if (name == p.name) return p.control;
    return std::nullopt;
}

std::string FormatControls(const Controls& c) {
    std::string out;
    for (int i = 0; i < kControlActions; ++i) out += (i ? "," : "") + c.keys[i];
    out += '|';
    for (int i = 0; i < kControlActions; ++i) out += std::string(i ? "," : "") + PadControlName(c.pads[i]);
    return out;
}

std::optional<Controls> ParseControls(const std::string& text) {
    const std::vector<std::string> halves = Split(text, '|');
    if (halves.size() != 2) return std::nullopt;
    const std::vector<std::string> keys = Split(halves[0], ','), pads = Split(halves[1], ',');
    if (keys.size() != kControlActions || pads.size() != kControlActions) return std::nullopt;
    Controls c;
    for (int i = 0; i < kControlActions; ++i) {
        const auto action = static_cast<ControlAction>(i);
        // Escape is Pause's own default; every other key must be bindable.
        const bool escapeOk = action == ControlAction::Pause && keys[i] == "Escape";
        if (!escapeOk && !BindableKey(keys[i])) return std::nullopt;
        const std::optional<PadControl> pad = PadControlNamed(pads[i]);
        if (!pad) return std::nullopt;
        // Comparing with earlier actions only still covers every pair. Keys must differ across all
        // actions, pad controls only where SharePad holds, so south may serve both attacks.
        for (int j = 0; j < i; ++j) {
            if (keys[j] == keys[i]) return std::nullopt;
            if (c.pads[j] == *pad && SharePad(static_cast<ControlAction>(j), action)) return std::nullopt;
        }
        c.keys[i] = keys[i];
        c.pads[i] = *pad;
    }
    return c;
}

Controls LoadControls(const Store& store) {
    if (!store.HasKey(kControlsKey)) return DefaultControls();
    return ParseControls(store.GetString(kControlsKey, "")).value_or(DefaultControls());
}

const Controls& CurrentControls(const Store& store) {
    // The last text parsed and what it gave: the text is parsed again only
    // when the store holds another (the panel saved, a test or the
    // developer aids wrote it).
    static std::optional<std::string> read;
    static Controls current = DefaultControls();
    std::optional<std::string> now;
    if (store.HasKey(kControlsKey)) now = store.GetString(kControlsKey, "");
    if (now != read) {
        current = LoadControls(store);
        read = now;
    }
    return current;
}

void StoreControls(Store& store, const Controls& c) { store.SetString(kControlsKey, FormatControls(c)); }

bool BindKey(Controls& c, ControlAction a, const std::string& key) {
    if (!BindableKey(key)) return false;
    const int i = static_cast<int>(a);
    // Checked before anything changes. With Pause on Escape, asking for Z while an attack holds it
    // would hand Escape to that attack, so it is refused. A free key is accepted, and BindKey
    // cannot bring Escape back afterwards.
    for (int j = 0; j < kControlActions; ++j)
        if (j != i && c.keys[j] == key && !BindableKey(c.keys[i])) return false;  // Escape stays Pause's
    for (std::string& other : c.keys)
        if (other == key) other = c.keys[i];
    c.keys[i] = key;
    return true;
}

bool BindPad(Controls& c, ControlAction a, PadControl control) {
    const int i = static_cast<int>(a);
    int taken = -1;
    for (int j = 0; j < kControlActions; ++j)
        if (j != i && c.pads[j] == control && SharePad(static_cast<ControlAction>(j), a)) {
            // A swap with Pause, which both pads share, could clash on the other pad.
            if (SeatOfAction(a) != SeatOfAction(static_cast<ControlAction>(j))) return false;
            taken = j;
        }
    // Within one pad a control has one holder, so one swap is enough: player 1's attack moving
    // from south to east gives player 1's dodge south, and player 2's east stays.
    if (taken >= 0) c.pads[taken] = c.pads[i];
    c.pads[i] = control;
    return true;
}

}  // namespace topple
