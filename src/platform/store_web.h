// The store in the browser's local storage (web build). Where the browser
// refuses storage (a private window, storage switched off, no room left)
// the game still plays in memory, and every save that is not kept says so.
//
// The progress in use lives under `topple-store`, or under the key that the
// small key `topple-store.in-use` names: `topple-store` or
// `topple-store.progress-N` (N from 1, digits without a leading zero); a
// pointer naming anything else is not followed. Progress that cannot be read
// stays exactly as it is, under its own key, and is never written over: the
// game starts from the defaults and saves under the first free
// `topple-store.progress-N`, and once that save is kept the pointer names it.
// Copies kept aside by earlier builds (`topple-store.unreadable`,
// `topple-store.unreadable-N`) are left alone.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/store.h"

namespace topple {

// One key's value as the store reads it.
struct WebStorageValue {
    enum class Kind {
        Absent,
        Text,        // `text` is the value exactly, as UTF-8
        NotUnicode,  // a lone surrogate: not a text UTF-8 can hold, so never passed to the game
        TooLarge,    // more UTF-8 bytes than asked for
        Refused,     // the browser refuses storage
    };
    Kind kind = Kind::Absent;
    std::string text;
};

// What the store asks of the browser's storage. Values cross between the
// page and the game as whole texts of known length; a value the game reads
// and does not take is never written back from the game's copy.
class WebStorage {
public:
    virtual ~WebStorage() = default;
    // The value under `key`, TooLarge when it is more than `limit` bytes of UTF-8.
    virtual WebStorageValue Read(const std::string& key, size_t limit) = 0;
    // 1 when `key` holds a value, 0 when it does not, -1 when storage is refused.
    virtual int Has(const std::string& key) = 0;
    // false when the browser does not keep it (full, refused); the old value
    // then stays as it was.
    virtual bool Write(const std::string& key, const std::string& text) = 0;
    virtual bool Remove(const std::string& key) = 0;
};

// window.localStorage in the web build; natively, a storage that refuses everything.
std::unique_ptr<WebStorage> BrowserLocalStorage();

class LocalStorageStoreBackend final : public StoreBackend {
public:
    explicit LocalStorageStoreBackend(std::unique_ptr<WebStorage> storage = BrowserLocalStorage(),
                                      std::string key = "topple-store");
    void Load(StoreMap& out, std::string& warning) override;
    bool Save(const StoreMap& values, std::string& error) override;

    // The key that holds the progress in use, or that the next save makes so.
    const std::string& keyInUse() const { return target_; }
    // Whether `name` is one of this store's progress keys (the pointer's only values).
    bool IsProgressKey(const std::string& name) const;
    std::string pointerKey() const { return key_ + ".in-use"; }

private:
    std::unique_ptr<WebStorage> storage_;
    std::string key_;
    std::string target_;       // where saves go
    std::string pointerSays_;  // what the pointer held at load or last wrote; empty if absent
    bool pointerPresent_ = false;
    std::string leftAlone_;    // why nothing may be saved, if so
};

}  // namespace topple
