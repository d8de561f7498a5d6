#include "platform/richedit/emf_player.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include "platform/graph/graph_emf.h"

namespace richedit {

namespace {

std::uint32_t U32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }
std::int16_t I16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | p[1] << 8); }

QColor ColorOf(std::uint32_t ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }

constexpr std::uint32_t kPolygon16 = 86, kPolyline16 = 87, kMoveTo = 27, kLineTo = 54, kRectangle = 43,
                        kEllipse = 42, kSetBkColor = 25;

struct Object
{
    enum Kind { Pen, Brush, Font } kind = Pen;
    QPen pen;
    QBrush brush;
    QFont font;
    int escapement = 0; // tenths of a degree
};

} // namespace

QImage DrawEmf(const std::uint8_t* d, std::size_t n, QSize pixels)
{
    const auto info = graph::ReadEmf(d, n);
    if (!info || pixels.width() <= 0 || pixels.height() <= 0)
        return {};
    // The frame (hundredths of a millimetre) in device units of the reference device.
    const std::int32_t devW = I32(d + 72), devH = I32(d + 76), mmW = I32(d + 80), mmH = I32(d + 84);
    QRectF source;
    if (devW > 0 && devH > 0 && mmW > 0 && mmH > 0) {
        const double sx = devW / (mmW * 100.0), sy = devH / (mmH * 100.0);
        source = QRectF(QPointF(info->frame[0] * sx, info->frame[1] * sy), QPointF(info->frame[2] * sx, info->frame[3] * sy));
    }
    if (!(source.width() > 0 && source.height() > 0))
        source = QRectF(QPointF(info->bounds[0], info->bounds[1]), QPointF(info->bounds[2] + 1, info->bounds[3] + 1));
    if (!(source.width() > 0 && source.height() > 0))
        return {};

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels.width() / source.width(), pixels.height() / source.height());
    p.translate(-source.topLeft());

    std::map<std::uint32_t, Object> objects;
    QPen pen(Qt::black, 0);
    QBrush brush(Qt::white);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    int escapement = 0;
    QColor textColor(Qt::black);
    std::uint32_t textAlign = 0;
    QPointF position;
    const auto stock = [&](std::uint32_t id) {
        switch (id & 0x7FFFFFFF) {
        case 0: brush = QBrush(Qt::white); break;
        case 1: brush = QBrush(Qt::lightGray); break;
        case 2: brush = QBrush(Qt::gray); break;
        case 3: brush = QBrush(Qt::darkGray); break;
        case 4: brush = QBrush(Qt::black); break;
        case 5: brush = Qt::NoBrush; break;
        case 6: pen = QPen(Qt::white, 0); break;
        case 7: pen = QPen(Qt::black, 0); break;
        case 8: pen = Qt::NoPen; break;
        default: break;
        }
    };

    for (const graph::EmfRecord& r : info->list) {
        const std::uint8_t* rec = d + r.offset;
        const std::uint32_t size = r.size;
        const auto has = [&](std::uint32_t bytes) { return size >= bytes; };
        switch (r.type) {
        case graph::emr::kCreatePen:
            if (has(28)) {
                static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                       Qt::DashDotDotLine, Qt::NoPen};
                const std::uint32_t style = U32(rec + 12) & 0xF;
                Object o;
                o.pen = QPen(ColorOf(U32(rec + 24)), std::max(0, I32(rec + 16)), style < 6 ? kStyles[style] : Qt::SolidLine);
                objects[U32(rec + 8)] = o;
            }
            break;
        case graph::emr::kCreateBrush:
            if (has(24)) {
                Object o;
                o.kind = Object::Brush;
                const std::uint32_t style = U32(rec + 12);
                const QColor colour = ColorOf(U32(rec + 16));
                static const Qt::BrushStyle kHatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                          Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
                if (style == 1)
                    o.brush = Qt::NoBrush;
                else if (style == 2)
                    o.brush = QBrush(colour, kHatches[std::min<std::uint32_t>(U32(rec + 20), 5)]);
                else
                    o.brush = QBrush(colour);
                objects[U32(rec + 8)] = o;
            }
            break;
        case graph::emr::kExtCreateFontW:
            if (has(12 + 92)) {
                Object o;
                o.kind = Object::Font;
                QString face;
                for (int i = 0; i < 32; ++i) {
                    const char16_t c = static_cast<char16_t>(rec[40 + 2 * i] | rec[41 + 2 * i] << 8);
                    if (!c)
                        break;
                    face += QChar(c);
                }
                if (face.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 || face.isEmpty())
                    face = QStringLiteral("Liberation Sans");
                o.font = QFont(face);
                o.font.setPixelSize(std::clamp(std::abs(I32(rec + 12)), 1, 2000));
                o.font.setWeight(I32(rec + 28) >= 600 ? QFont::Bold : QFont::Normal);
                o.font.setItalic(rec[32] != 0);
                o.font.setUnderline(rec[33] != 0);
                o.escapement = I32(rec + 20);
                objects[U32(rec + 8)] = o;
            }
            break;
        case graph::emr::kSelectObject:
            if (has(12)) {
                const std::uint32_t id = U32(rec + 8);
                if (id & 0x80000000) {
                    stock(id);
                } else if (const auto it = objects.find(id); it != objects.end()) {
                    if (it->second.kind == Object::Pen)
                        pen = it->second.pen;
                    else if (it->second.kind == Object::Brush)
                        brush = it->second.brush;
                    else
                        font = it->second.font, escapement = it->second.escapement;
                }
            }
            break;
        case graph::emr::kDeleteObject:
            if (has(12))
                objects.erase(U32(rec + 8));
            break;
        case graph::emr::kSetTextColor:
            if (has(12))
                textColor = ColorOf(U32(rec + 8));
            break;
        case graph::emr::kSetTextAlign:
            if (has(12))
                textAlign = U32(rec + 8);
            break;
        case graph::emr::kPolygon:
        case graph::emr::kPolyline:
        case kPolygon16:
        case kPolyline16: {
            if (!has(28))
                break;
            const bool small = r.type == kPolygon16 || r.type == kPolyline16;
            const std::uint32_t count = U32(rec + 24);
            const std::uint32_t each = small ? 4 : 8;
            if (count > (size - 28) / each)
                break;
            QPolygonF poly;
            poly.reserve(static_cast<qsizetype>(count));
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::uint8_t* pt = rec + 28 + i * each;
                poly << (small ? QPointF(I16(pt), I16(pt + 2)) : QPointF(I32(pt), I32(pt + 4)));
            }
            p.setPen(pen);
            if (r.type == graph::emr::kPolygon || r.type == kPolygon16) {
                p.setBrush(brush);
                p.drawPolygon(poly);
            } else {
                p.drawPolyline(poly);
            }
            break;
        }
        case kMoveTo:
            if (has(16))
                position = QPointF(I32(rec + 8), I32(rec + 12));
            break;
        case kLineTo:
            if (has(16)) {
                const QPointF to(I32(rec + 8), I32(rec + 12));
                p.setPen(pen);
                p.drawLine(position, to);
                position = to;
            }
            break;
        case kRectangle:
        case kEllipse:
            if (has(24)) {
                const QRectF box(QPointF(I32(rec + 8), I32(rec + 12)), QPointF(I32(rec + 16), I32(rec + 20)));
                p.setPen(pen);
                p.setBrush(brush);
                if (r.type == kRectangle)
                    p.drawRect(box);
                else
                    p.drawEllipse(box);
            }
            break;
        case graph::emr::kExtTextOutW:
            if (has(76)) {
                const std::uint32_t chars = U32(rec + 44), off = U32(rec + 48);
                if (off > size || chars > (size - off) / 2)
                    break;
                QString text;
                for (std::uint32_t i = 0; i < chars; ++i)
                    text += QChar(static_cast<char16_t>(rec[off + 2 * i] | rec[off + 2 * i + 1] << 8));
                const QPointF at(I32(rec + 36), I32(rec + 40));
                p.save();
                p.translate(at);
                p.rotate(-escapement / 10.0);
                p.setFont(font);
                p.setPen(textColor);
                const QFontMetricsF m(font);
                double x = 0, y = 0;
                if ((textAlign & 6) == 6)
                    x = -m.horizontalAdvance(text) / 2;
                else if (textAlign & 2)
                    x = -m.horizontalAdvance(text);
                if ((textAlign & 24) == 0)
                    y = m.ascent();
                else if ((textAlign & 24) == 8)
                    y = -m.descent();
                p.drawText(QPointF(x, y), text);
                p.restore();
            }
            break;
        case kSetBkColor:
        default:
            break;
        }
    }
    p.end();
    return image;
}

} // namespace richedit
