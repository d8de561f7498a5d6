#pragma once
// Plain point records of the sketches and the helpers that build, move, turn and measure them.
// The records are value types: copied, passed and returned by value, owning nothing; their
// constructors only store fields, since every sketch builds thousands of them per redraw.
//
// Where a helper's formula has no value (parallel lines, a division by zero, the root of a negative
// number) it answers std::nullopt instead of an infinity or NaN that a later int conversion would
// turn into undefined behaviour.
#include <optional>
#include <vector>

#include "geometry/gx_tolerance.h"

class CGXPunkt;
struct XYZ;

struct XY
{
    double x = 0.0;
    double y = 0.0;

    XY() = default;
    XY(double x_, double y_) : x(x_), y(y_) {}

    static XY XYFromXYZ(const XYZ& p);
    static XY XYFromXYZ(const CGXPunkt& p);
};

struct XYZ
{
    // Set by every constructor; nothing in the point library reads it.
    double tolerance = gx::kRecordTolerance;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    XYZ() = default;
    XYZ(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    static XYZ XYZFromXY(XY p, double z) { return XYZ(p.x, p.y, z); }
    static XYZ XYZReplaceX(double x, XYZ p) { return XYZ(x, p.y, p.z); }
    static XYZ XYZReplaceX(double x, const CGXPunkt& p);
    static XYZ XYZFromPunkt(const CGXPunkt& p);
};

inline XY XY::XYFromXYZ(const XYZ& p) { return XY(p.x, p.y); }

struct XYPair
{
    XY p1;
    XY p2;

    XYPair() = default;
    XYPair(XY a, XY b) : p1(a), p2(b) {}
};

struct XYZPair
{
    XYZ p1;
    XYZ p2;

    XYZPair() = default;
    XYZPair(XYZ a, XYZ b) : p1(a), p2(b) {}
    static XYZPair XYZPairDefault() { return XYZPair(XYZ(0, 0, 0), XYZ(1, 1, 1)); }
};

// A 3D point with a load ordinate, for the 3D load drawings.
struct XYZValue
{
    XYZ point;
    float value = 0.0f;

    XYZValue() = default;
    XYZValue(XYZ p, float v) : point(p), value(v) {}
};

using XYVector = std::vector<XY>;
using XYZVector = std::vector<XYZ>;

// A 2D straight line y = slope·x + intercept through p1 and p2. The constructors, SetStart and
// SetEnd set angle, slope and intercept; nothing recomputes them when p1 or p2 is changed directly.
// A vertical line gets the angle gx::kVerticalAngle and a finite slope of about 5.7e7.
struct XYLine
{
    double angle = 0.0;
    double slope = 0.0;
    double intercept = 0.0;
    XY p1;
    XY p2;

    XYLine(double x1, double y1, double x2, double y2);
    static XYLine XYLineFromXY(double x1, double y1, XY p2) { return XYLine(x1, y1, p2.x, p2.y); }
    // The line from (0, 0) to (1, 1).
    static XYLine XYLineDefault() { return XYLine(0, 0, 1, 1); }

    // The crossing with the other line; none for parallel lines.
    [[nodiscard]] std::optional<XY> IntersectXYLine(const XYLine& other) const;
    // The crossing with the line through the two points; none when they are parallel.
    [[nodiscard]] std::optional<XY> IntersectThroughPoints(double x1, double y1, double x2, double y2) const;
    double InterceptThrough(double x, double y) const { return y - slope * x; }
    XY PointAtX(double x) const { return XY(x, slope * x + intercept); }
    // None for a horizontal line.
    [[nodiscard]] std::optional<XY> PointAtY(double y) const;
    XYLine PerpendicularThrough(double x, double y) const;
    XYLine ParallelOffset(double d) const;

    static XYLine XYLineFromPoints(double x1, double y1, double x2, double y2) { return XYLine(x1, y1, x2, y2); }
    // Moves p1 (p2); angle, slope and intercept follow.
    void SetStart(double x, double y) { *this = XYLine(x, y, p2.x, p2.y); }
    void SetEnd(double x, double y) { *this = XYLine(p1.x, p1.y, x, y); }
    // The line with both points moved.
    XYLine Offset(double dx, double dy) const { return XYLine(p1.x + dx, p1.y + dy, p2.x + dx, p2.y + dy); }
    XY GetStart() const { return p1; }
    XY GetEnd() const { return p2; }
    double GetSlope() const { return slope; }
    double GetIntercept() const { return intercept; }
    double YAtX(double x) const { return slope * x + intercept; }
    // None for a horizontal line.
    [[nodiscard]] std::optional<double> XAtY(double y) const;
    // (y - intercept) / a; none for a = 0.
    [[nodiscard]] std::optional<double> XAtYForSlope(double a, double y) const;
};

// Two points of a chain, pkt and post.
struct XYZChain
{
    XYZ pkt;
    XYZ post;

