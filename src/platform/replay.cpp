#include "platform/replay.h"

#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/text_checks.h"

namespace topple {

using json = nlohmann::json;

// FormatReplayEvent writes these words, but ParseEvent compares against its own literals, so a
// renamed or added kind must be changed in both places or recordings stop reading back.
const char* ReplayKindName(ReplayKind kind) {
    switch (kind) {
        case ReplayKind::Press: return "press";
        case ReplayKind::Pause: return "pause";
        case ReplayKind::Resume: return "resume";
        case ReplayKind::Command: return "cmd";
        case ReplayKind::Ad: return "ad";
        case ReplayKind::Ready: return "ready";
        case ReplayKind::Http: return "http";
        case ReplayKind::Check: return "check";
        case ReplayKind::End: return "end";
    }
    return "?";
}

// Exact, case-sensitive match on the command word alone; ParseEvent cuts the line at its first
// space before asking, so the arguments are not looked at here.
bool IsReplayCommand(const std::string& name) {
    static const char* const kCommands[] = {"load",   "set",      "store-set", "store-delete",
                                            "away",   "computer", "ad-show",   "ad-hide"};
    for (const char* c : kCommands)
        if (name == c) return true;
    return false;
}

std::string ReplayFloat(float f) {
    char buf[32];
    // Nine significant digits are enough to bring any finite float back to the same bits: 0.1f
    // becomes 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    std::string s = buf;
    // 3.0f prints as "3" and becomes "3.0", while "1e+10" already reads as a float. The 'n' in the
    // set keeps "nan" and "inf" from gaining a ".0".
    if (s.find_first_of(".en") == std::string::npos) s += ".0";
    return s;
}

namespace {

constexpr size_t kMaxNameBytes = 128;
constexpr int kMaxPictureSide = 2048;
// The area limit is tighter than two full sides: 2048 x 1152 is exactly 1536 x 1536 pixels and
// passes, 2048 x 2048 does not.
constexpr size_t kMaxPicturePixels = 1536 * 1536;
constexpr uint64_t kMaxHttpId = 1ull << 53;

const char* BodyName(HttpBody b) {
    switch (b) {
        case HttpBody::Text: return "text";
        case HttpBody::Bytes: return "bytes";
        case HttpBody::Picture: return "picture";
    }
    return "?";
}

bool IsToken(const std::string& s) {
    if (s.empty() || s.size() > kMaxNameBytes) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-')) return false;
    return true;
}

// Exactly one dot with text on both sides, and no hyphen although IsToken allows one:
// "PlayerHand.PushAtkBtn" passes; "PushAtkBtn", ".Push" and "A.B.C" do not.
bool IsHandler(const std::string& s) {
    const size_t dot = s.find('.');
    return IsToken(s) && dot != std::string::npos && dot > 0 && dot + 1 < s.size() &&
           s.find('.', dot + 1) == std::string::npos && s.find('-') == std::string::npos;
}

// Reads the sign itself and leaves the digits to ParseDecimal, with a limit one higher for
// negatives. "-2147483648" gives v = 2147483648, which does not fit an int, so it is negated as
// int64_t before narrowing.
bool ParseInt32(const std::string& s, int& out) {
    const bool negative = !s.empty() && s[0] == '-';
    uint64_t v = 0;
    if (!ParseDecimal(std::string_view(s).substr(negative ? 1 : 0), negative ? 2147483648ull : 2147483647ull, v))
        return false;
    out = negative ? static_cast<int>(-static_cast<int64_t>(v)) : static_cast<int>(v);
    return true;
}

// Takes whole numbers only; 3.0 is a JSON float and is refused. `high` must not be negative, since
// it is compared as unsigned. `out` may be set even when the answer is false.
bool JsonInt(const json& v, int64_t low, int64_t high, int64_t& out) {
    // The JSON parser stores non-negative integers as unsigned, so they are compared with `high`
    // before the cast; a value above the int64_t range would otherwise wrap to a negative one.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(high)) return false;
        out = static_cast<int64_t>(v.get<uint64_t>());
        return out >= low;
    }
    if (!v.is_number_integer()) return false;
    out = v.get<int64_t>();
    return out >= low && out <= high;
}

// The limit counts the bytes of the unescaped string, not its characters, so non-ASCII names reach
// it sooner.
bool JsonShortText(const json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return out.size() <= kMaxNameBytes;
}

// A JSON literal for a shared or stored value: true/false, an int32, a finite
// float, or (stored values only) a string.
bool ValueLiteral(const json& v, bool allowText) {
    // The flag separates the two uses completely: shared values may be booleans but not strings,
    // stored values strings but not booleans.
    if (v.is_boolean()) return !allowText;
    if (v.is_string()) return allowText;
    int64_t i = 0;
    // An integer outside int32 fails here and is not retried as a float: 3000000000 is refused,
    // 3000000000.0 is accepted.
    if (v.is_number_integer() || v.is_number_unsigned()) return JsonInt(v, INT32_MIN, INT32_MAX, i);
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The bound is the largest finite float, so a later narrowing from double stays in range.
        return std::isfinite(d) && std::fabs(d) <= 3.4028234663852886e38;
    }
    return false;
}

