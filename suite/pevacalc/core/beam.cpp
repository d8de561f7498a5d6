#include "suite/pevacalc/core/beam.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pevacalc {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kBand = 5;  // half bandwidth: 3 DOF per node, each element joins two neighbouring nodes

// Symmetric positive definite band matrix, upper band stored row-wise: a(i, j) for i ≤ j ≤ i + kBand.
class BandMatrix {
public:
    explicit BandMatrix(int n) : n_(n), a_(static_cast<size_t>(n) * (kBand + 1), 0.0) {}
    int size() const { return n_; }
    double& at(int i, int j) { return a_[static_cast<size_t>(i) * (kBand + 1) + (j - i)]; }
    double get(int i, int j) const
    {
        if (j < i)
            std::swap(i, j);
        if (j - i > kBand)
            return 0.0;
        return a_[static_cast<size_t>(i) * (kBand + 1) + (j - i)];
    }
    void add(int i, int j, double v)
    {
        if (j < i)
            return;  // the lower triangle mirrors the upper one
        at(i, j) += v;
    }
    // Band Cholesky in place (upper factor U with A = Uᵀ U). False when a pivot vanishes, i.e. the
    // system can move without resistance.
    bool Factor()
    {
        double largest = 0.0;
        for (int i = 0; i < n_; ++i)
            largest = std::max(largest, std::fabs(at(i, i)));
        const double tiny = 1e-11 * std::max(largest, 1e-300);
        for (int i = 0; i < n_; ++i) {
            for (int k = std::max(0, i - kBand); k < i; ++k) {
                const double uki = get(k, i);
                for (int j = i; j <= std::min(n_ - 1, k + kBand); ++j)
                    at(i, j) -= uki * get(k, j);
            }
            const double d = at(i, i);
            if (!(d > tiny))
                return false;
            const double r = std::sqrt(d);
            for (int j = i; j <= std::min(n_ - 1, i + kBand); ++j)
                at(i, j) /= r;
        }
        return true;
    }
    void Solve(std::vector<double>* b) const
    {
        std::vector<double>& x = *b;
        for (int i = 0; i < n_; ++i) {  // Uᵀ y = b
            double s = x[i];
            for (int k = std::max(0, i - kBand); k < i; ++k)
                s -= get(k, i) * x[k];
            x[i] = s / get(i, i);
        }
        for (int i = n_ - 1; i >= 0; --i) {  // U x = y
            double s = x[i];
            for (int j = i + 1; j <= std::min(n_ - 1, i + kBand); ++j)
                s -= get(i, j) * x[j];
            x[i] = s / get(i, i);
        }
    }

private:
    int n_;
    std::vector<double> a_;
};

using Vec6 = std::array<double, 6>;
using Mat6 = std::array<std::array<double, 6>, 6>;

Mat6 LocalStiffness(double l, double EI, double EA)
{
    const double a = EA / l, b = 12 * EI / (l * l * l), c = 6 * EI / (l * l), d = 4 * EI / l, e = 2 * EI / l;
    return {{{a, 0, 0, -a, 0, 0},
             {0, b, c, 0, -b, c},
             {0, c, d, 0, -c, e},
             {-a, 0, 0, a, 0, 0},
             {0, -b, -c, 0, b, -c},
             {0, c, e, 0, -c, d}}};
}

// Work-equivalent end forces (local u, v, θ at both ends) of loads varying linearly over the element:
// axial p1..p2, transverse q1..q2, per unit length.
Vec6 EquivalentLoads(double l, double p1, double p2, double q1, double q2)
{
    return {l * (2 * p1 + p2) / 6, l * (7 * q1 + 3 * q2) / 20, l * l * (3 * q1 + 2 * q2) / 60,
            l * (p1 + 2 * p2) / 6, l * (3 * q1 + 7 * q2) / 20, -l * l * (2 * q1 + 3 * q2) / 60};
}

struct Frame {
    double tx, tz, nx, nz, cosa;
    // local (u, v) from global (X, Z) and back
    void ToLocal(double X, double Z, double* u, double* v) const
    {
        *u = X * tx + Z * tz;
        *v = X * nx + Z * nz;
    }
    void ToGlobal(double u, double v, double* X, double* Z) const
    {
        *X = u * tx + v * nx;
        *Z = u * tz + v * nz;
    }
};

