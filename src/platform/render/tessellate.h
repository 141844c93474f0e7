// Turns vector art (shapes.h) into coloured triangles for the renderer.
//
// Every shape becomes a closed counter-clockwise contour (convex ones swept
// into strips, concave ones ear-clipped); an outline is the band between
// the contour and the contour grown by the outline width, drawn first in
// the outline colour; every contour gets a thin antialiasing ring whose
// outer vertices are transparent. The ring's width is given in output
// pixels, not local units: each vertex carries an offset direction that the
// renderer scales by "local units per output pixel" at draw time, so one
// cached mesh stays one pixel soft at any zoom. Each fill is also recorded
// as its contour (MeshFill), for renderers that fill by rows. Pure C++: no
// SDL here.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/shapes.h"

namespace topple {

struct MeshVertex {
    float x = 0, y = 0;    // local position
    float ox = 0, oy = 0;  // moved by (ox, oy) x local units per output pixel
    uint16_t color = 0;    // in its mesh's colours (a sprite has few)
};

// A shape's fill: one colour inside a closed contour (convex or concave),
// whose vertices [firstVertex, firstVertex + vertexCount) run around its
// solid part (inside the soft edge, which is drawn by later triangles).
// The triangles indices [firstIndex, firstIndex + indexCount) cover exactly
// that contour; a renderer may fill the contour itself instead.
struct MeshFill {
    int firstVertex = 0, vertexCount = 0;
    int firstIndex = 0, indexCount = 0;
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;  // triangles, drawn in order (back to front)
    // The same indices in 16 bits once Compact() has moved them there (a
    // mesh of at most 65,536 vertices: every sprite of the game; a larger
    // one keeps `indices`). The meshes kept for the game are compacted.
    std::vector<uint16_t> shortIndices;
    std::vector<MeshFill> fills;  // in drawing order
    // Every colour the vertices have, each once: meshes are kept for the
    // whole game, and a vertex holding its colour would be a third larger.
    std::vector<Color> colors;

    const Color& ColorOf(const MeshVertex& v) const { return colors[v.color]; }
    // The index of a colour, added if new (bit for bit).
    uint16_t ColorIndex(const Color& c);
    // Indices in 16 bits where they fit, and no spare room in the arrays.
    void Compact();
    std::size_t IndexCount() const { return shortIndices.empty() ? indices.size() : shortIndices.size(); }
    // Calls f(first index, count) on the indices in the form they are kept.
    template <typename F>
    void WithIndices(F&& f) const {
        if (shortIndices.empty())
            f(indices.data(), indices.size());
        else
            f(shortIndices.data(), shortIndices.size());
    }
};

struct TessellationOptions {
    // How many output pixels one local unit spans; only decides how many
    // segments curves get (finer for shapes that are large on screen).
    float pixelsPerUnit = 1;
    // Width of the antialiasing ring in output pixels (0 = hard edges). Half
    // of it lies inside the shape's edge, half outside.
    float featherPixels = 1;
};

// Ear-clipping triangulation of a simple polygon (convex or concave, either
// winding). Appends triangles as indices into `polygon` (offset by `base`).
// Returns false (and appends what it could) for a polygon that is not simple.
bool TriangulatePolygon(const std::vector<Point>& polygon, std::vector<int>& indices,
                        int base = 0);

// Segments of a full circle of the given on-screen radius (pixels) so that
// the chord error stays below a fifth of a pixel.
int CircleSegments(float radiusPixels);

// Signed area (counter-clockwise positive).
float PolygonArea(const std::vector<Point>& polygon);

// Appends one shape (outline first, then fill) to `out`.
void TessellateShape(const Shape& shape, const TessellationOptions& options, Mesh& out);
Mesh TessellateSprite(const SpriteArt& art, const TessellationOptions& options);

// Scan conversion for renderers that fill by rows (SDL's software one).
struct PixelPoint {
    int x = 0, y = 0;
};
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Appends, as rects, the pixels of `clip` whose centres lie inside the
// polygon (corners on whole pixels; either winding, nonzero rule). A
// centre exactly on an edge belongs to the side the edge has on its right
// in the picture (the top-left rule of triangle rasterisers), so polygons
// and triangles sharing an edge neither overlap nor leave a gap. Rows
// with the same span are merged into one rect. Cost: one span per row
// and edge crossing, whatever the polygon's angle.
void PolygonPixelRects(const PixelPoint* points, int count, PixelRect clip, std::vector<PixelRect>& out);
// The same for a triangle (PolygonPixelRects with three points uses it):
// the same rects, found faster.
void TrianglePixelRects(const PixelPoint* points, PixelRect clip, std::vector<PixelRect>& out);

// Meshes per sprite name, made once per detail level (a power of two of
// pixels per unit) and kept. Clear() after replacing art in the library.
class TessellationCache {
public:
    explicit TessellationCache(const ArtLibrary& library = ArtLibrary::Get(),
                               float featherPixels = 1)
        : library_(library), featherPixels_(featherPixels) {}

    // nullptr if the library has no sprite of that name.
    const Mesh* Get(const std::string& name, float pixelsPerUnit);
    void Clear() {
        meshes_.clear();
        ++generation_;
    }
    // Changes with every Clear(): what was drawn from older meshes is stale.
    int generation() const { return generation_; }
    float featherPixels() const { return featherPixels_; }
    void SetFeatherPixels(float px) {
        featherPixels_ = px;
        Clear();
    }

    // Detail level used for a given on-screen scale.
    static int LevelFor(float pixelsPerUnit);

private:
    const ArtLibrary& library_;
    float featherPixels_;
    int generation_ = 0;
    std::unordered_map<std::string, std::map<int, std::unique_ptr<Mesh>>> meshes_;
};

}  // namespace topple
