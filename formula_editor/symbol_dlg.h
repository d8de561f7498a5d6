#pragma once
// The special characters of the formula editor: a modeless tool window beside the editor whose 145
// buttons insert Greek letters and mathematical signs of the Symbol font into the editor's text,
// a few points larger than the text around them. Its place and the height increase are kept in
// the settings.
#include <array>

#include <QPushButton>

#include "ui_framework/qor_dialog.h"

class COleRichEditCtrl;
class CiPRADlgSymbol;

// One character button: a click puts its character (the Unicode character of a Symbol-font byte)
// into the rich edit in Arial, larger by the dialog's height increase, and leaves the caret behind
// it in Arial at the former height.
class CBtnInsertSymbol : public QPushButton
{
public:
    explicit CBtnInsertSymbol(QWidget* parent = nullptr);

    COleRichEditCtrl* m_pEdit = nullptr;
    CiPRADlgSymbol* m_pSymbolDlg = nullptr;

    void Insert();
};

class CiPRADlgSymbol : public CQorDialog
{
public:
    static constexpr int kTemplate = 11513;
    static constexpr int kHeight = 1001, kSpin = 1003, kFirstButton = 11570;
    static constexpr int kButtons = 145;

    explicit CiPRADlgSymbol(QWidget* parent = nullptr);
    ~CiPRADlgSymbol() override;

    // The editor's rich edit, and its flag that the dialog reappears with the editor; set before
    // the dialog is first shown.
    COleRichEditCtrl* m_pEdit = nullptr;
    bool* m_pShowWithEditor = nullptr;

    // The height increase in points, read from the field first.
    int HeightIncrease();
    CBtnInsertSymbol* Button(int i) const { return m_buttons[i]; }
    // The Symbol-font byte of button i.
    static unsigned char SymbolByte(int i);

    // Enter does not close the tool window.
    void accept() override {}
    void reject() override;

protected:
    void OnInitDialog() override;

private:
    void SaveSettings();

    int m_heightIncrease = 0;
    std::array<CBtnInsertSymbol*, kButtons> m_buttons{};
};
