#include "platform/graph/graph_scene3d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "geometry/gx_objects.h"

namespace graph {

namespace {

constexpr int kMaxPoints = 1 << 20;

V3 Add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Mul(V3 a, double f) { return {a.x * f, a.y * f, a.z * f}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Len(V3 a) { return std::sqrt(Dot(a, a)); }
V3 Unit(V3 a)
{
    const double l = Len(a);
    return l > 0 ? Mul(a, 1.0 / l) : V3{};
}

bool ReadV3(const float* p, V3& out)
{
    if (!p || !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
        return false;
    out = {p[0], p[1], p[2]};
    return true;
}

bool ReadPoints(int n, const float* xyz, int minimum, std::vector<V3>& out)
{
    if (n < minimum || n > kMaxPoints || !xyz)
        return false;
    out.resize(n);
    for (int i = 0; i < n; ++i)
        if (!ReadV3(xyz + 3 * i, out[i]))
            return false;
    return true;
}

V3 ToV3(const CGXVektor& v) { return {v.x, v.y, v.z}; }

double Cross2(Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

} // namespace

void Scene3D::Clear()
{
    std::swap(shown_, pending_);
    // The lists keep their room for the next scene, which is mostly the same again after an edit, and
    // so do the faces' point lists.
    for (Face3D& face : pending_.faces) {
        face.pts.clear();
        sparePoints_.push_back(std::move(face.pts));
    }
    pending_.faces.clear();
    pending_.lines.clear();
    pending_.texts.clear();
    sectionCount_ = 0;
    dirty_ = false;
}

std::vector<V3> Scene3D::SparePoints()
{
    if (sparePoints_.empty())
        return {};
    std::vector<V3> pts = std::move(sparePoints_.back());
    sparePoints_.pop_back();
    return pts;
}

Face3D& Scene3D::AddFace(std::int32_t colour, bool reflective, bool edges, V3 outward)
{
    Face3D& face = pending_.faces.emplace_back();
    face.pts = SparePoints();
    face.colour = colour;
    face.reflective = reflective;
    face.edges = edges;
    face.outward = outward;
    return face;
}

const Scene3D::Section* Scene3D::FindSection(int handle) const
{
    // Handles are given out in turn, so the section is found by its distance from the first one;
    // only after the handles wrapped round would it have to be looked for.
    if (sectionCount_ == 0)
        return nullptr;
    const long long at = static_cast<long long>(handle) - sections_[0].handle;
    if (at >= 0 && at < static_cast<long long>(sectionCount_) && sections_[at].handle == handle)
        return &sections_[at];
    for (std::size_t i = 0; i < sectionCount_; ++i)
        if (sections_[i].handle == handle)
            return &sections_[i];
    return nullptr;
}

void Scene3D::PublishPending()
{
    if (dirty_)
        Clear();
}

void Scene3D::SetOptions(bool perspective, bool edges, bool shading)
{
    camera_.perspective = perspective;
    edges_ = edges;
    shading_ = shading;
}

void Scene3D::SetAttributes(std::int32_t colour, bool reflective, const std::string& font, int size, double height)
{
    attr_.colour = colour;
    attr_.reflective = reflective;
    if (!font.empty())
        attr_.font = font;
    if (size > 0)
        attr_.size = size;
    if (std::isfinite(height) && height > 0)
        attr_.height = height;
}

bool Scene3D::DrawPolyline(int n, const float* xyz)
{
    std::vector<V3> pts;
    if (!ReadPoints(n, xyz, 2, pts))
        return false;
    for (int i = 0; i + 1 < n; ++i)
        pending_.lines.push_back({pts[i], pts[i + 1], attr_.colour});
    dirty_ = true;
    return true;
}

bool Scene3D::DrawPolygonPtr(int n, const float* xyz, bool filled)
{
    std::vector<V3>& pts = scratch_;
    if (!ReadPoints(n, xyz, 3, pts))
        return false;
    if (!filled) {
        for (int i = 0; i < n; ++i)
            pending_.lines.push_back({pts[i], pts[(i + 1) % n], attr_.colour});
    } else {
        // A face without area (an eaves rounding of radius 0, a bar of no length) shows nothing and
        // would only disturb the depth order: it is taken and left out.
        double nx = 0, ny = 0, nz = 0;
        for (int i = 0; i < n; ++i) {
            const V3& a = pts[i];
            const V3& b = pts[(i + 1) % n];
            nx += (a.y - b.y) * (a.z + b.z), ny += (a.z - b.z) * (a.x + b.x), nz += (a.x - b.x) * (a.y + b.y);
        }
        if (nx == 0 && ny == 0 && nz == 0)
            return true;
        AddFace(attr_.colour, attr_.reflective, true, {}).pts.assign(pts.begin(), pts.end());
    }
    dirty_ = true;
    return true;
}

int Scene3D::CreateObject(int n, const float* xy)
{
    if (n < 3 || n > kMaxPoints || !xy)
        return 0;
    for (int i = 0; i < 2 * n; ++i)
        if (!std::isfinite(xy[i]))
            return 0;
    const int h = nextHandle_++;
    if (nextHandle_ <= 0)
        nextHandle_ = 1;
    if (sectionCount_ == sections_.size())
        sections_.emplace_back();
    Section& section = sections_[sectionCount_++];
    section.handle = h;
    section.outline.resize(n);
    for (int i = 0; i < n; ++i)
        section.outline[i] = {xy[2 * i], xy[2 * i + 1]};
    return h;
}

bool Scene3D::SweepSection(const float* fromP, const float* toP, int h1, int h2, float /*reserved*/)
{
    V3 from, to;
    if (!ReadV3(fromP, from) || !ReadV3(toP, to) || h1 == 0 || h2 == 0 || h1 == INT32_MIN || h2 == INT32_MIN)
        return false;
    const Section* s1 = FindSection(std::abs(h1));
    const Section* s2 = FindSection(std::abs(h2));
    if (!s1 || !s2 || s1->outline.size() != s2->outline.size())
        return false;
    CGXVektor w(to.x - from.x, to.y - from.y, to.z - from.z);
    const double len = w.Length();
    if (!(len > 0))
        return false;
    w *= 1.0 / len;
    CGXVektor up(0, 1, 0);
    if (std::fabs(up.Dot(w)) > 1.0 - 1e-9)
        up = CGXVektor(0, 0, 1);
    CGXVektor v = up;
    CGXVektor along = w;
    along *= up.Dot(w);
    v -= along;
    v *= 1.0 / v.Length();
    const CGXVektor u = v.Cross(w);
    const V3 U = ToV3(u), Vv = ToV3(v);
    auto place = [&](V3 origin, Pt p) { return Add(origin, Add(Mul(U, p.x), Mul(Vv, p.y))); };

    const bool smooth = h1 < 0 || h2 < 0;
    const auto& atTo = s1->outline;
    const auto& atFrom = s2->outline;
    const size_t n = atTo.size();
    // The outline's turning sense decides which side of each edge is outside (both sections share it
    // in every use: the same outline, or a scaled copy).
    double area = 0;
    for (size_t i = 0; i < n; ++i)
        area += atFrom[i].x * atFrom[(i + 1) % n].y - atFrom[(i + 1) % n].x * atFrom[i].y;
    const double sense = area >= 0 ? 1.0 : -1.0;
    const V3 W = ToV3(w);
    // The side faces first, then the end faces at `from` and at `to`: the faces are made first and
    // filled after, as adding a face may move those before it.
    const size_t first = pending_.faces.size();
    for (size_t i = 0; i < n; ++i)
        AddFace(attr_.colour, attr_.reflective, !smooth, {});
    AddFace(attr_.colour, attr_.reflective, true, Mul(W, -1));
    AddFace(attr_.colour, attr_.reflective, true, W);
    std::vector<V3>& capFrom = pending_.faces[first + n].pts;
    std::vector<V3>& capTo = pending_.faces[first + n + 1].pts;
    capFrom.reserve(n);
    capTo.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        capFrom.push_back(place(from, atFrom[i]));
        capTo.push_back(place(to, atTo[i]));
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const double dx = atFrom[j].x - atFrom[i].x, dy = atFrom[j].y - atFrom[i].y;
        Face3D& side = pending_.faces[first + i];
        side.outward = Mul(Add(Mul(U, dy), Mul(Vv, -dx)), sense);
        side.pts.assign({capFrom[i], capFrom[j], capTo[j], capTo[i]});
    }
    dirty_ = true;
    return true;
}

bool Scene3D::Arrow(V3 tail, V3 tip, double head, V3 side)
{
    pending_.lines.push_back({tail, tip, attr_.colour});
    const V3 d = Unit(Sub(tail, tip));
    if (head <= 0 || Len(d) == 0)
        return true;
    const V3 s = Unit(side);
    for (double sign : {1.0, -1.0})
        pending_.lines.push_back({tip, Add(tip, Add(Mul(d, head), Mul(s, sign * head * 0.4))), attr_.colour});
    return true;
}

bool Scene3D::DrawLineLoad(const float* p1, const float* p2, const float* direction, float arrow, float o1, float o2,
                           int /*mode*/, const std::string& text1, const std::string& text2)
{
    V3 a, b, dir;
    if (!ReadV3(p1, a) || !ReadV3(p2, b) || !ReadV3(direction, dir) || !std::isfinite(arrow) || !std::isfinite(o1) ||
        !std::isfinite(o2) || Len(dir) == 0)
        return false;
    const V3 d = Unit(dir);
    // The load acts along d: its arrows end on the loaded line, their tails stand back by the ordinates.
    const V3 ta = Sub(a, Mul(d, o1)), tb = Sub(b, Mul(d, o2));
    AddFace(attr_.colour | 0x01000000, false, true, {}).pts.assign({a, b, tb, ta});
    const V3 side = Sub(b, a);
    const int arrows = std::clamp(static_cast<int>(Len(side) / std::max(1e-9, std::fabs(arrow) * 2.0)), 1, 50);
    for (int i = 0; i <= arrows; ++i) {
        const double t = static_cast<double>(i) / arrows;
        Arrow(Add(ta, Mul(Sub(tb, ta), t)), Add(a, Mul(side, t)), std::fabs(arrow), side);
    }
    pending_.lines.push_back({ta, tb, attr_.colour});
    if (!text1.empty())
        pending_.texts.push_back({ta, text1, attr_.colour, attr_.height, attr_.size, attr_.font});
    if (!text2.empty())
        pending_.texts.push_back({tb, text2, attr_.colour, attr_.height, attr_.size, attr_.font});
    dirty_ = true;
    return true;
}

bool Scene3D::DrawPolyLoad(int n, const float* xyz, const float* direction, float arrow, const float* ordinates,
                           const std::string& text)
{
    std::vector<V3> pts;
    V3 dir;
    if (!ReadPoints(n, xyz, 1, pts) || !ReadV3(direction, dir) || Len(dir) == 0 || !ordinates || !std::isfinite(arrow))
        return false;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(ordinates[i]))
            return false;
    const V3 d = Unit(dir);
    std::vector<V3> tails(n);
    int top = 0;
    for (int i = 0; i < n; ++i) {
        tails[i] = Sub(pts[i], Mul(d, ordinates[i]));
        if (std::fabs(ordinates[i]) > std::fabs(ordinates[top]))
            top = i;
    }
    for (int i = 0; i + 1 < n; ++i) {
        AddFace(attr_.colour | 0x01000000, false, true, {}).pts.assign({pts[i], pts[i + 1], tails[i + 1], tails[i]});
        pending_.lines.push_back({tails[i], tails[i + 1], attr_.colour});
    }
    for (int i = 0; i < n; ++i)
        Arrow(tails[i], pts[i], std::fabs(arrow), n > 1 ? Sub(pts[std::min(i + 1, n - 1)], pts[std::max(i - 1, 0)]) : Cross(d, V3{0, 0, 1}));
    if (!text.empty())
        pending_.texts.push_back({tails[top], text, attr_.colour, attr_.height, attr_.size, attr_.font});
    dirty_ = true;
    return true;
}

bool Scene3D::DrawBox(const float* pa, const float* pb, const float* pc, const float* pd, const std::string& text)
{
    V3 a, b, c, d;
    if (!ReadV3(pa, a) || !ReadV3(pb, b) || !ReadV3(pc, c) || !ReadV3(pd, d))
        return false;
    // A 3D dimension from a to b; c - a fixes the plane of the end ticks.
    pending_.lines.push_back({a, b, attr_.colour});
    const V3 along = Unit(Sub(b, a));
    V3 across = Sub(c, a);
    across = Unit(Sub(across, Mul(along, Dot(across, along))));
    const double tick = attr_.height * 0.4;
    const V3 t = Mul(Unit(Add(along, across)), tick);
    for (V3 p : {a, b})
        pending_.lines.push_back({Sub(p, t), Add(p, t), attr_.colour});
    if (!text.empty())
        pending_.texts.push_back({Mul(Add(a, b), 0.5), text, attr_.colour, attr_.height, attr_.size, attr_.font});
    dirty_ = true;
    return true;
}

bool Scene3D::DrawText3D(const float* at, const std::string& text)
{
    V3 p;
    if (!ReadV3(at, p))
        return false;
    pending_.texts.push_back({p, text, attr_.colour, attr_.height, attr_.size, attr_.font});
    dirty_ = true;
    return true;
}

bool Scene3D::DrawTextEndingAt(const float* at, const std::string& text, int line)
{
    V3 p;
    if (!ReadV3(at, p))
        return false;
    Text3D& t = pending_.texts.emplace_back(Text3D{p, text, attr_.colour, attr_.height, attr_.size, attr_.font});
    t.endsAtAnchor = true, t.line = line;
    dirty_ = true;
    return true;
}

bool Scene3D::DrawPointLoad(const float* at, const float* direction, float arrow, float length, const std::string& text)
{
    V3 p, dir;
    if (!ReadV3(at, p) || !ReadV3(direction, dir) || Len(dir) == 0 || !std::isfinite(arrow) || !std::isfinite(length))
        return false;
    const V3 d = Unit(dir);
    const V3 tail = Sub(p, Mul(d, length));
    const V3 side = std::fabs(d.z) < 0.9 ? Cross(d, V3{0, 0, 1}) : Cross(d, V3{1, 0, 0});
    Arrow(tail, p, std::fabs(arrow), side);
    if (!text.empty())
        pending_.texts.push_back({tail, text, attr_.colour, attr_.height, attr_.size, attr_.font});
    dirty_ = true;
    return true;
}

bool Scene3D::DrawAxisSymbol(const float* at, const float* direction, float size)
{
    V3 p, dir;
    if (!ReadV3(at, p) || !ReadV3(direction, dir) || !std::isfinite(size) || size == 0)
        return false;
    const double len = std::fabs(size);
    const V3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double comp[] = {dir.x, dir.y, dir.z};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        if (comp[i] == 0)
            continue;
        const V3 tip = Add(p, Mul(axes[i], comp[i] > 0 ? len : -len));
        Arrow(p, tip, len * 0.25, axes[(i + 1) % 3]);
        any = true;
    }
    dirty_ = dirty_ || any;
    return true;
}

void Scene3D::GetViewParams(float* out) const
{
    if (!out)
        return;
    const float v[kViewParamCount] = {kViewParamMarker,
                                      static_cast<float>(camera_.yaw),
                                      static_cast<float>(camera_.pitch),
                                      static_cast<float>(camera_.zoom),
                                      static_cast<float>(camera_.panX),
                                      static_cast<float>(camera_.panY),
                                      camera_.perspective ? 1.0f : 0.0f};
    std::copy(v, v + kViewParamCount, out);
}

bool Scene3D::SetViewParams(std::span<const float> in)
{
    if (in.size() != kViewParamCount || in[0] != kViewParamMarker)
        return false;
    if (!std::all_of(in.begin(), in.end(), [](float f) { return std::isfinite(f); }) || !(in[3] > 0))
        return false;
    // Stored as floats, kept as the float values so that a second save writes the same numbers.
    camera_ = {in[1], in[2], in[3], in[4], in[5], in[6] != 0.0f};
    return true;
}

std::vector<DrawItem> Scene3D::Project(int w, int h) const
{
    std::vector<DrawItem> items;
    Project(w, h, items);
    return items;
}

void Scene3D::Project(int w, int h, std::vector<DrawItem>& items) const
{
    // The items of the last picture are overwritten in place: their point, depth and triangle lists
    // keep their memory, so that a view painted again and again does not allocate them anew.
    std::size_t used = 0;
    auto next = [&]() -> DrawItem& {
        if (used == items.size())
            items.emplace_back();
        DrawItem& it = items[used++];
        it.pts.clear();
        it.z.clear();
        it.tris.clear();
        it.filled = true;
        it.edges = true;
        it.text = nullptr;
        return it;
    };
    if (w <= 0 || h <= 0 || shown_.empty()) {
        items.clear();
        return;
    }
    // Centre and radius of the scene: the camera orbits the centre and the scene fills the window.
    V3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    auto grow = [&](V3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    };
    for (const auto& f : shown_.faces)
        for (V3 p : f.pts)
            grow(p);
    for (const auto& l : shown_.lines)
        grow(l.a), grow(l.b);
    for (const auto& t : shown_.texts)
        grow(t.at);
    const V3 centre = Mul(Add(lo, hi), 0.5);
    const double radius = std::max(1e-9, Len(Sub(hi, lo)) * 0.5);

    const double yaw = camera_.yaw * std::numbers::pi / 180, pitch = camera_.pitch * std::numbers::pi / 180;
    // y is up, as the sketches build their bodies (walls along y, supports below their points): yaw
    // turns about y, pitch lifts the eye above the x-z plane.
    const V3 eye{std::cos(pitch) * std::cos(yaw), std::sin(pitch), -std::cos(pitch) * std::sin(yaw)};
    const V3 right{-std::sin(yaw), 0, -std::cos(yaw)};
    const V3 up = Cross(eye, right);
    const double minSide = std::min(w, h);
    const double scale = camera_.zoom * 0.45 * minSide / radius;
    const double dist = radius * 3.0;
    auto project = [&](V3 p, double& depth) {
        const V3 q = Sub(p, centre);
        depth = Dot(q, eye);
        const double f = camera_.perspective ? dist / std::max(1e-9, dist - depth) : 1.0;
        return Pt{w / 2.0 + Dot(q, right) * f * scale + camera_.panX * minSide,
                  h / 2.0 - Dot(q, up) * f * scale - camera_.panY * minSide};
    };
    // The depth buffer's measure: the depth itself in parallel projection; in perspective the one that
    // varies linearly across the window (the reciprocal of the distance from the eye), scaled so that
    // it matches the depth at the centre of the scene.
    auto bufferDepth = [&](double depth) {
        return camera_.perspective ? dist * dist / std::max(1e-9, dist - depth) - dist : depth;
    };
    const V3 light = Unit(Add(eye, Add(Mul(up, 0.5), Mul(right, -0.3))));
    const V3 cameraAt = Add(centre, Mul(eye, dist));

    items.reserve(shown_.faces.size() + shown_.lines.size() + shown_.texts.size());
    for (const auto& f : shown_.faces) {
        if (IsNoColour(f.colour))
            continue;
        if (!(f.outward == V3{})) {
            const V3 toCamera = camera_.perspective ? Sub(cameraAt, f.pts[0]) : eye;
            if (Dot(f.outward, toCamera) < 0)
                continue;
        }
        DrawItem& it = next();
        it.kind = DrawItem::Kind::Face;
        // The sort key (the depth buffer decides what hides what; the key orders the translucent faces
        // and anyone who paints in order): a face is placed by its farthest corner, since a large face
        // behind many small ones has its centre nearer than theirs.
        double farthest = std::numeric_limits<double>::infinity(), sum = 0, d = 0;
        for (V3 p : f.pts) {
            it.pts.push_back(project(p, d));
            it.z.push_back(bufferDepth(d));
            farthest = std::min(farthest, d);
            sum += d;
        }
        const V3 normal = TriangulateFace(f.pts, it.tris);
        if (it.tris.empty()) // not simple: a fan still covers it roughly, as a plain fill would
            for (int i = 1; i + 1 < static_cast<int>(f.pts.size()); ++i)
                it.tris.push_back({0, i, i + 1});
        it.depth = farthest + 1e-6 * sum / static_cast<double>(f.pts.size());
        it.fill = DecodeColour(f.colour);
        if (shading_ && f.reflective) {
            // Lambert, two-sided: a face is lit the same from either side.
            const double k = 0.35 + 0.65 * std::fabs(Dot(Unit(normal), light));
            it.fill.r = static_cast<std::uint8_t>(it.fill.r * k);
            it.fill.g = static_cast<std::uint8_t>(it.fill.g * k);
            it.fill.b = static_cast<std::uint8_t>(it.fill.b * k);
        }
        it.edges = edges_ && f.edges;
    }
    for (const auto& l : shown_.lines) {
        if (IsNoColour(l.colour))
            continue;
        DrawItem& it = next();
        it.kind = DrawItem::Kind::Line;
        double da = 0, db = 0;
        it.pts.push_back(project(l.a, da));
        it.pts.push_back(project(l.b, db));
        // Lines sit on faces: a small lift keeps an edge in front of the face it borders. In the depth
        // buffer a line on a face tilted away is compared with the face up to half its width beside it,
        // which takes a larger lift.
        it.depth = (da + db) / 2 + radius * 1e-3;
        it.z.push_back(bufferDepth(da + radius * 5e-3));
        it.z.push_back(bufferDepth(db + radius * 5e-3));
        it.fill = DecodeColour(l.colour);
    }
    // Back to front, items of one depth in the order they were made: the order is sorted as keys and
    // applied by swapping, which moves no item more than once.
    const std::size_t sorted = used;
    thread_local std::vector<std::pair<double, std::size_t>> order;
    order.clear();
    for (std::size_t i = 0; i < sorted; ++i)
        order.emplace_back(items[i].depth, i);
    std::sort(order.begin(), order.end());
    thread_local std::vector<std::size_t> where, at;
    where.resize(sorted), at.resize(sorted); // where[i]: the slot holding item i; at[s]: the item in slot s
    for (std::size_t i = 0; i < sorted; ++i)
        where[i] = at[i] = i;
    for (std::size_t slot = 0; slot < sorted; ++slot) {
        const std::size_t want = order[slot].second, from = where[want];
        if (from == slot)
            continue;
        std::swap(items[slot], items[from]);
        const std::size_t displaced = at[slot];
        at[from] = displaced, where[displaced] = from;
        at[slot] = want, where[want] = slot;
    }
    for (const auto& t : shown_.texts) {
        DrawItem& it = next();
        it.kind = DrawItem::Kind::Text;
        double d = 0;
        it.pts.push_back(project(t.at, d));
        it.depth = d;
        it.fill = DecodeColour(t.colour);
        it.text = &t;
    }
    items.resize(used);
}

std::vector<std::array<int, 3>> TriangulateFace(const std::vector<V3>& pts)
{
    std::vector<std::array<int, 3>> out;
    TriangulateFace(pts, out);
    return out;
}

namespace {

// Ear clipping over n corners with caller-given room for the corner list (n ints), appending the
// triangles to out; false when no ear can be found.
bool ClipEars(const Pt* poly, int n, int* idx, std::vector<std::array<int, 3>>& out)
{
    for (int i = 0; i < n; ++i)
        idx[i] = i;
    double area = 0;
    for (int i = 0; i < n; ++i)
        area += poly[i].x * poly[(i + 1) % n].y - poly[(i + 1) % n].x * poly[i].y;
    if (area < 0)
        std::reverse(idx, idx + n);
    auto Same = [](Pt p, Pt q) { return p.x == q.x && p.y == q.y; };
    auto inside = [&](Pt p, Pt a, Pt b, Pt c) {
        return Cross2(a, b, p) >= 0 && Cross2(b, c, p) >= 0 && Cross2(c, a, p) >= 0;
    };
    int m = n;
    int guard = 0;
    while (m > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        for (int i = 0; i < m; ++i) {
            const int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
            const Pt a = poly[ia], b = poly[ib], c = poly[ic];
            if (Cross2(a, b, c) <= 0)
                continue;
            bool ear = true;
            for (int k = 0; k < m && ear; ++k) {
                const int j = idx[k];
                // A polygon with a hole joined through a slit repeats the slit's corners; a copy of a
                // corner of the ear does not stop it.
                if (j != ia && j != ib && j != ic && !Same(poly[j], a) && !Same(poly[j], b) &&
                    !Same(poly[j], c) && inside(poly[j], a, b, c))
                    ear = false;
            }
            if (!ear)
                continue;
            out.push_back({ia, ib, ic});
            std::copy(idx + i + 1, idx + m, idx + i);
            --m;
            clipped = true;
            break;
        }
        if (!clipped)
            return false;
    }
    if (m == 3)
        out.push_back({idx[0], idx[1], idx[2]});
    return true;
}

// Room on the stack for the faces of the sketches' bodies (quads, caps of small sections); larger
// polygons take it from the heap.
constexpr int kSmallPolygon = 16;

} // namespace

V3 TriangulateFace(const std::vector<V3>& pts, std::vector<std::array<int, 3>>& out)
{
    out.clear();
    const int n = static_cast<int>(pts.size());
    // Newell's normal; the polygon is flattened onto the plane of its two other axes, keeping its sense.
    V3 nrm{};
    for (int i = 0; i < n; ++i) {
        const V3 a = pts[i], b = pts[i + 1 < n ? i + 1 : 0];
        nrm = Add(nrm, V3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)});
    }
    if (n < 3)
        return nrm;
    const double ax = std::fabs(nrm.x), ay = std::fabs(nrm.y), az = std::fabs(nrm.z);
    if (!(ax + ay + az > 0))
        return nrm;
    if (n == 3) {
        out.push_back({0, 1, 2});
        return nrm;
    }
    Pt smallFlat[kSmallPolygon];
    int smallIdx[kSmallPolygon];
    std::vector<Pt> bigFlat;
    std::vector<int> bigIdx;
    Pt* flat = smallFlat;
    int* idx = smallIdx;
    if (n > kSmallPolygon) {
        bigFlat.resize(n), bigIdx.resize(n);
        flat = bigFlat.data(), idx = bigIdx.data();
    }
    for (int i = 0; i < n; ++i) {
        if (az >= ax && az >= ay)
            flat[i] = {pts[i].x, pts[i].y};
        else if (ax >= ay)
            flat[i] = {pts[i].y, pts[i].z};
        else
            flat[i] = {pts[i].z, pts[i].x};
    }
    if (!ClipEars(flat, n, idx, out))
        out.clear();
    return nrm;
}

std::vector<float> TriangulatePolygon3D(int n, const float* xyz)
{
    std::vector<V3> pts;
    std::vector<float> out;
    if (!ReadPoints(n, xyz, 3, pts))
        return out;
    for (const auto& t : TriangulateFace(pts))
        for (int k : t)
            out.insert(out.end(), {static_cast<float>(pts[k].x), static_cast<float>(pts[k].y), static_cast<float>(pts[k].z)});
    return out;
}

std::vector<std::array<int, 3>> EarClip(const std::vector<Pt>& poly)
{
    std::vector<std::array<int, 3>> out;
    const int n = static_cast<int>(poly.size());
    if (n < 3)
        return out;
    std::vector<int> idx(n);
    if (!ClipEars(poly.data(), n, idx.data(), out))
        out.clear();
    return out;
}

double TextPixelSize3D(const Text3D& text, int w, int h)
{
    // The window in which the labels have their full size; below it they shrink with the picture.
    constexpr double kFullWidth = 700.0, kFullHeight = 480.0;
    const double fit = std::clamp(std::min(w / kFullWidth, h / kFullHeight), 0.5, 1.0);
    return text.size * 96.0 / 72.0 * 0.75 * fit;
}

} // namespace graph
