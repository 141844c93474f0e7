// The store in the browser's local storage (web build). Where the browser
// refuses storage (a private window, storage switched off) the game still
// plays: nothing is kept, and the first failed save says so once.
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
    [[maybe_unused]] bool refused_ = false;  // web build: storage was refused, said once
};

}  // namespace topple
