// The free coins of the title screen: a rewarded video grants 500 coins at
// most once per waiting period of 180 s. While the period runs the coin
// button is grey, takes no touches and shows the time left; once it has
// run out and a video is loaded, it lights up and bobs. Granted coins are
// stored at once and then counted up on screen (`CoinAnim`), which also
// pays the review reward of the title.
//
// The wait (`GetCoinManager.keikaTime`) is shared state: it keeps running
// while the player is away from the title (`outTime`, set when the title is
// left or the application is paused) and is shortened at start-up by the
// time the application was closed.
#pragma once

#include <string>

#include "platform/behaviour.h"

namespace topple {

class GameObject;

// The time left as the coin button shows it: whole minutes, a colon and
// two-digit seconds of `keikaTime` rounded to whole seconds ("3:00",
// "1:05", "0:09", "0:00"). False, `out` untouched, when the time does not
// round to a whole number the game can count with (the button then keeps
// the text it had).
bool FormatCoinWait(float keikaTime, std::string& out);

class GetCoinManager final : public Behaviour {
public:
    const char* ClassName() const override { return "GetCoinManager"; }

    // The waiting period, seconds.
    float AdTime = 180;
    // Coins per video, and per review.
    int MovieReward = 500;

    // Scene references.
    GameObject* GetCoinBtn = nullptr;    // button and image
    GameObject* GetCoinText = nullptr;   // the time left
    GameObject* GetCoinPlate = nullptr;  // the plate it is read on, shown while the wait runs
    GameObject* CoinText = nullptr;      // the balance
    GameObject* PlusCoinText = nullptr;  // "+480" ... during the count-up
    std::string coinSound = "coin";

    // The button's animation: it bobs while this is set.
    bool coinBtnAnim = false;

    GetCoinManager();
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // The coin button's handler.
    void ShowRewardedAd();
    // Grants `MovieReward` coins (stored and saved before the first tick)
    // and counts the balance up in 25 ticks of 0.07 s. A count-up under way
    // is replaced: its coins are already stored.
    void StartCoinAnim();

    // The count-up's rhythm.
    static constexpr int kTicks = 25;
    static constexpr float kTickSeconds = 0.07f;

private:
    Seq CoinAnim();
    float restScaleY_ = 1;
};

}  // namespace topple
