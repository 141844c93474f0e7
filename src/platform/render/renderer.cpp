#include "platform/render/renderer.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstddef>

#include "platform/errors.h"
#include "platform/hash.h"
#include "platform/render/opaque_core.h"

namespace topple {

namespace {

constexpr int kMaxGlyphPixels = 256;  // bigger text is drawn from scaled bitmaps
// Far beyond any output; keeps pixel arithmetic in range for absurd zooms.
constexpr float kMaxPixelCoordinate = 1 << 22;

Uint8 ToByte(float v) {
    v = v * 255.f + 0.5f;
    return static_cast<Uint8>(v <= 0 ? 0 : v >= 255 ? 255 : v);
}

SDL_Color ToSdl(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

void SetDrawColor(SDL_Renderer* r, const Color& c) {
    SDL_SetRenderDrawColor(r, ToByte(c.r), ToByte(c.g), ToByte(c.b), 255);
}

// local -> output pixels: the item's transform followed by the letterbox.
struct PixelMap {
    float a, b, c, d, tx, ty;
    void Apply(float x, float y, float& ox, float& oy) const {
        ox = a * x + c * y + tx;
        oy = b * x + d * y + ty;
    }
};

PixelMap MapFor(const Affine& xf, const ScreenFit& lb, float localScale = 1) {
    if (lb.turned()) {
        const Affine m = lb.CanvasToOutput() * xf;
        return {m.a * localScale, m.b * localScale, m.c * localScale, m.d * localScale, m.tx, m.ty};
    }
    float s = lb.scale;
    return {s * xf.a * localScale,
            -s * xf.b * localScale,
            s * xf.c * localScale,
            -s * xf.d * localScale,
            lb.x + (xf.tx + kCanvasWidth / 2) * s,
            lb.y + (kCanvasHeight / 2 - xf.ty) * s};
}

float ScaleOf(const Affine& xf) { return std::sqrt(std::fabs(xf.a * xf.d - xf.b * xf.c)); }

// Lets go of the entries of `kept` no frame used since the last call, and
// marks the others unused for the next.
template <typename Map>
void DropUnused(Map& kept) {
    for (auto it = kept.begin(); it != kept.end();) {
        if (!it->second.used) {
            it = kept.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace

// Sends a pass's calls to SDL, each clipped to the changed areas if `clipped`.
class Renderer::SendSink final : public Renderer::Sink {
public:
    SendSink(Renderer& r, RenderStats& stats, bool clipped) : r_(r), stats_(stats), clipped_(clipped) {}
    void Rects(const std::vector<SDL_Rect>& rects, SDL_Color color) override {
        SDL_SetRenderDrawBlendMode(r_.sdl_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r_.sdl_, color.r, color.g, color.b, color.a);
        r_.FillRects(rects.data(), static_cast<int>(rects.size()), stats_, clipped_);
    }
    void Triangles(SDL_Texture* texture, SDL_BlendMode blend, const std::vector<SDL_Vertex>& vertices,
                   const std::vector<int>& indices) override {
        if (texture) {
            r_.atlas_.Upload();
        } else {
            SDL_SetRenderDrawBlendMode(r_.sdl_, blend);
        }
        r_.SendGeometry(texture, vertices, indices.data(), static_cast<int>(indices.size()), stats_, clipped_);
    }
    bool clipped() const { return clipped_; }

private:
    Renderer& r_;
    RenderStats& stats_;
    bool clipped_;
};

// Sends a pass's calls and keeps them as a run's batches.
class Renderer::RecordSink final : public Renderer::Sink {
public:
    RecordSink(SendSink& send, std::vector<Batch>& batches) : send_(send), batches_(batches) {}
    void Rects(const std::vector<SDL_Rect>& rects, SDL_Color color) override {
        send_.Rects(rects, color);
        Batch b;
        b.color = color;
        b.rects.reserve(rects.size());
        PixelBox all;
        for (const SDL_Rect& r : rects) {
            if (!PackedRect::Fits(r)) failed_ = true;
            b.rects.push_back({static_cast<int16_t>(r.x), static_cast<int16_t>(r.y), static_cast<int16_t>(r.w),
                               static_cast<int16_t>(r.h)});
            all.Add({r.x, r.y, r.x + r.w, r.y + r.h});
        }
        b.bounds = {all.x0, all.y0, all.x1 - all.x0, all.y1 - all.y0};
        batches_.push_back(std::move(b));
    }
    void Triangles(SDL_Texture* texture, SDL_BlendMode blend, const std::vector<SDL_Vertex>& vertices,
                   const std::vector<int>& indices) override {
        send_.Triangles(texture, blend, vertices, indices);
        // Only the vertices these triangles use, renumbered from 0.
        const int lo = *std::min_element(indices.begin(), indices.end());
        const int hi = *std::max_element(indices.begin(), indices.end());
        Batch b;
        b.texture = texture;
        b.blend = blend;
        b.vertices.assign(vertices.begin() + lo, vertices.begin() + hi + 1);
        b.indices.reserve(indices.size());
        for (int i : indices) b.indices.push_back(i - lo);
        // A pixel more on every side: SDL truncates corners to whole pixels.
        float x0 = kMaxPixelCoordinate, y0 = kMaxPixelCoordinate, x1 = -kMaxPixelCoordinate, y1 = -kMaxPixelCoordinate;
        for (const SDL_Vertex& v : b.vertices) {
            x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
        }
        x0 = std::max(x0, -kMaxPixelCoordinate), y0 = std::max(y0, -kMaxPixelCoordinate);
        x1 = std::min(x1, kMaxPixelCoordinate), y1 = std::min(y1, kMaxPixelCoordinate);
        b.bounds = {static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                    static_cast<int>(std::ceil(x1 - x0)) + 3, static_cast<int>(std::ceil(y1 - y0)) + 3};
        batches_.push_back(std::move(b));
    }
    // A call that cannot be kept was made (rects beyond a kept one's range).
    bool failed() const { return failed_; }

private:
    SendSink& send_;
    std::vector<Batch>& batches_;
    bool failed_ = false;
};

// Takes a pass's calls apart into the output pixels they would touch.
class Renderer::MeasureSink final : public Renderer::Sink {
public:
    void Rects(const std::vector<SDL_Rect>& rects, SDL_Color) override {
        for (const SDL_Rect& r : rects) box_.Add({r.x, r.y, r.x + r.w, r.y + r.h});
    }
    void Triangles(SDL_Texture*, SDL_BlendMode, const std::vector<SDL_Vertex>& vertices,
                   const std::vector<int>& indices) override {
        for (int i : indices) {
            const SDL_FPoint& p = vertices[static_cast<size_t>(i)].position;
            const float x = std::clamp(p.x, -kMaxPixelCoordinate, kMaxPixelCoordinate);
            const float y = std::clamp(p.y, -kMaxPixelCoordinate, kMaxPixelCoordinate);
            box_.Add({static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)),
                      static_cast<int>(std::ceil(x)) + 1, static_cast<int>(std::ceil(y)) + 1});
        }
    }
    PixelBox* measured() override { return &box_; }

private:
    PixelBox box_;
};

bool CanvasFromPixel(int px, int py, int outW, int outH, float& cx, float& cy, ScreenTurn turn) {
    return ScreenFit::For(outW, outH, turn).PixelToCanvas(px + 0.5f, py + 0.5f, cx, cy);
}

Renderer::Renderer(SDL_Renderer* renderer, const Font* regular, const Font* bold)
    : sdl_(renderer), regular_(regular), bold_(bold), atlas_(renderer) {
    // The atlas changes only while a text is drawn: what is queued with its
    // old texture goes first.
    atlas_.SetBeforeChange([this] {
        if (textPass_) Submit(*textPass_);
        // Kept runs drawn with the atlas as it is would name a texture or
        // glyphs it is about to let go of: they go first, so no kept call
        // outlives what it names.
        SDL_Texture* old = atlas_.texture();
        for (auto it = layers_.begin(); it != layers_.end();) {
            const auto& batches = it->second.batches;
            const bool usesAtlas = std::any_of(batches.begin(), batches.end(),
                                               [old](const Batch& b) { return b.texture == old; });
            it = usesAtlas ? layers_.erase(it) : std::next(it);
        }
    });
    SDL_RendererInfo info;
    const bool known = SDL_GetRendererInfo(renderer, &info) == 0;
    software_ = known && (info.flags & SDL_RENDERER_SOFTWARE);
    targets_ = known && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    // The kept backdrop in the window's own format, so that drawing into it
    // blends exactly as drawing into the window would.
    // (A software renderer on a surface of its own is told it: SetOutputFormat.)
    if (SDL_Window* window = SDL_RenderGetWindow(renderer)) {
        // A software window draws into the window's surface; asking for it
        // anywhere else would take the window from OpenGL.
        SDL_Surface* surface = software_ ? SDL_GetWindowSurface(window) : nullptr;
        SetOutputFormat(surface ? surface->format->format : SDL_GetWindowPixelFormat(window));
    }
}

Renderer::~Renderer() = default;

void Renderer::SetOutputFormat(Uint32 format) {
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_BYTESPERPIXEL(format) != 4 || format == layerFormat_) return;
    layerFormat_ = format;
    DropLayers();
    baseTexture_.reset();
}

void Renderer::SetOutputSurface(SDL_Surface* surface) {
    outputSurface_ = surface;
    DropLayers();
}

SDL_Surface* Renderer::RunsSurface(int outW, int outH) const {
    if (!software_) return nullptr;
    SDL_Surface* surface = outputSurface_;
    if (!surface) {
        SDL_Window* window = SDL_RenderGetWindow(sdl_);
        surface = window ? SDL_GetWindowSurface(window) : nullptr;
    }
    if (!surface || surface->w != outW || surface->h != outH || surface->format->BytesPerPixel != 4 ||
        surface->format->format != layerFormat_) {
        return nullptr;
    }
    return surface;
}

void Renderer::KeepBaseRuns(SDL_Surface* surface) {
    SDL_RenderFlush(sdl_);
    baseRuns_ = {};
    baseRowStart_.assign(static_cast<size_t>(surface->h) + 1, 0);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    auto rowAt = [surface](int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                 static_cast<size_t>(y) * surface->pitch);
    };
    // Counted first, so the runs take exactly their room.
    size_t count = 0;
    for (int y = 0; y < surface->h; ++y) {
        const uint32_t* row = rowAt(y);
        count += surface->w > 0;
        for (int x = 1; x < surface->w; ++x) count += row[x] != row[x - 1];
    }
    baseRuns_.reserve(count);
    for (int y = 0; y < surface->h; ++y) {
        baseRowStart_[static_cast<size_t>(y)] = static_cast<uint32_t>(baseRuns_.size());
        const uint32_t* row = rowAt(y);
        for (int x = 0; x < surface->w;) {
            int end = x + 1;
            while (end < surface->w && row[end] == row[x]) ++end;
            baseRuns_.push_back({row[x], static_cast<uint32_t>(end - x)});
            x = end;
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    baseRowStart_.back() = static_cast<uint32_t>(baseRuns_.size());
}

void Renderer::WriteBaseRuns(SDL_Surface* surface, const SDL_Rect* clip) {
    SDL_RenderFlush(sdl_);
    SDL_Rect r{0, 0, baseW_, baseH_};
    if (clip && !SDL_IntersectRect(clip, &r, &r)) return;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (r.x == 0 && r.w == baseW_) {
        // Whole rows: each run straight after the last, four pixels a store.
        // A run's last store may reach up to three pixels into the runs after
        // it, which are written later; near the row's end runs are written
        // exactly, so nothing is written beyond the row.
        for (int y = r.y; y < r.y + r.h; ++y) {
            uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                        static_cast<size_t>(y) * surface->pitch);
            uint32_t* const rowEnd = out + baseW_;
            const Run* run = baseRuns_.data() + baseRowStart_[static_cast<size_t>(y)];
            const Run* end = baseRuns_.data() + baseRowStart_[static_cast<size_t>(y) + 1];
            for (; run != end; ++run) {
                const uint32_t p = run->pixel;
                if (rowEnd - out >= static_cast<std::ptrdiff_t>(run->length) + 3) {
                    const uint32_t quad[4] = {p, p, p, p};
                    for (uint32_t k = 0; k < run->length; k += 4) std::memcpy(out + k, quad, sizeof quad);
                } else {
                    std::fill(out, out + run->length, p);
                }
                out += run->length;
            }
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        return;
    }
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                static_cast<size_t>(y) * surface->pitch);
        int x = 0;
        for (uint32_t i = baseRowStart_[static_cast<size_t>(y)]; i < baseRowStart_[static_cast<size_t>(y) + 1]; ++i) {
            const int end = x + static_cast<int>(baseRuns_[i].length);
            const int from = std::max(x, r.x), to = std::min(end, r.x + r.w);
            if (from < to) std::fill(row + from, row + to, baseRuns_[i].pixel);
            x = end;
            if (x >= r.x + r.w) break;
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void Renderer::SetOutputKeepsPixels(bool on) {
    keepsPixels_ = on;
    pictureValid_ = false;
}

void Renderer::SetLayerCaching(bool on) {
    caching_ = on;
    if (!on) {
        DropLayers();
        diff_.Forget();
    }
}

void Renderer::DropSpriteTextures() {
    if (spriteTextures_.empty()) return;
    spriteTextures_.clear();
    NextSpriteGeneration();
}

void Renderer::NextSpriteGeneration() {
    ++spriteGeneration_;
    for (auto it = layers_.begin(); it != layers_.end();) {
        if (it->second.spriteGeneration != spriteGeneration_) {
            it = layers_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::DropLayers() {
    DropSpriteTextures();
    pictureValid_ = false;
    diff_.ForgetBounds();
    layers_.clear();
    cores_.clear();
    baseValid_ = false;
    baseItems_.clear();
    baseAsRuns_ = false;
    baseRuns_ = {};
    baseRowStart_ = {};
}

const Font& Renderer::FontFor(bool bold) const {
    if (!regular_) return FontLibrary::Get().For(bold);
    return bold && bold_ && bold_->loaded() ? *bold_ : *regular_;
}

void Renderer::Draw(const DrawList& list) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    Draw(list, w, h);
}

void Renderer::Draw(const DrawList& list, int outW, int outH, ScreenTurn turn) {
    stats_ = {};
    atlas_.NextFrame();
    lb_ = ScreenFit::For(outW, outH, turn);
    const bool keep = caching_ && lb_.scale > 0;
    if (keep) {
        // Kept runs are pixels of one output size, turn and set of meshes.
        if (outW != layerW_ || outH != layerH_ || turn != layerTurn_ || meshes_.generation() != layerMeshGeneration_)
            DropLayers();
        layerW_ = outW;
        layerH_ = outH;
        layerTurn_ = turn;
        layerMeshGeneration_ = meshes_.generation();
        diff_.Compare(list.items);
    }
    SDL_RenderSetViewport(sdl_, nullptr);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_Rect vp{0, 0, 0, 0};
    lb_.ScreenOnOutput(vp.x, vp.y, vp.w, vp.h);
    viewport_ = vp;

    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.picture.expired()) {
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
    batchTexture_ = nullptr;
    batchBlend_ = SDL_BLENDMODE_BLEND;
    vertices_.clear();
    indices_.clear();
    rects_.clear();

    const bool partial = keep && keepsPixels_;
    if (partial) diff_.Bound(list.items, [this](const DrawItem& item) { return MeasureItem(item); });
    const size_t first = keep ? DrawBase(list, outW, outH) : 0;
    const size_t n = list.items.size();
    if (partial && ChangedArea(list, first)) {
        stats_.wholePicture = false;
        stats_.cachedItems = static_cast<int>(n);
        if (areas_.empty()) {
            // Nothing changed: the output still shows this very picture.
            pictureBase_ = first;
            diff_.Remember(list.items);
            EndFrame();
            return;
        }
        if (software_) {
            pictureBase_ = first;
            DrawInAreas(list, first);
            return;
        }
        // Each area made again from the backdrop up, with the items over it.
        std::vector<char> drawn(n, 0);
        SendSink send(*this, stats_, false);
        for (const SDL_Rect& area : areas_) {
            stats_.changedPixels += area.w * area.h;
            Pass pass{send, lb_, area, stats_};
            SDL_RenderSetClipRect(sdl_, &area);
            if (first > 0) {
                CopyBase(&area);
            } else {
                SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
                SetDrawColor(sdl_, list.clear);
                SDL_RenderFillRect(sdl_, &area);
            }
            for (size_t i = first; i < n; ++i) {
                const PixelBox& b = diff_.bounds(i);
                if (b.Empty() || b.x1 <= area.x || b.x0 >= area.x + area.w || b.y1 <= area.y ||
                    b.y0 >= area.y + area.h) {
                    continue;
                }
                DrawOne(pass, list.items[i]);
                if (!drawn[i]) --stats_.cachedItems;
                drawn[i] = 1;
            }
            Submit(pass);
        }
        SDL_RenderSetClipRect(sdl_, nullptr);
        pictureBase_ = first;
        diff_.Remember(list.items);
        EndFrame();
        return;
    }
    int realW = 0, realH = 0;
    SDL_GetRendererOutputSize(sdl_, &realW, &realH);
    if (first == 0 || realW != outW || realH != outH) {
        // The scene's colour everywhere, the border beyond the game's
        // screen (if any) included.
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SetDrawColor(sdl_, list.clear);
        SDL_RenderClear(sdl_);
    }
    if (first > 0) CopyBase(nullptr);
    if (lb_.scale <= 0) {
        pictureValid_ = false;
        return;
    }
    SDL_RenderSetClipRect(sdl_, &vp);
    pictureValid_ = partial;
    pictureClear_ = list.clear;
    pictureBase_ = first;
    DrawItems(list, first, keep);
    EndFrame();
}

void Renderer::DrawInAreas(const DrawList& list, size_t first) {
    stats_.cachedItems = static_cast<int>(first);
    for (const SDL_Rect& a : areas_) stats_.changedPixels += a.w * a.h;
    SDL_RenderSetClipRect(sdl_, nullptr);
    if (first > 0) {
        for (const SDL_Rect& a : areas_) CopyBase(&a);
        stats_.baseLayer = true;
    } else {
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SetDrawColor(sdl_, list.clear);
        SDL_RenderFillRects(sdl_, areas_.data(), static_cast<int>(areas_.size()));
    }
    SDL_RenderSetClipRect(sdl_, &viewport_);
    DrawItems(list, first, true, true);
    EndFrame();
}

void Renderer::DrawItems(const DrawList& list, size_t first, bool keep, bool clipped) {
    SendSink send(*this, stats_, clipped), unclipped(*this, stats_, false);
    Pass pass{send, lb_, viewport_, stats_}, whole{unclipped, lb_, viewport_, stats_};
    const size_t n = list.items.size();
    for (size_t i = first; i < n;) {
        if (keep && diff_.settled(i)) {
            size_t last = i + 1;
            while (last < n && diff_.settled(last)) ++last;
            DrawRun(send, pass, list, i, last);
            i = last;
        } else if (clipped && diff_.match(i) < 0) {
            // A new or moved item: its own place marked the tiles, so all
            // it draws is inside them already.
            Submit(pass);
            DrawOne(whole, list.items[i++]);
            Submit(whole);
        } else {
            DrawOne(pass, list.items[i++]);
        }
    }
    Submit(pass);
    SDL_RenderSetClipRect(sdl_, nullptr);
    if (keep) {
        DropUnused(layers_);
        diff_.Remember(list.items);
    }
}

void Renderer::EndFrame() {
    ++frame_;
    if (spriteTextures_.size() < kMaxSpriteTextures * 3 / 4) return;
    // Sprites of screens long gone make room (kept calls may use them:
    // the pool's generation moves on).
    bool freed = false;
    for (auto it = spriteTextures_.begin(); it != spriteTextures_.end();) {
        if (frame_ - it->second.lastUsed > kSpriteTextureFrames) {
            it = spriteTextures_.erase(it);
            freed = true;
        } else {
            ++it;
        }
    }
    if (freed) NextSpriteGeneration();
}

PixelBox Renderer::MeasureItem(const DrawItem& item) {
    // The item drawn as usual, its calls taken apart instead of sent.
    MeasureSink sink;
    RenderStats uncounted;
    Pass pass{sink, lb_, viewport_, uncounted};
    DrawOne(pass, item);
    Submit(pass);
    PixelBox b = *sink.measured();
    if (b.Empty()) return {};
    // A pixel more on every side: texture filtering, rounding.
    constexpr int kMargin = 2;
    b.x0 -= kMargin, b.y0 -= kMargin, b.x1 += kMargin, b.y1 += kMargin;
    return b;
}

bool Renderer::ChangedArea(const DrawList& list, size_t first) {
    areas_.clear();
    const SDL_Color was = ToSdl(pictureClear_), now = ToSdl(list.clear);
    if (!pictureValid_ || was.r != now.r || was.g != now.g || was.b != now.b) return false;
    // In the kept backdrop in one picture and drawn over it in the other
    // (the backdrop was made again): a sprite is drawn as its shapes there
    // and from a texture of it over the backdrop, which may differ by a
    // shade at its edges, so it is drawn again where it is. The software
    // renderer draws a sprite as its shapes in both places.
    if (!diff_.ChangedBoxes(first, pictureBase_, !software_, changes_)) return false;
    // The still items over the kept backdrop in both pictures that hide
    // what lies under them (a core is looked for only where a change lies
    // under the item).
    occluders_.clear();
    coresMade_ = 0;
    if (!software_) {
        for (size_t i = first; i < list.items.size(); ++i) {
            const int j = diff_.match(i);
            if (j < 0 || static_cast<size_t>(j) < pictureBase_ || !diff_.settled(i)) continue;
            const PixelBox& b = diff_.bounds(i);
            bool under = false;
            for (const ChangedBox& r : changes_) {
                under = (r.index >= 0 ? r.index < static_cast<int>(i) : r.previousIndex < j) && r.box.Meets(b);
                if (under) break;
            }
            const PixelBox* core = CoreOf(list, i, under);
            if (core && under) occluders_.push_back({static_cast<int>(i), j, *core});
        }
        DropUnused(cores_);
    }
    planner_.Start({viewport_.x, viewport_.y, viewport_.x + viewport_.w, viewport_.y + viewport_.h});
    for (const ChangedBox& c : changes_) planner_.Add(c, occluders_);
    stats_.occludedPixels = static_cast<int>(planner_.occludedPixels());
    if (software_) return ChangedTiles();
    // Each area costs a few draw calls and every pixel in it is filled again
    // (on a GPU drawn by the CPU, both count).
    const int64_t total = planner_.Join();
    for (const PixelBox& b : planner_.boxes()) areas_.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
    // Most of the picture: as well draw all of it.
    if (total * 2 >= static_cast<int64_t>(viewport_.w) * viewport_.h) {
        areas_.clear();
        return false;
    }
    return true;
}

const PixelBox* Renderer::CoreOf(const DrawList& list, size_t index, bool mayMake) {
    const DrawItem& item = list.items[index];
    if (item.kind != DrawItem::Kind::Sprite && item.kind != DrawItem::Kind::Rect) return nullptr;
    if (ToSdl(item.color).a != 255) return nullptr;
    const PixelBox& b = diff_.bounds(index);
    if (b.Empty() || static_cast<int64_t>(b.x1 - b.x0) * (b.y1 - b.y0) < kMinCorePixels) return nullptr;
    auto range = cores_.equal_range(diff_.hash(index));
    for (auto it = range.first; it != range.second; ++it) {
        if (SameDrawItem(it->second.item, item)) {
            it->second.used = true;
            return it->second.core.Empty() ? nullptr : &it->second.core;
        }
    }
    // Found at most once a frame; the others wait for the frames after.
    if (!mayMake || coresMade_ >= 1) return nullptr;
    ++coresMade_;
    Core made;
    made.item = item;
    made.core = OpaqueCore(item, b);
    made.used = true;
    auto it = cores_.emplace(diff_.hash(index), std::move(made));
    return it->second.core.Empty() ? nullptr : &it->second.core;
}

PixelBox Renderer::OpaqueCore(const DrawItem& item, const PixelBox& bounds) {
    const int x0 = std::max(bounds.x0, viewport_.x), y0 = std::max(bounds.y0, viewport_.y);
    const int x1 = std::min(bounds.x1, viewport_.x + viewport_.w), y1 = std::min(bounds.y1, viewport_.y + viewport_.h);
    if (x1 <= x0 || y1 <= y0) return {};
    const int w = x1 - x0, h = y1 - y0;
    // Drawn by this very renderer, as in a frame, into a texture twice the
    // item's box: on black at the left, on white at the right, the
    // picture moved by whole pixels; read back once.
    SDL_Texture* target = SDL_GetRenderTarget(sdl_);
    const TextureHandle box(SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 2 * w, h));
    if (!box || SDL_SetRenderTarget(sdl_, box.get()) != 0) return {};
    RenderStats uncounted;
    SendSink send(*this, uncounted, false);
    SDL_RenderSetViewport(sdl_, nullptr);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    for (int half = 0; half < 2; ++half) {
        const Uint8 v = half == 0 ? 0 : 255;
        const SDL_Rect r{half * w, 0, w, h};
        SDL_SetRenderDrawColor(sdl_, v, v, v, 255);
        SDL_RenderFillRect(sdl_, &r);
    }
    for (int half = 0; half < 2; ++half) {
        Pass pass{send, lb_.Moved(static_cast<float>(x0 - half * w), static_cast<float>(y0)), {half * w, 0, w, h},
                  uncounted};
        SDL_RenderSetClipRect(sdl_, &pass.clip);
        if (indices_.empty()) vertices_.clear();
        DrawOne(pass, item);
        Submit(pass);
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(2 * w) * h);
    const bool read = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 2 * w * 4) == 0;
    SDL_SetRenderTarget(sdl_, target);
    SDL_RenderSetViewport(sdl_, nullptr);
    SDL_RenderSetClipRect(sdl_, nullptr);
    if (!read) return {};
    PixelBox core = LargestSameRect(pixels.data(), w, h);
    if (core.Empty()) return {};
    core.x0 += x0, core.y0 += y0, core.x1 += x0, core.y1 += y0;
    core.x0 += kCoreMargin, core.y0 += kCoreMargin, core.x1 -= kCoreMargin, core.y1 -= kCoreMargin;
    if (core.Empty() || static_cast<int64_t>(core.x1 - core.x0) * (core.y1 - core.y0) < kMinCorePixels / 4) return {};
    return core;
}

// Software renderers: the changed boxes as tiles, drawn in one pass over
// the items, still items' calls clipped to them (see tile_areas.h). SDL's
// software renderer pays for every rect and pixel it is sent, so a big
// still item under a firework is drawn again only where the firework is,
// and only once however many boxes it meets.
bool Renderer::ChangedTiles() {
    tiles_.Reset({viewport_.x, viewport_.y, viewport_.w, viewport_.h});
    for (const PixelBox& b : planner_.boxes()) tiles_.Add(b.x0, b.y0, b.x1, b.y1);
    tiles_.Finish();
    // Most of the picture: as well draw all of it.
    if (tiles_.pixels() * 2 >= static_cast<int64_t>(viewport_.w) * viewport_.h) return false;
    for (const PixelRect& r : tiles_.rects()) areas_.push_back({r.x, r.y, r.w, r.h});
    return true;
}

void Renderer::FillRects(const SDL_Rect* rects, int count, RenderStats& stats, bool clipped) {
    if (clipped) {
        clippedRects_.clear();
        for (int i = 0; i < count; ++i) {
            pieces_.clear();
            tiles_.Clip({rects[i].x, rects[i].y, rects[i].w, rects[i].h}, pieces_);
            for (const PixelRect& r : pieces_) clippedRects_.push_back({r.x, r.y, r.w, r.h});
        }
        rects = clippedRects_.data();
        count = static_cast<int>(clippedRects_.size());
        if (count == 0) return;
    }
    for (int at = 0; at < count; at += static_cast<int>(kRectsPerCall)) {
        const int n = std::min(static_cast<int>(kRectsPerCall), count - at);
        SDL_RenderFillRects(sdl_, rects + at, n);
        Queued(static_cast<size_t>(n) * sizeof(SDL_FRect));
    }
    stats.rects += count;
}

void Renderer::SendGeometry(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const int* indices,
                            int count, RenderStats& stats, bool clipped) {
    stats.triangles += count / 3;
    if (!clipped) {
        SDL_RenderGeometry(sdl_, texture, vertices.data(), static_cast<int>(vertices.size()), indices, count);
        Queued(static_cast<size_t>(count) * sizeof(SDL_Vertex));
        ++stats.geometryCalls;
        return;
    }
    // Each area on its own, with the triangles that reach into it.
    for (const SDL_Rect& a : areas_) {
        clippedIndices_.clear();
        for (int t = 0; t + 2 < count; t += 3) {
            float x0 = kMaxPixelCoordinate, y0 = kMaxPixelCoordinate, x1 = -kMaxPixelCoordinate,
                  y1 = -kMaxPixelCoordinate;
            for (int k = 0; k < 3; ++k) {
                const SDL_FPoint& p = vertices[static_cast<size_t>(indices[t + k])].position;
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            if (x1 + 1 < a.x || x0 - 1 > a.x + a.w || y1 + 1 < a.y || y0 - 1 > a.y + a.h) continue;
            clippedIndices_.insert(clippedIndices_.end(), indices + t, indices + t + 3);
        }
        if (clippedIndices_.empty()) continue;
        SDL_RenderSetClipRect(sdl_, &a);
        SDL_RenderGeometry(sdl_, texture, vertices.data(), static_cast<int>(vertices.size()), clippedIndices_.data(),
                           static_cast<int>(clippedIndices_.size()));
        Queued(clippedIndices_.size() * sizeof(SDL_Vertex));
        ++stats.geometryCalls;
    }
    SDL_RenderSetClipRect(sdl_, &viewport_);
}

void Renderer::DrawOne(Pass& p, const DrawItem& item) {
    if (!(item.color.a > 0)) return;
    // Queued triangles refer to vertices by index; once they are sent
    // the vertex array can start over.
    if (indices_.empty()) vertices_.clear();
    switch (item.kind) {
    case DrawItem::Kind::Sprite: DrawSprite(p, item); break;
    case DrawItem::Kind::Rect: DrawRect(p, item); break;
    case DrawItem::Kind::Text: DrawText(p, item); break;
    case DrawItem::Kind::Picture: DrawPicture(p, item); break;
    }
}

bool Renderer::SameItems(const std::vector<DrawItem>& kept, const DrawList& list, size_t first) const {
    if (first + kept.size() > list.items.size()) return false;
    for (size_t k = 0; k < kept.size(); ++k)
        if (!SameDrawItem(kept[k], list.items[first + k])) return false;
    return true;
}

size_t Renderer::DrawBase(const DrawList& list, int outW, int outH) {
    if (!targets_) return 0;
    size_t settled = 0;
    while (settled < list.items.size() && diff_.settled(settled)) ++settled;
    const Color& c = list.clear;
    const bool sameClear = ToSdl(c).r == ToSdl(baseClear_).r && ToSdl(c).g == ToSdl(baseClear_).g &&
                           ToSdl(c).b == ToSdl(baseClear_).b;
    // How many of the kept backdrop's items are still the list's first.
    size_t same = 0;
    if (baseValid_ && sameClear) {
        while (same < baseItems_.size() && same < list.items.size() &&
               SameDrawItem(baseItems_[same], list.items[same])) {
            ++same;
        }
    }
    // A backdrop kept as runs shows only on the surface it was read from.
    const bool baseShown = !baseAsRuns_ || RunsSurface(outW, outH);
    const bool stillRight = baseValid_ && baseShown && sameClear && same == baseItems_.size();
    // Making the backdrop again draws the whole output into its texture: on
    // a GPU drawn by the CPU, frames' worth of work. Where only the changed
    // areas are drawn again (keepsPixels_), the backdrop costs nothing per
    // frame but those areas, so a backdrop that is still right is kept even
    // when more items have settled over it, and one that is no longer right
    // is made again with only the items that stayed the same: it is made a
    // few times in a scene at most, not whenever a fighter holds still for
    // a moment.
    if (stillRight && (baseItems_.size() >= settled || keepsPixels_)) {
        stats_.cachedItems += static_cast<int>(baseItems_.size());
        return baseItems_.size();
    }
    if (keepsPixels_ && same > 0) settled = std::min(settled, same);
    baseValid_ = false;
    baseItems_.clear();
    if (settled == 0) return 0;
    if (SDL_Surface* surface = RunsSurface(outW, outH)) {
        // Drawn straight into the output, as it will show this frame, then
        // read back as runs: no texture of the output's size, not even for
        // a moment.
        baseTexture_.reset();
        PaintBase(list, settled);
        SDL_RenderSetClipRect(sdl_, nullptr);
        KeepBaseRuns(surface);
        // The output now shows the backdrop alone: this frame is drawn whole.
        pictureValid_ = false;
        baseAsRuns_ = true;
        baseW_ = outW;
        baseH_ = outH;
        baseItems_.assign(list.items.begin(), list.items.begin() + static_cast<std::ptrdiff_t>(settled));
        baseClear_ = c;
        baseValid_ = true;
        ++stats_.layersRedrawn;
        ReleaseScratch();
        return settled;
    }
    baseAsRuns_ = false;
    baseRuns_ = {};
    baseRowStart_ = {};
    if (!baseTexture_ || baseW_ != outW || baseH_ != outH) {
        baseTexture_.reset(SDL_CreateTexture(sdl_, layerFormat_, SDL_TEXTUREACCESS_TARGET, outW, outH));
        if (!baseTexture_ && layerFormat_ != SDL_PIXELFORMAT_ARGB8888) {
            layerFormat_ = SDL_PIXELFORMAT_ARGB8888;
            baseTexture_.reset(SDL_CreateTexture(sdl_, layerFormat_, SDL_TEXTUREACCESS_TARGET, outW, outH));
        }
        if (!baseTexture_) {
            // Drawn directly from now on; the runs above are still kept.
            SDL_Log("no texture to keep the backdrop in: %s", SDL_GetError());
            targets_ = false;
            return 0;
        }
        SDL_SetTextureBlendMode(baseTexture_.get(), SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(baseTexture_.get(), SDL_ScaleModeNearest);
        baseW_ = outW;
        baseH_ = outH;
    }
    if (SDL_SetRenderTarget(sdl_, baseTexture_.get()) != 0) {
        SDL_Log("cannot draw into the backdrop's texture: %s", SDL_GetError());
        targets_ = false;
        return 0;
    }
    // The same drawing as straight into the output, on the same pixel grid.
    PaintBase(list, settled);
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_RenderSetViewport(sdl_, nullptr);
    SDL_RenderSetClipRect(sdl_, nullptr);
    baseItems_.assign(list.items.begin(), list.items.begin() + static_cast<std::ptrdiff_t>(settled));
    baseClear_ = c;
    baseValid_ = true;
    ++stats_.layersRedrawn;
    ReleaseScratch();
    return settled;
}

// The whole backdrop at once (the stage's mesh alone has tens of thousands
// of vertices) grows the per-item and per-call arrays far beyond what a
// frame over it needs; they are let go and grow again to a frame's size.
void Renderer::ReleaseScratch() {
    vertices_ = {};
    indices_ = {};
    rects_ = {};
    mapped_ = {};
    polygon_ = {};
    spans_ = {};
    for (auto& level : softEdge_) level = {};
}

// The scene's colour, then the backdrop's items over it, into whatever is
// drawn into now. Vector art drawn as it is: the backdrop is drawn once,
// and exactly.
void Renderer::PaintBase(const DrawList& list, size_t settled) {
    SDL_RenderSetViewport(sdl_, nullptr);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SetDrawColor(sdl_, list.clear);
    SDL_RenderClear(sdl_);
    SDL_RenderSetClipRect(sdl_, &viewport_);
    SendSink send(*this, stats_, false);
    Pass pass{send, lb_, viewport_, stats_};
    pass.spritesAsShapes = true;
    for (size_t i = 0; i < settled; ++i) DrawOne(pass, list.items[i]);
    Submit(pass);
}

void Renderer::CopyBase(const SDL_Rect* clip) {
    if (baseAsRuns_) {
        if (SDL_Surface* surface = RunsSurface(baseW_, baseH_)) {
            WriteBaseRuns(surface, clip);
            stats_.baseLayer = true;
            return;
        }
    }
    SDL_RenderSetViewport(sdl_, nullptr);
    SDL_RenderSetClipRect(sdl_, clip);
    const SDL_Rect whole{0, 0, baseW_, baseH_};
    SDL_RenderCopy(sdl_, baseTexture_.get(), nullptr, &whole);
    stats_.baseLayer = true;
}

void Renderer::DrawRun(SendSink& send, Pass& p, const DrawList& list, size_t first, size_t last) {
    Fnv1a h;
    for (size_t i = first; i < last; ++i) h.U64(diff_.hash(i));
    const uint64_t key = h.value();
    auto range = layers_.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        Layer& layer = it->second;
        if (layer.items.size() == last - first && layer.atlasGeneration == atlas_.generation() &&
            layer.spriteGeneration == spriteGeneration_ && SameItems(layer.items, list, first)) {
            Submit(p);
            Replay(layer, send.clipped());
            layer.used = true;
            return;
        }
    }
    // Drawn now, its calls kept (they stay within the run).
    Submit(p);
    Layer layer;
    const int generation = atlas_.generation();
    RecordSink record(send, layer.batches);
    Pass recording{record, p.fit, p.clip, p.stats};
    for (size_t i = first; i < last; ++i) DrawOne(recording, list.items[i]);
    Submit(recording);
    ++stats_.layersRedrawn;
    // Calls made before the atlas started over may name glyphs it no longer has;
    // rects beyond what a kept one holds are not kept either.
    if (atlas_.generation() != generation || record.failed()) return;
    layer.items.assign(list.items.begin() + static_cast<std::ptrdiff_t>(first),
                       list.items.begin() + static_cast<std::ptrdiff_t>(last));
    layer.batches.shrink_to_fit();  // kept as long as the run stays
    layer.atlasGeneration = generation;
    layer.spriteGeneration = spriteGeneration_;
    layer.used = true;
    layers_.emplace(key, std::move(layer));
}

void Renderer::Replay(const Layer& layer, bool clipped) {
    for (const Batch& b : layer.batches) {
        // Nothing of it where the picture is drawn again.
        if (clipped && !tiles_.Touches(b.bounds.x, b.bounds.y, b.bounds.x + b.bounds.w, b.bounds.y + b.bounds.h))
            continue;
        if (!b.rects.empty()) {
            SDL_SetRenderDrawBlendMode(sdl_, b.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(sdl_, b.color.r, b.color.g, b.color.b, b.color.a);
            // Kept at half size; unpacked a call's worth at a time.
            for (size_t at = 0; at < b.rects.size(); at += kRectsPerCall) {
                const size_t n = std::min(kRectsPerCall, b.rects.size() - at);
                rects_.resize(n);
                for (size_t k = 0; k < n; ++k) {
                    const PackedRect& r = b.rects[at + k];
                    rects_[k] = {r.x, r.y, r.w, r.h};
                }
                FillRects(rects_.data(), static_cast<int>(n), stats_, clipped);
            }
            rects_.clear();
            continue;
        }
        if (b.texture) {
            if (b.texture == atlas_.texture()) atlas_.Upload();
        } else {
            SDL_SetRenderDrawBlendMode(sdl_, b.blend);
        }
        SendGeometry(b.texture, b.vertices, b.indices.data(), static_cast<int>(b.indices.size()), stats_, clipped);
    }
    stats_.cachedItems += static_cast<int>(layer.items.size());
}

void Renderer::Use(Pass& p, SDL_Texture* texture, SDL_BlendMode blend) {
    if (rects_.empty() && texture == batchTexture_ && blend == batchBlend_) return;
    Submit(p);
    batchTexture_ = texture;
    batchBlend_ = blend;
}

void Renderer::Submit(Pass& p) {
    if (!rects_.empty()) {
        p.sink.Rects(rects_, rectColor_);
        rects_.clear();
    }
    if (indices_.empty()) return;
    p.sink.Triangles(batchTexture_, batchBlend_, vertices_, indices_);
    indices_.clear();
}

// SDL queues a frame's calls until the present, in one buffer that grows to
// the largest queue it ever held and is never given back: the soft edges of
// a busy screen alone made it about 2 MiB. Running the queue every so often
// (it draws the same calls in the same order) keeps it small.
void Renderer::Queued(size_t bytes) {
    queuedBytes_ += bytes;
    if (queuedBytes_ < kMaxQueuedBytes) return;
    SDL_RenderFlush(sdl_);
    queuedBytes_ = 0;
}

void Renderer::AddRect(Pass& p, const SDL_Rect& r, SDL_Color c) {
    if (r.w <= 0 || r.h <= 0) return;
    bool sameColor = c.r == rectColor_.r && c.g == rectColor_.g && c.b == rectColor_.b && c.a == rectColor_.a;
    if (!indices_.empty() || (!rects_.empty() && !sameColor)) Submit(p);
    rectColor_ = c;
    // A row right under the last one, as wide and where it is, makes it one
    // row taller: the same pixels, each blended once, in one rect.
    if (!rects_.empty()) {
        SDL_Rect& last = rects_.back();
        if (last.x == r.x && last.w == r.w && last.y + last.h == r.y) {
            last.h += r.h;
            return;
        }
    }
    rects_.push_back(r);
}

template <typename Index>
void Renderer::AddTriangles(Pass& p, const Index* idx, size_t count) {
    Use(p, nullptr);
    int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), mapped_.begin(), mapped_.end());
    for (size_t i = 0; i < count; ++i) indices_.push_back(base + idx[i]);
}

namespace {

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The rect that two triangles of one colour cover together, if their six
// corners (whole pixels) are the four corners of an axis-aligned rect and
// each triangle is a different half of it. Filling that rect sets exactly
// the pixels the two triangles would.
template <typename Index>
bool RectOfPair(const SDL_Vertex* v, const Index* t, SDL_Rect& out) {
    int x[6], y[6];
    for (int k = 0; k < 6; ++k) {
        if (!SameColor(v[t[k]].color, v[t[0]].color)) return false;
        x[k] = static_cast<int>(v[t[k]].position.x);
        y[k] = static_cast<int>(v[t[k]].position.y);
    }
    int x0 = *std::min_element(x, x + 6), x1 = *std::max_element(x, x + 6);
    int y0 = *std::min_element(y, y + 6), y1 = *std::max_element(y, y + 6);
    if (x0 == x1 || y0 == y1) return false;
    int corners[2] = {0, 0};  // bit set of the rect corners each triangle uses
    for (int k = 0; k < 6; ++k) {
        if ((x[k] != x0 && x[k] != x1) || (y[k] != y0 && y[k] != y1)) return false;
        corners[k / 3] |= 1 << ((x[k] == x1) + 2 * (y[k] == y1));
    }
    auto three = [](int bits) { return bits == 7 || bits == 11 || bits == 13 || bits == 14; };
    if (!three(corners[0]) || !three(corners[1]) || corners[0] == corners[1]) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

}  // namespace

// SDL's software renderer (2.26) needs care:
//  - SDL_RenderGeometry there takes any two consecutive triangles sharing
//    two vertex indices whose corners line up with the x and y of two
//    opposite corners for a filled rect. It tests too little (thin
//    neighbours in a strip pass too and are drawn as a rect covering
//    something else) and truncates the rect's position and size apart, so
//    its right and bottom edges stop a pixel short of its neighbours'.
//  - It truncates vertices to whole pixels and fills triangles with a
//    top-left rule (watertight), but pays for every pixel of a triangle's
//    bounding box, and blends each translucent triangle through a scratch
//    surface of that size.
// So here vertices are rounded to whole pixels first (SDL's truncation
// then changes nothing) and everything of one colour is drawn as rows of
// filled rects with exactly the pixels SDL's triangles would get (see
// PolygonPixelRects): fills by their contour, other triangles one by one,
// pairs that are an axis-aligned rect as that rect. Soft edges (one colour
// fading in alpha) become rects of a few alpha steps. Anything else is
// sent as triangles with vertices of their own, so no two share an index
// and SDL draws each as the triangle it is.
void Renderer::SnapToPixels() {
    for (SDL_Vertex& v : mapped_) {
        v.position.x = std::floor(std::clamp(v.position.x, -kMaxPixelCoordinate, kMaxPixelCoordinate) + 0.5f);
        v.position.y = std::floor(std::clamp(v.position.y, -kMaxPixelCoordinate, kMaxPixelCoordinate) + 0.5f);
    }
}

template <typename Index>
void Renderer::AddSoftwareTriangles(Pass& p, const Index* idx, size_t count) {
    const SDL_Vertex* v = mapped_.data();
    for (size_t i = 0; i + 2 < count; i += 3) {
        SDL_Rect r;
        if (i + 5 < count && RectOfPair(v, idx + i, r)) {
            FlushSoftEdge(p);
            AddRect(p, r, v[idx[i]].color);
            i += 3;
            continue;
        }
        const SDL_Vertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
        float area = (b.position.x - a.position.x) * (c.position.y - a.position.y) -
                     (b.position.y - a.position.y) * (c.position.x - a.position.x);
        if (area == 0 || (a.color.a == 0 && b.color.a == 0 && c.color.a == 0)) continue;
        bool sameRgb = a.color.r == b.color.r && a.color.r == c.color.r && a.color.g == b.color.g &&
                       a.color.g == c.color.g && a.color.b == b.color.b && a.color.b == c.color.b;
        if (sameRgb && a.color.a == b.color.a && a.color.a == c.color.a) {
            FlushSoftEdge(p);
            AddSoftwareTriangleRows(p, a, b, c);
        } else if (sameRgb) {
            AddSoftEdgeTriangle(p, a, b, c, area);
        } else {
            FlushSoftEdge(p);
            bool opaque = a.color.a == 255 && b.color.a == 255 && c.color.a == 255;
            Use(p, nullptr, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            int base = static_cast<int>(vertices_.size());
            vertices_.insert(vertices_.end(), {a, b, c});
            indices_.insert(indices_.end(), {base, base + 1, base + 2});
        }
    }
    FlushSoftEdge(p);
}

// A triangle of one colour: its pixels as rows of rects.
void Renderer::AddSoftwareTriangleRows(Pass& p, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    const PixelPoint t[3] = {{static_cast<int>(a.position.x), static_cast<int>(a.position.y)},
                             {static_cast<int>(b.position.x), static_cast<int>(b.position.y)},
                             {static_cast<int>(c.position.x), static_cast<int>(c.position.y)}};
    spans_.clear();
    PolygonPixelRects(t, 3, {p.clip.x, p.clip.y, p.clip.w, p.clip.h}, spans_);
    for (const PixelRect& r : spans_) AddRect(p, {r.x, r.y, r.w, r.h}, a.color);
}

// A triangle of one colour fading in alpha (the soft edge): each pixel
// gets the alpha at its centre, in kSoftEdgeLevels steps, and pixels are
// sorted by step into rects of one alpha. A soft edge's triangles do not
// overlap and share one colour, so the order they are blended in does not
// matter. (SDL would blend each through a scratch surface: the soft edges
// of a busy screen cost more than everything else.)
void Renderer::AddSoftEdgeTriangle(Pass& p, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                                   float area) {
    if (softEdgeUsed_ && (a.color.r != softEdgeColor_.r || a.color.g != softEdgeColor_.g ||
                          a.color.b != softEdgeColor_.b)) {
        FlushSoftEdge(p);
    }
    softEdgeColor_ = a.color;
    softEdgeUsed_ = true;
    const PixelPoint t[3] = {{static_cast<int>(a.position.x), static_cast<int>(a.position.y)},
                             {static_cast<int>(b.position.x), static_cast<int>(b.position.y)},
                             {static_cast<int>(c.position.x), static_cast<int>(c.position.y)}};
    spans_.clear();
    PolygonPixelRects(t, 3, {p.clip.x, p.clip.y, p.clip.w, p.clip.h}, spans_);
    // Alpha at a point: the vertices' alphas weighted by the opposite
    // sub-triangles' areas (barycentric), as SDL interpolates vertex colours.
    const float ax = a.position.x, ay = a.position.y, bx = b.position.x, by = b.position.y;
    const float cx = c.position.x, cy = c.position.y;
    const float scale = static_cast<float>(kSoftEdgeLevels - 1) / (255.f * area);
    auto level = [&](float px, float py) {
        float wa = (bx - px) * (cy - py) - (by - py) * (cx - px);
        float wb = (cx - px) * (ay - py) - (cy - py) * (ax - px);
        float wc = area - wa - wb;
        float l = (wa * a.color.a + wb * b.color.a + wc * c.color.a) * scale;
        return std::clamp(static_cast<int>(l + 0.5f), 0, kSoftEdgeLevels - 1);
    };
    for (const PixelRect& r : spans_) {
        for (int y = r.y; y < r.y + r.h; ++y) {
            int runStart = r.x, runLevel = level(r.x + 0.5f, y + 0.5f);
            for (int x = r.x + 1; x <= r.x + r.w; ++x) {
                int l = x < r.x + r.w ? level(x + 0.5f, y + 0.5f) : -1;
                if (l == runLevel) continue;
                if (runLevel > 0) softEdge_[runLevel].push_back({runStart, y, x - runStart, 1});
                runStart = x;
                runLevel = l;
            }
        }
    }
}

void Renderer::FlushSoftEdge(Pass& p) {
    if (!softEdgeUsed_) return;
    softEdgeUsed_ = false;
    for (int l = 1; l < kSoftEdgeLevels; ++l) {
        SDL_Color c = softEdgeColor_;
        c.a = static_cast<Uint8>(l * 255 / (kSoftEdgeLevels - 1));
        for (const SDL_Rect& r : softEdge_[l]) AddRect(p, r, c);
        softEdge_[l].clear();
    }
}

// The polygon mapped_[first, first + count) in one colour, as rows of rects.
void Renderer::AddSoftwarePolygon(Pass& p, int first, int count) {
    SDL_Color c = mapped_[first].color;
    if (c.a == 0 || count < 3) return;
    polygon_.clear();
    for (int i = first; i < first + count; ++i) {
        polygon_.push_back({static_cast<int>(mapped_[i].position.x), static_cast<int>(mapped_[i].position.y)});
    }
    spans_.clear();
    PolygonPixelRects(polygon_.data(), count, {p.clip.x, p.clip.y, p.clip.w, p.clip.h}, spans_);
    for (const PixelRect& r : spans_) AddRect(p, {r.x, r.y, r.w, r.h}, c);
}

void Renderer::DrawSoftwareMesh(Pass& p, const Mesh& mesh) {
    SnapToPixels();
    mesh.WithIndices([this, &p, &mesh](const auto* idx, size_t count) {
        size_t done = 0;
        for (const MeshFill& f : mesh.fills) {
            AddSoftwareTriangles(p, idx + done, f.firstIndex - done);
            AddSoftwarePolygon(p, f.firstVertex, f.vertexCount);
            done = static_cast<size_t>(f.firstIndex + f.indexCount);
        }
        AddSoftwareTriangles(p, idx + done, count - done);
    });
}

namespace {
// A colour taken toward white by `share` (DrawItem::whiten), the darker the
// less: ink outlines stay dark, so a flashing sprite keeps its shape.
Color Whitened(Color c, float share) {
    const float lightness = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    const float u = std::clamp((lightness - 0.08f) / 0.3f, 0.f, 1.f);
    const float k = share * u * u * (3 - 2 * u);
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}
}  // namespace

void Renderer::DrawSprite(Pass& p, const DrawItem& item) {
    float ppu = p.fit.scale * ScaleOf(item.xf);
    if (!(ppu > 1e-4f)) return;
    const Mesh* mesh = meshes_.Get(item.sprite, ppu);
    if (!mesh) {
        if (reportedMissing_.insert(item.sprite).second)
            ReportProgrammerError("no art for sprite \"" + item.sprite + "\"");
        return;
    }
    ++p.stats.items;
    if (!software_ && !p.spritesAsShapes && DrawSpriteTexture(p, item, ppu)) return;
    PixelMap m = MapFor(item.xf, p.fit);
    float perPixel = 1 / ppu;  // local units per output pixel, for the feather ring
    float flip = item.flipX ? -1.f : 1.f;
    const Color& t = item.color;
    const float white = std::clamp(item.whiten, 0.f, 1.f);
    mapped_.clear();
    for (const MeshVertex& v : mesh->vertices) {
        SDL_Vertex o;
        float lx = flip * (v.x + v.ox * perPixel), ly = v.y + v.oy * perPixel;
        m.Apply(lx, ly, o.position.x, o.position.y);
        const Color& vc = mesh->ColorOf(v);
        Color c{vc.r * t.r, vc.g * t.g, vc.b * t.b, vc.a * t.a};
        if (white > 0) c = Whitened(c, white);
        o.color = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
        o.tex_coord = {0, 0};
        mapped_.push_back(o);
    }
    PixelBox* measured = p.sink.measured();
    if (software_ && measured) {
        // Every pixel the mesh sets lies within its corners on the pixel
        // grid: no need to take it apart into rows.
        SnapToPixels();
        for (const SDL_Vertex& v : mapped_) {
            const int x = static_cast<int>(v.position.x), y = static_cast<int>(v.position.y);
            measured->Add({x, y, x + 1, y + 1});
        }
    } else if (software_) {
        DrawSoftwareMesh(p, *mesh);
    } else {
        mesh->WithIndices([this, &p](const auto* idx, size_t count) { AddTriangles(p, idx, count); });
    }
}

void Renderer::DrawRect(Pass& p, const DrawItem& item) {
    if (!(item.w > 0 && item.h > 0)) return;
    ++p.stats.items;
    PixelMap m = MapFor(item.xf, p.fit);
    SDL_Color c = ToSdl(item.color);
    mapped_.clear();
    const float hw = item.w / 2, hh = item.h / 2;
    const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (const auto& p : corners) {
        SDL_Vertex o;
        m.Apply(p[0], p[1], o.position.x, o.position.y);
        o.color = c;
        o.tex_coord = {0, 0};
        mapped_.push_back(o);
    }
    if (software_) {
        SnapToPixels();
        AddSoftwarePolygon(p, 0, 4);
        return;
    }
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(p, kQuad, 6);
}

// Accelerated renderers: a sprite is drawn once, untinted, into a texture
// of its own at its size on screen (in steps of kSpriteScaleSteps per
// doubling), its colours premultiplied by their alpha, and from then on sent
// as one quad with that texture, tinted by its vertex colours. A detailed
// sprite is thousands of triangles; a GPU drawn by the CPU (WebGL in a
// phone's browser without a GPU, SwiftShader) pays for each.
bool Renderer::DrawSpriteTexture(Pass& p, const DrawItem& item, float ppu) {
    if (!targets_ || spriteTexturesFailed_) return false;
    const int level = static_cast<int>(std::lround(std::log2(ppu) * kSpriteScaleSteps));
    // A whitened sprite has textures of its own, one for each share (a tint
    // could only darken the plain one).
    const float white = std::clamp(item.whiten, 0.f, 1.f);
    uint32_t whiteBits = 0;
    std::memcpy(&whiteBits, &white, sizeof whiteBits);
    const uint64_t key = (static_cast<uint64_t>(std::hash<std::string>{}(item.sprite)) << 8) ^
                         static_cast<uint64_t>(static_cast<uint32_t>(level)) ^ (static_cast<uint64_t>(whiteBits) << 20);
    SpriteTexture* found = nullptr;
    auto range = spriteTextures_.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.sprite == item.sprite && it->second.level == level && it->second.whiten == white)
            found = &it->second;
    if (!found) {
        if (spriteTextures_.size() >= kMaxSpriteTextures) return false;
        SpriteTexture made;
        made.sprite = item.sprite;
        made.level = level;
        made.whiten = white;
        MakeSpriteTexture(p, made, std::exp2(static_cast<float>(level) / kSpriteScaleSteps));
        found = &spriteTextures_.emplace(key, std::move(made))->second;
    }
    found->lastUsed = frame_;
    if (!found->texture) return false;
    // The texture's rect in local units, mirrored with the sprite.
    const float flip = item.flipX ? -1.f : 1.f;
    const PixelMap m = MapFor(item.xf, p.fit);
    const SDL_Color t = ToSdl(item.color);
    const float a = t.a / 255.f;
    const SDL_Color c{static_cast<Uint8>(t.r * a + 0.5f), static_cast<Uint8>(t.g * a + 0.5f),
                      static_cast<Uint8>(t.b * a + 0.5f), t.a};
    const float corners[4][4] = {{found->left, found->top, 0, 0},
                                 {found->right, found->top, 1, 0},
                                 {found->right, found->bottom, 1, 1},
                                 {found->left, found->bottom, 0, 1}};
    Use(p, found->texture.get());
    const int base = static_cast<int>(vertices_.size());
    for (const auto& p : corners) {
        SDL_Vertex v;
        m.Apply(flip * p[0], p[1], v.position.x, v.position.y);
        v.color = c;
        v.tex_coord = {p[2], p[3]};
        vertices_.push_back(v);
    }
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    return true;
}

void Renderer::MakeSpriteTexture(Pass& outer, SpriteTexture& out, float ppu) {
    const Mesh* mesh = meshes_.Get(out.sprite, ppu);
    if (!mesh || mesh->vertices.empty()) return;
    const float perPixel = 1 / ppu;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const MeshVertex& v : mesh->vertices) {
        const float x = v.x + v.ox * perPixel, y = v.y + v.oy * perPixel;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    constexpr int kPad = 2;  // transparent texels around, for clean filtering at the edge
    const float w = (x1 - x0) * ppu, h = (y1 - y0) * ppu;
    if (!(w > 0 && h > 0) || w > kMaxSpriteTexturePixels || h > kMaxSpriteTexturePixels) return;
    const int tw = static_cast<int>(std::ceil(w)) + 2 * kPad, th = static_cast<int>(std::ceil(h)) + 2 * kPad;
    TextureHandle made(SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, tw, th));
    SDL_Texture* tex = made.get();
    if (!tex) return;
    const SDL_BlendMode premultiplied =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    if (SDL_SetTextureBlendMode(tex, premultiplied) != 0) {
        spriteTexturesFailed_ = true;
        return;
    }
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    // Drawn in a pass of its own: nothing queued or kept goes with it.
    Submit(outer);
    SendSink send(*this, outer.stats, false);
    Pass pass{send, outer.fit, outer.clip, outer.stats};
    SDL_Texture* target = SDL_GetRenderTarget(sdl_);
    if (SDL_SetRenderTarget(sdl_, tex) != 0) {
        spriteTexturesFailed_ = true;
        return;
    }
    SDL_RenderSetViewport(sdl_, nullptr);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderClear(sdl_);
    // Blending onto transparent black leaves colours premultiplied by alpha.
    const float ox = kPad - x0 * ppu, oy = kPad + y1 * ppu;
    mapped_.clear();
    for (const MeshVertex& v : mesh->vertices) {
        SDL_Vertex o;
        o.position = {ox + (v.x + v.ox * perPixel) * ppu, oy - (v.y + v.oy * perPixel) * ppu};
        o.color = ToSdl(out.whiten > 0 ? Whitened(mesh->ColorOf(v), out.whiten) : mesh->ColorOf(v));
        o.tex_coord = {0, 0};
        mapped_.push_back(o);
    }
    vertices_.clear();
    mesh->WithIndices([this, &pass](const auto* idx, size_t count) { AddTriangles(pass, idx, count); });
    Submit(pass);
    vertices_.clear();
    SDL_SetRenderTarget(sdl_, target);
    SDL_RenderSetViewport(sdl_, nullptr);
    SDL_RenderSetClipRect(sdl_, &outer.clip);
    out.texture = std::move(made);
    out.left = x0 - kPad / ppu;
    out.right = x0 + (tw - kPad) / ppu;
    out.top = y1 + kPad / ppu;
    out.bottom = y1 - (th - kPad) / ppu;
}

SDL_Texture* Renderer::PictureTexture(const std::shared_ptr<const Picture>& picture, size_t level) {
    PictureEntry& entry = pictures_[picture->id];
    if (entry.textures.empty()) {
        entry.picture = picture;
        entry.textures.resize(picture->smaller.size() + 1);
        entry.tried.assign(picture->smaller.size() + 1, false);
    }
    if (entry.tried[level]) return entry.textures[level].get();
    // Tried once even when it fails, so a picture the renderer cannot take
    // (too big for the device) is not tried every frame.
    entry.tried[level] = true;
    const int w = level ? picture->smaller[level - 1].width : picture->width;
    const int h = level ? picture->smaller[level - 1].height : picture->height;
    const uint8_t* rgba = level ? picture->smaller[level - 1].rgba.data() : picture->rgba.data();
    TextureHandle made(SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h));
    SDL_Texture* tex = made.get();
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        if (SDL_UpdateTexture(tex, nullptr, rgba, w * 4) != 0) {
            made.reset();
            tex = nullptr;
        }
    }
    if (!tex) SDL_Log("a picture of %dx%d cannot be drawn: %s", w, h, SDL_GetError());
    entry.textures[level] = std::move(made);
    return tex;
}

void Renderer::DrawPicture(Pass& p, const DrawItem& item) {
    if (!item.picture || !(item.w > 0 && item.h > 0) || item.picture->width <= 0 || item.picture->height <= 0) return;
    PixelMap m = MapFor(item.xf, p.fit);
    const float hw = item.w / 2, hh = item.h / 2;
    // Top-left, top-right, bottom-right, bottom-left (local y is up).
    const float corners[4][4] = {{-hw, hh, 0, 0}, {hw, hh, 1, 0}, {hw, -hh, 1, 1}, {-hw, -hh, 0, 1}};
    float at[4][2];
    for (int i = 0; i < 4; ++i) m.Apply(corners[i][0], corners[i][1], at[i][0], at[i][1]);
    // The smallest level still as large as the picture is drawn: each
    // output pixel then falls within two texels of it.
    const float drawnW = std::hypot(at[1][0] - at[0][0], at[1][1] - at[0][1]);
    const float drawnH = std::hypot(at[3][0] - at[0][0], at[3][1] - at[0][1]);
    size_t level = 0;
    while (level < item.picture->smaller.size() &&
           static_cast<float>(item.picture->smaller[level].width) >= drawnW &&
           static_cast<float>(item.picture->smaller[level].height) >= drawnH)
        ++level;
    SDL_Texture* tex = PictureTexture(item.picture, level);
    if (!tex) return;
    Use(p, tex);
    ++p.stats.items;
    const SDL_Color c = ToSdl(item.color);
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        SDL_Vertex v;
        v.position.x = at[i][0];
        v.position.y = at[i][1];
        v.color = c;
        v.tex_coord = {corners[i][2], corners[i][3]};
        vertices_.push_back(v);
    }
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
}

void Renderer::DrawText(Pass& p, const DrawItem& item) {
    if (item.text.empty() || !(item.fontSize > 0)) return;
    const Font& font = FontFor(item.bold);
    if (!font.loaded()) {
        if (!reportedNoFont_) SDL_Log("no font loaded: texts are not drawn");
        reportedNoFont_ = true;
        return;
    }
    float ideal = item.fontSize * p.fit.scale * ScaleOf(item.xf);
    if (ideal < 1) return;
    int pixelSize = std::min(static_cast<int>(std::lround(ideal)), kMaxGlyphPixels);
    glyphs_.clear();
    font.Layout(item.text, static_cast<float>(pixelSize), item.align, item.lineSpacing, &glyphs_);
    if (glyphs_.empty()) return;
    // Layout units are pixels of the rasterised size, y up.
    PixelMap m = MapFor(item.xf, p.fit, item.fontSize / pixelSize);
    // Text at its own size whose lines run along an axis of the output
    // (upright, or turned by whole quarter turns: the two-player match's
    // texts, a turned screen's) is placed on whole pixels, with a quarter-
    // pixel shift along its line baked into the bitmap, so glyphs map
    // texel-exact. Its line runs along (ex, ey), its "down" along (dx, dy).
    auto unit = [](float v) { return v > 0.9f && v < 1.1f ? 1 : v < -0.9f && v > -1.1f ? -1 : 0; };
    auto zero = [](float v) { return std::fabs(v) < 1e-4f; };
    const int ex = unit(m.a), ey = unit(m.b), dx = unit(-m.c), dy = unit(-m.d);
    const bool upright =
        ((ex != 0 && zero(m.b) && dy != 0 && zero(m.c)) || (ey != 0 && zero(m.a) && dx != 0 && zero(m.d))) &&
        ex * dy - ey * dx == 1;  // turned, not mirrored
    constexpr int kSteps = GlyphAtlas::kSubpixelSteps;

    // (ix, iy): the pen's whole pixel along the line and across it.
    auto snap = [&](const PlacedGlyph& g, int& ix, int& iy, int& bin) {
        // Each output coordinate from the glyph coordinate that moves it.
        const float ox = (ex != 0 ? m.a * g.x : m.c * g.y) + m.tx, oy = (ey != 0 ? m.b * g.x : m.d * g.y) + m.ty;
        const float px = ex != 0 ? static_cast<float>(ex) * ox : static_cast<float>(ey) * oy;
        const float py = dy != 0 ? static_cast<float>(dy) * oy : static_cast<float>(dx) * ox;
        float fx = std::floor(px);
        bin = static_cast<int>(std::lround((px - fx) * kSteps));
        ix = static_cast<int>(fx);
        if (bin == kSteps) {
            bin = 0;
            ++ix;
        }
        iy = static_cast<int>(std::lround(py));
    };
    // A point `along` the line and `down` across it -> output pixels.
    auto place = [&](int along, int down, float& x, float& y) {
        x = static_cast<float>(ex * along + dx * down);
        y = static_cast<float>(ey * along + dy * down);
    };

    textPass_ = &p;
    struct Done {
        Pass*& pass;
        ~Done() { pass = nullptr; }
    } done{textPass_};
    // First make sure every glyph is in the atlas; if the atlas had to be
    // cleared half-way, earlier glyphs of this text are gone: go again.
    for (int pass = 0; pass < 2; ++pass) {
        int generation = atlas_.generation();
        for (const PlacedGlyph& g : glyphs_) {
            int ix = 0, iy = 0, bin = 0;
            if (upright) snap(g, ix, iy, bin);
            atlas_.Get(font, g.ref, pixelSize, bin);
        }
        if (atlas_.generation() == generation) break;
    }
    SDL_Texture* tex = atlas_.texture();
    if (!tex) return;
    Use(p, tex);
    ++p.stats.items;
    SDL_Color c = ToSdl(item.color);
    float iw = 1.f / atlas_.width(), ih = 1.f / atlas_.height();
    for (const PlacedGlyph& g : glyphs_) {
        int ix = 0, iy = 0, bin = 0;
        if (upright) snap(g, ix, iy, bin);
        const GlyphAtlas::Entry* e = atlas_.Get(font, g.ref, pixelSize, bin);
        if (!e || e->w == 0) continue;
        float u0 = e->x * iw, v0 = e->y * ih, u1 = (e->x + e->w) * iw, v1 = (e->y + e->h) * ih;
        float p[4][2];
        if (upright) {
            const int a0 = ix + e->x0, d0 = iy + e->y0, a1 = a0 + e->w, d1 = d0 + e->h;
            place(a0, d0, p[0][0], p[0][1]);
            place(a1, d0, p[1][0], p[1][1]);
            place(a1, d1, p[2][0], p[2][1]);
            place(a0, d1, p[3][0], p[3][1]);
        } else {
            float l = g.x + e->x0, r = l + e->w, top = g.y - e->y0, bottom = top - e->h;
            m.Apply(l, top, p[0][0], p[0][1]);
            m.Apply(r, top, p[1][0], p[1][1]);
            m.Apply(r, bottom, p[2][0], p[2][1]);
            m.Apply(l, bottom, p[3][0], p[3][1]);
        }
        const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        int base = static_cast<int>(vertices_.size());
        for (int k = 0; k < 4; ++k) {
            SDL_Vertex o;
            o.position = {p[k][0], p[k][1]};
            o.color = c;
            o.tex_coord = {uv[k][0], uv[k][1]};
            vertices_.push_back(o);
        }
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

}  // namespace topple
