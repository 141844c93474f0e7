/*
 * Turns UTF-8 text into positioned glyphs and keeps their bitmaps in one texture. A font is a
 * chain of parsed font files: text is decoded, each code point is resolved to a face and glyph,
 * and the layout adds kerning and advances in em fractions scaled by the text size. The atlas then
 * asks the font for a bitmap per glyph, pixel size and subpixel step, packs it on shelves in a
 * CPU-side coverage buffer and records the changed area. Upload() must run before geometry using
 * new glyphs is drawn. Font ids tie the two halves together, since a changed chain gets a new id
 * and so new atlas keys.
 */
#include "platform/render/font.h"

#include <SDL.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace topple {

namespace {

// Each chain: the faces every text needs, then the Japanese face (kana,
// kanji), which the web game may add later. The faces have no character in
// common, so the order after the first (whose metrics the chain takes) does
// not change which face draws a character.
// The game sets every text in the bold weight (the few small lines of the
// test ads that ask for the regular chain included), so it ships one
// weight: the regular chain is made of the bold faces, and a phone
// downloads half the font bytes.
constexpr const char* kBoldFiles[] = {"mplus1-bold-subset.otf", "dejavusans-bold-symbols.ttf"};
constexpr const char* kBoldJapanese = "mplus1-bold-ja.otf";
// A reference to the array, not a pointer, so that the choice between the two in LoadGameFont
// keeps the array type and std::size can count its entries.
constexpr const auto& kRegularFiles = kBoldFiles;
constexpr const char* kRegularJapanese = kBoldJapanese;

// Ids keep to 20 bits because GlyphAtlas::Get shifts them up by 44 in a 64-bit key. The first id
// is 1; after 0xFFFFF comes 0, and then ids repeat.
uint32_t NextFontId() {
    static uint32_t next = 0;
    return ++next & 0xFFFFF;
}

// Finds the size by seeking to the end, so the path must name a seekable file. An empty file
// counts as a failure. `data` may already be resized when this returns false, so use it only after
// true.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& data, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = "cannot open font " + path;
        return false;
    }
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    ok = ok && size > 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        data.resize(static_cast<size_t>(size));
        ok = std::fread(data.data(), 1, data.size(), f) == data.size();
    }
    std::fclose(f);
    if (!ok && error) *error = "cannot read font " + path;
    return ok;
}

bool IsLayoutControl(char32_t cp) { return cp == U'\n' || cp == U'\r' || cp == U'\t'; }

// The texel of a coverage: white with the coverage as alpha (RGBA32 is R,
// G, B, A in memory).
uint32_t WhiteTexel(unsigned char coverage) {
    // Built as bytes and copied, so the order in memory is R, G, B, A whatever the machine's byte
    // order; an integer put together with shifts would depend on it.
    const unsigned char bytes[4] = {255, 255, 255, coverage};
    uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

}  // namespace

// Needs i < s.size(). Every path moves `i` on by at least one byte, which is what ends the
// callers' loops.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The number of continuation bytes the lead byte announces. A stray continuation byte (0x80 to
    // 0xBF) and the leads 0xC0 and 0xC1, which could only start overlong forms, give -1.
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
    if (c >= 0xF8) extra = -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The lead byte keeps 5, 4 or 3 payload bits for 1, 2 or 3 continuation bytes, and each of
    // those adds 6. For C3 A9: 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = byte(i + k);
        if ((cc & 0xC0) != 0x80) {
            // Only the lead byte is passed over, so a good character after a broken sequence is
            // not lost: E2 41 decodes as U+FFFD and then 'A'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // The smallest code point that needs each length. Anything lower is an overlong form: E0 80 AF
    // would give 0x2F, below 0x800, and is refused. Surrogates and values past 0x10FFFF are
    // refused with it.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return cp;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) out.push_back(NextCodePoint(text, i));
    return out;
}

struct Font::Face {
    // `info` keeps pointers into this buffer rather than a copy, so it must live as long as the
    // face and must not be resized once stbtt_InitFont has run.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float unitsPerEmInv = 0;  // font units -> em
};

Font::Font() : id_(NextFontId()) {}
Font::~Font() = default;

