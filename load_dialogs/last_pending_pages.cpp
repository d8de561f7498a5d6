// The snow and wind page is not built yet: its tab shows an empty page that neither fills nor
// stores anything.
#include "load_dialogs/last_page.h"
#include "ui_framework/dlg_base.h"

namespace {

class CLastEmptyPage : public CDlgBaseLast, public CLastPage
{
public:
    explicit CLastEmptyPage(QWidget* parent) : CDlgBaseLast(parent) { setWindowFlags(Qt::Widget); }
    bool ExchangeData(bool) override { return true; }
};

QWidget* CreateEmptyPage(QWidget* parent, CLastData* data, CLastPage** page)
{
    auto* p = new CLastEmptyPage(parent);
    p->SetData(data);
    *page = p;
    return p;
}

}  // namespace

QWidget* CreateWindPage(QWidget* parent, CLastData* data, CLastPage** page)
{
    return CreateEmptyPage(parent, data, page);
}
