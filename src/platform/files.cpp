#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace topple {

namespace {
bool Fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}
std::string Reason() { return std::string("cannot be read: ") + std::strerror(errno); }
}  // namespace

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
    struct stat st {};
    // Checked before opening, since merely opening a pipe or a device can block or have effects.
    if (::stat(path.c_str(), &st) != 0) return Fail(error, Reason());
    if (!S_ISREG(st.st_mode)) return Fail(error, "is not a regular file");
    // Non-blocking, in case a pipe took the file's place since the stat.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail(error, Reason());
    std::string text;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) error = "is not a regular file";
    while (ok) {
        char buf[8192];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal interrupted the read before any data came; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            error = Reason();
        } else if (n == 0) {
            break;
        } else if (text.size() + static_cast<size_t>(n) > maxBytes) {
            ok = false;
            error = "is larger than " + std::to_string(maxBytes) + " bytes";
        } else {
            text.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    if (!ok) return false;
    out = std::move(text);
    return true;
}

std::FILE* OpenRegularFileForWriting(const std::string& path, std::string& error) {
    // Non-blocking: opening a FIFO that has no reader fails at once (ENXIO)
    // instead of waiting for one; no truncation until the file is known to
    // be a regular one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno == ENXIO ? "is not a regular file" : std::string("cannot be written: ") + std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "is not a regular file";
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(fd, 0) != 0) {
        error = std::string("cannot be written: ") + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        error = std::string("cannot be written: ") + std::strerror(errno);
        ::close(fd);
    }
    return f;
}

}  // namespace topple
