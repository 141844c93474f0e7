// The picture decoder against hostile files and ordinary ones: the two PNG
// bombs of the picture fuzz corpus (a chunk whose length says 2 GB, and
// pixel data that inflates to 2 GB) are refused with libpng's memory held
// small, and a JPEG whose frame claims 65500x65500 by its header; every
// kind of PNG decodes to exactly the pixels libpng's simplified API gives,
// which is how the game decoded pictures before. A decoded picture brings
// its halved levels, and one drawn smaller than it is comes from the level
// of its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <png.h>
#include <stb_image_write.h>

#include "platform/picture.h"
#include "platform/render/screenshot.h"

namespace topple {
namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(PictureDecoder, TheBombsAreRefusedWithTheDecodersMemoryHeldSmall) {
    struct Case {
        const char* file;
        const char* error;
    } cases[] = {
        {"text-length-bomb.png", "the picture cannot be decoded (a chunk of 2063597605 bytes runs past the end of the file)"},
        {"inflate-bomb.png", "the picture cannot be decoded (its compressed pixels go on past the picture)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<uint8_t> bytes = ReadFile(std::string(TOPPLE_SOURCE_DIR) + "/fuzz/corpus/picture/" + c.file);
        ASSERT_FALSE(bytes.empty());
        std::string error;
        PictureDecodeCost cost;
        EXPECT_FALSE(DecodePicture(bytes, {}, error, &cost));
        EXPECT_EQ(error, c.error);
        // libpng's structures, zlib's window and two rows of a 6x6 picture.
        EXPECT_LT(cost.pngPeakBytes, 64u * 1024);
    }
    // A JPEG's frame says 65500 x 65500: refused by its header, before
    // libjpeg-turbo is given anything of that size to make.
    const std::vector<uint8_t> jpeg = {
        0xff, 0xd8,                                                        // start of image
        0xff, 0xc0, 0, 17, 8, 0xff, 0xdc, 0xff, 0xdc, 3,                   // baseline frame, 3 components
        1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0,                                //
        0xff, 0xda, 0, 12, 3, 1, 0, 2, 0, 3, 0, 0, 63, 0,                  // start of scan
        0xff, 0xd9,                                                        // end of image
    };
    std::string error;
    EXPECT_FALSE(DecodePicture(jpeg, {}, error));
    EXPECT_EQ(error, "the picture's size 65500x65500 is over the limit");
}

// A PNG written by libpng's full writer: any colour type, depth and
// interlace, with a palette, tRNS, gAMA or sRGB and a text chunk as asked.
struct PngKind {
    int colour, depth;
    bool interlaced;
    int gamma;  // 0: none, 1: gAMA 1.0 (linear), 2: gAMA 1/2.2, 3: sRGB
    bool trns;
};

struct PngOut {
    std::vector<uint8_t> bytes;
};

void WriteBytes(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<PngOut*>(png_get_io_ptr(png));
    out->bytes.insert(out->bytes.end(), data, data + n);
}
void Flush(png_structp) {}

// Plain data only between setjmp and the end (libpng's errors longjmp).
bool WritePng(png_structp png, png_infop info, const PngKind& k, int w, int h, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), k.depth, k.colour,
                 k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    png_byte alpha[256];
    for (int i = 0; i < 256; ++i) {
        palette[i] = {static_cast<png_byte>(i * 7), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 13)};
        alpha[i] = static_cast<png_byte>(i * 29);
    }
    const int entries = k.colour == PNG_COLOR_TYPE_PALETTE ? 1 << k.depth : 0;
    if (entries) png_set_PLTE(png, info, palette, entries);
    if (k.trns) {
        png_color_16 key{};
        key.gray = key.red = static_cast<png_uint_16>((1 << k.depth) - 1);
        key.green = 3;
        key.blue = 1;
        png_set_tRNS(png, info, alpha, entries ? entries - 1 : 0, &key);
    }
    if (k.gamma == 1) png_set_gAMA_fixed(png, info, PNG_FP_1);
    if (k.gamma == 2) png_set_gAMA_fixed(png, info, 45455);
    if (k.gamma == 3) png_set_sRGB_gAMA_and_cHRM(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char*>("Comment");
    text.text = const_cast<char*>("made for the decoder's tests");
    png_set_text(png, info, &text, 1);
    png_write_info(png, info);
    if (k.interlaced) png_set_interlace_handling(png);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

std::vector<uint8_t> MakePng(const PngKind& k, int w, int h) {
    const int channels = k.colour == PNG_COLOR_TYPE_RGB ? 3 : k.colour == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : k.colour == PNG_COLOR_TYPE_GRAY_ALPHA                                   ? 2
                                                                                                   : 1;
    const size_t rowBytes = (static_cast<size_t>(w) * channels * k.depth + 7) / 8;
    std::vector<uint8_t> pixels(rowBytes * h);
    uint32_t seed = 12345u + static_cast<uint32_t>(k.colour * 131 + k.depth * 17 + w);
    for (uint8_t& b : pixels) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    std::vector<png_bytep> rows(h);
    for (int y = 0; y < h; ++y) rows[y] = pixels.data() + y * rowBytes;
    PngOut out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, WriteBytes, Flush);
    const bool ok = WritePng(png, info, k, w, h, rows.data());
    png_destroy_write_struct(&png, &info);
    if (!ok) out.bytes.clear();
    return out.bytes;
}

// How the game decoded a PNG before: libpng's simplified API, to 8-bit RGBA.
std::vector<uint8_t> SimplifiedApiRgba(const std::vector<uint8_t>& bytes, int& w, int& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    return rgba;
}

// Each kind written twice, plain and interlaced: both decode to what the
// simplified API makes of the plain one (its interlaced 16-bit path reads
// every pass through a single row, so the plain file is the reference).
TEST(PictureDecoder, EveryKindOfPngGivesTheSimplifiedApisPixels) {
    struct Format {
        int colour;
        std::vector<int> depths;
        bool trns;
    };
    const std::vector<Format> formats = {
        {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}, false},  {PNG_COLOR_TYPE_GRAY, {1, 8, 16}, true},
        {PNG_COLOR_TYPE_RGB, {8, 16}, false},            {PNG_COLOR_TYPE_RGB, {8, 16}, true},
        {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}, false},   {PNG_COLOR_TYPE_PALETTE, {2, 8}, true},
        {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}, false},     {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}, false},
    };
    const int sizes[][2] = {{1, 1}, {13, 7}, {64, 33}};
    for (const Format& f : formats)
        for (int depth : f.depths)
            for (int gamma = 0; gamma <= 3; ++gamma)
                for (const auto& size : sizes) {
                    SCOPED_TRACE("colour " + std::to_string(f.colour) + " depth " + std::to_string(depth) + " gamma " +
                                 std::to_string(gamma) + (f.trns ? " tRNS " : " ") + std::to_string(size[0]) + "x" +
                                 std::to_string(size[1]));
                    int w = 0, h = 0;
                    const std::vector<uint8_t> expected =
                        SimplifiedApiRgba(MakePng({f.colour, depth, false, gamma, f.trns}, size[0], size[1]), w, h);
                    ASSERT_EQ(w, size[0]);
                    ASSERT_EQ(h, size[1]);
                    for (bool interlaced : {false, true}) {
                        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
                        const std::vector<uint8_t> png = MakePng({f.colour, depth, interlaced, gamma, f.trns}, w, h);
                        std::string error;
                        PictureDecodeCost cost;
                        auto picture = DecodePicture(png, {}, error, &cost);
                        ASSERT_TRUE(picture) << error;
                        EXPECT_EQ(picture->width, w);
                        EXPECT_EQ(picture->height, h);
                        EXPECT_TRUE(picture->rgba == expected);
                        EXPECT_GT(cost.pngPeakBytes, 0u);
                    }
                }
}

