#include "menus/title.h"

#include "menus/get_coin_manager.h"
#include "monetisation/ads_manager.h"
#include "platform/dialog_turn.h"
#include "platform/engine.h"
#include "platform/fader.h"
#include "presentation/save_notice.h"
#include "state/music.h"
#include "state/player_settings.h"
#include "state/save_data.h"
#include "state/shared_state.h"

namespace topple {

namespace {

void Show(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

// Replaces the first mark only and returns a text without one unchanged. With stage 7, "Resume
// from stage {stage}?" becomes "Resume from stage 7?".
std::string WithStage(std::string text, int stage) {
    const std::string mark = "{stage}";
    if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), std::to_string(stage));
    return text;
}

}  // namespace

Title::Title() {
    RegisterHandler("PushStoryModeBtn", &Title::PushStoryModeBtn);
    RegisterHandler("PushModalYesBtn", &Title::PushModalYesBtn);
    RegisterHandler("PushModalNoBtn", &Title::PushModalNoBtn);
    RegisterHandler("PushModalCloseBtn", &Title::PushModalCloseBtn, 0);
    RegisterHandler("PushVSBtn", &Title::PushVSBtn);
    RegisterHandler("PushReviewBtn", &Title::PushReviewBtn);
    RegisterHandler("PushHowToBtn", &Title::PushHowToBtn);
    RegisterHandler("PushSoundBtn", &Title::PushSoundBtn);
    RegisterHandler("PushNewModeCloseBtn", &Title::PushNewModeCloseBtn);
    RegisterSequence("SceneStart", &Title::SceneStart);
}

void Title::AddDeveloperAids() { RegisterHandler("DebugBtn", &Title::DebugBtn, -1); }

void Title::Start() { StartSequence(&Title::SceneStart); }

Seq Title::SceneStart() {
    Engine& e = engine();
    ShowCoins();
    ShowVSLock();
    // How to play is written for Japanese players only.
    if (!e.system.IsJapanese()) Show(howToBtn, false);
    SetBgm(e, Bgm::On, Bgm::Off, Bgm::Off);
    ShowSound(SaveData::SoundFlag(e.store));

    // Then what the title has to tell, one dialog at a time, each once the
    // screen is clear of every other and of the fade (DialogTurn). Each is
    // used up only as it shows: one the player never saw (the title left
    // first, the game ended) has not been used up.
    // First a harder difficulty that has opened.
    if (Shared().Title.GetNewModeFlag) {
        co_await DialogTurn(e);
        Shared().Title.GetNewModeFlag = false;
        Show(GetNewModePanel, true);
    }
    // Then the review request, once, after the tenth bout won.
    if (!SaveData::ReviewShown(e.store) && SaveData::TotalStage(e.store) >= 10) {
        co_await DialogTurn(e);
        // A disk that fails says so before the request, not over it: the
        // store is saved first, and the notice of a failed save goes first.
        if (!SaveProgress(e)) co_await DialogTurn(e);
        Show(reviewModal, true);
        SaveData::SetReviewShown(e.store);
        SaveProgress(e);
    }
}

void Title::OnApplicationPause(bool paused) {
    // Back from the store page: the review's coins, whatever was written there.
    if (paused || !ReviewRewardFlag) return;
    // Cleared first, so one press of the review button starts the coins once, however often the
    // game is paused and resumed afterwards.
    ReviewRewardFlag = false;
    if (GetCoinManager* coins = gameObject().GetBehaviour<GetCoinManager>()) coins->StartCoinAnim();
}

void Title::ShowCoins() {
    if (CoinText && CoinText->text) CoinText->text->text = std::to_string(SaveData::Coins(engine().store));
}

void Title::ShowVSLock() { Show(VSLockBadge, !SaveData::TwoPlayerOpen(engine().store)); }

void Title::ShowSound(int flag) {
    engine().audio.SetListenerVolume(static_cast<float>(flag));
    // The flag is used as the volume itself, 0 for silence and 1 for full, while the picture
    // treats whatever is not 1 as off.
    if (SoundBtn && SoundBtn->image) SoundBtn->image->sprite = SoundSpr[flag == 1 ? 1 : 0];
}

