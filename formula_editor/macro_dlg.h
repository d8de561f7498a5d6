#pragma once
// The macro dialog of the formula editor: the maker's and the user's macro file and the document's
// own script, each opened in the script engine's macro editor; and that editor itself, a plain
// text editor placed at the error that brought it up.
#include <string>

#include "ui_framework/qor_dialog.h"

class CiPRAScript;
class CiPRASubData;

class CiPRADlgVBS : public CQorDialog
{
public:
    static constexpr int kTemplate = 104;
    static constexpr int kQorFile = 1009, kUserFile = 1010, kEditQor = 1011, kEditUser = 1012, kEditScript = 1013,
                         kChooseUser = 1014, kHelp = 1015, kScriptHelp = 1016;

    explicit CiPRADlgVBS(QWidget* parent = nullptr);

    std::string m_strQorFile;
    std::string m_strUserFile;
    std::string m_strScript;
    CiPRAScript* m_pSession = nullptr;

    // The macro file in the session's editor; a file that cannot be read or written is reported.
    void EditMacroFile(const std::string& path);
    void OnEditScript();
    void OnChooseUserFile();
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    void UpdateData(bool save);
};

// The script engine's macro editor (template 105): the text, the error above it, the caret at the
// error's line and column and its place shown below. OK answers the edited text, Cancel the text
// as it came.
class CMacroEditorDlg : public CQorDialog
{
public:
    static constexpr int kTemplate = 105;
    static constexpr int kError = 1201, kText = 1202, kPlace = 1203;

    explicit CMacroEditorDlg(QWidget* parent = nullptr);

    std::string m_strText;
    std::string m_strError;
    int m_nLine = -1;
    int m_nColumn = -1;

    void accept() override;

protected:
    void OnInitDialog() override;
};

// Installs CMacroEditorDlg as the engine's macro editor for the process (once).
void InstallMacroEditor();

// The editor's macro command: runs the dialog on the document's macro files and script; on OK the
// file names become the settings "qorMacroFile" and "userMacroFile" under "iPRA", the script the
// document's, and the macros are loaded again, the dialog reopening while they hold an error.
// Answers IDOK or IDCANCEL (the last run's).
int RunMacroDialog(QWidget* parent, CiPRASubData& doc);
