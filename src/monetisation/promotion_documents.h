// The promotion server's two JSON documents, read by the rules the server
// was written against: a flag is a JSON boolean, a number (0 is false, any
// other true) or the text "true" or "false" in any letter case; a link is
// a text, and null reads as the empty text. A document that is not a JSON
// object, lacks a member or has one that does not read is refused whole.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace topple {

// The largest document read; a server's reply is cut off beyond it.
constexpr size_t kMaxPromotionDocumentBytes = 64 * 1024;

bool ReadPromotionFlag(const nlohmann::json& value, bool& out);
bool ReadPromotionLink(const nlohmann::json& value, std::string& out);

// "/myAppAd/zorbelAd": adKey, iosUrl, androidUrl, imgUrl.
struct PanelDocument {
    bool adKey = false;
    std::string iosUrl, androidUrl, imgUrl;
};
// "/myAppAd/zorbelIconAd": iconKey, and per icon i (0 and 1) iconIosUrl<i>,
// iconAndroidUrl<i> and iconImgUrl<i>.
struct IconDocument {
    bool iconKey = false;
    std::array<std::string, 2> iconIosUrl, iconAndroidUrl, iconImgUrl;
};

// False with a one-line reason (which names no value from the document).
bool ReadPanelDocument(std::string_view text, PanelDocument& out, std::string& why);
bool ReadIconDocument(std::string_view text, IconDocument& out, std::string& why);

}  // namespace topple
