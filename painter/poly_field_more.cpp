// Further operations of the 3D bodies: triangulation by the control, cutting by planes and by other
// bodies, crane wheels from the section catalogue, storage in a document, and helpers on lists.
#include <algorithm>
#include <cmath>

#include "base/numtext.h"
#include "geometry/gx_ebene.h"
#include "geometry/gx_gerade.h"
#include "painter/poly_field.h"
#include "platform/docstore/qvdom.h"
#include "profiles/eng_helpers.h"
#include "profiles/std_profile.h"
#include "services/vector_time.h"

namespace {

CGXPunkt Punkt(const XYZ& p) { return CGXPunkt(p.x, p.y, p.z); }
XYZ ToXYZ(const CGXPunkt& p) { return XYZ(p.x, p.y, p.z); }

// Within the tolerance of b in all three coordinates (strictly less).
bool Near(const XYZ& a, const XYZ& b)
{
    return std::fabs(a.x - b.x) < b.tolerance && std::fabs(a.y - b.y) < b.tolerance && std::fabs(a.z - b.z) < b.tolerance;
}

bool SameRounded(const XYZ& a, const XYZ& b)
{
    return IsEqualRounded(a.x, b.x, 3) && IsEqualRounded(a.y, b.y, 3) && IsEqualRounded(a.z, b.z, 3);
}

} // namespace

int CPolyField::Triangulate(int /*unused*/)
{
    std::vector<XYZVector> out;
    for (XYZVector p : polygons_) {
        // Drop points that repeat the one before (the last compared with the first).
        XYZVector kept;
        for (size_t i = 0; i < p.size(); ++i)
            if (!Near(p[i], p[(i + p.size() - 1) % p.size()]) || p.size() == 1)
                kept.push_back(p[i]);
        if (kept.size() <= 2)
            continue;
        for (XYZVector& t : TriangulateByControl(control_, kept))
            out.push_back(std::move(t));
    }
    polygons_ = std::move(out);
    triangulated_ = true;
    return GetPolygonCount();
}

XYZVector CPolyField::ClipTriangle(const CGXEbene& triangle, const CGXEbene& plane, XYZ reference, bool keep)
{
    CGXPunkt P[3] = {CGXPunkt(triangle.GetOrigin().x, triangle.GetOrigin().y, triangle.GetOrigin().z), {}, {}};
    P[1] = CGXPunkt(P[0].x + triangle.GetAxis1().x, P[0].y + triangle.GetAxis1().y, P[0].z + triangle.GetAxis1().z);
    P[2] = CGXPunkt(P[0].x + triangle.GetAxis2().x, P[0].y + triangle.GetAxis2().y, P[0].z + triangle.GetAxis2().z);
    const CGXPunkt R = Punkt(reference);
    bool stays[3];
    for (int i = 0; i < 3; ++i)
        stays[i] = (plane.MissesStrecke(P[i], R) != 0) == keep;
    if (!stays[0] && !stays[1] && !stays[2])
        return {};
    if (!stays[0])
        std::swap(P[0], P[stays[1] ? 1 : 2]);
    CGXGerade cut;
    const bool crossing = triangle.IntersectEbene(plane, cut) != 0;
    // The crossing of the cut with the edge a-b when it lies on that edge.
    const auto on = [&](const CGXPunkt& a, const CGXPunkt& b, CGXPunkt& x) {
        return crossing && cut.Intersect(CGXGerade::CGXGeradeFromPunkte(a, b), x, 1e-4) && x.IsOnStreckePunkte(a, b);
    };
    XYZVector out{ToXYZ(P[0])};
    CGXPunkt x;
    out.push_back(on(P[0], P[1], x) ? ToXYZ(x) : ToXYZ(P[1]));
    if (on(P[1], P[2], x))
        out.push_back(ToXYZ(x));
    out.push_back(on(P[0], P[2], x) ? ToXYZ(x) : ToXYZ(P[2]));
    return out;
}

