#include "formula_editor/search_dlgs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextCursor>

#include "platform/lingo/lingo.h"
#include "platform/richedit/ole_rich_edit_ctrl.h"

namespace {

const char* const kApp = "QOR Eingabe";
const char* const kFile = "tektra_i_iPRA";

void Exchange(CQorDialog& dlg, int id, int& value, bool save)
{
    if (auto* check = dlg.ItemAs<QCheckBox>(id)) {
        if (save)
            value = check->isChecked() ? 1 : 0;
        else
            check->setChecked(value != 0);
    }
}

void Exchange(CQorDialog& dlg, int id, std::string& value, bool save)
{
    if (auto* edit = dlg.ItemAs<QLineEdit>(id)) {
        if (save)
            value = edit->text().toStdString();
        else
            edit->setText(QString::fromStdString(value));
    }
}

void StartOfText(COleRichEditCtrl& edit)
{
    QTextCursor cursor = edit.textCursor();
    cursor.movePosition(QTextCursor::Start);
    edit.setTextCursor(cursor);
}

}  // namespace

CiPRASearchDlgBase::CiPRASearchDlgBase(int templateId, const char* section, QWidget* parent)
    : CQorDialog(parent), m_section(section)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    LoadTemplate(templateId);
    if (auto* whole = ItemAs<QCheckBox>(kWholeText))
        connect(whole, &QCheckBox::clicked, this, [this] {
            UpdateData(true);
            EnableDirection();
        });
}

void CiPRASearchDlgBase::OnInitDialog()
{
    UpdateData(false);
    LING_HWNDTranslate(kApp, kFile, m_section, this);
    UpdateData(true);
    EnableDirection();
}

void CiPRASearchDlgBase::UpdateData(bool save)
{
    Exchange(*this, kMatchCase, m_matchCase, save);
    auto* up = ItemAs<QRadioButton>(kUp);
    auto* down = ItemAs<QRadioButton>(kDown);
    if (up && down) {
        if (save)
            m_direction = up->isChecked() ? 0 : down->isChecked() ? 1 : -1;
        else {
            up->setChecked(m_direction == 0);
            down->setChecked(m_direction == 1);
        }
    }
    Exchange(*this, kSearchText, m_searchText, save);
    Exchange(*this, kWholeWords, m_wholeWords, save);
    Exchange(*this, kWholeText, m_wholeText, save);
}

void CiPRASearchDlgBase::EnableDirection()
{
    for (int id : {kUp, kDown})
        if (QWidget* radio = Item(id))
            radio->setEnabled(m_wholeText == 0);
}

void CiPRASearchDlgBase::accept()
{
    UpdateData(true);
    CQorDialog::accept();
}

CiPRADlgSearch::CiPRADlgSearch(QWidget* parent) : CiPRASearchDlgBase(kTemplate, "DlgSearch", parent) {}

CiPRADlgReplace::CiPRADlgReplace(QWidget* parent) : CiPRASearchDlgBase(kTemplate, "DlgReplace", parent)
{
    m_direction = 1;
}

void CiPRADlgReplace::UpdateData(bool save)
{
    Exchange(*this, kReplaceAll, m_replaceAll, save);
    Exchange(*this, kAsk, m_ask, save);
    Exchange(*this, kReplacement, m_replacement, save);
    CiPRASearchDlgBase::UpdateData(save);
}

bool RunSearch(COleRichEditCtrl& edit, const CiPRASearchDlgBase& dlg, bool silent)
{
    if (dlg.m_wholeText)
        StartOfText(edit);
    return edit.SearchText(QString::fromStdString(dlg.m_searchText), dlg.m_matchCase != 0, dlg.m_wholeWords != 0, silent);
}

void RunReplace(COleRichEditCtrl& edit, const CiPRADlgReplace& dlg)
{
    if (dlg.m_wholeText)
        StartOfText(edit);
    edit.ReplaceText(QString::fromStdString(dlg.m_searchText), QString::fromStdString(dlg.m_replacement),
                     dlg.m_matchCase != 0, dlg.m_wholeWords != 0, dlg.m_ask != 0, dlg.m_replaceAll != 0);
}
