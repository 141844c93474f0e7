// What the players feel: the fight's pulses and whose they are in the story,
// the two-player match and the tutorial; the player's switch; a felt fight
// is the same fight; and where a device sends a pulse (the phone's motor,
// the seat's pad, the page's gamepad behind a pad).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scene_world.h"
#include "frontends/common/pads.h"
#include "match/fight_hash.h"
#include "platform/hash.h"
#include "platform/web_haptics.h"

namespace topple::testing {
namespace {

using Felt = RecordingHaptics::Felt;
constexpr Felt kHitLeft{Pulse::Hit, Seat::Left}, kHitRight{Pulse::Hit, Seat::Right};
constexpr Felt kToppleLeft{Pulse::Topple, Seat::Left}, kToppleRight{Pulse::Topple, Seat::Right};

// The pulses of one moment in an order of their own: the two hands of one
// contact hear it in scene order.
std::vector<Felt> Sorted(std::vector<Felt> felt) {
    auto key = [](const Felt& f) { return static_cast<int>(f.pulse) * 3 + (f.seat ? SeatIndex(*f.seat) : 2); };
    std::sort(felt.begin(), felt.end(), [&](const Felt& a, const Felt& b) { return key(a) < key(b); });
    return felt;
}

std::string Describe(const std::vector<Felt>& felt) {
    std::string s;
    for (const Felt& f : felt)
        s += std::string(f.pulse == Pulse::Hit ? "Hit" : "Topple") + "/" +
             (f.seat ? (*f.seat == Seat::Left ? "left" : "right") : "none") + " ";
    return s.empty() ? "nothing" : s;
}

// What happens in a fight.
enum class Event {
    Contact,     // the right fighter swings into the left one's guard
    LeftFalls,   // the left fighter is tilted past its limit
    RightFalls,  // the right fighter is
};

struct FightCase {
    const char* what;
    Event event;
    std::vector<Felt> felt;
};

// Runs the event in a fight already on, two seconds of it, and gives what
// was felt. `leftPast`, `rightPast`: a body angle past each fighter's limit;
// `outOfReach` takes the right fighter where no hand reaches the other;
// `swing` sends the right fighter's glove into the left one's guard.
template <class World>
std::vector<Felt> FeltIn(World& w, Event event, float leftPast, float rightPast, void (*outOfReach)(World&),
                         void (*swing)(World&)) {
    RecordingHaptics& device = w.RecordHaptics();
    switch (event) {
        case Event::Contact: swing(w); break;
        case Event::LeftFalls:
            outOfReach(w);
            w.PBody().SetLocalAngle(leftPast);
            break;
        case Event::RightFalls:
            outOfReach(w);
            w.EBody().SetLocalAngle(rightPast);
            break;
    }
    w.Frames(120);
    return device.felt;
}

TEST(HapticsFight, TheStoryPlayerFeelsEveryHitOnTheirFighterAndEitherFightersFall) {
    const FightCase cases[] = {
        // A contact pushes both fighters; only the player's is anybody's.
        {"the computer swings into the player's guard", Event::Contact, {kHitLeft}},
        {"the player's fighter topples", Event::LeftFalls, {kToppleLeft}},
        {"the computer's fighter topples: the player's win", Event::RightFalls, {kToppleLeft}},
    };
    for (const FightCase& c : cases) {
        FightWorld w;
        w.LoadAndFight();
        w.Passive();
        const std::vector<Felt> felt = FeltIn<FightWorld>(
            w, c.event, w.P().tuning().leftRotate + 5, w.E().tuning().rightRotate - 5,
            [](FightWorld& f) { f.Obj("Enemy").localPosition.x = 5; }, [](FightWorld& f) { f.E().PushAtkBtn(); });
        EXPECT_EQ(felt, c.felt) << c.what << ": felt " << Describe(felt);
    }
}

TEST(HapticsFight, EachTwoPlayerSeatFeelsItsOwnFighterOnly) {
    const FightCase cases[] = {
        {"player 2 swings into player 1's guard: both are pushed", Event::Contact, {kHitLeft, kHitRight}},
        {"player 1's fighter topples", Event::LeftFalls, {kToppleLeft}},
        {"player 2's fighter topples", Event::RightFalls, {kToppleRight}},
    };
    for (const FightCase& c : cases) {
        VersusWorld w;
        // The bout's last round: the scene stays for the whole fall.
        w.S().player1Point = 2;
        w.S().player2Point = 2;
        w.LoadAndFight();
        const std::vector<Felt> felt = Sorted(FeltIn<VersusWorld>(
            w, c.event, 80, 80, [](VersusWorld& v) { v.Obj("Enemy").localPosition.y += 5; },
            [](VersusWorld& v) { ASSERT_TRUE(v.Press("P2AtkBtn")); }));
        EXPECT_EQ(felt, c.felt) << c.what << ": felt " << Describe(felt);
    }
}

TEST(HapticsFight, TheLearnerFeelsEachHitAndTheOpponentsFall) {
    TutoWorld w;
    w.Load(0);
    RecordingHaptics& device = w.RecordHaptics();
    // Two attacks fell the opponent at the first step; each contact pushes
    // the learner too.
    w.Until([&] { return w.Interactable("AtkBtn"); }, 200);
    ASSERT_TRUE(w.Press("AtkBtn"));
    ASSERT_TRUE(w.PressWhenFree("AtkBtn"));
    ASSERT_TRUE(w.Until([&] { return w.E().toppled(); }, 60));
    w.Frames(30);
    EXPECT_EQ(device.felt, (std::vector<Felt>{kHitLeft, kHitLeft, kToppleLeft})) << Describe(device.felt);
    // Struck by the opponent's glove.
    device.felt.clear();
    w.Load(0);
    w.P().OnTriggerEnter(w.Obj("Ehand"));
    EXPECT_EQ(device.felt, std::vector<Felt>{kHitLeft}) << Describe(device.felt);
}

TEST(HapticsSwitch, OffFeelsNothingAndOnAgainFeelsTheNextPulse) {
    FightWorld w;
    w.LoadAndFight();
    w.Passive();
    RecordingHaptics& device = w.RecordHaptics();
    w.engine->haptics.enabled = false;
    w.E().PushAtkBtn();  // into the player's guard
    w.Frames(40);
    ASSERT_TRUE(w.P().damaging() || w.PBody().LocalAngle() != 0) << "the player was hit";
    EXPECT_EQ(device.felt, std::vector<Felt>{}) << Describe(device.felt);
    w.engine->haptics.enabled = true;
    w.Obj("Enemy").localPosition.x = 5;
    w.PBody().SetLocalAngle(w.P().tuning().leftRotate + 5);
    w.Frames(2);
    EXPECT_EQ(device.felt, std::vector<Felt>{kToppleLeft}) << Describe(device.felt);
}

// A story bout against the computer, the human attacking every 40 frames:
// the checksum folded over every frame, and what was felt.
struct Bout {
    uint64_t hash;
    std::vector<Felt> felt;
};

Bout PlayStory(bool felt) {
    FightWorld w({.seed = 5});
    w.Load();
    RecordingHaptics* device = felt ? &w.RecordHaptics() : nullptr;
    Fnv1a folded;
    for (int f = 1; f <= 60 * 60; ++f) {
        if (f % 40 == 0 && w.engine->sceneName() == "Main") w.Press("AtkBtn");
        w.Frames(1);
        folded.U64(SessionChecksum(*w.engine));
    }
    return {folded.value(), device ? device->felt : std::vector<Felt>{}};
}

TEST(HapticsFight, AFeltFightIsTheSameFightAsAnUnfeltOne) {
    const Bout unfelt = PlayStory(false), felt = PlayStory(true);
    const auto count = [&](Pulse p) {
        return std::count_if(felt.felt.begin(), felt.felt.end(), [&](const Felt& f) { return f.pulse == p; });
    };
    ASSERT_GT(count(Pulse::Hit), 0) << "the bout had no hit on the player";
    ASSERT_GT(count(Pulse::Topple), 0) << "the bout had no fall";
    EXPECT_EQ(felt.hash, unfelt.hash);
}

// --- Where a device sends a pulse ----------------------------------------------

struct FakePhone final : PhoneMotor {
    bool present = true;
    std::vector<int>* vibrations;
    explicit FakePhone(std::vector<int>* v) : vibrations(v) {}
    bool Present() const override { return present; }
    void Vibrate(int ms) override { vibrations->push_back(ms); }
};

struct FakePads final : PadMotors {
    std::map<int, bool> motors;             // pad -> has motors
    std::vector<std::pair<int, PulseShape>>* rumbles;
    explicit FakePads(std::vector<std::pair<int, PulseShape>>* r) : rumbles(r) {}
    bool Rumbles(int pad) const override { return motors.count(pad) && motors.at(pad); }
    void Rumble(int pad, const PulseShape& shape) override { rumbles->push_back({pad, shape}); }
};

// A device of a phone (when there is one, with or without its motor) and
// three pads: 10 and 30 with motors, 20 without; `seatPads` says which sit where.
struct FakeDevice {
    std::vector<int> vibrations;
    std::vector<std::pair<int, PulseShape>> rumbles;
    std::unique_ptr<DeviceHaptics> haptics;
    FakeDevice(bool phone, bool phoneHasMotor, SeatPads seatPads) {
        auto motor = std::make_unique<FakePhone>(&vibrations);
        motor->present = phoneHasMotor;
        auto pads = std::make_unique<FakePads>(&rumbles);
        pads->motors = {{10, true}, {20, false}, {30, true}};
        haptics = std::make_unique<DeviceHaptics>(phone ? std::move(motor) : nullptr, std::move(pads),
                                                  std::move(seatPads));
    }
};

TEST(HapticsDevice, APulseGoesToThePhoneForEveryoneAndToItsSeatsPadIfItRumbles) {
    // Pad 10 sits left and rumbles, pad 20 sits right without motors, pad 30
    // waits for a seat and rumbles.
    const std::map<int, std::optional<Seat>> seats = {{10, Seat::Left}, {20, Seat::Right}, {30, std::nullopt}};
    struct Case {
        const char* what;
        bool phone, phoneHasMotor;
        std::optional<Seat> seat;
        Pulse pulse;
        std::vector<int> vibrations;
        std::vector<int> rumbledPads;
    } cases[] = {
        {"a phone, left's hit", true, true, Seat::Left, Pulse::Hit, {35}, {10}},
        {"a phone, right's topple", true, true, Seat::Right, Pulse::Topple, {170}, {}},
        {"a phone without a motor", true, false, Seat::Left, Pulse::Topple, {}, {10}},
        {"no phone, nobody's pulse: every seated pad", false, false, std::nullopt, Pulse::Hit, {}, {10}},
    };
    for (const Case& c : cases) {
        FakeDevice d(c.phone, c.phoneHasMotor, [&](std::optional<Seat> s) {
            std::vector<int> out;
            for (const auto& [pad, at] : seats)
                if (at && (!s || at == s)) out.push_back(pad);
            return out;
        });
        d.haptics->Play(c.pulse, c.seat);
        EXPECT_EQ(d.vibrations, c.vibrations) << c.what;
        std::vector<int> rumbled;
        for (const auto& [pad, shape] : d.rumbles) {
            rumbled.push_back(pad);
            EXPECT_EQ(shape.ms, ShapeOf(c.pulse).ms) << c.what;
            EXPECT_EQ(shape.strong, ShapeOf(c.pulse).strong) << c.what;
        }
        EXPECT_EQ(rumbled, c.rumbledPads) << c.what;
    }
}

TEST(HapticsDevice, CanVibrateWithAPhonesMotorOrASeatedPadThatRumbles) {
    struct Case {
        const char* what;
        bool phone, phoneHasMotor;
        std::vector<int> seated;
        bool can;
    } cases[] = {
        {"a phone with a motor", true, true, {}, true},
        {"a phone without one (iOS Safari)", true, false, {}, false},
        {"a seated pad with motors", false, false, {10}, true},
        {"a seated pad without", false, false, {20}, false},
        {"a pad with motors that waits for a seat", false, false, {}, false},
    };
    for (const Case& c : cases) {
        const std::vector<int> seated = c.seated;
        FakeDevice d(c.phone, c.phoneHasMotor, [seated](std::optional<Seat>) { return seated; });
        EXPECT_EQ(d.haptics->CanVibrate(), c.can) << c.what;
    }
    EXPECT_FALSE(DeviceHaptics(nullptr, nullptr, nullptr).CanVibrate()) << "no phone and no pads";
}

TEST(HapticsDevice, APulseOfASeatReachesThePadSeatedThereThroughTheGamePads) {
    VersusWorld w;
    GamePads pads;
    std::vector<std::pair<int, PulseShape>> rumbles;
    auto motors = std::make_unique<FakePads>(&rumbles);
    motors->motors = {{7, true}, {3, true}, {9, true}, {11, true}};
    w.engine->haptics.SetBackend(std::make_unique<DeviceHaptics>(
        nullptr, std::move(motors), [&](std::optional<Seat> s) { return pads.PadsOf(s); }));
    EXPECT_FALSE(w.engine->haptics.CanVibrate()) << "no pad yet";
    pads.Connect(*w.engine, 7);
    pads.Connect(*w.engine, 3);
    pads.Connect(*w.engine, 9);  // waits
    EXPECT_TRUE(w.engine->haptics.CanVibrate());
    w.engine->haptics.Play(Pulse::Hit, Seat::Right);
    w.engine->haptics.Play(Pulse::Topple, Seat::Left);
    pads.Disconnect(*w.engine, 7);
    w.engine->haptics.Play(Pulse::Topple, Seat::Left);  // nobody's pad sits there
    pads.Connect(*w.engine, 11);                       // takes the free seat
    w.engine->haptics.Play(Pulse::Topple, Seat::Left);
    w.engine->haptics.Play(Pulse::Hit, std::nullopt);  // every seated pad
    std::vector<int> rumbled;
    for (const auto& r : rumbles) rumbled.push_back(r.first);
    EXPECT_EQ(rumbled, (std::vector<int>{3, 7, 11, 3, 11})) << "pad 9 waits and feels nothing";
}

// The page's gamepads, as a test sets them.
struct FakePage final : PageGamepads {
    std::vector<int> connected;
    std::map<int, bool> actuators;
    std::vector<std::pair<int, int>>* played;  // index, ms
    explicit FakePage(std::vector<std::pair<int, int>>* p) : played(p) {}
    std::vector<int> Connected() const override { return connected; }
    bool Rumbles(int index) const override { return actuators.count(index) && actuators.at(index); }
    void Rumble(int index, const PulseShape& shape) override { played->push_back({index, shape.ms}); }
};

TEST(HapticsBrowser, APadConnectedIsThePagesLowestGamepadNotAlreadyAPad) {
    // Steps: the page's connected gamepads as the window loop tells of a pad
    // connected ('+') or dropped ('-'); afterwards each pad's index.
    struct Step {
        std::vector<int> page;
        char event;
        int pad;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::map<int, int> index;  // pad -> the page's index (-1: none)
    } cases[] = {
        {"two at the start, in order", {{{0, 1}, '+', 0}, {{0, 1}, '+', 1}}, {{0, 0}, {1, 1}}},
        {"the first unplugged and another plugged in takes its index",
         {{{0, 1}, '+', 0}, {{0, 1}, '+', 1}, {{1}, '-', 0}, {{0, 1}, '+', 2}},
         {{0, -1}, {1, 1}, {2, 0}}},
        {"one gone again before the loop heard of it", {{{}, '+', 5}}, {{5, -1}}},
        {"one at a time", {{{0}, '+', 0}, {{0, 1}, '+', 1}, {{0, 1, 2}, '+', 2}}, {{0, 0}, {1, 1}, {2, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> played;
        auto page = std::make_unique<FakePage>(&played);
        FakePage* p = page.get();
        BrowserPadMotors motors(std::move(page));
        for (const Step& s : c.steps) {
            p->connected = s.page;
            if (s.event == '+')
                motors.Connected(s.pad);
            else
                motors.Dropped(s.pad);
        }
        for (const auto& [pad, index] : c.index) EXPECT_EQ(motors.IndexOf(pad), index) << c.what << ": pad " << pad;
    }
}

TEST(HapticsBrowser, APadRumblesThroughItsOwnGamepadWhereThatHasAnActuator) {
    std::vector<std::pair<int, int>> played;
    auto page = std::make_unique<FakePage>(&played);
    page->connected = {0, 1};
    page->actuators = {{0, false}, {1, true}};
    BrowserPadMotors motors(std::move(page));
    motors.Connected(40);
    motors.Connected(41);
    EXPECT_FALSE(motors.Rumbles(40));
    EXPECT_TRUE(motors.Rumbles(41));
    EXPECT_FALSE(motors.Rumbles(42)) << "a pad never connected";
    motors.Rumble(41, ShapeOf(Pulse::Topple));
    EXPECT_EQ(played, (std::vector<std::pair<int, int>>{{1, ShapeOf(Pulse::Topple).ms}}));
}

}  // namespace
}  // namespace topple::testing
