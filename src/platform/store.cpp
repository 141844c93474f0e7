#include "platform/store.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/text_checks.h"

namespace topple {

namespace {

// The shortest decimal that reads back as the same float, so a stored
// 0.1f is written as 0.1 and not 0.100000001490116.
}  // namespace

double FloatForJson(float f) {
    if (!std::isfinite(f)) return 0.0;
    char buf[32];
    for (int prec = 6; prec <= 9; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    return std::strtod(buf, nullptr);
}

namespace {

bool ReadWholeFile(const std::string& path, std::string& out, bool& missing) {
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        return false;
    }
    out.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

std::string DirOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool MakeDirs(const std::string& dir) {
    if (dir.empty() || dir == "." || dir == "/") return true;
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!MakeDirs(DirOf(dir))) return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

std::string EncodeStore(const StoreMap& values) {
    nlohmann::json v = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value))
            v[key] = *i;
        else if (const float* f = std::get_if<float>(&value))
            v[key] = FloatForJson(*f);
        else
            v[key] = std::get<std::string>(value);
    }
    nlohmann::json doc = {{"topple-store", 1}, {"values", v}};
    return doc.dump(2) + "\n";
}

bool DecodeStore(const std::string& text, StoreMap& out, std::string& error) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    auto values = doc.find("values");
    if (!doc.contains("topple-store") || values == doc.end() || !values->is_object()) {
        error = "not a store document";
        return false;
    }
    StoreMap result;
    for (auto it = values->begin(); it != values->end(); ++it) {
        const auto& val = it.value();
        if (val.is_number_integer()) {
            const auto n = val.get<int64_t>();
            if (n < INT32_MIN || n > INT32_MAX) {
                error = "value of \"" + EscapeForMessage(it.key()) + "\" is out of range";
                return false;
            }
            result[it.key()] = static_cast<int>(n);
        } else if (val.is_number_float()) {
            result[it.key()] = static_cast<float>(val.get<double>());
        } else if (val.is_string()) {
            result[it.key()] = val.get<std::string>();
        } else {
            error = "value of \"" + EscapeForMessage(it.key()) + "\" is neither a number nor a text";
            return false;
        }
    }
    out = std::move(result);
    return true;
}

void FileStoreBackend::Load(StoreMap& out, std::string& warning) {
    out.clear();
    std::string text, error;
    bool missing = false;
    if (!ReadWholeFile(path_, text, missing)) {
        if (!missing) warning = "cannot read the store " + path_ + ": " + std::strerror(errno) + "; starting from the defaults";
        return;
    }
    if (DecodeStore(text, out, error)) return;
    // Keep the unreadable file for inspection; never overwrite an earlier one.
    std::string aside;
    for (int n = 0; n < 1000; ++n) {
        aside = path_ + ".unreadable" + (n ? "-" + std::to_string(n) : "");
        struct stat st;
        if (::stat(aside.c_str(), &st) != 0) break;
    }
    if (::rename(path_.c_str(), aside.c_str()) == 0)
        warning = "the store " + path_ + " is unreadable (" + error + "); it was moved to " + aside +
                  " and the game starts from the defaults";
    else
        warning = "the store " + path_ + " is unreadable (" + error + ") and could not be moved aside (" +
                  std::strerror(errno) + "); the game starts from the defaults";
    out.clear();
}

bool FileStoreBackend::Save(const StoreMap& values, std::string& error) {
    const std::string dir = DirOf(path_);
    if (!MakeDirs(dir)) {
        error = "cannot create " + dir + ": " + std::strerror(errno);
        return false;
    }
    const std::string tmp = path_ + ".tmp";
    const std::string text = EncodeStore(values);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + tmp + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot write " + tmp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = "cannot flush " + tmp + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        error = "cannot replace " + path_ + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::string DefaultStorePath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/topple/store.json";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/topple/store.json";
    return "topple-store.json";
}

Store::Store(std::unique_ptr<StoreBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<MemoryStoreBackend>()) {
    backend_->Load(values_, warning_);
    if (!warning_.empty()) std::fprintf(stderr, "topple: warning: %s\n", warning_.c_str());
}

int Store::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    return def;
}

float Store::GetFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const float* f = std::get_if<float>(&it->second)) return *f;
    return def;
}

std::string Store::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
    return def;
}

bool Store::Save() {
    std::string error;
    if (backend_->Save(values_, error)) return true;
    std::fprintf(stderr, "topple: warning: the store was not saved: %s\n", error.c_str());
    return false;
}

}  // namespace topple
