#include "painter/poly_field.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/numtext.h"
#include "geometry/gx_matrix.h"
#include "painter/debug_dump.h"
#include "platform/os/os_message.h"
#include "services/vector_time.h"

namespace {

int Sign(double c) { return c > 1e-5 ? 1 : c < -1e-5 ? -1 : 0; }

// The rotations (degrees) about x and y that turn the local bar axis (0, 0, -1) onto d.
void AxisAngles(double dx, double dy, double dz, double A, double B, double& alpha, double& beta)
{
    const int sx = Sign(dx), sy = Sign(dy), sz = Sign(dz);
    alpha = sy == 0 ? 0 : sy < 0 ? 270 - A : 90 - A;
    if (sx == 0) {
        beta = 0;
        if (sy == 0)
            beta = sz > 0 ? 180 : 0;
        else if (sz == 0)
            alpha = sy < 0 ? -90 : 90;
        else if (sz > 0)
            alpha = sy < 0 ? A + 270 : A + 90;
        return;
    }
    if (sy == 0) {
        beta = sz == 0 ? (sx < 0 ? 90 : 270) : sz < 0 ? B : B + 180;
        return;
    }
    // Leaning bars: dz = 0 counts with the negative side for dx < 0, with the positive for dx > 0.
    const bool far = sx < 0 ? sz > 0 : sz >= 0;
    beta = far ? B + 180 : B;
}

XYZ Place(const CGXMatrix& m1, const CGXMatrix& m2, XYZ from, XYZ p)
{
    const CGXPunkt q = m2.TransformPunkt(m1.TransformPunkt(CGXPunkt(p.x, p.y, p.z)));
    return XYZ(from.x + q.x, from.y + q.y, from.z + q.z);
}

std::vector<float> Floats(const XYZVector& polygon)
{
    std::vector<float> f;
    XYZPointsToFloatArray(polygon, &f);
    return f;
}

} // namespace

CPolyField::CPolyField(CPlotvia3D* control, int colour, bool reflective) : colour_(colour), reflective_(reflective)
{
    SetControl(control);
}

void CPolyField::SetControl(CPlotvia3D* control)
{
    if (!control) {
        if (!own_)
            own_ = std::make_shared<CPlotvia3D>();
        control = own_.get();
    }
    control_ = control;
}

int CPolyField::MakeBar(XYZ from, XYZ to, XYVector outline1, XYVector outline2)
{
    Clear();
    const double len = std::fabs(Distance3D(from.x, from.y, from.z, to.x, to.y, to.z));
    const XYZVector local1 = XYVectorToXYZVector(outline1, 0.0), local2 = XYVectorToXYZVector(outline2, -len);
    const double dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const double h = LegFromHypot(dy, len).value_or(0.0);
    const double A = RadToDeg(SlopeAngle(dy, h)), B = RadToDeg(SlopeAngle(dz, dx));
    double alpha = 0, beta = 0;
    AxisAngles(dx, dy, dz, A, B, alpha, beta);
    CGXMatrix m1, m2;
    m1.RotateXYZ(DegToRad(alpha), 0, 0);
    m2.RotateXYZ(0, DegToRad(beta), 0);
    XYZVector o1, o2;
    for (const XYZ& p : local1)
        o1.push_back(Place(m1, m2, from, p));
    for (const XYZ& p : local2)
        o2.push_back(Place(m1, m2, from, p));
    return MakeBarFromXYZ(std::move(o1), std::move(o2));
}

