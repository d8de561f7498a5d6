#pragma once
// The 3D graph control's scene: faces, lines and texts in world coordinates (y up), expanded at call time
// from sweeps, loads and dimension boxes, plus the camera that projects them. No Qt here.
//
// What the callers rely on:
// - Clear publishes the scene built since the last publish (it is every sketch's last call: a scene
//   left pending collects the next drawing too); a paint or a bitmap export publishes a pending scene
//   as well (PublishPending).
// - CreateObject answers a section handle (>= 1; 0 when refused). SweepSection(from, to, h1, h2): h1 is
//   the section at `to`, h2 the one at `from`; the section frame is w = unit(to - from), v = global +Y
//   made normal to w (global +Z when w is parallel to Y), u = v x w, a section point (a, b) lies at
//   origin + a u + b v. A negative handle draws the sweep smooth (no edges between its side faces).
// - A refused call (bad count, unknown handle, non-finite coordinate) answers false and adds nothing.
// - Attributes: colour 0x00BBGGRR (0x01 top byte: translucent; 0xFE..: the face is not filled), the
//   reflective flag (Lambert shading; otherwise flat colour), font name, size in points, text height.
// - Options (SetOptions a, b, c): a perspective projection, b face edges drawn, c shading on.
// - View parameters round-trip exactly: GetViewParams writes kViewParamCount floats (a version marker,
//   then yaw, pitch in degrees, zoom, pan x, pan y as fractions of the window, perspective 0/1);
//   SetViewParams ignores an array of another length, another marker or non-finite values.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/graph/graph_scene2d.h"

namespace graph {

struct V3
{
    double x = 0.0, y = 0.0, z = 0.0;
    bool operator==(const V3&) const = default;
};

struct Attributes3D
{
    std::int32_t colour = 0;
    bool reflective = true;
    std::string font = "Arial";
    int size = 16;
    double height = 1.0;
};

struct Face3D
{
    std::vector<V3> pts;
    std::int32_t colour = 0;
    bool reflective = true;
    bool edges = true;
    // The outward normal of a face of a closed body (a sweep): faces turned away from the camera are
    // left out, which the depth sort alone gets wrong for concave bodies. Zero: seen from both sides.
    V3 outward;
};

struct Line3D
{
    V3 a, b;
    std::int32_t colour = 0;
};

struct Text3D
{
    V3 at;
    std::string text;
    std::int32_t colour = 0;
    double height = 1.0;
    int size = 16;
    std::string font;
    // A label beside what it labels, on the side where its end meets it: the text ends at `at` (a small
    // gap before it) and stands `line` lines below, so that a label of several lines keeps its lines apart.
    bool endsAtAnchor = false;
    int line = 0;
};

struct SceneData3D
{
    std::vector<Face3D> faces;
    std::vector<Line3D> lines;
    std::vector<Text3D> texts;
    bool empty() const { return faces.empty() && lines.empty() && texts.empty(); }
};

struct Camera
{
    double yaw = -60.0, pitch = 25.0, zoom = 1.0, panX = 0.0, panY = 0.0;
    bool perspective = false;
    bool operator==(const Camera&) const = default;
};

// One thing to draw in window pixels (y down), in painting order.
struct DrawItem
{
    enum class Kind { Face, Line, Text };
    Kind kind = Kind::Face;
    std::vector<Pt> pts; // face corners, line ends, text anchor
    double depth = 0.0;  // the sort key: larger is nearer
    // Per point of a face or line: its depth (larger is nearer) in a measure that varies linearly across
    // the window, so that it can be interpolated over a triangle or along a line in window pixels.
    std::vector<double> z;
    std::vector<std::array<int, 3>> tris; // a face's triangles, corner indices into pts
    Rgb fill;            // shaded face colour, line or text colour
    bool filled = true;
    bool edges = true;
    const Text3D* text = nullptr;
};

// The size in window pixels at which a 3D text is written into a w x h window: three quarters of
// its point size at 96 dpi, and less in a window too small for the labels to stand apart at that
// size (the picture shrinks with the window, so its texts do as well, down to a half).
double TextPixelSize3D(const Text3D& text, int w, int h);

inline constexpr int kViewParamCount = 7;
inline constexpr float kViewParamMarker = 7301.0f;

class Scene3D
{
public:
    void Clear();
    void PublishPending();
    void SetBackColor(std::int32_t colour) { back_ = colour; }
    std::int32_t BackColor() const { return back_; }
    void SetOptions(bool perspective, bool edges, bool shading);
    bool DrawPolyline(int n, const float* xyz);
    bool DrawPolygonPtr(int n, const float* xyz, bool filled);
    int CreateObject(int n, const float* xy);
    bool SweepSection(const float* from, const float* to, int h1, int h2, float reserved);
    bool DrawLineLoad(const float* p1, const float* p2, const float* direction, float arrow, float o1, float o2,
                      int mode, const std::string& text1, const std::string& text2);
    bool DrawPolyLoad(int n, const float* xyz, const float* direction, float arrow, const float* ordinates,
                      const std::string& text);
    void SetAttributes(std::int32_t colour, bool reflective, const std::string& font, int size, double height);
    bool DrawBox(const float* a, const float* b, const float* c, const float* d, const std::string& text);
    bool DrawText3D(const float* at, const std::string& text);
    // A text ending just before `at`, `line` lines below it (see Text3D).
    bool DrawTextEndingAt(const float* at, const std::string& text, int line);
    // A single load: an arrow of the given length along direction ending at the point, its head `arrow`
    // long, the text at its tail.
    bool DrawPointLoad(const float* at, const float* direction, float arrow, float length, const std::string& text);
    // Axis marks at a point: an arrow |size| long along every axis whose direction component is not 0,
    // pointing the way of that component's sign.
    bool DrawAxisSymbol(const float* at, const float* direction, float size);

