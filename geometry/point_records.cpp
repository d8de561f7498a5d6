#include "geometry/point_records.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "base/numtext.h"

namespace {

bool Finite(XY p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The crossing of y = m1·x + b1 and y = m2·x + b2.
std::optional<XY> CrossSlopes(double m1, double b1, double m2, double b2)
{
    if (m1 == m2)
        return std::nullopt;
    const double x = (b2 - b1) / (m1 - m2);
    const XY p(x, m1 * x + b1);
    if (!Finite(p))
        return std::nullopt;
    return p;
}

template <typename T>
void ForEach(T* p, int n, auto&& f)
{
    for (int i = 0; i < n; ++i)
        f(p[i]);
}

void Rotate(XY& p, double cx, double cy, double c, double s)
{
    const double x = p.x - cx, y = p.y - cy;
    p.x = c * x - s * y + cx;
    p.y = s * x + c * y + cy;
}

// The parabola y = y0 + A·s² + B·s (s = x − x0) through the three points after the nudges that keep
// the abscissae and ordinates apart.
struct Parabola
{
    double a;
    double b;
};

std::optional<Parabola> FitParabola(double x0, double y0, double x1, double y1, double x2, double y2)
{
    const double nudge = 0.01;
    if (x1 == x0)
        x1 += nudge;
    if (y1 == y0)
        y1 += nudge;
    if (x2 == x1)
        x1 += nudge;
    if (y2 == y1)
        y1 += nudge;
    const double h = x1 - x0, l = y1 - y0, e = x2 - x0, k = y2 - y0;
    const double den = e * e * h - h * h * e;
    if (h == 0 || den == 0)
        return std::nullopt;
    const double a = (k * h - l * e) / den;
    const double b = l / h - h * a;
    if (!std::isfinite(a) || !std::isfinite(b))
        return std::nullopt;
    return Parabola{a, b};
}

}  // namespace

// ---- XYLine ----------------------------------------------------------------------------------------

XYLine::XYLine(double x1, double y1, double x2, double y2)
    : angle(SlopeAngle(x2 - x1, y2 - y1)), slope(TimesTan(angle, 1.0)), intercept(y1 - slope * x1),
      p1(x1, y1), p2(x2, y2)
{
}

std::optional<XY> XYLine::IntersectXYLine(const XYLine& other) const
{
    return CrossSlopes(slope, intercept, other.slope, other.intercept);
}

std::optional<XY> IntersectXYLines(XYLine l1, XYLine l2) { return l1.IntersectXYLine(l2); }

std::optional<XY> XYLine::IntersectThroughPoints(double x1, double y1, double x2, double y2) const
{
    const double m = std::tan(SlopeAngle(x2 - x1, y2 - y1));
    return CrossSlopes(slope, intercept, m, y1 - m * x1);
}

std::optional<XY> XYLine::PointAtY(double y) const
{
    if (slope == 0)
        return std::nullopt;
    const XY p((y - intercept) / slope, y);
    if (!Finite(p))
        return std::nullopt;
    return p;
}

std::optional<double> XYLine::XAtY(double y) const
{
    const std::optional<XY> p = PointAtY(y);
    return p ? std::optional<double>(p->x) : std::nullopt;
}

std::optional<double> XYLine::XAtYForSlope(double a, double y) const
{
    if (a == 0)
        return std::nullopt;
    const double x = (y - intercept) / a;
    return std::isfinite(x) ? std::optional<double>(x) : std::nullopt;
}

XYZ XYZChain::GetPointAtPercent(double p) const
{
    const double f = p / 100.0;
    return XYZ(pkt.x + f * (post.x - pkt.x), pkt.y + f * (post.y - pkt.y), pkt.z + f * (post.z - pkt.z));
}

XYLine XYLine::PerpendicularThrough(double x, double y) const
{
    const double psi = angle < 0 ? -(std::fabs(angle) + gx::kHalfPi) : std::fabs(angle) + gx::kHalfPi;
    double y2 = y + std::tan(psi);
    if (y2 > gx::kPerpendicularCap)
        y2 = gx::kPerpendicularCap;
    return XYLine(x, y, x + 1, y2);
}

XYLine XYLine::ParallelOffset(double d) const
{
    const double ox = -d * std::sin(angle), oy = d * std::cos(angle);
    return XYLine(p1.x + ox, p1.y + oy, p2.x + ox, p2.y + oy);
}

// ---- sequence builders ------------------------------------------------------------------------------

XYVector MakeXYVector1(XY a) { return {a}; }
XYVector MakeXYVector2(XY a, XY b) { return {a, b}; }
XYVector MakeXYVector3(XY a, XY b, XY c) { return {a, b, c}; }
XYVector MakeXYVector4(XY a, XY b, XY c, XY d) { return {a, b, c, d}; }
XYVector MakeXYVector5(XY a, XY b, XY c, XY d, XY e) { return {a, b, c, d, e}; }
XYVector MakeXYVector6(XY a, XY b, XY c, XY d, XY e, XY f) { return {a, b, c, d, e, f}; }
XYVector MakeXYVector7(XY a, XY b, XY c, XY d, XY e, XY f, XY g) { return {a, b, c, d, e, f, g}; }
XYVector MakeXYVector8(XY a, XY b, XY c, XY d, XY e, XY f, XY g, XY h) { return {a, b, c, d, e, f, g, h}; }
XYVector MakeXYVector9(XY a, XY b, XY c, XY d, XY e, XY f, XY g, XY h, XY i)
{
    return {a, b, c, d, e, f, g, h, i};
}
XYVector MakeXYVector10(XY a, XY b, XY c, XY d, XY e, XY f, XY g, XY h, XY i, XY j)
{
    return {a, b, c, d, e, f, g, h, i, j};
}
XYZVector MakeXYZVector2(XYZ a, XYZ b) { return {a, b}; }
XYZVector MakeXYZVector3(XYZ a, XYZ b, XYZ c) { return {a, b, c}; }
XYZVector MakeXYZVector4(XYZ a, XYZ b, XYZ c, XYZ d) { return {a, b, c, d}; }
XYZVector MakeXYZVector5(XYZ a, XYZ b, XYZ c, XYZ d, XYZ e) { return {a, b, c, d, e}; }
XYZVector MakeXYZVector6(XYZ a, XYZ b, XYZ c, XYZ d, XYZ e, XYZ f) { return {a, b, c, d, e, f}; }

XYZVector XYVectorToXYZVector(const XYVector& v, double z)
{
    XYZVector out;
    out.reserve(v.size());
    for (const XY& p : v)
        out.push_back(XYZ::XYZFromXY(p, z));
    return out;
}

// ---- point records and float arrays -------------------------------------------------------------

void MakeXY(XY* out, float x, float y) { *out = XY(x, y); }

int FloatPairsToPoints(const std::vector<float>* in, XYVector* out)
{
    out->clear();
    for (size_t i = 0; i + 1 < in->size(); i += 2)
        out->emplace_back((*in)[i], (*in)[i + 1]);
    return static_cast<int>(out->size());
}

int XYZFloatsToPoints(const std::vector<float>* in, XYZVector* out)
{
    out->clear();
    for (size_t i = 0; i + 2 < in->size(); i += 3)
        out->emplace_back((*in)[i], (*in)[i + 1], (*in)[i + 2]);
    return static_cast<int>(out->size());
}

int XYPointsToFloatArray(XYVector points, std::vector<float>* out)
{
    std::vector<float>().swap(*out);
    out->reserve(points.size() * 2);
    for (const XY& p : points) {
        out->push_back(static_cast<float>(p.x));
        out->push_back(static_cast<float>(p.y));
    }
    return static_cast<int>(points.size());
}

int XYZPointsToFloatArray(XYZVector points, std::vector<float>* out)
{
    std::vector<float>().swap(*out);
    out->reserve(points.size() * 3);
    for (const XYZ& p : points) {
        out->push_back(static_cast<float>(p.x));
        out->push_back(static_cast<float>(p.y));
        out->push_back(static_cast<float>(p.z));
    }
    return static_cast<int>(points.size());
}

int XYZPointToFloatArray(XYZ point, std::vector<float>* out)
{
    return XYZPointsToFloatArray(XYZVector{point}, out);
}

void GetMidPoint(XY* out, double x1, double y1, double x2, double y2)
{
    *out = XY(GetMiddle(x1, x2), GetMiddle(y1, y2));
}

void GetMaxCorner(XY* out, double x1, double y1, double x2, double y2)
{
    *out = XY(std::max(x1, x2), std::max(y1, y2));
}

void GetMinCorner(XY* out, double x1, double y1, double x2, double y2)
{
    *out = XY(std::min(x1, x2), std::min(y1, y2));
}

void DiffXY(XY* out, XY p1, XY p2) { *out = XY(p2.x - p1.x, p2.y - p1.y); }

// ---- whole-sequence transforms ----------------------------------------------------------------------

void TranslateXYArray(XY* p, int n, double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return;
    ForEach(p, n, [&](XY& q) {
        q.x += dx;
        q.y += dy;
    });
}

void TranslateXYVector(XYVector& v, double dx, double dy)
{
    TranslateXYArray(v.data(), static_cast<int>(v.size()), dx, dy);
}

void TranslateXYZArray(XYZ* p, int n, XYZ offset)
{
    if (offset.x == 0 && offset.y == 0 && offset.z == 0)
        return;
    ForEach(p, n, [&](XYZ& q) {
        q.x += offset.x;
        q.y += offset.y;
        q.z += offset.z;
    });
}

void TranslateXYZVector(XYZVector& v, double dx, double dy, double dz)
{
    TranslateXYZArray(v.data(), static_cast<int>(v.size()), XYZ(dx, dy, dz));
}

void RotateXYArray(XY* p, int n, double cx, double cy, double angle)
{
    if (angle == 0)
        return;
    const double c = std::cos(angle), s = std::sin(angle);
    ForEach(p, n, [&](XY& q) { Rotate(q, cx, cy, c, s); });
}

void RotateXYVector(XYVector& v, double cx, double cy, double angle)
{
    RotateXYArray(v.data(), static_cast<int>(v.size()), cx, cy, angle);
}

void RotateTranslateXYArray(XY* p, int n, double angle, double dx, double dy)
{
    RotateXYArray(p, n, 0, 0, angle);
    TranslateXYArray(p, n, dx, dy);
}

void RotateTranslateXYVector(XYVector& v, double angle, double dx, double dy)
{
    RotateTranslateXYArray(v.data(), static_cast<int>(v.size()), angle, dx, dy);
}

void ScaleXYVectorXY(XYVector& v, double cx, double cy, double fx, double fy)
{
    for (XY& q : v) {
        q.x = (q.x - cx) * fx + cx;
        q.y = (q.y - cy) * fy + cy;
    }
}

void ScaleXYVector(XYVector& v, double cx, double cy, double f) { ScaleXYVectorXY(v, cx, cy, f, f); }

void ScaleXYZVector(XYZVector& v, XYZ centre, double fx, double fy, double fz)
{
    for (XYZ& q : v) {
        q.x = (q.x - centre.x) * fx + centre.x;
        q.y = (q.y - centre.y) * fy + centre.y;
        q.z = (q.z - centre.z) * fz + centre.z;
    }
}

// ---- trigonometric and length helpers ---------------------------------------------------------------

namespace {
std::optional<double> FiniteOrNone(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}
}  // namespace

double TimesCos(double angle, double a) { return a * std::cos(angle); }
double TimesSin(double angle, double a) { return a * std::sin(angle); }
double TimesTan(double angle, double a) { return a * std::sin(angle) / std::cos(angle); }

std::optional<double> TimesCot(double angle, double a)
{
    const double s = std::sin(angle);
    if (s == 0)
        return std::nullopt;
    return FiniteOrNone(a * std::cos(angle) / s);
}

double Hypot(double a, double b) { return std::sqrt(a * a + b * b); }

std::optional<double> LegFromHypot(double a, double b)
{
    const double r = b * b - a * a;
    if (!(r >= 0))
        return std::nullopt;
    return std::sqrt(r);
}

double HypotFromAdjacent(double angle, double a)
{
    const double o = TimesTan(angle, a);
    return std::sqrt(a * a + o * o);
}

std::optional<double> HypotFromOpposite(double angle, double a)
{
    const std::optional<double> o = TimesCot(angle, a);
    if (!o)
        return std::nullopt;
    return FiniteOrNone(std::sqrt(a * a + *o * *o));
}

double SlopeAngle(double dx, double dy)
{
    const double r = std::floor(dx * 1e10 + 0.5) / 1e10;
    if (r != 0)
        return std::atan(dy / dx);
    return gx::kVerticalAngle;
}

std::optional<double> AngleFromAdjacent(double a, double b)
{
    const std::optional<double> o = LegFromHypot(a, b);
    if (!o)
        return std::nullopt;
    if (a == 0)
        return gx::kVerticalAngle;
    return std::atan(*o / a);
}

std::optional<double> AngleFromOpposite(double a, double b)
{
    const std::optional<double> r = LegFromHypot(a, b);
    if (!r)
        return std::nullopt;
    if (*r == 0)
        return gx::kVerticalAngle;
    return std::atan(a / *r);
}

double DirectionAngle(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1;
    double base = 0;
    if (dx < 0 && dy > 0)
        base = 90;
    if (dx <= 0 && dy <= 0)
        base = 180;
    if (dx > 0 && dy < 0)
        base = 270;
    if ((dx < 0 && dy > 0) || (dx > 0 && dy < 0))
        return base * gx::kDegToRad + std::fabs(SlopeAngle(dy, dx));
    return base * gx::kDegToRad + std::fabs(SlopeAngle(dx, dy));
}

double DistanceXY(XY p, double x, double y) { return Hypot(p.x - x, p.y - y); }

XY PolarOffsetXY(double x, double y, double angle, double r)
{
    return XY(x + r * std::cos(angle), y + r * std::sin(angle));
}

XY UnitNormalXY(double degrees)
{
    const double a = degrees * gx::kDegToRad;
    return XY(std::sin(a), -std::cos(a));
}

XYZ UnitNormalXYZ(double degrees) { return XYZ::XYZFromXY(UnitNormalXY(degrees), 0); }

std::optional<double> DivideByOneMinus(double a, double b)
{
    if (b == 1)
        return std::nullopt;
    return FiniteOrNone(a / (1 - b));
}

double InterpolateLinear(int n, const double* xs, const double* ys, double x)
{
    if (n <= 0 || x <= 0)
        return 0;
    if (x >= xs[n - 1])
        return ys[n - 1];
    for (int i = 0; i + 1 < n; ++i)
        if (xs[i] < x && x <= xs[i + 1])
            return ys[i] + (ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]) * (x - xs[i]);
    return 0;
}

double RoundToDecimals(double x, int n)
{
    const double f = PowN(10.0, n);
    return std::floor(x * f + 0.5) / f;
}

std::optional<double> RoundToMultiple(double a, double b)
{
    if (b == 0)
        return std::nullopt;
    const double c = std::trunc(a / b) * b;
    return FiniteOrNone(a > c + b / 2 ? c + b : c);
}

bool AppendParabolaXY(XY start, double x1, double y1, double x2, double y2, int count, XYVector& out)
{
    const std::optional<Parabola> p = FitParabola(start.x, start.y, x1, y1, x2, y2);
    if (!p)
        return false;
    out.push_back(start);
    const double span = std::fabs(start.x - x2);
    for (int i = 1; i <= count; ++i) {
        const double s = i * span / count;
        out.push_back(XY(start.x + s, start.y + p->a * s * s + p->b * s));
    }
    return true;
}

std::optional<XY> ParabolaPointXY(double x0, double y0, double x1, double y1, double x2, double y2, double g)
{
    const std::optional<Parabola> p = FitParabola(x0, y0, x1, y1, x2, y2);
    if (!p)
        return std::nullopt;
    return XY(x0 + g, y0 + p->a * g * g + p->b * g);
}
