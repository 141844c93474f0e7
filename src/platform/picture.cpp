#include "platform/picture.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#ifdef TOPPLE_PICTURE_DECODERS
#include <csetjmp>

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

std::atomic<uint64_t> nextId{1};

constexpr int kSmallestLevelSide = 128;

#ifdef TOPPLE_PICTURE_DECODERS
// Half of `src` each way, rounded up (the last row and column stand in for
// their missing neighbours): each pixel the average of a 2x2 block, its
// colour weighted by alpha so transparent pixels lend it nothing.
PictureLevel Halve(int w, int h, const std::vector<uint8_t>& src) {
    PictureLevel out;
    out.width = (w + 1) / 2;
    out.height = (h + 1) / 2;
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    uint8_t* o = out.rgba.data();
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* rows[2] = {&src[static_cast<size_t>(2 * y) * w * 4],
                                  &src[static_cast<size_t>(std::min(2 * y + 1, h - 1)) * w * 4]};
        for (int x = 0; x < out.width; ++x, o += 4) {
            const int cols[2] = {2 * x * 4, std::min(2 * x + 1, w - 1) * 4};
            uint32_t alpha = 0, colour[3] = {0, 0, 0};
            for (const uint8_t* row : rows)
                for (int col : cols) {
                    const uint8_t* p = row + col;
                    alpha += p[3];
                    for (int c = 0; c < 3; ++c) colour[c] += static_cast<uint32_t>(p[c]) * p[3];
                }
            for (int c = 0; c < 3; ++c) o[c] = alpha ? static_cast<uint8_t>((colour[c] + alpha / 2) / alpha) : 0;
            o[3] = static_cast<uint8_t>((alpha + 2) / 4);
        }
    }
    return out;
}

void AddSmallerLevels(Picture& picture) {
    int w = picture.width, h = picture.height;
    while (std::max(w, h) >= 2 * kSmallestLevelSide) {
        PictureLevel next = Halve(w, h, picture.smaller.empty() ? picture.rgba : picture.smaller.back().rgba);
        w = next.width;
        h = next.height;
        picture.smaller.push_back(std::move(next));
    }
}

std::shared_ptr<Picture> NewPicture(int w, int h) {
    auto picture = std::make_shared<Picture>();
    picture->width = w;
    picture->height = h;
    picture->rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    picture->id = nextId++;
    return picture;
}

uint32_t BigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// --- PNG --------------------------------------------------------------------
//
// libpng believes a chunk's length field and asks for that much memory
// (zeroed) before it reads the chunk, and after a picture's last row it
// inflates whatever compressed data is left, however much that is. So a
// PNG is first walked chunk by chunk: every chunk must fit in the bytes
// that remain, and the header's size must be within the limits; then
// libpng reads it with the full API, held to a memory budget, skipping
// every chunk the pixels do not need (text, times, unknown chunks), and
// stopping a picture whose compressed pixels go on long past its last row.

// The chunks' walk: the size from IHDR, which must come first.
bool ScanPngChunks(const uint8_t* b, size_t n, uint32_t& w, uint32_t& h, std::string& error) {
    size_t at = 8;
    bool first = true;
    while (at < n) {
        if (n - at < 12) {
            error = "the picture cannot be decoded (the file ends inside a chunk)";
            return false;
        }
        const uint32_t length = BigEndian32(b + at);
        if (length > n - at - 12) {
            error = "the picture cannot be decoded (a chunk of " + std::to_string(length) +
                    " bytes runs past the end of the file)";
            return false;
        }
        const uint8_t* type = b + at + 4;
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) {
                error = "the picture cannot be decoded (it does not begin with its header)";
                return false;
            }
            w = BigEndian32(b + at + 8);
            h = BigEndian32(b + at + 12);
            first = false;
        }
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        at += 12 + static_cast<size_t>(length);
    }
    if (first) {
        error = "the picture cannot be decoded (it has no header)";
        return false;
    }
    // No IEND: libpng stops after the pixels, and such files are shown.
    return true;
}

// After the last row libpng reads on until the compressed stream ends;
// what a well-made file has left there (its last few codes, a checksum, a
// chunk's CRC and the next chunk's header) is far less than this. It takes
// the compressed pixels a piece at a time, and inflates what is left of a
// piece after the last row into a 1 KiB buffer on the stack, so past the
// pixels at most about 2 MiB are ever inflated (deflate's best is 1032 to 1).
constexpr size_t kPngBytesAfterLastRow = 1024;
constexpr size_t kPngCompressedPiece = 1024;
// Text, profiles and the other ancillary chunks libpng stores: at most so
// many, and none larger than this once inflated.
constexpr png_uint_32 kPngChunkCache = 32;
constexpr png_alloc_size_t kPngChunkMalloc = 1024 * 1024;
// libpng's own allocations for one picture (its structures, two rows,
// zlib's window, gamma tables of up to 64K entries, one ancillary chunk):
// a picture that needs more is refused.
constexpr size_t kPngMemoryBudget = 4 * 1024 * 1024;

