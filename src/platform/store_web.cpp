#include "platform/store_web.h"

#include "platform/text_checks.h"

namespace topple {

namespace {

using Kind = WebStorageValue::Kind;

// The pointer is read no further than this: every name of ours is shorter.
constexpr size_t kPointerLimit = 256;
// Progress keys are numbered up to this (9 digits).
constexpr unsigned long kLastProgressNumber = 999999999;

}  // namespace

LocalStorageStoreBackend::LocalStorageStoreBackend(std::unique_ptr<WebStorage> storage, std::string key)
    : storage_(std::move(storage)), key_(std::move(key)), target_(key_) {}

bool LocalStorageStoreBackend::IsProgressKey(const std::string& name) const {
    if (name == key_) return true;
    const std::string prefix = key_ + ".progress-";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string_view number = std::string_view(name).substr(prefix.size());
    uint64_t n = 0;
    return number[0] != '0' && ParseDecimal(number, kLastProgressNumber, n);
}

void LocalStorageStoreBackend::Load(StoreMap& out, std::string& warning) {
    out.clear();
    leftAlone_.clear();
    target_ = key_;
    pointerSays_.clear();
    pointerPresent_ = false;
    const auto refuse = [&] {
        leftAlone_ = "the browser refuses storage";
        warning = leftAlone_ + "; progress will not be kept";
    };

    // Which key holds the progress in use: the pointer's, if it names one of ours.
    const WebStorageValue pointer = storage_->Read(pointerKey(), kPointerLimit);
    if (pointer.kind == Kind::Refused) return refuse();
    pointerPresent_ = pointer.kind != Kind::Absent;
    std::string note;  // what was wrong with the pointer, said with the warning
    std::string inUse = key_;
    if (pointer.kind == Kind::Text) pointerSays_ = pointer.text;
    if (pointer.kind == Kind::Text && IsProgressKey(pointer.text))
        inUse = pointer.text;
    else if (pointerPresent_)
        note = pointerKey() + " names no progress key of the game (" +
               (pointer.kind == Kind::Text ? "\"" + EscapeForMessage(pointer.text) + "\"" : std::string("not a name")) +
               "); " + key_ + " is read";

    WebStorageValue v = storage_->Read(inUse, kStoreSizeLimit);
    if (v.kind == Kind::Absent && inUse != key_) {
        note = pointerKey() + " names " + inUse + ", which holds nothing; " + key_ + " is read";
        inUse = key_;
        v = storage_->Read(inUse, kStoreSizeLimit);
    }
    std::string why;
    switch (v.kind) {
        case Kind::Refused:
            return refuse();
        case Kind::Absent:
            warning = note;
            return;
        case Kind::Text:
            if (DecodeStore(v.text, out, why)) {
                target_ = inUse;
                warning = note;
                return;
            }
            out.clear();
            break;
        case Kind::NotUnicode:
            why = "it holds a lone surrogate, which no text the game writes has";
            break;
        case Kind::TooLarge:
            why = "over the size limit of " + std::to_string(kStoreSizeLimit) + " bytes";
            break;
    }

    // Unreadable: it stays exactly as it is, under its own key, and the new
    // progress goes beside it, under a key nothing holds yet.
    std::string fresh;
    for (unsigned long n = 1;; ++n) {
        if (n > kLastProgressNumber) return refuse();
        fresh = key_ + ".progress-" + std::to_string(n);
        const int has = storage_->Has(fresh);
        if (has == 0) break;
        if (has < 0) return refuse();
    }
    target_ = fresh;
    warning = (note.empty() ? "" : note + "; ") + "the saved progress under " + inUse + " was unreadable (" + why +
              "); it is left as it is, the game starts from the defaults and saves under " + fresh;
}

bool LocalStorageStoreBackend::Save(const StoreMap& values, std::string& error) {
    if (!leftAlone_.empty()) {
        error = leftAlone_ + "; progress is not kept";
        return false;
    }
    const std::string text = EncodeStore(values);
    if (text.size() > kStoreSizeLimit) {
        error = "the progress would take " + std::to_string(text.size()) + " bytes, over the size limit of " +
                std::to_string(kStoreSizeLimit);
        return false;
    }
    // A value the browser does not keep leaves the old one as it was: the
    // last good save stays where the pointer says.
    if (!storage_->Write(target_, text)) {
        error = "the browser refused to keep the progress (storage switched off or full)";
        return false;
    }
    // The next start must read what was just kept.
    if (target_ == key_) {
        // No pointer reads as topple-store; one naming anything else goes.
        if (pointerPresent_ && pointerSays_ != key_ && storage_->Remove(pointerKey())) {
            pointerPresent_ = false;
            pointerSays_.clear();
        }
        return true;
    }
    if (pointerSays_ == target_) return true;
    if (!storage_->Write(pointerKey(), target_)) {
        // Another game in this browser may have moved the pointer here already.
        const WebStorageValue now = storage_->Read(pointerKey(), kPointerLimit);
        if (now.kind == Kind::Text && now.text == target_) {
            pointerSays_ = target_;
            pointerPresent_ = true;
            return true;
        }
        // Unreachable at the next start, the new key would only take room:
        // the progress in use stays the one the pointer names.
        storage_->Remove(target_);
        error = "the browser refused to keep the progress (storage full)";
        return false;
    }
    pointerSays_ = target_;
    pointerPresent_ = true;
    return true;
}

}  // namespace topple

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