// The title is left for another screen: the free-coin wait runs on meanwhile.
void Title::LeaveTitle() {
    Shared().GetCoinManager.outTime = static_cast<float>(engine().time.realtimeSinceStartup);
    leaving_ = true;
}

void Title::PushStoryModeBtn() {
    if (leaving_) return;
    Engine& e = engine();
    Shared().GetCoinManager.outTime = static_cast<float>(e.time.realtimeSinceStartup);
    Shared().PlayerSelect.fromScene = 0;
    const std::optional<SaveData::StoredRun> run = SaveData::Run(e.store);
    const SaveData::StoredRun stored = run.value_or(SaveData::StoredRun{});
    // Without a stored run these take the defaults of an empty `StoredRun`.
    lastStageCount = stored.stageCount;
    lastStageScore = stored.score;
    lastSelectPlayer = stored.selectedPlayer;
    if (run) {
        if (modalMessage && modalMessage->text) modalMessage->text->text = WithStage(resumeQuestion, lastStageCount);
        Show(modalPanel, true);
        // `leaving_` is still false here, so the Yes and No buttons of the offer answer.
        return;
    }
    LeaveTitle();
    SceneFader::Get(e).TransScene("PlayerSelect", 0.1f);
}

void Title::PushModalYesBtn() {
    if (leaving_) return;
    Engine& e = engine();
    SharedState& s = Shared();
    // The run moves from the store into the shared state. The copy comes from the fields filled by
    // the story button, so deleting the stored run afterwards loses nothing.
    s.Main.stageCount = lastStageCount;
    s.Main.score = lastStageScore;
    s.PlayerSelect.selectedPlayer = lastSelectPlayer;
    SaveData::DeleteRun(e.store);
    AdsManager::Get(e).HideBanner();
    LeaveTitle();
    SceneFader::Get(e).TransScene("Hub", 0.2f);
}

void Title::PushModalNoBtn() {
    if (leaving_) return;
    Engine& e = engine();
    SaveData::DeleteRun(e.store);
    Shared().Main.stageCount = 1;
    Shared().Main.score = 0;
    LeaveTitle();
    SceneFader::Get(e).TransScene("PlayerSelect", 0.1f);
}

void Title::PushModalCloseBtn(int key) {
    // Key 0 is the resume offer, 1 the review request and any other key how to play, matching the
    // numbers the scene gives its close buttons.
    Show(key == 0 ? modalPanel : key == 1 ? reviewModal : howToModal, false);
}

void Title::PushVSBtn() {
    if (leaving_) return;
    Engine& e = engine();
    if (!SaveData::TwoPlayerOpen(e.store)) {
        e.audio.PlayOneShot(gameObject(), ngBtn);
        Show(UnlockVSText, true);
        return;
    }
    e.audio.PlayOneShot(gameObject(), btn);
    Shared().PlayerSelect.fromScene = 1;
    LeaveTitle();
    SceneFader::Get(e).TransScene("PlayerSelect", 0.2f);
}

void Title::PushReviewBtn() {
    Engine& e = engine();
    // The game's own page in this device's store: a build may give Apple
    // devices a page of their own.
    const Settings& s = e.settings;
    e.system.OpenUrl(e.system.PlatformLink(s.iosReviewUrl.empty() ? s.reviewUrl : s.iosReviewUrl, s.reviewUrl));
    Show(reviewModal, false);
    ReviewRewardFlag = true;
}

void Title::PushHowToBtn() { Show(howToModal, true); }

void Title::PushSoundBtn() {
    ShowSound(SaveData::ToggleSoundFlag(engine().store));
}

void Title::PushNewModeCloseBtn() { Show(GetNewModePanel, false); }

void Title::DebugBtn(int key) {
    if (!engine().developer) return;  // a player's game has no developer aids
    SaveData::DebugAction(engine().store, key);
    // The screen shows what is stored now, and the settings follow it.
    ApplyPlayerSettings(engine());
    ShowCoins();
    ShowVSLock();
    ShowSound(SaveData::SoundFlag(engine().store));
}

}  // namespace topple
