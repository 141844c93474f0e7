// The match core: what every match of the game does with its two hands,
// told once. A match controller (the story's `Main`, the two-player match,
// the tutorial) is the behaviour of its match scene and supplies only what
// differs: its shared counters, its rules, and the hooks below.
//
// The core runs the round: the intro (`RoundText`), the timer, pause,
// resume and giving up, the time-up judgement (`TimeUp`), and what a lost
// round means (`Lose`, run by the losing hand as its own sequence): the
// point, the winner's banner, victory pose and mark, and either the next
// round (the match scene reloaded) or the bout result. The time runs out
// with a whistle, and the judgement shows the counts it weighs. A bout's first round starts
// with both action counts at 0, so a judgement never weighs presses of an
// earlier bout.
//
// The hands reach the match through HandMatch; the match reaches the hands
// through `hands`, wired where the scene is built.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "combat/hand_core.h"
#include "platform/behaviour.h"

namespace topple {

// The values of a match that outlive its scene (one load per round).
struct MatchCounters {
    bool* startFlag = nullptr;     // fighting is allowed
    int* roundCount = nullptr;     // rounds started in this bout
    int* player1Point = nullptr;   // round wins of seat 0
    int* player2Point = nullptr;   // round wins of seat 1
    std::array<int*, 2> judgeCount{};  // actions of each seat, for the judgement; 0 at a bout's start
};

struct MatchRules {
    int winsForBout = 2;
    std::string roundScene;  // reloaded for the next round
    // The round can run out of time (the story's extra stage cannot).
    bool (*timed)() = nullptr;  // nullptr: always timed
    // The time-up banners hide the timer and the win marks while they show.
    bool timeUpHidesMarks = false;
    // The time-up judgement clears both action counts (otherwise they run
    // on through the bout, unless the match kind clears them itself).
    bool judgementClearsCounts = false;
};

class MatchCore : public Behaviour, public HandMatch {
public:
    // Scene references.
    GameObject* roundText = nullptr;
    GameObject* fightText = nullptr;
    GameObject* countText = nullptr;
    GameObject* countWrap = nullptr;
    // Win marks: 0 and 1 for seat 0's first and second round win, 2 and 3
    // for seat 1's; any further ones are shown and hidden with them, and
    // mark a win only where the match kind's WinMark says so.
    std::vector<GameObject*> winWrap;
    GameObject* pauseBtn = nullptr;
    std::string winIcon = "win_icon";
    GameObject* gameBtns = nullptr;
    GameObject* modalPanel = nullptr;
    GameObject* cautionModalPanel = nullptr;
    GameObject* TimeUpText = nullptr;
    GameObject* JudgeText = nullptr;
    // The round-win banner of each seat.
    std::array<GameObject*, 2> winnerText{};
    std::string roundSE = "roundSE";
    std::string fightSE = "fightSE";
    std::string fanfareSE = "fanfareSE";
    // The whistle as the timer runs out.
    std::string timeUpSE = "timeUpSE";
    // Where the judgement shows the two action counts it weighs: each text
    // reads its `before` and then the counts ("12 – 9"), the count of the
    // fighter on its reader's left first (seat 0's, or seat 1's for a reader
    // who sees the fight turned half round). Filled as the time runs out;
    // the texts show and hide with the judgement's banner.
    struct CountsText {
        GameObject* text = nullptr;
        bool leftSeatFirst = true;
        std::string before;
    };
    std::vector<CountsText> judgeCounts;
    // The hands of seat 0 and seat 1.
    std::array<HandCore*, 2> hands{};

    void Start() final;
    void Update() final;
    void OnApplicationPause(bool paused) final;

    // Button handlers (registered under the same names).
    void PushPauseBtn();
    void PushReStartBtn();
    void PushPreExitBtn();
    void PushExitBtn();

    // HandMatch.
    bool Fighting() const final { return *counters_.startFlag; }
    void ActionTaken(Seat seat, HandAction action) override;
    Seq Lose(Seat seat, bool timeUpKey) override;

    float TimeCount() const { return timeCount; }

protected:
    MatchCore(MatchCounters counters, MatchRules rules);

    // The rest of the scene start, after the round is counted and its
    // intro started.
    virtual void RoundStart() {}
    // Every frame of the fight, before the timer.
    virtual void FightFrame(float /*frameTime*/) {}
    // A round won by `winnerSeat`, before its point is counted.
    virtual void RoundWon(Seat /*winner*/) {}
    // The bout is won by `winner` (1: the left seat, 2: the right).
    virtual void StartBoutResult(int winner) = 0;
    // Giving up from the pause panel, after the time scale is back to 1.
    virtual void GiveUp() = 0;
    // The mark of the `nth` round win (0 the first) of `seat`, or nullptr
    // for a win that has none: winWrap[seat index * 2 + nth] for the first two.
    virtual GameObject* WinMark(Seat seat, int nth) const;

    // The bout is over or left: its counters back to 0.
    void ResetBout();
    // A bout result called by name must name its winner, 1 or 2: a call
    // without one is a wiring fault (reported), and must not hand the bout
    // to either side.
    static bool NamesWinner(std::optional<int> winner, const char* handler);
    const MatchCounters& counters() const { return counters_; }

    float timeCount = 30;  // seconds left in the round

private:
    Seq RoundText();
    Seq TimeUp();
    void ShowMarks(bool on);

    MatchCounters counters_;
    MatchRules rules_;
};

// The fight's own buttons at and under `root` (Attack, Dodge, pause) are lit
// only while `*fighting` holds: before the round's "Fight!", under its
// banners, while paused and once it is decided a press does nothing, and
// they look it, dimmed. (They still take the press, so a recording that
// has one there plays back as it was made.)
void DimUnlessFighting(GameObject* root, const bool* fighting);

// A number as the timer and the result texts show it: no decimals, halves
// rounded away from zero ("29.5" -> "30").
std::string FormatF0(float value);
// Two action counts as the judgement shows them: "12 – 9".
std::string FormatCounts(int first, int second);

}  // namespace topple
