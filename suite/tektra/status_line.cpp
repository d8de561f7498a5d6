#include "suite/tektra/status_line.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

QSize StatusLine::sizeHint() const
{
    return QSize(0, QLabel::sizeHint().height());
}

QSize StatusLine::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

void StatusLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect place = contentsRect();
    // One line: a message with line breaks reads as one.
    QString shown = text();
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    shown = fontMetrics().elidedText(shown, Qt::ElideRight, place.width());
    style()->drawItemText(&painter, place, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), shown,
                          foregroundRole());
}

namespace {

// The message in lines of about `width` pixels, broken between words: a tip wraps a long text into a
// narrow column of its own choosing otherwise.
QString InLines(const QString& text, const QFontMetrics& metrics, int width)
{
    QString lines, line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines += line + QLatin1Char('\n');
            line = word;
        } else {
            line = longer;
        }
    }
    return lines + line;
}

}  // namespace

bool StatusLine::event(QEvent* event)
{
    // The whole message in the tip, also when it fits (the line may be narrowed meanwhile).
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QString whole = text();
        whole.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (whole.isEmpty()) {
            QToolTip::hideText();
        } else {
            // Shown as plain text, whatever characters the message holds.
            const QString lines = InLines(whole, QFontMetrics(QToolTip::font()), 600);
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("<p style='white-space:pre'>%1</p>").arg(lines.toHtmlEscaped()), this,
                               QRect(), 30000);
        }
        return true;
    }
    return QLabel::event(event);
}
