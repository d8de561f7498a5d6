// The main input dialog: tabs by kind, the data moving in and out through the host commands,
// the results tab with its calculation and fall-back, and the preview beside it.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <QApplication>
#include <QColor>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QTabBar>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include "support/follow_wait.h"
#include "base/numtext.h"
#include "dialogs_support.h"
#include "load_dialogs/common_results_dlg.h"
#include "load_dialogs/dialog_commands.h"
#include "load_dialogs/last_einzel_btl.h"
#include "load_dialogs/last_steu.h"
#include "platform/graph/graph_render.h"
#include "platform/graph/graph_widgets.h"
#include "platform/os/os_handles.h"
#include "platform/os/os_message.h"
#include "platform/os/os_process.h"
#include "platform/richedit/rich_text_ctrl.h"
#include "services/regsettings.h"
#include "support/screens.h"
#include "support/sketch_text_boxes.h"
#include "ui_framework/help_window.h"
#include "ui_framework/progress_dlg.h"
#include "ui_framework/output_view_dlg.h"
#include "ui_framework/qor_tab_ctrl.h"

namespace {

using Tabs = std::vector<int>;

TEST(LastDlg, EachPositionShowsTheTabsOfItsKind)
{
    WiredDialogs w;
    w.Open("Pos01_Flachdach_Attika.qvx");
    EXPECT_EQ(VisibleTabs(*w.main), (Tabs{0, 1, 2, 3, 5}));
    EXPECT_EQ(w.preview->Page2D()->Graph()->Scene().ShownCaption().text, "Flachdach mit Attika");
    // The same dialog then serves an earth-pressure position, and a snow and wind one again.
    w.Open("Pos06_Kellerwand_Erddruck.qvx");
    EXPECT_EQ(VisibleTabs(*w.main), (Tabs{0, 4, 5}));
    EXPECT_EQ(w.main->Data().m_wind.systemTyp, 0);
    EXPECT_EQ(w.main->Tabs()->GetCurSelId(), 4);
    w.Open("Pos02_Satteldach.qvx");
    EXPECT_EQ(VisibleTabs(*w.main), (Tabs{0, 1, 2, 3, 5}));
    EXPECT_EQ(w.main->Tabs()->GetCurSelId(), 1);
    // The preview never keeps the sketch of the position shown before.
    EXPECT_NE(w.preview->Page2D()->Graph()->Scene().ShownCaption().text, "Flachdach mit Attika");
    w.host->show();
    SaveScreen(w.host.get(), "LastDlg_host_L1_Steuerwerte");
}

TEST(LastDlg, SetDataTwiceKeepsTheDialogsDataAndShowsThePageAgain)
{
    WiredDialogs w;
    const QVDOM_HDOC doc = w.Open("Pos01_Flachdach_Attika.qvx");
    const int system = w.main->Data().m_wind.systemTyp;
    w.main->Data().m_wind.systemTyp = (system + 1) % 7;
    Tips().clear();
    CLastDialogCommands().SetData(w.main, doc);
    // Not read again: the edit stays, and the page of the selected tab shows it.
    EXPECT_EQ(w.main->Data().m_wind.systemTyp, (system + 1) % 7);
    EXPECT_EQ(Tips(), (std::vector<std::string>{"LastSteuDlg.rtf"}));
}

TEST(LastDlg, GetDataWritesOnlyTheCurrentDocumentAndRemembersTheTab)
{
    WiredDialogs w;
    const QVDOM_HDOC doc = w.Open("Pos01_Flachdach_Attika.qvx");
    const QVDOM_HDOC other = QVDOM_OpenDoc(CopySample("Pos02_Satteldach.qvx").c_str());
    w.docs.push_back(other);
    w.main->SelectTab(CLastDlg::kTabEinzelBtl);
    const int calc = 1 - w.main->Data().m_einzelBtl.Calc;
    const int otherCalc = QVDOM_GetIntByPath(other, "input\\einzelBtl", "Calc", -1);
    w.main->Data().m_einzelBtl.Calc = calc;
    w.main->EinzelBtlPage()->ExchangeData(false);

    CLastDialogCommands commands;
    commands.GetData(w.main, other);
    EXPECT_EQ(QVDOM_GetIntByPath(other, "input\\einzelBtl", "Calc", -1), otherCalc);
    commands.GetData(w.main, doc);
    EXPECT_EQ(QVDOM_GetIntByPath(doc, "input\\einzelBtl", "Calc", -1), calc);

    // The next SetData of the same document returns to the tab shown at GetData.
    w.main->SelectTab(CLastDlg::kTabSteu);
    CLastDialogCommands().SetData(w.main, 0);
    CLastDialogCommands().SetData(w.main, doc);
    EXPECT_EQ(w.main->Tabs()->GetCurSelId(), CLastDlg::kTabEinzelBtl);
}

TEST(LastDlg, ACellBeingEditedEndsBeforeAnotherPositionIsShown)
{
    WiredDialogs w;
    w.host->show();
    w.Open("Pos02_Satteldach.qvx");
    const QVDOM_HDOC next = QVDOM_OpenDoc(CopySample("Pos03_Pultdach.qvx").c_str());
    w.docs.push_back(next);
    const double nextA1 = QVDOM_GetDoubleByPath(next, "input\\einzelBtl", "Dist1", -1);
    w.main->SelectTab(CLastDlg::kTabEinzelBtl);
    CLastEinzelBtlGrid* grid = w.main->EinzelBtlPage()->Grid();
    ASSERT_TRUE(grid->IsRowShown(CLastEinzelBtlGrid::kDist1));
    grid->viewport()->repaint();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->GetCellRect(CLastEinzelBtlGrid::kDist1, 1).center());
    QTest::keyClick(grid, Qt::Key_F2);
    auto* edit = qobject_cast<QLineEdit*>(grid->GetEditWnd());
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QString::number(nextA1 + 0.5));
    // A host that shows the next position without asking for the data first: the value typed
    // for the old one never reaches the new one.
    CLastDialogCommands().SetData(w.main, next);
    EXPECT_EQ(grid->GetEditWnd(), nullptr);
    CLastDialogCommands().GetData(w.main, next);
    EXPECT_DOUBLE_EQ(QVDOM_GetDoubleByPath(next, "input\\einzelBtl", "Dist1", -1), nextA1);
}

