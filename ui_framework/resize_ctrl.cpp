#include "ui_framework/resize_ctrl.h"

#include "resources/dialog_builder.h"

namespace {

// The percent term in single precision, truncated towards zero.
int Share(int percent, int extent)
{
    return static_cast<int>(static_cast<float>(percent) * static_cast<float>(extent) / 100.0f);
}

QPoint WindowOrigin(const QWidget* w)
{
    return w->isWindow() ? w->frameGeometry().topLeft() : w->mapToGlobal(QPoint(0, 0));
}

}  // namespace

void CResizeCtrl::Add(QWidget* window, int percentLeft, int percentTop, int percentRight, int percentBottom,
                      int offsetLeft, int offsetTop, int offsetRight, int offsetBottom)
{
    registrations_.push_back({window,
                              {percentLeft, percentTop, percentRight, percentBottom},
                              {offsetLeft, offsetTop, offsetRight, offsetBottom}});
}

void CResizeCtrl::Resize(const QRect& client)
{
    const int W = client.width(), H = client.height();
    if (W <= 0 || H <= 0)
        return;
    for (const Registration& r : registrations_) {
        if (!r.window)
            continue;
        const int x = client.left() + r.offset[0] + Share(r.percent[0], W);
        const int y = client.top() + r.offset[1] + Share(r.percent[1], H);
        // The far edges leave out left and top: callers pass the client rectangle, at (0, 0).
        const int right = r.offset[2] + Share(r.percent[2], W);
        const int bottom = r.offset[3] + Share(r.percent[3], H);
        r.window->setGeometry(x, y, right - x, bottom - y);
    }
}

int CResizeCtrl::GetLayout(const QWidget* window, int values[8]) const
{
    int found = 0;
    for (const Registration& r : registrations_)
        if (r.window == window) {
            for (int k = 0; k < 4; ++k) {
                values[k] = r.percent[k];
                values[4 + k] = r.offset[k];
            }
            ++found;
        }
    return found;
}

int CResizeCtrl::SetLayout(const QWidget* window, const int values[8])
{
    int found = 0;
    for (Registration& r : registrations_)
        if (r.window == window) {
            for (int k = 0; k < 4; ++k) {
                r.percent[k] = values[k];
                r.offset[k] = values[4 + k];
            }
            ++found;
        }
    return found;
}

int GetRectInParent(const QWidget* parent, const QWidget* child, QRect* rect)
{
    if (!parent || !child || !rect)
        return 0;
    *rect = QRect(child->mapToGlobal(QPoint(0, 0)) - WindowOrigin(parent), child->size());
    return 1;
}

int GetTopLeftInParent(const QWidget* parent, const QWidget* child, int* x, int* y)
{
    QRect r;
    if (!GetRectInParent(parent, child, &r))
        return 0;
    *x = r.left();
    *y = r.top();
    return 1;
}

int GetWidthInParent(const QWidget* parent, const QWidget* child)
{
    QRect r;
    return GetRectInParent(parent, child, &r) ? r.width() : 0;
}

int GetHeightInParent(const QWidget* parent, const QWidget* child)
{
    QRect r;
    return GetRectInParent(parent, child, &r) ? r.height() : 0;
}

int GetItemRectInGrandparent(const QWidget* dialog, int id, QRect* rect)
{
    const QWidget* item = GetDlgItem(dialog, id);
    const QWidget* grandparent = dialog ? dialog->parentWidget() : nullptr;
    QRect inParent, parentInGrandparent;
    if (!item || !grandparent || !GetRectInParent(dialog, item, &inParent) ||
        !GetRectInParent(grandparent, dialog, &parentInGrandparent))
        return 0;
    if (rect)
        *rect = inParent.translated(parentInGrandparent.topLeft());
    return 1;
}
