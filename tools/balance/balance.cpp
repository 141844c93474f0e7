#include "balance/balance.h"

#include <cinttypes>
#include <cstdio>

#include "combat/characters.h"
#include "combat/computer_opponent.h"
#include "combat/enemy_hand.h"
#include "combat/player_hand.h"
#include "combat/scripted_input.h"
#include "combat/vs_hands.h"
#include "match/main_scene.h"
#include "match/vs_scene.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "state/shared_state.h"

namespace topple::balance {

std::vector<Cell> LadderCells() {
    std::vector<Cell> cells;
    for (int difficulty = 1; difficulty <= 5; ++difficulty)
        for (int human = 0; human < kCharacterCount - 1; ++human)
            for (int stage = 1; stage <= 8; ++stage)
                cells.push_back({difficulty, stage, human, StoryOpponent(stage, human)});
    return cells;
}

// Deals the cells out in turn: slice 1 of 3 gets cells 1, 4, 7 and so on. Slices 0 to slices - 1
// together cover every cell once. `slices` must be at least 1, as a step of 0 would never reach
// the end.
std::vector<Cell> Slice(const std::vector<Cell>& cells, int slice, int slices) {
    std::vector<Cell> mine;
    for (size_t i = static_cast<size_t>(slice); i < cells.size(); i += static_cast<size_t>(slices))
        mine.push_back(cells[i]);
    return mine;
}

const char* PolicyName(Policy policy) { return policy == Policy::Rule ? "rule" : "scripted"; }

// On an unknown name `policy` is left untouched, so the caller keeps what it had.
bool ParsePolicy(const std::string& text, Policy& policy) {
    if (text == "rule") {
        policy = Policy::Rule;
        return true;
    }
    if (text == "scripted") {
        policy = Policy::Scripted;
        return true;
    }
    return false;
}

namespace {

// The scripted player, deciding between frames as a person would from what
// the last frame showed: an attack every `attackEvery` frames of fighting,
// and a dodge `reaction` frames after the opponent's swing became active.
// Its presses go through the hand's input step; one the hand refuses
// (busy, recoiling) is lost.
class ScriptedPlayer {
public:
    explicit ScriptedPlayer(const Options& o) : attackEvery_(o.attackEvery), reaction_(o.reaction) {}

    void NewRound() {
        sinceAttack_ = 0;
        dodgeIn_ = -1;
        swingWas_ = false;
    }

