#include "frontends/headless/protocol.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/behaviour.h"
#include "platform/render/screenshot.h"
#include "platform/text_checks.h"
#include "platform/services/simulated_ads.h"
#include "combat/hand_core.h"
#include "monetisation/my_app_ad.h"
#include "state/play_testing.h"
#include "state/shared_state.h"

namespace topple {

using json = nlohmann::ordered_json;

std::string OkAnswer() { return R"({"ok":true})"; }

std::string ErrorAnswer(const std::string& message) {
    // Messages often echo what was typed, which may not be valid UTF-8. The replace handler swaps
    // bad bytes for U+FFFD where the default would throw, and the indent of -1 keeps the answer on
    // one line.
    return json{{"ok", false}, {"error", message}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

namespace {

// White space between the words of a command line.
constexpr const char* kSpace = " \t\n\v\f\r";

// The same settings as ErrorAnswer, for answers that carry object names, texts or stored strings.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string Ok(const json& extra) {
    json j = {{"ok", true}};
    for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
    return Dump(j);
}

// Saves the store now and answers once it is written, or why it was not.
std::string SaveAnswer(Store& store, bool& saved) {
    // The result also goes out through saved, because quit needs it later for the exit status of
    // the process.
    saved = store.Save();
    if (saved) return R"({"ok":true,"saved":true})";
    return Dump(json{{"ok", false}, {"saved", false}, {"error", store.saveError()}});
}

json JsonFloat(float f) { return FloatForJson(f); }

// True only when the whole word is a number: "12x" stops at the x and fails, and a value too big
// for long long sets errno. The empty check is needed because strtoll would read "" as 0 with
// nothing left over. On failure out may still have been written.
bool ParseCount(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return !*end && !errno;
}

// Works as ParseCount does, so "1.5" and "1e3" pass. strtod also reads "inf" and "nan" without
// setting errno, hence the isfinite test; callers can then compare ranges without thinking of NaN.
bool ParseReal(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return !*end && !errno && std::isfinite(out);
}

// A JSON integer that fits an int32 (nlohmann keeps large positive ones as
// unsigned, which must not be read back as signed).
bool JsonInt32(const json& v, int& out) {
    // 2147483648 is refused here and -2147483648 passes the signed branch. A number written as 1.0
    // is a float to the parser and is refused. out is written only on success, so set may pass the
    // game's own variable.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) return false;
    } else if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX) {
        return false;
    }
    out = static_cast<int>(v.get<int64_t>());
    return true;
}

// A JSON number that a float holds without becoming infinite.
bool JsonFloatValue(const json& v, float& out) {
    if (!v.is_number()) return false;
    // The range is tested as a double, before the cast, since converting a value beyond the float
    // range is undefined. 3.4e38 passes and 3.5e38 does not. As in JsonInt32, a refusal leaves out
    // alone.
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return false;
    out = static_cast<float>(d);
    return true;
}

// 60 frames a second for 86400 seconds makes 5184000, the same limit that seconds states in its
// own unit.
constexpr long long kMaxFrames = 60LL * 60 * 60 * 24;  // one day of play per command

std::string Handler(const ButtonListener& l) { return HandlerName(&l); }

json ColorJson(const Color& c) { return json::array({JsonFloat(c.r), JsonFloat(c.g), JsonFloat(c.b), JsonFloat(c.a)}); }

}  // namespace

std::array<double, 4> ScreenPixelRect(const Engine& e, const CanvasRect& box) {
    // The engine's screen is upright; a turned one lies on its output sideways.
    const int sw = e.system.screenWidth, sh = e.system.screenHeight;
    const bool quarter = e.system.screenTurn != ScreenTurn::None;
    const ScreenFit fit = ScreenFit::For(quarter ? sh : sw, quarter ? sw : sh, e.system.screenTurn);
    float x, y, w, h;
    fit.CanvasToPixelBox(box, x, y, w, h);
    return {FloatForJson(x), FloatForJson(y), FloatForJson(w), FloatForJson(h)};
}