// Force of a line load per unit length of the member, global components.
void LineForce(const Frame& f, LoadDirection dir, double q, double* X, double* Z)
{
    switch (dir) {
    case LoadDirection::GlobalVertical:
        *X = 0;
        *Z = q;
        return;
    case LoadDirection::GlobalHorizontal:
        *X = q;
        *Z = 0;
        return;
    case LoadDirection::Perpendicular:
        *X = q * f.nx;
        *Z = q * f.nz;
        return;
    case LoadDirection::Projected:
        *X = 0;
        *Z = q * std::fabs(f.cosa);
        return;
    }
}

// The member as the solution sees it: its frame, the scale from the projection to the member (ds/dx),
// its length along the member (m) and the nodes (s, m from the start) where supports and loads
// begin or end.
struct Mesh {
    const BeamModel& model;
    Frame fr{};
    double scale = 1.0;
    double length = 0.0;
    double tol = 0.0;   // on the projection, m
    double stol = 0.0;  // along the member, m
    double EA = 0.0;    // kN
    int samples = 2;
    std::vector<double> nodes;

    explicit Mesh(const BeamModel& m) : model(m)
    {
        const double a = model.angleDeg * kPi / 180.0;
        fr.cosa = std::cos(a);
        fr.tx = std::cos(a);
        fr.tz = -std::sin(a);
        fr.nx = std::sin(a);
        fr.nz = std::cos(a);
        scale = model.positionsAlongMember ? 1.0 : 1.0 / fr.cosa;
        length = (model.xEnd - model.xStart) * scale;
        tol = 1e-9 * std::max(1.0, model.xEnd - model.xStart);
    }
    double toS(double x) const { return (x - model.xStart) * scale; }
    bool inside(double x) const { return x >= model.xStart - tol && x <= model.xEnd + tol; }
    int nodeCount() const { return static_cast<int>(nodes.size()); }
    int elementCount() const { return nodeCount() > 1 ? nodeCount() - 1 : 0; }
    int nodeAt(double s) const
    {
        auto it = std::lower_bound(nodes.begin(), nodes.end(), s - stol);
        return static_cast<int>(std::min<std::ptrdiff_t>(it - nodes.begin(), nodeCount() - 1));
    }
};

// Check: the member itself (positions in m, angle in °, EI in kNm², EA in kN) and that it has a support.
std::string CheckMember(const BeamModel& model)
{
    std::string m = RequireFinite(model.xStart, "den Stabanfang");
    if (m.empty())
        m = RequireFinite(model.xEnd, "das Stabende");
    if (m.empty() && !(model.xEnd > model.xStart))
        m = "Der Sparren hat keine Länge: das Stabende muss hinter dem Stabanfang liegen.";
    if (m.empty())
        m = RequireRange(model.angleDeg, -90.0, 90.0, "die Stabneigung", "°");
    if (m.empty() && !model.positionsAlongMember && std::fabs(model.angleDeg) > 89.9)
        m = "Ein lotrechter Stab hat keine waagerechte Projektion; Positionen sind entlang des Stabes anzugeben.";
    if (m.empty())
        m = RequirePositive(model.EI, "die Biegesteifigkeit EI");
    if (m.empty())
        m = RequireFinite(model.EA, "die Dehnsteifigkeit EA");
    if (m.empty() && model.supports.empty())
        m = "Für den Sparren ist kein Auflager angegeben.";
    return m;
}

