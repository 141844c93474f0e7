#include "platform/store.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/text_checks.h"

namespace topple {

// The shortest decimal that reads back as the same float, so a stored
// 0.1f is written as 0.1 and not 0.100000001490116.
double FloatForJson(float f) {
    // JSON has no form for NaN or infinity, so they are stored as 0.
    if (!std::isfinite(f)) return 0.0;
    char buf[32];
    // Nine significant digits always identify a float, so the loop ends with a match. 16777216
    // fails at 6 and 7 digits (1.677722e+07 is 16777220) and matches at 8.
    for (int prec = 6; prec <= 9; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    return std::strtod(buf, nullptr);
}

ssize_t (*storeWriteFunction)(int fd, const void* data, size_t size) = ::write;

std::optional<float> StoreFloat(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    // Up to FLT_MAX and a little beyond (what still rounds to FLT_MAX).
    constexpr double kRoundsToInfinity = 0x1.ffffffp127;
    // This bound lies halfway between FLT_MAX and 2^128. Rounding to nearest sends the tie itself
    // to infinity, hence >= and not >.
    if (std::fabs(d) >= kRoundsToInfinity) return std::nullopt;
    // Converting a double beyond FLT_MAX is undefined in C++, so it is clamped by hand. This case
    // is real: FloatForJson writes FLT_MAX as 3.4028235e+38, slightly more than FLT_MAX, and it
    // must load again.
    if (std::fabs(d) > FLT_MAX) return d > 0 ? FLT_MAX : -FLT_MAX;
    return static_cast<float>(d);
}

namespace {

std::string Reason(int err) { return std::strerror(err); }

// "a.json" gives ".", "/a.json" gives "/" and "/d/a.json" gives "/d". The root needs its own case
// because the substring before its slash is empty.
std::string DirOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// 0, or the errno of the first folder that could not be made.
int MakeDirs(const std::string& dir, std::string& failed) {
    // These end the recursion, since DirOf eventually reduces each path to "." or "/".
    if (dir.empty() || dir == "." || dir == "/") return 0;
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return 0;
        failed = dir;
        return ENOTDIR;
    }
    if (errno != ENOENT) {
        failed = dir;
        return errno;
    }
    // Parents come first: for /a/b/c with only /a present, the calls go down to /a, then make /a/b
    // and finally /a/b/c.
    if (int err = MakeDirs(DirOf(dir), failed)) return err;
    if (::mkdir(dir.c_str(), 0700) == 0) return 0;
    const int err = errno;
    // Another process may have made the folder since the stat above, which is as good as making it
    // here. The errno was copied first because this stat can overwrite it.
    if (err == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
    failed = dir;
    return err;
}

// Follows symbolic links at the end of the path to the file they name (which
// need not exist yet). 0 or an errno (ELOOP for a cycle).
int ResolveLinks(const std::string& path, std::string& target) {
    target = path;
    // The hop limit is what ends a cycle of links.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        // A failing lstat also counts as resolved: the name may simply not exist yet, and other
        // errors show up when the caller uses the path.
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        char buf[4096];
        const ssize_t n = ::readlink(target.c_str(), buf, sizeof buf);
        if (n < 0) return errno;
        // readlink cuts a long target without an error, so a completely filled buffer may hold
        // only part of it.
        if (static_cast<size_t>(n) >= sizeof buf) return ENAMETOOLONG;
        std::string next(buf, static_cast<size_t>(n));
        if (next.empty()) return ENOENT;
        // A relative link counts from the folder that holds the link: /home/u/s.json pointing to
        // ../d/s.json becomes /home/u/../d/s.json.
        if (next[0] != '/') next = DirOf(target) + "/" + next;
        target = std::move(next);
    }
    return ELOOP;
}

// A path as messages show it: control characters and other bytes outside
// printable ASCII written as \xNN.
std::string Shown(const std::string& path) { return EscapeForMessage(path); }

// Whether the file's mode lets this game write it, decided by the mode
// bits of the class the game is in (owner, group, others) as a user's
// game sees them, so a file made read-only is left alone even by a game
// that runs as root, which the system would let replace it.
bool WritableByMode(const struct stat& st) {
    if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) != 0;
    bool inGroup = st.st_gid == ::getegid();
    if (!inGroup) {
        gid_t groups[256];
        const int n = ::getgroups(256, groups);
        for (int i = 0; i < n && !inGroup; ++i) inGroup = groups[i] == st.st_gid;
    }
    return (st.st_mode & (inGroup ? S_IWGRP : S_IWOTH)) != 0;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

// Decides what Load does next: Missing keeps the defaults, Read goes on to decoding, TooLarge has
// the file moved aside, and LeaveAlone blocks later saves.
enum class ReadResult { Missing, Read, TooLarge, LeaveAlone };

// Reads a regular file of at most kStoreSizeLimit bytes. Never opens anything
// but a regular file and never blocks: the type is checked before opening
// (without following links) and again on the open file.
ReadResult ReadStoreFile(const std::string& path, std::string& out, std::string& why) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        const int err = errno;
        // No file there; a save makes it, or says why it cannot.
        if (err == ENOENT || err == ENOTDIR) return ReadResult::Missing;
        why = "cannot be reached (" + Reason(err) + ")";
        return ReadResult::LeaveAlone;
    }
    if (!S_ISREG(st.st_mode)) {
        why = std::string("is ") + KindOf(st.st_mode);
        return ReadResult::LeaveAlone;
    }
    // The file can be swapped after the lstat. O_NONBLOCK keeps a FIFO from hanging the open, and
    // O_NOFOLLOW makes a new symbolic link fail.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot be opened (" + Reason(errno) + ")";
        return ReadResult::LeaveAlone;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = std::string("is ") + KindOf(st.st_mode);
        ::close(fd);
        return ReadResult::LeaveAlone;
    }
    // Checked before the buffer is allocated, so a huge file costs no memory.
    if (static_cast<unsigned long long>(st.st_size) > kStoreSizeLimit) {
        ::close(fd);
        return ReadResult::TooLarge;
    }
    out.assign(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    for (;;) {
        // A full buffer does not prove the end of the file, so it grows and another read has to
        // return 0. An empty file takes this path at once.
        if (done == out.size()) {
            // The buffer may reach one byte over the limit. Filling that byte proves the file too
            // large without reading the rest.
            if (out.size() > kStoreSizeLimit) break;
            out.resize(std::min(out.size() + 65536, kStoreSizeLimit + 1));  // it grew while we read
        }
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = "cannot be read (" + Reason(errno) + ")";
            ::close(fd);
            return ReadResult::LeaveAlone;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    // Drops the unused tail, which would otherwise reach the parser as zero bytes.
    out.resize(done);
    return done > kStoreSizeLimit ? ReadResult::TooLarge : ReadResult::Read;
}

// Moves the file to a name no file has: FILE.unreadable, then
// FILE.unreadable-1, -2 ... with no end. A hard link claims the name
// (it fails rather than replace a file that appeared meanwhile).
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
    for (unsigned long long n = 0;; ++n) {
        aside = path + ".unreadable" + (n ? "-" + std::to_string(n) : "");
        struct stat st;
        // lstat and not stat, so that a dangling link also counts as a name in use.
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (errno != ENOENT) {
            error = Reason(errno);
            return false;
        }
        if (::link(path.c_str(), aside.c_str()) == 0) {
            // For a moment the file has both names, so its contents are reachable throughout. If
            // the old name cannot be removed, the new one is withdrawn and the file stays where it
            // was.
            if (::unlink(path.c_str()) == 0) return true;
            error = Reason(errno);
            ::unlink(aside.c_str());
            return false;
        }
        // Another process took the name after the lstat; try the next number.
        if (errno == EEXIST) continue;
        // A file system without hard links: the name was free a moment ago.
        if (::rename(path.c_str(), aside.c_str()) == 0) return true;
        error = Reason(errno);
        return false;
    }
}