void Collect(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

// An RGBA PNG of w x h pixels, each given by `pixel`.
template <class Pixel>
std::vector<uint8_t> RgbaPng(int w, int h, Pixel pixel) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixel(x, y, &rgba[(static_cast<size_t>(y) * w + x) * 4]);
    std::vector<uint8_t> png;
    stbi_write_png_to_func(Collect, &png, w, h, 4, rgba.data(), w * 4);
    return png;
}

// Columns of opaque red and fully transparent green: each level is red at
// half opacity, the green lending it nothing; the last row and column of
// an odd side stand in for their missing neighbours.
TEST(PictureDecoder, APictureBringsItsHalvedLevelsDownTo128ASide) {
    const std::vector<uint8_t> png = RgbaPng(600, 257, [](int x, int, uint8_t* p) {
        const bool red = x % 2 == 0;
        p[0] = red ? 255 : 0, p[1] = red ? 0 : 255, p[2] = 0, p[3] = red ? 255 : 0;
    });
    std::string error;
    auto picture = DecodePicture(png, {}, error);
    ASSERT_TRUE(picture) << error;
    ASSERT_EQ(picture->smaller.size(), 2u);
    const int sizes[][2] = {{300, 129}, {150, 65}};
    for (size_t i = 0; i < 2; ++i) {
        const PictureLevel& level = picture->smaller[i];
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_EQ(level.width, sizes[i][0]);
        EXPECT_EQ(level.height, sizes[i][1]);
        ASSERT_EQ(level.rgba.size(), static_cast<size_t>(level.width) * level.height * 4);
        for (size_t p = 0; p < level.rgba.size(); p += 4)
            ASSERT_EQ(std::vector<uint8_t>(&level.rgba[p], &level.rgba[p] + 4), (std::vector<uint8_t>{255, 0, 0, 128}))
                << "pixel " << p / 4;
    }
    EXPECT_TRUE(DecodePicture(RgbaPng(255, 255, [](int, int, uint8_t* p) { p[3] = 255; }), {}, error)->smaller.empty());
}

