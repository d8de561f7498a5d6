#pragma once
// A 3D body of the sketches: planar polygons in space sharing one colour, drawn together on the 3D
// graph control. Prisms and pyramids are swept along a bar axis (MakeBar), load arrows are square
// pyramids (MakeArrow); fields are gathered (Append), recoloured and moved, and drawn as filled
// polygons. A field built without a control gets a detached wrapper of its own and draws nothing, so a
// silent calculation runs the sketch code unchanged.
//
// MakeBar's conventions, which the drawing relies on: a side face is four points, not closed; an end
// face is the placed outline closed by repeating its first point; a single-point outline (a pyramid's
// apex) gives side faces that hold the point twice and an end face of two equal points. Every face is
// wound counter-clockwise seen from outside the body (a face keeps its first point when turned round).
#include <memory>
#include <optional>
#include <vector>

#include <string>

#include "geometry/point_records.h"
#include "platform/docstore/qvdom.h"
#include "platform/graph/graph_plot.h"

class CGXEbene;
class CGXPunkt;

// The colour of a field that has none of its own: it draws in the control's current attributes.
inline constexpr int kNoFieldColour = static_cast<int>(0xFEFFFFFFu);
inline constexpr int kArrowColour = 0x4040C0;

// One row of the bolt-set table (drawing units before scaling): nominal diameter d, head height k, nut
// height m, width across flats s, washer diameter e, nut-side washer t, head-side washer w.
struct BoltSetSize
{
    double d, k, m, s, e, t, w;
};
// The row of a nominal size (12, 16, 20, 22, 24, 27, 30, 36, or the row index 0 to 7 itself) in its
// variant (1: lower nut, washers under both ends); none for any other size.
std::optional<BoltSetSize> BoltSetRow(int size, bool variant);

// The polygon split into triangles by the 3D control, each closed (p1, p2, p3, p1); floats left over after
// the last whole triangle are dropped. Empty for an empty polygon or when the control answers nothing.
std::vector<XYZVector> TriangulateByControl(CPlotvia3D* c, const XYZVector& polygon);

class CPolyField
{
public:
    CPolyField(CPlotvia3D* control, int colour, bool reflective);
    CPolyField(const CPolyField&) = default;
    CPolyField& operator=(const CPolyField&) = default;

    // A prism (or a pyramid, where an outline is one point) from `from` to `to` whose end faces are the
    // two outlines, placed in the planes normal to the axis. The number of polygons; 0 (and an empty
    // field) when the outlines' point counts differ and neither is a single point.
    int MakeBar(XYZ from, XYZ to, XYVector outline1, XYVector outline2);
    int MakeBarUniform(XYZ from, XYZ to, XYVector outline);
    // Side faces and closed end faces between two outlines already placed in space.
    int MakeBarFromXYZ(XYZVector outline1, XYZVector outline2);
    int MakeBarRect(XYZ from, XYZ to, double width, double height);
    // An arrow head pointing along `direction` onto the tip: kind 2 a pyramid of height and base side
    // `size`, kind 1 with a slab behind it, kind 0 nothing. Sets the arrow colour for kinds other than 0.
    int MakeArrow(XYZ tip, XYZ direction, int kind, double size);
    void Append(CPolyField other);
    // A bolt from a head L long behind A to B: 12-point shaft of diameter d, hexagon of 1.4 d, washer of
    // 1.7 d. 0 (field unchanged) for d <= 0 or A = B.
    int MakeBolt(XYZ A, XYZ B, double d, double L);
    // A bolt set of the table's size through A-B: head, head washer (variant 1), shaft, nut washer, nut,
    // tapered tip; scaled to `diameter` when above 0. 0 (field unchanged) for a size the table does not
    // know or A = B.
    int MakeBoltSet(int size, bool variant, XYZ A, XYZ B, double diameter);
    int SetColor(int colour) { return colour_ = colour; }
    int Translate(XYZ offset);
    // Sends the polygons to `control` (null: the field's own). Filled polygons, or with edgesOnly their
    // edges as two-point lines (the closing edge left out: end faces repeat their first point). A polygon
    // the control refuses is skipped; with showErrors it is reported in a message box and dumped first.
    void Draw(CPlotvia3D* control, bool edgesOnly, bool showErrors);