// The face joins the chain only after it has been read and parsed, so a failure leaves the chain,
// its metrics and its id as they were.
bool Font::AddFace(const std::string& path, std::string* error) {
    auto face = std::make_unique<Face>();
    if (!ReadWholeFile(path, face->data, error)) return false;
    int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
        if (error) *error = "not a font stb_truetype can read: " + path;
        return false;
    }
    // The scale at which one em is one pixel, so 1 / 1000 for a font of 1000 units per em.
    // Multiplying by a text size then gives layout units or pixels.
    face->unitsPerEmInv = stbtt_ScaleForMappingEmToPixels(&face->info, 1.f);
    if (faces_.empty()) {
        int asc = 0, desc = 0, gap = 0;
        // The OS/2 typographic metrics come first; a font without them, or with an empty span,
        // falls back to the hhea ones. The descender is negative in the font and stored positive,
        // so -120 of 1000 units becomes 0.12.
        if (!stbtt_GetFontVMetricsOS2(&face->info, &asc, &desc, &gap) || asc - desc <= 0) {
            stbtt_GetFontVMetrics(&face->info, &asc, &desc, &gap);
        }
        ascent_ = asc * face->unitsPerEmInv;
        descent_ = -desc * face->unitsPerEmInv;
    }
    faces_.push_back(std::move(face));
    // Cached lookups may say "missing" for characters the new face has. The new id does the same
    // for the atlas, where the old missing-glyph boxes are stored under the old id.
    lookup_.clear();
    id_ = NextFontId();
    return true;
}

void Font::Clear() {
    faces_.clear();
    lookup_.clear();
    id_ = NextFontId();
}

// The old chain goes before the file is opened, so after a failure the font is empty, not what it
// was.
bool Font::Load(const std::string& path, std::string* error) {
    Clear();
    return AddFace(path, error);
}

bool Font::AddFallback(const std::string& path, std::string* error) {
    if (faces_.empty()) return Load(path, error);
    return AddFace(path, error);
}

// Returns the first face that has the character, or face 0 with glyph 0, its missing-glyph box.
// Misses are cached too. Although const, this writes the mutable cache, so sharing a font between
// threads needs a lock.
GlyphRef Font::Lookup(char32_t cp) const {
    auto it = lookup_.find(cp);
    if (it != lookup_.end()) return it->second;
    GlyphRef ref;
    for (size_t f = 0; f < faces_.size(); ++f) {
        int g = stbtt_FindGlyphIndex(&faces_[f]->info, static_cast<int>(cp));
        if (g != 0) {
            ref = {static_cast<int>(f), g};
            break;
        }
    }
    lookup_.emplace(cp, ref);
    return ref;
}

bool Font::HasGlyph(char32_t cp) const { return !faces_.empty() && Lookup(cp).glyph != 0; }

std::vector<char32_t> Font::MissingGlyphs(std::string_view utf8) const {
    std::vector<char32_t> missing;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, i);
        if (IsLayoutControl(cp) || HasGlyph(cp)) continue;
        if (std::find(missing.begin(), missing.end(), cp) == missing.end()) missing.push_back(cp);
    }
    return missing;
}

float Font::Advance(GlyphRef ref, float size) const {
    const Face& f = *faces_[ref.face];
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&f.info, ref.glyph, &adv, &lsb);
    return adv * f.unitsPerEmInv * size;
}

float Font::Kern(GlyphRef a, GlyphRef b, float size) const {
    // Glyph indices mean something only within their own face, so a pair from two faces has no
    // kerning value to look up.
    if (a.face != b.face) return 0;
    const Face& f = *faces_[a.face];
    return stbtt_GetGlyphKernAdvance(&f.info, a.glyph, b.glyph) * f.unitsPerEmInv * size;
}