// The browser's picture comes with the levels its page made: taken only
// when there is one of each size the halving gives.
TEST(PictureDecoder, APlatformsPictureTakesItsLevelsOnlyAtTheSizesTheyHave) {
    auto level = [](int w, int h) { return PictureLevel{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)}; };
    EXPECT_EQ(PictureLevelSizes(600, 257), (std::vector<std::pair<int, int>>{{300, 129}, {150, 65}}));
    EXPECT_TRUE(PictureLevelSizes(255, 255).empty());
    struct Case {
        const char* name;
        std::vector<PictureLevel> smaller;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"none", {}, true},
        {"both", {level(300, 129), level(150, 65)}, true},
        {"one missing", {level(300, 129)}, false},
        {"one too many", {level(300, 129), level(150, 65), level(75, 33)}, false},
        {"a size rounded down", {level(300, 128), level(150, 64)}, false},
        {"pixels short", {level(300, 129), PictureLevel{150, 65, std::vector<uint8_t>(10)}}, false},
    };
    for (const Case& c : cases) {
        std::string error;
        auto picture = PictureFromRgba(600, 257, std::vector<uint8_t>(600u * 257 * 4), {}, error, c.smaller);
        EXPECT_EQ(static_cast<bool>(picture), c.taken) << c.name;
        if (picture) EXPECT_EQ(picture->smaller.size(), c.smaller.size()) << c.name;
        else EXPECT_EQ(error, "the picture's smaller levels do not match its size") << c.name;
    }
}

// White stripes two pixels wide in every four, shown at a quarter of their
// size: an even grey, as the picture's level of that size is. Sampled from
// the whole picture, each output pixel would take two or four of its 16
// pixels, and come out anything from black to white.
TEST(PictureDecoder, APictureDrawnSmallerComesFromTheLevelOfItsSize) {
    const std::vector<uint8_t> png = RgbaPng(512, 512, [](int x, int, uint8_t* p) {
        p[0] = p[1] = p[2] = x % 4 == 1 || x % 4 == 2 ? 255 : 0;
        p[3] = 255;
    });
    std::string error;
    DrawItem item;
    item.kind = DrawItem::Kind::Picture;
    item.picture = DecodePicture(png, {}, error);
    ASSERT_TRUE(item.picture) << error;
    item.w = item.h = 256;  // canvas units: 128 pixels of a 360 x 640 output
    DrawList list;
    list.clear = {0, 0, 1, 1};
    list.items = {item};
    std::vector<unsigned char> rgba;
    ASSERT_TRUE(RenderToRgba(list, 360, 640, rgba, &error)) << error;
    int lowest = 255, highest = 0;
    for (int y = 320 - 60; y < 320 + 60; ++y)
        for (int x = 180 - 60; x < 180 + 60; ++x) {
            const int v = rgba[(static_cast<size_t>(y) * 360 + x) * 4 + 1];
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    EXPECT_GE(lowest, 120);
    EXPECT_LE(highest, 136);
}

}  // namespace
}  // namespace topple
