// The balance run: story bouts played headless, with no rendering, for
// every pairing the story ladder produces at every difficulty, so that a
// designer can see whether the characters and the difficulties are fair;
// and two-player bouts between random press scripts, to see whether either
// seat of the two-player match has an edge.
//
// The computer's side plays as in the story (its character from the stage,
// its decision rule, its tuning scaled by the difficulty). The human's side
// keeps the human's tuning, as in the story, and is played either by the
// computer's own decision rule (seen from the human's seat) or by a simple
// scripted player. A bout is one fresh game per seed: the same cell, policy
// and seed always give the same bout.
#pragma once

#include <array>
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

// --- Two-player fairness -------------------------------------------------------
//
// Two players following press scripts fight two-player bouts; a pair of
// scripts is played both ways round (A in seat 0 against B in seat 1, then
// B in seat 0 against A in seat 1), with the same seed, so that whatever
// the two scripts are worth counts the same for both seats, and a seat
// that wins more than half the bouts owes it to the seat.

// One press of a script: `gap` frames after the last one (0: in the next
// frame), the Attack or the Dodge button.
struct ScriptPress {
    int gap = 0;
    bool attack = true;
    bool operator==(const ScriptPress&) const = default;
};

// A player's presses, repeated for the whole bout, between frames as a
// person's are; a press the hand refuses (busy, recoiling, the fight not
// live) is lost. `character`: the fighter the player picked.
struct PressScript {
    int character = 0;
    std::vector<ScriptPress> presses;  // empty: the player never presses
    bool operator==(const PressScript&) const = default;
};

// The script of `seed`: 3 to 8 presses, each 0 to 60 frames after the last,
// two in three of them attacks, and one of the eight fighters.
PressScript RandomScript(uint64_t seed);

struct VersusBout {
    int winner = 0;  // 1: seat 0 (player 1), 2: seat 1 (player 2), 0: unfinished
    int frames = 0;  // frames played until the bout was decided
    std::array<int, 2> rounds{};        // round wins of each seat
    int timeUps = 0;                    // rounds decided by the judgement
    std::array<int, 2> fallsBack{};     // rounds a seat lost falling backward (pushed over)
    std::array<int, 2> fallsForward{};  // ... falling forward (its own lean)
    bool operator==(const VersusBout&) const = default;
};

// Plays one two-player bout from a fresh game with `seed`, until a seat has
// three round wins or `maxFrames` have passed; one at a time in a process,
// as PlayBout.
VersusBout PlayVersusBout(const PressScript& seat0, const PressScript& seat1, uint64_t seed, int maxFrames);

// Pair number `pair` (from 1): scripts A and B (seeds 2 pair - 1 and
// 2 pair) played both ways round with the game's seed `pair`.
struct FairnessPair {
    VersusBout straight;  // A in seat 0, B in seat 1
    VersusBout swapped;   // B in seat 0, A in seat 1
};
FairnessPair PlayFairnessPair(int pair, int maxFrames);

// The CSV of the fairness run: a header, then one line per bout.
std::string FairnessCsvHeader();
std::string FairnessCsvLine(int pair, bool swapped, const VersusBout& bout);

}  // namespace topple::balance
