/*
 * Parses a promotion reply into a local struct and hands it over only when every member has been
 * read, so a refused document leaves the caller's struct as it was. ParseObject checks the text as
 * a whole; Flag and Link then find each member by key and let ReadPromotionFlag and
 * ReadPromotionLink judge its value. The first failure ends the reading and is the one described
 * in `why`.
 */
#include "monetisation/promotion_documents.h"

#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

namespace topple {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for negative values, which a plain char above
    // 127 can be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The document as an object, or false.
bool ParseObject(std::string_view text, nlohmann::json& doc, std::string& why) {
    // Checked before parsing, so an oversized text costs no parse; exactly 65536 bytes still
    // passes.
    if (text.size() > kMaxPromotionDocumentBytes) {
        why = "the document is larger than " + std::to_string(kMaxPromotionDocumentBytes) + " bytes";
        return false;
    }
    // The last argument turns exceptions off, so bad syntax gives a discarded value, tested next.
    doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "the document is not a JSON object";
        return false;
    }
    return true;
}

bool Flag(const nlohmann::json& doc, const std::string& key, bool& out, std::string& why) {
    auto it = doc.find(key);
    if (it == doc.end()) {
        why = "the document has no \"" + key + "\"";
        return false;
    }
    if (!ReadPromotionFlag(*it, out)) {
        why = "\"" + key + "\" is not a flag";
        return false;
    }
    return true;
}

bool Link(const nlohmann::json& doc, const std::string& key, std::string& out, std::string& why) {
    auto it = doc.find(key);
    if (it == doc.end()) {
        why = "the document has no \"" + key + "\"";
        return false;
    }
    if (!ReadPromotionLink(*it, out)) {
        why = "\"" + key + "\" is not a text";
        return false;
    }
    return true;
}

}  // namespace

bool ReadPromotionFlag(const nlohmann::json& value, bool& out) {
    if (value.is_boolean()) {
        out = value.get<bool>();
        return true;
    }
    if (value.is_number_integer()) {
        // Unsigned values are read as such because one above the int64_t maximum would not fit the
        // signed read.
        out = value.is_number_unsigned() ? value.get<uint64_t>() != 0 : value.get<int64_t>() != 0;
        return true;
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // NaN compares unequal to 0 and would otherwise read as true.
        if (std::isnan(d)) return false;
        out = d != 0;
        return true;
    }
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        if (EqualsIgnoringCase(s, "true")) {
            out = true;
            return true;
        }
        if (EqualsIgnoringCase(s, "false")) {
            out = false;
            return true;
        }
    }
    // Null, arrays, objects and other texts end here: the number 1 is a flag, the text "1" is not.
    return false;
}

bool ReadPromotionLink(const nlohmann::json& value, std::string& out) {
    if (value.is_null()) {
        out.clear();
        return true;
    }
    if (!value.is_string()) return false;
    out = value.get<std::string>();
    return true;
}

bool ReadPanelDocument(std::string_view text, PanelDocument& out, std::string& why) {
    nlohmann::json doc;
    if (!ParseObject(text, doc, why)) return false;
    PanelDocument d;
    if (!Flag(doc, "adKey", d.adKey, why) || !Link(doc, "iosUrl", d.iosUrl, why) ||
        !Link(doc, "androidUrl", d.androidUrl, why) || !Link(doc, "imgUrl", d.imgUrl, why))
        return false;
    out = std::move(d);
    return true;
}

bool ReadIconDocument(std::string_view text, IconDocument& out, std::string& why) {
    nlohmann::json doc;
    if (!ParseObject(text, doc, why)) return false;
    IconDocument d;
    // The links below are required even when this flag is false.
    if (!Flag(doc, "iconKey", d.iconKey, why)) return false;
    for (int i = 0; i < 2; ++i) {
        // The index becomes the key's suffix, as in "iconIosUrl0" and "iconIosUrl1".
        const std::string n = std::to_string(i);
        if (!Link(doc, "iconIosUrl" + n, d.iconIosUrl[i], why) || !Link(doc, "iconAndroidUrl" + n, d.iconAndroidUrl[i], why) ||
            !Link(doc, "iconImgUrl" + n, d.iconImgUrl[i], why))
            return false;
    }
    out = std::move(d);
    return true;
}

}  // namespace topple
