// Draws a DrawList with an SDL_Renderer: a window's renderer or a software
// renderer on a surface (screenshots). The 720 x 1280 canvas area is fitted
// inside the output and centred, and the scene is drawn over the whole
// game's screen around it (ScreenFit, screen.h); an output beyond the
// game's shapes shows a plain border in the scene's clear colour. Sprites are cached triangle meshes sent with
// SDL_RenderGeometry, rects are two triangles, texts come from a glyph atlas
// rasterised at the output's pixel size. On SDL's software renderer, fills
// and rects go as rows of filled rects instead (see renderer.cpp).
//
// What does not change is not drawn again. Every item is compared, field by
// field, with the last frame's; a run of items unchanged for
// kSettledFrames frames is kept:
//  - the run at the very back (the backdrop, the stage, still panels) is
//    drawn once onto an opaque texture of the output's size, cleared in the
//    scene's colour, and copied over the whole output each frame instead of
//    the clear;
//  - a run further up is kept as the draw calls it made (rows of rects,
//    triangles in output pixels) and those calls are sent again.
// A kept run is used only while its items are the same in every field, at
// the same output size, with the same meshes and (for texts) the same glyph
// atlas; otherwise it is drawn afresh. So a kept run shows exactly what
// drawing its items would: never an old picture.
//
// Use:
//   FontLibrary::Get().LoadFromAssets(FindAssetsDir(argv[0], TOPPLE_SOURCE_DIR));
//   Renderer renderer(sdlRenderer);          // once, after the SDL_Renderer
//   each frame: renderer.Draw(list, outW, outH); SDL_RenderPresent(sdlRenderer);
//   input: CanvasFromPixel(px, py, outW, outH, cx, cy)
// A picture turned a quarter on its output (ScreenTurn, the two-player
// match on a landscape phone) is drawn through the same fit turned: every
// pixel box, kept run and changed area is the output's own.
// outW/outH are the renderer's output size in pixels (SDL_GetRendererOutputSize;
// on high-DPI screens that is larger than the window size in points).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/picture.h"
#include "platform/render/area_plan.h"
#include "platform/render/draw_list.h"
#include "platform/render/font.h"
#include "platform/render/frame_diff.h"
#include "platform/render/tessellate.h"
#include "platform/render/tile_areas.h"
#include "platform/screen.h"

namespace topple {

// The canvas point under the centre of output pixel (px, py), for touches
// and clicks, on an output the picture is drawn on with `turn`. False when
// the pixel is in the border beyond the game's screen.
bool CanvasFromPixel(int px, int py, int outW, int outH, float& cx, float& cy, ScreenTurn turn = ScreenTurn::None);

// An SDL texture with one owner, freed with it.
struct TextureFree {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
using TextureHandle = std::unique_ptr<SDL_Texture, TextureFree>;

struct RenderStats {
    int items = 0;        // items drawn (not skipped)
    int triangles = 0;
    int rects = 0;  // filled rects (software renderers)
    int geometryCalls = 0;
    int cachedItems = 0;    // items shown from a kept run, not drawn again
    int layersRedrawn = 0;  // runs drawn afresh to be kept
    bool baseLayer = false;  // the frame began with the kept backdrop texture
    bool wholePicture = true;  // false: only the changed area was drawn (or none)
    int changedPixels = 0;     // pixels of the area drawn again
    int occludedPixels = 0;    // changed pixels left alone: under a still opaque item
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
    // present. outW/outH: output size in pixels; `turn`: the picture
    // turned a quarter on it (ScreenFit).
    void Draw(const DrawList& list, int outW, int outH, ScreenTurn turn = ScreenTurn::None);
    // Same, asking the renderer for its output size.
    void Draw(const DrawList& list);