// Check: supports and loads lie on the member (x in m, loads in kN/m and kN); each one's ends are
// added to `keys` (s, m), the positions where nodes must lie.
std::string CheckSupportsAndLoads(const Mesh& mesh, const std::vector<BeamLoadCase>& cases, std::vector<double>* keys)
{
    std::string m;
    for (const Support& sup : mesh.model.supports) {
        m = RequireFinite(sup.x, "die Lage eines Auflagers");
        if (m.empty() && !mesh.inside(sup.x))
            m = "Ein Auflager liegt außerhalb des Sparrens (x = " + Num(sup.x) + " m).";
        if (!m.empty())
            return m;
        keys->push_back(mesh.toS(sup.x));
    }
    for (const BeamLoadCase& c : cases) {
        for (const LineLoad& l : c.lines) {
            for (double v : {l.xa, l.xl, l.qa, l.qe})
                if (m.empty())
                    m = RequireFinite(v, "eine Streckenlast");
            if (m.empty() && l.xl < 0.0)
                m = "Eine Streckenlast hat eine negative Länge.";
            if (m.empty() && (!mesh.inside(l.xa) || !mesh.inside(l.xa + l.xl)))
                m = "Eine Streckenlast liegt außerhalb des Sparrens (x = " + Num(l.xa) + " m bis " +
                    Num(l.xa + l.xl) + " m).";
            if (!m.empty())
                return m;
            keys->push_back(mesh.toS(l.xa));
            keys->push_back(mesh.toS(l.xa + l.xl));
        }
        for (const PointLoad& p : c.points) {
            for (double v : {p.x, p.px, p.pz})
                if (m.empty())
                    m = RequireFinite(v, "eine Einzellast");
            if (m.empty() && !mesh.inside(p.x))
                m = "Eine Einzellast liegt außerhalb des Sparrens (x = " + Num(p.x) + " m).";
            if (!m.empty())
                return m;
            keys->push_back(mesh.toS(p.x));
        }
    }
    return m;
}

// The nodes: the key positions along the member (m), sorted, those closer than stol merged.
void PlaceNodes(std::vector<double> keys, Mesh* mesh)
{
    for (double& k : keys)
        k = std::clamp(k, 0.0, mesh->length);
    std::sort(keys.begin(), keys.end());
    mesh->stol = 1e-9 * mesh->length;
    for (double k : keys)
        if (mesh->nodes.empty() || k - mesh->nodes.back() > mesh->stol)
            mesh->nodes.push_back(k);
    mesh->nodes.back() = mesh->length;
}

// The element stiffness (EI in kNm², EA in kN, l in m) turned from local (u, v, θ) into global
// (X, Z, θ) DOFs; every element has the same frame.
Mat6 GlobalStiffness(const Mesh& mesh, double l)
{
    const Frame& fr = mesh.fr;
    const double R[3][3] = {{fr.tx, fr.tz, 0}, {fr.nx, fr.nz, 0}, {0, 0, 1}};
    const Mat6 k = LocalStiffness(l, mesh.model.EI, mesh.EA);
    Mat6 g{};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            double s = 0;
            for (int p = 0; p < 3; ++p)
                for (int q = 0; q < 3; ++q)
                    s += R[p][i % 3] * k[(i / 3) * 3 + p][(j / 3) * 3 + q] * R[q][j % 3];
            g[i][j] = s;
        }
    return g;
}

// Assemble: the stiffness of the whole member in global DOFs (X, Z, rotation) per node, with the
// held DOFs of the supports in `fixed` and their nodes marked in `jump` (the forces jump there).
BandMatrix AssembleStiffness(const Mesh& mesh, std::vector<bool>* fixed, std::vector<bool>* jump)
{
    const int nNodes = mesh.nodeCount();
    const int nDof = 3 * nNodes;
    BandMatrix K(nDof);
    for (int e = 0; e + 1 < nNodes; ++e) {
        const Mat6 g = GlobalStiffness(mesh, mesh.nodes[e + 1] - mesh.nodes[e]);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                K.add(3 * e + i, 3 * e + j, g[i][j]);
    }
    fixed->assign(nDof, false);
    jump->assign(nNodes, false);
    for (const Support& sup : mesh.model.supports) {
        const int n = mesh.nodeAt(mesh.toS(sup.x));
        (*jump)[n] = true;
        if (sup.fixHorizontal)
            (*fixed)[3 * n] = true;
        if (sup.fixVertical)
            (*fixed)[3 * n + 1] = true;
        if (sup.fixRotation)
            (*fixed)[3 * n + 2] = true;
    }
    // A held DOF keeps only its diagonal: its displacement comes out as its load, which is set to 0.
    for (int i = 0; i < nDof; ++i)
        if ((*fixed)[i]) {
            for (int j = std::max(0, i - kBand); j <= std::min(nDof - 1, i + kBand); ++j)
                if (j >= i)
                    K.at(i, j) = 0.0;
                else
                    K.at(j, i) = 0.0;
            K.at(i, i) = 1.0;
        }
    return K;
}