// Upper-case digits give -1 as well, matching the lower-case digits FormatReplayEvent writes.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool ParseAd(const json& a, ReplayEvent& e, std::string& why) {
    int64_t err = 0, amount = 0;
    std::string kind;
    // The array test and the size come first because the indexing after them relies on both;
    // short-circuiting keeps that order.
    if (!a.is_array() || a.size() != 6 || !JsonShortText(a[0], kind) || !JsonShortText(a[1], e.ad.adUnitId) ||
        !JsonInt(a[2], INT32_MIN, INT32_MAX, err) || !JsonShortText(a[3], e.ad.rewardLabel) ||
        !JsonInt(a[4], INT32_MIN, INT32_MAX, amount) || !a[5].is_number() || !std::isfinite(a[5].get<double>())) {
        why = "an ad event is [kind, unit, error code, reward label, reward amount, revenue]";
        return false;
    }
    bool known = false;
    // Finds the kind by comparing names, which needs the enumerators to run without gaps from 0 to
    // RevenuePaid. One added after RevenuePaid would be unknown here until the bound moves.
    for (int k = 0; k <= static_cast<int>(AdEventKind::RevenuePaid); ++k)
        if (kind == AdEventName(static_cast<AdEventKind>(k))) {
            e.ad.kind = static_cast<AdEventKind>(k);
            known = true;
        }
    if (!known) {
        why = "unknown ad event \"" + EscapeForMessage(kind) + "\"";
        return false;
    }
    e.ad.errorCode = static_cast<int>(err);
    e.ad.rewardAmount = static_cast<int>(amount);
    e.ad.revenue = a[5].get<double>();
    return true;
}

// Format and unit are written into the event before the whole array is accepted; that does no harm
// because ParseReplay drops the event on failure.
bool ParseReady(const json& a, ReplayEvent& e, std::string& why) {
    if (!a.is_array() || a.size() != 3 || !JsonShortText(a[0], e.format) || !JsonShortText(a[1], e.unit) ||
        !a[2].is_boolean() || (e.format != "interstitial" && e.format != "rewarded")) {
        why = "a readiness change is [\"interstitial\" or \"rewarded\", unit, true or false]";
        return false;
    }
    e.ready = a[2].get<bool>();
    return true;
}

