// Text: TrueType/OpenType fonts read with stb_truetype, laid out in canvas
// units, and rasterised into a glyph atlas (an SDL texture) at the real pixel
// size of the output, so text is sharp on any screen.
//
// Layout rules (shared by measurement and drawing):
//  - `size` is the em size in canvas units (like a CSS font size).
//  - Lines break at '\n'; consecutive baselines are size * lineSpacing apart.
//  - The text block is centred vertically on the origin: its box runs from
//    the first line's em top to the last line's em bottom (capitals and
//    kana sit inside it; descenders of g, p, y reach a little below).
//  - Horizontally each line starts at the origin (Left), is centred on it
//    (Center), or ends at it (Right).
//  - Pair kerning from the font (kern or GPOS) between glyphs of one face.
//  - A Font is a chain of faces: characters the first face lacks are taken
//    from the next one that has them (the game's fonts: M+ 1 for text, a
//    DejaVu Sans subset for symbols such as ∞, and M+ 1's kana and
//    kanji in a face of their own, which the web game fetches only when it
//    plays in Japanese).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace topple {

constexpr float kDefaultLineSpacing = 1.25f;

// Next code point of UTF-8 text starting at byte `i` (advanced past it).
// Malformed bytes decode as U+FFFD, one byte at a time.
char32_t NextCodePoint(std::string_view text, size_t& i);
std::u32string DecodeUtf8(std::string_view text);

struct TextBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // y up, like the canvas
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
};

struct GlyphRef {
    int face = 0;   // index in the font's chain
    int glyph = 0;  // 0 = the face's "missing glyph" box
};

struct PlacedGlyph {
    GlyphRef ref;
    float x = 0, y = 0;  // pen position on the baseline, layout units, y up
};

struct GlyphBitmap {
    int w = 0, h = 0;    // pixels
    int x0 = 0, y0 = 0;  // offset of the top-left from the pen, y down
    std::vector<unsigned char> coverage;  // w * h, 0..255
};

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Replaces the chain with the one face in `path` (read whole, in one
    // read()). False with a message on a missing or unreadable file.
    bool Load(const std::string& path, std::string* error = nullptr);
    // Appends a face used for characters the earlier faces lack.
    bool AddFallback(const std::string& path, std::string* error = nullptr);
    void Clear();
    bool loaded() const { return !faces_.empty(); }
    // Identifies this font (and its current chain) for glyph caches.
    uint32_t id() const { return id_; }

    // Code points of `utf8` that no face of the chain has (each once, in
    // order of first appearance; line breaks and tabs are not glyphs).
    std::vector<char32_t> MissingGlyphs(std::string_view utf8) const;
    bool HasGlyph(char32_t cp) const;
    GlyphRef Lookup(char32_t cp) const;

    // Box of the laid-out text (see the rules above), in the units of `size`.
    TextBox Measure(std::string_view utf8, float size, TextAlign align = TextAlign::Left,
                    float lineSpacing = kDefaultLineSpacing) const;
    // Lays out the text; `out` gets every visible glyph's pen position.
    TextBox Layout(std::string_view utf8, float size, TextAlign align, float lineSpacing,
                   std::vector<PlacedGlyph>* out) const;

    // Rasterises a glyph at `pixelSize` (em size in pixels), shifted right by
    // `shiftX` (0..1) pixels for subpixel placement.
    bool Rasterize(GlyphRef ref, float pixelSize, float shiftX, GlyphBitmap& out) const;

    // Ascender and descender of the em box as fractions of the em (from the
    // first face; they add up to 1 for the game's fonts).
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }

private:
    struct Face;
    bool AddFace(const std::string& path, std::string* error);
    float Advance(GlyphRef ref, float size) const;
    float Kern(GlyphRef a, GlyphRef b, float size) const;

    std::vector<std::unique_ptr<Face>> faces_;
    mutable std::unordered_map<char32_t, GlyphRef> lookup_;
    uint32_t id_ = 0;
    float ascent_ = 0.8f, descent_ = 0.2f;
};

