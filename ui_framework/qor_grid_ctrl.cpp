#include "ui_framework/qor_grid_ctrl.h"

#include <QMouseEvent>

CQORGridCtrl::CQORGridCtrl(QWidget* parent) : GridContextMenu(parent) {}

CQORGridCtrl::~CQORGridCtrl() = default;

void CQORGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    GridContextMenu::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    int row = -1, col = -1;
    GetCellFromPt(event->position().toPoint(), &row, &col);
    if (row >= 0 && col >= 0)
        OnCellClicked(row, col);
}
