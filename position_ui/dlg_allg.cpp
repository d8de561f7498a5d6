#include "position_ui/dlg_allg.h"

#include <charconv>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "host/base_data.h"
#include "platform/lingo/lingo.h"
#include "platform/os/os_message.h"
#include "resources/spin_button.h"
#include "services/folders.h"
#include "services/regsettings.h"
#include "ui_framework/help_page.h"

namespace {

const char* const kApp = "QOR Eingabe";
const char* const kFile = "tektra_i_common";
const char* const kSection = "dlgAllg";

}  // namespace

CDlgAllg::CDlgAllg(QWidget* parent) : CQorDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    LoadTemplate(kTemplate);
    if (auto* help = ItemAs<QPushButton>(kHelp))
        connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });
}

void CDlgAllg::OnInitDialog()
{
    LING_HWNDTranslate(kApp, kFile, kSection, this);
    if (m_document) {
        m_freeText = m_document->m_freeText;
        m_firstPage = m_document->m_firstPage;
        m_pageBreak = m_document->m_varDef.pageBreak != 0;
        m_thickLines = m_document->m_thickLines != 0;
    }
    if (auto* edit = ItemAs<QLineEdit>(kFreeText))
        edit->setText(QString::fromStdString(m_freeText));
    if (auto* edit = ItemAs<QLineEdit>(kFirstPage))
        edit->setText(QString::number(m_firstPage));
    if (auto* spin = dynamic_cast<QorSpinButton*>(Item(kPageSpin)))
        spin->SetRange(0, kMaxPage);
    if (auto* check = ItemAs<QCheckBox>(kPageBreak))
        check->setChecked(m_pageBreak);
    if (auto* check = ItemAs<QCheckBox>(kThickLines)) {
        check->setChecked(m_thickLines);
        check->setVisible(m_offerLineWidth != 0);
    }
    int formulaDoc = 0;
    TheRegSettings().GetInt("", "biPRA", &formulaDoc, 0);
    m_formulaDoc = formulaDoc != 0;
    if (auto* check = ItemAs<QCheckBox>(kFormulaDoc))
        check->setChecked(m_formulaDoc);
}

void CDlgAllg::accept()
{
    const auto* pageEdit = ItemAs<QLineEdit>(kFirstPage);
    const std::string typed = pageEdit ? pageEdit->text().trimmed().toStdString() : std::to_string(m_firstPage);
    int page = 0;
    const auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), page);
    if (typed.empty() || ec != std::errc() || end != typed.data() + typed.size()) {
        QorMessageBox(LingTranslate(kApp, kFile, kSection, "Bitte geben Sie als erste Seitennummer eine ganze Zahl ein."),
                      "", MB_OK | MB_ICONEXCLAMATION);
        if (QWidget* edit = Item(kFirstPage))
            edit->setFocus();
        return;
    }
    m_firstPage = page;
    if (const auto* edit = ItemAs<QLineEdit>(kFreeText))
        m_freeText = edit->text().toStdString();
    if (const auto* check = ItemAs<QCheckBox>(kPageBreak))
        m_pageBreak = check->isChecked();
    if (const auto* check = ItemAs<QCheckBox>(kThickLines))
        m_thickLines = check->isChecked();
    if (const auto* check = ItemAs<QCheckBox>(kFormulaDoc); check && check->isChecked() != m_formulaDoc) {
        m_formulaDoc = check->isChecked();
        // A setting of the user's, for every position: the pre-text page reads it when shown.
        if (!TheRegSettings().SetInt("", "biPRA", m_formulaDoc ? 1 : 0))
            QorMessageBox(LingTranslate(kApp, kFile, kSection, "Die Einstellung konnte nicht gespeichert werden."), "",
                          MB_OK | MB_ICONWARNING);
    }
    if (m_document) {
        m_document->m_freeText = m_freeText;
        m_document->m_firstPage = m_firstPage;
        m_document->m_varDef.pageBreak = m_pageBreak ? 1 : 0;
        m_document->m_thickLines = m_offerLineWidth && m_thickLines ? 1 : 0;
    }
    CQorDialog::accept();
}

void CDlgAllg::OnHelp()
{
    if (LingInterfaceLanguage() == "französisch")
        OpenHelpPage(GetExeDir(), "help_fr\\Ausgabesteuerung Allgemeines.html", kFile, kSection);
    else
        OpenHelpPage(GetSuiteBaseDir(), LingTranslate(kApp, kFile, kSection, "help\\Ausgabesteuerung Allgemeines.html"),
                     kFile, kSection);
}