    int GetViewParamCount() const { return kViewParamCount; }
    void GetViewParams(float* out) const;
    bool SetViewParams(std::span<const float> in);

    Camera& View() { return camera_; }
    const Camera& View() const { return camera_; }
    bool Edges() const { return edges_; }
    bool Shading() const { return shading_; }
    const SceneData3D& Shown() const { return shown_; }
    const SceneData3D& Pending() const { return pending_; }

    // The shown scene projected into a w x h window: faces and lines back to front, texts last. The order
    // is only approximate (one key per face); the depths per point make a depth-buffered picture exact.
    std::vector<DrawItem> Project(int w, int h) const;
    // The same into items, whose entries (and their lists' memory) are reused.
    void Project(int w, int h, std::vector<DrawItem>& items) const;

private:
    struct Section
    {
        int handle = 0;
        std::vector<Pt> outline;
    };

    bool Arrow(V3 tail, V3 tip, double head, V3 side);
    // A face added to the pending scene; its (empty) point list reuses the room of a face of a scene
    // gone, so that a scene drawn again after an edit does not allocate a list per face.
    Face3D& AddFace(std::int32_t colour, bool reflective, bool edges, V3 outward);
    std::vector<V3> SparePoints();
    const Section* FindSection(int handle) const;

    SceneData3D pending_, shown_;
    bool dirty_ = false;
    // The sections of the scene being built, in the order made (sectionCount_ of them are in use; the
    // rest keep their room for the next scene).
    std::vector<Section> sections_;
    std::size_t sectionCount_ = 0;
    std::vector<std::vector<V3>> sparePoints_;
    std::vector<V3> scratch_;
    int nextHandle_ = 1;
    Attributes3D attr_;
    std::int32_t back_ = 0xFFFFFF;
    Camera camera_;
    bool edges_ = true, shading_ = true;
};

// A planar polygon in space as triangles, 9 floats (three corners) each, by ear clipping in the plane
// the polygon spans; empty for fewer than three corners, a non-finite coordinate or no area.
std::vector<float> TriangulatePolygon3D(int n, const float* xyz);

// Triangles (corner indices) covering a planar polygon in space, by ear clipping in its own plane; empty
// for fewer than three corners or no area.
std::vector<std::array<int, 3>> TriangulateFace(const std::vector<V3>& pts);
// The same into out (emptied first), which keeps its memory; answers the polygon's normal by Newell's
// sum (not of unit length; zero for no area), which a face's shading takes too.
V3 TriangulateFace(const std::vector<V3>& pts, std::vector<std::array<int, 3>>& out);

// Triangles (corner indices) covering a simple polygon, by ear clipping; empty when it has fewer than
// three corners or no ear can be found (self-intersecting input).
std::vector<std::array<int, 3>> EarClip(const std::vector<Pt>& polygon);

} // namespace graph