// The loads of one case on the nodes and elements.
struct CaseLoads {
    std::vector<double> P;  // point loads at the nodes, global (kN; moments kNm)
    std::vector<double> F;  // P plus the work-equivalent forces of the line loads, global
    // Per element: the work-equivalent local end forces of its distributed loads (kN, kNm).
    std::vector<Vec6> eq;
    // Per element: the local load intensities p (axial) and q (along local z) at both ends, kN/m.
    std::vector<std::array<double, 4>> intensity;
};

// Assemble: the line loads (kN/m, turned into local p and q per element) and point loads (kN) of
// one case; their global sums go to the result's loadX and loadZ (kN).
CaseLoads AssembleLoads(const Mesh& mesh, const BeamLoadCase& c, const std::vector<bool>& fixed, BeamResult* res)
{
    const Frame& fr = mesh.fr;
    const int nNodes = mesh.nodeCount();
    const int nDof = 3 * nNodes;
    CaseLoads L;
    L.P.assign(nDof, 0.0);
    L.eq.assign(mesh.elementCount(), Vec6{});
    L.intensity.assign(L.eq.size(), std::array<double, 4>{});
    for (const LineLoad& l : c.lines) {
        if (l.xl <= 0.0)
            continue;
        const double s0 = mesh.toS(l.xa), s1 = mesh.toS(l.xa + l.xl);
        for (int e = 0; e + 1 < nNodes; ++e) {
            const double sa = mesh.nodes[e], sb = mesh.nodes[e + 1];
            if (sa < s0 - mesh.stol || sb > s1 + mesh.stol)
                continue;
            const double qa = Lerp(sa, s0, s1, l.qa, l.qe), qb = Lerp(sb, s0, s1, l.qa, l.qe);
            double Xa = 0, Za = 0, Xb = 0, Zb = 0;
            LineForce(fr, l.direction, qa, &Xa, &Za);
            LineForce(fr, l.direction, qb, &Xb, &Zb);
            double pa, va, pb, vb;
            fr.ToLocal(Xa, Za, &pa, &va);
            fr.ToLocal(Xb, Zb, &pb, &vb);
            const Vec6 f = EquivalentLoads(sb - sa, pa, pb, va, vb);
            for (int i = 0; i < 6; ++i)
                L.eq[e][i] += f[i];
            L.intensity[e][0] += pa;
            L.intensity[e][1] += pb;
            L.intensity[e][2] += va;
            L.intensity[e][3] += vb;
            res->loadX += 0.5 * (Xa + Xb) * (sb - sa);
            res->loadZ += 0.5 * (Za + Zb) * (sb - sa);
        }
    }
    for (const PointLoad& p : c.points) {
        const int n = mesh.nodeAt(mesh.toS(p.x));
        double X = p.px, Z = p.pz;
        if (p.local)
            fr.ToGlobal(p.px, p.pz, &X, &Z);
        L.P[3 * n] += X;
        L.P[3 * n + 1] += Z;
        res->loadX += X;
        res->loadZ += Z;
    }
    L.F = L.P;
    for (int e = 0; e + 1 < nNodes; ++e)
        for (int end = 0; end < 2; ++end) {
            double X, Z;
            fr.ToGlobal(L.eq[e][3 * end], L.eq[e][3 * end + 1], &X, &Z);
            L.F[3 * (e + end)] += X;
            L.F[3 * (e + end) + 1] += Z;
            L.F[3 * (e + end) + 2] += L.eq[e][3 * end + 2];
        }
    for (int i = 0; i < nDof; ++i)
        if (fixed[i])
            L.F[i] = 0.0;
    return L;
}

