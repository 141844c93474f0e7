// Pictures that arrive at run time (the promotion's artwork): decoded from
// PNG or JPEG bytes into RGBA pixels, with limits on the bytes and on the
// pixels, checked before any pixel is decoded. The desktop decodes with
// libpng and libjpeg-turbo, which are made for files from outside, held
// to what the limits need (see picture.cpp), on the HTTP service's worker
// thread (picture_worker.h); the web build lets the browser decode (see
// HttpBody::Picture). A UI image shows one through UIImage::picture; the
// renderer makes its texture when first drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace topple {

struct PictureLevel {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, rows from the top
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, rows from the top
    // The picture halved again and again (each side rounded up), while the
    // longer side stays at least 128, made where the picture is decoded (the
    // worker natively, the page's picture reader in the browser), so the
    // renderer draws a picture shown smaller than it is from a smaller
    // texture (less to upload, and no shimmer from skipped pixels). Empty
    // when the platform did not make them (a replay's blank pictures).
    std::vector<PictureLevel> smaller;
    // Unique for the life of the process: the renderer keys its textures by it.
    uint64_t id = 0;
};

struct PictureLimits {
    size_t maxBytes = 2 * 1024 * 1024;
    int maxSide = 2048;                  // pixels, either side
    size_t maxPixels = 1536 * 1536;      // width * height
};

// What libpng held at most while decoding one PNG: its own allocations,
// counted as it makes them (the picture's pixels are not among them), and
// 0 for a file refused before libpng starts. For the tests and the
// picture benchmark.
struct PictureDecodeCost {
    size_t pngPeakBytes = 0;
};

// A picture of w x h pixels fits the limits; false with the reason if not.
bool PictureWithinLimits(long w, long h, const PictureLimits& limits, std::string& error);

// The picture in `bytes`, or nullptr with a one-line reason in `error`: not
// PNG or JPEG, over a limit, or a file the decoder cannot read.
// Safe to call on any thread.
std::shared_ptr<const Picture> DecodePicture(const uint8_t* bytes, size_t size, const PictureLimits& limits,
                                             std::string& error, PictureDecodeCost* cost = nullptr);
inline std::shared_ptr<const Picture> DecodePicture(const std::vector<uint8_t>& bytes, const PictureLimits& limits,
                                                    std::string& error, PictureDecodeCost* cost = nullptr) {
    return DecodePicture(bytes.data(), bytes.size(), limits, error, cost);
}

// The sizes of a width x height picture's levels (Picture::smaller), each
// half the one before, rounded up.
std::vector<std::pair<int, int>> PictureLevelSizes(int width, int height);

// A picture the platform decoded itself (the browser), checked against the
// same limits, with its levels when the platform made them too (each of
// the size PictureLevelSizes gives, or none at all).
std::shared_ptr<const Picture> PictureFromRgba(int width, int height, std::vector<uint8_t> rgba,
                                               const PictureLimits& limits, std::string& error,
                                               std::vector<PictureLevel> smaller = {});

}  // namespace topple