// F2 on a formula cell opens its editor on the formula, and the editor stays open while the host
// asks for the data (as it does after every key and click) until something is typed into it.
TEST(LastDlg, AnEditorOpenedWithF2StaysOpenWhileTheHostAsksForTheData)
{
    WiredDialogs w;
    w.host->show();
    const QVDOM_HDOC doc = w.Open("Pos09_Flachdach_Nachweis.qvx");
    w.main->SelectTab(CLastDlg::kTabWind);
    QApplication::processEvents();
    CQORGridCtrl* grid = w.main->GetGrid(CLastGrid::Wind02);
    ASSERT_NE(grid, nullptr);
    const int height = 2;  // "Gebäudehöhe", bound to the variable h
    ASSERT_FALSE(w.main->Data().m_wind.system.windBauH.IsPlain());
    grid->viewport()->repaint();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->GetCellRect(height, 2).center());
    QTest::keyClick(grid, Qt::Key_F2);
    auto* edit = qobject_cast<QLineEdit*>(grid->GetEditWnd());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), "h");
    CLastDialogCommands().GetData(w.main, doc);
    EXPECT_EQ(grid->GetEditWnd(), edit) << "the host's question closed the editor";
    EXPECT_TRUE(edit->isVisible());
    // Typed into, the editor's text counts once the host asks.
    edit->selectAll();
    QTest::keyClicks(edit, "h+1,5");
    CLastDialogCommands().GetData(w.main, doc);
    EXPECT_EQ(grid->GetEditWnd(), nullptr);
    EXPECT_EQ(w.main->Data().m_wind.system.windBauH.GetText(), "h+1.5");
    QApplication::processEvents();
    grid->setFocus();
    grid->SetFocusCell(height, 2);
    QTest::keyClick(grid, Qt::Key_F2);
    edit = qobject_cast<QLineEdit*>(grid->GetEditWnd());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), "h+1,5");
    QTest::keyClick(edit, Qt::Key_Escape);
}

TEST(LastDlg, WindowsOfOtherClassesAreNoMainDialogs)
{
    WiredDialogs w;
    CLastDialogCommands commands;
    QWidget stranger;
    int notAWidget = 0;
    std::string text = "x";
    for (void* window : {static_cast<void*>(&stranger), static_cast<void*>(&notAWidget),
                         static_cast<void*>(w.preview)}) {
        EXPECT_EQ(commands.SetData(window, 1), 1);
        EXPECT_EQ(commands.GetData(window, 1), 1);
        EXPECT_EQ(commands.CreateEmptyDoc(window), 0);
        EXPECT_EQ(commands.Annotation(window, &text, 0), 1);
        EXPECT_EQ(commands.CreatePreviewDlg(w.host.get(), window, 0), 0);
    }
    EXPECT_EQ(text, "x");
}

TEST(LastDlg, AnEmptyDocumentLeavesTheCurrentOneAsItIs)
{
    WiredDialogs w;
    const QVDOM_HDOC doc = w.Open("Pos01_Flachdach_Attika.qvx");
    const int calc = w.main->Data().m_einzelBtl.Calc = 1;
    CLastDialogCommands commands;
    const auto empty = static_cast<QVDOM_HDOC>(commands.CreateEmptyDoc(w.main));
    ASSERT_NE(empty, 0u);
    EXPECT_NE(QVDOM_FindFirstChild(QVDOM_GetRootElement(empty), "input"), 0u);
    EXPECT_STREQ(QVDOM_GetString(QVDOM_GetRootElement(empty), "modulename"), "L1");
    EXPECT_EQ(QVDOM_GetIntByPath(empty, "input\\einzelBtl", "Calc", -1), 0);
    // What the user entered for the shown position is still there.
    EXPECT_EQ(w.main->Data().GetDocHandle(), doc);
    EXPECT_EQ(w.main->Data().m_einzelBtl.Calc, calc);
    commands.GetData(w.main, empty);  // not the dialog's document: nothing
    QVDOM_CloseDoc(empty);
}

TEST(LastDlg, OpeningTheResultsCalculatesAndFillsTheTree)
{
    QorScriptedMessages messages;
    // Warnings of the check are passed by "Berechnung starten".
    messages.AnswerDialog([](QDialog*) { return 3; });
    WiredDialogs w;
    w.Open("Pos01_Flachdach_Attika.qvx");
    w.main->Data().m_steu.skizze2d = 0;
    w.main->Data().m_steu.skizze3d = 0;
    Tips().clear();
    w.main->SelectTab(CLastDlg::kTabResults);
    EXPECT_EQ(w.main->Tabs()->GetCurSelId(), CLastDlg::kTabResults);
    EXPECT_EQ(w.preview->CurrentTab(), CLastPreviewDlg::kTabResults);
    ASSERT_GT(w.main->ResultsPage()->Tree()->topLevelItemCount(), 0);
    EXPECT_NE(w.main->ResultsPage()->Tree()->topLevelItem(0)->text(0), "Keine Rechenergebnisse");
    EXPECT_EQ(Tips().back(), "LastResuDlg.rtf");
    EXPECT_TRUE(w.main->Data().m_steu.skizze2d_datei.empty());
    // The calculation has ended: its note is gone from the result sketch.
    for (const graph::Object2D& o : w.preview->PageResults()->Graph()->Scene().Shown())
        EXPECT_NE(o.text, CLastPreviewDlg::CalculatingNote());
    w.host->show();
    SaveScreen(w.host.get(), "LastDlg_host_L1_Ergebnisse");

    // Leaving the results returns the preview to the tab it showed before.
    w.main->SelectTab(CLastDlg::kTabWind);
    EXPECT_EQ(w.preview->CurrentTab(), CLastPreviewDlg::kTab2D);
}

