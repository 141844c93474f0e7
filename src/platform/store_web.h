// The store in the browser's local storage (web build). Where the browser
// refuses storage (a private window, storage switched off, no room left)
// the game still plays in memory, and every save that is not kept says so.
// Progress that could not be read is kept under a fresh key
// (KEY.unreadable, KEY.unreadable-N), never over an earlier copy; where
// even that is refused, nothing is saved over it.
#pragma once

#include "platform/store.h"

namespace topple {

class LocalStorageStoreBackend final : public StoreBackend {
public:
    explicit LocalStorageStoreBackend(std::string key = "topple-store") : key_(std::move(key)) {}
    void Load(StoreMap& out, std::string& warning) override;
    bool Save(const StoreMap& values, std::string& error) override;

private:
    std::string key_;
    // Web build: why the stored progress must not be written over, if so.
    [[maybe_unused]] std::string leftAlone_;
};

}  // namespace topple
