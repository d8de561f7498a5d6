#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "support/screens.h"
#include "ui_framework/progress_dlg.h"

namespace {

QString Percent(const CProgressDlg& dlg)
{
    return dlg.ItemAs<QLabel>(CProgressDlg::kPercent)->text();
}

TEST(ProgressDlg, PercentageFollowsThePosition)
{
    EXPECT_EQ(CProgressDlg::PercentText(100, 0, 200), "50%");
    EXPECT_EQ(CProgressDlg::PercentText(200, 0, 200), "100%");
    EXPECT_EQ(CProgressDlg::PercentText(300, 0, 200), "50%");  // above 100: modulo 100
    EXPECT_EQ(CProgressDlg::PercentText(15, 10, 20), "50%");
    EXPECT_EQ(CProgressDlg::PercentText(5, 5, 5), "0%");  // an empty range does not divide by zero

    QWidget owner;
    owner.show();
    CProgressDlg dlg;
    dlg.SetRange(0, 200);
    ASSERT_TRUE(dlg.Create(&owner));
    EXPECT_EQ(Percent(dlg), " 0 %");
    EXPECT_EQ(dlg.SetPos(100), 0);
    EXPECT_EQ(Percent(dlg), "50%");
    EXPECT_EQ(dlg.ItemAs<QProgressBar>(CProgressDlg::kBar)->value(), 100);
    EXPECT_EQ(dlg.OffsetPos(100), 100);
    EXPECT_EQ(Percent(dlg), "100%");
    EXPECT_EQ(dlg.OffsetPos(50), 200);  // the bar stops at its end
    EXPECT_EQ(dlg.GetPos(), 200);

    dlg.SetRange(0, 100);
    dlg.SetStep(10);
    dlg.SetPos(0);
    std::vector<std::string> shown;
    for (int i = 0; i < 10; ++i) {
        dlg.StepIt();
        shown.push_back(Percent(dlg).toStdString());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%"}));
    dlg.StepIt();
    EXPECT_EQ(Percent(dlg), "0%");  // past the end the bar starts again
}

TEST(ProgressDlg, CancelIsARequestThatTheWorkPollsOnce)
{
    QWidget owner;
    owner.show();
    CProgressDlg dlg(40051);
    ASSERT_TRUE(dlg.Create(&owner));
    EXPECT_EQ(dlg.windowTitle(), "Berechne aktuelles Dokument");
    auto* cancel = dlg.ItemAs<QPushButton>(2);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Abbrechen");
    EXPECT_FALSE(dlg.TakeCancelRequest());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.TakeCancelRequest());
    EXPECT_FALSE(dlg.TakeCancelRequest());

    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.TakeCancelRequest());
    dlg.close();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.TakeCancelRequest());
    // Enter closes nothing.
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
}

TEST(ProgressDlg, TheOwnerIsDisabledMeanwhileAndGetsItsStateBack)
{
    QWidget owner;
    auto* child = new QWidget(&owner);
    owner.show();
    {
        CProgressDlg dlg;
        ASSERT_TRUE(dlg.Create(child));  // the owner is the child's window
        EXPECT_FALSE(owner.isEnabled());
        EXPECT_TRUE(dlg.isEnabled());
        EXPECT_TRUE(dlg.ItemAs<QPushButton>(2)->isEnabled());
        dlg.DestroyWindow();
        EXPECT_TRUE(owner.isEnabled());
        EXPECT_FALSE(dlg.isVisible());
    }
    {
        CProgressDlg dlg;
        dlg.Create(&owner);
        EXPECT_FALSE(owner.isEnabled());
    }  // the destructor gives it back
    EXPECT_TRUE(owner.isEnabled());

    owner.setEnabled(false);
    {
        CProgressDlg dlg;
        dlg.Create(&owner);
        dlg.DestroyWindow();
    }
    EXPECT_FALSE(owner.isEnabled());

    CProgressDlg alone;
    EXPECT_TRUE(alone.Create(nullptr));
    EXPECT_EQ(alone.windowTitle(), "");  // string 505 does not exist
}

TEST(ProgressDlg, Screen)
{
    QWidget owner;
    owner.show();
    CProgressDlg dlg(40051);
    dlg.SetRange(0, 4);
    dlg.SetStep(1);
    dlg.Create(&owner);
    dlg.StepIt();
    dlg.StepIt();
    dlg.SetStatus("Schneelasten werden berechnet");
    EXPECT_FALSE(SaveScreen(&dlg, "ProgressDlg_half").empty());
}

}  // namespace
