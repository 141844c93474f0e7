#include "platform/store_web.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(char*, topple_storage_get, (const char* key), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        if (v === null) return 0;
        var n = lengthBytesUTF8(v) + 1;
        var p = _malloc(n);
        stringToUTF8(v, p, n);
        return p;
    } catch (e) {
        return -1;
    }
});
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
    char* text = topple_storage_get(key_.c_str());
    if (text == reinterpret_cast<char*>(-1)) {
        refused_ = true;
        warning = "the browser refuses storage; progress will not be kept";
        return;
    }
    if (!text) return;
    std::string error;
    const std::string data(text);
    std::free(text);
    if (DecodeStore(data, out, error)) return;
    // Keep the unreadable value aside rather than overwrite it.
    topple_storage_set((key_ + ".unreadable").c_str(), data.c_str());
    warning = "the saved progress was unreadable (" + error + "); it was kept as " + key_ +
              ".unreadable and the game starts from the defaults";
    out.clear();
}

bool LocalStorageStoreBackend::Save(const StoreMap& values, std::string& error) {
    if (topple_storage_set(key_.c_str(), EncodeStore(values).c_str())) return true;
    if (refused_) return true;  // already said once; the game plays on without saving
    refused_ = true;
    error = "the browser refuses storage; progress will not be kept";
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