// Glyphs are appended to `out`, which is not cleared. Each line is first laid from x = 0 to learn
// its width, then its glyphs are shifted to the alignment. Measure runs the same code without
// `out`, so the box it reports matches what is drawn.
TextBox Font::Layout(std::string_view utf8, float size, TextAlign align, float lineSpacing,
                     std::vector<PlacedGlyph>* out) const {
    TextBox box;
    if (faces_.empty() || size <= 0) return box;
    int lines = 1 + static_cast<int>(std::count(utf8.begin(), utf8.end(), '\n'));
    float advance = size * lineSpacing;
    // For size 20, ascent 0.8, descent 0.2, spacing 1.25 and two lines: advance 25, height 20 + 25
    // = 45, top 22.5. The baselines are then 22.5 - 16 = 6.5 and -18.5, and the box ends at -22.5.
    float height = size * (ascent_ + descent_) + (lines - 1) * advance;
    float top = height / 2;
    box.y0 = -top;
    box.y1 = top;
    // Inside out to begin with, so the first line sets both sides; there is at least one line,
    // even for empty text.
    box.x0 = 1e30f;
    box.x1 = -1e30f;
    size_t pos = 0;
    for (int line = 0; line < lines; ++line) {
        size_t end = utf8.find('\n', pos);
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view text = utf8.substr(pos, end - pos);
        // After the last line this may lie past the end of the text, but the loop is over by then.
        // Text ending in '\n' gives a last, empty line starting exactly at the end.
        pos = end + 1;
        // First the width, so the line can be aligned.
        float width = 0;
        GlyphRef prev{-1, 0};
        size_t first = out ? out->size() : 0;
        for (size_t i = 0; i < text.size();) {
            char32_t cp = NextCodePoint(text, i);
            // `prev` stays as it is, so a carriage return does not come between a kerning pair.
            if (cp == U'\r') continue;
            if (cp == U'\t') cp = U' ';
            GlyphRef g = Lookup(cp);
            if (prev.face >= 0) width += Kern(prev, g, size);
            if (out) out->push_back({g, width, 0});
            width += Advance(g, size);
            prev = g;
        }
        float x = align == TextAlign::Left ? 0 : align == TextAlign::Center ? -width / 2 : -width;
        float baseline = top - ascent_ * size - line * advance;
        if (out) {
            for (size_t k = first; k < out->size(); ++k) {
                (*out)[k].x += x;
                (*out)[k].y = baseline;
            }
        }
        box.x0 = std::min(box.x0, x);
        box.x1 = std::max(box.x1, x + width);
    }
    return box;
}

TextBox Font::Measure(std::string_view utf8, float size, TextAlign align, float lineSpacing) const {
    return Layout(utf8, size, align, lineSpacing, nullptr);
}

// False only for a face outside the chain. A blank glyph such as a space returns true with an
// empty bitmap, which the atlas stores as a blank entry.
bool Font::Rasterize(GlyphRef ref, float pixelSize, float shiftX, GlyphBitmap& out) const {
    if (ref.face < 0 || ref.face >= static_cast<int>(faces_.size())) return false;
    const Face& f = *faces_[ref.face];
    float scale = f.unitsPerEmInv * pixelSize;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&f.info, ref.glyph, scale, scale, shiftX, 0, &x0, &y0, &x1, &y1);
    out.w = std::max(0, x1 - x0);
    out.h = std::max(0, y1 - y0);
    out.x0 = x0;
    out.y0 = y0;
    out.coverage.assign(static_cast<size_t>(out.w) * out.h, 0);
    if (out.w > 0 && out.h > 0) {
        stbtt_MakeGlyphBitmapSubpixel(&f.info, out.coverage.data(), out.w, out.h, out.w, scale,
                                      scale, shiftX, 0, ref.glyph);
    }
    return true;
}

FontLibrary& FontLibrary::Get() {
    static FontLibrary library;
    return library;
}

bool LoadGameFont(Font& font, const std::string& assetsDir, bool bold, std::string* error, bool japanese) {
    const auto& files = bold ? kBoldFiles : kRegularFiles;
    std::string dir = assetsDir + "/fonts/";
    if (!font.Load(dir + files[0], error)) return false;
    for (size_t i = 1; i < std::size(files); ++i) {
        if (!font.AddFallback(dir + files[i], error)) return false;
    }
    return !japanese || AddGameJapaneseFace(font, assetsDir, bold, error);
}

