#include "frontends/common/replay_session.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include <nlohmann/json.hpp>

#include "app/version.h"
#include "match/fight_hash.h"
#include "platform/files.h"
#include "platform/store.h"
#include "platform/text_checks.h"
#include "state/shared_state.h"

namespace topple {

using json = nlohmann::json;

namespace {

// Zero-padded to 16 digits, so two checksums line up in a message: 255 gives 00000000000000ff.
std::string Hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
    return buf;
}

// The literal's form carries the type: ApplyReplayShared takes a float from 2.0 but refuses 2, so
// floats go through ReplayFloat instead of to_string.
std::string SharedLiteral(const SharedVar& v) {
    if (auto* b = std::get_if<bool*>(&v.ptr)) return **b ? "true" : "false";
    if (auto* i = std::get_if<int*>(&v.ptr)) return std::to_string(**i);
    return ReplayFloat(*std::get<float*>(v.ptr));
}

std::string StoreLiteral(const StoreValue& v) {
    if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&v)) return ReplayFloat(*f);
    // The replace handler swaps invalid UTF-8 for U+FFFD. With the default handler, dump would
    // throw on a stored string that is not valid UTF-8.
    return json(std::get<std::string>(v)).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

// Reads the engine, shared values and store as they stand at the call, so it has to run before the
// session changes them.
ReplayHeader SessionHeader(const Engine& engine, uint64_t seed) {
    ReplayHeader h;
    h.version = kGameVersion;
    h.seed = seed;
    h.language = engine.system.language;
    h.startLocalSeconds = engine.system.startLocalSeconds;
    h.developer = engine.developer;
    json settings = json::object();
    // The ad SDK's key stays out: a recording is a file players may pass
    // around, and a replay never talks to the SDK.
    for (const SettingInfo& s : SettingKeys())
        if (s.format != SettingFormat::SdkKey) settings[s.key] = engine.settings.*s.field;
    h.settingsJson = settings.dump(-1, ' ', false, json::error_handler_t::replace);
    for (const SharedVar& v : SharedVars()) h.shared.push_back({v.name, SharedLiteral(v)});
    for (const auto& [k, v] : engine.store.values()) h.store.push_back({k, StoreLiteral(v)});
    return h;
}

// Writes straight through the pointers SharedVars gives out, one value at a time. Entries ahead of
// a failing one are therefore already in place when this returns false, and shared values the
// header does not name keep what they had.
bool ApplyReplayShared(const ReplayHeader& header, std::string& error) {
    const std::vector<SharedVar> vars = SharedVars();
    for (const ReplayValue& value : header.shared) {
        const SharedVar* var = nullptr;
        for (const SharedVar& v : vars)
            if (v.name == value.name) var = &v;
        if (!var) {
            error = "the shared value " + EscapeForMessage(value.name) + " is not this game's";
            return false;
        }
        // With exceptions off, text that is not JSON gives a discarded value. It passes none of
        // the type tests below, so it ends in the same error as a wrong type.
        const json j = json::parse(value.json, nullptr, false);
        if (auto* b = std::get_if<bool*>(&var->ptr)) {
            if (!j.is_boolean()) return error = value.name + " takes true or false", false;
            **b = j.get<bool>();
        } else if (auto* i = std::get_if<int*>(&var->ptr)) {
            if (!j.is_number_integer() && !j.is_number_unsigned()) return error = value.name + " takes an int", false;
            **i = static_cast<int>(j.get<int64_t>());  // the reader keeps them to int32
        } else {
            if (!j.is_number_float()) return error = value.name + " takes a float", false;
            *std::get<float*>(var->ptr) = static_cast<float>(j.get<double>());
        }
    }
    return true;
}

