#include "formula_editor/settings_dlg.h"

#include <QCheckBox>
#include <QLineEdit>

#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"
#include "services/regsettings.h"

namespace {

const char* const kApp = "QOR Eingabe";
const char* const kFile = "tektra_i_iPRA";
const char* const kSection = "DlgSettings";
const char* const kSubkey = "iPRA";

struct Setting
{
    int id;
    int CiPRADlgSettings::*member;
    const char* name;
    int defaultValue;
};

const Setting kSettings[] = {
    {CiPRADlgSettings::kGenErrors, &CiPRADlgSettings::m_bGenErrors, "bGenErrors", 1},
    {CiPRADlgSettings::kVariableOverwritten, &CiPRADlgSettings::m_bVariableOverwritten, "bVariableOverwritten", 1},
    {CiPRADlgSettings::kUnknownVar, &CiPRADlgSettings::m_bUnknownVar, "bUnknownVar", 1},
    {CiPRADlgSettings::kLtCmd, &CiPRADlgSettings::m_bLtCmd, "ltCmd", 0},
    {CiPRADlgSettings::kLtHide, &CiPRADlgSettings::m_bLtHide, "ltHide", 0},
};

}  // namespace

CiPRADlgSettings::CiPRADlgSettings(QWidget* parent) : CQorDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    LoadTemplate(kTemplate);
    if (auto* errors = ItemAs<QCheckBox>(kGenErrors))
        connect(errors, &QCheckBox::clicked, this, [this] {
            UpdateData(true);
            EnableWarnings();
        });
}

void CiPRADlgSettings::OnInitDialog()
{
    LING_HWNDTranslate(kApp, kFile, kSection, this);
    for (const Setting& s : kSettings)
        TheRegSettings().GetInt(kSubkey, s.name, &(this->*s.member), s.defaultValue);
    UpdateData(false);
    UpdateData(true);
    EnableWarnings();
}

bool CiPRADlgSettings::UpdateData(bool save)
{
    for (const Setting& s : kSettings)
        if (auto* check = ItemAs<QCheckBox>(s.id)) {
            if (save)
                this->*s.member = check->isChecked() ? 1 : 0;
            else
                check->setChecked(this->*s.member != 0);
        }
    auto* page = ItemAs<QLineEdit>(kStartPage);
    if (!page)
        return true;
    if (!save) {
        page->setText(QString::number(m_nStartPage));
        return true;
    }
    bool ok = false;
    const int typed = page->text().trimmed().toInt(&ok);
    if (!ok)
        return false;
    m_nStartPage = typed;
    return true;
}

void CiPRADlgSettings::EnableWarnings()
{
    for (int id : {kVariableOverwritten, kUnknownVar})
        if (QWidget* check = Item(id))
            check->setEnabled(m_bGenErrors != 0);
}

void CiPRADlgSettings::accept()
{
    const bool pageOk = UpdateData(true);
    for (const Setting& s : kSettings)
        TheRegSettings().SetInt(kSubkey, s.name, this->*s.member);
    if (!pageOk) {
        QorMessageBox(LingTranslate(kApp, kFile, kSection, "Bitte geben Sie eine ganze Zahl ein."), "",
                      MB_OK | MB_ICONEXCLAMATION);
        if (QWidget* page = Item(kStartPage))
            page->setFocus();
        return;
    }
    CQorDialog::accept();
}
