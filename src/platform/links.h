// Which addresses the game will use or open. A link from a settings file
// (or later from a server) is used only if it passes its rule.
#pragma once

#include <string_view>

namespace topple {

enum class LinkRule {
    Https,                // https:// only
    HttpsOrLoopbackHttp,  // https://, or http:// to this machine (127.0.0.0/8, [::1], localhost)
    HttpsOrAppStore,      // https://, itms-apps:// or market://
};

constexpr size_t kMaxLinkLength = 2048;

// True if `url` has a scheme the rule allows, a host (no user name, an
// optional port up to 65535), at most kMaxLinkLength characters and only
// printable ASCII without spaces.
bool IsSafeLink(std::string_view url, LinkRule rule);

}  // namespace topple
