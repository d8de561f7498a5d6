// The formula editor's settings dialog: the five settings under "iPRA" and the start page.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "formula_editor/settings_dlg.h"
#include "platform/os/os_message.h"
#include "services/regsettings.h"
#include "services/scratch.h"
#include "support/screens.h"

namespace {

// On the box: a wide check box answers clicks only on its box and text.
void Click(QCheckBox* check)
{
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
}

class SettingsDlg : public ::testing::Test
{
protected:
    SettingsDlg() { InstallRegSettings(&settings); }
    ~SettingsDlg() override { InstallRegSettings(nullptr); }

    int Stored(const char* name)
    {
        int value = -1;
        settings.GetInt("iPRA", name, &value, -1);
        return value;
    }

    ScratchEnv env;
    CRegSettings settings;
    QorScriptedMessages messages;
};

TEST_F(SettingsDlg, DefaultsAndWarningsGreyedWithoutErrorsButKeptAndSaved)
{
    CiPRADlgSettings dlg;
    dlg.m_nStartPage = 7;
    dlg.show();
    QApplication::processEvents();
    auto* errors = dlg.ItemAs<QCheckBox>(CiPRADlgSettings::kGenErrors);
    auto* overwritten = dlg.ItemAs<QCheckBox>(CiPRADlgSettings::kVariableOverwritten);
    auto* unknown = dlg.ItemAs<QCheckBox>(CiPRADlgSettings::kUnknownVar);
    EXPECT_TRUE(errors->isChecked() && overwritten->isChecked() && unknown->isChecked());
    EXPECT_FALSE(dlg.ItemAs<QCheckBox>(CiPRADlgSettings::kLtCmd)->isChecked());
    EXPECT_EQ(dlg.ItemAs<QLineEdit>(CiPRADlgSettings::kStartPage)->text(), "7");
    SaveScreen(&dlg, "iPRADlgSettings");

    Click(unknown);
    Click(errors);
    EXPECT_FALSE(overwritten->isEnabled());
    EXPECT_FALSE(unknown->isEnabled());
    EXPECT_TRUE(overwritten->isChecked()) << "greyed, not cleared";
    Click(dlg.ItemAs<QCheckBox>(CiPRADlgSettings::kLtHide));
    dlg.ItemAs<QLineEdit>(CiPRADlgSettings::kStartPage)->setText("12");
    dlg.ItemAs<QLineEdit>(CiPRADlgSettings::kStartPage)->setFocus();
    QTest::keyClick(dlg.ItemAs<QLineEdit>(CiPRADlgSettings::kStartPage), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nStartPage, 12);
    EXPECT_EQ(Stored("bGenErrors"), 0);
    EXPECT_EQ(Stored("bVariableOverwritten"), 1);
    EXPECT_EQ(Stored("bUnknownVar"), 0);
    EXPECT_EQ(Stored("ltCmd"), 0);
    EXPECT_EQ(Stored("ltHide"), 1);

    CiPRADlgSettings again;
    again.InitDialog();
    EXPECT_FALSE(again.ItemAs<QCheckBox>(CiPRADlgSettings::kGenErrors)->isChecked());
    EXPECT_FALSE(again.Item(CiPRADlgSettings::kUnknownVar)->isEnabled());
}

TEST_F(SettingsDlg, CancelWritesNothingAndABadStartPageKeepsTheDialogOpen)
{
    {
        CiPRADlgSettings dlg;
        dlg.InitDialog();
        dlg.ItemAs<QCheckBox>(CiPRADlgSettings::kLtCmd)->setChecked(true);
        dlg.reject();
        EXPECT_EQ(Stored("ltCmd"), -1);
    }
    // The changed dialog asked before it dropped the change.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Die Änderungen in diesem Dialog verwerfen?");
    messages.Clear();
    CiPRADlgSettings dlg;
    dlg.m_nStartPage = 3;
    dlg.show();
    QApplication::processEvents();
    dlg.ItemAs<QCheckBox>(CiPRADlgSettings::kLtCmd)->setChecked(true);
    dlg.ItemAs<QLineEdit>(CiPRADlgSettings::kStartPage)->setText("2,5");
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.m_nStartPage, 3);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Bitte geben Sie eine ganze Zahl ein.");
    EXPECT_EQ(Stored("ltCmd"), 1) << "the settings are written before the page is checked";
}

}  // namespace
