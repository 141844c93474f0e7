#include "match/main_match.h"

#include <cmath>

#include "combat/hand_core.h"
#include "monetisation/ads_manager.h"
#include "platform/engine.h"
#include "platform/errors.h"
#include "platform/fader.h"
#include "state/shared_state.h"

namespace topple {

std::string FormatF0(float value) { return std::to_string(std::llround(value)); }

namespace {
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

void SetMusic(Engine& e, const char* name, bool on) {
    if (GameObject* o = e.Find(name))
        if (o->audio) o->audio->enabled = on;
}
}  // namespace

Main::Main() {
    RegisterHandler("PushPauseBtn", [this] { PushPauseBtn(); });
    RegisterHandler("PushReStartBtn", [this] { PushReStartBtn(); });
    RegisterHandler("PushPreExitBtn", [this] { PushPreExitBtn(); });
    RegisterHandler("PushExitBtn", [this] { PushExitBtn(); });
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

void Main::Start() {
    MainState& m = Shared().Main;
    m.roundCount += 1;
    m.startFlag = false;
    StartSequence("RoundText", RoundText());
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
    AdsManager::Instance().ShowBanner();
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
    if (!e.Find("PreMain Camera")) return;
    SetMusic(e, "HomeBGM", false);
    const bool odd = Shared().Main.stageCount % 2 != 0;
    SetMusic(e, "BattleBGM1", odd);
    SetMusic(e, "BattleBGM2", !odd);
}

Seq Main::RoundText() {
    MainState& m = Shared().Main;
    TweenSystem& tw = engine().tweens;
    co_await Wait(0.5f);
    Show(roundText, true);
    if (roundText && roundText->text) roundText->text->text = "Round" + std::to_string(m.roundCount);
    if (roundText) tw.ScaleTo(*roundText, 1.f, 1.f, std::nullopt, TweenArgs{0.5f});
    engine().audio.PlayOneShot(gameObject(), roundSE);
    co_await Wait(1.f);
    Show(roundText, false);
    Show(fightText, true);
    if (fightText) tw.ScaleTo(*fightText, 1.5f, 1.5f, std::nullopt, TweenArgs{0.3f});
    engine().audio.PlayOneShot(gameObject(), fightSE);
    co_await Wait(0.5f);
    Show(fightText, false);
    m.startFlag = true;  // the fight begins
    co_await Wait(0.5f);
    Show(fightText, false);
    Show(countWrap, true);
    Show(pauseBtn, true);
    for (GameObject* w : winWrap) Show(w, true);
    if (m.player1Point == 1 && winWrap[0] && winWrap[0]->image) winWrap[0]->image->sprite = winIcon;
    if (m.player2Point == 1 && winWrap[2] && winWrap[2]->image) winWrap[2]->image->sprite = winIcon;
}

void Main::Update() {
    MainState& m = Shared().Main;
    if (!m.startFlag) return;
    const float dt = engine().time.deltaTime;
    m.timeScore -= dt * timeDecline;
    if (m.stageCount == 8) {
        if (countText && countText->text) countText->text->text = "\u221e";
    } else {
        timeCount -= dt;
        if (countText && countText->text) countText->text->text = FormatF0(timeCount);
    }
    if (timeCount <= 0.5f) {
        m.startFlag = false;
        StartSequence("TimeUp", TimeUp());
    }
}

Seq Main::TimeUp() {
    TweenSystem& tw = engine().tweens;
    Show(TimeUpText, true);
    if (TimeUpText) tw.ScaleTo(*TimeUpText, 1.f, 1.f, std::nullopt, TweenArgs{0.5f});
    co_await Wait(2.f);
    Show(TimeUpText, false);
    Show(JudgeText, true);
    if (JudgeText) tw.ScaleTo(*JudgeText, 1.f, 1.f, std::nullopt, TweenArgs{0.5f});
    co_await Wait(1.5f);
    Show(JudgeText, false);
    const int p = Shared().PlayerHand.JudgeCountP;
    const int e = Shared().EnemyHand.JudgeCountE;
    bool humanLoses;
    if (p > e)
        humanLoses = false;
    else if (p < e)
        humanLoses = true;
    else
        humanLoses = engine().random.Range(0, 2) == 1;
    if (GameObject* o = engine().Find(humanLoses ? "Phand" : "Ehand"))
        if (auto* hand = o->GetBehaviour<HandCore>()) hand->StartLose(true);
}

void Main::OnApplicationPause(bool) {
    // Whichever notice comes first during a fight opens the pause panel.
    PushPauseBtn();
}

void Main::PushPauseBtn() {
    MainState& m = Shared().Main;
    if (!m.startFlag) return;
    Show(modalPanel, true);
    engine().time.timeScale = 0;
    m.startFlag = false;
}

void Main::PushReStartBtn() {
    Show(modalPanel, false);
    Show(cautionModalPanel, false);
    engine().time.timeScale = 1;
    Shared().Main.startFlag = true;
}

void Main::PushPreExitBtn() {
    Show(modalPanel, false);
    Show(cautionModalPanel, true);
}

void Main::PushExitBtn() {
    Engine& e = engine();
    e.time.timeScale = 1;  // the fader runs on scaled time
    MainState& m = Shared().Main;
    m.score = 0;
    m.stageCount = 1;
    Shared().PlayerSelect.selectedPlayer = 0;
    e.store.DeleteKey("STAGECOUNT");
    e.store.DeleteKey("STAGESCORE");
    e.store.DeleteKey("SELECTPLAYER");
    m.player1Point = 0;
    m.player2Point = 0;
    m.roundCount = 0;
    SceneFader::Get(e).TransScene("Title", 0.3f);
}

void Main::PushNextBtn() {
    AdsManager::Instance().HideBanner();
    AdsManager::Instance().HideRectangle();
    SceneFader::Get(engine()).TransScene("Hub", 0.2f);
}

void Main::PushHomeBtn() {
    AdsManager::Instance().HideRectangle();
    SceneFader::Get(engine()).TransScene("Title", 0.2f);
}

void Main::StartGetPoint2(int winner) { StartSequence("GetPoint2", GetPoint2(winner)); }

// The bout result's first form: the bout is over, so its counters go back
// to 0 and a fresh bout of the same stage begins.
Seq Main::GetPoint2(int winner) {
    (void)winner;
    MainState& m = Shared().Main;
    m.player1Point = 0;
    m.player2Point = 0;
    m.roundCount = 0;
    SceneFader::Get(engine()).TransScene("Main", 0.2f);
    co_return;
}

}  // namespace topple
