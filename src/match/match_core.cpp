#include "match/match_core.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/errors.h"
#include "platform/fader.h"
#include "platform/math.h"
#include "presentation/victory_pose.h"

namespace topple {

std::string FormatF0(float value) { return std::to_string(std::llround(value)); }

std::string FormatCounts(int first, int second) {
    return std::to_string(first) + " \u2013 " + std::to_string(second);
}

namespace {
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

MatchCore::MatchCore(MatchCounters counters, MatchRules rules) : counters_(counters), rules_(std::move(rules)) {
    RegisterHandler("PushPauseBtn", &MatchCore::PushPauseBtn);
    RegisterHandler("PushReStartBtn", &MatchCore::PushReStartBtn);
    RegisterHandler("PushPreExitBtn", &MatchCore::PushPreExitBtn);
    RegisterHandler("PushExitBtn", &MatchCore::PushExitBtn);
    RegisterSequence("RoundText", &MatchCore::RoundText);
    RegisterSequence("TimeUp", &MatchCore::TimeUp);
}

void DimUnlessFighting(GameObject* root, const bool* fighting) {
    if (!root) return;
    if (root->button) {
        root->button->litWhile = fighting;
        // Dimmed whole and solid, so nothing of the fight shows through.
        root->button->disabledTint = {0.55f, 0.55f, 0.6f, 1};
        root->button->dimsWhole = true;
    }
    for (GameObject* child : root->children()) DimUnlessFighting(child, fighting);
}

void MatchCore::Start() {
    RequireRef(hands[0], ClassName(), "hands[0]");
    RequireRef(hands[1], ClassName(), "hands[1]");
    DimUnlessFighting(gameBtns, counters_.startFlag);
    DimUnlessFighting(pauseBtn, counters_.startFlag);
    *counters_.roundCount = SaturatingAdd(*counters_.roundCount, 1);
    // A bout's first round: presses of an earlier bout must not decide its
    // judgements.
    if (*counters_.roundCount == 1)
        for (int* count : counters_.judgeCount)
            if (count) *count = 0;
    *counters_.startFlag = false;
    StartSequence(&MatchCore::RoundText);
    RoundStart();
}

Seq MatchCore::RoundText() {
    TweenSystem& tw = engine().tweens;
    co_await Wait(0.5f);
    Show(roundText, true);
    if (roundText && roundText->text) roundText->text->text = "Round" + std::to_string(*counters_.roundCount);
    if (roundText) tw.ScaleTo(*roundText, 1.f, 1.f, std::nullopt, TweenArgs{0.5f});
    engine().audio.PlayOneShot(gameObject(), roundSE);
    co_await Wait(1.f);
    Show(roundText, false);
    Show(fightText, true);
    if (fightText) tw.ScaleTo(*fightText, 1.5f, 1.5f, std::nullopt, TweenArgs{0.3f});
    engine().audio.PlayOneShot(gameObject(), fightSE);
    co_await Wait(0.5f);
    Show(fightText, false);
    *counters_.startFlag = true;  // the fight begins
    co_await Wait(0.5f);
    Show(fightText, false);
    Show(countWrap, true);
    Show(pauseBtn, true);
    ShowMarks(true);
    // The wins earlier in the bout.
    const int points[2] = {*counters_.player1Point, *counters_.player2Point};
    for (Seat seat : {Seat::Left, Seat::Right})
        for (int k = 0; k < points[SeatIndex(seat)] && static_cast<size_t>(k) < winWrap.size(); ++k) {
            GameObject* mark = WinMark(seat, k);
            if (mark && mark->image) mark->image->sprite = winIcon;
        }
}

GameObject* MatchCore::WinMark(Seat seat, int nth) const {
    if (nth < 0 || nth >= 2) return nullptr;
    const size_t i = static_cast<size_t>(SeatIndex(seat) * 2 + nth);
    return i < winWrap.size() ? winWrap[i] : nullptr;
}

void MatchCore::ShowMarks(bool on) {
    for (GameObject* w : winWrap) Show(w, on);
}

void MatchCore::Update() {
    if (!*counters_.startFlag) return;
    const float dt = engine().time.deltaTime;
    FightFrame(dt);
    if (rules_.timed && !rules_.timed()) {
        if (countText && countText->text) countText->text->text = "\u221e";
    } else {
        timeCount -= dt;
        if (countText && countText->text) countText->text->text = FormatF0(timeCount);
    }
    if (timeCount <= 0.5f) {
        *counters_.startFlag = false;
        StartSequence(&MatchCore::TimeUp);
    }
}

Seq MatchCore::TimeUp() {
    TweenSystem& tw = engine().tweens;
    if (rules_.timeUpHidesMarks) {
        Show(countWrap, false);
        ShowMarks(false);
    }
    Show(TimeUpText, true);
    if (TimeUpText) tw.ScaleTo(*TimeUpText, 1.f, 1.f, std::nullopt, TweenArgs{0.5f});
    engine().audio.PlayOneShot(gameObject(), timeUpSE);
    // The counts the judgement weighs, final now that the fight is over (no
    // press is taken), written well before their banner shows them.
    for (const CountsText& c : judgeCounts) {
        if (!c.text || !c.text->text) continue;
        const int left = *counters_.judgeCount[0], right = *counters_.judgeCount[1];
        c.text->text->text = c.before + (c.leftSeatFirst ? FormatCounts(left, right) : FormatCounts(right, left));
    }
    co_await Wait(2.f);
    Show(TimeUpText, false);
    Show(JudgeText, true);
    if (JudgeText) tw.ScaleTo(*JudgeText, 1.f, 1.f, std::nullopt, TweenArgs{0.5f});
    co_await Wait(1.5f);
    Show(JudgeText, false);
    if (rules_.timeUpHidesMarks) {
        Show(countWrap, true);
        ShowMarks(true);
    }
    // The busier fighter wins; a tie is drawn (1: the left seat loses, 0:
    // the right).
    int& left = *counters_.judgeCount[0];
    int& right = *counters_.judgeCount[1];
    Seat loser;
    if (left > right)
        loser = Seat::Right;
    else if (left < right)
        loser = Seat::Left;
    else
        loser = engine().random.Range(0, 2) == 1 ? Seat::Left : Seat::Right;
    if (HandCore* hand = hands[static_cast<size_t>(SeatIndex(loser))]) hand->StartLose(true);
    if (rules_.judgementClearsCounts) {
        left = 0;
        right = 0;
    }
}

void MatchCore::ActionTaken(Seat, HandAction) {}

Seq MatchCore::Lose(Seat seat, bool timeUpKey) {
    if (pauseBtn && pauseBtn->button) pauseBtn->button->interactable = false;
    bool& startFlag = *counters_.startFlag;
    if (!timeUpKey && !startFlag) co_return;  // the round was already decided
    startFlag = false;
    const Seat winner = OtherSeat(seat);
    RoundWon(winner);
    int& points = winner == Seat::Left ? *counters_.player1Point : *counters_.player2Point;
    points = SaturatingAdd(points, 1);
    if (!timeUpKey) co_await Wait(1.5f);  // the toppling plays
    GameObject* banner = winnerText[static_cast<size_t>(SeatIndex(winner))];
    if (banner) {
        banner->SetActive(true);
        engine().tweens.ScaleTo(*banner, 1.f, 1.f, std::nullopt, TweenArgs{0.5f});
    }
    // The winner stands up, raises its glove and cheers under its banner.
    if (HandCore* hand = hands[static_cast<size_t>(SeatIndex(winner))]) VictoryPose::Begin(*hand);
    if (GameObject* mark = WinMark(winner, points - 1))
        if (mark->image) mark->image->sprite = winIcon;
    co_await Wait(2.f);
    if (points >= rules_.winsForBout) {
        if (banner) banner->SetActive(false);
        // The fight is over for this bout: its result has no pause.
        Show(pauseBtn, false);
        StartBoutResult(winner == Seat::Left ? 1 : 2);
    } else {
        SceneFader::Get(engine()).TransScene(rules_.roundScene, 0.2f);
    }
}

void MatchCore::OnApplicationPause(bool) {
    // Whichever notice comes first during a fight opens the pause panel.
    PushPauseBtn();
}

// Acts only during a fight. PushReStartBtn raises startFlag unconditionally, so opening the panel
// in the intro or after a decided round would let Resume start the fighting at the wrong time.
void MatchCore::PushPauseBtn() {
    if (!*counters_.startFlag) return;
    Show(modalPanel, true);
    engine().time.timeScale = 0;
    *counters_.startFlag = false;
}

void MatchCore::PushReStartBtn() {
    Show(modalPanel, false);
    Show(cautionModalPanel, false);
    engine().time.timeScale = 1;
    *counters_.startFlag = true;
}

void MatchCore::PushPreExitBtn() {
    Show(modalPanel, false);
    Show(cautionModalPanel, true);
}

void MatchCore::PushExitBtn() {
    engine().time.timeScale = 1;  // the fader runs on scaled time
    GiveUp();
}

bool MatchCore::NamesWinner(std::optional<int> winner, const char* handler) {
    if (winner && (*winner == 1 || *winner == 2)) return true;
    ReportProgrammerError(std::string(handler) + " needs the winner, 1 or 2; ignored");
    return false;
}

// The action counts and startFlag are left alone. With roundCount at 0, the next Start counts to 1
// and the intro reads Round1.
void MatchCore::ResetBout() {
    *counters_.player1Point = 0;
    *counters_.player2Point = 0;
    *counters_.roundCount = 0;
}

}  // namespace topple