    // Keeping unchanged runs (on by default). Off: every item is drawn every
    // frame, and everything kept is let go.
    void SetLayerCaching(bool on);
    bool layerCaching() const { return caching_; }
    // The pixel format of the output, for the kept backdrop's texture (the
    // same format blends the same). Found for windows; a software renderer
    // on a surface of its own should be told its surface's.
    void SetOutputFormat(Uint32 format);
    // The surface a software renderer of our own draws into (a window's is
    // found by itself). With it, the kept backdrop is held as rows of runs
    // of one colour, read from the output once drawn there, instead of in a
    // texture of the output's size (vector art has long runs: a tenth of
    // the memory or less), and written back into the surface each frame.
    void SetOutputSurface(SDL_Surface* surface);
    // Lets go of every kept run and sprite texture (the output lost its
    // textures' pixels).
    void DropLayers();
    // The output keeps its pixels from one frame to the next (a software
    // renderer's surface; a WebGL canvas that preserves its drawing buffer).
    // Then only the part of the picture where items changed (where each
    // changed, new or gone item was and is, whole pixels with a margin) is
    // drawn again, clipped to it; the rest of the last picture stays (on
    // SDL's software renderer: the tiles those places touch, tile_areas.h,
    // in one pass over the items, nothing drawn outside them). The
    // whole picture is drawn on the first frame, after a change of size or
    // scene colour, items in another order, or RedrawAll(); after a new
    // backdrop, also where an item went into it or out of it.
    void SetOutputKeepsPixels(bool on);
    // The next frame is drawn whole (the output lost its picture).
    void RedrawAll() { pictureValid_ = false; }
    // Draws as on an accelerated renderer (triangles, sprites from
    // textures where the renderer can, changed areas as clipped passes),
    // even on SDL's software renderer: for tests of those paths.
    void UseAcceleratedPaths() {
        software_ = false;
        DropLayers();
    }
    // Frames an item must stay the same before it joins a kept run.
    static constexpr int kSettledFrames = FrameDiff::kSettledFrames;

    const ScreenFit& fit() const { return lb_; }
    const RenderStats& stats() const { return stats_; }
    TessellationCache& meshes() { return meshes_; }
    GlyphAtlas& atlas() { return atlas_; }
    SDL_Renderer* sdl() const { return sdl_; }

private:
    // One call of the renderer, as kept for a run: filled rects of one
    // colour, or triangles with one texture (or none) and blend mode.
    // A kept filled rect: half an SDL_Rect (kept runs of a busy screen
    // hold tens of thousands, mostly one pixel row each).
    struct PackedRect {
        int16_t x, y, w, h;
        static bool Fits(const SDL_Rect& r) {
            auto in = [](int v) { return v >= INT16_MIN && v <= INT16_MAX; };
            return in(r.x) && in(r.y) && in(r.w) && in(r.h);
        }
    };
    struct Batch {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Color color{0, 0, 0, 0};
        std::vector<PackedRect> rects;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        SDL_Rect bounds{0, 0, 0, 0};  // the output pixels it may touch
    };
    // A kept run. Its batches name the textures they were drawn with
    // (glyph atlas, sprite textures, pictures), kept by their owners: a run
    // is let go before the atlas changes and when the sprite-texture pool
    // moves on (its generation), and is sent again only while both are of
    // the generation it was drawn in (pictures stay while its items hold
    // them).
    struct Layer {
        std::vector<DrawItem> items;
        std::vector<Batch> batches;
        int atlasGeneration = 0;
        uint64_t spriteGeneration = 0;
        bool used = false;
    };
    // Where a pass's calls go: sent to SDL (SendSink), sent and kept as a
    // run's batches (RecordSink), or only measured (MeasureSink).
    class Sink {
    public:
        virtual ~Sink() = default;
        // Filled rects of one colour.
        virtual void Rects(const std::vector<SDL_Rect>& rects, SDL_Color color) = 0;
        // Triangles with one texture (or none) and blend mode.
        virtual void Triangles(SDL_Texture* texture, SDL_BlendMode blend, const std::vector<SDL_Vertex>& vertices,
                               const std::vector<int>& indices) = 0;
        // The box a measuring sink grows, else nullptr.
        virtual PixelBox* measured() { return nullptr; }
    };
    class SendSink;
    class RecordSink;
    class MeasureSink;
    // One drawing of items: where its calls go, where the canvas lies in
    // the pixels drawn into, the rect it may draw in, what it counts.
    struct Pass {
        Sink& sink;
        ScreenFit fit;
        SDL_Rect clip;
        RenderStats& stats;
        bool spritesAsShapes = false;  // never from a sprite's texture (the kept backdrop)
    };
    PixelBox MeasureItem(const DrawItem& item);
    // The areas to draw again, areas_ (none: nothing changed); false: the
    // whole picture. `first`: the items the kept backdrop shows this frame.
    bool ChangedArea(const DrawList& list, size_t first);
    bool ChangedTiles();
    // Where only the changed areas are drawn again on an accelerated
    // renderer, a still item that hides what lies under it (opaque there
    // in both pictures) keeps those pixels: a change below it is not drawn
    // again inside its opaque core. The core, in output pixels, is found
    // once per item: the item drawn alone on black and on white by this
    // renderer, the largest rect of pixels the same in both, less
    // kCoreMargin on every side (a pixel's place on the grid, rounding).
    PixelBox OpaqueCore(const DrawItem& item, const PixelBox& bounds);
    // The core of item `index` if known; found now if `mayMake` (and none
    // was found yet this frame).
    const PixelBox* CoreOf(const DrawList& list, size_t index, bool mayMake);
    // The items from `first` up, runs kept or sent again (whole pictures,
    // and software renderers' changed areas).
    // `clipped`: each still item's calls clipped to the changed areas.
    void DrawItems(const DrawList& list, size_t first, bool keep, bool clipped = false);
    // Software renderers: the changed areas made again from the backdrop
    // in one pass over the items, each still one's calls clipped to the areas.
    void DrawInAreas(const DrawList& list, size_t first);
    // Sends rects and triangles, clipped to the areas if `clipped`.
    void FillRects(const SDL_Rect* rects, int count, RenderStats& stats, bool clipped);
    void SendGeometry(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const int* indices, int count,
                      RenderStats& stats, bool clipped);
    // The one way an item is drawn, whatever the pass's sink.
    void DrawOne(Pass& p, const DrawItem& item);
    void EndFrame();
    // The kept backdrop: how many items at the back it shows (0: none, the
    // output is cleared instead).
    size_t DrawBase(const DrawList& list, int outW, int outH);
    // Clears to the scene's colour and draws items[0, settled) as they are.
    void PaintBase(const DrawList& list, size_t settled);
    void CopyBase(const SDL_Rect* clip);
    void ReleaseScratch();
    // The software output's surface when the backdrop can be kept as runs
    // (its size is the output's, 4 bytes a pixel), else nullptr.
    SDL_Surface* RunsSurface(int outW, int outH) const;
    // The output's pixels as runs (baseRuns_), and back into the surface.
    void KeepBaseRuns(SDL_Surface* surface);
    void WriteBaseRuns(SDL_Surface* surface, const SDL_Rect* clip);
    // The settled run items[first, last): sent again or drawn and kept.
    void DrawRun(SendSink& send, Pass& p, const DrawList& list, size_t first, size_t last);
    void Replay(const Layer& layer, bool clipped);
    bool SameItems(const std::vector<DrawItem>& kept, const DrawList& list, size_t first) const;

