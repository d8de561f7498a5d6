#pragma once
// Proportional layout of a resizable dialog: each registered control has, for each edge, a share
// of the client width or height in percent and an offset in pixels. Dialogs register their
// controls once and call Resize from their resize handler with the client rectangle.
#include <vector>

#include <QPointer>
#include <QRect>
#include <QWidget>

class CResizeCtrl
{
public:
    virtual ~CResizeCtrl() = default;

    // A control may be registered more than once; every registration is applied.
    void Add(QWidget* window, int percentLeft, int percentTop, int percentRight, int percentBottom, int offsetLeft,
             int offsetTop, int offsetRight, int offsetBottom);
    // Places the registered controls for a new client rectangle; nothing moves when it has no area.
    // A control deleted since it was registered is skipped.
    void Resize(const QRect& client);
    // The values of the window's registrations (the last one is read, all are replaced): percent
    // left, top, right, bottom, then offset left, top, right, bottom. Both answer the number of
    // registrations of the window.
    int GetLayout(const QWidget* window, int values[8]) const;
    int SetLayout(const QWidget* window, const int values[8]);

private:
    struct Registration
    {
        QPointer<QWidget> window;
        int percent[4];  // left, top, right, bottom
        int offset[4];
    };
    std::vector<Registration> registrations_;
};

// Rectangles of a child relative to the top-left corner of its parent's window rectangle (the
// frame included when the parent is a window). Each answers 0 (or leaves its outputs) when a
// window is missing.
int GetRectInParent(const QWidget* parent, const QWidget* child, QRect* rect);
int GetTopLeftInParent(const QWidget* parent, const QWidget* child, int* x, int* y);
int GetWidthInParent(const QWidget* parent, const QWidget* child);
int GetHeightInParent(const QWidget* parent, const QWidget* child);
// The rectangle of the dialog's control `id` relative to the dialog's parent; non-zero when both
// the control and the parent exist.
int GetItemRectInGrandparent(const QWidget* dialog, int id, QRect* rect = nullptr);