// Choosing a result in the tree draws its picture on the preview's result page, once per choice.
TEST(LastDlg, AChosenResultIsDrawnOnThePreviewsResultPage)
{
    QorScriptedMessages messages;
    messages.AnswerDialog([](QDialog*) { return 3; });
    WiredDialogs w;
    w.Open("Pos02_Satteldach.qvx");
    w.main->Data().m_steu.skizze2d = 0;
    w.main->Data().m_steu.skizze3d = 0;
    w.main->SelectTab(CLastDlg::kTabResults);
    QTreeWidget* tree = w.main->ResultsPage()->Tree();
    ASSERT_NE(tree, nullptr);
    const graph::Scene2D& scene = w.preview->PageResults()->Graph()->Scene();
    auto choose = [&](auto wanted) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QVariant id = (*it)->data(0, Qt::UserRole);
            if (id.isValid() && wanted(id.toInt())) {
                tree->setCurrentItem(*it);
                return id.toInt();
            }
        }
        return 0;
    };
    auto shows = [&](const std::string& prefix) {
        return std::any_of(scene.Shown().begin(), scene.Shown().end(), [&](const graph::Object2D& o) {
            return o.type == graph::Object2D::Type::Text && o.text.rfind(prefix, 0) == 0;
        });
    };
    // A wind case: its zones with their coefficients.
    const int wind = choose([](int id) { return (id >> 24) == 4 && (id & 0xFF) != 0; });
    ASSERT_NE(wind, 0);
    EXPECT_EQ(w.main->Data().m_resultSketchDrawn, wind);
    EXPECT_TRUE(shows("cpe = "));
    w.host->show();
    SaveScreen(w.preview, "LastPreview_Ergebnis_Windbereiche");
    // The loads of an action on both rafters.
    const int loads = choose([](int id) { return (id >> 24) == 2 && ((id >> 8) & 0xFF) != 0 && (id & 0xFF) == 0; });
    ASSERT_NE(loads, 0);
    EXPECT_EQ(w.main->Data().m_resultSketchDrawn, loads);
    EXPECT_TRUE(shows("0,"));
    EXPECT_EQ(scene.ShownCaption().text, "Satteldach (linker Sparren)");
    SaveScreen(w.preview, "LastPreview_Ergebnis_Lasten");
}

// Shows and hides of the pages, written into the tip log between the tips the dialogs send.
// The internal-force curves of a chosen rafter on the preview's result page, as the output prints
// them: each quantity's band with its extremes labelled; one screen per sample and rafter.
TEST(LastDlg, TheChosenRaftersCurvesAreDrawnOnTheResultPage)
{
    QorScriptedMessages messages;
    for (const char* sample : {"Pos01_Flachdach_Attika.qvx", "Pos02_Satteldach.qvx", "Pos03_Pultdach.qvx",
                               "Pos04_Hoehensprung.qvx", "Pos09_Flachdach_Nachweis.qvx"}) {
        SCOPED_TRACE(sample);
        WiredDialogs w;
        w.Open(sample);
        w.main->Data().m_steu.skizze2d = 0;
        w.main->Data().m_steu.skizze3d = 0;
        messages.AnswerDialog([](QDialog*) { return 3; });  // the check's warnings: calculate anyway
        w.main->SelectTab(CLastDlg::kTabResults);
        QTreeWidget* tree = w.main->ResultsPage()->Tree();
        const graph::Scene2D& scene = w.preview->PageResults()->Graph()->Scene();
        const ResultCurveSet& set = w.main->Data().m_loadResults.m_extremals;
        w.host->show();
        int shown = 0;
        for (const int member : {1, 2}) {
            // The extreme values' bending-moment curve of that rafter, chosen in the tree.
            int id = 0;
            for (QTreeWidgetItemIterator it(tree); *it && !id; ++it) {
                const int item = (*it)->data(0, Qt::UserRole).toInt();
                if ((item >> 24) == 1 && (item & 0x100000) && (item & 0x400) && (item & 0x30000) == member << 16) {
                    tree->setCurrentItem(*it);
                    id = item;
                }
            }
            const ResultCurve& moment =
                member == 1 ? set.groups[kBendingMoment].left : set.groups[kBendingMoment].right;
            if (!id) {
                EXPECT_FALSE(moment.present);
                continue;
            }
            ++shown;
            EXPECT_EQ(w.main->Data().m_resultSketchDrawn, id);
            ASSERT_FALSE(scene.Shown().empty());
            std::set<std::string> texts;
            for (const graph::Object2D& o : scene.Shown())
                if (o.type == graph::Object2D::Type::Text)
                    texts.insert(o.text);
            float lo = 0, hi = 0;
            for (const ResultCurvePoint& p : moment.points)
                lo = std::min(lo, p.zmin), hi = std::max(hi, p.zmax);
            EXPECT_TRUE(texts.count(FormatReportNumber(lo, 2)) || std::fabs(lo) < 0.01) << "min " << lo;
            EXPECT_TRUE(texts.count(FormatReportNumber(hi, 2)) || std::fabs(hi) < 0.01) << "max " << hi;
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.find("[kNm") != std::string::npos; }));
            if (std::string(sample) == "Pos02_Satteldach.qvx") {
                EXPECT_EQ(scene.ShownCaption().text.rfind(member == 1 ? "Satteldach (linker Sparren)"
                                                                       : "Satteldach (rechter Sparren)", 0), 0u)
                    << scene.ShownCaption().text;
            }
            const std::string name = std::string(sample).substr(0, std::string(sample).size() - 4);
            SaveScreen(w.preview, "LastPreview_Zustandslinien_" + name + (member == 1 ? "_Sparren1" : "_Sparren2"));
        }
        EXPECT_GT(shown, 0) << "the sample's rafter has curves";
    }
}

