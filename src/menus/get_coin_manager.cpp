#include "menus/get_coin_manager.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "monetisation/ads_manager.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "presentation/save_notice.h"
#include "state/save_data.h"
#include "state/shared_state.h"

namespace topple {

bool FormatCoinWait(float keikaTime, std::string& out) {
    // Rounded to whole seconds, halves away from zero; a time that does not
    // fit an int is not a time the button can show.
    if (!std::isfinite(keikaTime)) return false;
    const double rounded = std::round(static_cast<double>(keikaTime));
    if (rounded < static_cast<double>(INT_MIN) || rounded > static_cast<double>(INT_MAX)) return false;
    const int n = static_cast<int>(rounded);
    const int seconds = n % 60;
    out = std::to_string(n / 60) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds);
    return true;
}

namespace {

constexpr Color kLit{1, 1, 1, 1};
constexpr Color kGrey{0.6f, 0.6f, 0.6f, 1};

float RealNow(const Engine& e) { return static_cast<float>(e.time.realtimeSinceStartup); }

// The time since the title was left or the application paused counts
// against the wait.
void CountTimeAway(const Engine& e) {
    GetCoinManagerState& s = Shared().GetCoinManager;
    s.keikaTime = SaturatingAdd(s.keikaTime, -(RealNow(e) - s.outTime));
}

void SetText(GameObject* o, const std::string& text) {
    if (o && o->text) o->text->text = text;
}

}  // namespace

GetCoinManager::GetCoinManager() {
    RegisterHandler("ShowRewardedAd", &GetCoinManager::ShowRewardedAd);
    RegisterHandler("CoinAnim", &GetCoinManager::StartCoinAnim);
    RegisterSequence("CoinAnim", &GetCoinManager::CoinAnim);
}

void GetCoinManager::Start() {
    CountTimeAway(engine());
    if (PlusCoinText) PlusCoinText->SetActive(false);
    if (GetCoinBtn) {
        restScaleY_ = GetCoinBtn->localScale.y;
        // The button's own grey is the waiting look; no second tint on top.
        if (GetCoinBtn->button) GetCoinBtn->button->disabledTint = kLit;
    }
}

void GetCoinManager::OnApplicationPause(bool paused) {
    if (paused)
        Shared().GetCoinManager.outTime = RealNow(engine());
    else
        CountTimeAway(engine());
}

void GetCoinManager::Update() {
    Engine& e = engine();
    float& keika = Shared().GetCoinManager.keikaTime;
    keika = SaturatingAdd(keika, -e.time.deltaTime);
    UIButton* button = GetCoinBtn && GetCoinBtn->button ? &*GetCoinBtn->button : nullptr;
    UIImage* image = GetCoinBtn && GetCoinBtn->image ? &*GetCoinBtn->image : nullptr;
    if (GetCoinPlate) GetCoinPlate->SetActive(keika >= 0);
    if (keika < 0) {
        SetText(GetCoinText, "");
        // Lit only while a video is loaded; otherwise it stays as it was.
        if (AdsManager::Get(e).RewardAdIsReady()) {
            if (button) button->interactable = true;
            coinBtnAnim = true;
            if (image) image->color = kLit;
        }
    } else {
        if (button) button->interactable = false;
        coinBtnAnim = false;
        if (image) image->color = kGrey;
        std::string text;
        if (FormatCoinWait(keika, text)) SetText(GetCoinText, text);
    }
    if (GetCoinBtn) {
        // A gentle bob, one beat a second, while it can be claimed.
        const float phase = static_cast<float>(e.time.frameCount % 60) / 60.f;
        const float k = coinBtnAnim ? 1.f + 0.06f * std::sin(phase * 2.f * 3.14159265f) : 1.f;
        GetCoinBtn->localScale.x = restScaleY_ * k;
        GetCoinBtn->localScale.y = restScaleY_ * k;
    }
}

void GetCoinManager::ShowRewardedAd() {
    Engine& e = engine();
    AdsManager& ads = AdsManager::Get(e);
    // The wait starts with the video, whether or not it is watched to the end.
    if (ads.RewardAdIsReady()) Shared().GetCoinManager.keikaTime = AdTime;
    // The reward may come after this scene has gone: it then goes to the
    // title showing by then, or straight to the store.
    Engine* engine = &e;
    const int reward = MovieReward;
    ads.ShowRewardedAd([engine, reward] {
        GameObject* title = engine->Find("Title");
        if (GetCoinManager* g = title ? title->GetBehaviour<GetCoinManager>() : nullptr) {
            g->StartCoinAnim();
            return;
        }
        SaveData::AddCoins(engine->store, reward);
        SaveProgress(*engine);
    });
}

void GetCoinManager::StartCoinAnim() {
    StopSequences(&GetCoinManager::CoinAnim);
    StartSequence(&GetCoinManager::CoinAnim);
}

Seq GetCoinManager::CoinAnim() {
    Engine& e = engine();
    // Stored and saved before the first tick: leaving mid-count loses nothing.
    const int before = SaveData::Coins(e.store);
    const int after = SaveData::AddCoins(e.store, MovieReward);
    SaveProgress(e);
    // What the balance could take (all of it, short of the int limit).
    const int64_t granted = static_cast<int64_t>(after) - before;
    if (PlusCoinText) {
        PlusCoinText->SetActive(true);
        SetText(PlusCoinText, "+" + std::to_string(granted));
    }
    // Each tick is due a whole 0.07 s after the one before, counted from the
    // start, so the count-up takes 1.75 s whatever the frames make of each
    // wait.
    const double start = e.time.scaledTime;
    double due = start + kTickSeconds;
    co_await WaitUntil([&e, &due] { return e.time.scaledTime + 1e-6 >= due; });
    for (int tick = 1; tick <= kTicks; ++tick) {
        if (AudioSource* source = gameObject().audio ? &*gameObject().audio : nullptr) {
            // Each tick at half the source's volume.
            const float keep = source->volume;
            source->volume = keep * 0.5f;
            e.audio.PlayOneShot(gameObject(), coinSound);
            source->volume = keep;
        }
        const int64_t shown = granted * tick / kTicks;
        SetText(CoinText, std::to_string(before + shown));
        SetText(PlusCoinText, "+" + std::to_string(granted - shown));
        if (tick == kTicks) {
            if (PlusCoinText) PlusCoinText->SetActive(false);
            co_return;
        }
        due = start + kTickSeconds * (tick + 1);
        co_await WaitUntil([&e, &due] { return e.time.scaledTime + 1e-6 >= due; });
    }
}

}  // namespace topple
