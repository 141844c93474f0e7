#include "state/save_data.h"

#include <algorithm>
#include <cfloat>

#include "platform/errors.h"
#include "platform/math.h"
#include "platform/store.h"

namespace topple::SaveData {

namespace {

// An absent stage key reads as 1, just below this, which is how Run sees that there is nothing to
// resume.
constexpr int kFirstStoredStage = 2;  // the stage after the first bout won
constexpr int kLastStoredStage = 8;   // the extra stage
constexpr int kLastSelectableCharacter = 7;

float NonNegative(float v) {
    if (!(v >= 0)) return 0;  // NaN too
    // Positive infinity comes down to FLT_MAX, so the result is finite.
    return std::min(v, FLT_MAX);
}

int Count(const Store& store, const char* key) { return std::max(store.GetInt(key, 0), 0); }

void CountOneMore(Store& store, const char* key) { store.SetInt(key, SaturatingAdd(Count(store, key), 1)); }

// A switch stored as 1 or 0; anything else is `def`.
bool Switch(const Store& store, const char* key, bool def) {
    const int v = store.GetInt(key, def ? 1 : 0);
    return v == 1 ? true : v == 0 ? false : def;
}
void SetSwitch(Store& store, const char* key, bool on) { store.SetInt(key, on ? 1 : 0); }

}  // namespace

int Coins(const Store& store) { return std::max(store.GetInt(kCoin, kInitialCoins), 0); }

void SetCoins(Store& store, int coins) { store.SetInt(kCoin, std::max(coins, 0)); }

int AddCoins(Store& store, int delta) {
    // A payment larger than the balance is not refused: 300 coins with a delta of -500 stores 0,
    // so the caller checks the price first. With no stored balance the sum starts from
    // kInitialCoins.
    const int balance = std::max(SaturatingAdd(Coins(store), delta), 0);
    store.SetInt(kCoin, balance);
    return balance;
}

std::string UnlockKey(int character) { return kUnlockPrefix + std::to_string(character); }

bool Unlocked(const Store& store, int character) {
    if (character == 0) return true;
    // Tested before the store is read, so a stray UNLOCK9 holding 1 unlocks nothing.
    if (character < kFirstBoughtCharacter || character > kLastBoughtCharacter) return false;
    return store.GetInt(UnlockKey(character), 0) == 1;
}

void SetUnlocked(Store& store, int character) {
    if (character < kFirstBoughtCharacter || character > kLastBoughtCharacter) {
        ReportProgrammerError("character " + std::to_string(character) + " cannot be bought");
        return;
    }
    store.SetInt(UnlockKey(character), 1);
}

int ClearedDifficulty(const Store& store) {
    return std::clamp(store.GetInt(kClearedDif, 0), 0, kHardestDifficulty);
}

void SetClearedDifficulty(Store& store, int difficulty) {
    // Overwrites without comparing; a caller that wants to keep the hardest clear checks
    // ClearedDifficulty first.
    store.SetInt(kClearedDif, std::clamp(difficulty, 0, kHardestDifficulty));
}

bool TutorialDone(const Store& store) { return store.GetInt(kTutorial, 0) == 1; }

bool TwoPlayerOpen(const Store& store) { return store.GetInt(kTutorial, 0) != 0; }

void SetTutorialDone(Store& store) { store.SetInt(kTutorial, 1); }

std::optional<StoredRun> Run(const Store& store) {
    StoredRun run;
    run.stageCount = store.GetInt(kStageCount, 1);
    run.score = NonNegative(store.GetFloat(kStageScore, 0));
    run.selectedPlayer = store.GetInt(kSelectPlayer, 0);
    if (run.stageCount < kFirstStoredStage || run.stageCount > kLastStoredStage) return std::nullopt;
    if (run.selectedPlayer < 0 || run.selectedPlayer > kLastSelectableCharacter) return std::nullopt;
    return run;
}

// Values go in unchecked and Run filters them on reading, so storing stage 1 leaves no run to
// offer.
void StoreRun(Store& store, const StoredRun& run) {
    store.SetInt(kStageCount, run.stageCount);
    store.SetFloat(kStageScore, run.score);
    store.SetInt(kSelectPlayer, run.selectedPlayer);
}

void DeleteRun(Store& store) {
    store.DeleteKey(kStageCount);
    store.DeleteKey(kStageScore);
    store.DeleteKey(kSelectPlayer);
}

float BestScore(const Store& store) { return NonNegative(store.GetFloat(kBestScore, 0)); }

void SetBestScore(Store& store, float score) { store.SetFloat(kBestScore, NonNegative(score)); }

int ExCount(const Store& store) { return Count(store, kExCount); }
void AddExCount(Store& store) { CountOneMore(store, kExCount); }
int TotalStage(const Store& store) { return Count(store, kTotalStage); }
void AddTotalStage(Store& store) { CountOneMore(store, kTotalStage); }

bool ReviewShown(const Store& store) { return store.GetInt(kReviewFlag, 0) == 1; }

void SetReviewShown(Store& store) { store.SetInt(kReviewFlag, 1); }

int SoundFlag(const Store& store) { return store.GetInt(kSoundFlag, 1) == 1 ? 1 : 0; }

int ToggleSoundFlag(Store& store) {
    // An absent flag counts as on, so the first toggle stores 0.
    const int flag = store.GetInt(kSoundFlag, 1) == 1 ? 0 : 1;
    store.SetInt(kSoundFlag, flag);
    return flag;
}

bool MusicOn(const Store& store) { return Switch(store, kMusicFlag, true); }
void SetMusicOn(Store& store, bool on) { SetSwitch(store, kMusicFlag, on); }
bool EffectsOn(const Store& store) { return Switch(store, kEffectsFlag, true); }
void SetEffectsOn(Store& store, bool on) { SetSwitch(store, kEffectsFlag, on); }
bool VibrationOn(const Store& store) { return Switch(store, kVibration, true); }
void SetVibrationOn(Store& store, bool on) { SetSwitch(store, kVibration, on); }
bool ReduceMotion(const Store& store, bool devicePrefers) { return Switch(store, kReduceMotion, devicePrefers); }
void SetReduceMotion(Store& store, bool on) { SetSwitch(store, kReduceMotion, on); }

// With nothing stored the caller gets its own time back, so PreLoad::Start counts no time away.
std::string LastTime(const Store& store, const std::string& now) { return store.GetString(kLastTime, now); }

void SetLastTime(Store& store, const std::string& text) { store.SetString(kLastTime, text); }

void DebugAction(Store& store, int key) {
    if (key == 1) {
        store.SetInt(kCoin, 100000);
        store.SetInt(kExCount, 100);
        store.SetInt(kClearedDif, 4);
        store.SetInt(kTutorial, 1);
    } else if (key == 0) {
        // This also removes the key and pad bindings, and Coins then reads 2000 again.
        store.DeleteAll();
    }
}

}  // namespace topple::SaveData