// The JSON type picks the stored type: "7" in quotes becomes a string, 7 an int and 7.0 a float. A
// name that appears twice keeps its last value. On failure, out holds the entries read so far.
bool ReplayStore(const ReplayHeader& header, StoreMap& out, std::string& error) {
    out.clear();
    for (const ReplayValue& value : header.store) {
        const json j = json::parse(value.json, nullptr, false);
        if (j.is_string()) out[value.name] = j.get<std::string>();
        else if (j.is_number_float()) out[value.name] = static_cast<float>(j.get<double>());
        else if (j.is_number_integer() || j.is_number_unsigned()) out[value.name] = static_cast<int>(j.get<int64_t>());
        else return error = "the stored value of " + EscapeForMessage(value.name) + " cannot be read", false;
    }
    return true;
}

// --- Recording ---

SessionRecorder::SessionRecorder(Engine& engine, ReplayHeader header)
    : engine_(engine), header_(FormatReplayHeader(header)) {
    // The header was formatted once, in the initialiser, so every later Start writes the session's
    // beginning and not the state at that moment.
    engine_.tap = this;
    // This callback and the two below capture this, which is why the destructor has to clear them.
    engine_.ads.onDelivered = [this](const AdEvent& ad) {
        ReplayEvent e;
        e.frame = engine_.time.frameCount;
        e.kind = ReplayKind::Ad;
        e.ad = ad;
        Add(std::move(e));
    };
    engine_.ads.onReadiness = [this](const char* format, const std::string& unit, bool ready) {
        ReplayEvent e;
        e.frame = engine_.time.frameCount;
        e.kind = ReplayKind::Ready;
        e.format = format;
        e.unit = unit;
        e.ready = ready;
        Add(std::move(e));
    };
    engine_.http.onDelivered = [this](HttpRequestId id, const HttpResult& r, HttpBody body) {
        ReplayEvent e;
        e.frame = engine_.time.frameCount;
        e.kind = ReplayKind::Http;
        e.httpId = id;
        e.httpError = r.error;
        e.httpStatus = r.status;
        e.httpBody = body;
        // A body of exactly the limit is still kept. A larger one is recorded as a TooLarge
        // failure with status 0 and no bytes, and that is what the replayed game is given.
        if (r.body.size() > kMaxReplayHttpBody) {
            e.httpError = HttpError::TooLarge;
            e.httpStatus = 0;
        } else {
            e.httpBytes = r.body;
        }
        // Of a decoded picture just the size is recorded; ReplayHttpBackend::Feed makes a plain
        // one of the same width and height.
        if (body == HttpBody::Picture && r.ok() && r.picture) {
            e.httpBytes.clear();
            e.pictureWidth = r.picture->width;
            e.pictureHeight = r.picture->height;
        }
        Add(std::move(e));
    };
}

SessionRecorder::~SessionRecorder() {
    // Another tap may have taken the slot since, and that one must stay.
    if (engine_.tap == this) engine_.tap = nullptr;
    engine_.ads.onDelivered = nullptr;
    engine_.ads.onReadiness = nullptr;
    engine_.http.onDelivered = nullptr;
    // Closes the file without an end event; a recording that should have one needs Stop first.
    if (out_) std::fclose(out_);
}

std::string SessionRecorder::EndLines(uint64_t frame) const {
    // The end's own check, taken now, after every event of its frame.
    ReplayEvent check;
    check.frame = frame;
    check.kind = ReplayKind::Check;
    check.checksum = SessionChecksum(engine_);
    ReplayEvent end;
    end.frame = frame;
    return FormatReplayEvent(check) + FormatReplayEvent(end);
}

// The first failure sticks: while writeError_ is set, further writes are refused, so nothing lands
// after a gap. Flushing on every call hands each line to the system at once, so a crash of the
// game loses no earlier events.
bool SessionRecorder::Write(const std::string& text) {
    if (!out_ || !writeError_.empty()) return false;
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() || std::fflush(out_) != 0) {
        writeError_ = "the recording " + EscapeForMessage(path_) + " could not be written: " + std::strerror(errno);
        return false;
    }
    bytes_ += text.size();
    return true;
}

