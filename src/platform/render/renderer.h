// Draws a DrawList with an SDL_Renderer: a window's renderer or a software
// renderer on a surface (screenshots). The 720 x 1280 canvas area is fitted
// inside the output and centred, and the scene is drawn over the whole
// game's screen around it (ScreenFit, screen.h); an output beyond the
// game's shapes shows a plain border in the scene's clear colour. Sprites are cached triangle meshes sent with
// SDL_RenderGeometry, rects are two triangles, texts come from a glyph atlas
// rasterised at the output's pixel size. On SDL's software renderer, fills
// and rects go as rows of filled rects instead (see renderer.cpp).
//
// Use:
//   FontLibrary::Get().LoadFromAssets(FindAssetsDir(argv[0], TOPPLE_SOURCE_DIR));
//   Renderer renderer(sdlRenderer);          // once, after the SDL_Renderer
//   each frame: renderer.Draw(list, outW, outH); SDL_RenderPresent(sdlRenderer);
//   input: CanvasFromPixel(px, py, outW, outH, cx, cy)
// outW/outH are the renderer's output size in pixels (SDL_GetRendererOutputSize;
// on high-DPI screens that is larger than the window size in points).
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/picture.h"
#include "platform/render/draw_list.h"
#include "platform/render/font.h"
#include "platform/render/tessellate.h"
#include "platform/screen.h"

namespace topple {

// The canvas point under the centre of output pixel (px, py), for touches
// and clicks. False when the pixel is in the border beyond the game's screen.
bool CanvasFromPixel(int px, int py, int outW, int outH, float& cx, float& cy);

struct RenderStats {
    int items = 0;        // items drawn (not skipped)
    int triangles = 0;
    int rects = 0;  // filled rects (software renderers)
    int geometryCalls = 0;
};

class Renderer {
public:
    // `regular`/`bold`: fonts for texts; nullptr uses FontLibrary::Get().
    explicit Renderer(SDL_Renderer* renderer, const Font* regular = nullptr,
                      const Font* bold = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the whole frame (background, items). Does not
    // present. outW/outH: output size in pixels.
    void Draw(const DrawList& list, int outW, int outH);
    // Same, asking the renderer for its output size.
    void Draw(const DrawList& list);

    const ScreenFit& fit() const { return lb_; }
    const RenderStats& stats() const { return stats_; }
    TessellationCache& meshes() { return meshes_; }
    GlyphAtlas& atlas() { return atlas_; }
    SDL_Renderer* sdl() const { return sdl_; }

private:
    void DrawSprite(const DrawItem& item);
    void DrawRect(const DrawItem& item);
    void DrawText(const DrawItem& item);
    void DrawPicture(const DrawItem& item);
    // The texture of a run-time picture, made when first drawn; textures of
    // pictures nobody holds any more are freed at the start of a frame.
    SDL_Texture* PictureTexture(const std::shared_ptr<const Picture>& picture);
    void Use(SDL_Texture* texture, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    void Submit();
    // Untextured triangles indexing mapped_.
    void AddTriangles(const int* idx, size_t count);
    // Software renderers (see renderer.cpp).
    void SnapToPixels();
    void DrawSoftwareMesh(const Mesh& mesh);
    void AddSoftwareTriangles(const int* idx, size_t count);
    void AddSoftwarePolygon(int first, int count);
    void AddSoftwareTriangleRows(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
    void AddSoftEdgeTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float area);
    void FlushSoftEdge();
    void AddRect(const SDL_Rect& r, SDL_Color c);
    const Font& FontFor(bool bold) const;

    SDL_Renderer* sdl_;
    const Font* regular_;
    const Font* bold_;
    TessellationCache meshes_;
    GlyphAtlas atlas_;
    ScreenFit lb_;
    RenderStats stats_;

    // SDL's software renderer (screenshots, software windows) needs its own
    // path; see AddSoftwareTriangles.
    bool software_ = false;

    // The batch being built, reused from frame to frame: either geometry
    // with one texture (or none) and one blend mode, or filled rects of one
    // colour (software renderers only).
    SDL_Texture* batchTexture_ = nullptr;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_Rect> rects_;
    SDL_Color rectColor_{0, 0, 0, 0};
    std::vector<SDL_Vertex> mapped_;  // one item's vertices in output pixels
    SDL_Rect viewport_{0, 0, 0, 0};
    std::vector<PixelPoint> polygon_;
    std::vector<PixelRect> spans_;
    // Soft-edge pixels waiting to be drawn, by alpha step (software only).
    static constexpr int kSoftEdgeLevels = 16;
    std::vector<SDL_Rect> softEdge_[kSoftEdgeLevels];
    SDL_Color softEdgeColor_{0, 0, 0, 0};
    bool softEdgeUsed_ = false;
    std::vector<PlacedGlyph> glyphs_;
    struct PictureEntry {
        std::weak_ptr<const Picture> picture;
        SDL_Texture* texture = nullptr;
    };
    std::unordered_map<uint64_t, PictureEntry> pictures_;
    std::unordered_set<std::string> reportedMissing_;  // sprites without art, logged once
    bool reportedNoFont_ = false;
};

}  // namespace topple
