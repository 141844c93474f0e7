// Recording a session of the game and playing one back (platform/replay.h
// has the file's format).
//
// The recorder keeps the session's events from its start (presses and
// pause notifications from outside, the headless commands that change the
// game, what the ad SDK and the HTTP client report at the service point,
// and a checksum every 60 frames), so a recording started at any moment
// holds the whole session; once writing, each new event goes to the file
// as it happens.
//
// A replay builds the game from the file's header (seed, language, clock,
// settings, shared state and store; the store is kept in memory, never
// written to the player's save file), stands in for the ad SDK and the
// HTTP client with what they reported, and presses and pauses at the
// recorded frames while the player's own input is held. It stops at the
// first checksum that differs, or at the first recorded press the game can
// no longer take.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/replay.h"

namespace topple {

// Events kept in memory from the session's start, and their bytes (HTTP
// answers are kept whole); past either, the session can no longer be
// recorded from its start by `record`, only with --record from the start.
constexpr size_t kMaxKeptReplayEvents = 200'000;
constexpr size_t kMaxKeptReplayBytes = 1024 * 1024;

class SessionRecorder final : public EngineTap {
public:
    // Hooks itself into the engine; `header` is the session's start.
    SessionRecorder(Engine& engine, ReplayHeader header);
    ~SessionRecorder() override;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Writes the header and every event so far to `path`, then each new
    // event as it comes. False with a reason (already writing, the file
    // cannot be written, the session is too long to be kept from its start).
    bool Start(const std::string& path, std::string& error);
    // Ends the file with the "end" line. False with a reason when not
    // writing or when a write failed (the recording is then incomplete).
    bool Stop(std::string& error);
    bool writing() const { return out_ != nullptr; }
    const std::string& path() const { return path_; }
    // Events written to the file since Start.
    uint64_t written() const { return written_; }

    // A headless command that changes the game, given just before it runs.
    void Command(const std::string& line);

    void AfterFrame(Engine& engine) override;
    void Pressed(Engine& engine, GameObject& o) override;
    void Paused(Engine& engine, bool paused) override;

private:
    void Add(ReplayEvent e);
    bool Write(const std::string& text);
    // The end's check and the end, at `frame`.
    std::string EndLines(uint64_t frame) const;

    Engine& engine_;
    std::string header_;
    std::vector<std::string> kept_;
    size_t keptBytes_ = 0;
    bool overflow_ = false;
    std::FILE* out_ = nullptr;
    std::string path_;
    std::string writeError_;
    uint64_t written_ = 0;
    size_t bytes_ = 0;
};

// Stands in for the ad SDK during a replay: commands do nothing, readiness
// and events are what the recording says, nothing ever covers the game.
class ReplayAdBackend final : public AdBackend {
public:
    void Feed(AdEvent e) { Report(std::move(e)); }
    void SetReady(const std::string& format, const std::string& unit, bool ready);

    void SetSdkKey(const std::string&) override {}
    void Initialise() override {}
    void CreateBanner(const std::string&) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner(const std::string&) override {}
    void CreateMrec(const std::string&) override {}
    void ShowMrec(const std::string&) override {}
    void HideMrec(const std::string&) override {}
    void LoadInterstitial(const std::string&) override {}
    bool IsInterstitialReady(const std::string& unit) override { return ready_[{"interstitial", unit}]; }
    void ShowInterstitial(const std::string&) override {}
    void LoadRewarded(const std::string&) override {}
    bool IsRewardedReady(const std::string& unit) override { return ready_[{"rewarded", unit}]; }
    void ShowRewarded(const std::string&) override {}

private:
    std::map<std::pair<std::string, std::string>, bool> ready_;
};

// Stands in for the HTTP client during a replay: answers are what the
// recording says, at the recorded frames; a picture is a blank one of the
// recorded size. A picture's answer is always a picture or a failure, never
// bytes, so none goes to the picture worker, whose timing is the machine's:
// every answer reaches the game at its recorded service point.
class ReplayHttpBackend final : public HttpBackend {
public:
    void Feed(const ReplayEvent& e);
    void Get(HttpRequestId id, const HttpGet& request) override { pictures_[id] = request.body == HttpBody::Picture; }
    void Cancel(HttpRequestId) override {}

private:
    std::map<HttpRequestId, bool> pictures_;  // what each request asked for: a picture?
};

class SessionReplay final : public EngineTap {
public:
    // `run` answers a recorded headless command as the headless session does.
    using CommandRunner = std::function<void(const std::string& line)>;
    SessionReplay(Engine& engine, Replay replay, ReplayAdBackend* ads, ReplayHttpBackend* http);
    ~SessionReplay() override;
    SessionReplay(const SessionReplay&) = delete;
    SessionReplay& operator=(const SessionReplay&) = delete;

    CommandRunner runCommand;

    // Applies what is due before the first frame (and ends a replay of no
    // frames); call once the game has started.
    void Begin();
    // Steps the game to the recording's end as fast as it goes, or to the
    // first divergence. False with the reason in error().
    bool RunToEnd();

    // The player takes the game back before the recording's end (in the
    // window: Escape, a tap or a pad's east button): the replay ends here,
    // as played so far, and the game is the player's.
    void GiveToPlayer();

    bool givenToPlayer() const { return givenToPlayer_; }
    bool done() const { return done_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    uint64_t endFrame() const { return endFrame_; }

    void BeforeFrame(Engine& engine) override;
    void AfterFrame(Engine& engine) override;

private:
    void Fail(const ReplayEvent& e, const std::string& why);
    // Compares a check with the game's checksum now; a difference fails.
    bool Matches(const ReplayEvent& check);
    void Apply(const ReplayEvent& e);
    void Finish();

    Engine& engine_;
    Replay replay_;
    ReplayAdBackend* ads_;
    ReplayHttpBackend* http_;
    size_t next_ = 0;
    uint64_t endFrame_ = 0;
    bool done_ = false;
    bool givenToPlayer_ = false;
    std::string error_;
};

// The session's start as a recording's header: the game's version, the
// engine's seed, language, clock, developer aids and settings, the shared
// values and the store as they are now.
ReplayHeader SessionHeader(const Engine& engine, uint64_t seed);
// Puts the header's shared values in place; false with a reason when one
// is not the game's or not of its type.
bool ApplyReplayShared(const ReplayHeader& header, std::string& error);
// The header's store values; false with a reason when one cannot be read.
bool ReplayStore(const ReplayHeader& header, StoreMap& out, std::string& error);

}  // namespace topple