void SessionRecorder::Add(ReplayEvent e) {
    std::string line = FormatReplayEvent(e);
    if (!overflow_) {
        // A recording needs every event from the start to replay, so a
        // history past its budget is let go whole, not cut at its front.
        if (kept_.size() < kMaxKeptReplayEvents && keptBytes_ + line.size() <= kMaxKeptReplayBytes) {
            keptBytes_ += line.size();
            kept_.push_back(line);
        } else {
            overflow_ = true;
            kept_.clear();
            kept_.shrink_to_fit();
            keptBytes_ = 0;
        }
    }
    if (!out_ || !writeError_.empty()) return;
    // The file stays one that a replay reads: it ends itself at its limits.
    if (written_ + 3 >= kMaxReplayEvents || bytes_ + line.size() + 128 >= kMaxReplayBytes) {
        Write(EndLines(e.frame));
        writeError_ = "the recording reached its limit of " + std::to_string(kMaxReplayEvents) + " events or " +
                      std::to_string(kMaxReplayBytes) + " bytes and ended at frame " + std::to_string(e.frame);
        std::fprintf(stderr, "topple: %s\n", writeError_.c_str());
        return;
    }
    if (Write(line)) ++written_;
}

bool SessionRecorder::Start(const std::string& path, std::string& error) {
    if (out_) return error = "already recording to " + EscapeForMessage(path_), false;
    if (overflow_)
        return error = "the session is too long to record from its start; start the game with --record FILE", false;
    if (path.empty()) return error = "record needs a file name", false;
    std::string why;
    std::FILE* f = OpenRegularFileForWriting(path, why);
    if (!f) return error = "the recording " + EscapeForMessage(path) + " " + why, false;
    out_ = f;
    path_ = path;
    writeError_.clear();
    written_ = 0;
    bytes_ = 0;
    bool ok = Write(header_);
    for (const std::string& line : kept_) {
        if (!ok) break;
        ok = Write(line);
        ++written_;
    }
    if (!ok) {
        error = writeError_;
        std::fclose(out_);
        out_ = nullptr;
        return false;
    }
    return true;
}

bool SessionRecorder::Stop(std::string& error) {
    if (!out_) return error = "not recording", false;
    if (writeError_.empty()) Write(EndLines(engine_.time.frameCount));
    const bool closed = std::fclose(out_) == 0;
    out_ = nullptr;
    if (writeError_.empty() && !closed) writeError_ = "the recording " + EscapeForMessage(path_) + " could not be closed";
    error = writeError_;
    writeError_.clear();
    return error.empty();
}

void SessionRecorder::Command(const std::string& line) {
    ReplayEvent e;
    e.frame = engine_.time.frameCount;
    e.kind = ReplayKind::Command;
    // The handler field doubles as the command's text; Apply passes it to runCommand.
    e.handler = line;
    Add(std::move(e));
}

void SessionRecorder::AfterFrame(Engine& engine) {
    // Checks fall on multiples of kReplayCheckFrames: 60, 120, 180 and so on.
    if (engine.time.frameCount % kReplayCheckFrames) return;
    ReplayEvent e;
    e.frame = engine.time.frameCount;
    e.kind = ReplayKind::Check;
    e.checksum = SessionChecksum(engine);
    Add(std::move(e));
}

void SessionRecorder::Pressed(Engine& engine, GameObject& o) {
    ReplayEvent e;
    e.frame = engine.time.frameCount;
    e.kind = ReplayKind::Press;
    const auto& on = o.button->onClick;
    e.handler = HandlerName(on.empty() ? nullptr : &on.front());
    if (!on.empty()) {
        e.arg = on.front().arg;
    }
    e.object = o.name();
    Add(std::move(e));
}

void SessionRecorder::Paused(Engine& engine, bool paused) {
    ReplayEvent e;
    e.frame = engine.time.frameCount;
    e.kind = paused ? ReplayKind::Pause : ReplayKind::Resume;
    Add(std::move(e));
}

