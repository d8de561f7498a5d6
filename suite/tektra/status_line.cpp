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

bool StatusLine::event(QEvent* event)
{
    // The whole message in the tip, also when it fits (the line may be narrowed meanwhile).
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (text().isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QStringLiteral("<p style='white-space:pre-wrap'>%1</p>")
                                                      .arg(text().toHtmlEscaped()),
                               this, QRect(), 30000);
        return true;
    }
    return QLabel::event(event);
}