bool ParseHttp(const json& a, ReplayEvent& e, std::string& why) {
    // Set up front so that the bare "return false" lines below share it; the more specific
    // failures overwrite it. After a success it still holds this text, so it means something only
    // when the answer is false.
    why = "an HTTP answer is [request id, error, status, \"text\", \"bytes\" or \"picture\", hex body, width, height]";
    int64_t id = 0, status = 0, w = 0, h = 0;
    std::string error, body;
    if (!a.is_array() || a.size() != 7 || !JsonInt(a[0], 1, static_cast<int64_t>(kMaxHttpId), id) ||
        !JsonShortText(a[1], error) || !JsonInt(a[2], 0, 999, status) || !JsonShortText(a[3], body) ||
        !a[4].is_string() || !JsonInt(a[5], 0, kMaxPictureSide, w) || !JsonInt(a[6], 0, kMaxPictureSide, h))
        return false;
    e.httpId = static_cast<uint64_t>(id);
    e.httpStatus = static_cast<int>(status);
    bool known = false;
    // The same gapless walk as in ParseAd, here with BadPicture as the last enumerator.
    for (int k = 0; k <= static_cast<int>(HttpError::BadPicture); ++k)
        if (error == HttpErrorName(static_cast<HttpError>(k))) {
            e.httpError = static_cast<HttpError>(k);
            known = true;
        }
    if (!known) {
        why = "unknown HTTP error \"" + EscapeForMessage(error) + "\"";
        return false;
    }
    if (body == "text") e.httpBody = HttpBody::Text;
    else if (body == "bytes") e.httpBody = HttpBody::Bytes;
    else if (body == "picture") e.httpBody = HttpBody::Picture;
    else return false;
    const std::string& hex = a[4].get_ref<const std::string&>();
    // The even length is settled before the loop, which reads hex[i + 1]. The largest body, 64
    // KiB, takes 131072 digits and so still fits within the line limit.
    if (hex.size() % 2 || hex.size() / 2 > kMaxReplayHttpBody) {
        why = "an HTTP body is an even number of hex digits, at most " + std::to_string(kMaxReplayHttpBody) + " bytes";
        return false;
    }
    e.httpBytes.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            why = "an HTTP body is written in lower-case hex digits";
            return false;
        }
        e.httpBytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    // A size belongs to a picture that arrived: no error and a 2xx status. A picture request
    // answered with 404 must carry 0, 0.
    const bool picture = e.httpBody == HttpBody::Picture && e.httpError == HttpError::None && status >= 200 &&
                         status < 300;
    // The first test refuses a received picture without a full size, such as 64 x 0, and a full
    // size on anything else. The second catches a lone side on anything else, which the first lets
    // by.
    if (picture != (w > 0 && h > 0) || (!picture && (w || h)) ||
        static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > kMaxPicturePixels) {
        why = "a picture's size is given for a received picture only, at most 2048 a side and 1536x1536 in all";
        return false;
    }
    e.pictureWidth = static_cast<int>(w);
    e.pictureHeight = static_cast<int>(h);
    return true;
}