// --- Playing back ---

void ReplayAdBackend::SetReady(const std::string& format, const std::string& unit, bool ready) {
    // Holds until the next readiness event for the same format and unit. A pair never set reads as
    // not ready.
    ready_[{format, unit}] = ready;
}

void ReplayHttpBackend::Feed(const ReplayEvent& e) {
    HttpResult r;
    r.error = e.httpError;
    r.status = e.httpStatus;
    r.body = e.httpBytes;
    if (r.error != HttpError::None) r.message = std::string("recorded: ") + HttpErrorName(r.error);
    if (e.pictureWidth > 0 && e.pictureHeight > 0) {
        std::vector<uint8_t> grey(static_cast<size_t>(e.pictureWidth) * static_cast<size_t>(e.pictureHeight) * 4, 128);
        std::string error;
        r.picture = PictureFromRgba(e.pictureWidth, e.pictureHeight, std::move(grey), PictureLimits{}, error);
    }
    auto asked = pictures_.find(e.httpId);
    if (asked != pictures_.end() && asked->second && r.ok() && !r.picture) {
        r.error = HttpError::BadPicture;
        r.status = 0;
        r.body.clear();
        r.message = "the recording has no picture for this request";
    }
    Report(e.httpId, std::move(r));
}

SessionReplay::SessionReplay(Engine& engine, Replay replay, ReplayAdBackend* ads, ReplayHttpBackend* http)
    : engine_(engine), replay_(std::move(replay)), ads_(ads), http_(http) {
    // The last event's frame is where RunToEnd stops stepping; with no events it stays 0.
    if (!replay_.events.empty()) endFrame_ = replay_.events.back().frame;
    engine_.tap = this;
    engine_.HoldOutsideInput(true);
}

SessionReplay::~SessionReplay() {
    if (engine_.tap == this) engine_.tap = nullptr;
    engine_.HoldOutsideInput(false);
}

void SessionReplay::Fail(const ReplayEvent& e, const std::string& why) {
    // Keeps the first reason, since later differences tend to follow from it.
    if (!error_.empty()) return;
    error_ = "the replay differs from its recording at frame " + std::to_string(e.frame) + " (line " +
             std::to_string(e.line) + "): " + why;
    Finish();
}

// Reached on success and on failure alike: the tap is released and the player's input flows again,
// so the game can go on from here.
void SessionReplay::Finish() {
    done_ = true;
    if (engine_.tap == this) engine_.tap = nullptr;
    engine_.HoldOutsideInput(false);
}

namespace {
// These carry the number of frames already run when they happened, while service point events
// carry the number of the frame in progress. BeforeFrame relies on that difference.
bool BetweenFrames(ReplayKind k) {
    return k == ReplayKind::Press || k == ReplayKind::Pause || k == ReplayKind::Resume || k == ReplayKind::Command;
}
bool AtServicePoint(ReplayKind k) { return k == ReplayKind::Ad || k == ReplayKind::Ready || k == ReplayKind::Http; }
}  // namespace

void SessionReplay::Apply(const ReplayEvent& e) {
    switch (e.kind) {
        case ReplayKind::Press: {
            GameObject* found = nullptr;
            for (GameObject* o : engine_.AllObjects()) {
                if (o->destroyed || !o->button || !o->ActiveInHierarchy() || o->name() != e.object) continue;
                const auto& on = o->button->onClick;
                const std::string handler = HandlerName(on.empty() ? nullptr : &on.front());
                if (handler == e.handler && (on.empty() ? !e.arg : on.front().arg == e.arg)) {
                    found = o;
                    break;
                }
            }
            if (!found) return Fail(e, "there is no shown button " + EscapeForMessage(e.object) + " for " + e.handler);
            for (const ButtonListener& l : found->button->onClick)
                if (l.target && !l.target->gameObject().destroyed && !l.target->HasHandler(l.method))
                    return Fail(e, "the button's handler " + EscapeForMessage(l.method) + " is not registered");
            if (!engine_.ReplayPress(*found)) return Fail(e, "the button " + EscapeForMessage(e.object) + " takes no press");
            return;
        }
        case ReplayKind::Pause: engine_.ReplayPause(true); return;
        case ReplayKind::Resume: engine_.ReplayPause(false); return;
        case ReplayKind::Command:
            if (runCommand) runCommand(e.handler);
            return;
        case ReplayKind::Ad:
            if (ads_) ads_->Feed(e.ad);
            return;
        case ReplayKind::Ready:
            if (ads_) ads_->SetReady(e.format, e.unit, e.ready);
            return;
        case ReplayKind::Http:
            if (http_) http_->Feed(e);
            return;
        case ReplayKind::Check:
        case ReplayKind::End: return;
    }
}