namespace {

// Newell's normal of a polygon: its direction follows the winding (counter-clockwise seen from its tip).
XYZ Newell(const XYZVector& v)
{
    XYZ n(0, 0, 0);
    for (size_t i = 0; i < v.size(); ++i) {
        const XYZ& a = v[i];
        const XYZ& b = v[(i + 1) % v.size()];
        n.x += (a.y - b.y) * (a.z + b.z), n.y += (a.z - b.z) * (a.x + b.x), n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

XYZ Centre(const XYZVector& v)
{
    XYZ c(0, 0, 0);
    for (const XYZ& p : v)
        c.x += p.x / double(v.size()), c.y += p.y / double(v.size()), c.z += p.z / double(v.size());
    return c;
}

// The other winding, the first point kept first (and a closed polygon's repeated last point last).
void Reverse(XYZVector& v, bool closed)
{
    if (v.size() > 2)
        std::reverse(v.begin() + 1, v.end() - (closed ? 1 : 0));
}

} // namespace

int CPolyField::MakeBarFromXYZ(XYZVector o1, XYZVector o2)
{
    Clear();
    const size_t c1 = o1.size(), c2 = o2.size();
    if (c1 != c2 && c1 != 1 && c2 != 1)
        return 0;
    // Faces are wound counter-clockwise seen from outside, so that a normal taken from the winding points
    // out of the body: an outline whose own normal points along the axis (into the body) turns the side
    // faces and the near end round; otherwise the far end, which repeats the near end's winding, turns.
    const XYZ n = c1 > 2 ? Newell(o1) : Newell(o2);
    const XYZ a1 = c1 ? Centre(o1) : XYZ(), a2 = c2 ? Centre(o2) : XYZ();
    const bool inward = n.x * (a2.x - a1.x) + n.y * (a2.y - a1.y) + n.z * (a2.z - a1.z) > 0;
    const size_t count = std::max(c1, c2);
    for (size_t k = 0; k < count && c1 > 0 && c2 > 0; ++k) {
        polygons_.push_back({o1[k % c1], o2[k % c2], o2[(k + 1) % c2], o1[(k + 1) % c1]});
        if (inward)
            Reverse(polygons_.back(), false);
    }
    for (XYZVector* o : {&o1, &o2})
        if (!o->empty())
            o->push_back(o->front());
    Reverse(inward ? o1 : o2, true);
    polygons_.push_back(std::move(o1));
    polygons_.push_back(std::move(o2));
    return GetPolygonCount();
}

int CPolyField::MakeBarRect(XYZ from, XYZ to, double width, double height)
{
    const double w = width / 2, h = height / 2;
    return MakeBarUniform(from, to, {XY(-w, -h), XY(-w, h), XY(w, h), XY(w, -h)});
}

int CPolyField::MakeBarUniform(XYZ from, XYZ to, XYVector outline) { return MakeBar(from, to, outline, outline); }

int CPolyField::MakeArrow(XYZ tip, XYZ direction, int kind, double size)
{
    Clear();
    if (kind == 0)
        return 0;
    auto back = [&](double f) {
        return XYZ(tip.x - f * direction.x, tip.y - f * direction.y, tip.z - f * direction.z);
    };
    const XYZ base = back(size);
    const double s = size / 2;
    const XYVector square = {XY(-s, -s), XY(-s, s), XY(s, s), XY(s, -s)};
    MakeBar(tip, base, {XY(0, 0)}, square);
    if (kind == 1) {
        CPolyField slab(control_, kNoFieldColour, true);
        slab.MakeBar(back(1.1 * size), back(1.2 * size), square, square);
        Append(slab);
    }
    colour_ = kArrowColour;
    return GetPolygonCount();
}

void CPolyField::Append(CPolyField other)
{
    const bool both = triangulated_ && other.triangulated_;
    for (XYZVector& p : other.polygons_)
        polygons_.push_back(std::move(p));
    triangulated_ = both;
}

int CPolyField::Translate(XYZ offset)
{
    for (XYZVector& p : polygons_)
        TranslateXYZVector(p, offset.x, offset.y, offset.z);
    return GetPolygonCount();
}

void CPolyField::Draw(CPlotvia3D* control, bool edgesOnly, bool showErrors)
{
    if (polygons_.empty())
        return;
    CPlotvia3D* c = control ? control : control_;
    if (colour_ != kNoFieldColour)
        c->SetAttributes(colour_, reflective_, std::string(), 0, 0.0f);
    for (size_t j = 0; j < polygons_.size(); ++j) {
        const XYZVector& polygon = polygons_[j];
        if (edgesOnly) {
            for (size_t i = 0; i + 1 < polygon.size(); ++i)
                c->DrawPolyline(2, Floats({polygon[i], polygon[i + 1]}).data());
            continue;
        }
        // An end drawn to a point (an arrow's tip) is a face of no area: nothing to draw and no error.
        if (polygon.empty() || std::all_of(polygon.begin(), polygon.end(), [&](const XYZ& q) {
                return q.x == polygon[0].x && q.y == polygon[0].y && q.z == polygon[0].z;
            }))
            continue;
        const bool drawn = polygon.size() <= static_cast<size_t>(SHRT_MAX) &&
                           c->DrawPolygonPtr(static_cast<short>(polygon.size()), Floats(polygon).data(), true);
        // A refused polygon is given up; the rest of the body is still drawn.
        if (!drawn && showErrors) {
            QorMessageBox("DEBUG-MESSAGE: CPolyField::Draw(..) ==> Fehler in der Methode DrawPolygonPtr bei Polygon Nr. " +
                              IntToString(static_cast<int>(j), 10) + "\nNachfolgend das Polygon!",
                          std::string(), MB_OK | MB_ICONERROR);
            CDebugDump dump;
            dump.SetShowMessageBox();
            dump.DumpXYZVector(polygon);
        }
    }
}

void CPolyField::Clear()
{
    polygons_.clear();
    triangulated_ = false;
}

void CPolyField::AppendPolygon(XYZVector polygon)
{
    polygons_.push_back(std::move(polygon));
    triangulated_ = false;
}

void CPolyField::AppendPolygons(std::vector<XYZVector> polygons)
{
    for (XYZVector& p : polygons)
        polygons_.push_back(std::move(p));
    triangulated_ = false;
}

void CPolyField::AppendTranslated(CPolyField other, XYZ offset)
{
    other.Translate(offset);
    Append(std::move(other));
}

void CPolyField::RemovePolygon(int index)
{
    if (index >= 0 && index < GetPolygonCount())
        polygons_.erase(polygons_.begin() + index);
}

void CPolyField::RemovePolygons(int first, int last)
{
    if (first < 0 || last >= GetPolygonCount() || first > last)
        return;
    polygons_.erase(polygons_.begin() + first, polygons_.begin() + last + 1);
}

void CPolyField::MirrorX(double x0)
{
    for (XYZVector& p : polygons_)
        for (XYZ& q : p)
            q.x = 2 * x0 - q.x;
}

void CPolyField::MirrorY(double y0)
{
    for (XYZVector& p : polygons_)
        for (XYZ& q : p)
            q.y = 2 * y0 - q.y;
}

void CPolyField::Rotate(double ax, double ay, double az)
{
    for (XYZVector& p : polygons_)
        RotateXYZArray(p.data(), static_cast<int>(p.size()), ax, ay, az);
}

int CPolyField::Scale(XYZ factors)
{
    for (XYZVector& p : polygons_)
        ScaleXYZVector(p, XYZ(0, 0, 0), factors.x, factors.y, factors.z);
    return GetPolygonCount();
}

void CPolyField::DrawMulticoloured(CPlotvia3D* control)
{
    static constexpr int kPalette[9] = {0x000080, 0x008000, 0x800000, 0x40C0C0, 0x0064B4,
                                        0xC0C0C0, 0x3CA0FC, 0xFFFF00, 0xFF3787};
    CPlotvia3D* c = control ? control : control_;
    for (size_t i = 0; i < polygons_.size(); ++i) {
        c->SetAttributes(kPalette[i % 9], reflective_, std::string(), 0, 0.0f);
        if (!polygons_[i].empty() && polygons_[i].size() <= static_cast<size_t>(SHRT_MAX))
            c->DrawPolygonPtr(static_cast<short>(polygons_[i].size()), Floats(polygons_[i]).data(), true);
    }
}

// ---- bolts --------------------------------------------------------------------------------------------------

std::optional<BoltSetSize> BoltSetRow(int size, bool variant)
{
    static const int sizes[8] = {12, 16, 20, 22, 24, 27, 30, 36};
    // d, k, m (0, 1), s (0, 1), e, t (0, 1)
    static const double rows[8][8] = {
        {12, 8, 12, 10, 18, 22, 24, 8},   {16, 10, 16, 13, 24, 27, 30, 8}, {20, 13, 19, 16, 30, 32, 37, 8},
        {22, 14, 20, 18, 34, 36, 39, 8},  {24, 15, 22, 19, 36, 36, 44, 8}, {27, 17, 25, 22, 41, 41, 50, 8},
        {30, 19, 26, 24, 46, 46, 56, 8},  {36, 23, 31.5, 29, 55, 55, 60, 8}};
    static const double t1[8] = {3, 4, 4, 4, 4, 5, 5, 6};
    int row = -1;
    for (int i = 0; i < 8; ++i)
        if (sizes[i] == size)
            row = i;
    if (row < 0 && size >= 0 && size <= 7)
        row = size;
    if (row < 0)
        return std::nullopt;
    const double* r = rows[row];
    const double t = variant ? t1[row] : r[7];
    return BoltSetSize{r[0], r[1], variant ? r[3] : r[2], variant ? r[5] : r[4], r[6], t, variant ? t : 0.0};
}

namespace {

// The point u along the line from A through B (len = |B - A| > 0).
XYZ Along(XYZ A, XYZ B, double len, double u)
{
    const double f = u / len;
    return XYZ(A.x + f * (B.x - A.x), A.y + f * (B.y - A.y), A.z + f * (B.z - A.z));
}

} // namespace

int CPolyField::MakeBolt(XYZ A, XYZ B, double d, double L)
{
    const double len = Distance3D(A.x, A.y, A.z, B.x, B.y, B.z);
    if (!(d > 0) || !(len > 0))
        return 0;
    const auto body = [&](XYZ from, XYZ to, double diameter, int n) {
        CPolyField f(control_, colour_, true);
        f.MakeBarUniform(from, to, GetCirclePoints(diameter / 2, n));
        return f;
    };
    const XYZ P1 = Along(A, B, len, -0.2 * L), P2 = Along(A, B, len, -0.7 * L), P3 = Along(A, B, len, -L);
    const CPolyField parts[3] = {body(P3, B, d, 12), body(P2, P1, 1.4 * d, 6), body(P1, A, 1.7 * d, 12)};
    Clear();
    for (const CPolyField& f : parts)
        Append(f);
    return GetPolygonCount();
}

int CPolyField::MakeBoltSet(int size, bool variant, XYZ A, XYZ B, double diameter)
{
    const std::optional<BoltSetSize> row = BoltSetRow(size, variant);
    const double len = Distance3D(A.x, A.y, A.z, B.x, B.y, B.z);
    if (size > 36 || !row || !(len > 0))
        return 0;
    const double f = diameter > 0 ? diameter / row->d : 1.0;
    const double d = row->d * f, k = row->k * f, m = row->m * f, s = row->s * f, e = row->e * f, t = row->t * f,
                 w = row->w * f;
    const auto P = [&](double u) { return Along(A, B, len, u); };
    const auto body = [&](XYZ from, XYZ to, double d1, double d2, int n) {
        CPolyField b(control_, colour_, true);
        b.MakeBar(from, to, GetCirclePoints(d1 / 2, n), GetCirclePoints(d2 / 2, n));
        return b;
    };
    std::vector<CPolyField> parts;
    parts.push_back(body(P(-(k + w)), P(-w), s, s, 6));
    if (w != 0)
        parts.push_back(body(P(-w), A, e, e, 24));
    parts.push_back(body(A, P(len + t + m + t / 2), d, d, 24));
    parts.push_back(body(B, P(len + t), e, e, 24));
    parts.push_back(body(P(len + t), P(len + t + m), s, s, 6));
    parts.push_back(body(P(len + t + m + t / 2), P(len + t + m + 3 * t / 4), d, d / 2, 24));
    Clear();
    for (const CPolyField& part : parts)
        Append(part);
    return GetPolygonCount();
}

std::vector<XYZVector> TriangulateByControl(CPlotvia3D* c, const XYZVector& polygon)
{
    std::vector<XYZVector> out;
    if (!c || polygon.empty() || polygon.size() > static_cast<size_t>(INT_MAX / 3))
        return out;
    const std::vector<float> in = Floats(polygon);
    const int m = c->Triangulate(static_cast<int>(polygon.size()), in.data());
    if (m <= 0)
        return out;
    std::vector<float> f(static_cast<size_t>(m));
    c->GetTriangulation(f.data());
    for (size_t i = 0; i + 9 <= f.size(); i += 9) {
        const XYZ a(f[i], f[i + 1], f[i + 2]), b(f[i + 3], f[i + 4], f[i + 5]), d(f[i + 6], f[i + 7], f[i + 8]);
        out.push_back({a, b, d, a});
    }
    return out;
}
