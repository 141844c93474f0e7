/*
 * Decides whether a link may be used under a given rule. IsSafeLink runs its checks in order:
 * length and characters, then the scheme, then the authority cut out of the rest, and last the
 * rule. ParseAuthority splits host from port and hands them to the small checkers above it, which
 * take plain views and keep no state. The view in Host points into the caller's url, so it must
 * not outlive it.
 */
#include "platform/links.h"

#include <cstdint>

namespace topple {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsAlnum(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Five digits at most keep n below 100000, so it cannot overflow: 65535 passes, 65536 does not,
// and leading zeros are accepted.
bool IsPort(std::string_view s) {
    if (s.empty() || s.size() > 5) return false;
    uint32_t n = 0;
    for (char c : s) {
        if (!IsDigit(c)) return false;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    return n <= 65535;
}

// A name or an IPv4 address: labels of letters, digits and '-', between dots.
bool IsHostName(std::string_view s) {
    if (s.empty() || s.size() > 253) return false;
    size_t label = 0;
    // Runs one step past the end so that the last label is closed by the same branch as a dot; the
    // size test must stay ahead of s[i].
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '.') {
            // An empty label, as in "a..b" or after a trailing dot, has to return here: the next
            // line looks back at the label's last and first characters, which would not exist.
            if (label == 0 || label > 63) return false;
            if (s[i - 1] == '-' || s[i - label] == '-') return false;
            label = 0;
        } else if (IsAlnum(s[i]) || s[i] == '-') {
            ++label;
        } else {
            return false;
        }
    }
    return true;
}

bool IsIpv6Literal(std::string_view s) {  // the part between [ and ]
    if (s.size() < 2) return false;
    for (char c : s)
        if (!IsHex(c) && c != ':' && c != '.') return false;
    return s.find(':') != std::string_view::npos;
}

bool IsLoopbackIpv4(std::string_view s) {
    int parts = 0;
    size_t i = 0;
    while (i <= s.size()) {
        const size_t dot = s.find('.', i);
        const std::string_view part = s.substr(i, dot == std::string_view::npos ? std::string_view::npos : dot - i);
        if (part.empty() || part.size() > 3) return false;
        int n = 0;
        for (char c : part) {
            if (!IsDigit(c)) return false;
            n = n * 10 + (c - '0');
        }
        if (n > 255 || (parts == 0 && n != 127)) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        i = dot + 1;
    }
    return parts == 4;
}

struct Host {
    std::string_view name;  // IPv6 literals with their brackets
    bool ok = false;
};

// The authority of a link: host[:port], or [ipv6][:port]; no user name.
Host ParseAuthority(std::string_view a) {
    Host h;
    std::string_view port;
    bool hasPort = false;
    if (!a.empty() && a[0] == '[') {
        const size_t close = a.find(']');
        // For "[::1]:80" close is 4, so the literal is the three characters from index 1.
        if (close == std::string_view::npos || !IsIpv6Literal(a.substr(1, close - 1))) return h;
        h.name = a.substr(0, close + 1);
        const std::string_view after = a.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return h;
            hasPort = true;
            port = after.substr(1);
        }
    } else {
        const size_t colon = a.find(':');
        h.name = a.substr(0, colon);
        if (colon != std::string_view::npos) {
            hasPort = true;
            port = a.substr(colon + 1);
        }
        if (!IsHostName(h.name)) return h;
    }
    // hasPort tells "host:" from "host": a colon with nothing after it is refused because IsPort
    // rejects an empty string. A user name fails too, as '@' passes neither IsHostName nor IsPort.
    if (hasPort && !IsPort(port)) return h;
    h.ok = true;
    return h;
}

bool IsLoopback(std::string_view host) {
    return EqualsNoCase(host, "localhost") || host == "[::1]" || IsLoopbackIpv4(host);
}

}  // namespace

bool IsSafeLink(std::string_view url, LinkRule rule) {
    if (url.empty() || url.size() > kMaxLinkLength) return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '\\') return false;
    }
    std::string_view scheme;
    // The match is case-sensitive, and no prefix here begins another, so at most one fits.
    for (std::string_view s : {"https://", "http://", "itms-apps://", "market://"})
        if (StartsWith(url, s)) scheme = s;
    if (scheme.empty()) return false;
    const std::string_view rest = url.substr(scheme.size());
    const Host host = ParseAuthority(rest.substr(0, rest.find_first_of("/?#")));
    if (!host.ok) return false;
    // https passes under each rule, so the switch below judges just the other three schemes.
    if (scheme == "https://") return true;
    switch (rule) {
        case LinkRule::Https: return false;
        case LinkRule::HttpsOrLoopbackHttp: return scheme == "http://" && IsLoopback(host.name);
        case LinkRule::HttpsOrAppStore: return scheme == "itms-apps://" || scheme == "market://";
    }
    return false;
}

}  // namespace topple
