/*
 * Plays story bouts by stepping the engine directly and adds up how they end. Each cell fixes
 * difficulty, stage and the two characters; PlayBout sets these in the shared state, runs the Main
 * scene until one side has two points or the frames run out, and returns the rounds. The human
 * side is driven either by the computer's own input or by a scripted player. Tally sums the bouts
 * of a cell, and CsvLine writes them under CsvHeader's columns. The shared state is global, so
 * bouts in one process must run one after another.
 */
#include "balance/balance.h"

#include <cinttypes>
#include <cstdio>

#include "combat/characters.h"
#include "combat/computer_opponent.h"
#include "combat/enemy_hand.h"
#include "combat/player_hand.h"
#include "combat/scripted_input.h"
#include "match/main_scene.h"
#include "platform/engine.h"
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

}  // namespace topple::balance
