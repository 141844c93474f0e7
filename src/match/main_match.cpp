#include "match/main_match.h"

#include <climits>
#include <cmath>

#include "monetisation/ads_manager.h"
#include "platform/ad_boxes.h"
#include "platform/engine.h"
#include "platform/errors.h"
#include "platform/fader.h"
#include "platform/math.h"
#include "presentation/celebration.h"
#include "presentation/save_notice.h"
#include "state/music.h"
#include "state/save_data.h"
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
    c.judgeCount = {&s.PlayerHand.judgeCount, &s.EnemyHand.judgeCount};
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
    RegisterHandler("PushNextBtn", &Main::PushNextBtn);
    RegisterHandler("PushHomeBtn", &Main::PushHomeBtn);
    RegisterHandler("ContiNO", &Main::ContiNO);
    RegisterHandler("StartHanabi", &Main::StartHanabi);
    RegisterHandler("GetPoint2", &Main::GetPoint2Handler);
    RegisterSequence("GetPoint2", &Main::GetPoint2);
    RegisterSequence("ContiNOCol", &Main::ContiNOCol);
}

void Main::GetPoint2Handler(std::optional<int> winner) {
    if (NamesWinner(winner, "Main.GetPoint2")) StartGetPoint2(*winner);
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
    Shared().PlayerHand.judgeCount = 0;
    Shared().EnemyHand.judgeCount = 0;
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

void Main::ActionTaken(Seat seat, HandAction) {
    // Every press of the human costs technique score.
    if (seat != Seat::Left) return;
    MainState& m = Shared().Main;
    m.teqScore = SaturatingAdd(m.teqScore, -m.teqDecline);
}

void Main::RoundWon(Seat winner) {
    // The human has won the round: its scores count, unless they have
    // fallen below zero.
    if (winner != Seat::Left) return;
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
    if (!Leave()) return;
    RunReset();
    ResetBout();
    SceneFader::Get(engine()).TransScene("Title", 0.3f);
}

bool Main::Leave() {
    // The first way out taken wins; a second tap during its fade does
    // nothing.
    if (leaving_) return false;
    leaving_ = true;
    return true;
}

void Main::PushNextBtn() {
    if (!Leave()) return;
    AdsManager::Get(engine()).HideBanner();
    AdsManager::Get(engine()).HideRectangle();
    SceneFader::Get(engine()).TransScene("Hub", 0.2f);
}

void Main::PushHomeBtn() {
    if (!Leave()) return;
    AdsManager::Get(engine()).HideRectangle();
    SceneFader::Get(engine()).TransScene("Title", 0.2f);
}

void Main::StartGetPoint2(int winner) { StartSequence(&Main::GetPoint2, winner); }

Main::BoutOutcome Main::DecideWonBout() {
    Engine& e = engine();
    MainState& m = Shared().Main;
    const int difficulty = Shared().EnemyHand.Difficulty;
    BoutOutcome o;

    m.stageCount = SaturatingAdd(m.stageCount, 1);
    o.stage = m.stageCount;
    if (*counters().roundCount == 2) m.score = SaturatingAdd(m.score, bonusScore);  // won 2-0
    if (o.stage == 9) m.score = SaturatingAdd(m.score, 5000.f);  // the extra stage won
    newCoin = static_cast<int>((newCoin + Truncated(m.stageTimeScore) + Truncated(m.stageTeqScore)) / 100);
    SaveData::AddCoins(e.store, newCoin);
    SaveData::AddTotalStage(e.store);
    if (o.stage == 8) {
        // Stage 7 won: the game is cleared.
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
        o.extraStage = ExtraStageOpens(difficulty, e.random.Range(1, 101));
    }
    o.score = m.score;
    o.completedRun = (o.stage == 8 && !o.extraStage) || o.stage == 9;
    if (o.completedRun)
        RunReset();  // saves
    else {
        StoreRun(e.store);
        SaveProgress(e);
    }
    ResetBout();
    return o;
}

Seq Main::GetPoint2(int winner) {
    Engine& e = engine();
    AdsManager& ads = AdsManager::Get(e);

    if (winner != 1) {
        // The computer took the bout: a continue for a video, if one is
        // ready (never on the extra stage), or game over.
        if (Shared().ContinueManager.MovieIsReady && Shared().Main.stageCount != 8) {
            Show(ContiModal, true);
            ResetBout();
            co_return;
        }
        ResetBout();
        co_await GameOver();
        co_return;
    }

    // The human took the bout. Everything it earns is decided, stored and
    // saved at once; what follows only shows it, so a game that ends
    // anywhere on these screens resumes from what was saved: the next
    // stage, with the bout's coins.
    const BoutOutcome o = DecideWonBout();
    const int difficulty = Shared().EnemyHand.Difficulty;
    HideMarks();
    Show(stageClearText, true);
    if (auto* confetti = gameObject().GetBehaviour<ConfettiManager>()) confetti->StartConfetti();
    if (e.Find("BattleBGM1")) {
        SetBgm(e, Bgm::Unchanged, Bgm::Off, Bgm::Off);
    }
    e.audio.PlayOneShot(gameObject(), fanfareSE);
    if (o.stage == 8 && stageClearText && stageClearText->text) stageClearText->text->text = resultTexts.gameClear;
    if (o.stage == 9) Show(allClearText, true);  // the whole ladder and the extra stage
    // The result screen's rectangle ad is about to take the middle: the
    // fireworks go up above it.
    if (o.stage == 8 || o.stage == 9) {
        StartSequence("StartHanabi", LaunchHanabi(e, Hanabi, nullptr, MrecAdBox()));
    }
    co_await Wait(2.f);

    // The result screen.
    ads.ShowRectangle();
    Show(gameBtns, false);
    Show(coinText, true);
    // The game clear's best score is a second line inside the score's own
    // plate, so the coins' plate stays where it is: moved down under it, it
    // would sit behind the Home button.
    if (coinText && coinText->text) coinText->text->text = "+" + FormatF0(static_cast<float>(newCoin));
    Show(scoreText, true);
    if (scoreText && scoreText->text) {
        scoreText->text->text = resultTexts.score + FormatF0(o.score);
        if (o.stage == 8) scoreText->text->text += resultTexts.best + FormatF0(bestScore);
    }

    if (o.extraStage) {
        // The extra stage opens: the only way on is "Next".
        GameObject* nextBtn = clearBtns ? clearBtns->FindChild("NextBtn") : nullptr;
        Show(clearBtns, true);
        Show(homeBtnObj, false);
        if (nextBtn) nextBtn->localPosition.x = 0;
    } else if (o.completedRun) {
        co_await Wait(2.f);
        FinishCompletedRun();
    } else {
        // The first stage at the easiest difficulty goes on without an ad.
        if (!(o.stage == 2 && difficulty == 1)) ads.ShowInterstitial();
        Show(clearBtns, true);
    }
}

void Main::FinishCompletedRun() {
    AdsManager::Get(engine()).ShowInterstitial();
    Show(clearBtns, true);
    if (clearBtns) {
        Show(clearBtns->FindChild("NextBtn"), false);
        Show(clearBtns->FindChild("GameClearHomeBtn"), true);
    }
    Show(homeBtnObj, false);
}

void Main::RunReset() {
    MainState& m = Shared().Main;
    m.stageCount = 1;
    m.score = 0;
    Shared().PlayerSelect.selectedPlayer = 0;
    SaveData::DeleteRun(engine().store);
    // The run is over for good: a game that ends from here on must not
    // offer it again.
    SaveProgress(engine());
}

void Main::HideMarks() {
    Show(countWrap, false);
    for (GameObject* w : winWrap) Show(w, false);
}

std::string Main::StageName(int stage) const {
    if (stage == 7) return resultTexts.finalStage;
    if (stage == 8) return resultTexts.extraStage;
    return resultTexts.stage + " " + std::to_string(stage);
}

Seq Main::GameOver() {
    // What the run reached, before the reset takes it.
    const int stage = Shared().Main.stageCount;
    const float score = Shared().Main.score;
    RunReset();
    HideMarks();
    if (gameOverScore && gameOverScore->text)
        gameOverScore->text->text = StageName(stage) + "\n" + resultTexts.score + FormatF0(score);
    Show(gameOverText, true);
    if (gameOverText) engine().tweens.ScaleTo(*gameOverText, 1.f, 1.f, std::nullopt, TweenArgs{0.5f});
    co_await Wait(2.f);
    AdsManager::Get(engine()).ShowInterstitial();
    SceneFader::Get(engine()).TransScene("Title", 0.2f);
}

void Main::ContiNO() { StartSequence(&Main::ContiNOCol); }

Seq Main::ContiNOCol() {
    Show(ContiModal, false);
    co_await GameOver();
}

void Main::StartHanabi() { StartSequence("StartHanabi", LaunchHanabi(engine(), Hanabi)); }

}  // namespace topple
