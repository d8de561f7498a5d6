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

// The reference device's frame (hundredths of a millimetre) in its device units, else the bounds;
// empty when neither has an area.
QRectF SourceRect(const std::uint8_t* d, const graph::EmfInfo& info)
{
    const std::int32_t devW = I32(d + 72), devH = I32(d + 76), mmW = I32(d + 80), mmH = I32(d + 84);
    QRectF source;
    if (devW > 0 && devH > 0 && mmW > 0 && mmH > 0) {
        const double sx = devW / (mmW * 100.0), sy = devH / (mmH * 100.0);
        source = QRectF(QPointF(info.frame[0] * sx, info.frame[1] * sy), QPointF(info.frame[2] * sx, info.frame[3] * sy));
    }
    if (!(source.width() > 0 && source.height() > 0))
        source = QRectF(QPointF(info.bounds[0], info.bounds[1]), QPointF(info.bounds[2] + 1, info.bounds[3] + 1));
    return source;
}

// Plays the records onto a painter: the objects the file creates, those selected, and the figures
// and texts drawn with them.
class Player
{
public:
    explicit Player(QPainter* p) : p_(*p) { font_.setPixelSize(12); }

    void Play(const std::uint8_t* rec, std::uint32_t type, std::uint32_t size)
    {
        switch (type) {
        case graph::emr::kCreatePen:
        case graph::emr::kCreateBrush:
        case graph::emr::kExtCreateFontW:
            Create(rec, type, size);
            break;
        case graph::emr::kSelectObject:
        case graph::emr::kDeleteObject:
        case graph::emr::kSetTextColor:
        case graph::emr::kSetTextAlign:
            SetState(rec, type, size);
            break;
        case graph::emr::kPolygon:
        case graph::emr::kPolyline:
        case kPolygon16:
        case kPolyline16:
            DrawPoly(rec, type, size);
            break;
        case kMoveTo:
        case kLineTo:
        case kRectangle:
        case kEllipse:
            DrawShape(rec, type, size);
            break;
        case graph::emr::kExtTextOutW:
            DrawText(rec, size);
            break;
        case kSetBkColor:
        default:
            break;
        }
    }

private:
    // A pen, brush or font, kept under the file's handle until it is deleted.
    void Create(const std::uint8_t* rec, std::uint32_t type, std::uint32_t size)
    {
        Object o;
        if (type == graph::emr::kCreatePen) {
            if (size < 28)
                return;
            static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                   Qt::DashDotDotLine, Qt::NoPen};
            const std::uint32_t style = U32(rec + 12) & 0xF;
            o.pen = QPen(ColorOf(U32(rec + 24)), std::max(0, I32(rec + 16)), style < 6 ? kStyles[style] : Qt::SolidLine);
        } else if (type == graph::emr::kCreateBrush) {
            if (size < 24)
                return;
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
        } else {
            if (size < 12 + 92)
                return;
            o = FontObject(rec);
        }
        objects_[U32(rec + 8)] = o;
    }

    static Object FontObject(const std::uint8_t* rec)
    {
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
        return o;
    }

    // Selecting and deleting objects, the text colour and alignment.
    void SetState(const std::uint8_t* rec, std::uint32_t type, std::uint32_t size)
    {
        if (size < 12)
            return;
        const std::uint32_t value = U32(rec + 8);
        if (type == graph::emr::kDeleteObject) {
            objects_.erase(value);
        } else if (type == graph::emr::kSetTextColor) {
            textColor_ = ColorOf(value);
        } else if (type == graph::emr::kSetTextAlign) {
            textAlign_ = value;
        } else if (value & 0x80000000) {
            SelectStock(value);
        } else if (const auto it = objects_.find(value); it != objects_.end()) {
            if (it->second.kind == Object::Pen)
                pen_ = it->second.pen;
            else if (it->second.kind == Object::Brush)
                brush_ = it->second.brush;
            else
                font_ = it->second.font, escapement_ = it->second.escapement;
        }
    }

    void SelectStock(std::uint32_t id)
    {
        switch (id & 0x7FFFFFFF) {
        case 0: brush_ = QBrush(Qt::white); break;
        case 1: brush_ = QBrush(Qt::lightGray); break;
        case 2: brush_ = QBrush(Qt::gray); break;
        case 3: brush_ = QBrush(Qt::darkGray); break;
        case 4: brush_ = QBrush(Qt::black); break;
        case 5: brush_ = Qt::NoBrush; break;
        case 6: pen_ = QPen(Qt::white, 0); break;
        case 7: pen_ = QPen(Qt::black, 0); break;
        case 8: pen_ = Qt::NoPen; break;
        default: break;
        }
    }

    // A polygon or polyline, with 32- or 16-bit points; one whose count overruns its record is skipped.
    void DrawPoly(const std::uint8_t* rec, std::uint32_t type, std::uint32_t size)
    {
        if (size < 28)
            return;
        const bool small = type == kPolygon16 || type == kPolyline16;
        const std::uint32_t count = U32(rec + 24);
        const std::uint32_t each = small ? 4 : 8;
        if (count > (size - 28) / each)
            return;
        QPolygonF poly;
        poly.reserve(static_cast<qsizetype>(count));
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* pt = rec + 28 + i * each;
            poly << (small ? QPointF(I16(pt), I16(pt + 2)) : QPointF(I32(pt), I32(pt + 4)));
        }
        p_.setPen(pen_);
        if (type == graph::emr::kPolygon || type == kPolygon16) {
            p_.setBrush(brush_);
            p_.drawPolygon(poly);
        } else {
            p_.drawPolyline(poly);
        }
    }

    // Moving the current position, a line from it, a rectangle or an ellipse.
    void DrawShape(const std::uint8_t* rec, std::uint32_t type, std::uint32_t size)
    {
        if (type == kMoveTo || type == kLineTo) {
            if (size < 16)
                return;
            const QPointF to(I32(rec + 8), I32(rec + 12));
            if (type == kLineTo) {
                p_.setPen(pen_);
                p_.drawLine(position_, to);
            }
            position_ = to;
            return;
        }
        if (size < 24)
            return;
        const QRectF box(QPointF(I32(rec + 8), I32(rec + 12)), QPointF(I32(rec + 16), I32(rec + 20)));
        p_.setPen(pen_);
        p_.setBrush(brush_);
        if (type == kRectangle)
            p_.drawRect(box);
        else
            p_.drawEllipse(box);
    }

    // A UTF-16 text at its reference point, turned by the font's escapement and aligned as set.
    void DrawText(const std::uint8_t* rec, std::uint32_t size)
    {
        if (size < 76)
            return;
        const std::uint32_t chars = U32(rec + 44), off = U32(rec + 48);
        if (off > size || chars > (size - off) / 2)
            return;
        QString text;
        for (std::uint32_t i = 0; i < chars; ++i)
            text += QChar(static_cast<char16_t>(rec[off + 2 * i] | rec[off + 2 * i + 1] << 8));
        const QPointF at(I32(rec + 36), I32(rec + 40));
        p_.save();
        p_.translate(at);
        p_.rotate(-escapement_ / 10.0);
        p_.setFont(font_);
        p_.setPen(textColor_);
        const QFontMetricsF m(font_);
        double x = 0, y = 0;
        if ((textAlign_ & 6) == 6)
            x = -m.horizontalAdvance(text) / 2;
        else if (textAlign_ & 2)
            x = -m.horizontalAdvance(text);
        if ((textAlign_ & 24) == 0)
            y = m.ascent();
        else if ((textAlign_ & 24) == 8)
            y = -m.descent();
        p_.drawText(QPointF(x, y), text);
        p_.restore();
    }

    QPainter& p_;
    std::map<std::uint32_t, Object> objects_;
    QPen pen_{Qt::black, 0};
    QBrush brush_{Qt::white};
    QFont font_{QStringLiteral("Liberation Sans")};
    int escapement_ = 0;
    QColor textColor_{Qt::black};
    std::uint32_t textAlign_ = 0;
    QPointF position_;
};

} // namespace

QImage DrawEmf(const std::uint8_t* d, std::size_t n, QSize pixels)
{
    const auto info = graph::ReadEmf(d, n);
    if (!info || pixels.width() <= 0 || pixels.height() <= 0)
        return {};
    const QRectF source = SourceRect(d, *info);
    if (!(source.width() > 0 && source.height() > 0))
        return {};

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels.width() / source.width(), pixels.height() / source.height());
    p.translate(-source.topLeft());
    Player player(&p);
    for (const graph::EmfRecord& r : info->list)
        player.Play(d + r.offset, r.type, r.size);
    p.end();
    return image;
}

} // namespace richedit
