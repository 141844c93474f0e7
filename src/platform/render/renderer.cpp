#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>

namespace topple {

namespace {

constexpr int kMaxGlyphPixels = 256;  // bigger text is drawn from scaled bitmaps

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

PixelMap MapFor(const Affine& xf, const Letterbox& lb, float localScale = 1) {
    float s = lb.scale;
    return {s * xf.a * localScale,
            -s * xf.b * localScale,
            s * xf.c * localScale,
            -s * xf.d * localScale,
            lb.x + (xf.tx + kCanvasWidth / 2) * s,
            lb.y + (kCanvasHeight / 2 - xf.ty) * s};
}

float ScaleOf(const Affine& xf) { return std::sqrt(std::fabs(xf.a * xf.d - xf.b * xf.c)); }

}  // namespace

Letterbox Letterbox::For(int outW, int outH) {
    Letterbox lb;
    lb.outW = outW;
    lb.outH = outH;
    if (outW <= 0 || outH <= 0) {
        lb.scale = 0;
        return lb;
    }
    lb.scale = std::min(outW / kCanvasWidth, outH / kCanvasHeight);
    lb.w = kCanvasWidth * lb.scale;
    lb.h = kCanvasHeight * lb.scale;
    // Whole-pixel offsets keep the canvas on the pixel grid.
    lb.x = std::round((outW - lb.w) / 2);
    lb.y = std::round((outH - lb.h) / 2);
    return lb;
}

void Letterbox::CanvasToPixel(float cx, float cy, float& px, float& py) const {
    px = x + (cx + kCanvasWidth / 2) * scale;
    py = y + (kCanvasHeight / 2 - cy) * scale;
}

bool Letterbox::PixelToCanvas(float px, float py, float& cx, float& cy) const {
    if (scale <= 0) {
        cx = cy = 0;
        return false;
    }
    cx = (px - x) / scale - kCanvasWidth / 2;
    cy = kCanvasHeight / 2 - (py - y) / scale;
    return px >= x && px < x + w && py >= y && py < y + h;
}

SDL_Rect Letterbox::Viewport() const {
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    int iw = std::min(static_cast<int>(std::lround(w)), outW - ix);
    int ih = std::min(static_cast<int>(std::lround(h)), outH - iy);
    return {ix, iy, std::max(iw, 0), std::max(ih, 0)};
}

bool CanvasFromPixel(int px, int py, int outW, int outH, float& cx, float& cy) {
    return Letterbox::For(outW, outH).PixelToCanvas(px + 0.5f, py + 0.5f, cx, cy);
}

Renderer::Renderer(SDL_Renderer* renderer, const Font* regular, const Font* bold)
    : sdl_(renderer), regular_(regular), bold_(bold), atlas_(renderer) {
    atlas_.SetBeforeChange([this] { Submit(); });
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    vertices_.reserve(1 << 14);
    indices_.reserve(1 << 15);
}

Renderer::~Renderer() = default;

const Font& Renderer::FontFor(bool bold) const {
    if (!regular_) return FontLibrary::Get().For(bold);
    return bold && bold_ && bold_->loaded() ? *bold_ : *regular_;
}

void Renderer::Draw(const DrawList& list) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    Draw(list, w, h);
}

void Renderer::Draw(const DrawList& list, int outW, int outH) {
    stats_ = {};
    lb_ = Letterbox::For(outW, outH);
    SDL_RenderSetViewport(sdl_, nullptr);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SetDrawColor(sdl_, bars_);
    SDL_RenderClear(sdl_);
    if (lb_.scale <= 0) return;
    SDL_Rect vp = lb_.Viewport();
    SDL_RenderSetClipRect(sdl_, &vp);
    SetDrawColor(sdl_, list.clear);
    SDL_RenderFillRect(sdl_, &vp);

    batchTexture_ = nullptr;
    batchBlend_ = SDL_BLENDMODE_BLEND;
    vertices_.clear();
    indices_.clear();
    for (const DrawItem& item : list.items) {
        if (!(item.color.a > 0)) continue;
        // Queued triangles refer to vertices by index; once they are sent
        // the vertex array can start over.
        if (indices_.empty()) vertices_.clear();
        switch (item.kind) {
        case DrawItem::Kind::Sprite: DrawSprite(item); break;
        case DrawItem::Kind::Rect: DrawRect(item); break;
        case DrawItem::Kind::Text: DrawText(item); break;
        }
    }
    Submit();
    SDL_RenderSetClipRect(sdl_, nullptr);
}

void Renderer::Use(SDL_Texture* texture, SDL_BlendMode blend) {
    if (texture == batchTexture_ && blend == batchBlend_) return;
    Submit();
    batchTexture_ = texture;
    batchBlend_ = blend;
}