// The version has to match exactly. The error is set directly because there is no event to name,
// as Fail would need.
void SessionReplay::Begin() {
    if (done_) return;
    if (replay_.header.version != kGameVersion) {
        error_ = "the replay was recorded by version " + EscapeForMessage(replay_.header.version) + " of the game; this is " +
                 kGameVersion;
        Finish();
        return;
    }
    BeforeFrame(engine_);
}

void SessionReplay::BeforeFrame(Engine& engine) {
    const uint64_t now = engine.time.frameCount;
    while (!done_ && next_ < replay_.events.size()) {
        const ReplayEvent& e = replay_.events[next_];
        if (e.kind == ReplayKind::End) {
            if (e.frame < now) return Fail(e, "the game ran past the recording's end");
            if (e.frame == now) {
                ++next_;
                Finish();
            }
            return;
        }
        // The end's own check, taken after every event of the end's frame.
        if (e.kind == ReplayKind::Check && e.frame == now && next_ + 1 < replay_.events.size() &&
            replay_.events[next_ + 1].kind == ReplayKind::End && replay_.events[next_ + 1].frame == now) {
            ++next_;
            if (!Matches(e)) return;
            continue;
        }
        // When each event is due: between frames after `frame` frames, at the
        // service point of `frame`, or after `frame` for a check.
        const uint64_t due = BetweenFrames(e.kind) ? e.frame : e.frame - 1;
        if ((AtServicePoint(e.kind) || e.kind == ReplayKind::Check) && e.frame == 0)
            return Fail(e, "no service point or check comes before the first frame");
        if (e.kind == ReplayKind::Check) {
            if (e.frame <= now) return Fail(e, "the check comes after its frame has passed");
            return;
        }
        if (due < now) return Fail(e, "the event comes after its frame has passed");
        if (due > now) return;
        ++next_;
        Apply(e);
        if (error_.size()) return;
    }
}

void SessionReplay::AfterFrame(Engine& engine) {
    const uint64_t now = engine.time.frameCount;
    while (!done_ && next_ < replay_.events.size()) {
        const ReplayEvent& e = replay_.events[next_];
        if (e.kind != ReplayKind::Check || e.frame != now) return;
        ++next_;
        if (!Matches(e)) return;
    }
}

bool SessionReplay::Matches(const ReplayEvent& check) {
    const uint64_t sum = SessionChecksum(engine_);
    if (sum == check.checksum) return true;
    Fail(check, "the recorded checksum " + Hex(check.checksum) + " and the replayed one " + Hex(sum) + " differ");
    return false;
}

void SessionReplay::GiveToPlayer() {
    if (done_) return;
    givenToPlayer_ = true;
    Finish();
}

bool SessionReplay::RunToEnd() {
    while (!done_) {
        if (engine_.time.frameCount >= endFrame_) {
            // One more call takes in the events stamped with the last frame, including the end
            // event. For an end at 300, the count reaches 300 and this call finishes the replay.
            // If the events run out without an end, Finish is called here.
            BeforeFrame(engine_);
            if (!done_) Finish();
            break;
        }
        engine_.Step();
    }
    return error_.empty();
}

}  // namespace topple
