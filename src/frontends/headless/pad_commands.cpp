// The headless command for gamepads: `pad connect ID`, `pad drop ID` and
// `pad press ID CONTROL`, the events a window loop hands over, so scripts and
// tests play with pads as a player would. Each answers the pad's seat and
// the button the focus ring marks.
#include <nlohmann/json.hpp>

#include "frontends/common/pads.h"
#include "frontends/headless/protocol.h"

namespace topple {

namespace {
using json = nlohmann::ordered_json;

// A pad's seat as the protocol numbers it: 1 (left), 2 (right), 0 (none).
int SeatNumber(std::optional<Seat> seat) { return seat ? SeatIndex(*seat) + 1 : 0; }

bool ControlNamed(const std::string& name, PadControl& c) {
    static const struct {
        const char* name;
        PadControl control;
    } kControls[] = {{"south", PadControl::South}, {"east", PadControl::East},   {"lt", PadControl::LeftTrigger},
                     {"rt", PadControl::RightTrigger}, {"start", PadControl::Start}, {"up", PadControl::Up},
                     {"down", PadControl::Down},   {"left", PadControl::Left},   {"right", PadControl::Right}};
    for (const auto& k : kControls)
        if (name == k.name) {
            c = k.control;
            return true;
        }
    return false;
}

bool PadId(const std::string& text, int& id) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    id = std::stoi(text);
    return true;
}
}  // namespace

void AddPadCommands(HeadlessSession& session, Engine& engine, GamePads& pads) {
    Engine& e = engine;
    session.AddCommand("pad", [&e, &pads](const std::vector<std::string>& a, const std::string&) {
        const char* usage = "pad needs connect ID, drop ID or press ID south|east|lt|rt|start|up|down|left|right "
                            "(ID 0 to 9999)";
        int id = 0;
        if (a.size() < 2 || !PadId(a[1], id)) return ErrorAnswer(usage);
        PadEvent ev;
        ev.pad = id;
        if (a[0] == "connect" && a.size() == 2) {
            ev.kind = PadEvent::Kind::Connected;
        } else if (a[0] == "drop" && a.size() == 2) {
            ev.kind = PadEvent::Kind::Disconnected;
        } else if (a[0] == "press" && a.size() == 3 && ControlNamed(a[2], ev.control)) {
            ev.kind = PadEvent::Kind::Pressed;
        } else {
            return ErrorAnswer(usage);
        }
        pads.Handle(e, ev);
        const GameObject* focus = pads.Focused(e);
        json j = {{"ok", true}, {"seat", SeatNumber(pads.SeatOf(id))}, {"focus", focus ? json(focus->name()) : json(nullptr)}};
        return j.dump();
    });
}

}  // namespace topple