// The curves fill the result page they are shown on: in a wide pane and in a tall one the drawing takes
// most of the room below the caption, and it follows the pane when it is resized.
TEST(LastDlg, TheRaftersCurvesFillTheResultPane)
{
    QorScriptedMessages messages;
    messages.AnswerDialog([](QDialog*) { return 3; });
    WiredDialogs w;
    w.host->layout()->removeWidget(w.preview);
    w.host->show();
    w.Open("Pos02_Satteldach.qvx");
    w.main->Data().m_steu.skizze2d = 0;
    w.main->Data().m_steu.skizze3d = 0;
    w.main->SelectTab(CLastDlg::kTabResults);
    QTreeWidget* tree = w.main->ResultsPage()->Tree();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const int item = (*it)->data(0, Qt::UserRole).toInt();
        if ((item >> 24) == 1 && (item & 0x100000) && (item & 0x400) && (item & 0x30000) == 1 << 16) {
            tree->setCurrentItem(*it);
            break;
        }
    }
    graph::GraphWidget2D* graph = w.preview->PageResults()->Graph();
    w.preview->SelectPreviewTab(CLastPreviewDlg::kTabResults, false);
    for (const QSize size : {QSize(1000, 420), QSize(560, 700), QSize(1300, 360)}) {
        w.preview->setGeometry(QRect(QPoint(0, 0), size));
        QApplication::processEvents();
        // As the pane's resize does it after its pause.
        w.main->Data().m_resultSketchDrawn = -1;
        w.main->Data().UpdateSketch(0);
        const graph::Scene2D& scene = graph->Scene();
        ASSERT_FALSE(scene.Shown().empty());
        std::vector<graph::Object2D> drawn;
        for (const graph::Object2D& o : scene.Shown())
            if (!o.attr.Invisible())
                drawn.push_back(o);
        const graph::Box box = scene.ExtentsOf(drawn);
        const graph::Mapping2D m = graph::MapShown(scene, graph->width(), graph->height());
        const double wide = (box.xmax - box.xmin) * m.scale, high = (box.ymax - box.ymin) * m.scale;
        const double room = graph->height() - graph::CaptionBand(scene.ShownCaption());
        const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
        EXPECT_GT(wide, 0.8 * graph->width()) << at;
        EXPECT_GT(high, 0.6 * room) << at;
        SaveScreen(w.preview, "LastPreview_Zustandslinien_gross_" + at);
    }
}

class PageEvents : public QObject
{
public:
    PageEvents(CLastDlg& dlg)
    {
        for (int tab = 0; tab < 6; ++tab)
            if (QWidget* page = dlg.PageWindow(tab)) {
                page->installEventFilter(this);
                page->setProperty("tab", tab);
            }
    }
    bool eventFilter(QObject* page, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            Tips().push_back((event->type() == QEvent::Show ? "show " : "hide ") +
                             page->property("tab").toString().toStdString());
        return false;
    }
};

TEST(LastDlg, TabChangesAndTheResultsOpeningRunInTheirOrder)
{
    QorScriptedMessages messages;
    messages.AnswerDialog([](QDialog*) { return 3; });
    WiredDialogs w;
    w.host->show();
    w.Open("Pos01_Flachdach_Attika.qvx");
    w.main->SelectTab(CLastDlg::kTabEinzelBtl);
    PageEvents events(*w.main);
    using Log = std::vector<std::string>;
    // Pages are walked 0, 1, 2, 4, 3: the snow page's tip and show come before the single
    // component page is hidden, and the other way round.
    Tips().clear();
    w.main->SelectTab(CLastDlg::kTabWind);
    EXPECT_EQ(Tips(), (Log{"LastWindDlg.rtf", "show 2", "hide 3"}));
    Tips().clear();
    w.main->SelectTab(CLastDlg::kTabEinzelBtl);
    EXPECT_EQ(Tips(), (Log{"hide 2", "LastEinzelBtlDlg.rtf", "show 3"}));

    // Opening the results: the preview's results tab with the note, the calculation, and the
    // results page's tip last. The sketches are drawn for the screen only: no picture is exported.
    w.main->Data().m_steu.skizze2d = 1;
    w.main->Data().m_steu.skizze3d = 1;
    const std::string file2d = w.main->Data().m_steu.skizze2d_datei, file3d = w.main->Data().m_steu.skizze3d_datei;
    w.preview->SelectPreviewTab(CLastPreviewDlg::kTab3D, true);
    Tips().clear();
    w.main->SelectTab(CLastDlg::kTabResults);
    Log previewTips;
    for (const std::string& tip : Tips())
        if (tip.rfind("LastPrev", 0) == 0 || tip == "LastResuDlg.rtf")
            previewTips.push_back(tip);
    EXPECT_EQ(previewTips, (Log{"LastPrevResu.rtf", "LastResuDlg.rtf"}));
    EXPECT_EQ(w.main->Data().m_steu.skizze2d_datei, file2d);
    EXPECT_EQ(w.main->Data().m_steu.skizze3d_datei, file3d);
    // Left again, the preview goes back to the last tab it passed before its results: 3D.
    w.main->SelectTab(CLastDlg::kTabWind);
    EXPECT_EQ(w.preview->CurrentTab(), CLastPreviewDlg::kTab3D);
}

