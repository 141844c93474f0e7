/*
 * Builds Picture objects from PNG or JPEG bytes, or from pixels already decoded. DecodePicture
 * checks the byte count and chooses a decoder by the leading bytes; the decoder reads the header
 * and asks PictureWithinLimits before it makes the pixel buffer. PictureFromRgba applies the same
 * size check. On failure these functions return nullptr and put a reason in error, which is left
 * alone on success. Both ways number their pictures from the one nextId counter.
 */
#include "platform/picture.h"

#include <atomic>
#include <cstring>

#ifdef TOPPLE_PICTURE_DECODERS
#include <png.h>
#include <turbojpeg.h>
#endif

namespace topple {

namespace {

bool IsPng(const uint8_t* b, size_t n) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return n >= 8 && std::memcmp(b, sig, 8) == 0;
}
bool IsJpeg(const uint8_t* b, size_t n) { return n >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

// Starts at 1 because PictureId in the draw list uses 0 for no picture; atomic, so pictures made
// on different threads still get different ids.
std::atomic<uint64_t> nextId{1};

#ifdef TOPPLE_PICTURE_DECODERS
std::shared_ptr<Picture> NewPicture(int w, int h) {
    auto picture = std::make_shared<Picture>();
    picture->width = w;
    picture->height = h;
    picture->rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    picture->id = nextId++;
    return picture;
}

// The size comes from the header first: a picture over the limits is
// refused before any memory is given to its pixels.
std::shared_ptr<const Picture> DecodePng(const uint8_t* bytes, size_t size, const PictureLimits& limits,
                                         std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng expects a zeroed struct with its version set before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        error = std::string("the picture cannot be decoded (") + image.message + ")";
        return nullptr;
    }
    if (!PictureWithinLimits(image.width, image.height, limits, error)) {
        // Needed just on this exit: libpng releases its own state when the begin call fails, and
        // in png_image_finish_read whether or not that succeeds.
        png_image_free(&image);
        return nullptr;
    }
    // Set after the header is read, since reading it fills in the file's own format; libpng then
    // converts to the four bytes a pixel that NewPicture allots.
    image.format = PNG_FORMAT_RGBA;
    auto picture = NewPicture(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, picture->rgba.data(), 0, nullptr)) {
        error = std::string("the picture cannot be decoded (") + image.message + ")";
        return nullptr;
    }
    return picture;
}

std::shared_ptr<const Picture> DecodeJpeg(const uint8_t* bytes, size_t size, const PictureLimits& limits,
                                          std::string& error) {
    tjhandle tj = tjInitDecompress();
    if (!tj) {
        error = "the JPEG decoder cannot start";
        return nullptr;
    }
    auto fail = [&](const char* what) {
        // The message belongs to the handle, so it is copied into error before tjDestroy.
        error = std::string(what) + " (" + tjGetErrorStr2(tj) + ")";
        tjDestroy(tj);
        return nullptr;
    };
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    const auto* data = const_cast<unsigned char*>(bytes);
    if (tjDecompressHeader3(tj, data, static_cast<unsigned long>(size), &w, &h, &subsampling, &colourspace) != 0)
        return fail("the picture cannot be decoded");
    if (!PictureWithinLimits(w, h, limits, error)) {
        tjDestroy(tj);
        return nullptr;
    }
    // The pitch of 0 passed below means tightly packed rows of w * 4 bytes, which matches this
    // buffer.
    auto picture = NewPicture(w, h);
    // A damaged file is refused, not shown half-drawn; a progressive file
    // with an absurd number of scans is refused rather than decoded for ages.
    if (tjDecompress2(tj, data, static_cast<unsigned long>(size), picture->rgba.data(), w, 0, h, TJPF_RGBA,
                      TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0)
        return fail("the picture cannot be decoded");
    tjDestroy(tj);
    return picture;
}
#endif

}  // namespace

bool PictureWithinLimits(long w, long h, const PictureLimits& limits, std::string& error) {
    // The sign and side tests come first, so the product is made from positive numbers no larger
    // than maxSide. With the default limits 2048 x 1152 is exactly 1536 * 1536 pixels and passes;
    // 2048 x 1153 does not.
    if (w > 0 && h > 0 && w <= limits.maxSide && h <= limits.maxSide &&
        static_cast<size_t>(w) * static_cast<size_t>(h) <= limits.maxPixels)
        return true;
    error = "the picture's size " + std::to_string(w) + "x" + std::to_string(h) + " is over the limit";
    return false;
}

std::shared_ptr<const Picture> DecodePicture(const uint8_t* bytes, size_t size, const PictureLimits& limits,
                                             std::string& error) {
    if (size > limits.maxBytes) {
        error = "the picture is larger than " + std::to_string(limits.maxBytes) + " bytes";
        return nullptr;
    }
    const bool png = IsPng(bytes, size), jpeg = IsJpeg(bytes, size);
    if (!png && !jpeg) {
        error = "the picture is neither PNG nor JPEG";
        return nullptr;
    }
#ifdef TOPPLE_PICTURE_DECODERS
    return png ? DecodePng(bytes, size, limits, error) : DecodeJpeg(bytes, size, limits, error);
#else
    error = "this build decodes no pictures itself";
    return nullptr;
#endif
}

std::shared_ptr<const Picture> PictureFromRgba(int width, int height, std::vector<uint8_t> rgba,
                                               const PictureLimits& limits, std::string& error) {
    if (!PictureWithinLimits(width, height, limits, error)) return nullptr;
    // Exactly four bytes a pixel, so that width and height can be used to index rgba.
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "the picture's pixels do not match its size";
        return nullptr;
    }
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba = std::move(rgba);
    picture->id = nextId++;
    return picture;
}

}  // namespace topple