// Cuts at the first two spaces: "130 press PlayerHand.PushAtkBtn - AtkBtn" gives frame 130, kind
// "press" and the remainder as `rest`. Order between frames is checked by ParseReplay, not here.
bool ParseEvent(const std::string& line, ReplayEvent& e, std::string& why) {
    const size_t sp = line.find(' ');
    uint64_t frame = 0;
    if (sp == std::string::npos || !ParseDecimal(std::string_view(line).substr(0, sp), kMaxReplayFrame, frame)) {
        why = "an event line starts with its frame number (0 to " + std::to_string(kMaxReplayFrame) + ") and a space";
        return false;
    }
    e.frame = frame;
    const size_t kindEnd = line.find(' ', sp + 1);
    const std::string kind = line.substr(sp + 1, kindEnd == std::string::npos ? std::string::npos : kindEnd - sp - 1);
    const std::string rest = kindEnd == std::string::npos ? "" : line.substr(kindEnd + 1);
    auto noRest = [&](ReplayKind k) {
        e.kind = k;
        // `kindEnd` is tested too because "300 pause " with a trailing space leaves `rest` empty
        // yet still has something after the kind.
        if (!rest.empty() || kindEnd != std::string::npos) {
            why = std::string("\"") + ReplayKindName(k) + "\" takes nothing after it";
            return false;
        }
        return true;
    };
    if (kind == "pause") return noRest(ReplayKind::Pause);
    if (kind == "resume") return noRest(ReplayKind::Resume);
    if (kind == "end") return noRest(ReplayKind::End);
    if (kind == "press") {
        e.kind = ReplayKind::Press;
        // Only the first two spaces split the line, so the object's name may itself contain
        // spaces; it may not be empty.
        const size_t a = rest.find(' ');
        const size_t b = a == std::string::npos ? std::string::npos : rest.find(' ', a + 1);
        if (b == std::string::npos || b + 1 >= rest.size()) {
            why = "a press is: FRAME press Class.Method ARG OBJECT (ARG an int or -)";
            return false;
        }
        e.handler = rest.substr(0, a);
        const std::string arg = rest.substr(a + 1, b - a - 1);
        e.object = rest.substr(b + 1);
        if (!IsHandler(e.handler)) {
            why = "a press names its handler as Class.Method";
            return false;
        }
        int v = 0;
        // A lone "-" means no argument, while "-5" goes on to ParseInt32 as a number.
        if (arg == "-") e.arg.reset();
        else if (ParseInt32(arg, v)) e.arg = v;
        else {
            why = "a press's argument is an int or -";
            return false;
        }
        if (e.object.size() > kMaxNameBytes) {
            why = "the object's name is too long";
            return false;
        }
        return true;
    }
    if (kind == "cmd") {
        e.kind = ReplayKind::Command;
        // The whole command line is kept, arguments included, and just its first word is checked.
        // With no space, find gives npos and substr takes everything.
        e.handler = rest;
        const std::string name = rest.substr(0, rest.find(' '));
        if (!IsReplayCommand(name)) {
            why = "\"" + EscapeForMessage(name) + "\" is not a command a replay runs";
            return false;
        }
        return true;
    }
    if (kind == "check") {
        e.kind = ReplayKind::Check;
        // Sixteen digits are exactly 64 bits, so the shifting sum below cannot overflow, and
        // leading zeros have to be written out.
        if (rest.size() != 16) {
            why = "a check is 16 lower-case hex digits";
            return false;
        }
        uint64_t v = 0;
        for (char c : rest) {
            const int d = HexDigit(c);
            if (d < 0) {
                why = "a check is 16 lower-case hex digits";
                return false;
            }
            v = v * 16 + static_cast<uint64_t>(d);
        }
        e.checksum = v;
        return true;
    }
    if (kind == "ad" || kind == "ready" || kind == "http") {
        // With exceptions turned off, bad JSON comes back as a discarded value instead of
        // throwing; an empty `rest` ends up there as well.
        const json a = json::parse(rest, nullptr, false);
        if (a.is_discarded()) {
            why = "the " + kind + " event is not JSON";
            return false;
        }
        // The comma sets the kind first and then returns the parser's answer.
        if (kind == "ad") return e.kind = ReplayKind::Ad, ParseAd(a, e, why);
        if (kind == "ready") return e.kind = ReplayKind::Ready, ParseReady(a, e, why);
        return e.kind = ReplayKind::Http, ParseHttp(a, e, why);
    }
    why = "unknown event \"" + EscapeForMessage(kind) + "\"";
    return false;
}

}  // namespace