TEST(LastDlg, ACancelledCheckFallsBackToTheInputTab)
{
    QorScriptedMessages messages;  // the plausibility dialog is cancelled
    WiredDialogs w;
    w.Open("Pos01_Flachdach_Attika.qvx");
    // A site on a North Sea island: the check warns (the islands' profile is not offered).
    w.main->Data().m_wind.last.txtlandkreis = "Pinneberg";
    w.main->Data().m_wind.last.txtgemeinde = "Helgoland";
    w.main->SelectTab(CLastDlg::kTabEinzelBtl);
    Tips().clear();
    w.main->SelectTab(CLastDlg::kTabResults);
    ASSERT_EQ(messages.Dialogs().size(), 1u);
    EXPECT_EQ(w.main->Tabs()->GetCurSelId(), CLastDlg::kTabWind);
    EXPECT_TRUE(w.main->ResultsPage()->isHidden());
    EXPECT_EQ(Tips().back(), "LastResuDlg.rtf");
    // Cancelled is cancelled, warnings only or not: nothing was calculated, so there are no results
    // of this input.
    ASSERT_GT(w.main->ResultsPage()->Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(w.main->ResultsPage()->Tree()->topLevelItem(0)->text(0), "Keine Rechenergebnisse");
}

// Switched in the general settings, the formula document names the first tab at once.
TEST(LastDlg, ThePreTextTabFollowsTheFormulaDocumentSetting)
{
    WiredDialogs w;
    w.Open("Pos01_Flachdach_Attika.qvx");
    CQORTabCtrl* tabs = w.main->Tabs();
    auto firstTab = [&] { return tabs->tabText(0).toStdString(); };
    EXPECT_EQ(firstTab(), "Vortexttabelle");
    TheRegSettings().SetInt("", "biPRA", 1);
    w.main->RefreshPreTextTitle();
    EXPECT_EQ(firstTab(), "iPRA Vortext");
    TheRegSettings().SetInt("", "biPRA", 0);
    w.main->RefreshPreTextTitle();
    EXPECT_EQ(firstTab(), "Vortexttabelle");
}

TEST(LastDlg, F1ShowsTheHelpPageOfTheTabInsideTheProgram)
{
    std::vector<std::string> opened;
    const QorDesktopOpener old = QorSetDesktopOpener([&](const std::string& path) {
        opened.push_back(path);
        return ENOENT;
    });
    WiredDialogs w;
    w.Open("Pos01_Flachdach_Attika.qvx");
    std::vector<std::string> pages;
    for (int tab : {CLastDlg::kTabEinzelBtl, CLastDlg::kTabVarDef}) {
        w.main->SelectTab(tab);
        QTest::keyClick(w.main, Qt::Key_F1);
        pages.push_back(CHelpWindow::Instance()->Page().toLocalFile().toStdString());
    }
    // F1 in the component's grid, where the keyboard is while typing its values.
    w.main->SelectTab(CLastDlg::kTabVarDef);
    QTest::keyClick(w.main, Qt::Key_F1);
    w.main->SelectTab(CLastDlg::kTabEinzelBtl);
    QWidget* grid = w.main->GetGrid(CLastGrid::EinzelBtl);
    ASSERT_NE(grid, nullptr);
    QTest::keyClick(grid, Qt::Key_F1);
    pages.push_back(CHelpWindow::Instance()->Page().toLocalFile().toStdString());
    QorSetDesktopOpener(old);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(CHelpWindow::Instance()->isVisible());
    EXPECT_NE(pages[0].find("/help/Einzelbauteil.html"), std::string::npos) << pages[0];
    EXPECT_NE(pages[1].find("/help/Vortexttabellen.html"), std::string::npos) << pages[1];
    EXPECT_NE(pages[2].find("/help/Einzelbauteil.html"), std::string::npos) << pages[2];
    CHelpWindow::Instance()->close();
}

TEST(LastPreview, TheRafterNumberIsClampedAndTextKeepsIt)
{
    WiredDialogs w;
    w.Open("Pos02_Satteldach.qvx");
    auto* edit = w.preview->ItemAs<QLineEdit>(CLastPreviewDlg::kRafterEdit);
    ASSERT_NE(edit, nullptr);
    const struct { const char* text; int before; int after; } cases[] = {
        {"0", 5, 1}, {"", 5, 1}, {"-3", 5, 1}, {"25", 5, 20}, {"7", 5, 7}, {"abc", 6, 6}, {"99999999999999", 5, 20}};
    for (const auto& c : cases) {
        w.main->Data().m_anzsparren3d = c.before;
        edit->setText(c.text);
        w.preview->ExchangeData(true);
        EXPECT_EQ(w.main->Data().m_anzsparren3d, c.after) << c.text;
    }
}

TEST(LastPreview, TheRafterControlsShowOnTheThreeDTabOfSnowAndWindPositionsOnly)
{
    WiredDialogs w;
    w.host->show();
    w.Open("Pos02_Satteldach.qvx");
    w.preview->SelectPreviewTab(CLastPreviewDlg::kTab3D, true);
    EXPECT_FALSE(w.preview->Item(CLastPreviewDlg::kRafterEdit)->isHidden());
    EXPECT_TRUE(w.preview->Item(CLastPreviewDlg::kEditButton)->isHidden());
    w.preview->SelectPreviewTab(CLastPreviewDlg::kTab2D, true);
    EXPECT_TRUE(w.preview->Item(CLastPreviewDlg::kRafterEdit)->isHidden());
    // Only the pitched roofs draw rafters: a wall, a flat roof, a height step or an earth pressure
    // offers no number of them.
    const struct { const char* file; bool shown; } samples[] = {
        {"Pos03_Pultdach.qvx", true},           {"Pos01_Flachdach_Attika.qvx", false},
        {"Pos04_Hoehensprung.qvx", false},       {"Pos05_Giebelwand.qvx", false},
        {"Pos06_Kellerwand_Erddruck.qvx", false}};
    for (const auto& c : samples) {
        w.Open(c.file);
        w.preview->SelectPreviewTab(CLastPreviewDlg::kTab3D, true);
        EXPECT_EQ(!w.preview->Item(CLastPreviewDlg::kRafterEdit)->isHidden(), c.shown) << c.file;
        EXPECT_EQ(!w.preview->Item(CLastPreviewDlg::kRafterLabel)->isHidden(), c.shown) << c.file;
    }
}

// The print button shows no floppy disk, which reads as "save".
TEST(LastPreview, ThePrintButtonDoesNotShowTheSaveIcon)
{
    WiredDialogs w;
    auto* print = w.preview->ItemAs<QPushButton>(CLastPreviewDlg::kPrintButton);
    ASSERT_NE(print, nullptr);
    ASSERT_FALSE(print->icon().isNull());
    const QImage shown = print->icon().pixmap(16, 16).toImage();
    const QImage save = w.preview->style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(16, 16).toImage();
    EXPECT_NE(shown, save);
}

// A right click on a sketch opens its context menu; the choice switches the option of that view and
// the sketch is drawn again with the entry's new state.
TEST(LastPreview, RightClickOnASketchOffersItsMenuAndRunsTheChoice)
{
    WiredDialogs w;
    w.host->show();
    w.Open("Pos02_Satteldach.qvx");
    CLastData::CSteu& steu = w.main->Data().m_steu;
    struct Case
    {
        int tab;
        const char* entry;
        int CLastData::CSteu::*option;
    };
    for (const Case c : {Case{CLastPreviewDlg::kTab2D, "Lasten einzeichnen", &CLastData::CSteu::lasten2d},
                         Case{CLastPreviewDlg::kTab3D, "Bemaßung zeichnen", &CLastData::CSteu::bemassung3d}}) {
        SCOPED_TRACE(c.entry);
        w.preview->SelectPreviewTab(c.tab, true);
        QWidget* graph = c.tab == CLastPreviewDlg::kTab2D ? static_cast<QWidget*>(w.preview->Page2D()->Graph())
                                                          : w.preview->Page3D()->Graph();
        ASSERT_TRUE(graph && graph->isVisible());
        const int before = steu.*c.option;
        QStringList shown;
        bool wasChecked = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions()) {
                shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
                if (a->text() == QString::fromUtf8(c.entry)) {
                    wasChecked = a->isChecked();
                    a->trigger();
                }
            }
            SaveScreen(menu, c.tab == CLastPreviewDlg::kTab2D ? "LastPreview_menu_2D" : "LastPreview_menu_3D");
            menu->close();
        });
        const QPoint at(graph->width() / 2, graph->height() / 2);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, graph->mapToGlobal(at));
        QApplication::sendEvent(graph, &click);
        ASSERT_TRUE(shown.contains(QString::fromUtf8(c.entry))) << shown.join('|').toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Skizze in Ausgabedokument übernehmen")));
        EXPECT_TRUE(shown.contains(QStringLiteral("-")));
        EXPECT_EQ(shown.contains(QStringLiteral("Perspektive merken")), c.tab == CLastPreviewDlg::kTab3D);
        EXPECT_EQ(wasChecked, before != 0);
        EXPECT_EQ(steu.*c.option, before ? 0 : 1);
        const std::vector<graph::MenuItem>& redrawn =
            c.tab == CLastPreviewDlg::kTab2D ? w.preview->Page2D()->Graph()->Scene().Menu()
                                             : w.preview->Page3D()->Graph()->Plot()->Menu();
        const auto item = std::find_if(redrawn.begin(), redrawn.end(),
                                       [&](const graph::MenuItem& i) { return i.path == c.entry; });
        ASSERT_NE(item, redrawn.end());
        EXPECT_EQ(item->checked, steu.*c.option != 0);
    }
}