HeadlessSession::HeadlessSession(Engine& engine) : engine_(engine) {
    Engine& e = engine_;
    // A full-screen ad covers the game: no game frame runs while it is on
    // screen, and a run of frames stops in the frame that opened one.
    auto runFrames = [this, &e](long long n) {
        SimulatedAdNetwork* net = SimulatedAdNetwork::Of(e);
        if (net && net->covering())
            return ErrorAnswer("a full-screen ad covers the game; no frame runs until ad-close or ad-reward");
        for (long long i = 0; i < n; ++i) {
            if (net) net->Advance(kFrameSeconds);
            pads_.BeforeStep(e);
            e.Step();
            SyncAdPause();
            if (net && net->covering())
                return Ok({{"frame", e.time.frameCount},
                           {"fullScreenAd", net->screen() == SimulatedAdNetwork::Screen::Rewarded ? "rewarded"
                                                                                                  : "interstitial"}});
        }
        return Ok({{"frame", e.time.frameCount}});
    };
    commands_["frames"] = [runFrames](const std::vector<std::string>& a, const std::string&) {
        long long n;
        if (a.size() != 1 || !ParseCount(a[0], n) || n < 0 || n > kMaxFrames)
            return ErrorAnswer("frames needs a whole number of frames from 0 to " + std::to_string(kMaxFrames));
        return runFrames(n);
    };
    commands_["seconds"] = [runFrames](const std::vector<std::string>& a, const std::string&) {
        double s;
        if (a.size() != 1 || !ParseReal(a[0], s) || s < 0 || s * 60 > kMaxFrames)
            return ErrorAnswer("seconds needs a number of seconds from 0 to 86400");
        return runFrames(std::llround(s * 60));
    };
    commands_["away"] = [&e](const std::vector<std::string>& a, const std::string&) {
        double s;
        if (a.size() != 1 || !ParseReal(a[0], s) || s < 0 || s > 1e9)
            return ErrorAnswer("away needs a number of seconds, at least 0");
        e.AdvanceClocks(s);
        return OkAnswer();
    };
    commands_["pause"] = [&e](const std::vector<std::string>& a, const std::string&) {
        if (!a.empty()) return ErrorAnswer("pause takes no arguments");
        e.ApplicationPause(true);
        return OkAnswer();
    };
    commands_["resume"] = [&e](const std::vector<std::string>& a, const std::string&) {
        if (!a.empty()) return ErrorAnswer("resume takes no arguments");
        e.ApplicationPause(false);
        return OkAnswer();
    };
    commands_["scene"] = [&e](const std::vector<std::string>&, const std::string&) {
        return Ok({{"scene", e.sceneName()}});
    };
    commands_["load"] = [&e](const std::vector<std::string>& a, const std::string& rest) {
        if (a.empty()) return ErrorAnswer("load needs a scene name");
        if (!e.HasScene(rest)) return ErrorAnswer("there is no scene \"" + rest + "\"");
        e.LoadSceneNow(rest);
        return OkAnswer();
    };
    commands_["texts"] = [&e](const std::vector<std::string>&, const std::string&) {
        json list = json::array();
        for (GameObject* o : e.AllObjects())
            if (o->ui && o->text && o->ActiveInHierarchy())
                list.push_back({{"object", o->name()}, {"text", o->text->text}});
        return Ok({{"texts", list}});
    };
    commands_["buttons"] = [&e](const std::vector<std::string>&, const std::string&) {
        json list = json::array();
        for (GameObject* o : e.AllObjects()) {
            if (!o->button || !o->ActiveInHierarchy()) continue;
            json b = {{"object", o->name()}, {"interactable", o->button->interactable}};
            if (o->button->onClick.empty()) {
                b["handler"] = nullptr;
                b["arg"] = nullptr;
            } else {
                const ButtonListener& l = o->button->onClick.front();
                b["handler"] = Handler(l);
                b["arg"] = l.arg ? json(*l.arg) : json(nullptr);
            }
            list.push_back(b);
        }
        return Ok({{"buttons", list}});
    };
    commands_["tap"] = [this, &e](const std::vector<std::string>& a, const std::string&) {
        if (a.empty() || a.size() > 2) return ErrorAnswer("tap needs a target and an optional int argument");
        if (const SimulatedAdNetwork* net = SimulatedAdNetwork::Of(e); net && net->covering())
            return ErrorAnswer("a full-screen ad covers the game; ad-close or ad-reward first");
        const std::string& target = a[0];
        std::optional<int> arg;
        if (a.size() == 2) {
            long long n;
            if (!ParseCount(a[1], n) || n < INT32_MIN || n > INT32_MAX) return ErrorAnswer("the argument of tap must be an int");
            arg = static_cast<int>(n);
        }
        auto matches = [&](GameObject* o) {
            if (!o->button) return false;
            const bool byName = o->name() == target;
            for (const ButtonListener& l : o->button->onClick) {
                const bool byHandler = byName || Handler(l) == target || l.method == target;
                if (byHandler && (!arg || l.arg == arg)) return true;
            }
            return byName && !arg && o->button->onClick.empty();
        };
        std::vector<GameObject*> shown, hidden;
        for (GameObject* o : e.AllObjects())
            if (matches(o)) (o->ActiveInHierarchy() ? shown : hidden).push_back(o);
        if (shown.empty())
            return ErrorAnswer(hidden.empty() ? "no button matches \"" + target + "\"" : "the button is hidden");
        if (shown.size() > 1) return ErrorAnswer("ambiguous");
        if (!shown[0]->button->interactable) return ErrorAnswer("the button is not interactable");
        // A press must reach handlers that are there: the engine takes a
        // missing one for a fault of the game's own wiring.
        for (const ButtonListener& l : shown[0]->button->onClick)
            if (l.target && !l.target->gameObject().destroyed && !l.target->HasHandler(l.method))
                return ErrorAnswer("the button's handler " + Handler(l) + " is not registered");
        e.PressButton(*shown[0]);
        SyncAdPause();  // the press may have opened a full-screen ad
        return OkAnswer();
    };
    commands_["object"] = [&e](const std::vector<std::string>& a, const std::string& rest) {
        if (a.empty()) return ErrorAnswer("object needs a name");
        GameObject* o = e.Find(rest);
        if (!o) o = e.FindIncludingInactive(rest);
        if (!o) return ErrorAnswer("there is no object \"" + rest + "\"");
        const Vec3 p = o->Position();
        json j = {{"name", o->name()},
                  {"active", o->ActiveInHierarchy()},
                  {"activeSelf", o->activeSelf()},
                  {"position", json::array({JsonFloat(p.x), JsonFloat(p.y), JsonFloat(p.z)})},
                  {"angle", JsonFloat(o->Angle())},
                  {"scale", json::array({JsonFloat(o->localScale.x), JsonFloat(o->localScale.y),
                                         JsonFloat(o->localScale.z)})}};
        if (o->ui) j["rect"] = ScreenPixelRect(e, o->CanvasBox());
        if (o->sprite) {
            j["sprite"] = o->sprite->sprite;
            j["colour"] = ColorJson(o->sprite->color);
        } else if (o->image) {
            j["sprite"] = o->image->sprite;
            j["colour"] = ColorJson(o->image->color);
        }
        if (o->text) j["text"] = o->text->text;
        if (o->button) j["interactable"] = o->button->interactable;
        if (const HandCore* hand = o->GetBehaviour<HandCore>())
            j["hand"] = {{"doing", hand->doing()},
                         {"damaging", hand->damaging()},
                         {"counter", hand->counter()},
                         {"toppled", hand->toppled()}};
        return Ok({{"object", j}});
    };
    commands_["computer"] = [](const std::vector<std::string>& a, const std::string&) {
        bool& held = PlayTest().computerHeld;
        if (a.size() == 1 && (a[0] == "on" || a[0] == "off")) held = a[0] == "off";
        else if (!a.empty()) return ErrorAnswer("computer takes on or off");
        return Ok({{"computer", held ? "off" : "on"}});
    };
    commands_["state"] = [](const std::vector<std::string>&, const std::string&) {
        json s = json::object();
        for (const SharedVar& v : SharedVars()) {
            if (auto* b = std::get_if<bool*>(&v.ptr)) s[v.name] = **b;
            else if (auto* i = std::get_if<int*>(&v.ptr)) s[v.name] = **i;
            else s[v.name] = JsonFloat(*std::get<float*>(v.ptr));
        }
        return Ok({{"state", s}});
    };
    commands_["set"] = [](const std::vector<std::string>& a, const std::string& rest) {
        if (a.size() < 2) return ErrorAnswer("set needs a name and a JSON value");
        const std::string valueText = rest.substr(rest.find_first_not_of(' ', a[0].size()));
        json v = json::parse(valueText, nullptr, false);
        if (v.is_discarded()) return ErrorAnswer("the value is not a JSON literal");
        for (const SharedVar& var : SharedVars()) {
            if (var.name != a[0]) continue;
            if (auto* b = std::get_if<bool*>(&var.ptr)) {
                if (!v.is_boolean()) return ErrorAnswer(var.name + " takes true or false");
                **b = v.get<bool>();
            } else if (auto* i = std::get_if<int*>(&var.ptr)) {
                if (!JsonInt32(v, **i)) return ErrorAnswer(var.name + " takes an int from -2147483648 to 2147483647");
            } else {
                if (!JsonFloatValue(v, *std::get<float*>(var.ptr)))
                    return ErrorAnswer(var.name + " takes a finite number within the range of a float");
            }
            return OkAnswer();
        }
        return ErrorAnswer("there is no shared value \"" + a[0] + "\"");
    };
    commands_["store"] = [&e](const std::vector<std::string>&, const std::string&) {
        // Written out key by key: an ordered JSON object would look every
        // new key up among all the keys before it.
        std::string out = R"({"ok":true,"store":{)";
        bool first = true;
        for (const auto& [k, v] : e.store.values()) {
            if (!first) out += ',';
            first = false;
            out += Dump(json(k));
            out += ':';
            if (const int* i = std::get_if<int>(&v)) out += std::to_string(*i);
            else if (const float* f = std::get_if<float>(&v)) out += Dump(JsonFloat(*f));
            else out += Dump(json(std::get<std::string>(v)));
        }
        out += "}}";
        return out;
    };
    commands_["save"] = [&e](const std::vector<std::string>& a, const std::string&) {
        if (!a.empty()) return ErrorAnswer("save takes no arguments");
        bool saved = false;
        return SaveAnswer(e.store, saved);
    };
    commands_["store-set"] = [&e](const std::vector<std::string>& a, const std::string& rest) {
        if (a.size() < 2) return ErrorAnswer("store-set needs a key and a value");
        const std::string valueText = rest.substr(rest.find_first_not_of(' ', a[0].size()));
        json v = json::parse(valueText, nullptr, false);
        if (v.is_discarded()) return ErrorAnswer("the value must be a JSON integer, number or string");
        int i = 0;
        float f = 0;
        if (v.is_number_integer()) {
            if (!JsonInt32(v, i)) return ErrorAnswer("the int is out of range");
            e.store.SetInt(a[0], i);
        } else if (v.is_number_float()) {
            if (!JsonFloatValue(v, f)) return ErrorAnswer("the number is out of the range of a float");
            e.store.SetFloat(a[0], f);
        } else if (v.is_string()) {
            e.store.SetString(a[0], v.get<std::string>());
        } else {
            return ErrorAnswer("the value must be a JSON integer, number or string");
        }
        return OkAnswer();
    };
    commands_["store-delete"] = [&e](const std::vector<std::string>& a, const std::string&) {
        if (a.size() != 1) return ErrorAnswer("store-delete needs one key");
        e.store.DeleteKey(a[0]);
        return OkAnswer();
    };
    commands_["audio"] = [&e](const std::vector<std::string>&, const std::string&) {
        json music = json::array();
        for (const auto& m : e.audio.playingMusic()) music.push_back(m);
        return Ok({{"music", music},
                   {"volume", JsonFloat(e.audio.listenerVolume())},
                   {"musicVolume", JsonFloat(e.audio.musicVolume())},
                   {"effectsVolume", JsonFloat(e.audio.effectsVolume())},
                   {"played", e.audio.TakePlayed()}});
    };
    commands_["promotion"] = [&e](const std::vector<std::string>& a, const std::string&) {
        if (!a.empty()) return ErrorAnswer("promotion takes no arguments");
        json p = {{"state", "none"}, {"failure", ""}};
        for (GameObject* o : e.AllObjects())
            if (const MyAppAd* ad = o->destroyed ? nullptr : o->GetBehaviour<MyAppAd>())
                p = {{"state", PromotionStateName(ad->state())}, {"failure", ad->lastFailure()}};
        p["requests"] = e.http.pendingCount();
        return Ok({{"promotion", p}});
    };
    commands_["opened"] = [&e](const std::vector<std::string>& a, const std::string&) {
        if (!a.empty()) return ErrorAnswer("opened takes no arguments");
        return Ok({{"opened", e.system.TakeOpened()}});
    };
    commands_["screenshot"] = [this, &e](const std::vector<std::string>& a, const std::string& rest) {
        if (a.empty()) return ErrorAnswer("screenshot needs a file name");
        // "screenshot FILE W H": the last two words, when both are whole
        // numbers, are the picture's size; the rest is the file name.
        std::string file = rest;
        uint64_t w = kScreenshotWidth, h = kScreenshotHeight;
        if (a.size() >= 3) {
            uint64_t pw = 0, ph = 0;
            if (ParseDecimal(a[a.size() - 2], UINT64_MAX, pw) && ParseDecimal(a.back(), UINT64_MAX, ph)) {
                if (pw < 1 || ph < 1 || pw > kMaxScreenshotSide || ph > kMaxScreenshotSide)
                    return ErrorAnswer("a screenshot's width and height are 1 to " +
                                       std::to_string(kMaxScreenshotSide) + " pixels");
                w = pw;
                h = ph;
                for (int word = 0; word < 2; ++word) {
                    const size_t end = file.find_last_not_of(" \t");
                    file.erase(file.find_last_of(" \t", end) + 1);
                }
                while (!file.empty() && (file.back() == ' ' || file.back() == '\t')) file.pop_back();
            }
        }
        std::string error;
        if (!screenshotsReady_) {
            if (prepareScreenshots && !prepareScreenshots(error)) return ErrorAnswer(error);
            screenshotsReady_ = true;
        }
        // The game's screen becomes the picture's, as on a phone of that size.
        UseScreen(static_cast<int>(w), static_cast<int>(h));
        DrawList list = e.BuildDrawList();
        if (const SimulatedAdNetwork* net = SimulatedAdNetwork::Of(e)) net->Draw(list, e.ScreenRect(), e.SafeRect());
        if (!WritePng(file, list, static_cast<int>(w), static_cast<int>(h), &error)) return ErrorAnswer(error);
        return OkAnswer();
    };
    commands_["record"] = [this](const std::vector<std::string>& a, const std::string& rest) {
        if (a.empty()) return ErrorAnswer("record needs a file name");
        if (!recorder) return ErrorAnswer("a replay is playing; it is not recorded again");
        std::string error;
        if (!recorder->Start(rest, error)) return ErrorAnswer(error);
        return Ok({{"recording", rest}, {"frame", engine_.time.frameCount}});
    };
    commands_["record-stop"] = [this](const std::vector<std::string>& a, const std::string&) {
        if (!a.empty()) return ErrorAnswer("record-stop takes no arguments");
        if (!recorder) return ErrorAnswer("not recording");
        const std::string path = recorder->path();
        const uint64_t events = recorder->written() + 1;
        std::string error;
        if (!recorder->Stop(error)) return ErrorAnswer(error);
        return Ok({{"recorded", path}, {"frame", engine_.time.frameCount}, {"events", events}});
    };
    commands_["replay"] = [this](const std::vector<std::string>& a, const std::string&) {
        if (!a.empty()) return ErrorAnswer("replay takes no arguments");
        if (!replay) return Ok({{"replay", {{"state", "none"}}}});
        const char* state = !replay->done() ? "playing" : replay->failed() ? "failed" : "done";
        return Ok({{"replay", {{"state", state}, {"endFrame", replay->endFrame()}, {"error", replay->error()}}}});
    };
    AddAdCommands(*this, engine_);
    AddPadCommands(*this, engine_, pads_);
}