bool AddGameJapaneseFace(Font& font, const std::string& assetsDir, bool bold, std::string* error) {
    return font.AddFallback(assetsDir + "/fonts/" + (bold ? kBoldJapanese : kRegularJapanese), error);
}

bool FontLibrary::LoadFromAssets(const std::string& assetsDir, std::string* error, bool japanese) {
    // Loading empties the chain before it can fail, so the flag must drop first. It is set again
    // only when the whole chain is in, and AddJapanese relies on it to avoid adding the face
    // twice.
    japanese_ = false;
    if (!LoadGameFont(font_, assetsDir, true, error, japanese)) return false;
    japanese_ = japanese;
    return true;
}

bool FontLibrary::AddJapanese(const std::string& assetsDir, std::string* error) {
    if (japanese_) return true;
    if (!AddGameJapaneseFace(font_, assetsDir, true, error)) return false;
    japanese_ = true;
    return true;
}

// ---------------------------------------------------------------------------
// Glyph atlas

GlyphAtlas::GlyphAtlas(SDL_Renderer* renderer, int initialSize, int maxSize)
    : renderer_(renderer), width_(initialSize), height_(initialSize), initialSize_(initialSize), maxSize_(maxSize) {
    // Both texture limits lower the one maximum, because Repack makes square atlases. A reported
    // limit of 0 leaves the given maximum alone.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        if (info.max_texture_width > 0) maxSize_ = std::min(maxSize_, info.max_texture_width);
        if (info.max_texture_height > 0) maxSize_ = std::min(maxSize_, info.max_texture_height);
    }
    width_ = height_ = initialSize_ = std::min(initialSize, maxSize_);
    // An empty dirty area: its left and top lie at the far edges and its right and bottom at 0, so
    // the first glyph's min and max set all four.
    dirtyX0_ = width_;
    dirtyY0_ = height_;
    coverage_.assign(static_cast<size_t>(width_) * height_, 0);
    CreateTexture();
}

GlyphAtlas::~GlyphAtlas() {
    if (texture_) SDL_DestroyTexture(texture_);
}

// Needs `coverage_` to match width_ x height_ already, since all of it is sent to the new texture.
// If creation fails, texture_ stays null and Get can only return glyphs it already holds.
bool GlyphAtlas::CreateTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                 width_, height_);
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    // Glyphs are placed texel-exact when text is upright; linear filtering
    // keeps rotated or zoomed text smooth.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    UploadRect(0, 0, width_, height_);
    dirtyX0_ = width_;
    dirtyY0_ = height_;
    dirtyX1_ = dirtyY1_ = 0;
    return true;
}

void GlyphAtlas::Upload() {
    if (!texture_ || dirtyX1_ <= dirtyX0_ || dirtyY1_ <= dirtyY0_) return;
    UploadRect(dirtyX0_, dirtyY0_, dirtyX1_ - dirtyX0_, dirtyY1_ - dirtyY0_);
    dirtyX0_ = width_;
    dirtyY0_ = height_;
    dirtyX1_ = dirtyY1_ = 0;
}

void GlyphAtlas::UploadRect(int x, int y, int w, int h) {
    const SDL_Rect r{x, y, w, h};
    // A few rows at a time, so the texels in between stay small.
    constexpr int kRows = 32;
    // At 2048 texels wide, a strip of 32 rows takes 256 KiB, where the whole square would take 16
    // MiB.
    std::vector<uint32_t> texels(static_cast<size_t>(r.w) * std::min(r.h, kRows));
    for (int y0 = r.y; y0 < r.y + r.h; y0 += kRows) {
        const SDL_Rect strip{r.x, y0, r.w, std::min(kRows, r.y + r.h - y0)};
        for (int row = 0; row < strip.h; ++row) {
            const unsigned char* src = &coverage_[static_cast<size_t>(y0 + row) * width_ + r.x];
            uint32_t* dst = &texels[static_cast<size_t>(row) * r.w];
            for (int col = 0; col < r.w; ++col) dst[col] = WhiteTexel(src[col]);
        }
        SDL_UpdateTexture(texture_, &strip, texels.data(), r.w * 4);
    }
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    // Shelves are rows of one height; a glyph goes on the first shelf that is
    // tall enough without wasting much, else on a new shelf.
    for (Shelf& s : shelves_) {
        // A shelf takes glyphs from about three quarters of its height up: on a shelf of 20, h * 4
        // >= 56 admits 14 to 20. The 4 taken off loosens the rule for low shelves.
        if (h <= s.h && h * 4 >= s.h * 3 - 4 && s.x + w <= width_) {
            x = s.x;
            y = s.y;
            s.x += w;
            return true;
        }
    }
    if (nextY_ + h > height_ || w > width_) return false;
    // The fields are y, height and next free x; the new glyph already takes the first `w` texels.
    shelves_.push_back({nextY_, h, w});
    x = 0;
    y = nextY_;
    nextY_ += h;
    return true;
}