// The output tab shows the output file as it is and writes nothing: a position without an output
// says so with the key that calculates it; calculated and read again, its output is shown.
TEST(LastPreview, TheOutputTabShowsTheOutputFileAsItIs)
{
    QorScriptedMessages messages;
    messages.AnswerDialog([](QDialog*) { return 3; });
    WiredDialogs w;
    w.host->show();
    const QVDOM_HDOC doc = w.Open("Pos01_Flachdach_Attika.qvx");
    CLastData& data = w.main->Data();
    const std::string sketchBefore = data.m_steu.skizze2d_datei;
    Tips().clear();
    w.preview->Tabs()->SelectTabById(CLastPreviewDlg::kTabRtf);
    EXPECT_EQ(Tips(), (std::vector<std::string>{"LastPrevRtf.rtf"}));
    EXPECT_EQ(w.preview->CurrentTab(), CLastPreviewDlg::kTabRtf);
    EXPECT_FALSE(w.preview->Item(CLastPreviewDlg::kEditButton)->isHidden());
    EXPECT_FALSE(std::filesystem::exists(data.GetOutputFileName())) << "looking wrote the output";
    EXPECT_EQ(data.m_steu.skizze2d_datei, sketchBefore);
    CLastPreviewDlgRTF* page = w.preview->PageRtf();
    EXPECT_TRUE(page->AgeNote()->isVisible());
    EXPECT_TRUE(page->AgeNote()->text().contains("(F9)")) << page->AgeNote()->text().toStdString();
    EXPECT_FALSE(page->CalculateButton()->isVisible()) << "no window here that calculates";
    EXPECT_GE(page->Text()->y(), page->AgeNote()->parentWidget()->geometry().bottom()) << "the note covers the page";

    ASSERT_EQ(data.Calculate(true, true).bResultsOk, 1);
    CLastDialogCommands().SetData(w.main, 0);
    CLastDialogCommands().SetData(w.main, doc);
    EXPECT_TRUE(std::filesystem::exists(data.GetOutputFileName()));
    EXPECT_FALSE(page->AgeNote()->isVisible()) << page->AgeNote()->text().toStdString();
    EXPECT_TRUE(page->Text()->toPlainText().contains("Flachdach")) << page->Text()->toPlainText().left(300).toStdString();
    SaveScreen(w.preview, "LastPreview_Ausgabe");
}

// The output page takes the background colour of the settings, a colour reference (blue in the
// high byte), each time it is filled; without the setting it is white.
TEST(LastPreview, TheOutputPageTakesTheBackgroundOfTheSettings)
{
    QorScriptedMessages messages;
    WiredDialogs w;
    w.host->show();
    w.Open("Pos01_Flachdach_Attika.qvx");
    const auto background = [&] { return w.preview->PageRtf()->Text()->palette().color(QPalette::Base); };
    w.preview->SelectPreviewTab(CLastPreviewDlg::kTabRtf, true);
    EXPECT_EQ(background(), QColor(255, 255, 255));
    ASSERT_TRUE(TheRegSettings().SetInt("", "rgb3", 0x3366CC));
    w.preview->SelectPreviewTab(CLastPreviewDlg::kTab2D, true);
    w.preview->SelectPreviewTab(CLastPreviewDlg::kTabRtf, true);
    TheRegSettings().SetInt("", "rgb3", 0xFFFFFF);
    EXPECT_EQ(background(), QColor(0xCC, 0x66, 0x33));
}

