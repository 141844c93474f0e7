#include "match/main_match.h"

#include <cmath>

#include "monetisation/ads_manager.h"
#include "platform/engine.h"
#include "platform/errors.h"
#include "platform/fader.h"
#include "platform/math.h"
#include "state/music.h"
#include "state/save_data.h"
#include "state/shared_state.h"

namespace topple {

namespace {
MatchCounters StoryCounters() {
    SharedState& s = Shared();
    MatchCounters c;
    c.startFlag = &s.Main.startFlag;
    c.roundCount = &s.Main.roundCount;
    c.player1Point = &s.Main.player1Point;
    c.player2Point = &s.Main.player2Point;
    c.judgeCount = {&s.PlayerHand.JudgeCountP, &s.EnemyHand.JudgeCountE};
    return c;
}

MatchRules StoryRules() {
    MatchRules r;
    r.winsForBout = 2;
    r.roundScene = "Main";
    r.timed = [] { return Shared().Main.stageCount != 8; };  // the extra stage is untimed
    return r;
}
}  // namespace

Main::Main() : MatchCore(StoryCounters(), StoryRules()) {
    RegisterHandler("PushNextBtn", [this] { PushNextBtn(); });
    RegisterHandler("PushHomeBtn", [this] { PushHomeBtn(); });
    // The winner must be named: a call without one is a wiring fault, and
    // must not hand the bout to either side.
    RegisterHandler("GetPoint2", [this](std::optional<int> winner) {
        if (!winner || (*winner != 1 && *winner != 2)) {
            ReportProgrammerError("Main.GetPoint2 needs the winner, 1 or 2; ignored");
            return;
        }
        StartGetPoint2(*winner);
    });
}

void Main::RoundStart() {
    MainState& m = Shared().Main;
    m.timeScore = 1000;
    m.teqScore = 1000;
    DifficultyScore();
    if (m.roundCount == 1) {
        m.stageTimeScore = 0;
        m.stageTeqScore = 0;
    }
    if (m.stageCount == 8 && m.roundCount == 1) m.score = 0;  // the extra stage is scored on its own
    Shared().PlayerHand.JudgeCountP = 0;
    Shared().EnemyHand.JudgeCountE = 0;
    AdsManager::Get(engine()).ShowBanner();
    Music();
}

void Main::DifficultyScore() {
    MainState& m = Shared().Main;
    struct Row {
        float start, bonus;
    };
    static const Row rows[] = {{1000, 500}, {1250, 650}, {1500, 750}, {1750, 850}, {2000, 1000}};
    const int d = Shared().EnemyHand.Difficulty;
    if (d < 1 || d > 5) return;  // left as set before
    m.timeScore = rows[d - 1].start;
    m.teqScore = rows[d - 1].start;
    bonusScore = rows[d - 1].bonus;
}

void Main::Music() {
    Engine& e = engine();
    if (!e.Find("PreMain Camera")) return;  // a match loaded on its own keeps the music as it is
    // Stages 1, 3, 5, 7 on the first battle track; 2, 4, 6 and the extra stage on the second.
    const bool odd = Shared().Main.stageCount % 2 != 0;
    SetBgm(e, Bgm::Off, odd ? Bgm::On : Bgm::Off, odd ? Bgm::Off : Bgm::On);
}

void Main::FightFrame(float frameTime) {
    MainState& m = Shared().Main;
    m.timeScore = SaturatingAdd(m.timeScore, -(frameTime * timeDecline));  // may fall below 0
}

void Main::ActionTaken(int seat, HandAction) {
    // Every press of the human costs technique score.
    if (seat != 0) return;
    MainState& m = Shared().Main;
    m.teqScore = SaturatingAdd(m.teqScore, -m.teqDecline);
}

void Main::RoundWon(int winnerSeat) {
    // The human has won the round: its scores count, unless they have
    // fallen below zero.
    if (winnerSeat != 0) return;
    MainState& m = Shared().Main;
    if (m.timeScore >= 0) {
        m.stageTimeScore = SaturatingAdd(m.stageTimeScore, m.timeScore);
        m.score = SaturatingAdd(m.score, m.timeScore);
    }
    if (m.teqScore >= 0) {
        m.stageTeqScore = SaturatingAdd(m.stageTeqScore, m.teqScore);
        m.score = SaturatingAdd(m.score, m.teqScore);
    }
}

void Main::GiveUp() {
    Engine& e = engine();
    MainState& m = Shared().Main;
    m.score = 0;
    m.stageCount = 1;
    Shared().PlayerSelect.selectedPlayer = 0;
    SaveData::DeleteRun(e.store);
    ResetBout();
    SceneFader::Get(e).TransScene("Title", 0.3f);
}

void Main::PushNextBtn() {
    AdsManager::Get(engine()).HideBanner();
    AdsManager::Get(engine()).HideRectangle();
    SceneFader::Get(engine()).TransScene("Hub", 0.2f);
}

void Main::PushHomeBtn() {
    AdsManager::Get(engine()).HideRectangle();
    SceneFader::Get(engine()).TransScene("Title", 0.2f);
}

void Main::StartGetPoint2(int winner) { StartSequence("GetPoint2", GetPoint2(winner)); }

// The bout result's first form: the bout is over, so its counters go back
// to 0 and a fresh bout of the same stage begins.
Seq Main::GetPoint2(int winner) {
    (void)winner;
    ResetBout();
    SceneFader::Get(engine()).TransScene("Main", 0.2f);
    co_return;
}

}  // namespace topple
