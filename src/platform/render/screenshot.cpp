#include "platform/render/screenshot.h"

#include <SDL.h>
#include <fcntl.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/render/font.h"
#include "platform/render/renderer.h"
#include "platform/text_checks.h"

namespace topple {

namespace {

// Returns false so a caller can set the message and leave in one statement; a null `error` drops
// the message.
bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

}  // namespace

// A software renderer on a surface needs neither SDL_Init nor a video
// driver, so this works headless and next to a real window alike.
bool RenderToRgba(const DrawList& list, int w, int h, std::vector<unsigned char>& rgba, std::string* error,
                  ScreenTurn turn) {
    if (w <= 0 || h <= 0) return Fail(error, "empty picture size");
    bool hasText = std::any_of(list.items.begin(), list.items.end(), [](const DrawItem& i) {
        return i.kind == DrawItem::Kind::Text && !i.text.empty();
    });
    if (hasText && !FontLibrary::Get().regular().loaded()) {
        return Fail(error, "the frame has texts but no font is loaded");
    }
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    if (!surface) return Fail(error, std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError());
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> sdl(
        SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer);
    if (!sdl) return Fail(error, std::string("SDL_CreateSoftwareRenderer: ") + SDL_GetError());
    {
        Renderer renderer(sdl.get());
        renderer.SetOutputFormat(surface->format->format);
        renderer.Draw(list, w, h, turn);
        SDL_RenderFlush(sdl.get());
    }
    rgba.resize(static_cast<size_t>(w) * h * 4);
    SDL_LockSurface(surface.get());
    for (int y = 0; y < h; ++y) {
        std::memcpy(&rgba[static_cast<size_t>(y) * w * 4],
                    static_cast<const unsigned char*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                    static_cast<size_t>(w) * 4);
    }
    SDL_UnlockSurface(surface.get());
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the frame is opaque
    return true;
}

bool WritePng(const std::string& path, const DrawList& list, int w, int h, std::string* error) {
    std::vector<unsigned char> rgba;
    if (!RenderToRgba(list, w, h, rgba, error)) return false;
    std::vector<unsigned char> png;
    // The encoder may deliver its output in several pieces, so each is appended.
    auto collect = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        const auto* bytes = static_cast<const unsigned char*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(collect, &png, w, h, 4, rgba.data(), w * 4) || png.empty())
        return Fail(error, "cannot encode the picture");
    return WriteWholeFile(path, png.data(), png.size(), error);
}

bool WriteWholeFile(const std::string& path, const unsigned char* data, size_t size, std::string* error) {
    const std::string shown = EscapeForMessage(path);
    // Non-blocking, so a pipe with no reader is an error, not a wait.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot write " + shown + ": " + std::strerror(errno));
    // Asked while the file is open: the cleanup below must not unlink a pipe or device.
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    size_t done = 0;
    int writeErrno = 0;
    while (done < size) {
        // A write may be short: if 4096 of 10000 bytes are taken, the next turn asks for the other
        // 5904.
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 sets no errno, so it counts as EIO instead of looping forever.
        if (n <= 0) {
            writeErrno = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // An earlier write error is kept, as it is the cause worth reporting.
    if (::close(fd) != 0 && !writeErrno && errno != EINTR) writeErrno = errno;
    if (!writeErrno) return true;
    if (regular) ::unlink(path.c_str());  // no half picture left behind
    return Fail(error, "cannot write " + shown + ": " + std::strerror(writeErrno));
}

}  // namespace topple
