#pragma once
// Bounded areas in a plane: the abstract area CGXFlaeche and the polygonal area CGXVieleck. An
// area answers five operations (degeneracy, point on the boundary, crossings of a line with the
// boundary, point inside, centroid); a degenerate area answers 0 to all and has no centroid.
#include <optional>
#include <vector>

#include "geometry/gx_ebene.h"

class CGXFlaeche : public CGXEbene
{
public:
    CGXFlaeche() : CGXEbene(GX_FLAECHE) {}
    explicit CGXFlaeche(const CGXEbene& plane) : CGXEbene(GX_FLAECHE) { CopyPlane(plane); }
    CGXFlaeche(const CGXFlaeche& o) : CGXEbene(GX_FLAECHE) { CopyPlane(o); }
    CGXFlaeche& operator=(const CGXFlaeche& o)
    {
        CopyPlane(o);
        return *this;
    }
    virtual ~CGXFlaeche() = default;

    [[nodiscard]] virtual int IsDegenerate() const { return 0; }
    // 1 when p lies on the boundary; param and flag are the area's own (see the derived classes).
    [[nodiscard]] virtual int IsOnBoundary(const CGXPunkt&, double*, int) const { return 0; }
    // Empties points and appends the crossings of the unbounded line with the boundary; the count.
    virtual int IntersectGerade(const CGXGerade&, std::vector<CGXPunkt>& points) const
    {
        points.clear();
        return 0;
    }
    [[nodiscard]] virtual int IsInside(const CGXPunkt&) const { return 0; }
    // The centroid; none where an area has none (zero area, degenerate).
    [[nodiscard]] virtual std::optional<CGXPunkt> GetSchwerpunkt() const { return CGXPunkt(GetOrigin()); }

protected:
    explicit CGXFlaeche(EGXType type) : CGXEbene(type) {}
    void CopyPlane(const CGXEbene& o) { CGXEbene::operator=(o); }
};

// A polygonal area: its outline held as 2D coordinates in the plane's local frame, checked once to
// be a simple polygon and ordered counter-clockwise (Validate). Vertex i >= n wraps to vertex 0;
// edge i runs from vertex i to vertex i + 1.
class CGXVieleck : public CGXFlaeche
{
public:
    CGXVieleck() : CGXFlaeche(GX_VIELECK) {}
    CGXVieleck(const CGXVieleck& o);
    CGXVieleck& operator=(const CGXVieleck& o);
    // Global vertices, mapped into the plane's local frame (the local height dropped).
    static CGXVieleck CGXVieleckFromPunkte(const CGXEbene& plane, const std::vector<CGXPunkt>& points);
    static CGXVieleck CGXVieleckFromDPunkte(const CGXEbene& plane, const std::vector<CGXDPunkt>& points);
    static CGXVieleck CGXVieleckFromPunktArray(const CGXEbene& plane, const CGXPunkt* points, int n);
    // Local coordinates, used as passed.
    static CGXVieleck CGXVieleckFromUV(const CGXEbene& plane, const double* us, const double* vs, int n);

    // Drops repeated vertices, rejects overlapping or crossing edges and an area of gx::kTol or
    // less, and turns a clockwise outline counter-clockwise; 1 when the outline is valid.
    int Validate();
    bool IsValid() const { return valid != 0; }
    int VertexCount() const { return static_cast<int>(uv.size() / 2); }
    const std::vector<double>& GetUV() const { return uv; }
    CGXPunkt GetEckpunktLocal(int i) const;
    // In global coordinates; (0, 0, 0) when the plane is degenerate.
    CGXPunkt GetEckpunkt(int i) const;
    // ½·Σ (uᵢ·vᵢ₊₁ − uᵢ₊₁·vᵢ), positive once validated.
    double SignedArea() const;

    [[nodiscard]] int IsDegenerate() const override { return !valid; }
    // 1 when p lies on an edge; *param (when given) the edge parameter. The flag is not used.
    [[nodiscard]] int IsOnBoundary(const CGXPunkt& p, double* param, int flag) const override;
    int IntersectGerade(const CGXGerade& line, std::vector<CGXPunkt>& points) const override;
    // Points on the boundary count as inside.
    [[nodiscard]] int IsInside(const CGXPunkt& p) const override;
    [[nodiscard]] virtual int IsInside2D(double u, double v) const;
    [[nodiscard]] std::optional<CGXPunkt> GetSchwerpunkt() const override;

private:
    void SetLocal(const CGXEbene& plane, const CGXPunkt* points, int n);
    CGXGerade LocalEdge(int from, int to) const;

    int valid = 0;
    std::vector<double> uv;  // u₀, v₀, u₁, v₁, …
};

// With three or more points: the plane through the first three (origin v[0]) and every point as a
// vertex; with fewer, the default (invalid) area.
CGXVieleck VieleckFromXYZVector(const XYZVector& v);