    void BetweenFrames(ScriptedInput& input) {
        input.Clear();
        if (!Shared().Main.startFlag) return;
        const bool swing = Shared().EnemyHand.attacking;
        // Only the start of a swing sets the countdown, not each frame of it. With a reaction of 2
        // the dodge is queued two calls after the swing was first seen; with 0, in the same call.
        if (swing && !swingWas_) dodgeIn_ = reaction_;
        swingWas_ = swing;
        if (dodgeIn_ >= 0) {
            if (dodgeIn_ == 0) input.Queue(HandAction::Dodge);
            --dodgeIn_;
            // While a dodge is pending the attack count stands still, so attacks come later in a
            // round with many swings.
            return;
        }
        if (++sinceAttack_ >= attackEvery_) {
            input.Queue(HandAction::Attack);
            sinceAttack_ = 0;
        }
    }

private:
    int attackEvery_, reaction_;
    int sinceAttack_ = 0;
    int dodgeIn_ = -1;
    bool swingWas_ = false;
};

}  // namespace

Bout PlayBout(const Cell& cell, const Options& options, uint64_t seed) {
    // Has to come before the cell's values are written, or it would wipe them.
    ResetSharedState();
    SharedState& s = Shared();
    s.EnemyHand.Difficulty = cell.difficulty;
    s.Main.stageCount = cell.stage;
    s.PlayerSelect.selectedPlayer = cell.human;

    EngineOptions o;
    o.seed = seed;
    Engine engine(std::move(o));

    // The human's side: one input for the whole bout, fresh every round as
    // the computer's is (its hand is made anew with each load of the scene).
    ComputerInput rule;
    ScriptedInput scripted;
    ScriptedPlayer player(options);
    // The cast gives both branches a common type; pointers to two different derived classes do not
    // convert to each other.
    HandInput* input = options.policy == Policy::Rule ? static_cast<HandInput*>(&rule) : &scripted;
    // Runs again at each load of Main, once a round. The hand is new each time and has to be given
    // the input again, and the counters of the last round are cleared.
    engine.RegisterScene("Main", [&](Engine& e) {
        BuildMainScene(e);
        rule.delta = 0;
        scripted.Clear();
        player.NewRound();
        if (GameObject* hand = e.FindIncludingInactive("Phand"))
            if (auto* p = hand->GetBehaviour<PlayerHand>()) p->SetInput(input);
    });
    // Where a decided bout leads; the bout ends before that.
    engine.RegisterScene("Title", [](Engine&) {});
    engine.RegisterScene("Hub", [](Engine&) {});
    engine.LoadSceneNow("Main");

    Bout bout;
    // A reference, so it follows the score as the engine steps; the two ints below are copies to
    // compare it with.
    const MainState& m = s.Main;
    int points1 = m.player1Point, points2 = m.player2Point;
    int live = 0;
    for (int f = 1; f <= options.maxFrames; ++f) {
        // Queued before the step, so that the hand can read the press in this very frame.
        if (options.policy == Policy::Scripted) player.BetweenFrames(scripted);
        engine.Step();
        // Every 1024 frames the list of played sounds is taken and dropped, which keeps it from
        // growing through a long bout.
        if ((f & 1023) == 0) engine.audio.TakePlayed();  // nobody listens
        if (m.startFlag) ++live;
        if (m.player1Point == points1 && m.player2Point == points2) continue;
        // A round is scored in the frame its `Lose` begins.
        Round r;
        r.winner = m.player1Point > points1 ? 1 : 2;
        r.fightFrames = live;
        const GameObject* ph = engine.FindIncludingInactive("Phand");
        const GameObject* eh = engine.FindIncludingInactive("Ehand");
        // Read in the scoring frame, while the hands that fought the round still exist. If neither
        // has toppled, the round ended on time.
        const bool fell = (ph && ph->GetBehaviour<PlayerHand>()->toppled()) ||
                          (eh && eh->GetBehaviour<EnemyHand>()->toppled());
        r.timeUp = !fell;
        bout.rounds.push_back(r);
        live = 0;
        points1 = m.player1Point;
        points2 = m.player2Point;
        if (points1 >= 2 || points2 >= 2) {
            bout.winner = points1 >= 2 ? 1 : 2;
            bout.frames = f;
            break;
        }
    }
    // Winner 0 marks a bout stopped by the frame limit; Tally counts it as unfinished.
    if (bout.winner == 0) bout.frames = options.maxFrames;
    return bout;
}

void Tally::Add(const Bout& bout) {
    ++bouts;
    // Each comparison adds 0 or 1, so the two win counts and `unfinished` always sum to `bouts`.
    humanWins += bout.winner == 1;
    computerWins += bout.winner == 2;
    unfinished += bout.winner == 0;
    for (const Round& r : bout.rounds) {
        ++rounds;
        humanRounds += r.winner == 1;
        roundFrames += r.fightFrames;
        timeUps += r.timeUp;
    }
}

std::string CsvHeader() {
    return "policy,difficulty,stage,human,opponent,bouts,human_wins,computer_wins,unfinished,rounds,human_rounds,"
           "round_frames,time_ups";
}

// The arguments must keep the order of CsvHeader's columns. The longest line, with every number at
// full width, is about 160 characters and fits the buffer.
std::string CsvLine(Policy policy, const Cell& c, const Tally& t) {
    char line[256];
    std::snprintf(line, sizeof line, "%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%" PRId64 ",%d", PolicyName(policy),
                  c.difficulty, c.stage, c.human, c.opponent, t.bouts, t.humanWins, t.computerWins, t.unfinished,
                  t.rounds, t.humanRounds, t.roundFrames, t.timeUps);
    return line;
}

// --- Two-player fairness -----------------------------------------------------------

PressScript RandomScript(uint64_t seed) {
    // A source of its own, apart from the games' seeds 1, 2, 3 ...
    Random r(seed ^ 0x5c1e7a11f00dull);
    PressScript script;
    script.character = r.Range(0, kCharacterCount - 1);
    const int n = r.Range(3, 9);
    for (int i = 0; i < n; ++i) {
        ScriptPress p;
        p.gap = r.Range(0, 61);
        p.attack = r.Range(0, 3) != 0;
        script.presses.push_back(p);
    }
    return script;
}

namespace {

// A script being played: which press is next and how long until it.
class Presser {
public:
    explicit Presser(const PressScript& s) : s_(s), wait_(s.presses.empty() ? -1 : s.presses[0].gap) {}
    // The press due before this frame, if any: 1 Attack, 2 Dodge, 0 none.
    int Due() {
        if (wait_ < 0) return 0;
        if (wait_ > 0) {
            --wait_;
            return 0;
        }
        const bool attack = s_.presses[next_].attack;
        next_ = (next_ + 1) % s_.presses.size();
        wait_ = s_.presses[next_].gap;
        return attack ? 1 : 2;
    }

private:
    const PressScript& s_;
    size_t next_ = 0;
    int wait_;
};

}  // namespace

VersusBout PlayVersusBout(const PressScript& seat0, const PressScript& seat1, uint64_t seed, int maxFrames) {
    ResetSharedState();
    SharedState& s = Shared();
    s.PlayerSelect.selectedP1Num = seat0.character;
    s.PlayerSelect.selectedP2Num = seat1.character;

    EngineOptions o;
    o.seed = seed;
    Engine engine(std::move(o));
    RegisterVersusScene(engine);
    // Where a decided or abandoned bout leads; the bout ends before that.
    engine.RegisterScene("PlayerSelect", [](Engine&) {});
    engine.RegisterScene("Title", [](Engine&) {});
    engine.LoadSceneNow("VSMode");

    static const char* const kButtons[2][2] = {{"P1AtkBtn", "P1AvoidBtn"}, {"P2AtkBtn", "P2AvoidBtn"}};
    Presser pressers[2] = {Presser(seat0), Presser(seat1)};
    VersusBout bout;
    const VSMainState& m = s.VSMain;
    int points[2] = {m.player1Point, m.player2Point};
    for (int f = 1; f <= maxFrames; ++f) {
        for (int seat = 0; seat < 2; ++seat)
            if (const int due = pressers[seat].Due())
                if (GameObject* button = engine.Find(kButtons[seat][due - 1])) engine.PressButton(*button);
        engine.Step();
        if ((f & 1023) == 0) engine.audio.TakePlayed();  // nobody listens
        if (m.player1Point == points[0] && m.player2Point == points[1]) continue;
        // A round is scored in the frame its `Lose` begins: the loser has
        // toppled then, or the judgement decided it.
        const int loser = m.player1Point > points[0] ? 1 : 0;
        ++bout.rounds[static_cast<size_t>(1 - loser)];
        const GameObject* hand = engine.FindIncludingInactive(loser == 0 ? "Phand" : "Ehand");
        const HandCore* h = hand ? hand->GetBehaviour<HandCore>() : nullptr;
        if (h && h->toppled()) {
            // A left tilt is seat 0's backward tilt and seat 1's forward lean.
            const bool leftTilt = h->BodyAngle() < 180;
            const bool backward = leftTilt == (loser == 0);
            ++(backward ? bout.fallsBack : bout.fallsForward)[static_cast<size_t>(loser)];
        } else {
            ++bout.timeUps;
        }
        points[0] = m.player1Point;
        points[1] = m.player2Point;
        if (points[0] >= 3 || points[1] >= 3) {
            bout.winner = points[0] >= 3 ? 1 : 2;
            bout.frames = f;
            break;
        }
    }
    if (bout.winner == 0) bout.frames = maxFrames;
    return bout;
}

FairnessPair PlayFairnessPair(int pair, int maxFrames) {
    const uint64_t n = static_cast<uint64_t>(pair);
    const PressScript a = RandomScript(2 * n - 1), b = RandomScript(2 * n);
    return {PlayVersusBout(a, b, n, maxFrames), PlayVersusBout(b, a, n, maxFrames)};
}

std::string FairnessCsvHeader() {
    return "pair,swapped,winner,frames,seat0_rounds,seat1_rounds,time_ups,seat0_falls_back,seat0_falls_forward,"
           "seat1_falls_back,seat1_falls_forward";
}

std::string FairnessCsvLine(int pair, bool swapped, const VersusBout& b) {
    char line[160];
    std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", pair, swapped ? 1 : 0, b.winner, b.frames,
                  b.rounds[0], b.rounds[1], b.timeUps, b.fallsBack[0], b.fallsForward[0], b.fallsBack[1],
                  b.fallsForward[1]);
    return line;
}

}  // namespace topple::balance