// Values go between the page and the game as UTF-8 of a known length, never
// as C strings (a NUL would end them) and never through emscripten's own
// UTF-8 helpers (they change lone surrogates and stop at a NUL).
// clang-format off
EM_JS(int, topple_storage_read, (const char* key, int limit, char** data, int* size), {
    var v;
    try {
        v = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
        return -1;
    }
    if (v === null) return 0;
    // UTF-8 takes at least one byte a code unit.
    if (v.length > limit) return 3;
    // A lone surrogate has no UTF-8: such a value stays in the page.
    for (var i = 0; i < v.length; i++) {
        var c = v.charCodeAt(i);
        if (c < 0xD800 || c > 0xDFFF) continue;
        var d = i + 1 < v.length ? v.charCodeAt(i + 1) : 0;
        if (c > 0xDBFF || d < 0xDC00 || d > 0xDFFF) return 2;
        i++;
    }
    var bytes = new TextEncoder().encode(v);
    if (bytes.length > limit) return 3;
    var p = _malloc(bytes.length + 1);
    if (!p) return 3;
    HEAPU8.set(bytes, p);
    HEAP32[data >> 2] = p;
    HEAP32[size >> 2] = bytes.length;
    return 1;
});
EM_JS(int, topple_storage_has, (const char* key), {
    try {
        return window.localStorage.getItem(UTF8ToString(key)) === null ? 0 : 1;
    } catch (e) {
        return -1;
    }
});
EM_JS(int, topple_storage_write, (const char* key, const char* text, int size), {
    try {
        var v = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(HEAPU8.subarray(text, text + size));
        window.localStorage.setItem(UTF8ToString(key), v);
        return 1;
    } catch (e) {
        return 0;
    }
});
EM_JS(int, topple_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace topple {

namespace {

class LocalStorage final : public WebStorage {
public:
    WebStorageValue Read(const std::string& key, size_t limit) override {
        char* data = nullptr;
        int size = 0;
        const int limitBytes = limit > 0x7fffffff ? 0x7fffffff : static_cast<int>(limit);
        switch (topple_storage_read(key.c_str(), limitBytes, &data, &size)) {
            case 0:
                return {Kind::Absent, {}};
            case 1: {
                WebStorageValue v{Kind::Text, std::string(data, static_cast<size_t>(size))};
                std::free(data);
                return v;
            }
            case 2:
                return {Kind::NotUnicode, {}};
            case 3:
                return {Kind::TooLarge, {}};
            default:
                return {Kind::Refused, {}};
        }
    }
    int Has(const std::string& key) override { return topple_storage_has(key.c_str()); }
    bool Write(const std::string& key, const std::string& text) override {
        return topple_storage_write(key.c_str(), text.data(), static_cast<int>(text.size())) == 1;
    }
    bool Remove(const std::string& key) override { return topple_storage_remove(key.c_str()) == 1; }
};

}  // namespace

std::unique_ptr<WebStorage> BrowserLocalStorage() { return std::make_unique<LocalStorage>(); }

}  // namespace topple

#else

namespace topple {

namespace {

// Native builds keep their store in a file; browser storage only exists in the browser.
class NoBrowserStorage final : public WebStorage {
public:
    WebStorageValue Read(const std::string&, size_t) override { return {WebStorageValue::Kind::Refused, {}}; }
    int Has(const std::string&) override { return -1; }
    bool Write(const std::string&, const std::string&) override { return false; }
    bool Remove(const std::string&) override { return false; }
};

}  // namespace

std::unique_ptr<WebStorage> BrowserLocalStorage() { return std::make_unique<NoBrowserStorage>(); }

}  // namespace topple

#endif
