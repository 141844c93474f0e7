// topple_balance: plays story bouts headless for the balance report and
// prints one CSV line per cell (scripts/balance runs one per core and
// draws the report). With --fairness it plays two-player bouts instead,
// pairs 1 to N of random press scripts each played both ways round, and
// prints one CSV line per bout; --slice then shares out the pairs.
//
//   topple_balance [--bouts N] [--slice I/N] [--policy rule|scripted]
//                  [--attack-every FRAMES] [--reaction FRAMES] [--max-frames FRAMES]
//                  [--no-header]
//   topple_balance --fairness [--pairs N] [--slice I/N] [--max-frames FRAMES] [--no-header]
#include <cstdio>
#include <cstdint>
#include <string>

#include "balance/balance.h"
#include "platform/text_checks.h"

namespace {

using namespace topple::balance;

int Usage(const char* why) {
    std::fprintf(stderr,
                 "topple_balance: %s\n"
                 "usage: topple_balance [--bouts N] [--slice I/N] [--policy rule|scripted]\n"
                 "                      [--attack-every FRAMES] [--reaction FRAMES] [--max-frames FRAMES]"
                 " [--no-header]\n"
                 "       topple_balance --fairness [--pairs N] [--slice I/N] [--max-frames FRAMES]"
                 " [--no-header]\n",
                 why);
    return 2;
}

// A whole number from `low` to `high`, digits only.
bool Number(const std::string& text, int low, int high, int& out) {
    uint64_t v = 0;
    // The upper bound goes to the parser and the lower one is checked here. Both bounds must be
    // non-negative, as the casts would turn a negative one into a huge limit. `out` is written
    // only on success.
    if (!topple::ParseDecimal(text, static_cast<uint64_t>(high), v) || v < static_cast<uint64_t>(low)) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int bouts = 4, pairs = 300, slice = 0, slices = 1;
    bool header = true, fairness = false;
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-header") {
            header = false;
            continue;
        }
        if (arg == "--fairness") {
            fairness = true;
            continue;
        }
        if (i + 1 >= argc) return Usage(("missing value after " + arg).c_str());
        const std::string value = argv[++i];
        if (arg == "--bouts") {
            if (!Number(value, 1, 100000, bouts)) return Usage("--bouts takes 1 to 100000");
        } else if (arg == "--pairs") {
            if (!Number(value, 1, 100000, pairs)) return Usage("--pairs takes 1 to 100000");
        } else if (arg == "--slice") {
            const size_t bar = value.find('/');
            if (bar == std::string::npos || !Number(value.substr(bar + 1), 1, 1024, slices) ||
                !Number(value.substr(0, bar), 0, slices - 1, slice))
                return Usage("--slice takes I/N with 0 <= I < N <= 1024");
        } else if (arg == "--policy") {
            if (!ParsePolicy(value, options.policy)) return Usage("--policy takes rule or scripted");
        } else if (arg == "--attack-every") {
            if (!Number(value, 1, 3600, options.attackEvery)) return Usage("--attack-every takes 1 to 3600");
        } else if (arg == "--reaction") {
            if (!Number(value, 0, 600, options.reaction)) return Usage("--reaction takes 0 to 600");
        } else if (arg == "--max-frames") {
            if (!Number(value, 60, 10000000, options.maxFrames)) return Usage("--max-frames takes 60 to 10000000");
        } else {
            return Usage(("unknown option " + topple::EscapeForMessage(arg)).c_str());
        }
    }
    if (fairness) {
        if (header) std::printf("%s\n", FairnessCsvHeader().c_str());
        for (int pair = 1 + slice; pair <= pairs; pair += slices) {
            const FairnessPair played = PlayFairnessPair(pair, options.maxFrames);
            std::printf("%s\n%s\n", FairnessCsvLine(pair, false, played.straight).c_str(),
                        FairnessCsvLine(pair, true, played.swapped).c_str());
            std::fflush(stdout);
        }
        return 0;
    }
    if (header) std::printf("%s\n", CsvHeader().c_str());
    for (const Cell& cell : Slice(LadderCells(), slice, slices)) {
        Tally tally;
        for (int seed = 1; seed <= bouts; ++seed) tally.Add(PlayBout(cell, options, static_cast<uint64_t>(seed)));
        std::printf("%s\n", CsvLine(options.policy, cell, tally).c_str());
        std::fflush(stdout);
    }
    return 0;
}
