#include "position_ui/dlg_base.h"

#include <algorithm>

#include <QHelpEvent>
#include <QRadioButton>
#include <QToolTip>

#include "position_ui/sketch_commands.h"
#include "resources/dialog_builder.h"

CDlgBase::CDlgBase(QWidget* parent) : CQorDialog(parent) {}

void CDlgBase::SetData(CLastData*) {}

void CDlgBase::AddToolTip(int id, const std::string& text)
{
    toolTips_ = true;
    toolTipTable_.push_back({id, text});
}

void CDlgBase::ReplaceToolTip(int id, const std::string& text)
{
    RemoveToolTip(id);
    AddToolTip(id, text);
}

void CDlgBase::RemoveToolTip(int id)
{
    std::erase_if(toolTipTable_, [id](const ToolTip& t) { return t.id == id; });
}

bool CDlgBase::ToolTipText(int id, std::string* text) const
{
    for (const ToolTip& t : toolTipTable_)
        if (t.id == id) {
            *text = t.text;
            return true;
        }
    return false;
}

bool CDlgBase::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip && toolTips_) {
        auto* help = static_cast<QHelpEvent*>(e);
        // The control under the pointer, or the built control that contains the widget there.
        for (QWidget* w = childAt(help->pos()); w && w != this; w = w->parentWidget()) {
            std::string text;
            if (GetDlgCtrlID(w) != -1 && ToolTipText(GetDlgCtrlID(w), &text)) {
                QToolTip::showText(help->globalPos(), QString::fromStdString(text), w);
                return true;
            }
        }
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return CQorDialog::event(e);
}

bool CDlgBase::HandleSketchMenuCommand3D(int id, CLastData::CSteu& options)
{
    if (id == kSketchSavePerspective) {
        SavePerspective();
        return true;
    }
    if (id == kSketchRestorePerspective) {
        RestorePerspective();
        return true;
    }
    return HandleSketchMenuCommand3DOptions(id, options);
}

bool CDlgBase::ExchangeRadioIndex(bool save, int firstId, int* variable, int value0, int value1, int value2,
                                  int value3)
{
    const int values[4] = {value0, value1, value2, value3};
    QRadioButton* buttons[4];
    for (int i = 0; i < 4; ++i)
        if (!(buttons[i] = ItemAs<QRadioButton>(firstId + i)))
            return false;
    if (save) {
        int index = 0;
        for (int i = 0; i < 4; ++i)
            if (buttons[i]->isChecked())
                index = i;
        *variable = values[index];
        return true;
    }
    int index = 0;
    for (int i = 0; i < 4; ++i)
        if (values[i] == *variable)
            index = i;
    buttons[index]->setChecked(true);
    return true;
}

CDlgBaseLast::CDlgBaseLast(QWidget* parent) : CDlgBase(parent) {}

void CDlgBaseLast::SetData(CLastData* data)
{
    data_ = data;
}

void CDlgBaseLast::SetFocusRequest(int kind, int row, int column)
{
    focusKind_ = kind;
    focusRow_ = row;
    focusColumn_ = column;
}

void CDlgBase::LinkGrids(std::initializer_list<CQORGridCtrl*> grids)
{
    for (CQORGridCtrl* grid : grids)
        for (CQORGridCtrl* other : grids)
            if (grid && other != grid)
                grid->AddLinkedGrid(other);
}

void CDlgBaseLast::AttachGrid(CQORGridCtrlLast* grid, CLastData* data)
{
    grid->SetData(data);
    grid->BuildGrid();
    grid->ExchangeData(false);
}
