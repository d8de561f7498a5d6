#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include "platform/registry/qor_registry.h"
#include "position_ui/dlg_base.h"
#include "services/folders.h"
#include "services/scratch.h"
#include "support/screens.h"
#include "ui_framework/main_dlg_base.h"
#include "ui_framework/qor_tab_ctrl.h"

namespace {

// A dialog with an edit and an OK button that is the default, as both kinds of dialog have.
template <class Base>
class WithOk : public Base
{
public:
    WithOk()
    {
        edit = new QLineEdit(this);
        edit->setGeometry(10, 10, 100, 24);
        ok = new QPushButton("OK", this);
        ok->setGeometry(120, 10, 80, 24);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        this->resize(220, 50);
    }
    QLineEdit* edit;
    QPushButton* ok;
};

TEST(MainDlgBase, EnterEscapeAndTheCloseButtonLeaveItOpen)
{
    WithOk<CMainDlgBase> dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.edit->setFocus();
    QTest::keyClick(dlg.edit, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    QTest::keyClick(dlg.edit, Qt::Key_Enter);
    EXPECT_TRUE(dlg.isVisible());
    QTest::keyClick(dlg.edit, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    QTest::mouseClick(dlg.ok, Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    dlg.close();
    EXPECT_TRUE(dlg.isVisible());
    dlg.EndDialog(7);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 7);

    int width = 0, height = 0;
    dlg.GetInitialSize(&width, &height);
    EXPECT_GE(width, 220);
    EXPECT_GE(height, 50);
}

TEST(DlgBase, EnterAndEscapeCloseASubDialog)
{
    WithOk<CDlgBase> dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QTest::keyClick(dlg.edit, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);

    dlg.show();
    dlg.edit->setFocus();
    QTest::keyClick(dlg.edit, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

const char* const kCaptions[] = {"Variablen", "Steuerung", "Schnee und Wind", "Einzelbauteil", "Erddruck",
                                 "Ergebnisse"};

class CountingMain : public CMainDlgBase
{
public:
    void ShowActivePage() override { ++shown; }
    int shown = 0;
};

TEST(MainDlgBase, SelectTabByIdOrIndex)
{
    CountingMain dlg;
    auto* tabs = new CQORTabCtrl(&dlg);
    for (int id = 0; id < 6; ++id)
        tabs->AddTab(id, kCaptions[id]);
    tabs->HideTab(1);
    dlg.SelectTab(3, tabs);
    EXPECT_EQ(tabs->GetCurSelId(), 3);
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(dlg.shown, 1);
    dlg.SelectTab(3, tabs);  // already shown: nothing happens
    EXPECT_EQ(dlg.shown, 1);
    dlg.SelectTab(0, tabs);
    dlg.SelectTab(0, tabs);  // id 0 is always shown again
    EXPECT_EQ(dlg.shown, 3);

    dlg.setWindowTitle("Lasteingabe");
    dlg.setFont(QFont("Liberation Sans", 8));
    dlg.resize(520, 100);
    tabs->setGeometry(4, 4, 512, tabs->sizeHint().height());
    EXPECT_FALSE(SaveScreen(&dlg, "CQORTabCtrl_tab1Hidden").empty());

    auto* plain = new QTabBar(&dlg);
    plain->addTab("a");
    plain->addTab("b");
    plain->addTab("c");
    dlg.SelectTab(2, plain);
    EXPECT_EQ(plain->currentIndex(), 2);
    EXPECT_EQ(dlg.shown, 4);
    dlg.SelectTab(2, plain);
    EXPECT_EQ(dlg.shown, 4);
}

TEST(DlgBase, ToolTipsByControlIdWithTheirOwnTexts)
{
    CDlgBase dlg;
    auto* edit = new QLineEdit(&dlg);
    edit->setProperty("qorDlgId", 1001);
    edit->setGeometry(10, 10, 100, 24);
    dlg.resize(200, 60);
    EXPECT_FALSE(dlg.ToolTipsEnabled());
    {
        std::string first = "Traufhöhe über Gelände";
        dlg.AddToolTip(1001, first);
        first = "überschrieben";  // the table keeps its own copy
    }
    dlg.AddToolTip(1001, "zweiter Eintrag");
    EXPECT_TRUE(dlg.ToolTipsEnabled());
    std::string text;
    ASSERT_TRUE(dlg.ToolTipText(1001, &text));
    EXPECT_EQ(text, "Traufhöhe über Gelände");
    EXPECT_FALSE(dlg.ToolTipText(1002, &text));

    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QHelpEvent help(QEvent::ToolTip, QPoint(20, 20), dlg.mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(&dlg, &help);
    EXPECT_EQ(QToolTip::text(), "Traufhöhe über Gelände");
    QToolTip::hideText();

    dlg.ReplaceToolTip(1001, "neu");
    ASSERT_TRUE(dlg.ToolTipText(1001, &text));
    EXPECT_EQ(text, "neu");
    dlg.RemoveToolTip(1001);
    EXPECT_FALSE(dlg.ToolTipText(1001, &text));
}

TEST(DlgBase, RadioIndexExchange)
{
    CDlgBase dlg;
    QRadioButton* radios[4];
    for (int i = 0; i < 4; ++i) {
        radios[i] = new QRadioButton(&dlg);
        radios[i]->setProperty("qorDlgId", 2000 + i);
    }
    int variable = 30;
    ASSERT_TRUE(dlg.ExchangeRadioIndex(false, 2000, &variable, 10, 20, 30, 40));
    EXPECT_TRUE(radios[2]->isChecked());
    variable = 5;  // no match: the first
    ASSERT_TRUE(dlg.ExchangeRadioIndex(false, 2000, &variable, 10, 20, 30, 40));
    EXPECT_TRUE(radios[0]->isChecked());
    variable = 7;  // the last match wins
    ASSERT_TRUE(dlg.ExchangeRadioIndex(false, 2000, &variable, 7, 20, 7, 40));
    EXPECT_TRUE(radios[2]->isChecked());
    radios[3]->setChecked(true);
    ASSERT_TRUE(dlg.ExchangeRadioIndex(true, 2000, &variable, 10, 20, 30, 40));
    EXPECT_EQ(variable, 40);
    EXPECT_FALSE(dlg.ExchangeRadioIndex(true, 2001, &variable, 10, 20, 30, 40));
}

TEST(DlgBase, ThreeDPerspectiveCommandsCallThePage)
{
    struct Page : CDlgBase
    {
        void SavePerspective() override { ++saved; }
        void RestorePerspective() override { ++restored; }
        int saved = 0, restored = 0;
    } page;
    CLastData::CSteu options;
    EXPECT_TRUE(page.HandleSketchMenuCommand3D(10, options));
    EXPECT_TRUE(page.HandleSketchMenuCommand3D(20, options));
    EXPECT_EQ(page.saved, 1);
    EXPECT_EQ(page.restored, 1);
    EXPECT_TRUE(page.HandleSketchMenuCommand3D(30, options));
    EXPECT_EQ(options.bemassung3d, 0);
    EXPECT_FALSE(page.HandleSketchMenuCommand3D(1030, options));

    CDlgBaseLast last;
    EXPECT_EQ(last.GetData(), nullptr);
    EXPECT_EQ(last.FocusKind(), -1);
    EXPECT_EQ(last.FocusRow(), -1);
    EXPECT_EQ(last.FocusColumn(), -1);
}

TEST(MainDlgBase, TemplateDocumentsOfNewPositions)
{
    ScratchEnv env;
    const std::string common = GetCommonDataDir();
    EXPECT_EQ(CMainDlgBase::TemplatePath("PEVA", ""), common + "/Vorlagen/QV-PEVA Vorbelegung.qvx");
    EXPECT_EQ(CMainDlgBase::TemplatePath("PEVA", "L2"), common + "/Vorlagen/QV-PEVA_L2 Vorbelegung.qvx");

    std::string folder = env.Path("vorlagen");
    ASSERT_EQ(QorRegCreateKey(HKEY_CURRENT_USER, "software\\QOR\\INI\\start", "", nullptr), 0);
    std::string data = folder + '\0';
    ASSERT_EQ(QorRegSetValue(HKEY_CURRENT_USER, "software\\QOR\\INI\\start", "VorlagenDir", REG_SZ, data.data(),
                             data.size()),
              0);
    EXPECT_EQ(CMainDlgBase::TemplatePath("PEVA", ""), folder + "/QV-PEVA Vorbelegung.qvx");

    const std::string target = env.Path("projekt/Pos1.qvx");
    EXPECT_EQ(CMainDlgBase::OpenTemplateDocument("PEVA", "", target), 0u);  // no template yet
    WriteFileText(folder + "/QV-PEVA Vorbelegung.qvx",
                  "<?xml version=\"1.0\"?>\n<root progname=\"PEVA\" modulename=\"L1\" version=\"1\"/>\n");
    std::filesystem::create_directories(env.Path("projekt"));
    const QVDOM_HDOC doc = CMainDlgBase::OpenTemplateDocument("PEVA", "", target);
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(access(target.c_str(), W_OK), 0);
    QVDOM_CloseDoc(doc);
}

}  // namespace