// Solve: the element end forces onto each element (local: N, V in kN, M in kNm) from the nodal
// displacements D (m, rad), and their sums at the nodes (global) in `nodeForce`.
std::vector<Vec6> EndForces(const Mesh& mesh, const CaseLoads& L, const std::vector<double>& D,
                            std::vector<double>* nodeForce)
{
    const Frame& fr = mesh.fr;
    nodeForce->assign(D.size(), 0.0);
    std::vector<Vec6> endForces(L.eq.size());
    for (int e = 0; e + 1 < mesh.nodeCount(); ++e) {
        const Mat6 k = LocalStiffness(mesh.nodes[e + 1] - mesh.nodes[e], mesh.model.EI, mesh.EA);
        Vec6 d{};
        for (int end = 0; end < 2; ++end) {
            const int n = e + end;
            fr.ToLocal(D[3 * n], D[3 * n + 1], &d[3 * end], &d[3 * end + 1]);
            d[3 * end + 2] = D[3 * n + 2];
        }
        Vec6 f{};
        for (int i = 0; i < 6; ++i) {
            double s = -L.eq[e][i];
            for (int j = 0; j < 6; ++j)
                s += k[i][j] * d[j];
            f[i] = s;
        }
        endForces[e] = f;
        for (int end = 0; end < 2; ++end) {
            double X, Z;
            fr.ToGlobal(f[3 * end], f[3 * end + 1], &X, &Z);
            (*nodeForce)[3 * (e + end)] += X;
            (*nodeForce)[3 * (e + end) + 1] += Z;
            (*nodeForce)[3 * (e + end) + 2] += f[3 * end + 2];
        }
    }
    return endForces;
}

// Solve: the support forces (kN, kNm), in the order of the model's supports.
std::vector<SupportForce> SupportForces(const Mesh& mesh, const std::vector<bool>& fixed, const std::vector<double>& P,
                                        const std::vector<double>& nodeForce)
{
    std::vector<SupportForce> forces;
    for (const Support& sup : mesh.model.supports) {
        const int n = mesh.nodeAt(mesh.toS(sup.x));
        SupportForce sf;
        sf.x = sup.x;
        // Load at the node minus what the node passes into the elements: the rest goes into the
        // support. Several supports at one node share it; the first takes all.
        bool first = true;
        for (const Support& other : mesh.model.supports) {
            if (&other == &sup)
                break;
            if (mesh.nodeAt(mesh.toS(other.x)) == n)
                first = false;
        }
        if (first) {
            sf.fx = fixed[3 * n] ? P[3 * n] - nodeForce[3 * n] : 0.0;
            sf.fz = fixed[3 * n + 1] ? P[3 * n + 1] - nodeForce[3 * n + 1] : 0.0;
            sf.m = fixed[3 * n + 2] ? -nodeForce[3 * n + 2] : 0.0;
        }
        forces.push_back(sf);
    }
    return forces;
}

// Sample: N, V (kN), M (kNm) and the deflections w, wz (m) along each element. Within an element
// the forces follow from its start and its linear loads exactly: dN/ds = −p, dV/ds = −q,
// dM/ds = V; the deflection from v'' = −M/EI, u' = N/EA.
void SampleElements(const Mesh& mesh, const CaseLoads& L, const std::vector<double>& D,
                    const std::vector<Vec6>& endForces, const std::vector<bool>& jump, BeamResult* res)
{
    const Frame& fr = mesh.fr;
    for (int e = 0; e + 1 < mesh.nodeCount(); ++e) {
        const Vec6& f = endForces[e];
        const double l = mesh.nodes[e + 1] - mesh.nodes[e];
        const double p1 = L.intensity[e][0], dp = L.intensity[e][1] - p1;
        const double q1 = L.intensity[e][2], dq = L.intensity[e][3] - q1;
        const double N0 = -f[0], V0 = -f[1], M0 = f[2];
        double u1, v1;
        fr.ToLocal(D[3 * e], D[3 * e + 1], &u1, &v1);
        const double t1 = D[3 * e + 2];
        const int pieces = std::max(1, static_cast<int>(std::ceil(mesh.samples * l / mesh.length - 1e-9)));
        for (int j = 0; j <= pieces; ++j) {
            const double x = l * j / pieces;
            const double x2 = x * x, x3 = x2 * x;
            BeamPoint p;
            p.s = mesh.nodes[e] + x;
            p.x = mesh.model.xStart + p.s / mesh.scale;
            p.N = N0 - p1 * x - dp * x2 / (2 * l);
            p.V = V0 - q1 * x - dq * x2 / (2 * l);
            p.M = M0 + V0 * x - q1 * x2 / 2 - dq * x3 / (6 * l);
            const double v = v1 + t1 * x -
                             (M0 * x2 / 2 + V0 * x3 / 6 - q1 * x2 * x2 / 24 - dq * x2 * x3 / (120 * l)) /
                                 mesh.model.EI;
            const double u = u1 + (N0 * x - p1 * x2 / 2 - dp * x3 / (6 * l)) / mesh.EA;
            p.w = v;
            double X, Z;
            fr.ToGlobal(u, v, &X, &Z);
            p.wz = Z;
            if (j == 0 && e > 0 && !jump[e])
                res->points.back() = p;  // continuous here: one point, from the element that starts at the node
            else
                res->points.push_back(p);
        }
    }
}

