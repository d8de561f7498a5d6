#pragma once
// The 3D view's pixels: a small depth-buffered rasteriser for the projected faces and lines (no Qt).
// Sorting whole faces by one depth cannot be right for a large face beside many small ones (a roof slab
// among the bricks of its walls); a depth per sample is. Opaque faces fill the depth buffer, with their
// edges drawn inside their own pixels, so an edge is hidden exactly where its face is; translucent faces
// follow back to front, blended and hidden behind opaque ones without hiding anything themselves; lines
// last, hidden behind opaque faces. Every window pixel holds kSamples x kSamples samples, averaged by
// Resolve, which smooths the edges. Texts are not drawn here: they stay on top of the picture.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/graph/graph_scene3d.h"

namespace graph {

class DepthRaster
{
public:
    static constexpr int kSamples = 2;

    // A picture of width x height device pixels for a window in which one unit is `pixelRatio` device
    // pixels (the items' coordinates are window units), cleared to the background. Reset keeps the
    // memory of the last picture: a view redrawn again and again does not allocate (and fault in) its
    // buffers anew every time.
    DepthRaster() = default;
    DepthRaster(int width, int height, double pixelRatio, Rgb background) { Reset(width, height, pixelRatio, background); }
    void Reset(int width, int height, double pixelRatio, Rgb background);

    // The faces and lines of Scene3D::Project's items, in their order (back to front); texts are skipped.
    void Draw(const std::vector<DrawItem>& items);

    int Width() const { return w_; }
    int Height() const { return h_; }
    // The device pixels, 0xFFRRGGBB each, row by row: the mean of each pixel's samples. The pixels
    // stay the raster's, valid until its next Resolve or Reset: a window painted again and again
    // does not allocate (and fault in) a picture's worth of memory every time.
    const std::vector<std::uint32_t>& Resolve();

private:
    enum class Mode { Opaque, Blend };
    void FillFace(const DrawItem& it, Mode mode);
    void FillTriangle(const Pt (&p)[3], const double (&z)[3], const bool (&boundary)[3], std::uint32_t colour,
                      std::uint32_t edgeColour, Mode mode);
    void DrawLine(Pt a, Pt b, double za, double zb, std::uint32_t colour);
    // What a triangle's rows need, worked out once per triangle.
    struct Triangle
    {
        int x0 = 0, x1 = -1, y0 = 0, y1 = -1; // the samples of its box
        double sign = 1.0, invArea = 0.0, dzdx = 0.0;
        double dx[3] = {}, invDx[3] = {}, least[3] = {}, reach[3] = {};
        double ax[3] = {}, ay[3] = {}, run[3] = {}, rise[3] = {};
        double z[3] = {};
        std::uint32_t colour = 0, edgeColour = 0;
    };
    template <Mode mode, bool withEdges>
    void FillRows(const Triangle& t);

    // The samples a picture may have written since its Reset, row by row (a box would hold the empty
    // corners between a building and its dimension lines): the next Reset clears only these, and
    // Resolve averages only these (the rest is the background).
    struct Span
    {
        int x0 = 0, x1 = -1; // inclusive; empty while x1 < x0
        bool Empty() const { return x1 < x0; }
    };
    void TouchRow(int y, int x0, int x1)
    {
        Span& s = touched_[static_cast<std::size_t>(y)];
        if (s.Empty())
            s = {x0, x1};
        else
            s.x0 = std::min(s.x0, x0), s.x1 = std::max(s.x1, x1);
        touchedFrom_ = std::min(touchedFrom_, y), touchedTo_ = std::max(touchedTo_, y);
    }

    std::vector<Span> touched_; // per sample row
    int touchedFrom_ = 0, touchedTo_ = -1; // the rows that hold a span
    std::uint32_t background_ = 0;
    int w_ = 0, h_ = 0;      // device pixels
    int sw_ = 0, sh_ = 0;    // samples
    double unit_ = 1.0;      // samples per window unit
    std::vector<std::uint32_t> colour_;
    std::vector<float> depth_; // larger is nearer; -infinity where no opaque face lies
    std::vector<std::uint32_t> pixels_; // what Resolve answers
};

} // namespace graph