// The programs of "bearbeiten" and "drucken", played by the test: each command line is recorded
// with its folder; the converter writes the file it is told to (a PDF, or a flat ODF text) where it
// runs. Executables of those names stand in
// a folder of the search path, so the module finds them as it finds the system's.
class PlayedPrograms
{
public:
    PlayedPrograms()
    {
        char tmpl[] = "/tmp/qor-programs-XXXXXX";
        folder_ = mkdtemp(tmpl);
        for (const char* name : {"lp", "konverter", "betrachter"}) {
            std::ofstream(folder_ + "/" + name) << "#!/bin/sh\nexit 1\n";
            std::filesystem::permissions(folder_ + "/" + name, std::filesystem::perms::owner_all);
        }
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (folder_ + ":" + oldPath_).c_str(), 1);
        old_ = QorSetProgramRunner([this](const std::vector<std::string>& argv, const std::string& folder, bool wait,
                                          int* exitCode) {
            runs.push_back({argv, folder, wait});
            if (argv[0] == Program("konverter")) {
                const bool flat = std::find(argv.begin(), argv.end(), "fodt") != argv.end();
                std::ofstream(folder + "/" + std::filesystem::path(argv.back()).stem().string() + (flat ? ".fodt" : ".pdf"))
                    << (flat ? "<office:document/>" : "%PDF-1.4");
            }
            if (exitCode)
                *exitCode = 0;
            return 0;
        });
    }
    ~PlayedPrograms()
    {
        QorSetProgramRunner(old_);
        setenv("PATH", oldPath_.c_str(), 1);
        std::filesystem::remove_all(folder_);
    }
    std::string Program(const char* name) const { return folder_ + "/" + name; }

    struct Run
    {
        std::vector<std::string> argv;
        std::string folder;
        bool wait;
    };
    std::vector<Run> runs;

private:
    std::string folder_, oldPath_;
    QorProgramRunner old_;
};

COutputViewDlg* ShownOutputView()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* view = dynamic_cast<COutputViewDlg*>(w); view && view->isVisible())
            return view;
    return nullptr;
}

TEST(LastPreview, EditAndPrintGoThroughTheOutputSettings)
{
    PlayedPrograms programs;
    QorScriptedMessages messages;
    messages.AnswerDialog([](QDialog*) { return 3; });  // the check's warnings: calculate anyway
    WiredDialogs w;
    w.host->show();
    w.Open("Pos02_Satteldach.qvx");
    const std::string output = w.main->Data().GetOutputFileName();
    w.preview->OnEditOutput();  // no output yet: a message naming the file, nothing started
    w.preview->OnPrintOutput();
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "Fehler beim Öffnen der Datei " + output);
    EXPECT_EQ(messages.Messages()[1].text, "Datei '" + output + "' nicht gefunden!");
    EXPECT_TRUE(programs.runs.empty());

    // Without a viewer program the output opens in the module's own view.
    messages.Clear();
    w.main->Data().OpenOutput();
    COutputViewDlg* view = ShownOutputView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Path(), output);
    EXPECT_TRUE(view->TextCtrl()->toPlainText().contains("Satteldach")) << view->TextCtrl()->toPlainText().left(300).toStdString();
    EXPECT_TRUE(programs.runs.empty());
    view->resize(900, 700);
    SaveScreen(view, "OutputView_Pos02_Satteldach");
    view->close();
    QApplication::processEvents();

    // The viewer set takes the file as its last argument; it is not waited for.
    TheRegSettings().SetString("", "outputViewer", programs.Program("betrachter") + "\n--neu");
    w.preview->OnEditOutput();
    ASSERT_EQ(programs.runs.size(), 1u);
    EXPECT_EQ(programs.runs[0].argv, (std::vector<std::string>{programs.Program("betrachter"), "--neu", output}));
    EXPECT_FALSE(programs.runs[0].wait);
    EXPECT_EQ(ShownOutputView(), nullptr);

    // Printing: the converter writes the output's flat ODF text in a private folder (where the
    // tables' head rows become header rows), makes a PDF of that text in a second private folder,
    // and lp prints that PDF.
    programs.runs.clear();
    TheRegSettings().SetString("", "pdfConverter", programs.Program("konverter") + "\n--convert-to\npdf");
    w.preview->OnPrintOutput();
    ASSERT_EQ(programs.runs.size(), 3u);
    const PlayedPrograms::Run& flat = programs.runs[0];
    const PlayedPrograms::Run& convert = programs.runs[1];
    EXPECT_EQ(flat.argv, (std::vector<std::string>{programs.Program("konverter"), "--convert-to", "fodt", output}));
    EXPECT_EQ(convert.argv, (std::vector<std::string>{programs.Program("konverter"), "--convert-to", "pdf",
                                                      flat.folder + "/Pos02_Satteldach.fodt"}));
    EXPECT_TRUE(flat.wait && convert.wait);
    EXPECT_NE(flat.folder, std::filesystem::path(output).parent_path().string());
    EXPECT_NE(convert.folder, std::filesystem::path(output).parent_path().string());
    EXPECT_NE(convert.folder, flat.folder);
    EXPECT_EQ(programs.runs[2].argv,
              (std::vector<std::string>{programs.Program("lp"), convert.folder + "/Pos02_Satteldach.pdf"}));
    EXPECT_TRUE(programs.runs[2].wait);
    EXPECT_FALSE(std::filesystem::exists(convert.folder)) << "the private folder is removed";
    EXPECT_FALSE(std::filesystem::exists(flat.folder)) << "the private folder is removed";
    for (const auto& shown : messages.Messages())
        ADD_FAILURE() << "asked: " << shown.text;
    TheRegSettings().SetString("", "outputViewer", "");
    TheRegSettings().SetString("", "pdfConverter", "");
}

