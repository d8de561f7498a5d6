#include "ui_framework/main_dlg_base.h"

#include <QTabWidget>

#include "services/filecopy.h"
#include "services/folders.h"
#include "services/registry.h"
#include "services/vector_time.h"
#include "ui_framework/qor_tab_ctrl.h"

CMainDlgBase::CMainDlgBase(QWidget* parent) : CQorDialog(parent) {}

void CMainDlgBase::OnInitDialog()
{
    const QRect frame = frameGeometry();
    initialWidth_ = frame.width();
    initialHeight_ = frame.height();
}

void CMainDlgBase::GetInitialSize(int* width, int* height) const
{
    *width = initialWidth_;
    *height = initialHeight_;
}

void CMainDlgBase::SelectTab(int id, QWidget* tabControl)
{
    if (HasRuntimeClassName(tabControl, "CQORTabCtrl")) {
        auto* tabs = static_cast<CQORTabCtrl*>(tabControl);
        if (id != 0 && tabs->GetCurSelId() == id)
            return;
        tabs->SelectTabById(id);
    } else if (auto* bar = qobject_cast<QTabBar*>(tabControl)) {
        if (id != 0 && bar->currentIndex() == id)
            return;
        bar->setCurrentIndex(id);
    } else if (auto* widget = qobject_cast<QTabWidget*>(tabControl)) {
        if (id != 0 && widget->currentIndex() == id)
            return;
        widget->setCurrentIndex(id);
    }
    ShowActivePage();
}

std::string CMainDlgBase::TemplatePath(const std::string& module, const std::string& suffix)
{
    std::string path = GetCommonDataDir() + "/Vorlagen/QV-";
    CRegistry reg;
    std::string folder;
    if (reg.Connect(HKEY_CURRENT_USER) && reg.Open("software\\QOR\\INI\\start") &&
        reg.GetStringValue("VorlagenDir", &folder) && !folder.empty())
        path = folder + "/QV-";
    path += module;
    if (!suffix.empty())
        path += "_" + suffix;
    return path + " Vorbelegung.qvx";
}

QVDOM_HDOC CMainDlgBase::OpenTemplateDocument(const std::string& module, const std::string& suffix,
                                              const std::string& target)
{
    // An old file at the target must not open in place of the template.
    if (!CopyFileWithStatus(target, TemplatePath(module, suffix)))
        return 0;
    SetFileReadOnly(target, false);
    return QVDOM_OpenDoc(target.c_str());
}