// A save's temporary file: FILE.tmp-<process id>-<count>.
std::string TempName(const std::string& target) {
    // The process id separates running games and the counter separates saves within one, giving
    // names such as store.json.tmp-4711-0. RemoveStaleTemps parses this form, so both must change
    // together.
    static std::atomic<unsigned long> counter{0};
    return target + ".tmp-" + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(counter++);
}

// Removes temporary files of this store left by games that are no longer
// running (a crash between writing and renaming).
void RemoveStaleTemps(const std::string& target) {
    const std::string prefix = BaseOf(target) + ".tmp-";
    const std::string dir = DirOf(target);
    DIR* d = ::opendir(dir.c_str());
    // Cleaning up is optional: a missing or unreadable folder is no error here.
    if (!d) return;
    while (const dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const char* p = name.c_str() + prefix.size();
        char* end = nullptr;
        errno = 0;
        const long pid = std::strtol(p, &end, 10);
        // For "store.json.tmp-4711-3" the number is 4711 and end stands at the second '-'. Zero
        // and negative ids must be refused because kill takes them for process groups.
        if (errno || end == p || *end != '-' || pid <= 0) continue;
        const char* count = end + 1;
        if (!*count || std::strspn(count, "0123456789") != std::strlen(count)) continue;
        // Signal 0 sends nothing and only tests for the process. Only ESRCH proves it gone; EPERM
        // means it runs under another user, so its file stays.
        if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH) ::unlinkat(::dirfd(d), name.c_str(), 0);
    }
    ::closedir(d);
}