// Sample: the largest and smallest N, V (kN), M (kNm) and w (m) with their positions.
void TrackExtremes(BeamResult* res)
{
    auto track = [](Extreme* mx, Extreme* mn, double v, double x, bool firstPoint) {
        if (firstPoint || v > mx->value)
            *mx = {v, x};
        if (firstPoint || v < mn->value)
            *mn = {v, x};
    };
    for (size_t i = 0; i < res->points.size(); ++i) {
        const BeamPoint& p = res->points[i];
        track(&res->maxN, &res->minN, p.N, p.x, i == 0);
        track(&res->maxV, &res->minV, p.V, p.x, i == 0);
        track(&res->maxM, &res->minM, p.M, p.x, i == 0);
        track(&res->maxW, &res->minW, p.w, p.x, i == 0);
    }
}

}  // namespace

// The steps: check the input, place the nodes, assemble and factor the stiffness once, then for each
// load case assemble its loads, solve for the displacements, and sample the forces and deflections.
Checked<std::vector<BeamResult>> AnalyseBeam(const BeamModel& model, const std::vector<BeamLoadCase>& cases)
{
    using Result = Checked<std::vector<BeamResult>>;
    if (std::string m = CheckMember(model); !m.empty())
        return Result::Fail(m);
    Mesh mesh(model);
    std::vector<double> keys = {0.0, mesh.length};
    if (std::string m = CheckSupportsAndLoads(mesh, cases, &keys); !m.empty())
        return Result::Fail(m);
    mesh.samples = std::clamp(model.samples, 2, 2000);
    PlaceNodes(std::move(keys), &mesh);
    // Practically rigid in the axis unless EA is given: 1e6 · EI / length² (kN).
    mesh.EA = model.EA > 0.0 ? model.EA : 1e6 * model.EI / (mesh.length * mesh.length);

    std::vector<bool> fixed, jump;
    BandMatrix K = AssembleStiffness(mesh, &fixed, &jump);
    if (!K.Factor())
        return Result::Fail("Das statische System des Sparrens ist verschieblich: die Auflager halten ihn nicht "
                            "in allen Richtungen.");
    for (const BeamLoadCase& c : cases)
        for (const PointLoad& p : c.points)
            jump[mesh.nodeAt(mesh.toS(p.x))] = true;

    std::vector<BeamResult> results;
    for (const BeamLoadCase& c : cases) {
        BeamResult res;
        const CaseLoads L = AssembleLoads(mesh, c, fixed, &res);
        std::vector<double> D = L.F;  // becomes the displacements: X, Z (m) and rotation (rad) per node
        K.Solve(&D);
        std::vector<double> nodeForce;
        const std::vector<Vec6> endForces = EndForces(mesh, L, D, &nodeForce);
        res.supports = SupportForces(mesh, fixed, L.P, nodeForce);
        SampleElements(mesh, L, D, endForces, jump, &res);
        TrackExtremes(&res);
        results.push_back(std::move(res));
    }
    return results;
}

}  // namespace pevacalc