std::vector<XYZVector> CPolyField::BuildCutFaces(const CGXEbene& plane) const
{
    std::vector<std::pair<XYZ, XYZ>> edges;
    double a, b;
    for (const XYZVector& p : polygons_)
        for (size_t i = 0; i < p.size(); ++i) {
            const XYZ& u = p[i];
            const XYZ& v = p[(i + 1) % p.size()];
            if (plane.GetPlaneCoords(Punkt(u), a, b) && plane.GetPlaneCoords(Punkt(v), a, b))
                edges.push_back({u, v});
        }
    std::vector<XYZVector> faces;
    while (edges.size() >= 2) {
        XYZVector outline{edges.front().first, edges.front().second};
        edges.erase(edges.begin());
        for (bool found = true; found;) {
            found = false;
            for (size_t i = 0; i < edges.size(); ++i) {
                const bool starts = SameRounded(edges[i].first, outline.back());
                if (starts || SameRounded(edges[i].second, outline.back())) {
                    outline.push_back(starts ? edges[i].second : edges[i].first);
                    edges.erase(edges.begin() + static_cast<long>(i));
                    found = true;
                    break;
                }
            }
        }
        RemoveDuplicateXYZ(outline);
        RemoveCollinearPoints(outline);
        faces.push_back(std::move(outline));
    }
    return faces;
}

void CPolyField::CutByPlane(const CGXEbene& plane, XYZ reference, bool addCutFaces, int /*unused*/)
{
    if (!triangulated_)
        Triangulate(0);
    std::vector<XYZVector> kept;
    for (const XYZVector& p : polygons_) {
        if (p.size() < 3)
            continue;
        XYZVector part = ClipTriangle(EbeneFromXYZ(p[0], p[1], p[2]), plane, reference, true);
        if (!part.empty())
            kept.push_back(std::move(part));
    }
    polygons_ = std::move(kept);
    if (addCutFaces)
        for (XYZVector& f : BuildCutFaces(plane))
            polygons_.push_back(std::move(f));
    triangulated_ = false;
}

void CPolyField::ClipByBody(CPolyField other, XYZ reference, int addCutFaces, bool eachFaceApart)
{
    other.Triangulate(0);
    const CPolyField body = *this;
    Clear();
    CPolyField work = body;
    for (const XYZVector& t : other.polygons_) {
        if (t.size() < 3)
            continue;
        const CGXEbene plane = EbeneFromXYZ(t[0], t[1], t[2]);
        if (eachFaceApart) {
            CPolyField piece = body;
            piece.CutByPlane(plane, reference, addCutFaces != 0, 0);
            Append(piece);
        } else {
            work.CutByPlane(plane, reference, addCutFaces != 0, 0);
        }
    }
    if (!eachFaceApart)
        Append(work);
    if (GetPolygonCount() > 150)
        RemoveDuplicatePolygons();
}

void CPolyField::ClipByPolygon(XYZVector polygon, XYZ reference, int addCutFaces)
{
    CPolyField cutter(control_, kNoFieldColour, true);
    cutter.AppendPolygon(std::move(polygon));
    ClipByBody(cutter, reference, addCutFaces, true);
}

void CPolyField::RemoveCollinearPoints(XYZVector& outline)
{
    for (size_t i = 0; outline.size() > 2 && i < outline.size();) {
        const XYZ& prev = outline[(i + outline.size() - 1) % outline.size()];
        const XYZ& next = outline[(i + 1) % outline.size()];
        if (Punkt(outline[i]).IsOnStreckePunkte(Punkt(prev), Punkt(next)))
            outline.erase(outline.begin() + static_cast<long>(i));
        else
            ++i;
    }
}

void CPolyField::RemoveDuplicatePolygons()
{
    std::vector<XYZVector> kept;
    for (XYZVector& p : polygons_)
        if (std::none_of(kept.begin(), kept.end(), [&](const XYZVector& k) { return IsSamePolygon(k, p); }))
            kept.push_back(std::move(p));
    polygons_ = std::move(kept);
}

// ---- crane wheels -------------------------------------------------------------------------------------------

int CPolyField::MakeWheel(XYZ c, const std::string& series, const std::string& name, int n, double scale,
                          bool bothFlanges)
{
    if (!(scale > 0) || n < 3 || n > 1000)
        return 0; // no scale to divide by, no circle to sweep
    double W = 0, H = 0, w = 0, h = 0;
    CStdProfile& catalogue = TheStdProfile();
    if (GetProfileExtents(catalogue, series, name, &W, &H) < 0)
        W = H = 0;
    if (GetProfileExtents(catalogue, series, name + " rolle", &w, &h) < 0)
        w = h = 0;
    W /= scale, H /= scale, w /= scale, h /= scale;
    const auto body = [&](double x1, double x2, double d) {
        CPolyField f(control_, colour_, true);
        f.MakeBarUniform(XYZ(x1, c.y, c.z), XYZ(x2, c.y, c.z), GetCirclePoints(d / 2, n));
        return f;
    };
    std::vector<CPolyField> parts = {body(c.x + w / 2, c.x - w / 2, h), body(c.x - w / 2, c.x - W / 2, H)};
    if (bothFlanges)
        parts.push_back(body(c.x + w / 2, c.x + W / 2, H));
    Clear();
    for (const CPolyField& p : parts)
        Append(p);
    return GetPolygonCount();
}

