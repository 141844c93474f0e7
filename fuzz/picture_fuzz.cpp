// The picture decoder: any bytes are refused with a reason, or give a
// picture within the limits whose pixels are all there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    topple::PictureLimits limits;
    limits.maxSide = 512;
    limits.maxPixels = 256 * 256;
    std::string error;
    auto picture = topple::DecodePicture(data, size, limits, error);
    if (!picture) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (picture->width <= 0 || picture->height <= 0 || picture->width > limits.maxSide ||
        picture->height > limits.maxSide ||
        static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) > limits.maxPixels ||
        picture->rgba.size() != static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 4)
        std::abort();
    // Every byte is readable (AddressSanitizer checks the reads).
    unsigned sum = 0;
    for (uint8_t b : picture->rgba) sum += b;
    return static_cast<int>(sum & 0);
}
