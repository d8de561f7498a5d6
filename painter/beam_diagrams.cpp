// Small structural diagrams: a stepped bracket, a continuous beam, node loads, a single span's moment
// curve, a parabola and a trapezoidal load diagram.
#include <algorithm>
#include <cmath>

#include "base/numtext.h"
#include "painter/beam_diagrams.h"
#include "painter/dimensioning.h"

namespace beamdiagrams {

namespace {

// The fill set-up: the next figure is filled in `colour` and outlined in black.
void FillIn(CSketchPainter& p, CPlotvia2D* c, int colour) { p.SetAttributes(c, 0, 0, colour, 0); }

} // namespace

void DrawBracketSection(CSketchPainter& painter, CPlotvia2D* c, const BracketSectionRecord& section)
{
    CSketchAttributes& cur = painter.Current();
    const int kind = section.kind, colour = section.colour;
    const double x0 = section.origin.x, y0 = section.origin.y;
    const double A = section.A, B = section.B, C = section.C, D = section.D, E = section.E;
    XYVector outline = section.outline;
    if (!c)
        return;
    const double sY = (kind == 1 || kind == 17) ? -1 : 1, sX = (kind & 16) ? -1 : 1;
    const bool closed = kind == 0 || kind == 16, open = kind == 1 || kind == 17;
    double lo = 0, hi = 0;
    if (!outline.empty()) {
        const auto [mn, mx] = std::minmax_element(outline.begin(), outline.end(),
                                                  [](const XY& a, const XY& b) { return a.y < b.y; });
        lo = mn->y, hi = mx->y;
    }
    const double H = std::fabs(hi - lo);
    const XY P0(x0, y0), P1(x0, y0 + A * sY), P2(P1.x + B * sX, P1.y), P3(P2.x, P2.y - C * sY);
    const XY P4(x0 + E * sX, P3.y), P5(P4.x, y0), P6(x0 + D * sX, y0);
    const XY P7(x0, y0 - 0.1 * H), P8(x0, y0 + 0.1 * H), P9(P6.x, P8.y), P10(P6.x, P7.y);
    const XY P11(x0 + 2 * D * sX, P3.y), P12(P11.x, P8.y), P13(P11.x, P7.y), P14(P11.x - E * sX, P7.y),
        P15(P14.x, P3.y);
    if (open || closed) {
        FillIn(painter, c, colour);
        painter.DrawPolygon(c, open ? XYVector{P0, P1, P2, P3, P4, P5}
                                    : XYVector{P0, P1, P2, P3, P11, P13, P14, P15, P4, P5});
        FillIn(painter, c, colour);
        painter.DrawPolygon(c, open ? XYVector{P7, P8, P9, P10} : XYVector{P7, P8, P12, P13});
    }
    cur.colour = colour;
    painter.SendAttributes(c);
    c->DrawLine(P2.x, P2.y, P3.x, P3.y);
    if (outline.empty())
        return;
    for (XY& q : outline)
        q = XY(q.x * sX + P6.x, q.y * sX + P6.y);
    FillIn(painter, c, colour);
    painter.DrawPolygon(c, std::move(outline));
}

void DrawContinuousBeam(CSketchPainter& painter, CPlotvia2D* c, const ContinuousBeamRecord& beam)
{
    const int kind = beam.kind, colour = beam.colour;
    const XY at = beam.at;
    const std::vector<double>& spans = beam.spans;
    const double d = beam.top, b = beam.bottom, e = beam.supportDiameter, l = beam.leftEnd, r = beam.rightEnd;
    if (!c)
        return;
    const double s = kind == 1 ? -1 : 1, k = b + 0.25 * std::fabs(d - b), yTop = at.y + d * s;
    const double yJoint = at.y + (d - k) * s;
    if (l != 0) {
        painter.SetColourAndKind(c, 0, 1);
        c->DrawLine(at.x - l, yJoint, at.x - l, yTop);
    }
    double x = at.x;
    for (double span : spans) {
        x += span;
        FillIn(painter, c, colour);
        painter.DrawCircle(c, x, at.y, e);
        painter.SetKind(c, 1);
        c->DrawLine(x, at.y, x, yTop);
        painter.SetSecondColour(c, 0);
        painter.DrawCircle(c, x, at.y, 0.2 * e);
    }
    if (r != 0) {
        painter.SetKind(c, 1);
        c->DrawLine(x + r, yJoint, x + r, yTop);
    }
    FillIn(painter, c, colour);
    painter.DrawRect(c, XY(at.x - std::max(l, 0.0), at.y + (d - b) * s), XY(x + std::max(r, 0.0), yTop));
}

void DrawNodeLoads(CSketchPainter& painter, CPlotvia2D* c, XY node, const NodeLoadsRecord& loads)
{
    CSketchAttributes& cur = painter.Current();
    double L = loads.length, A = loads.arrowHead, T = loads.textHeight;
    const bool labels = loads.labels, hLeft = loads.hLeft, pAbove = loads.pAbove, mFirst = loads.mFirst;
    const bool hRight = loads.hRight, pBelow = loads.pBelow, mSecond = loads.mSecond;
    if (!c)
        return;
    if (T == -1)
        T = cur.textHeight;
    if (L == -1)
        L = 2 * T;
    if (A == -1)
        A = 0.75 * T;
    const double o = 0.25 * A, x = node.x, y = node.y;
    painter.SaveAttributes();
    if (labels) {
        c->EndDrawing();
        painter.SetTextHeight(c, static_cast<float>(T), 16);
    }
    painter.SetAttributes(c, 0, 0, 0, 0);
    const auto arrow = [&](bool on, XY tail, XY tip, const char* letter, XY label) {
        if (!on)
            return;
        painter.DrawArrow(c, tail, tip, A, 0);
        if (labels)
            painter.WriteText(c, label, letter, 0);
    };
    arrow(pAbove, XY(x, y + L), XY(x, y + o), "P", XY(x - T, y + L - T));
    arrow(hLeft, XY(x - L, y), XY(x - o, y), "H", XY(x - L, y));
    arrow(hRight, XY(x + L, y), XY(x + o, y), "H", XY(x + L - T, y));
    arrow(pBelow, XY(x, y - L), XY(x, y - o), "P", XY(x - T, y - L));
    const double rr = L / 2;
    const auto moment = [&](bool on, double sense, XY label) {
        if (!on)
            return;
        painter.SetStyle(c, 3);
        c->DrawArc(x, y, x + rr, y + rr, x - rr, y + rr);
        painter.SetStyle(c, 0);
        const XY tip(x + sense * rr, y + rr);
        painter.DrawArrow(c, XY(tip.x - sense * 0.1 * L, tip.y + 0.066 * L), tip, A, 0);
        if (labels)
            painter.WriteText(c, label, "M", 0);
    };
    moment(mFirst, 1, XY(x + rr + 0.25 * T, y + rr + 0.25 * T));
    moment(mSecond, -1, XY(x - rr - 0.5 * T, y + rr + 0.5 * T));
    painter.RestoreAttributes(c);
}

void DrawParabola(CSketchPainter& /*painter*/, CPlotvia2D* c, XY start, XY p1, XY p2, int n)
{
    if (!c)
        return;
    XYVector pts;
    if (!AppendParabolaXY(start, p1.x, p1.y, p2.x, p2.y, std::clamp(n, 0, kMaxPolygonPoints), pts))
        return;
    for (size_t i = 1; i < pts.size(); ++i)
        c->DrawLine(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y);
}

void DrawTrapezoidDiagram(CSketchPainter& painter, CPlotvia2D* c, XY p1, XY p2, double q1, double q2, double a,
                          double b, double T)
{
    if (!c)
        return;
    const double W = std::fabs(p1.x - p2.x), H = std::fabs(p1.y - p2.y);
    const std::string t1 = FormatDouble(q1, 2), t2 = FormatDouble(q2, 2);
    // b > a > ... guarantees nothing about b's sign: a zero b would divide by zero.
    const auto inset = [&](double q) { return q <= 0 && b > a && b != 0 ? std::fabs(a - b) * W / (2 * b) : 0.0; };
    const double in1 = inset(q1), in2 = inset(q2);
    q1 = q1 <= 0 ? 0.001 : q1, q2 = q2 <= 0 ? 0.001 : q2;
    const double k = std::min(H / q1, H / q2), h1 = k * q1, h2 = k * q2;
    painter.SetTextHeight(c, static_cast<float>(T), 16);
    painter.SaveAttributes();
    const XY Q1(p1.x, p2.y), Q2(p2.x, p2.y), Q3(p2.x - in2, p2.y - h2), Q4(p1.x + in1, p2.y - h1);
    FillIn(painter, c, 0xD4D4D4);
    painter.DrawPolygon(c, {Q1, Q2, Q3, Q4});
    if (h1 > 0.0011 * k)
        painter.WriteTextRotated(c, 90, XY(Q4.x + T / 2, Q4.y - painter.GetTextWidth(c, t1) - T / 2), t1, 0);
    if (h2 > 0.0011 * k)
        painter.WriteTextRotated(c, 90, XY(Q3.x + T / 2, Q3.y - painter.GetTextWidth(c, t2) - T / 2), t2, 0);
    painter.RestoreAttributes(c);
}

void DrawMomentDiagram(CPlotvia2D* c, const MomentDiagramRecord& d)
{
    const XY p1 = d.p1, p2 = d.p2;
    const double L = d.span, xM = d.xM, maxM = d.maxM, T = d.textHeight;
    const bool grid = d.grid, arrows = d.arrows;
    const int fillColour = d.fillColour;
    const std::string &leftLabel = d.leftLabel, &rightLabel = d.rightLabel;
    const double W = p2.x - p1.x;
    if (!c || !(L != 0) || !(W != 0) || !std::isfinite(L) || !std::isfinite(W))
        return;
    const std::string maxText = "max M=" + FormatDouble(maxM, 2) + " KNm", xText = "xM=" + FormatDouble(xM, 2) + " m";
    CSketchPainter p;
    p.SetTextHeight(c, static_cast<float>(T), 16);
    const double t = W / L, xMs = xM * t, Ms = maxM * t;
    const bool up = Ms > 0;
    const double yB = up ? p2.y : p1.y;
    const XY C(p1.x + xMs, up ? p1.y : p2.y), A(p1.x, yB), B(p2.x, yB);
    if (grid) {
        p.SetColourAndKind(c, 0xC0C0C0, 3);
        for (int i = 0; i <= 7; ++i) {
            const double y = p1.y + i / 7.0 * (p2.y - p1.y);
            c->DrawLine(p1.x, y, p2.x, y);
        }
        for (int i = 0; i <= 11; ++i) {
            const double x = p1.x + i / 11.0 * W;
            c->DrawLine(x, p1.y, x, p2.y);
        }
    }
    // A maximum outside the span would ask for a negative count of samples.
    const double share = 100.0 * xMs / W;
    const int O = std::isfinite(share) ? static_cast<int>(std::clamp(share, 0.0, 100.0)) : 0;
    // A piece without samples is its start alone, even where its end lies straight above it.
    const auto piece = [](XY from, XY mid, XY to, int n, XYVector& out) {
        if (n == 0) {
            out.push_back(from);
            return true;
        }
        return AppendParabolaXY(from, mid.x, mid.y, to.x, to.y, n, out);
    };
    XYVector curve;
    if (piece(A, XY(C.x - 0.001 * W, C.y), C, O, curve) && piece(C, XY(C.x + 0.001 * W, C.y), B, 100 - O, curve)) {
        p.SetSecondColourAndStyle(c, fillColour, fillColour == 0 ? 3 : 0);
        p.DrawPolygon(c, std::move(curve));
    }
    p.SetColourAndKind(c, 0, 1);
    c->DrawLine(A.x, A.y, B.x, B.y);
    c->DrawLine(C.x, C.y + 0.2 * T, C.x, C.y - 0.2 * T);
    p.SetSecondColourAndStyle(c, 0, 0);
    p.DrawArrow(c, XY(p1.x, yB - 4 * T), XY(p1.x, yB - T), T, 0);
    p.DrawArrow(c, XY(p2.x, yB - 4 * T), XY(p2.x, yB - T), T, 0);
    const auto centred = [&](double x, double y, const std::string& text) {
        c->DrawTextAt(x - c->GetTextWidth(T, text) / 2, y, 0, T, text);
    };
    centred(p1.x, yB - 5.3 * T, leftLabel);
    centred(p2.x, yB - 5.3 * T, rightLabel);
    centred(C.x, up ? C.y - 1.3 * T : C.y + 0.3 * T, maxText);
    const double yD = up ? yB + 0.5 * T : yB - 1.3 * T;
    // The text on the dimension's far side from the curve: above it when the curve hangs below, else below.
    dimensioning::DrawDimensionOffset(p, c, {.from = XY(p1.x, yD), .to = XY(C.x, yD), .offset = XY(0, -0.001),
                                      .text = xText, .side = up ? 1 : -1});
    if (arrows) {
        p.DrawArrow(c, XY(p1.x - T, yB), XY(p1.x - 4 * T, yB), T, 0);
        p.DrawArrow(c, XY(p2.x + T, yB), XY(p2.x + 4 * T, yB), T, 0);
    }
    p.SendAttributes(c);
    p.SendAttributes(c);
}

} // namespace beamdiagrams
