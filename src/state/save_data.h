// Everything the game remembers between launches: every store key with its
// type and its default on read, in one place. The screens read and write
// progress only through these functions, and save it at their save points
// with SaveProgress (presentation/save_notice.h).
//
// Values read back are kept to what the game can use: a key that was
// edited by hand or written by a broken build never makes a scene index a
// table out of range or count from a nonsensical value (see each reader).
#pragma once

#include <optional>
#include <string>

namespace topple {

class Store;

namespace SaveData {

inline constexpr char kCoin[] = "COIN";
inline constexpr char kUnlockPrefix[] = "UNLOCK";  // + the character number
inline constexpr char kClearedDif[] = "CLEAREDDIF";
inline constexpr char kTutorial[] = "TUTORIAL";
inline constexpr char kStageCount[] = "STAGECOUNT";
inline constexpr char kStageScore[] = "STAGESCORE";
inline constexpr char kSelectPlayer[] = "SELECTPLAYER";
inline constexpr char kBestScore[] = "BESTSCORE";
inline constexpr char kExCount[] = "EXCOUNT";
inline constexpr char kTotalStage[] = "TOTALSTAGE";
inline constexpr char kReviewFlag[] = "REVIEWFLAG";
inline constexpr char kSoundFlag[] = "SoundFlag";
// The settings panel's switches under the sound switch, and its own.
inline constexpr char kMusicFlag[] = "MUSICFLAG";
inline constexpr char kEffectsFlag[] = "EFFECTSFLAG";
inline constexpr char kVibration[] = "VIBRATION";
inline constexpr char kReduceMotion[] = "REDUCEMOTION";
inline constexpr char kLastTime[] = "LASTTIME";
// The key and pad bindings, "CONTROLS": read and written by state/controls.h.

// The coin balance when none is stored (the title's `COIN_INIT_NUM`).
inline constexpr int kInitialCoins = 2000;
// Characters bought with coins; character 0 is always playable.
inline constexpr int kFirstBoughtCharacter = 1;
inline constexpr int kLastBoughtCharacter = 7;
inline constexpr int kHardestDifficulty = 5;

// "COIN", default 2000. A negative stored balance reads as 0.
int Coins(const Store& store);
void SetCoins(Store& store, int coins);
// Adds `delta` (negative to pay), never below 0 nor past the int range;
// returns the new balance.
int AddCoins(Store& store, int delta);

// "UNLOCK" followed by the character number in decimal ("UNLOCK3").
std::string UnlockKey(int character);
// Character 0 always; 1 to 7 when their key holds 1; no other number.
bool Unlocked(const Store& store, int character);
// Marks character 1 to 7 bought; any other number is a programmer error.
void SetUnlocked(Store& store, int character);

// "CLEAREDDIF", default 0: the hardest difficulty cleared, read as 0 to 5.
int ClearedDifficulty(const Store& store);
void SetClearedDifficulty(Store& store, int difficulty);

// "TUTORIAL" holds 1 once the tutorial has been completed. The readers
// differ on other values (only a hand-edited store holds them): the
// difficulty select and the promotion count the tutorial done for exactly
// 1; the title opens the two-player mode for anything but 0.
bool TutorialDone(const Store& store);
bool TwoPlayerOpen(const Store& store);
void SetTutorialDone(Store& store);

// The story run that can be resumed: "STAGECOUNT" (default 1),
// "STAGESCORE" (default 0), "SELECTPLAYER" (default 0), read, written and
// deleted together.
struct StoredRun {
    int stageCount = 1;
    float score = 0;
    int selectedPlayer = 0;
};
// The run to offer, or none: a stage of 1 means none, and so does a stage
// outside 2 to 8 or a character outside 0 to 7 (no bout won can have
// stored them, and a scene would index its tables with them). A negative
// score reads as 0.
std::optional<StoredRun> Run(const Store& store);
void StoreRun(Store& store, const StoredRun& run);
// Deletes the three run keys, and nothing else.
void DeleteRun(Store& store);

// "BESTSCORE", default 0; a negative value reads as 0.
float BestScore(const Store& store);
void SetBestScore(Store& store, float score);

// "EXCOUNT" (game clears) and "TOTALSTAGE" (bouts won), default 0; a
// negative value reads as 0. Each Add counts one more, saturating.
int ExCount(const Store& store);
void AddExCount(Store& store);
int TotalStage(const Store& store);
void AddTotalStage(Store& store);

// "REVIEWFLAG" holds 1 once the review request has been shown.
bool ReviewShown(const Store& store);
void SetReviewShown(Store& store);

// "SoundFlag", default 1, read as 1 (on) or 0 (off): only a stored 1 is on,
// matching the switch, which turns every value but 1 into 1.
int SoundFlag(const Store& store);
// Flips the switch and returns the new value.
int ToggleSoundFlag(Store& store);

// The settings panel's switches: ints, 1 on and 0 off, each read strictly:
// anything else stored under its key (another type, another number) reads
// as its default. Music and effects are on by default; so is vibration,
// which only a device that can vibrate feels; "Reduce motion" follows what
// the device asks for (`devicePrefers`).
bool MusicOn(const Store& store);
void SetMusicOn(Store& store, bool on);
bool EffectsOn(const Store& store);
void SetEffectsOn(Store& store, bool on);
bool VibrationOn(const Store& store);
void SetVibrationOn(Store& store, bool on);
bool ReduceMotion(const Store& store, bool devicePrefers);
void SetReduceMotion(Store& store, bool on);

// "LASTTIME", the culture text of the local time of the last pause;
// `now` (the current time as such a text) when absent.
std::string LastTime(const Store& store, const std::string& now);
void SetLastTime(Store& store, const std::string& text);

// The title's developer button: key 1 stores 100000 coins, 100 game
// clears, difficulty 4 cleared and the tutorial done; key 0 deletes every
// key; other keys do nothing. Neither saves.
void DebugAction(Store& store, int key);

}  // namespace SaveData

}  // namespace topple
