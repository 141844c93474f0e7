#include "platform/picture.h"

#include <atomic>
#include <climits>
#include <cstring>

#include <stb_image.h>

namespace topple {

namespace {
bool IsPng(const uint8_t* b, size_t n) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return n >= 8 && std::memcmp(b, sig, 8) == 0;
}
bool IsJpeg(const uint8_t* b, size_t n) { return n >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }
std::atomic<uint64_t> nextId{1};
}  // namespace

std::shared_ptr<const Picture> DecodePicture(const uint8_t* bytes, size_t size, const PictureLimits& limits,
                                             std::string& error) {
    if (size > limits.maxBytes || size > static_cast<size_t>(INT_MAX)) {
        error = "the picture is larger than " + std::to_string(limits.maxBytes) + " bytes";
        return nullptr;
    }
    if (!IsPng(bytes, size) && !IsJpeg(bytes, size)) {
        error = "the picture is neither PNG nor JPEG";
        return nullptr;
    }
    // The size from the header first, so an oversized picture is refused
    // before any memory is given to its pixels.
    const int len = static_cast<int>(size);
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, len, &w, &h, &channels)) {
        error = std::string("the picture cannot be read (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide ||
        static_cast<size_t>(w) * static_cast<size_t>(h) > limits.maxPixels) {
        error = "the picture's size " + std::to_string(w) + "x" + std::to_string(h) + " is over the limit";
        return nullptr;
    }
    int dw = 0, dh = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes, len, &dw, &dh, &channels, 4);
    if (!pixels) {
        error = std::string("the picture cannot be decoded (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    if (dw != w || dh != h) {  // the header and the data disagree
        stbi_image_free(pixels);
        error = "the picture's size changed while decoding";
        return nullptr;
    }
    auto picture = std::make_shared<Picture>();
    picture->width = w;
    picture->height = h;
    picture->rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    picture->id = nextId++;
    stbi_image_free(pixels);
    return picture;
}

}  // namespace topple