bool GlyphAtlas::MakeRoom(int w, int h) {
    bool stale = false;
    // Repacking frees something only if an earlier frame's glyph is still held. After a repack
    // none is, so a second call from the loop in Get goes straight to Grow.
    for (const auto& [key, kept] : entries_) stale = stale || kept.lastUsed != frame_;
    if (stale) {
        // At most half full after packing, so the next glyphs find room
        // without packing again at once; the largest size takes what fits.
        for (int size = initialSize_;; size = std::min(size * 2, maxSize_)) {
            if (size >= w && size >= h && Repack(size, size >= maxSize_ ? 1.f : 0.5f)) return true;
            if (size >= maxSize_) break;
        }
    }
    return Grow();
}

bool GlyphAtlas::Repack(int size, float fill) {
    std::vector<std::pair<uint64_t, Kept*>> keep;
    for (auto& [key, kept] : entries_)
        if (kept.lastUsed == frame_) keep.emplace_back(key, &kept);
    // Tallest first: fewer, fuller shelves.
    std::sort(keep.begin(), keep.end(), [](const auto& a, const auto& b) {
        // Equal heights are ordered by key, so the packing does not depend on the hash map's
        // iteration order.
        return a.second->entry.h != b.second->entry.h ? a.second->entry.h > b.second->entry.h : a.first < b.first;
    });
    // The new places, found before anything changes.
    const std::vector<Shelf> oldShelves = std::move(shelves_);
    const int oldNextY = nextY_, oldW = width_, oldH = height_;
    // Place works on the members, so they are set up for the trial size and put back if the glyphs
    // do not fit.
    shelves_.clear();
    nextY_ = 0;
    width_ = height_ = size;
    std::vector<std::pair<int, int>> places(keep.size(), {0, 0});
    bool fits = true;
    for (size_t i = 0; i < keep.size() && fits; ++i) {
        const Entry& e = keep[i].second->entry;
        if (e.w > 0) fits = Place(e.w + 1, e.h + 1, places[i].first, places[i].second);
    }
    if (!fits || nextY_ > static_cast<int>(static_cast<float>(size) * fill)) {
        shelves_ = oldShelves;
        nextY_ = oldNextY;
        width_ = oldW;
        height_ = oldH;
        return false;
    }
    if (beforeChange_) beforeChange_();
    std::vector<unsigned char> np(static_cast<size_t>(size) * size, 0);
    for (size_t i = 0; i < keep.size(); ++i) {
        Entry& e = keep[i].second->entry;
        if (e.w == 0) continue;
        const auto [x, y] = places[i];
        for (int row = 0; row < e.h; ++row) {
            std::memcpy(&np[static_cast<size_t>(y + row) * size + x], &coverage_[static_cast<size_t>(e.y + row) * oldW + e.x],
                        static_cast<size_t>(e.w));
        }
        e.x = x;
        e.y = y;
    }
    // Erased only now, because `keep` holds pointers into the map and the texels had to be copied
    // first.
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.lastUsed != frame_) {
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    coverage_ = std::move(np);
    coverage_.shrink_to_fit();
    ++generation_;
    if (size != oldW || size != oldH || !texture_) return CreateTexture();
    UploadRect(0, 0, width_, height_);
    dirtyX0_ = width_;
    dirtyY0_ = height_;
    dirtyX1_ = dirtyY1_ = 0;
    return true;
}