int CPolyField::MakeCraneRoller(XYZ centre, const std::string& name, int n, double scale)
{
    return MakeWheel(centre, "Rollen", name, n, scale, true);
}

int CPolyField::MakeWheelFlange(XYZ centre, const std::string& name, int n, double scale)
{
    return MakeWheel(centre, "Spurkranz", name, n, scale, false);
}

// ---- storage in a document ------------------------------------------------------------------------------------

void CPolyField::WriteToDocument(QVDOM_HELEM parent, const std::string& name) const
{
    QVDOM_DeleteAllElements(parent, name.c_str());
    const QVDOM_HELEM e = QVDOM_AddChildElement(parent, name.c_str());
    if (!e)
        return;
    QVDOM_SetInt(e, "istriangulated", triangulated_ ? 1 : 0);
    QVDOM_SetInt(e, "rgbcolor", colour_);
    QVDOM_SetInt(e, "reflective", reflective_ ? 1 : 0);
    for (const XYZVector& polygon : polygons_) {
        const QVDOM_HELEM pe = QVDOM_AddChildElement(e, "polygon");
        if (!pe)
            continue;
        for (const XYZ& p : polygon) {
            const QVDOM_HELEM q = QVDOM_AddChildElement(pe, "p");
            QVDOM_SetDouble(q, "x", p.x), QVDOM_SetDouble(q, "y", p.y), QVDOM_SetDouble(q, "z", p.z);
        }
    }
}

void CPolyField::ReadFromDocument(QVDOM_HELEM parent, const std::string& name)
{
    polygons_.clear();
    const QVDOM_HELEM e = QVDOM_FindFirstChild(parent, name.c_str());
    if (!e)
        return;
    triangulated_ = QVDOM_GetInt(e, "istriangulated") != 0;
    colour_ = QVDOM_GetInt(e, "rgbcolor");
    reflective_ = QVDOM_GetInt(e, "reflective") != 0;
    for (QVDOM_HELEM pe = QVDOM_FindFirstChild(e, "polygon"); pe; pe = QVDOM_FindNextChild(pe, "polygon")) {
        XYZVector polygon;
        for (QVDOM_HELEM q = QVDOM_FindFirstChild(pe, "p"); q; q = QVDOM_FindNextChild(q, "p"))
            polygon.push_back(XYZ(QVDOM_GetDouble(q, "x"), QVDOM_GetDouble(q, "y"), QVDOM_GetDouble(q, "z")));
        polygons_.push_back(std::move(polygon));
    }
}

// ---- helpers on lists -------------------------------------------------------------------------------------------

void CopyPolygonList(std::vector<XYZVector> source, std::vector<XYZVector>& target)
{
    target = std::move(source);
}

void RemoveDuplicateInts(std::vector<int>& values)
{
    std::vector<int> kept;
    for (int v : values)
        if (std::find(kept.begin(), kept.end(), v) == kept.end())
            kept.push_back(v);
    values = std::move(kept);
}

int RemoveDuplicateXYZ(XYZVector& points)
{
    XYZVector kept;
    for (const XYZ& p : points)
        if (std::none_of(kept.begin(), kept.end(), [&](const XYZ& k) { return Near(k, p); }))
            kept.push_back(p);
    points = std::move(kept);
    return static_cast<int>(points.size());
}

void SortInts(std::vector<int>& values, bool ascending)
{
    if (ascending)
        std::sort(values.begin(), values.end());
    else
        std::sort(values.begin(), values.end(), std::greater<int>());
}

void SwapPunkte(CGXPunkt& a, CGXPunkt& b)
{
    const CGXPunkt t(a.x, a.y, a.z);
    a.SetXYZ(b.x, b.y, b.z);
    b.SetXYZ(t.x, t.y, t.z);
}
