#include "match/vs_match.h"

#include "monetisation/ads_manager.h"
#include "platform/errors.h"
#include "platform/fader.h"
#include "presentation/celebration.h"
#include "state/music.h"
#include "state/shared_state.h"

namespace topple {

namespace {
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

MatchCounters VersusCounters() {
    SharedState& s = Shared();
    MatchCounters c;
    c.startFlag = &s.VSMain.startFlag;
    c.roundCount = &s.VSMain.roundCount;
    c.player1Point = &s.VSMain.player1Point;
    c.player2Point = &s.VSMain.player2Point;
    c.judgeCount = {&s.VSPlayerHand.judgeCount, &s.VSEnemyHand.judgeCount};
    return c;
}

MatchRules VersusRules() {
    MatchRules r;
    r.winsForBout = 3;
    // Must equal the name RegisterVersusScene registers.
    r.roundScene = "VSMode";
    r.timeUpHidesMarks = true;
    // Within a bout, counts carry over rounds that end with a fall, up to
    // the next judgement.
    r.judgementClearsCounts = true;
    return r;
}
}  // namespace

VSMain::VSMain() : MatchCore(VersusCounters(), VersusRules()) {
    RegisterHandler("StartHanabi", &VSMain::StartHanabi);
    RegisterHandler("GetPoint3", &VSMain::GetPoint3Handler);
    RegisterSequence("GetPoint3", &VSMain::GetPoint3);
}

void VSMain::GetPoint3Handler(std::optional<int> winner) {
    if (NamesWinner(winner, "VSMain.GetPoint3")) StartGetPoint3(*winner);
}

void VSMain::RoundStart() {
    // The round banner's number is known from the start, so every copy of
    // the banner reads it from its first frame.
    if (roundText && roundText->text) roundText->text->text = "Round" + std::to_string(*counters().roundCount);
    Engine& e = engine();
    // Without a "HomeBGM" object the music is left as it is.
    if (e.Find("HomeBGM")) {
        SetBgm(e, Bgm::Off, Bgm::On, Bgm::Unchanged);
    }
}

GameObject* VSMain::WinMark(Seat seat, int nth) const {
    // The third win has a mark of its own: 4 for player 1, 5 for player 2.
    if (nth == 2) {
        const size_t i = static_cast<size_t>(4 + SeatIndex(seat));
        return i < winWrap.size() ? winWrap[i] : nullptr;
    }
    return MatchCore::WinMark(seat, nth);
}

void VSMain::StartGetPoint3(int winner) { StartSequence(&VSMain::GetPoint3, winner); }

Seq VSMain::GetPoint3(int winner) {
    Engine& e = engine();
    Show(countWrap, false);
    for (GameObject* w : winWrap) Show(w, false);
    GameObject* banner = winner == 1 ? stageClearText : gameOverText;
    if (banner) {
        banner->SetActive(true);
        // The scene builds both banners at scale 0.2, so this grows them to full size.
        e.tweens.ScaleTo(*banner, 1.f, 1.f, std::nullopt, TweenArgs{0.5f});
    }
    if (auto* confetti = gameObject().GetBehaviour<ConfettiManager>()) confetti->StartConfetti();
    // Stops the track RoundStart switched on, so that it does not play under the fanfare.
    SetBgm(e, Bgm::Unchanged, Bgm::Off, Bgm::Unchanged);
    e.audio.PlayOneShot(gameObject(), fanfareSE);
    co_await Wait(4.f);
    Show(gameBtns, false);
    AdsManager::Get(e).ShowBanner();
    SceneFader::Get(e).LoadLevel("PlayerSelect", 0.3f);
    ResetBout();
}

void VSMain::GiveUp() {
    AdsManager::Get(engine()).ShowBanner();
    ResetBout();
    SceneFader::Get(engine()).LoadLevel("Title", 0.3f);
}

void VSMain::StartHanabi() { StartSequence("StartHanabi", LaunchHanabi(engine(), Hanabi)); }

}  // namespace topple
