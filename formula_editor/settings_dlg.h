#pragma once
// The formula editor's settings: which problems the formula evaluation writes into the document,
// how the load-transfer protocol behaves (both kept in the user's settings under "iPRA"), and the
// start page of the current formula document, which the caller presets and stores back after OK.
#include "ui_framework/qor_dialog.h"

class CiPRADlgSettings : public CQorDialog
{
public:
    static constexpr int kTemplate = 103;
    static constexpr int kGenErrors = 1007, kVariableOverwritten = 1008, kUnknownVar = 1009, kLtCmd = 1023,
                         kLtHide = 1024, kStartPage = 1025;

    explicit CiPRADlgSettings(QWidget* parent = nullptr);

    int m_bGenErrors = 0;
    int m_bVariableOverwritten = 0;
    int m_bUnknownVar = 0;
    int m_bLtCmd = 0;
    int m_bLtHide = 0;
    int m_nStartPage = 0;

    void accept() override;

protected:
    void OnInitDialog() override;

private:
    // Controls from the members (save false) or back; a start page that is no whole number
    // answers false and leaves m_nStartPage.
    bool UpdateData(bool save);
    void EnableWarnings();
};