bool ParseReplay(const std::string& text, Replay& out, std::string& error) {
    out = Replay{};
    if (text.size() > kMaxReplayBytes) {
        error = "the file is larger than " + std::to_string(kMaxReplayBytes) + " bytes";
        return false;
    }
    int lineNo = 0;
    size_t pos = 0;
    std::string line;
    auto next = [&]() {
        if (pos >= text.size()) return false;
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    };
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    auto checkLine = [&]() -> bool {
        if (line.size() > kMaxReplayLineBytes) return false;
        for (unsigned char c : line)
            if (c < 0x20 || c == 0x7f) return false;
        return true;
    };
    // "key value" header lines in their fixed order.
    auto field = [&](const char* key, std::string& value) {
        if (!next()) return fail(std::string("the file ends before its \"") + key + "\" line");
        if (!checkLine()) return fail("a line of control characters or too long");
        const std::string prefix = std::string(key) + " ";
        if (line.rfind(prefix, 0) != 0) return fail(std::string("expected \"") + key + " ...\"");
        value = line.substr(prefix.size());
        return true;
    };
    if (!next() || line != kReplayMagic) {
        lineNo = 1;
        const std::string prefix = kReplayMagicPrefix;
        if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size() && line.size() <= prefix.size() + 9 &&
            line.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
            return fail("a recording of format " + line.substr(prefix.size()) + "; this game reads format " +
                        std::to_string(kReplayFormat) + " only (make the recording again)");
        return fail("not a replay file (it starts with \"" + std::string(kReplayMagic) + "\")");
    }
    ReplayHeader& h = out.header;
    std::string v;
    if (!field("version", v)) return false;
    if (!IsToken(v)) return fail("the version is 1 to 128 letters, digits, '.', '-' or '_'");
    h.version = v;
    if (!field("seed", v)) return false;
    if (!ParseDecimal(v, UINT64_MAX, h.seed)) return fail("the seed is a whole number from 0 to 2^64-1");
    if (!field("lang", v)) return false;
    if (!IsLanguageTag(v)) return fail("the language is a language tag such as en or ja");
    h.language = v;
    if (!field("now", v)) return false;
    uint64_t now = 0;
    if (!ParseDecimal(v, 253402300799ull, now)) return fail("the clock at start is whole seconds from 1970");
    h.startLocalSeconds = static_cast<int64_t>(now);
    if (!field("debug", v)) return false;
    if (v != "0" && v != "1") return fail("debug is 0 or 1");
    h.developer = v == "1";
    if (!field("settings", v)) return false;
    if (!json::parse(v, nullptr, false).is_object()) return fail("the settings are a JSON object");
    h.settingsJson = v;
    for (;;) {
        if (!next()) return fail("the file ends before \"begin\"");
        if (!checkLine()) return fail("a line of control characters or too long");
        if (line == "begin") break;
        if (line.rfind("shared ", 0) == 0) {
            const std::string rest = line.substr(7);
            const size_t sp = rest.find(' ');
            ReplayValue value{rest.substr(0, sp), sp == std::string::npos ? "" : rest.substr(sp + 1)};
            const json j = json::parse(value.json, nullptr, false);
            if (!IsToken(value.name) || j.is_discarded() || !ValueLiteral(j, false))
                return fail("a shared value is: shared Owner.name VALUE (true, false, an int or a float)");
            h.shared.push_back(std::move(value));
        } else if (line.rfind("store ", 0) == 0) {
            const json j = json::parse(line.substr(6), nullptr, false);
            if (!j.is_array() || j.size() != 2 || !j[0].is_string() || !ValueLiteral(j[1], true))
                return fail("a stored value is: store [\"KEY\", an int, a float or a string]");
            h.store.push_back({j[0].get<std::string>(), j[1].dump()});
        } else {
            return fail("expected \"shared\", \"store\" or \"begin\"");
        }
    }
    bool ended = false;
    uint64_t lastFrame = 0;
    uint64_t lastCheck = 0;
    while (next()) {
        if (line.empty() && pos >= text.size()) break;  // the final newline
        if (!checkLine()) return fail("a line of control characters or too long");
        if (ended) return fail("nothing comes after \"end\"");
        if (out.events.size() >= kMaxReplayEvents)
            return fail("more than " + std::to_string(kMaxReplayEvents) + " events");
        ReplayEvent e;
        std::string why;
        if (!ParseEvent(line, e, why)) return fail(why);
        if (e.frame < lastFrame) return fail("the frame numbers go backwards");
        lastFrame = e.frame;
        if (e.frame > lastCheck + kReplayCheckFrames)
            return fail("more than " + std::to_string(kReplayCheckFrames) + " frames pass without a check");
        if (e.kind == ReplayKind::Check) lastCheck = e.frame;
        e.line = lineNo;
        ended = e.kind == ReplayKind::End;
        out.events.push_back(std::move(e));
    }
    if (!ended) {
        ++lineNo;
        return fail("the recording has no \"end\" line (it was cut short)");
    }
    // The end's own check comes right before it: nothing after the last
    // check goes unchecked, and no end lies beyond what was played.
    const size_t n = out.events.size();
    if (n < 2 || out.events[n - 2].kind != ReplayKind::Check || out.events[n - 2].frame != out.events[n - 1].frame) {
        lineNo = out.events[n - 1].line;
        return fail("the end at frame " + std::to_string(out.events[n - 1].frame) +
                    " has no check of its own right before it");
    }
    return true;
}

