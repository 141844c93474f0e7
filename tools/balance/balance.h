// The balance run: story bouts played headless, with no rendering, for
// every pairing the story ladder produces at every difficulty, so that a
// designer can see whether the characters and the difficulties are fair.
//
// The computer's side plays as in the story (its character from the stage,
// its decision rule, its tuning scaled by the difficulty). The human's side
// keeps the human's tuning, as in the story, and is played either by the
// computer's own decision rule (seen from the human's seat) or by a simple
// scripted player. A bout is one fresh game per seed: the same cell, policy
// and seed always give the same bout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace topple::balance {

// One cell of the report: a difficulty, and a stage of the ladder for a
// human character, which decides the computer's character.
struct Cell {
    int difficulty;  // 1..5
    int stage;       // 1..8 (8: the untimed extra stage)
    int human;       // 0..7
    int opponent;    // the ladder's computer character for stage and human
    bool operator==(const Cell&) const = default;
};

// Every cell: difficulties 1 to 5, human characters 0 to 7, stages 1 to 8,
// in that nesting order.
std::vector<Cell> LadderCells();

// Cells number `slice`, `slice + slices`, ... of `cells` (0 <= slice < slices).
std::vector<Cell> Slice(const std::vector<Cell>& cells, int slice, int slices);

enum class Policy {
    Rule,      // the computer's decision rule on the human's hand
    Scripted,  // attack every few frames, dodge the opponent's swings
};
const char* PolicyName(Policy policy);
// "rule" or "scripted"; false for anything else.
bool ParsePolicy(const std::string& text, Policy& policy);

struct Options {
    Policy policy = Policy::Rule;
    // The scripted player: frames of fighting between its attacks, and its
    // reaction, in frames, from the opponent's swing becoming active to its
    // dodge.
    int attackEvery = 40;
    int reaction = 6;
    // A bout still undecided after this many frames counts as unfinished
    // (the extra stage has no timer).
    int maxFrames = 60 * 60 * 10;
};

struct Round {
    int winner = 0;       // 1: the human, 2: the computer
    int fightFrames = 0;  // frames the fight was live
    bool timeUp = false;  // decided by the time-up judgement
    bool operator==(const Round&) const = default;
};

struct Bout {
    int winner = 0;  // 1: the human, 2: the computer, 0: unfinished
    int frames = 0;  // frames played until the bout was decided
    std::vector<Round> rounds;
    bool operator==(const Bout&) const = default;
};

// Plays one bout from a fresh game with `seed`. The shared game state is
// process-wide: bouts run one at a time in a process.
Bout PlayBout(const Cell& cell, const Options& options, uint64_t seed);

// A cell's bouts summed.
struct Tally {
    int bouts = 0;
    int humanWins = 0;
    int computerWins = 0;
    int unfinished = 0;
    int rounds = 0;
    int humanRounds = 0;
    int64_t roundFrames = 0;  // fight frames of every decided round
    int timeUps = 0;
    void Add(const Bout& bout);
};

// The CSV the tool prints: a header, then one line per cell.
std::string CsvHeader();
std::string CsvLine(Policy policy, const Cell& cell, const Tally& tally);

}  // namespace topple::balance