    void SetControl(CPlotvia3D* control);
    CPlotvia3D* Control() const { return control_; }
    int GetColor() const { return colour_; }
    int GetPolygonCount() const { return static_cast<int>(polygons_.size()); }
    std::vector<XYZVector> GetPolygons() const { return polygons_; }
    bool IsEmpty() const { return polygons_.empty(); }
    bool IsTriangulated() const { return triangulated_; }
    // Set by the control's triangulation of the field and by a field read back triangulated.
    void SetTriangulated(bool on) { triangulated_ = on; }
    void Clear();
    void AppendPolygon(XYZVector polygon);
    void AppendPolygons(std::vector<XYZVector> polygons);
    void AppendTranslated(CPolyField other, XYZ offset);
    void RemovePolygon(int index);
    void RemovePolygons(int first, int last);
    void MirrorX(double x0);
    void MirrorY(double y0);
    // About x by ax, then y by ay, then z by az (radians).
    void Rotate(double ax, double ay, double az);
    int Scale(XYZ factors);
    // Each polygon in its own colour of a fixed palette of nine: a test view that shows them apart.
    void DrawMulticoloured(CPlotvia3D* control);

    // A crane roller (running body and two flanges) or a wheel with one flange, along x about the centre,
    // sized from the catalogue series "Rollen" or "Spurkranz" (the profile and the profile + " rolle")
    // divided by the scale; a profile not found gives zero sizes. 0 (field unchanged) for a scale of 0
    // or less or a segment count outside 3 to 1,000.
    int MakeCraneRoller(XYZ centre, const std::string& name, int n, double scale);
    int MakeWheelFlange(XYZ centre, const std::string& name, int n, double scale);
    // Every polygon split into closed triangles by the field's control; repeated points dropped first.
    int Triangulate(int unused = 0);
    // Keeps the part of the body on the reference point's side of the plane (triangulating it first),
    // with the outlines of the cut as faces when asked.
    void CutByPlane(const CGXEbene& plane, XYZ reference, bool addCutFaces, int unused = 0);
    // Cuts the body by the plane of every face of the other body: each face on a copy of its own (the
    // pieces gathered), or all in turn on one copy.
    void ClipByBody(CPolyField other, XYZ reference, int addCutFaces, bool eachFaceApart);
    void ClipByPolygon(XYZVector polygon, XYZ reference, int addCutFaces);
    // The part of the triangle (origin, origin + axis 1, origin + axis 2) on the reference point's side of
    // the plane (keep) or on the other side: 3 or 4 points, or none.
    static XYZVector ClipTriangle(const CGXEbene& triangle, const CGXEbene& plane, XYZ reference, bool keep);
    // The polygon edges lying in the plane, chained into outlines.
    std::vector<XYZVector> BuildCutFaces(const CGXEbene& plane) const;
    // Removes every point on the segment between its two neighbours (cyclic).
    static void RemoveCollinearPoints(XYZVector& outline);
    // Removes every polygon that is an earlier one started elsewhere or run the other way.
    void RemoveDuplicatePolygons();
    // The field as the element `name` under the parent (replacing every one of that name): the flags,
    // the colour, and "polygon" children of "p" points with "x", "y", "z".
    void WriteToDocument(QVDOM_HELEM parent, const std::string& name) const;
    // Empties the polygons and reads them back; without the element the flags and colour stay.
    void ReadFromDocument(QVDOM_HELEM parent, const std::string& name);

private:
    int MakeWheel(XYZ centre, const std::string& series, const std::string& name, int n, double scale,
                  bool bothFlanges);

    std::shared_ptr<CPlotvia3D> own_; // the detached wrapper of a field made without a control
    CPlotvia3D* control_ = nullptr;
    bool triangulated_ = false;
    std::vector<XYZVector> polygons_;
    int colour_ = 0;
    bool reflective_ = true;
};

// Empties the target and copies the source's polygons into it.
void CopyPolygonList(std::vector<XYZVector> source, std::vector<XYZVector>& target);
// Keeps the first of every repeated value, in order.
void RemoveDuplicateInts(std::vector<int>& values);
// Removes every point within the tolerance of an earlier one (strictly less, all three coordinates);
// the new count.
int RemoveDuplicateXYZ(XYZVector& points);
void SortInts(std::vector<int>& values, bool ascending);
void SwapPunkte(CGXPunkt& a, CGXPunkt& b);