    struct SpriteTexture {
        std::string sprite;
        int level = 0;
        float whiten = 0;  // DrawItem::whiten, drawn in
        TextureHandle texture;  // none: drawn as triangles
        float left = 0, right = 0, top = 0, bottom = 0;  // the texture's rect, local units
        uint64_t lastUsed = 0;  // frame
    };
    bool DrawSpriteTexture(Pass& p, const DrawItem& item, float ppu);
    // Drawn in a pass of its own, after what `outer` has queued.
    void MakeSpriteTexture(Pass& outer, SpriteTexture& out, float ppu);
    void DropSpriteTextures();
    // Sprite textures were freed: kept runs drawn with the pool as it was
    // are not sent again, and let go now.
    void NextSpriteGeneration();

    void DrawSprite(Pass& p, const DrawItem& item);
    void DrawRect(Pass& p, const DrawItem& item);
    void DrawText(Pass& p, const DrawItem& item);
    void DrawPicture(Pass& p, const DrawItem& item);
    // The texture of a run-time picture, made when first drawn; textures of
    // pictures nobody holds any more are freed at the start of a frame.
    // `level` 0 is the picture, i its level smaller[i - 1].
    SDL_Texture* PictureTexture(const std::shared_ptr<const Picture>& picture, size_t level);
    void Use(Pass& p, SDL_Texture* texture, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    // Hands the batch being built to the pass's sink.
    void Submit(Pass& p);
    // Counts what a call added to SDL's queue; runs the queue past a limit.
    void Queued(size_t bytes);
    static constexpr size_t kRectsPerCall = 4096;
    static constexpr size_t kMaxQueuedBytes = 128 * 1024;
    size_t queuedBytes_ = 0;
    // Untextured triangles indexing mapped_.
    template <typename Index>
    void AddTriangles(Pass& p, const Index* idx, size_t count);
    // Software renderers (see renderer.cpp).
    void SnapToPixels();
    void DrawSoftwareMesh(Pass& p, const Mesh& mesh);
    template <typename Index>
    void AddSoftwareTriangles(Pass& p, const Index* idx, size_t count);
    void AddSoftwarePolygon(Pass& p, int first, int count);
    void AddSoftwareTriangleRows(Pass& p, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
    void AddSoftEdgeTriangle(Pass& p, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float area);
    void FlushSoftEdge(Pass& p);
    void AddRect(Pass& p, const SDL_Rect& r, SDL_Color c);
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
    SDL_Rect viewport_{0, 0, 0, 0};  // where this frame draws
    std::vector<PixelPoint> polygon_;
    std::vector<PixelRect> spans_;
    // Soft-edge pixels waiting to be drawn, by alpha step (software only).
    static constexpr int kSoftEdgeLevels = 16;
    std::vector<SDL_Rect> softEdge_[kSoftEdgeLevels];
    SDL_Color softEdgeColor_{0, 0, 0, 0};
    bool softEdgeUsed_ = false;
    std::vector<PlacedGlyph> glyphs_;
    // A picture's textures: [0] the picture, [i] its level smaller[i - 1],
    // each made when first drawn (null when it could not be).
    struct PictureEntry {
        std::weak_ptr<const Picture> picture;
        std::vector<TextureHandle> textures;
        std::vector<bool> tried;
    };
    std::unordered_map<uint64_t, PictureEntry> pictures_;

    // Kept runs (see the top of this file).
    bool caching_ = true;
    bool targets_ = false;  // the renderer can draw into textures
    Uint32 layerFormat_ = SDL_PIXELFORMAT_ARGB8888;
    int layerW_ = 0, layerH_ = 0, layerMeshGeneration_ = 0;
    ScreenTurn layerTurn_ = ScreenTurn::None;
    // This frame's items against the last's (ages, matches, bounds).
    FrameDiff diff_;
    TextureHandle baseTexture_;
    SDL_Surface* outputSurface_ = nullptr;
    // The backdrop as runs: row y's are baseRuns_[baseRowStart_[y],
    // baseRowStart_[y + 1]), each `length` pixels of one value.
    struct Run {
        uint32_t pixel;
        uint32_t length;
    };
    std::vector<Run> baseRuns_;
    std::vector<uint32_t> baseRowStart_;
    bool baseAsRuns_ = false;  // the kept backdrop is baseRuns_, not baseTexture_
    int baseW_ = 0, baseH_ = 0;
    bool baseValid_ = false;
    Color baseClear_;
    std::vector<DrawItem> baseItems_;
    std::unordered_multimap<uint64_t, Layer> layers_;  // by the hash of their items
    // Drawing only what changed (SetOutputKeepsPixels).
    bool keepsPixels_ = false;
    bool pictureValid_ = false;  // the output shows the last frame, drawn by us
    Color pictureClear_;
    size_t pictureBase_ = 0;  // the items the kept backdrop showed in that picture
    std::vector<ChangedBox> changes_;
    std::vector<SDL_Rect> areas_;
    AreaPlanner planner_;  // the changed boxes, less occluders' cores
    struct Core {
        DrawItem item;
        PixelBox core;  // empty: none worth keeping
        bool used = false;
    };
    std::unordered_multimap<uint64_t, Core> cores_;  // by the item's hash
    std::vector<Occluder> occluders_;
    int coresMade_ = 0;  // this frame
    static constexpr int kCoreMargin = 3;
    static constexpr int64_t kMinCorePixels = 96 * 96;
    TileAreas tiles_;                    // software renderers' changed areas
    std::vector<SDL_Rect> clippedRects_;
    std::vector<PixelRect> pieces_;
    std::vector<int> clippedIndices_;
    Pass* textPass_ = nullptr;  // the pass of the text being drawn: what the atlas sends before it changes
    // Sprites as textures (accelerated renderers), by sprite and size step.
    static constexpr int kSpriteScaleSteps = 16;
    static constexpr size_t kMaxSpriteTextures = 256;
    static constexpr float kMaxSpriteTexturePixels = 1024;
    static constexpr uint64_t kSpriteTextureFrames = 120;  // unused this long: may go
    std::unordered_multimap<uint64_t, SpriteTexture> spriteTextures_;
    bool spriteTexturesFailed_ = false;
    uint64_t spriteGeneration_ = 1;  // moves on whenever a sprite texture is freed
    uint64_t frame_ = 0;

    std::unordered_set<std::string> reportedMissing_;  // sprites without art, reported once each
    bool reportedNoFont_ = false;
};

}  // namespace topple
