#include "ui_framework/qor_dialog.h"

#include <cstdio>

#include "platform/richedit/rich_text_ctrl.h"
#include "resources/dialog_builder.h"
#include "ui_framework/qor_grid_ctrl.h"
#include "ui_framework/qor_tab_ctrl.h"

void RegisterUiFrameworkControls()
{
    static const bool registered = [] {
        RegisterDlgControlKind("CQORTabCtrl",
                               [](const DlgControl&, QWidget* parent) { return new CQORTabCtrl(parent); });
        RegisterDlgControlKind("CQORGridCtrl",
                               [](const DlgControl&, QWidget* parent) { return new CQORGridCtrl(parent); });
        RegisterDlgControlKind("CRichTextCtrl",
                               [](const DlgControl&, QWidget* parent) { return new CRichTextCtrl(parent); });
        return true;
    }();
    (void)registered;
}

CQorDialog::CQorDialog(QWidget* parent) : QDialog(parent)
{
    RegisterUiFrameworkControls();
}

namespace {

bool Report(bool built, const std::string& error)
{
    if (!built)
        std::fprintf(stderr, "Dialog template: %s\n", error.c_str());
    return built;
}

}  // namespace

bool CQorDialog::LoadTemplate(int templateId)
{
    std::string error;
    return Report(BuildDialog(templateId, this, &error), error);
}

bool CQorDialog::LoadTemplate(const std::string& templateKey)
{
    std::string error;
    return Report(BuildDialog(templateKey, this, &error), error);
}

void CQorDialog::done(int result)
{
    if (!isWindow())
        return;
    QDialog::done(result);
}

QWidget* CQorDialog::Item(int id) const
{
    return GetDlgItem(this, id);
}

QWidget* CQorDialog::ReplaceItemWidget(int id, QWidget* control)
{
    QWidget* old = Item(id);
    if (!old) {
        delete control;
        return nullptr;
    }
    control->setParent(old->parentWidget());
    control->setGeometry(old->geometry());
    control->setProperty("qorDlgId", id);
    control->setProperty("qorDlgClass", old->property("qorDlgClass"));
    control->setHidden(old->isHidden());
    control->setEnabled(old->isEnabled());
    if (old->focusPolicy() != Qt::NoFocus && control->focusPolicy() != Qt::NoFocus)
        QWidget::setTabOrder(old, control);
    control->stackUnder(old);
    delete old;
    return control;
}

void CQorDialog::InitDialog()
{
    if (initialised_)
        return;
    initialised_ = true;
    OnInitDialog();
}

void CQorDialog::showEvent(QShowEvent* event)
{
    InitDialog();
    QDialog::showEvent(event);
}