// Plain data only: libpng reports errors by longjmp, which runs no
// destructors.
struct PngRead {
    const uint8_t* bytes;
    size_t size;
    size_t at;
    png_uint_32 height;
    bool interlaced;
    size_t afterLastRow;
    size_t inUse, peak;
    char message[160];
};

struct alignas(std::max_align_t) PngBlockHeader {
    size_t size;
};

png_voidp PngMalloc(png_structp png, png_alloc_size_t size) {
    auto* r = static_cast<PngRead*>(png_get_mem_ptr(png));
    if (size > kPngMemoryBudget - r->inUse) return nullptr;
    auto* block = static_cast<PngBlockHeader*>(std::malloc(sizeof(PngBlockHeader) + size));
    if (!block) return nullptr;
    block->size = size;
    r->inUse += size;
    if (r->inUse > r->peak) r->peak = r->inUse;
    return block + 1;
}

void PngFree(png_structp png, png_voidp p) {
    if (!p) return;
    auto* r = static_cast<PngRead*>(png_get_mem_ptr(png));
    PngBlockHeader* block = static_cast<PngBlockHeader*>(p) - 1;
    r->inUse -= block->size;
    std::free(block);
}

[[noreturn]] void PngError(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", message ? message : "error");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

bool PngRowsDone(png_structp png, const PngRead& r) {
    return png_get_current_pass_number(png) >= 7 || (!r.interlaced && png_get_current_row_number(png) >= r.height);
}

void PngReadBytes(png_structp png, png_bytep out, size_t count) {
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    if (PngRowsDone(png, *r)) {
        r->afterLastRow += count;
        if (r->afterLastRow > kPngBytesAfterLastRow) png_error(png, "its compressed pixels go on past the picture");
    }
    if (count > r->size - r->at) png_error(png, "the file ends early");
    std::memcpy(out, r->bytes + r->at, count);
    r->at += count;
}

// The rows into `rgba` (width * height * 4 bytes), transformed as libpng's
// simplified API does for 8-bit RGBA (palette and grey expanded, tRNS to
// alpha, 16-bit files taken as linear light unless they say otherwise,
// gAMA and sRGB honoured, opaque alpha added), so a picture looks as it did
// through that API. An interlaced picture's passes are read as they are
// and put in place here, which needs one row of at least width * 4 bytes,
// `passRow`. Plain data only (see PngRead).
bool ReadPng(png_structp png, png_infop info, PngRead& r, png_uint_32 width, uint8_t* rgba, uint8_t* passRow) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_benign_errors(png, 1);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != width || png_get_image_height(png, info) != r.height)
        png_error(png, "the header changed");
    const int colour = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    int transparent = 0;
    png_get_tRNS(png, info, nullptr, &transparent, nullptr);
    const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || transparent > 0;
    png_set_expand(png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, depth == 16 ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
    if (depth == 16) png_set_scale_16(png);
    if (!alpha) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    png_read_update_info(png, info);
    if (png_get_channels(png, info) != 4 || png_get_bit_depth(png, info) != 8 ||
        png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        png_error(png, "its pixels do not come out as RGBA");
    const size_t stride = static_cast<size_t>(width) * 4;
    if (!r.interlaced) {
        for (png_uint_32 y = 0; y < r.height; ++y) png_read_row(png, rgba + y * stride, nullptr);
        return true;
    }
    for (int pass = 0; pass < 7; ++pass) {
        const png_uint_32 cols = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(r.height, pass);
        if (cols == 0 || rows == 0) continue;
        for (png_uint_32 row = 0; row < rows; ++row) {
            png_read_row(png, passRow, nullptr);
            uint8_t* out = rgba + PNG_ROW_FROM_PASS_ROW(row, pass) * stride;
            for (png_uint_32 col = 0; col < cols; ++col)
                std::memcpy(out + PNG_COL_FROM_PASS_COL(col, pass) * 4, passRow + col * 4, 4);
        }
    }
    return true;
}

std::shared_ptr<const Picture> DecodePng(const uint8_t* bytes, size_t size, const PictureLimits& limits,
                                         std::string& error, PictureDecodeCost* cost) {
    uint32_t w = 0, h = 0;
    if (!ScanPngChunks(bytes, size, w, h, error)) return nullptr;
    if (!PictureWithinLimits(w, h, limits, error)) return nullptr;
    PngRead r{};
    r.bytes = bytes;
    r.size = size;
    r.height = h;
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &r, PngError, PngWarning, &r, PngMalloc, PngFree);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        if (png) png_destroy_read_struct(&png, nullptr, nullptr);
        error = "the PNG decoder cannot start";
        return nullptr;
    }
    png_set_read_fn(png, &r, PngReadBytes);
    png_set_compression_buffer_size(png, kPngCompressedPiece);
    png_set_user_limits(png, static_cast<png_uint_32>(limits.maxSide), static_cast<png_uint_32>(limits.maxSide));
    png_set_chunk_cache_max(png, kPngChunkCache);
    png_set_chunk_malloc_max(png, kPngChunkMalloc);
    // Only the chunks that decide the pixels, as libpng's simplified API
    // keeps; the rest (text among them) are skipped unread.
    static const png_byte kept[] = {'b', 'K', 'G', 'D', 0, 'c', 'H', 'R', 'M', 0, 'g', 'A', 'M', 'A', 0,
                                    'i', 'C', 'C', 'P', 0, 's', 'B', 'I', 'T', 0, 's', 'R', 'G', 'B', 0};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kept, static_cast<int>(sizeof kept / 5));
    // The interlace method is in the header's 13th byte.
    r.interlaced = bytes[8 + 8 + 12] != 0;
    auto picture = NewPicture(static_cast<int>(w), static_cast<int>(h));
    std::vector<uint8_t> passRow(r.interlaced ? static_cast<size_t>(w) * 8 : 0);
    const bool ok = ReadPng(png, info, r, w, picture->rgba.data(), passRow.data());
    png_destroy_read_struct(&png, &info, nullptr);
    if (cost) cost->pngPeakBytes = r.peak;
    if (!ok) {
        error = std::string("the picture cannot be decoded (") + r.message + ")";
        return nullptr;
    }
    AddSmallerLevels(*picture);
    return picture;
}