bool GlyphAtlas::Grow() {
    if (width_ >= maxSize_ && height_ >= maxSize_) return false;
    if (beforeChange_) beforeChange_();
    // Twice as tall, then twice as wide: half the texels of doubling both
    // at once, each step (new shelves go below the old ones).
    const bool taller = height_ <= width_ && height_ < maxSize_;
    // So 256 x 256 becomes 256 x 512, then 512 x 512. A wider atlas also gives every existing
    // shelf more room at its right end.
    int nw = taller ? width_ : std::min(width_ * 2, maxSize_), nh = taller ? std::min(height_ * 2, maxSize_) : height_;
    std::vector<unsigned char> np(static_cast<size_t>(nw) * nh, 0);
    for (int row = 0; row < height_; ++row) {
        std::memcpy(&np[static_cast<size_t>(row) * nw], &coverage_[static_cast<size_t>(row) * width_],
                    static_cast<size_t>(width_));
    }
    coverage_ = std::move(np);
    width_ = nw;
    height_ = nh;
    // Glyphs keep their texels, but texture coordinates are divided by the atlas size, so those
    // worked out earlier no longer hold.
    ++generation_;
    return CreateTexture();
}

void GlyphAtlas::Flush() {
    if (beforeChange_) beforeChange_();
    entries_.clear();
    shelves_.clear();
    nextY_ = 0;
    std::fill(coverage_.begin(), coverage_.end(), 0);
    ++generation_;
    CreateTexture();
}

const GlyphAtlas::Entry* GlyphAtlas::Get(const Font& font, GlyphRef ref, int pixelSize,
                                         int subpixel) {
    // From the top: font id from bit 44, face from 40, glyph from 24, pixel size from 4, subpixel
    // step from 0. Keys stay distinct for up to 16 faces and sizes below 16384; larger values
    // would wrap into another glyph's key.
    uint64_t key = (static_cast<uint64_t>(font.id()) << 44) |
                   (static_cast<uint64_t>(ref.face & 0xF) << 40) |
                   (static_cast<uint64_t>(ref.glyph & 0xFFFF) << 24) |
                   (static_cast<uint64_t>(pixelSize & 0x3FFF) << 4) |
                   static_cast<uint64_t>(subpixel & 0xF);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        // Marks the glyph as this frame's, which keeps Repack from letting it go.
        it->second.lastUsed = frame_;
        return &it->second.entry;
    }
    if (!texture_) return nullptr;
    if (!font.Rasterize(ref, static_cast<float>(pixelSize),
                        static_cast<float>(subpixel) / kSubpixelSteps, scratch_)) {
        return nullptr;
    }
    Entry e;
    e.x0 = scratch_.x0;
    e.y0 = scratch_.y0;
    if (scratch_.w > 0 && scratch_.h > 0) {
        // One texel of padding keeps linear filtering from bleeding.
        int pw = scratch_.w + 1, ph = scratch_.h + 1;
        int x = 0, y = 0;
        while (!Place(pw, ph, x, y)) {
            if (!MakeRoom(pw, ph)) {
                // After a Flush no entries are left, so if growing cannot help either, the next
                // round ends here instead of looping.
                if (entries_.empty()) return nullptr;  // too big for any atlas
                Flush();
            }
        }
        e.x = x;
        e.y = y;
        e.w = scratch_.w;
        e.h = scratch_.h;
        for (int row = 0; row < e.h; ++row) {
            std::memcpy(&coverage_[static_cast<size_t>(y + row) * width_ + x],
                        &scratch_.coverage[static_cast<size_t>(row) * e.w], static_cast<size_t>(e.w));
        }
        dirtyX0_ = std::min(dirtyX0_, x);
        dirtyY0_ = std::min(dirtyY0_, y);
        dirtyX1_ = std::max(dirtyX1_, x + e.w);
        dirtyY1_ = std::max(dirtyY1_, y + e.h);
    }
    // Map nodes do not move when the table grows, so pointers handed out earlier survive later
    // insertions.
    return &entries_.emplace(key, Kept{e, frame_}).first->second.entry;
}

}  // namespace topple