// The game's fonts, loaded once by the front end; the renderer and the
// screenshot writer use them unless given others.
class FontLibrary {
public:
    static FontLibrary& Get();
    // Loads <assetsDir>/fonts: the game's one chain, with its Japanese face
    // unless `japanese` is false. False (with a message) if it cannot be read.
    bool LoadFromAssets(const std::string& assetsDir, std::string* error = nullptr, bool japanese = true);
    // Adds the Japanese face to a chain loaded without it (nothing if it has
    // it). False (with a message) if it cannot be read.
    bool AddJapanese(const std::string& assetsDir, std::string* error = nullptr);
    bool hasJapanese() const { return japanese_; }
    Font& regular() { return font_; }
    // The font for a text. The game sets every text in one weight, bold, so
    // texts that ask for bold and texts that do not share one chain (and
    // their glyphs in the atlas).
    const Font& For(bool) const { return font_; }

private:
    Font font_;
    bool japanese_ = false;
};

// Loads one of the game's font chains from <assetsDir>/fonts into `font`,
// its Japanese face last unless `japanese` is false.
bool LoadGameFont(Font& font, const std::string& assetsDir, bool bold, std::string* error = nullptr,
                  bool japanese = true);
// Adds a chain's Japanese face (mplus1-*-ja.otf) to the end of `font`.
bool AddGameJapaneseFace(Font& font, const std::string& assetsDir, bool bold, std::string* error = nullptr);

// Glyph bitmaps of any fonts and sizes packed into one texture of a renderer.
// Shelf packing by hand, because the atlas grows in place (existing glyphs
// keep their spots), which stb_rect_pack's batch packer does not do.
//
// Texts that zoom (banners, counts) pass through a new pixel size every
// frame, and each size's glyphs are wanted for that frame only. So when the
// atlas is full and holds glyphs the current frame has not asked for
// (NextFrame() starts a frame), those are let go and the rest packed anew,
// at the smallest size from the initial one that leaves half of it free;
// it grows only when this frame's own glyphs do not fit. When even the
// largest texture is full of this frame's glyphs, everything is dropped and
// packing starts over. Either way `generation()` changes.
class GlyphAtlas {
public:
    struct Entry {
        int x = 0, y = 0, w = 0, h = 0;  // texels in the atlas (w = 0: blank glyph)
        int x0 = 0, y0 = 0;              // bitmap offset from the pen, y down
    };

    // 256 texels square to begin with (a screen's texts fit, a quarter of
    // the memory of 512); it grows when a frame's glyphs need more, twice
    // as tall, then twice as wide.
    explicit GlyphAtlas(SDL_Renderer* renderer, int initialSize = 256, int maxSize = 2048);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph at a pixel size and subpixel shift (0..kSubpixelSteps-1),
    // rasterised on first use. nullptr if it cannot fit even in an empty
    // atlas. Pointers stay valid until generation() changes.
    const Entry* Get(const Font& font, GlyphRef ref, int pixelSize, int subpixel);
    // Sends pixels written since the last call to the texture.
    void Upload();
    // A new frame: glyphs asked for from now on are this frame's.
    void NextFrame() { ++frame_; }
    SDL_Texture* texture() const { return texture_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int generation() const { return generation_; }
    size_t glyphCount() const { return entries_.size(); }
    // Called before the texture is replaced or its glyphs dropped, so
    // queued geometry that uses the old one can be drawn first.
    void SetBeforeChange(std::function<void()> fn) { beforeChange_ = std::move(fn); }

    static constexpr int kSubpixelSteps = 4;

private:
    struct Kept {
        Entry entry;
        uint64_t lastUsed = 0;  // frame
    };
    bool Place(int w, int h, int& x, int& y);
    // Room for a glyph of w x h texels: the glyphs of earlier frames let go,
    // or a larger texture. False: neither helps.
    bool MakeRoom(int w, int h);
    // Only this frame's glyphs, packed anew into `size` x `size`; false
    // (nothing changed) if they would take more than `fill` of its height.
    bool Repack(int size, float fill);
    bool Grow();
    void Flush();
    bool CreateTexture();
    // Sends the texels of [x, x + w) x [y, y + h) to the texture.
    void UploadRect(int x, int y, int w, int h);

    struct Shelf {
        int y, h, x;
    };
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int width_, height_, initialSize_, maxSize_;
    int generation_ = 0;
    // Each texel's coverage; the texture holds it as white with that alpha
    // (RGBA32). A byte a texel here rather than the texture's four.
    std::vector<unsigned char> coverage_;
    std::vector<Shelf> shelves_;
    int nextY_ = 0;
    int dirtyX0_, dirtyY0_, dirtyX1_ = 0, dirtyY1_ = 0;
    std::unordered_map<uint64_t, Kept> entries_;
    uint64_t frame_ = 0;
    std::function<void()> beforeChange_;
    GlyphBitmap scratch_;
};

}  // namespace topple
