#pragma once
// The formula editor's search and replace dialogs. They only collect the texts and options: the
// editor presets them from the document's search settings, stores the choices back and runs the
// search itself (RunSearch/RunReplace). While "Gesamter Text" is ticked the direction does not
// count, so its buttons are disabled.
#include <string>

#include "ui_framework/qor_dialog.h"

class COleRichEditCtrl;

// What both dialogs share: search text, options and direction, and the direction's enabling.
class CiPRASearchDlgBase : public CQorDialog
{
public:
    static constexpr int kSearchText = 11557, kMatchCase = 11558, kWholeWords = 11559, kUp = 11560,
                         kDown = 11561, kWholeText = 11562;

    int m_matchCase = 0;
    int m_direction = 0; // 0 up, 1 down
    std::string m_searchText;
    int m_wholeWords = 0;
    int m_wholeText = 1;

    void accept() override;

protected:
    CiPRASearchDlgBase(int templateId, const char* section, QWidget* parent);
    void OnInitDialog() override;
    // Controls from the members (save false) or members from the controls (save true).
    virtual void UpdateData(bool save);
    void EnableDirection();

private:
    const char* m_section;
};

class CiPRADlgSearch : public CiPRASearchDlgBase
{
public:
    static constexpr int kTemplate = 11510;
    explicit CiPRADlgSearch(QWidget* parent = nullptr);
};

class CiPRADlgReplace : public CiPRASearchDlgBase
{
public:
    static constexpr int kTemplate = 11511;
    static constexpr int kReplacement = 11563, kAsk = 11564, kReplaceAll = 11565;

    int m_replaceAll = 0;
    int m_ask = 0;
    std::string m_replacement;

    explicit CiPRADlgReplace(QWidget* parent = nullptr);

protected:
    void UpdateData(bool save) override;
};

// The search the editor runs after OK: with "Gesamter Text" from the start of the text, else from
// the selection on. Answers whether a hit was selected.
bool RunSearch(COleRichEditCtrl& edit, const CiPRASearchDlgBase& dlg, bool silent = false);
// The replacement after OK, from the start of the text with "Gesamter Text".
void RunReplace(COleRichEditCtrl& edit, const CiPRADlgReplace& dlg);