// "Abbrechen" of the progress window ends the conversion for the printer: the converter stops,
// nothing is printed, and the user is told.
TEST(LastPreview, CancelStopsThePrintConversion)
{
    char tmpl[] = "/tmp/qor-print-cancel-XXXXXX";
    const std::string folder = mkdtemp(tmpl);
    const auto script = [&](const char* name, const std::string& body) {
        std::ofstream(folder + "/" + name) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(folder + "/" + name, std::filesystem::perms::owner_all);
    };
    // The converter hands the work to a second program and waits for it; lp notes that it printed.
    script("konverter", "touch '" + folder + "/begonnen'\nsleep 20 & wait\n"
                        "printf '%%PDF-1.4' > \"$(basename \"$3\" .rtf).pdf\"\n");
    script("lp", "touch '" + folder + "/gedruckt'\n");
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (folder + ":" + oldPath).c_str(), 1);
    TheRegSettings().SetString("", "pdfConverter", folder + "/konverter\n--convert-to\npdf");
    QorScriptedMessages messages;
    WiredDialogs w;
    w.host->show();
    w.Open("Pos02_Satteldach.qvx");
    const std::string output = w.main->Data().GetOutputFileName();
    std::ofstream(output) << "{\\rtf1 Pos02}";

    QTimer clicker;
    bool clicked = false;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (clicked || !std::filesystem::exists(folder + "/begonnen"))
            return;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* progress = dynamic_cast<CProgressDlg*>(top); progress && progress->isVisible())
                if (auto* cancel = progress->ItemAs<QPushButton>(IDCANCEL)) {
                    SaveScreen(progress, "ProgressDlg_PrintConversion");
                    cancel->click();
                    clicked = true;
                }
    });
    clicker.start(20);
    w.preview->OnPrintOutput();
    clicker.stop();
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(std::filesystem::exists(folder + "/gedruckt")) << "printed although cancelled";
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "Der Druck wurde abgebrochen: die Umwandlung ist beendet, die Datei '" + output + "' wurde nicht gedruckt.");
    EXPECT_TRUE(w.preview->isEnabled() && w.host->isEnabled()) << "the window is given back";
    setenv("PATH", oldPath.c_str(), 1);
    TheRegSettings().SetString("", "pdfConverter", "");
    std::filesystem::remove(output);
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// The same text at the same point of the 3D scene is the picture drawn over itself (doubled labels,
// see-through bodies darkened by a second copy), never a label of its own. The view sets such twins
// apart in the window, so they are looked for in the scene.
void ExpectDrawnOnce3D(graph::GraphWidget3D* graph, const std::string& where)
{
    graph->Scene().PublishPending();
    const std::vector<graph::Text3D>& texts = graph->Scene().Shown().texts;
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t k = i + 1; k < texts.size(); ++k)
            if (texts[i].at == texts[k].at && texts[i].text == texts[k].text)
                ADD_FAILURE() << where << ": \"" << texts[i].text << "\" drawn twice";
}

// Every sample in the preview at the smallest size the window gives it and at a large one: no two
// texts of the 2D or the 3D sketch over each other, and the 2D labels near the dialog font's size.
TEST(LastDlg, SketchTextsStayApartAtEverySizeOfThePreview)
{
    const char* const samples[] = {"Pos01_Flachdach_Attika.qvx", "Pos02_Satteldach.qvx",   "Pos03_Pultdach.qvx",
                                   "Pos04_Hoehensprung.qvx",     "Pos05_Giebelwand.qvx",   "Pos06_Kellerwand_Erddruck.qvx",
                                   "Pos08_Giebelwand_Auflagerlast.qvx", "Pos09_Flachdach_Nachweis.qvx"};
    for (const char* sample : samples) {
        SCOPED_TRACE(sample);
        QorScriptedMessages messages;
        messages.AnswerDialog([](QDialog*) { return 3; });
        WiredDialogs w;
        w.host->layout()->removeWidget(w.preview);
        w.host->show();
        w.Open(sample);
        // The smallest the window makes it: its template's height, two thirds of its width but
        // not less than its tab strip.
        const QSize full = w.preview->size();
        int tabs = 0;
        for (const QTabBar* bar : w.preview->findChildren<QTabBar*>())
            tabs = std::max(tabs, bar->sizeHint().width() + 12);
        const std::string name(sample);
        const std::string shortName = name.substr(6, name.size() - 10);
        for (const QSize size : {QSize(std::max(full.width() * 2 / 3, tabs), full.height()), QSize(1000, 700)}) {
            w.preview->setGeometry(QRect(QPoint(0, 0), size));
            QApplication::processEvents();
            const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
            w.preview->SelectPreviewTab(CLastPreviewDlg::kTab2D, false);
            w.main->Data().UpdateSketch(0);
            ExpectApart(TextBoxes2D(w.preview->Page2D()->Graph()), shortName + " 2D " + at);
            // Set apart, the labels can be drawn about as large as the dialog's font.
            graph::GraphWidget2D* g2 = w.preview->Page2D()->Graph();
            EXPECT_GE(graph::SmallestTextPixels(g2->Scene(), g2->width(), g2->height()),
                      0.85 * graph::DialogFontPixels(*g2))
                << shortName << " 2D " << at;
            SaveScreen(w.preview, "LastPreview_2D_" + shortName + "_" + at);
            w.preview->SelectPreviewTab(CLastPreviewDlg::kTab3D, false);
            w.main->Data().UpdateSketch(0);
            ExpectApart(TextBoxes3D(w.preview->Page3D()->Graph()), shortName + " 3D " + at);
            SaveScreen(w.preview, "LastPreview_3D_" + shortName + "_" + at);
            ExpectDrawnOnce3D(w.preview->Page3D()->Graph(), shortName + " 3D " + at);
        }
    }
}

// After the preview has changed its size (a splitter moved), the sketch is drawn again for it.
TEST(LastDlg, TheSketchIsDrawnAgainAfterThePreviewChangedItsSize)
{
    WiredDialogs w;
    w.host->layout()->removeWidget(w.preview);
    w.host->show();
    // Room enough that the picture is drawn for the width: at half of it, it is squeezed.
    w.preview->resize(2 * w.preview->width(), 2 * w.preview->height());
    QApplication::processEvents();
    w.Open("Pos02_Satteldach.qvx");
    w.preview->SelectPreviewTab(CLastPreviewDlg::kTab2D, false);
    w.main->Data().UpdateSketch(0);
    graph::GraphWidget2D* graph = w.preview->Page2D()->Graph();
    auto scale = [&] { return graph::MapShown(graph->Scene(), graph->width(), graph->height()).scale; };
    // Half as wide: the picture drawn for the old shape fills the new one only once drawn again.
    w.preview->resize(w.preview->width() / 2, w.preview->height());
    QApplication::processEvents();
    const double stretched = scale();
    auto smallestText = [&] { return graph::SmallestTextPixels(graph->Scene(), graph->width(), graph->height()); };
    const double least = graph::DialogFontPixels(*graph);
    EXPECT_LT(smallestText(), 0.9 * least) << "the old picture squeezed";
    // Drawn again, the picture has its own scale, and its labels the dialog font's size again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::fabs(scale() / stretched - 1.0) > 0.05; }, kFollowMs))
        << "the sketch fits the new size";
    EXPECT_GE(smallestText(), 0.9 * least) << "labels as large as the dialog font";
}

}  // namespace
