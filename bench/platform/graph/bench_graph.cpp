// Rendering the graph scenes against bare QPainter work on the same input in the same run.
// - 2D: a scene of 2,000 objects (lines, filled and outlined polygons, arcs, texts) through Render2D,
//   against a loop that maps the same primitives with the same isotropic formula and draws them with
//   the same QPainter calls (pens, brushes, fonts). Goal: at most 1.5x.
// - 3D: 10,000 faces through Render3D (projection, shading, sort, triangulation, depth-buffered fill with
//   edges at 2x2 samples a pixel, averaging, the picture drawn onto the image), against filling the same
//   projected polygons with their edges in their stored order with anti-aliased QPainter. Goal: at most 2x.
// Both draw into an 800x600 image that is cleared before every pass.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "bench/bench_app.h"

#include "bench_goals.h"
#include "platform/graph/graph_render.h"

using namespace graph;

namespace {

const QSize kSize(800, 600);

struct Scenes
{
    Scene2D s2;
    Scene3D s3;
    std::vector<DrawItem> projected; // the 3D faces, projected once, in stored order
};

Scenes& TheScenes()
{
    static Scenes* s = [] {
        auto* r = new Scenes;
        r->s2.SetTextMetrics(QtTextWidth());
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> u(0, 100);
        r->s2.BeginDrawing();
        for (int i = 0; i < 2000; ++i) {
            const double x = u(rng), y = u(rng);
            r->s2.SetAttributes(static_cast<std::int32_t>(rng() & 0xFFFFFF), i % 4, i % 8 == 0 ? 0 : 3, true);
            switch (i % 5) {
            case 0:
            case 1:
                r->s2.DrawLine(x, y, x + 5, y + 3);
                break;
            case 2: {
                const double xs[] = {x, x + 4, x + 5, x + 1}, ys[] = {y, y, y + 3, y + 4};
                r->s2.DrawPolygon(4, xs, ys);
                break;
            }
            case 3:
                r->s2.DrawArc(x, y, x + 2, y, x, y + 2);
                break;
            case 4:
                r->s2.DrawTextAt(x, y, (i % 3) * 30.0, 1.5, "Text 12,5");
                break;
            }
        }
        r->s2.EndDrawing();
        r->s2.Redraw();

        std::vector<float> pts(12);
        for (int i = 0; i < 10000; ++i) {
            const float x = static_cast<float>(u(rng)), y = static_cast<float>(u(rng)), z = static_cast<float>(u(rng));
            const float q[] = {x, y, z, x + 3, y, z, x + 3, y + 3, z + 1, x, y + 3, z + 1};
            r->s3.SetAttributes(static_cast<std::int32_t>(rng() & 0xFFFFFF), true, "", 0, 0);
            r->s3.DrawPolygonPtr(4, q, true);
        }
        r->s3.Clear();
        for (auto& it : r->s3.Project(kSize.width(), kSize.height()))
            r->projected.push_back(std::move(it));
        // Stored order, as the baseline fills them.
        std::shuffle(r->projected.begin(), r->projected.end(), rng);
        return r;
    }();
    return *s;
}

QImage& Canvas()
{
    static QImage img(kSize, QImage::Format_RGB32);
    return img;
}

void BM_Render2D(benchmark::State& state)
{
    const Scene2D& s = TheScenes().s2;
    for (auto _ : state) {
        Canvas().fill(Qt::white);
        QPainter p(&Canvas());
        Render2D(p, s, kSize);
    }
}
BENCHMARK(BM_Render2D)->Unit(benchmark::kMillisecond);

void BM_Bare2D(benchmark::State& state)
{
    const Scene2D& s = TheScenes().s2;
    static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
    for (auto _ : state) {
        Canvas().fill(Qt::white);
        QPainter p(&Canvas());
        p.setRenderHint(QPainter::Antialiasing);
        const Mapping2D m = MapView(s.ViewBox(), kSize.width(), kSize.height(), 4);
        auto map = [&](Pt q) { return QPointF(m.ox + q.x * m.scale, m.oy - q.y * m.scale); };
        for (const Object2D& o : s.Shown()) {
            const Rgb c = DecodeColour(o.attr.colour);
            const QColor col(c.r, c.g, c.b);
            QPen pen(col, 0, kStyles[o.attr.kind % 4]);
            pen.setCosmetic(true);
            if (o.type == Object2D::Type::Text) {
                p.save();
                p.translate(map(o.pts[0]));
                p.rotate(-o.angle);
                QFont f(SketchFontFamily());
                f.setPixelSize(static_cast<int>(std::lround(o.height * m.scale)));
                p.setFont(f);
                p.setPen(col);
                p.drawText(QPointF(0, 0), QString::fromStdString(o.text));
                p.restore();
                continue;
            }
            QPolygonF poly;
            const std::vector<Pt> pts = o.type == Object2D::Type::Arc ? FlattenArc(o.pts[0], o.pts[1], o.pts[2]) : o.pts;
            for (Pt q : pts)
                poly << map(q);
            if (o.closed) {
                p.setPen(Qt::NoPen);
                p.setBrush(col);
                p.drawPolygon(poly);
            } else {
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                if (o.type == Object2D::Type::Polygon)
                    p.drawPolygon(poly);
                else
                    p.drawPolyline(poly);
            }
        }
    }
}
BENCHMARK(BM_Bare2D)->Unit(benchmark::kMillisecond);

void BM_Render3D(benchmark::State& state)
{
    const Scene3D& s = TheScenes().s3;
    for (auto _ : state) {
        QPainter p(&Canvas());
        Render3D(p, s, kSize);
    }
}
BENCHMARK(BM_Render3D)->Unit(benchmark::kMillisecond);

void BM_FillUnsorted3D(benchmark::State& state)
{
    const auto& items = TheScenes().projected;
    for (auto _ : state) {
        QPainter p(&Canvas());
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRect(QPoint(0, 0), kSize), Qt::white);
        QPen pen(QColor(40, 40, 40), 0);
        pen.setCosmetic(true);
        p.setPen(pen);
        for (const DrawItem& it : items) {
            QPolygonF poly;
            poly.reserve(static_cast<int>(it.pts.size()));
            for (Pt q : it.pts)
                poly << QPointF(q.x, q.y);
            p.setBrush(QColor(it.fill.r, it.fill.g, it.fill.b));
            p.drawPolygon(poly);
        }
    }
}
BENCHMARK(BM_FillUnsorted3D)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench_app::Prepare(false);
    QGuiApplication app(argc, argv);
    TheScenes();
    bench_goals::Reporter reporter;
    bench_goals::Run(&argc, argv, &reporter);
    bench_goals::Goal("render-2d", reporter.Seconds("BM_Render2D"), reporter.Seconds("BM_Bare2D"), 1.5,
                      "bare QPainter");
    bench_goals::Goal("render-3d", reporter.Seconds("BM_Render3D"), reporter.Seconds("BM_FillUnsorted3D"),
                      2.0, "unsorted fill");
    return 0;
}
