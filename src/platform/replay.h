// Replays: a session of the game as a small text file, the header (game
// version, seed, options, the shared state and the store as they stood at
// the start) and then one line per event, each with the frame it belongs
// to. The game's logic is a fixed 60 Hz step on its own seeded random
// source, so the header and these events play the same session again.
//
//   topple-replay 2
//   version 1.1.0
//   seed 42
//   lang en
//   now 1717243200          the local clock at start, in seconds (ToEpochSeconds)
//   debug 0
//   settings {"simulatedAdFill":"fill",...}
//   shared Main.stageCount 1
//   store ["COIN",30]
//   begin
//   0 cmd load Main         a headless command that changes the game
//   130 press PlayerHand.PushAtkBtn - AtkBtn
//   300 pause
//   300 resume
//   181 ad ["Loaded","2123456789abcdef",0,"",0,0]
//   181 ready ["interstitial","2123456789abcdef",true]
//   400 http [1,"None",200,"text","7b7d",0,0]
//   60 check 9c1d0e5a77f3b2c4
//   912 check 5e0f7a21c4d3b6a8   the game's checksum at the end
//   912 end
//
// A press, pause, resume or command at frame N came after N frames had run
// and before the next; an ad event, a readiness change or an HTTP result at
// frame N reached the game at that frame's service point; a check at frame
// N is the game's checksum after that frame, except the check right before
// `end`, taken at the end (after the events of the end's frame). So a
// recording's end is never later than its last check, and every event of
// it is checked.
//
// A replay file comes from outside: ReadReplay checks every line and
// answers a bad one with its line number, within the limits below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/services/ads_backend.h"
#include "platform/services/http_backend.h"

namespace topple {

// The format's first line. Format 1 (before the end's check) is refused.
constexpr const char* kReplayMagicPrefix = "topple-replay ";
constexpr int kReplayFormat = 2;
constexpr const char* kReplayMagic = "topple-replay 2";
constexpr size_t kMaxReplayBytes = 16 * 1024 * 1024;
// Frames between two checks of a recording: no more pass without one, so
// a file's length in frames is bounded by its length in lines.
constexpr uint64_t kReplayCheckFrames = 60;
constexpr size_t kMaxReplayLineBytes = 256 * 1024;
constexpr size_t kMaxReplayEvents = 2'000'000;
// An HTTP answer's body kept in a recording (the promotion's documents are
// at most 64 KiB); a longer one is kept as TooLarge.
constexpr size_t kMaxReplayHttpBody = 64 * 1024;
// The last frame a recording may name: a hundred days of play.
constexpr uint64_t kMaxReplayFrame = 60ull * 60 * 60 * 24 * 100;

enum class ReplayKind { Press, Pause, Resume, Command, Ad, Ready, Http, Check, End };
const char* ReplayKindName(ReplayKind kind);

// A stored or shared value as it is written: a JSON literal (true, 3, 1.5,
// "text").
struct ReplayValue {
    std::string name;
    std::string json;
};

struct ReplayEvent {
    uint64_t frame = 0;
    ReplayKind kind = ReplayKind::End;
    // Press: the button's first handler as Class.Method, its int argument
    // and the object's name. Command: the command line.
    std::string handler;
    std::optional<int> arg;
    std::string object;
    // Ad: what the ad SDK reported.
    AdEvent ad;
    // Ready: a full-screen format ("interstitial" or "rewarded") of a unit
    // became ready, or stopped being ready.
    std::string format, unit;
    bool ready = false;
    // Http: the answer to request `httpId`; a picture is kept as its size
    // only (it replays as a blank picture of that size).
    uint64_t httpId = 0;
    HttpError httpError = HttpError::None;
    int httpStatus = 0;
    HttpBody httpBody = HttpBody::Bytes;
    std::vector<uint8_t> httpBytes;
    int pictureWidth = 0, pictureHeight = 0;
    // Check: the game's checksum after the frame.
    uint64_t checksum = 0;
    int line = 0;  // where it was read, for messages
};

struct ReplayHeader {
    std::string version;
    uint64_t seed = 0;
    std::string language = "en";
    int64_t startLocalSeconds = 0;
    bool developer = false;
    std::string settingsJson = "{}";
    std::vector<ReplayValue> shared;
    std::vector<ReplayValue> store;
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayEvent> events;
};

// The headless commands a recording keeps and a replay runs again: those
// that change the game. Any other command in a replay file is refused.
bool IsReplayCommand(const std::string& name);

// Reads a whole replay file's text. False with "line N: why" in `error`.
bool ParseReplay(const std::string& text, Replay& out, std::string& error);
// Reads the file (a regular file of at most kMaxReplayBytes) and parses it.
bool ReadReplayFile(const std::string& path, Replay& out, std::string& error);

// The header's lines, up to and including "begin", each ending in '\n'.
std::string FormatReplayHeader(const ReplayHeader& header);
// One event's line, ending in '\n'.
std::string FormatReplayEvent(const ReplayEvent& event);

// A float written so that it reads back to the same bits, always with a
// decimal point or an exponent (so it reads back as a float, not an int).
std::string ReplayFloat(float f);

}  // namespace topple
