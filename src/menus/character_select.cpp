#include "menus/character_select.h"

#include <cmath>

#include "combat/characters.h"
#include "menus/player_img.h"
#include "monetisation/ads_manager.h"
#include "platform/engine.h"
#include "platform/errors.h"
#include "platform/fader.h"
#include "presentation/save_notice.h"
#include "presentation/unlock_flourish.h"
#include "state/save_data.h"
#include "state/shared_state.h"

namespace topple {

// Setting true while the animation already runs keeps its start time, so the bob does not jump.
// Setting false puts the scale back to 1, because Update stops writing it and the icon would keep
// its last size.
void IconAnimator::SetBool(const std::string& name, bool value) {
    if (name != "SelectingAnim") {
        ReportProgrammerError("IconAnimator has no parameter " + name);
        return;
    }
    if (value && !selecting) since = engine().time.scaledTime;
    selecting = value;
    if (!selecting) gameObject().localScale = {1, 1, 1};
}

bool IconAnimator::GetBool(const std::string& name) const { return name == "SelectingAnim" && selecting; }

void IconAnimator::Update() {
    if (!selecting) return;
    // A gentle bob, one every 0.8 s.
    const double t = engine().time.scaledTime - since;
    // The factor swings between 0.94 and 1.06: at t = 0.2 the sine is 1 and gives 1.06, at t = 0.6
    // it is -1 and gives 0.94.
    const float s = 1.f + 0.06f * static_cast<float>(std::sin(t * 2 * 3.14159265358979 / 0.8));
    gameObject().localScale = {s, s, 1};
}

namespace {
// A button bound without a number arrives as an empty optional and is refused like a number out of
// range, because Highlight indexes playerIcon without a check of its own.
bool ValidFighter(std::optional<int> n, const char* handler) {
    if (n && *n >= 0 && *n < kSelectableFighters) return true;
    ReportProgrammerError(std::string("PlayerSelect.") + handler + " needs a fighter 0 to 7; ignored");
    return false;
}

void MoveTo(GameObject* o, const GameObject* icon) {
    if (!o || !icon) return;
    const Vec3 p = icon->Position();
    o->SetPosition({p.x, p.y, 0});
}
}  // namespace

PlayerSelect::PlayerSelect() {
    RegisterHandler("PlayerBtn", &PlayerSelect::PlayerBtnHandler);
    RegisterHandler("LockPlayerBtn", &PlayerSelect::LockPlayerBtnHandler);
    RegisterHandler("ModalOKBtn", &PlayerSelect::ModalOKBtn);
    RegisterHandler("ModalNGBtn", &PlayerSelect::ModalNGBtn);
    RegisterHandler("BackBtn", &PlayerSelect::BackBtn);
    RegisterSequence("SelectP", &PlayerSelect::SelectP);
}

void PlayerSelect::PlayerBtnHandler(std::optional<int> n) {
    if (ValidFighter(n, "PlayerBtn")) PlayerBtn(*n);
}

void PlayerSelect::LockPlayerBtnHandler(std::optional<int> n) {
    if (ValidFighter(n, "LockPlayerBtn")) LockPlayerBtn(*n);
}

void PlayerSelect::Start() {
    const char* cls = ClassName();
    for (GameObject* icon : playerIcon) RequireRef(icon, cls, "playerIcon");
    for (GameObject* lock : playerLockIcon) RequireRef(lock, cls, "playerLockIcon");
    RequireRef(redWrap, cls, "redWrap");
    RequireRef(blueWrap, cls, "blueWrap");
    RequireRef(whiteWrap, cls, "whiteWrap");
    RequireRef(PleaseSelectText, cls, "PleaseSelectText");
    RequireRef(TitleText, cls, "TitleText");
    RequireRef(PlayerData, cls, "PlayerData");
    RequireRef(PlayerNameText, cls, "PlayerNameText");
    RequireRef(PlayerImgOb, cls, "PlayerImgOb");
    RequireRef(DataDetailOb, cls, "DataDetailOb");
    RequireRef(ModalPanel, cls, "ModalPanel");
    RequireRef(ModalTitle, cls, "ModalTitle");
    RequireRef(ModalText, cls, "ModalText");
    RequireRef(NGText, cls, "NGText");
    RequireRef(CoinText, cls, "CoinText");

    PlayerSelectState& s = Shared().PlayerSelect;
    s.selectedPlayer = 0;
    if (s.fromScene == 1) {
        // The flag is set once player 1 has picked, so this load is player 2's turn.
        if (s.p1SelectedFlag) {
            if (TitleText && TitleText->text) TitleText->text->text = player2Title;
            const Color blue{kPlayer2Blue[0], kPlayer2Blue[1], kPlayer2Blue[2], kPlayer2Blue[3]};
            for (GameObject* t : {TitleText, PleaseSelectText})
                if (t && t->text) t->text->color = blue;
        } else if (TitleText && TitleText->text) {
            TitleText->text->text = player1Title;
        }
        // Fighter 7 is offered in the two-player game: the second row takes
        // the columns of the first.
        if (playerLockIcon[6]) playerLockIcon[6]->SetActive(true);
        if (playerIcon[7]) playerIcon[7]->SetActive(true);
        // Fighters 4 to 6 take the x of fighters 0 to 2 and keep their own y, which leaves the
        // fourth column to fighter 7.
        for (int i = 0; i < 3; ++i) {
            GameObject *from = playerIcon[i], *to = playerIcon[i + 4];
            if (from && to) to->SetPosition({from->Position().x, to->Position().y, 0});
        }
        // Lock i covers icon i + 1, so locks 3 to 5 follow icons 4 to 6. This must come after the
        // icons have moved, since it reads their new x.
        for (int i = 3; i < 6; ++i) {
            GameObject *lock = playerLockIcon[i], *icon = playerIcon[i + 1];
            if (lock && icon) lock->SetPosition({icon->Position().x, lock->Position().y, 0});
        }
    }

    // Comes after the two-player layout, so a lock shown there is hidden again if its fighter has
    // been bought.
    for (int k = SaveData::kFirstBoughtCharacter; k <= SaveData::kLastBoughtCharacter; ++k)
        if (SaveData::Unlocked(engine().store, k)) Unlock(k);

    coin = SaveData::Coins(engine().store);
    if (CoinText && CoinText->text) CoinText->text->text = std::to_string(coin);

    AdsManager::Get(engine()).ShowBanner();
}

// k must be 1 to 7, as lock k - 1 belongs to icon k and fighter 0 has none. This changes the
// objects only; ModalOKBtn stores the purchase.
void PlayerSelect::Unlock(int k) {
    if (GameObject* lock = playerLockIcon[k - 1]) lock->SetActive(false);
    if (GameObject* icon = playerIcon[k])
        if (icon->button) icon->button->interactable = true;
}

void PlayerSelect::SetAnim(int icon, bool on) {
    if (icon < 0 || icon >= kSelectableFighters || !playerIcon[icon]) return;
    if (auto* anim = playerIcon[icon]->GetBehaviour<IconAnimator>()) anim->SetBool("SelectingAnim", on);
}

// Takes proSelectedPlayer as the previous highlight, so callers assign the new number afterwards.
// Tapping the same icon again stops its bob and starts it from the beginning.
void PlayerSelect::Highlight(int n) {
    MoveTo(Shared().PlayerSelect.p1SelectedFlag ? blueWrap : redWrap, playerIcon[n]);
    if (proSelectedPlayer != -1) SetAnim(proSelectedPlayer, false);
    SetAnim(n, true);
}

void PlayerSelect::PlayerBtn(int playerNum) {
    if (busy_) return;
    Highlight(playerNum);
    if (playerNum == proSelectedPlayer) StartSequence(&PlayerSelect::SelectP);
    proSelectedPlayer = playerNum;
    PlayerInfo();
}

void PlayerSelect::LockPlayerBtn(int playerNum) {
    if (busy_) return;
    if (playerNum == proSelectedPlayer && playerNum >= 1 && playerNum <= 7) {
        if (ModalPanel) ModalPanel->SetActive(true);
        if (ModalTitle && ModalTitle->text) ModalTitle->text->text = CharacterName(playerNum);
        // The balance over the price, for example "1200/2500" for fighter 3.
        if (ModalText && ModalText->text)
            ModalText->text->text = std::to_string(coin) + "/" + std::to_string(PriceOf(playerNum));
    }
    Highlight(playerNum);
    proSelectedPlayer = playerNum;
    PlayerInfo();
}

void PlayerSelect::PlayerInfo() {
    const int k = proSelectedPlayer;
    if (k < 0 || k >= kSelectableFighters) return;
    if (PleaseSelectText) PleaseSelectText->SetActive(false);
    if (PlayerData) PlayerData->SetActive(true);
    if (PlayerImgOb)
        if (auto* img = PlayerImgOb->GetBehaviour<PlayerImg>()) img->ChangeImg(k);
    if (DataDetailOb && DataDetailOb->image) DataDetailOb->image->sprite = dataDetail[k];
    if (PlayerNameText && PlayerNameText->text) PlayerNameText->text->text = CharacterName(k);
    if (HintText && HintText->text)
        HintText->text->text = SaveData::Unlocked(engine().store, k) ? chooseHint : unlockHint;
}

void PlayerSelect::ModalOKBtn() {
    // The button is silent: a press that buys sounds the unlock's flourish,
    // any other the click.
    const int k = proSelectedPlayer;
    // Only a fighter still locked is sold, and only once.
    if (k < SaveData::kFirstBoughtCharacter || k > SaveData::kLastBoughtCharacter ||
        SaveData::Unlocked(engine().store, k)) {
        engine().audio.PlayOneShot(gameObject(), kButtonClick);
        ModalNGBtn();
        return;
    }
    const int price = PriceOf(k);
    if (coin < price) {
        engine().audio.PlayOneShot(gameObject(), kButtonClick);
        if (NGText) NGText->SetActive(true);
        return;
    }
    Unlock(k);
    if (playerIcon[k] && playerLockIcon[k - 1]) UnlockFlourish::Play(*playerIcon[k], *playerLockIcon[k - 1]);
    SaveData::SetUnlocked(engine().store, k);
    coin -= price;
    if (CoinText && CoinText->text) CoinText->text->text = std::to_string(coin);
    SaveData::SetCoins(engine().store, coin);
    SaveProgress(engine());  // one save for both keys
    if (ModalPanel) ModalPanel->SetActive(false);
    PlayerInfo();  // the hint now says a tap chooses it
}

void PlayerSelect::ModalNGBtn() {
    if (NGText) NGText->SetActive(false);
    if (ModalPanel) ModalPanel->SetActive(false);
}

// Clearing the flag matters when player 2 goes back: the next two-player visit then starts with
// player 1 again.
void PlayerSelect::BackBtn() {
    if (busy_) return;
    busy_ = true;
    Shared().PlayerSelect.p1SelectedFlag = false;
    SceneFader::Get(engine()).TransScene("Title", 0.3f);
}

Seq PlayerSelect::SelectP() {
    busy_ = true;  // the pick is made: later taps change nothing
    const int picked = proSelectedPlayer;
    SetAnim(picked, false);
    if (whiteWrap) {
        whiteWrap->SetActive(true);
        MoveTo(whiteWrap, playerIcon[picked]);
    }
    co_await Wait(0.5f);
    PlayerSelectState& s = Shared().PlayerSelect;
    Engine& e = engine();
    if (s.fromScene != 1) {
        s.selectedPlayer = picked;
        AdsManager::Get(e).ShowBanner();
        SceneFader::Get(e).TransScene("DifficultySelect", 0.2f);
    } else if (s.p1SelectedFlag) {
        s.selectedP2Num = picked;
        s.p1SelectedFlag = false;
        AdsManager::Get(e).HideBanner();
        SceneFader::Get(e).TransScene("Hub", 0.2f);
    } else {
        // Loads this same scene again for player 2. The new controller starts with no highlight
        // and busy_ false, and its Start finds the flag set.
        s.selectedP1Num = picked;
        s.p1SelectedFlag = true;
        SceneFader::Get(e).TransScene("PlayerSelect", 0.f);
    }
}

}  // namespace topple
