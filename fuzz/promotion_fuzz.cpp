// The promotion server's documents: any reply is refused with a reason, or
// read into values that read back the same when written out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "monetisation/promotion_documents.h"

// Both readers get the same bytes in turn. A refusal with an empty reason aborts, and so does an
// accepted document whose rewritten form is refused or comes back with a different key.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    topple::PanelDocument panel;
    if (topple::ReadPanelDocument(text, panel, why)) {
        const nlohmann::json back = {
            {"adKey", panel.adKey}, {"iosUrl", panel.iosUrl}, {"androidUrl", panel.androidUrl}, {"imgUrl", panel.imgUrl}};
        topple::PanelDocument again;
        // The replace handler turns invalid UTF-8 into U+FFFD; the default one would throw from
        // dump on a string the reader had accepted.
        if (!topple::ReadPanelDocument(back.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), again, why))
            std::abort();
        if (again.adKey != panel.adKey) std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    // A reason left by the panel reader would otherwise hide a silent refusal by the icon reader.
    why.clear();
    topple::IconDocument icons;
    if (topple::ReadIconDocument(text, icons, why)) {
        nlohmann::json back = {{"iconKey", icons.iconKey}};
        for (int i = 0; i < 2; ++i) {
            // The index ends each name, giving iconIosUrl0 and iconIosUrl1.
            const std::string n = std::to_string(i);
            back["iconIosUrl" + n] = icons.iconIosUrl[i];
            back["iconAndroidUrl" + n] = icons.iconAndroidUrl[i];
            back["iconImgUrl" + n] = icons.iconImgUrl[i];
        }
        topple::IconDocument again;
        if (!topple::ReadIconDocument(back.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), again, why))
            std::abort();
        if (again.iconKey != icons.iconKey) std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    return 0;
}