// write may accept only part of the data, so each round continues at the first byte not yet
// written.
bool WriteAll(int fd, const std::string& text, int& err) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = storeWriteFunction(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        // Without an error or progress the loop would never end, so this is treated as an I/O
        // error.
        if (n == 0) {
            err = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads the document with the literal text of every number at hand, so that
// an integer too large for any machine type is still seen as an integer.
class StoreReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    StoreMap values;
    std::string error;
    // marked records that the "topple-store" key was seen, hasValues that a "values" object was
    // opened. DecodeStore demands both.
    bool marked = false, hasValues = false;

    // null and booleans are accepted but not stored, so such a key reads as its default.
    bool null() override { return Scalar(); }
    bool boolean(bool) override { return Scalar(); }
    // The parser reports negative integers here and the others through number_unsigned, so both
    // need a range check.
    bool number_integer(number_integer_t n) override {
        if (!Scalar()) return false;
        if (!InValues()) return true;
        if (n < INT32_MIN || n > INT32_MAX) return OutOfRange("an int");
        values[key_] = static_cast<int>(n);
        return true;
    }
    bool number_unsigned(number_unsigned_t n) override {
        if (!Scalar()) return false;
        if (!InValues()) return true;
        if (n > static_cast<number_unsigned_t>(INT32_MAX)) return OutOfRange("an int");
        values[key_] = static_cast<int>(n);
        return true;
    }
    // A point or exponent alone makes a value a float: 7.0 and 7e0 are floats, 7 is an int.
    bool number_float(number_float_t d, const string_t& literal) override {
        if (!Scalar()) return false;
        if (!InValues()) return true;
        // No point and no exponent: an integer beyond 64 bits.
        if (literal.find_first_of(".eE") == string_t::npos) return OutOfRange("an int");
        const std::optional<float> f = StoreFloat(d);
        if (!f) return OutOfRange("a float");
        values[key_] = *f;
        return true;
    }
    bool string(string_t& s) override {
        if (!Scalar()) return false;
        if (InValues()) values[key_] = s;
        return true;
    }
    bool binary(binary_t&) override { return Scalar(); }
    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    // In {"topple-store": 1, "values": {"coins": 5}} the outer names go to topKey_ and "coins" to
    // key_, which the following number callback uses. Names in other nested objects are ignored.
    bool key(string_t& k) override {
        if (depth_ == 1) {
            topKey_ = k;
            if (k == "topple-store") marked = true;
        } else if (InValues()) {
            key_ = k;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        // A more exact reason set by an earlier callback is kept.
        if (error.empty()) error = "not a JSON object";
        return false;
    }

private:
    int depth_ = 0;          // containers open
    bool valuesOpen_ = false;  // the "values" object is the innermost at depth 2
    std::string topKey_, key_;

    bool InValues() const { return depth_ == 2 && valuesOpen_; }
    bool OutOfRange(const char* type) {
        error = "value of \"" + EscapeForMessage(key_) + "\" is out of range for " + type;
        return false;
    }
    // Every scalar callback passes through here first. It refuses a document that is a bare
    // scalar, and a scalar where the "values" object belongs.
    bool Scalar() {
        if (depth_ == 0) {
            error = "not a JSON object";
            return false;
        }
        if (depth_ == 1 && topKey_ == "values") {
            error = "not a store document";
            return false;
        }
        return true;
    }
    // Containers under other top-level names are let through and their contents skipped; only
    // inside "values" is nesting an error.
    bool Open(bool object) {
        if (depth_ == 0 && !object) {
            error = "not a JSON object";
            return false;
        }
        if (depth_ == 1 && topKey_ == "values") {
            if (!object) {
                error = "not a store document";
                return false;
            }
            values.clear();  // a repeated key: the last one counts
            hasValues = true;
            valuesOpen_ = true;
        } else if (InValues()) {
            error = "value of \"" + EscapeForMessage(key_) + "\" is neither a number nor a text";
            return false;
        }
        ++depth_;
        return true;
    }
    bool Close() {
        // Back at depth 1, whichever container was open at depth 2 has ended, so later members no
        // longer count as values.
        if (--depth_ == 1) valuesOpen_ = false;
        return true;
    }
};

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
    // Indented for people to read; compact when that would pass the size
    // limit, so a store that loads (up to the limit) can be saved again.
    std::string text = doc.dump(2) + "\n";
    if (text.size() > kStoreSizeLimit) text = doc.dump() + "\n";
    return text;
}

bool DecodeStore(const std::string& text, StoreMap& out, std::string& error) {
    // The JSON reader takes a NUL for the end of its input, so a document
    // followed by a NUL and more would read as a store and be saved over.
    // No store the game writes holds one.
    if (text.find('\0') != std::string::npos) {
        error = "a NUL at byte " + std::to_string(text.find('\0'));
        return false;
    }
    StoreReader reader;
    if (!nlohmann::json::sax_parse(text, &reader)) {
        error = reader.error.empty() ? "not a JSON object" : reader.error;
        return false;
    }
    if (!reader.marked || !reader.hasValues) {
        error = "not a store document";
        return false;
    }
    out = std::move(reader.values);
    return true;
}

void FileStoreBackend::Load(StoreMap& out, std::string& warning) {
    out.clear();
    leftAlone_.clear();
    std::string target;
    if (int err = ResolveLinks(path_, target)) {
        leftAlone_ = "the store " + Shown(path_) + " cannot be reached (" + Reason(err) + ")";
        warning = leftAlone_ + "; it is left as it is and nothing will be saved";
        return;
    }
    RemoveStaleTemps(target);
    std::string text, why, error;
    switch (ReadStoreFile(target, text, why)) {
    case ReadResult::Missing:
        return;
    case ReadResult::LeaveAlone:
        leftAlone_ = "the store " + Shown(target) + " " + why;
        warning = leftAlone_ + "; it is left as it is and nothing will be saved";
        return;
    case ReadResult::TooLarge:
        error = "over the size limit of " + std::to_string(kStoreSizeLimit) + " bytes";
        break;
    case ReadResult::Read:
        if (DecodeStore(text, out, error)) {
            struct stat st {};
            if (::stat(target.c_str(), &st) == 0 && !WritableByMode(st)) {
                leftAlone_ = "the store " + Shown(target) + " is read-only";
                warning = leftAlone_ + "; its values are used, it is left as it is and nothing will be saved";
            }
            return;
        }
        break;
    }
    // Keep the unreadable file for inspection; never overwrite an earlier one.
    out.clear();
    std::string aside, moveError;
    if (MoveAside(target, aside, moveError)) {
        warning = "the store " + Shown(target) + " is unreadable (" + error + "); it was moved to " + Shown(aside) +
                  " and the game starts from the defaults";
        return;
    }
    // Saving now would replace the only copy.
    leftAlone_ = "the store " + Shown(target) + " is unreadable (" + error + ") and could not be moved aside (" + moveError + ")";
    warning = leftAlone_ + "; it is left as it is, the game starts from the defaults and nothing will be saved";
}

bool FileStoreBackend::Save(const StoreMap& values, std::string& error) {
    if (!leftAlone_.empty()) {
        error = leftAlone_ + ", so it was left as it is";
        return false;
    }
    const std::string text = EncodeStore(values);
    if (text.size() > kStoreSizeLimit) {
        error = "the store would take " + std::to_string(text.size()) + " bytes, over the size limit of " +
                std::to_string(kStoreSizeLimit);
        return false;
    }
    std::string target;
    if (int err = ResolveLinks(path_, target)) {
        error = "cannot reach " + Shown(path_) + ": " + Reason(err);
        return false;
    }
    const std::string dir = DirOf(target);
    std::string failedDir;
    if (int err = MakeDirs(dir, failedDir)) {
        error = "cannot create " + Shown(failedDir) + ": " + Reason(err);
        return false;
    }
    // A replaced file keeps its permissions; one made read-only since the
    // game started is not replaced.
    struct stat old;
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (replacing && !WritableByMode(old)) {
        error = "the store " + Shown(target) + " is read-only, so it was left as it is";
        return false;
    }
    const std::string tmp = TempName(target);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + Shown(tmp) + ": " + Reason(errno);
        return false;
    }
    int err = 0;
    if (!WriteAll(fd, text, err)) {
        error = "cannot write " + Shown(tmp) + ": " + Reason(err);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) {
        error = "cannot keep the permissions of " + Shown(target) + ": " + Reason(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::fsync(fd) != 0) {
        error = "cannot flush " + Shown(tmp) + ": " + Reason(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        error = "cannot flush " + Shown(tmp) + ": " + Reason(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        error = "cannot replace " + Shown(target) + ": " + Reason(errno);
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
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask. "/data" gives
    // /data/topple/store.json.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/topple/store.json";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/topple/store.json";
    // With neither variable usable, the store goes in the current folder.
    return "topple-store.json";
}

// A null backend becomes an in-memory one, so the methods can use backend_ without a check.
Store::Store(std::unique_ptr<StoreBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<MemoryStoreBackend>()) {
    backend_->Load(values_, warning_);
    if (!warning_.empty()) std::fprintf(stderr, "topple: warning: %s\n", warning_.c_str());
}

// A value of another type counts as absent and is not converted: after SetFloat("x", 1),
// GetInt("x", 7) returns 7. The other getters follow the same rule.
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
    // Cleared first, so saveError() describes the latest save only.
    saveError_.clear();
    if (backend_->Save(values_, saveError_)) return true;
    if (saveError_.empty()) saveError_ = "the store was not saved";
    std::fprintf(stderr, "topple: warning: the store was not saved: %s\n", saveError_.c_str());
    return false;
}

}  // namespace topple
