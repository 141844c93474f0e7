// The character select controller `PlayerSelect` of the scene
// "PlayerSelect": the highlight and confirmation of a fighter, buying the
// locked ones with coins, and where a pick leads. It serves the story (one
// pick, then the difficulty select) and the two-player game (player 1
// picks, the scene loads afresh for player 2, then the hub), told apart by
// the shared `PlayerSelect.fromScene`.
#pragma once

#include <array>
#include <string>

#include "platform/behaviour.h"

namespace topple {

// The fighters that can be picked: 0 to 7.
constexpr int kSelectableFighters = 8;

// The icon animation's one parameter: "SelectingAnim" makes a highlighted
// icon bob gently until it is confirmed or another is highlighted.
class IconAnimator final : public Behaviour {
public:
    const char* ClassName() const override { return "IconAnimator"; }
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void Update() override;

private:
    bool selecting = false;
    double since = 0;  // scaled time the animation began
};

class PlayerSelect final : public Behaviour {
public:
    PlayerSelect();
    const char* ClassName() const override { return "PlayerSelect"; }

    // Scene references.
    std::array<GameObject*, kSelectableFighters> playerIcon{};  // button and IconAnimator each
    std::array<GameObject*, kSelectableFighters - 1> playerLockIcon{};  // element k-1 covers icon k
    GameObject* redWrap = nullptr;   // highlight of player 1 (and of the story)
    GameObject* blueWrap = nullptr;  // highlight of player 2
    GameObject* whiteWrap = nullptr; // confirmation
    GameObject* PleaseSelectText = nullptr;
    GameObject* TitleText = nullptr;
    GameObject* PlayerData = nullptr;
    GameObject* PlayerNameText = nullptr;
    GameObject* PlayerImgOb = nullptr;  // carries PlayerImg
    GameObject* DataDetailOb = nullptr;
    std::array<std::string, kSelectableFighters> dataDetail{};
    GameObject* ModalPanel = nullptr;
    GameObject* ModalTitle = nullptr;
    GameObject* ModalText = nullptr;
    GameObject* NGText = nullptr;
    GameObject* CoinText = nullptr;
    // The hint under the name: how a second tap goes on (optional).
    GameObject* HintText = nullptr;

    // Texts the scene gives in the player's language.
    std::string player1Title, player2Title, chooseHint, unlockHint;

    void Start() override;

    // Button handlers (registered under the same names).
    void PlayerBtn(int playerNum);
    void LockPlayerBtn(int playerNum);
    // As buttons call them: a fighter outside 0 to 7 (or none) is refused.
    void PlayerBtnHandler(std::optional<int> playerNum);
    void LockPlayerBtnHandler(std::optional<int> playerNum);
    void ModalOKBtn();
    void ModalNGBtn();
    void BackBtn();

    int proSelectedPlayer = -1;  // the highlighted fighter, -1 for none
    int coin = 0;                // the balance, in step with the store
    // A pick is being confirmed, or the scene is being left: every further
    // tap is ignored, so one visit routes once.
    bool busy() const { return busy_; }

    int unlockNum = 2500;       // fighters 1 to 6
    int unlockNumBoss = 35000;  // fighter 7
    int PriceOf(int playerNum) const { return playerNum == 7 ? unlockNumBoss : unlockNum; }

private:
    void Highlight(int n);
    void PlayerInfo();
    Seq SelectP();
    void SetAnim(int icon, bool on);
    void Unlock(int k);

    bool busy_ = false;
};

// The light blue of player 2's title and prompt.
inline constexpr float kPlayer2Blue[4] = {50.f / 255.f, 125.f / 255.f, 1.f, 1.f};

}  // namespace topple
