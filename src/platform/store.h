// The persistent key-value store: int, float and string values under string
// keys, a default on every read, deletion of one key or of all, and an
// explicit save. Writes are visible to later reads at once; they reach
// permanent storage when the store is saved.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <variant>

namespace topple {

using StoreValue = std::variant<int, float, std::string>;
using StoreMap = std::map<std::string, StoreValue>;

// Where the values live between runs.
class StoreBackend {
public:
    virtual ~StoreBackend() = default;
    // Fills `out`. A backend that finds its data unreadable keeps it aside,
    // explains in `warning` and returns an empty map: the game starts from
    // the defaults and nothing saved is lost.
    virtual void Load(StoreMap& out, std::string& warning) = 0;
    virtual bool Save(const StoreMap& values, std::string& error) = 0;
};

class MemoryStoreBackend final : public StoreBackend {
public:
    void Load(StoreMap& out, std::string&) override { out = saved; }
    bool Save(const StoreMap& values, std::string&) override {
        saved = values;
        ++saves;
        return true;
    }
    StoreMap saved;
    int saves = 0;
};

// The largest store file the game reads or writes.
constexpr size_t kStoreSizeLimit = 1 << 20;

// A JSON file. A save writes a temporary file of its own next to it, flushes
// it to disk and renames it over the old one, so that a crash at any moment
// leaves either the old or the new contents, and two games on one store
// never spoil each other's save (the last save wins).
//
// What the file at the path is decides what the game does with it:
// - nothing: the defaults; the first save makes the file and its folder;
// - a regular file that reads as a store: its values;
// - a regular file that does not (garbage, over the size limit, a value
//   out of its type's range): moved aside to a fresh FILE.unreadable(-N)
//   name, the defaults, and a warning;
// - anything the game cannot open or that is not a regular file (no
//   permission, a folder, a FIFO, a device, a socket): left exactly as it
//   is, with a warning; the game plays on in memory and never saves.
// A symbolic link is followed: saves replace the file it points to.
class FileStoreBackend final : public StoreBackend {
public:
    explicit FileStoreBackend(std::string path) : path_(std::move(path)) {}
    void Load(StoreMap& out, std::string& warning) override;
    bool Save(const StoreMap& values, std::string& error) override;
    const std::string& path() const { return path_; }
    // Set by Load when the file is left as it is: every save is refused.
    bool leftAlone() const { return !leftAlone_.empty(); }

private:
    std::string path_;
    std::string leftAlone_;  // why the file is left as it is
};

// Every write of the store's files goes through this (::write by default);
// tests put a function here that fails like a full disk.
extern ssize_t (*storeWriteFunction)(int fd, const void* data, size_t size);

// `d` as a stored float: empty when it is not finite or beyond float range.
std::optional<float> StoreFloat(double d);

// The shortest decimal that reads back as the same float (0.1f -> 0.1).
double FloatForJson(float f);
std::string EncodeStore(const StoreMap& values);
// false when the text is not a store document.
bool DecodeStore(const std::string& text, StoreMap& out, std::string& error);
// The user's data directory for the game (XDG on Linux).
std::string DefaultStorePath();

class Store {
public:
    explicit Store(std::unique_ptr<StoreBackend> backend);

    int GetInt(const std::string& key, int def) const;
    float GetFloat(const std::string& key, float def) const;
    std::string GetString(const std::string& key, const std::string& def) const;
    void SetInt(const std::string& key, int v) { values_[key] = v; }
    void SetFloat(const std::string& key, float v) { values_[key] = v; }
    void SetString(const std::string& key, const std::string& v) { values_[key] = v; }
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key) { values_.erase(key); }
    void DeleteAll() { values_.clear(); }
    // Writes the values to permanent storage; a failure is reported on
    // stderr, kept in saveError() and the values stay in memory for the
    // next save.
    bool Save();
    const std::string& saveError() const { return saveError_; }

    const StoreMap& values() const { return values_; }
    const std::string& loadWarning() const { return warning_; }
    StoreBackend& backend() { return *backend_; }

private:
    std::unique_ptr<StoreBackend> backend_;
    StoreMap values_;
    std::string warning_;
    std::string saveError_;
};

}  // namespace topple