void HeadlessSession::UseScreen(int widthPx, int heightPx, ScreenTurn turn) {
    if (!engine_.turnable) turn = ScreenTurn::None;
    const ScreenFit fit = ScreenFit::For(widthPx, heightPx, turn);
    engine_.SetScreen(fit.screenW, fit.screenH, SafeAreaFor(fit, insets), turn);
}

void HeadlessSession::SyncAdPause() {
    const SimulatedAdNetwork* net = SimulatedAdNetwork::Of(engine_);
    const bool covered = net && net->covering();
    // Passes on changes only; without this return each frame would tell the engine again that it
    // is not paused. adPaused_ remembers what was sent from here and knows nothing of the pause
    // and resume commands.
    if (covered == adPaused_) return;
    adPaused_ = covered;
    engine_.ApplicationPause(covered);
}

std::string HeadlessSession::Handle(const std::string& line, bool& quit) {
    quit = false;
    // Words are separated by any run of white space, as the C locale has it.
    std::vector<std::string> args;
    for (size_t i = 0; i < line.size();) {
        const size_t start = line.find_first_not_of(kSpace, i);
        if (start == std::string::npos) break;
        // For the last word find_first_of gives npos, the largest size_t, and min turns that into
        // the end of the line.
        const size_t end = std::min(line.find_first_of(kSpace, start), line.size());
        args.push_back(line.substr(start, end - start));
        i = end;
    }
    if (args.empty()) return ErrorAnswer("empty command");
    const std::string name = args.front();
    args.erase(args.begin());
    std::string rest;
    // Only white space can stand before the first word, so find lands on that word itself. Runs of
    // blanks inside rest are kept, while args has lost them.
    const auto start = line.find_first_not_of(" \t", line.find(name) + name.size());
    if (start != std::string::npos) {
        rest = line.substr(start);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    }
    if (name == "quit") {
        quit = true;
        // Handled before the table and the recorder. quit is set even when the save fails; the
        // caller reads quitSaved_ to choose the exit status.
        return SaveAnswer(engine_.store, quitSaved_);
    }
    auto it = commands_.find(name);
    // Unknown names are turned away before the recorder sees them, so they never enter a
    // recording.
    if (it == commands_.end()) return ErrorAnswer("unknown command \"" + name + "\"");
    if (recorder && IsReplayCommand(name)) {
        // Kept as its words, so the line reads back in a recording.
        std::string kept = name;
        for (const std::string& w : args) kept += " " + w;
        // Joining the words would shrink "a  b" inside a JSON string to one space and change the
        // value, so these two keep the line as typed.
        if (name == "set" || name == "store-set") kept = name + " " + rest;
        bool plain = true;
        for (char& c : kept) {
            if (c == '\t') c = ' ';
            // The cast matters where char is signed: the bytes of UTF-8 text would be negative
            // there and count as control characters.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) plain = false;
        }
        if (!plain) return ErrorAnswer("a command that changes the game is written without control characters");
        // Recorded before the handler runs, so a command that the handler then refuses is in the
        // recording too.
        recorder->Command(kept);
    }
#if defined(__cpp_exceptions)
    // An exception becomes an ordinary error answer, so the caller still gets its one line and the
    // session goes on. What the handler changed before it threw is not undone.
    try {
        return it->second(args, rest);
    } catch (const std::exception& ex) {
        return ErrorAnswer(std::string("the command failed: ") + ex.what());
    }
#else
    return it->second(args, rest);
#endif
}

}  // namespace topple
