#include "match/main_match.h"

#include <climits>
#include <cmath>

#include "monetisation/ads_manager.h"
#include "platform/engine.h"
#include "platform/errors.h"
#include "platform/fader.h"
#include "platform/math.h"
#include "state/music.h"
#include "state/save_data.h"
#include "presentation/celebration.h"
#include "state/shared_state.h"

namespace topple {

namespace {
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// The story run as it stands, to resume later.
void StoreRun(Store& s) {
    SaveData::StoreRun(s, {Shared().Main.stageCount, Shared().Main.score, Shared().PlayerSelect.selectedPlayer});
}

// A stage sum truncated toward zero; sums beyond an int stop at its ends.
long long Truncated(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.f) return INT_MAX;
    if (v <= -2147483648.f) return INT_MIN;
    return static_cast<long long>(v);
}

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

bool ExtraStageOpens(int difficulty, int draw) {
    // The chance in percent, by difficulty.
    static const int chance[] = {10, 30, 50, 70, 99};
    const int percent = difficulty >= 1 && difficulty <= 5 ? chance[difficulty - 1] : 0;
    return percent >= draw;
}

Main::Main() : MatchCore(StoryCounters(), StoryRules()) {
    RegisterHandler("PushNextBtn", [this] { PushNextBtn(); });
    RegisterHandler("PushHomeBtn", [this] { PushHomeBtn(); });
    RegisterHandler("ContiNO", [this] { ContiNO(); });
    RegisterHandler("StartHanabi", [this] { StartHanabi(); });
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

Seq Main::GetPoint2(int winner) {
    Engine& e = engine();
    MainState& m = Shared().Main;
    AdsManager& ads = AdsManager::Get(e);
    const int difficulty = Shared().EnemyHand.Difficulty;

    if (winner != 1) {
        // The computer took the bout: a continue for a video, if one is
        // ready (never on the extra stage), or game over.
        if (Shared().ContinueManager.MovieIsReady && m.stageCount != 8) {
            Show(ContiModal, true);
            ResetBout();
            co_return;
        }
        co_await GameOver();
        ResetBout();
        co_return;
    }

    // The human took the bout: the run moves on and is stored.
    m.stageCount = SaturatingAdd(m.stageCount, 1);
    if (*counters().roundCount == 2) m.score = SaturatingAdd(m.score, bonusScore);  // won 2-0
    StoreRun(e.store);
    HideMarks();
    Show(stageClearText, true);
    if (auto* confetti = gameObject().GetBehaviour<ConfettiManager>()) confetti->StartConfetti();
    if (e.Find("BattleBGM1")) {
        SetBgm(e, Bgm::Unchanged, Bgm::Off, Bgm::Off);
    }
    e.audio.PlayOneShot(gameObject(), fanfareSE);
    if (m.stageCount == 8) {
        // Stage 7 won: the game is cleared.
        if (stageClearText && stageClearText->text) stageClearText->text->text = resultTexts.gameClear;
        bestScore = SaveData::BestScore(e.store);
        if (m.score > bestScore) {
            bestScore = m.score;
            SaveData::SetBestScore(e.store, m.score);
        }
        SaveData::AddExCount(e.store);
        if (SaveData::ClearedDifficulty(e.store) < difficulty) {
            SaveData::SetClearedDifficulty(e.store, difficulty);
            Shared().Title.GetNewModeFlag = true;
        }
        StartHanabi();
    }
    if (m.stageCount == 9) {
        // The extra stage won.
        m.score = SaturatingAdd(m.score, 5000.f);
        StartHanabi();
    }
    co_await Wait(2.f);

    // The result screen.
    ads.ShowRectangle();
    Show(gameBtns, false);
    newCoin = static_cast<int>((newCoin + Truncated(m.stageTimeScore) + Truncated(m.stageTeqScore)) / 100);
    Show(coinText, true);
    // The game clear's best score is a second line inside the score's own
    // plate, so the coins' plate stays where it is: moved down under it, it
    // would sit behind the Home button.
    if (coinText && coinText->text) coinText->text->text = "+" + FormatF0(static_cast<float>(newCoin));
    SaveData::AddCoins(e.store, newCoin);
    Show(scoreText, true);
    if (scoreText && scoreText->text) scoreText->text->text = resultTexts.score + FormatF0(m.score);

    GameObject* nextBtn = clearBtns ? clearBtns->FindChild("NextBtn") : nullptr;
    if (m.stageCount == 8) {
        if (scoreText && scoreText->text)
            scoreText->text->text = resultTexts.score + FormatF0(m.score) + resultTexts.best + FormatF0(bestScore);
        const int draw = e.random.Range(1, 101);
        if (ExtraStageOpens(difficulty, draw)) {
            // The extra stage opens: the only way on is "Next".
            Show(clearBtns, true);
            Show(homeBtnObj, false);
            if (nextBtn) nextBtn->localPosition.x = 0;
            SaveData::AddTotalStage(e.store);
            SaveProgress(e);
            ResetBout();
            co_return;
        }
        RunReset();
        co_await Wait(2.f);
        FinishCompletedRun();
    } else if (m.stageCount == 9) {
        RunReset();
        co_await Wait(2.f);
        FinishCompletedRun();
    } else {
        // The first stage at the easiest difficulty goes on without an ad.
        if (!(m.stageCount == 2 && difficulty == 1)) ads.ShowInterstitial();
        Show(clearBtns, true);
        SaveData::AddTotalStage(e.store);
        SaveProgress(e);
    }
    ResetBout();
}

void Main::FinishCompletedRun() {
    AdsManager::Get(engine()).ShowInterstitial();
    Show(clearBtns, true);
    if (clearBtns) {
        Show(clearBtns->FindChild("NextBtn"), false);
        Show(clearBtns->FindChild("GameClearHomeBtn"), true);
    }
    Show(homeBtnObj, false);
    SaveData::AddTotalStage(engine().store);
    SaveProgress(engine());
}

void Main::RunReset() {
    MainState& m = Shared().Main;
    m.stageCount = 1;
    m.score = 0;
    Shared().PlayerSelect.selectedPlayer = 0;
    SaveData::DeleteRun(engine().store);
}

void Main::HideMarks() {
    Show(countWrap, false);
    for (GameObject* w : winWrap) Show(w, false);
}

Seq Main::GameOver() {
    RunReset();
    HideMarks();
    Show(gameOverText, true);
    if (gameOverText) engine().tweens.ScaleTo(*gameOverText, 1.f, 1.f, std::nullopt, TweenArgs{0.5f});
    co_await Wait(2.f);
    AdsManager::Get(engine()).ShowInterstitial();
    SceneFader::Get(engine()).TransScene("Title", 0.2f);
}

void Main::ContiNO() { StartSequence("ContiNOCol", ContiNOCol()); }

Seq Main::ContiNOCol() {
    Show(ContiModal, false);
    co_await GameOver();
}

void Main::StartHanabi() { StartSequence("StartHanabi", LaunchHanabi(engine(), Hanabi)); }

}  // namespace topple