    XYZChain() = default;
    XYZChain(const XYZ& first, const XYZ& second) : pkt(first), post(second) {}
    void SetFirst(const XYZ& p) { pkt = p; }
    void SetSecond(const XYZ& p) { post = p; }
    XYZ GetFirst() const { return pkt; }
    XYZ GetSecond() const { return post; }
    // The point p percent of the way from pkt to post, each coordinate on its own.
    XYZ GetPointAtPercent(double p) const;
};

[[nodiscard]] std::optional<XY> IntersectXYLines(XYLine l1, XYLine l2);

// ---- sequence builders ------------------------------------------------------------------------------
XYVector MakeXYVector1(XY a);
XYVector MakeXYVector2(XY a, XY b);
XYVector MakeXYVector3(XY a, XY b, XY c);
XYVector MakeXYVector4(XY a, XY b, XY c, XY d);
XYVector MakeXYVector5(XY a, XY b, XY c, XY d, XY e);
XYVector MakeXYVector6(XY a, XY b, XY c, XY d, XY e, XY f);
XYVector MakeXYVector7(XY a, XY b, XY c, XY d, XY e, XY f, XY g);
XYVector MakeXYVector8(XY a, XY b, XY c, XY d, XY e, XY f, XY g, XY h);
XYVector MakeXYVector9(XY a, XY b, XY c, XY d, XY e, XY f, XY g, XY h, XY i);
XYVector MakeXYVector10(XY a, XY b, XY c, XY d, XY e, XY f, XY g, XY h, XY i, XY j);
XYZVector MakeXYZVector2(XYZ a, XYZ b);
XYZVector MakeXYZVector3(XYZ a, XYZ b, XYZ c);
XYZVector MakeXYZVector4(XYZ a, XYZ b, XYZ c, XYZ d);
XYZVector MakeXYZVector5(XYZ a, XYZ b, XYZ c, XYZ d, XYZ e);
XYZVector MakeXYZVector6(XYZ a, XYZ b, XYZ c, XYZ d, XYZ e, XYZ f);
XYZVector XYVectorToXYZVector(const XYVector& v, double z);

// ---- point records and float arrays ---------------------------------------------------------------
void MakeXY(XY* out, float x, float y);
int FloatPairsToPoints(const std::vector<float>* in, XYVector* out);
int XYZFloatsToPoints(const std::vector<float>* in, XYZVector* out);
int XYPointsToFloatArray(XYVector points, std::vector<float>* out);
int XYZPointsToFloatArray(XYZVector points, std::vector<float>* out);
int XYZPointToFloatArray(XYZ point, std::vector<float>* out);
void GetMidPoint(XY* out, double x1, double y1, double x2, double y2);
void GetMaxCorner(XY* out, double x1, double y1, double x2, double y2);
void GetMinCorner(XY* out, double x1, double y1, double x2, double y2);
void DiffXY(XY* out, XY p1, XY p2);

// ---- whole-sequence transforms (in place; the array forms take n contiguous records, n <= 0 does
// nothing) --------------------------------------------------------------------------------------------
void TranslateXYVector(XYVector& v, double dx, double dy);
void TranslateXYArray(XY* p, int n, double dx, double dy);
void TranslateXYZVector(XYZVector& v, double dx, double dy, double dz);
void TranslateXYZArray(XYZ* p, int n, XYZ offset);
// Counter-clockwise for a positive angle; an angle of exactly 0 leaves every point bit-identical.
void RotateXYVector(XYVector& v, double cx, double cy, double angle);
void RotateXYArray(XY* p, int n, double cx, double cy, double angle);
void RotateTranslateXYVector(XYVector& v, double angle, double dx, double dy);
void RotateTranslateXYArray(XY* p, int n, double angle, double dx, double dy);
void ScaleXYVector(XYVector& v, double cx, double cy, double f);
void ScaleXYVectorXY(XYVector& v, double cx, double cy, double fx, double fy);
void ScaleXYZVector(XYZVector& v, XYZ centre, double fx, double fy, double fz);

// ---- trigonometric and length helpers (a is a length, angles in radians) ----------------------------
double TimesCos(double angle, double a);
double TimesSin(double angle, double a);
double TimesTan(double angle, double a);
[[nodiscard]] std::optional<double> TimesCot(double angle, double a);  // none where sin = 0
double Hypot(double a, double b);
[[nodiscard]] std::optional<double> LegFromHypot(double a, double b);  // none when |a| > |b|
double HypotFromAdjacent(double angle, double a);
[[nodiscard]] std::optional<double> HypotFromOpposite(double angle, double a);  // none where sin = 0
// atan(dy/dx), or gx::kVerticalAngle when dx rounds to 0 at 10 decimals.
double SlopeAngle(double dx, double dy);
[[nodiscard]] std::optional<double> AngleFromAdjacent(double a, double b);  // none when |a| > |b|
[[nodiscard]] std::optional<double> AngleFromOpposite(double a, double b);  // none when |a| > |b|
// Direction of the vector from (x1, y1) to (x2, y2) in [0, 2π).
double DirectionAngle(double x1, double y1, double x2, double y2);
double DistanceXY(XY p, double x, double y);
XY PolarOffsetXY(double x, double y, double angle, double r);
XY UnitNormalXY(double degrees);
XYZ UnitNormalXYZ(double degrees);
[[nodiscard]] std::optional<double> DivideByOneMinus(double a, double b);  // none for b = 1
// Piecewise-linear over ascending xs; 0 for x <= 0, for 0 < x <= xs[0] and for n <= 0.
double InterpolateLinear(int n, const double* xs, const double* ys, double x);
double RoundToDecimals(double x, int n);
[[nodiscard]] std::optional<double> RoundToMultiple(double a, double b);  // none for b = 0
// Appends the start and `count` samples of the parabola through the three points towards
// increasing x; false (nothing appended) when the points admit no parabola y(x).
[[nodiscard]] bool AppendParabolaXY(XY start, double x1, double y1, double x2, double y2, int count,
                                    XYVector& out);
[[nodiscard]] std::optional<XY> ParabolaPointXY(double x0, double y0, double x1, double y1, double x2,
                                                double y2, double g);
