/*
 * Keeps the store as one JSON text in the browser's localStorage, with the file store's encoding
 * and size limit. Small JavaScript bridges turn the browser's exceptions into return codes. Load
 * copies an unreadable text to a fresh key and sets leftAlone_ when storage or that copy is
 * refused; Save then declines, so Load must run first. In native builds both methods only report
 * that browser storage is unavailable.
 */
#include "platform/store_web.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(char*, topple_storage_get, (const char* key), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        if (v === null) return 0;
        // One byte more for the closing zero. The caller owns this memory and must free it.
        var n = lengthBytesUTF8(v) + 1;
        var p = _malloc(n);
        stringToUTF8(v, p, n);
        return p;
    } catch (e) {
        // Distinguishes refused storage from a missing key, which gives 0.
        return -1;
    }
});
EM_JS(int, topple_storage_has, (const char* key), {
    try {
        return window.localStorage.getItem(UTF8ToString(key)) === null ? 0 : 1;
    } catch (e) {
        return -1;
    }
});
// setItem throws when storage is full or blocked, which becomes 0 here.
EM_JS(int, topple_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace topple {

void LocalStorageStoreBackend::Load(StoreMap& out, std::string& warning) {
    out.clear();
    leftAlone_.clear();
    char* text = topple_storage_get(key_.c_str());
    if (text == reinterpret_cast<char*>(-1)) {
        leftAlone_ = "the browser refuses storage";
        warning = leftAlone_ + "; progress will not be kept";
        return;
    }
    // Nothing saved yet: start empty, without a warning, and allow saves.
    if (!text) return;
    std::string error;
    const std::string data(text);
    std::free(text);
    if (DecodeStore(data, out, error)) return;
    out.clear();
    // Keep the unreadable value aside under a key no earlier copy has.
    std::string aside;
    for (unsigned long long n = 0;; ++n) {
        aside = key_ + ".unreadable" + (n ? "-" + std::to_string(n) : "");
        const int has = topple_storage_has(aside.c_str());
        if (has == 0) break;
        if (has < 0) {
            // The empty name tells the code below that no free key could be found.
            aside.clear();
            break;
        }
    }
    // The original also stays under key_ until the next save replaces it, so the copy has to
    // succeed before saving is allowed.
    if (!aside.empty() && topple_storage_set(aside.c_str(), data.c_str())) {
        warning = "the saved progress was unreadable (" + error + "); it was kept as " + aside +
                  " and the game starts from the defaults";
        return;
    }
    // Saving now would write over the only copy.
    leftAlone_ = "the saved progress was unreadable (" + error + ") and the browser refused to keep a copy";
    warning = leftAlone_ + "; the game starts from the defaults and progress will not be kept";
}

bool LocalStorageStoreBackend::Save(const StoreMap& values, std::string& error) {
    if (!leftAlone_.empty()) {
        error = leftAlone_ + "; progress is not kept";
        return false;
    }
    const std::string text = EncodeStore(values);
    // Checked before writing, so the earlier progress stays in place when the new text is too
    // large.
    if (text.size() > kStoreSizeLimit) {
        error = "the progress would take " + std::to_string(text.size()) + " bytes, over the size limit of " +
                std::to_string(kStoreSizeLimit);
        return false;
    }
    if (topple_storage_set(key_.c_str(), text.c_str())) return true;
    error = "the browser refused to keep the progress (storage switched off or full)";
    return false;
}

}  // namespace topple

#else

namespace topple {
// Native builds keep their store in a file; this backend only exists in the browser.
void LocalStorageStoreBackend::Load(StoreMap& out, std::string& warning) {
    out.clear();
    warning = "browser storage is only available in the web build";
}
bool LocalStorageStoreBackend::Save(const StoreMap&, std::string& error) {
    error = "browser storage is only available in the web build";
    return false;
}
}  // namespace topple

#endif
