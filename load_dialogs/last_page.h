#pragma once
// What the main input dialog asks of each of its input pages (tabs 0 to 4): filling from and
// storing into the load document, and the hooks that only some pages fill.
#include "host/last_dialogs.h"

class QWidget;

class CLastPage
{
public:
    virtual ~CLastPage() = default;
    // true: the page's controls and grids into the load document; false: filled from it.
    virtual bool ExchangeData(bool toData) = 0;
    // After the page was filled from a newly read document.
    virtual void AfterLoad() {}
    // The page's grid of that name, null when it holds none.
    virtual CQORGridCtrl* Grid(CLastGrid) { return nullptr; }
    // The snow and wind page opens its load dialog with that focus cell.
    virtual void ShowLoadInputDlg(int focus, int row, int column) { (void)focus, (void)row, (void)column; }
};

class CLastData;
// The pages of the snow and wind loads (tab 2) and of the earth pressure (tab 4). Until they are
// built these are empty pages that keep the document as it is.
QWidget* CreateWindPage(QWidget* parent, CLastData* data, CLastPage** page);
QWidget* CreateErddruckPage(QWidget* parent, CLastData* data, CLastPage** page);
