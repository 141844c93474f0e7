// Whole story rounds played headless: both fighters driven by the
// computer's decision rule (the human's side by a pilot pressing the real
// Attack and Dodge buttons), no rendering. Reports simulated frames and
// rounds per second of one core.
#include <benchmark/benchmark.h>

#include "combat/computer_opponent.h"
#include "combat/enemy_hand.h"
#include "combat/player_hand.h"
#include "match/main_scene.h"
#include "platform/engine.h"
#include "state/shared_state.h"

namespace topple {
namespace {

// The human's side played by the computer's rule, seen in the mirror: the
// human's forward lean and the computer's backward tilt are angles just
// below 360.
class HumanPilot final : public Behaviour {
public:
    const char* ClassName() const override { return "HumanPilot"; }
    void Start() override {
        hand_ = engine().Find("Phand")->GetBehaviour<PlayerHand>();
        ownBody_ = engine().Find("PBody");
        otherBody_ = engine().Find("EBody");
        atk_ = engine().Find("AtkBtn");
        avoid_ = engine().Find("AvoidBtn");
    }
    void Update() override {
        const DecisionView view{Shared().Main.startFlag,
                                hand_->doing(),
                                hand_->damaging(),
                                NormalizeAngle(-otherBody_->LocalAngle()),
                                NormalizeAngle(-ownBody_->LocalAngle()),
                                360.f - hand_->tuning().rightRotate,
                                hand_->tuning().atkBody};
        switch (DecisionStep(delta_, 0, engine().time.deltaTime, view, engine().random)) {
            case ComputerMove::Attack:
                engine().PressButton(*atk_);
                break;
            case ComputerMove::Dodge:
                engine().PressButton(*avoid_);
                break;
            default:
                break;
        }
    }

private:
    PlayerHand* hand_ = nullptr;
    GameObject *ownBody_ = nullptr, *otherBody_ = nullptr, *atk_ = nullptr, *avoid_ = nullptr;
    float delta_ = 0;
};

void BM_HeadlessRounds(benchmark::State& state) {
    ResetSharedState();
    Shared().EnemyHand.Difficulty = static_cast<int>(state.range(0));
    EngineOptions o;
    o.seed = 2027;
    Engine engine(std::move(o));
    engine.RegisterScene("Main", [](Engine& e) {
        BuildMainScene(e);
        e.CreateObject("HumanPilot").AddBehaviour<HumanPilot>();
    });
    engine.LoadSceneNow("Main");
    const MainState& m = Shared().Main;
    int64_t frames = 0, humanRounds = 0, computerRounds = 0;
    int points1 = m.player1Point, points2 = m.player2Point;
    for (auto _ : state) {
        engine.Step();
        ++frames;
        // A round is scored in one frame; the bout result clears the points later.
        humanRounds += m.player1Point > points1;
        computerRounds += m.player2Point > points2;
        points1 = m.player1Point;
        points2 = m.player2Point;
        if ((frames & 1023) == 0) engine.audio.TakePlayed();  // a front end drains these
    }
    const double rounds = static_cast<double>(humanRounds + computerRounds);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["rounds_per_s"] = benchmark::Counter(rounds, benchmark::Counter::kIsRate);
    state.counters["frames_per_round"] = rounds > 0 ? static_cast<double>(frames) / rounds : 0;
    state.counters["human_round_share"] = rounds > 0 ? static_cast<double>(humanRounds) / rounds : 0;
}

}  // namespace
}  // namespace topple

BENCHMARK(topple::BM_HeadlessRounds)->Arg(1)->Arg(4)->Arg(5)->MinTime(2.0);