// --- JPEG -------------------------------------------------------------------
//
// libjpeg-turbo reads the frame's size before it allocates anything of the
// picture's size, and the size is checked here first; TurboJPEG takes only
// 1, 3 or 4 components in the layouts it knows and saves no markers, so
// what it allocates (the rows, a progressive file's coefficients, at most
// 8 bytes a pixel) stays in proportion to the pixel limit.
std::shared_ptr<const Picture> DecodeJpeg(const uint8_t* bytes, size_t size, const PictureLimits& limits,
                                          std::string& error) {
    tjhandle tj = tjInitDecompress();
    if (!tj) {
        error = "the JPEG decoder cannot start";
        return nullptr;
    }
    auto fail = [&](const char* what) {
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
    auto picture = NewPicture(w, h);
    // A damaged file is refused, not shown half-drawn; a progressive file
    // with an absurd number of scans is refused rather than decoded for ages.
    if (tjDecompress2(tj, data, static_cast<unsigned long>(size), picture->rgba.data(), w, 0, h, TJPF_RGBA,
                      TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0)
        return fail("the picture cannot be decoded");
    tjDestroy(tj);
    AddSmallerLevels(*picture);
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
                                             std::string& error, PictureDecodeCost* cost) {
    if (cost) *cost = {};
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
    return png ? DecodePng(bytes, size, limits, error, cost) : DecodeJpeg(bytes, size, limits, error);
#else
    error = "this build decodes no pictures itself";
    return nullptr;
#endif
}

std::vector<std::pair<int, int>> PictureLevelSizes(int width, int height) {
    std::vector<std::pair<int, int>> sizes;
    while (std::max(width, height) >= 2 * kSmallestLevelSide) {
        width = (width + 1) / 2;
        height = (height + 1) / 2;
        sizes.emplace_back(width, height);
    }
    return sizes;
}

std::shared_ptr<const Picture> PictureFromRgba(int width, int height, std::vector<uint8_t> rgba,
                                               const PictureLimits& limits, std::string& error,
                                               std::vector<PictureLevel> smaller) {
    if (!PictureWithinLimits(width, height, limits, error)) return nullptr;
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "the picture's pixels do not match its size";
        return nullptr;
    }
    if (!smaller.empty()) {
        const std::vector<std::pair<int, int>> sizes = PictureLevelSizes(width, height);
        bool fits = smaller.size() == sizes.size();
        for (size_t i = 0; fits && i < sizes.size(); ++i)
            fits = smaller[i].width == sizes[i].first && smaller[i].height == sizes[i].second &&
                   smaller[i].rgba.size() == static_cast<size_t>(sizes[i].first) * static_cast<size_t>(sizes[i].second) * 4;
        if (!fits) {
            error = "the picture's smaller levels do not match its size";
            return nullptr;
        }
    }
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba = std::move(rgba);
    picture->smaller = std::move(smaller);
    picture->id = nextId++;
    return picture;
}

}  // namespace topple