// A reading error is passed on as it is, without the "line N" that most parse errors carry.
bool ReadReplayFile(const std::string& path, Replay& out, std::string& error) {
    std::string text;
    if (!ReadRegularFile(path, kMaxReplayBytes, text, error)) return false;
    return ParseReplay(text, out, error);
}

// Writes the fields in the order ParseReplay demands and checks none of them. Version, language,
// settings and shared values go in raw, so they must already be valid and free of line breaks.
std::string FormatReplayHeader(const ReplayHeader& h) {
    std::string s = std::string(kReplayMagic) + "\n";
    s += "version " + h.version + "\n";
    s += "seed " + std::to_string(h.seed) + "\n";
    s += "lang " + h.language + "\n";
    s += "now " + std::to_string(h.startLocalSeconds) + "\n";
    s += std::string("debug ") + (h.developer ? "1" : "0") + "\n";
    s += "settings " + h.settingsJson + "\n";
    for (const ReplayValue& v : h.shared) s += "shared " + v.name + " " + v.json + "\n";
    for (const ReplayValue& v : h.store)
        s += "store [" + json(v.name).dump(-1, ' ', false, json::error_handler_t::replace) + "," + v.json + "]\n";
    s += "begin\n";
    return s;
}

// Each JSON array must keep the element order its parser reads by index. dump without indentation
// and with control characters escaped keeps the event on one line.
std::string FormatReplayEvent(const ReplayEvent& e) {
    std::string s = std::to_string(e.frame) + " " + ReplayKindName(e.kind);
    switch (e.kind) {
        case ReplayKind::Press:
            s += " " + e.handler + " " + (e.arg ? std::to_string(*e.arg) : "-") + " " + e.object;
            break;
        case ReplayKind::Command: s += " " + e.handler; break;
        case ReplayKind::Ad:
            s += " " + json::array({AdEventName(e.ad.kind), e.ad.adUnitId, e.ad.errorCode, e.ad.rewardLabel,
                                    e.ad.rewardAmount, e.ad.revenue})
                           .dump(-1, ' ', false, json::error_handler_t::replace);
            break;
        case ReplayKind::Ready:
            s += " " + json::array({e.format, e.unit, e.ready}).dump(-1, ' ', false, json::error_handler_t::replace);
            break;
        case ReplayKind::Http: {
            static const char* kHex = "0123456789abcdef";
            std::string hex;
            hex.reserve(e.httpBytes.size() * 2);
            for (uint8_t b : e.httpBytes) {
                // High half first, as ParseHttp reads it: 0x7b becomes "7b".
                hex += kHex[b >> 4];
                hex += kHex[b & 15];
            }
            s += " " + json::array({e.httpId, HttpErrorName(e.httpError), e.httpStatus, BodyName(e.httpBody), hex,
                                    e.pictureWidth, e.pictureHeight})
                           .dump();
            break;
        }
        case ReplayKind::Check: {
            char buf[24];
            // Zero-padded because ParseEvent insists on 16 digits: a checksum of 255 is written
            // 00000000000000ff.
            std::snprintf(buf, sizeof buf, "%016" PRIx64, e.checksum);
            s += std::string(" ") + buf;
            break;
        }
        case ReplayKind::Pause:
        case ReplayKind::Resume:
        // These add nothing, not even a space, since ParseEvent refuses a trailing one.
        case ReplayKind::End: break;
    }
    return s + "\n";
}

}  // namespace topple
