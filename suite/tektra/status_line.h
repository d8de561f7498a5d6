#pragma once
// The window's status line: a message longer than the line is cut with "…" where the line ends,
// never in the middle of a word hidden behind the edge, and stands whole in the line's tip. The
// text stays whole (text()); only its painting is cut, and a long message does not widen the window.
#include <QLabel>

class StatusLine : public QLabel
{
public:
    explicit StatusLine(QWidget* parent) : QLabel(parent) {}

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