void Renderer::Submit() {
    if (indices_.empty()) return;
    if (batchTexture_) {
        atlas_.Upload();
    } else {
        SDL_SetRenderDrawBlendMode(sdl_, batchBlend_);
    }
    SDL_RenderGeometry(sdl_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    ++stats_.geometryCalls;
    stats_.triangles += static_cast<int>(indices_.size() / 3);
    indices_.clear();
}

// Untextured triangles whose vertices start at `base`.
void Renderer::AddTriangles(const int* idx, size_t count, int base) {
    if (!software_) {
        Use(nullptr);
        for (size_t i = 0; i < count; ++i) indices_.push_back(base + idx[i]);
        return;
    }
    for (size_t i = 0; i + 2 < count; i += 3) {
        int a = base + idx[i], b = base + idx[i + 1], c = base + idx[i + 2];
        bool opaque = vertices_[a].color.a == 255 && vertices_[b].color.a == 255 &&
                      vertices_[c].color.a == 255;
        Use(nullptr, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        indices_.insert(indices_.end(), {a, b, c});
    }
}

void Renderer::DrawSprite(const DrawItem& item) {
    float ppu = lb_.scale * ScaleOf(item.xf);
    if (!(ppu > 1e-4f)) return;
    const Mesh* mesh = meshes_.Get(item.sprite, ppu);
    if (!mesh) {
        if (reportedMissing_.insert(item.sprite).second) {
            SDL_Log("no art for sprite \"%s\"", item.sprite.c_str());
        }
        return;
    }
    ++stats_.items;
    PixelMap m = MapFor(item.xf, lb_);
    float perPixel = 1 / ppu;  // local units per output pixel, for the feather ring
    float flip = item.flipX ? -1.f : 1.f;
    const Color& t = item.color;
    int base = static_cast<int>(vertices_.size());
    for (const MeshVertex& v : mesh->vertices) {
        SDL_Vertex o;
        float lx = flip * (v.x + v.ox * perPixel), ly = v.y + v.oy * perPixel;
        m.Apply(lx, ly, o.position.x, o.position.y);
        o.color = {ToByte(v.color.r * t.r), ToByte(v.color.g * t.g), ToByte(v.color.b * t.b),
                   ToByte(v.color.a * t.a)};
        o.tex_coord = {0, 0};
        vertices_.push_back(o);
    }
    AddTriangles(mesh->indices.data(), mesh->indices.size(), base);
}

void Renderer::DrawRect(const DrawItem& item) {
    if (!(item.w > 0 && item.h > 0)) return;
    ++stats_.items;
    PixelMap m = MapFor(item.xf, lb_);
    SDL_Color c = ToSdl(item.color);
    if (software_ && m.b == 0 && m.c == 0) {
        Submit();
        float x0 = m.tx - std::fabs(m.a) * item.w / 2, y0 = m.ty - std::fabs(m.d) * item.h / 2;
        SDL_FRect r{x0, y0, std::fabs(m.a) * item.w, std::fabs(m.d) * item.h};
        SDL_SetRenderDrawBlendMode(sdl_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(sdl_, &r);
        return;
    }
    int base = static_cast<int>(vertices_.size());
    const float hw = item.w / 2, hh = item.h / 2;
    const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (const auto& p : corners) {
        SDL_Vertex o;
        m.Apply(p[0], p[1], o.position.x, o.position.y);
        o.color = c;
        o.tex_coord = {0, 0};
        vertices_.push_back(o);
    }
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(kQuad, 6, base);
}

void Renderer::DrawText(const DrawItem& item) {
    if (item.text.empty() || !(item.fontSize > 0)) return;
    const Font& font = FontFor(item.bold);
    if (!font.loaded()) {
        if (!reportedNoFont_) SDL_Log("no font loaded: texts are not drawn");
        reportedNoFont_ = true;
        return;
    }
    float ideal = item.fontSize * lb_.scale * ScaleOf(item.xf);
    if (ideal < 1) return;
    int pixelSize = std::min(static_cast<int>(std::lround(ideal)), kMaxGlyphPixels);
    glyphs_.clear();
    font.Layout(item.text, static_cast<float>(pixelSize), item.align, item.lineSpacing, &glyphs_);
    if (glyphs_.empty()) return;
    // Layout units are pixels of the rasterised size, y up.
    PixelMap m = MapFor(item.xf, lb_, item.fontSize / pixelSize);
    bool upright = std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f && m.a > 0.9f && m.a < 1.1f &&
                   -m.d > 0.9f && -m.d < 1.1f;
    constexpr int kSteps = GlyphAtlas::kSubpixelSteps;

    // Upright text is placed on whole pixels (with a quarter-pixel
    // horizontal shift baked into the bitmap) so glyphs map texel-exact.
    auto snap = [&](const PlacedGlyph& g, int& ix, int& iy, int& bin) {
        float px = m.a * g.x + m.tx, py = m.d * g.y + m.ty;
        float fx = std::floor(px);
        bin = static_cast<int>(std::lround((px - fx) * kSteps));
        ix = static_cast<int>(fx);
        if (bin == kSteps) {
            bin = 0;
            ++ix;
        }
        iy = static_cast<int>(std::lround(py));
    };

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
    Use(tex);
    ++stats_.items;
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
            float x0 = static_cast<float>(ix + e->x0), y0 = static_cast<float>(iy + e->y0);
            float x1 = x0 + e->w, y1 = y0 + e->h;
            p[0][0] = x0, p[0][1] = y0;
            p[1][0] = x1, p[1][1] = y0;
            p[2][0] = x1, p[2][1] = y1;
            p[3][0] = x0, p[3][1] = y1;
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
