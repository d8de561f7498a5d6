// Where the window puts the preview: below the input on a small screen, beside it only where the
// input shows every tab and the preview's sketches keep their labels apart. Screens under
// build/screens/.
#include <QAction>
#include <QGroupBox>
#include <QScrollArea>
#include <QStatusBar>

#include "host_window_fixture.h"
#include "support/sketch_text_boxes.h"
#include "ui_framework/qor_dialog.h"

namespace {

class PreviewPlace : public HostWindowTest
{
protected:
// Every tab of both dialogs is in sight: each tab strip lies whole inside the window and no place
// of the input or the preview scrolls sideways to reach it.
static void ExpectEveryTabInSight(HostWindow& window, const std::string& where)
{
    for (QWidget* dialog : {window.InputDialog(), window.PreviewDialog()})
        for (QTabBar* bar : dialog->findChildren<QTabBar*>()) {
            if (!bar->isVisible())
                continue;
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->isTabVisible(i))
                    continue;
                const QRect tab(bar->mapTo(&window, bar->tabRect(i).topLeft()), bar->tabRect(i).size());
                QRect seen = tab;
                for (QWidget* p = bar; p && p != &window; p = p->parentWidget())
                    seen &= QRect(p->mapTo(&window, QPoint(0, 0)), p->size());
                EXPECT_EQ(seen, tab) << where << ": tab \"" << bar->tabText(i).toStdString() << "\" cut to "
                                     << seen.width() << " of " << tab.width();
            }
        }
    for (QScrollArea* area : window.findChildren<QScrollArea*>())
        if (area->isVisible()) {
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << where << ": a place scrolls sideways";
        }
}

// The preview's 2D sketch of the positions whose labels crowd each other most: labels apart and
// about as large as the dialog's font.
static void ExpectReadableSketches(HostWindow& window, const std::string& where)
{
    for (const char* sample : {"Pos04_Hoehensprung.qvx", "Pos05_Giebelwand.qvx", "Pos08_Giebelwand_Auflagerlast.qvx"}) {
        ASSERT_TRUE(window.OpenPosition(sample));
        SelectTab(window.PreviewDialog(), "2D - Ansicht");
        graph::GraphWidget2D* sketch = nullptr;
        for (auto* graph : window.PreviewDialog()->findChildren<graph::GraphWidget2D*>())
            if (graph->isVisible())
                sketch = graph;
        ASSERT_NE(sketch, nullptr) << where;
        ExpectApart(TextBoxes2D(sketch), where + " " + sample);
        EXPECT_GE(graph::SmallestTextPixels(sketch->Scene(), sketch->width(), sketch->height()),
                  0.9 * QFontInfo(sketch->font()).pixelSize())
            << where << " " << sample;
    }
}

};

// At 1366 × 768 the preview stays below the input, where every tab of both is in sight: the place
// beside it is not offered, and the window says why (the toggle's tip, and a note when its key is
// pressed). From the width the side layout needs on, it is offered and shows every tab and a
// readable sketch; narrowed again, the window puts the preview back below.
TEST_F(PreviewPlace, ThePreviewStandsBesideTheInputOnlyWhereEverythingFits)
{
    QorScriptedMessages messages;
    messages.AnswerDialog([](QDialog*) { return 3; });
    HostWindow window(*s_module);
    window.resize(1366, 768 - 30);
    window.SetPreviewBelow(false);
    ShowActive(window);
    window.OpenProject(project);
    ASSERT_TRUE(window.OpenPosition("Pos02_Satteldach.qvx"));
    QApplication::processEvents();
    ASSERT_GT(window.BesideWidth(), 1366) << "the side layout would fit: nothing to refuse";
    EXPECT_TRUE(window.PreviewBelow());
    QAction* toggle = window.PreviewBelowAction();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_TRUE(toggle->toolTip().contains(QString::number(window.BesideWidth()))) << toggle->toolTip().toStdString();
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    const QString note = window.statusBar()->findChild<QLabel*>()->text();
    EXPECT_TRUE(note.contains(QString::number(window.BesideWidth()))) << note.toStdString();
    EXPECT_TRUE(window.PreviewBelow());
    for (const char* tab : {"Steuerwerte", "Einzelbauteil", "Ergebnisse"}) {
        SelectTab(window.InputDialog(), tab);
        ExpectEveryTabInSight(window, std::string("1366 unten, ") + tab);
    }
    SaveScreen(&window, "Tektra_1366_Vorschau_daneben_nicht_angeboten");
    ExpectReadableSketches(window, "1366 unten");

    // Wide enough: the choice made before is taken up.
    window.resize(window.BesideWidth(), 768 - 30);
    QApplication::processEvents();
    EXPECT_FALSE(window.PreviewBelow());
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_FALSE(toggle->isChecked());
    ASSERT_TRUE(window.OpenPosition("Pos02_Satteldach.qvx"));
    const std::string wide = std::to_string(window.BesideWidth());
    for (const char* tab : {"Steuerwerte", "Schnee- & Windlasten", "Einzelbauteil", "Ergebnisse"}) {
        SelectTab(window.InputDialog(), tab);
        ExpectEveryTabInSight(window, wide + " daneben, " + tab);
        CheckControlsInside(&window, wide + " daneben, " + tab);
    }
    SaveScreen(&window, "Tektra_" + wide + "_Vorschau_daneben_Ergebnisse");
    SelectTab(window.InputDialog(), "Steuerwerte");
    ExpectReadableSketches(window, wide + " daneben");
    SaveScreen(&window, "Tektra_" + wide + "_Vorschau_daneben_2D");

    window.resize(1366, 768 - 30);
    QApplication::processEvents();
    EXPECT_TRUE(window.PreviewBelow());
    EXPECT_FALSE(toggle->isEnabled());
    ExpectEveryTabInSight(window, "1366 wieder");
}

// The page shown in the input dialog: every control on it (a button, a field, a list, a grid, a
// label, a group's frame) lies inside the page, and the page is not cut by the place that holds it.
static void ExpectControlsOnTheirPage(HostWindow& window, const std::string& where)
{
    QApplication::processEvents();
    QWidget* page = nullptr;
    for (QWidget* child : window.InputDialog()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && dynamic_cast<CQorDialog*>(child))
            page = child;
    ASSERT_NE(page, nullptr) << where;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() ||
            !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
              qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w)))
            continue;
        const QRect control(w->mapTo(page, QPoint(0, 0)), w->size());
        const QString text = qobject_cast<QGroupBox*>(w) ? static_cast<QGroupBox*>(w)->title() : QString();
        EXPECT_TRUE(page->rect().contains(control))
            << where << ": " << w->metaObject()->className() << " '" << text.toStdString() << "' at " << control.x()
            << "," << control.y() << " " << control.width() << "x" << control.height() << " on a page of "
            << page->width() << "x" << page->height();
    }
    const QRect whole(page->mapTo(&window, QPoint(0, 0)), page->size());
    QRect seen = whole;
    for (QWidget* p = page->parentWidget(); p && p != &window; p = p->parentWidget())
        seen &= QRect(p->mapTo(&window, QPoint(0, 0)), p->size());
    EXPECT_EQ(seen, whole) << where << ": the page cut to " << seen.width() << "x" << seen.height();
}

// At 1366 × 768 and at the window's smallest width, every page of the input of both kinds of
// position shows every control whole, and the input's place does not scroll sideways.
TEST_F(HostWindowTest, EveryPageOfTheInputShowsEveryControlWhole)
{
    QorScriptedMessages messages;
    messages.AnswerDialog([](QDialog*) { return 3; });
    HostWindow window(*s_module);
    window.SetPreviewBelow(true);
    window.resize(1366, 768 - 30);
    ShowActive(window);
    window.OpenProject(project);
    for (const bool smallest : {false, true}) {
        if (smallest)
            window.resize(1, 768 - 30);
        QApplication::processEvents();
        if (smallest) {
            EXPECT_EQ(window.width(), window.minimumWidth());
            EXPECT_LE(window.width(), 1366);
        }
        const std::string size = std::to_string(window.width()) + " × " + std::to_string(window.height());
        for (const char* sample : {"Pos02_Satteldach.qvx", "Pos06_Kellerwand_Erddruck.qvx"}) {
            ASSERT_TRUE(window.OpenPosition(sample));
            QTabBar* bar = window.InputDialog()->findChild<QTabBar*>();
            ASSERT_NE(bar, nullptr);
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->isTabVisible(i))
                    continue;
                const QString tab = QString(bar->tabText(i)).replace("&&", "&");
                SelectTab(window.InputDialog(), tab);
                const std::string where = size + " " + sample + ", " + tab.toStdString();
                ExpectControlsOnTheirPage(window, where);
                for (QScrollArea* area : window.findChildren<QScrollArea*>())
                    if (area->isVisible() && area->isAncestorOf(window.InputDialog())) {
                        EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << where << ": the input scrolls sideways";
                    }
                if (smallest && tab == "Steuerwerte")
                    SaveScreen(&window, "Tektra_schmalstes_Steuerwerte");
            }
        }
    }
}

// Beside the preview the input row scrolls sideways once the user gives the preview more than the
// input leaves it: a long line of the formula page wraps where the place ends instead of running off
// under the preview; below, at the page's width. (At 1366 × 768 the preview is not offered beside the
// input: the window is as wide as the side layout needs.)
TEST_F(HostWindowTest, LongLinesOfTheFormulaPageWrapWhereTheirPlaceEnds)
{
    QorScriptedMessages messages;
    const PreTextSetting preText(true);
    HostWindow window(*s_module);
    window.resize(window.BesideWidth(), 768 - 30);
    window.SetPreviewBelow(false);
    ASSERT_TRUE(OpenShown(window, "Pos09_Flachdach_Nachweis.qvx"));
    ASSERT_FALSE(window.PreviewBelow());
    SelectTab(window.InputDialog(), "iPRA Vortext");
    QSplitter* row = nullptr;
    for (QSplitter* s : window.findChildren<QSplitter*>())
        if (s->orientation() == Qt::Horizontal && s->count() == 2 && qobject_cast<QScrollArea*>(s->widget(0)) &&
            qobject_cast<QScrollArea*>(s->widget(1)))
            row = s;
    ASSERT_NE(row, nullptr);
    row->setSizes({row->sizes()[0] - 300, row->sizes()[1] + 300});
    QApplication::processEvents();
    auto* edit = Find<QTextEdit>(window.InputDialog(), "CiPRAEditCtrl");
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "Ein langer Satz unter den Formeln, der weit ueber den sichtbaren Teil der Seite hinaus "
                           "reichen wuerde, wenn er nicht umbrochen wird, und noch ein paar Worte mehr");
    QApplication::processEvents();
    const QTextBlock last = edit->document()->lastBlock();
    const int seen = edit->viewport()->visibleRegion().boundingRect().right() + 1;
    ASSERT_LT(seen, edit->viewport()->width()) << "the row scrolls sideways";
    EXPECT_GT(last.layout()->lineCount(), 1);
    EXPECT_LE(last.layout()->boundingRect().right(), seen);
    SaveScreen(&window, "Tektra_iPRA_neben_Vorschau_schmal");

    window.SetPreviewBelow(true);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(edit->lineWrapMode(), QTextEdit::WidgetWidth) << "the whole page is seen";
}

// At 1366 × 768 the output pane is narrower than the outputs' tables: they share its width instead
// of being cut at its right edge, and take the file's widths again where there is room. Their cells
// wrap between words only: never between two letters ("veränderlic|h") nor after a full stop inside
// a word ("Einw|.", "NA.|1"). Every sample that calculates, each of its tables.
TEST_F(HostWindowTest, TheOutputsTablesFitThePane)
{
    QorScriptedMessages messages;
    HostWindow window(*s_module);
    window.resize(1366, 768 - 30);
    window.show();
    QApplication::processEvents();
    window.SetPreviewBelow(false);
    window.SetPreviewBelow(true);
    window.OpenProject(project);
    CRichTextCtrl* output = window.OutputPanel();
    const auto tables = [output] {
        std::vector<QTextTable*> found;
        QList<QTextFrame*> frames = output->document()->rootFrame()->childFrames();
        while (!frames.isEmpty()) {
            QTextFrame* f = frames.takeFirst();
            frames << f->childFrames();
            if (auto* table = qobject_cast<QTextTable*>(f))
                found.push_back(table);
        }
        return found;
    };
    const auto widest = [&] {
        double right = 0;
        for (QTextTable* table : tables())
            right = std::max(right, output->document()->documentLayout()->frameBoundingRect(table).right());
        return right;
    };
    // The first line of a table's first cell names it in a message.
    const auto title = [](QTextTable* table) {
        return table->cellAt(0, 0).firstCursorPosition().block().text().toStdString();
    };
    for (const char* sample : {"Pos01_Flachdach_Attika.qvx", "Pos02_Satteldach.qvx", "Pos03_Pultdach.qvx",
                               "Pos04_Hoehensprung.qvx", "Pos05_Giebelwand.qvx", "Pos06_Kellerwand_Erddruck.qvx",
                               "Pos08_Giebelwand_Auflagerlast.qvx", "Pos09_Flachdach_Nachweis.qvx"}) {
        SCOPED_TRACE(sample);
        for (int i = 0; i < 4; ++i)
            messages.AnswerDialog([](QDialog*) { return 3; });
        ASSERT_TRUE(window.OpenPosition(sample));
        ASSERT_TRUE(window.Calculate());
        QApplication::processEvents();
        ASSERT_LT(output->viewport()->width(), 700);
        ASSERT_FALSE(tables().empty());
        // Nothing to scroll sideways: every table and picture is inside the pane (a collapsed border
        // may reach a pixel or two beyond the text area).
        for (QTextTable* table : tables()) {
            EXPECT_LE(output->document()->documentLayout()->frameBoundingRect(table).right(),
                      output->viewport()->width() + 3)
                << "pane " << output->viewport()->width() << ", table " << title(table);
        }
        EXPECT_EQ(output->horizontalScrollBar()->maximum(), 0);
        for (QTextTable* table : tables())
            for (QTextBlock b = table->firstCursorPosition().block();
                 b.isValid() && b.position() < table->lastPosition(); b = b.next())
                for (int i = 1; b.layout() && i < b.layout()->lineCount(); ++i) {
                    const int at = b.layout()->lineAt(i).textStart();
                    const QString text = b.text();
                    if (at <= 0 || at >= text.size())
                        continue;
                    const bool letters =
                        text[at - 1].isLetterOrNumber() && (text[at].isLetterOrNumber() || text[at] == '.');
                    const bool fullStop = at >= 2 && text[at - 1] == '.' && text[at - 2].isLetterOrNumber() &&
                                          text[at].isLetterOrNumber();
                    EXPECT_FALSE(letters || fullStop)
                        << "broken: " << text.left(at).toStdString() << "|" << text.mid(at).toStdString();
                }
        if (std::string(sample) == "Pos02_Satteldach.qvx")
            SaveScreen(&window, "Tektra_1366_Ausgabe_Tabellen");
        // The widest table of the samples, the actions with the load combinations taken over, in sight.
        if (std::string(sample) == "Pos08_Giebelwand_Auflagerlast.qvx")
            for (QTextTable* table : tables())
                if (title(table) == "Einw.") {
                    output->verticalScrollBar()->setValue(
                        static_cast<int>(output->document()->documentLayout()->frameBoundingRect(table).top()) - 60);
                    SaveScreen(&window, "Tektra_1366_Ausgabe_Einwirkungen");
                    break;
                }
    }
    // Given room, the tables are as wide as the file says, not stretched.
    output->resize(2400, output->height());
    QApplication::processEvents();
    EXPECT_LT(widest(), output->viewport()->width() * 0.8);
}

// The wall's grid at 1366 × 768: its longest label reads whole (on two lines where it must), and
// every row is still in sight.
TEST_F(HostWindowTest, TheWallGridsLongLabelReadsWhole)
{
    HostWindow window(*s_module);
    window.resize(1366, 768 - 30);
    ASSERT_TRUE(OpenShown(window, "Pos05_Giebelwand.qvx"));
    SelectTab(window.InputDialog(), "Schnee- & Windlasten");
    auto* grid = Find<CQORGridCtrl>(window.InputDialog(), "CLastWindGrid");
    ASSERT_NE(grid, nullptr);
    const std::string label = "Abmind. bei hinterein.liegenden Flächen";
    const int row = RowOf(grid, label);
    ASSERT_GE(row, 0);
    grid->viewport()->repaint();
    const QRect cell = grid->GetCellRect(row, 0).adjusted(3, 0, -3, 0);
    const QRect text = QFontMetrics(grid->font()).boundingRect(cell, Qt::TextWordWrap | Qt::AlignVCenter, QString::fromStdString(label));
    EXPECT_TRUE(cell.contains(text)) << "text " << text.width() << "x" << text.height() << " in " << cell.width() << "x"
                                     << cell.height();
    const QRect last = grid->GetCellRect(grid->GetRowCount() - 1, 2);
    EXPECT_TRUE(grid->viewport()->rect().contains(last)) << "the last row in sight";
    SaveScreen(&window, "Tektra_1366_Wand_Abminderung");
}

// At 1366 × 768 the formula page takes the height the rows below can spare (they keep a fifth),
// and showing another page gives them their heights back.
TEST_F(HostWindowTest, TheFormulaPageTakesTheRoomOfTheScreen)
{
    QorScriptedMessages messages;
    const PreTextSetting preText(true);
    HostWindow window(*s_module);
    window.resize(1366, 768 - 30);
    ASSERT_TRUE(OpenShown(window, "Pos09_Flachdach_Nachweis.qvx"));
    QSplitter* rows = nullptr;
    for (QSplitter* s : window.findChildren<QSplitter*>())
        if (s->orientation() == Qt::Vertical && s->count() == 2 && qobject_cast<QSplitter*>(s->widget(0)))
            rows = s;
    ASSERT_NE(rows, nullptr);
    SelectTab(window.InputDialog(), "Steuerwerte");
    const QList<int> before = rows->sizes();
    SelectTab(window.InputDialog(), "iPRA Vortext");
    QTest::qWait(50);
    auto* edit = Find<QTextEdit>(window.InputDialog(), "CiPRAEditCtrl");
    ASSERT_NE(edit, nullptr);
    const int lines = edit->viewport()->height() / QFontMetrics(edit->document()->firstBlock().charFormat().font()).lineSpacing();
    EXPECT_GE(lines, 20) << "lines of the page in sight";
    EXPECT_GE(rows->sizes()[1], (before[0] + before[1]) / 5 - 1) << "the output and the preview keep a fifth";
    SaveScreen(&window, "Tektra_1366_iPRA_Seite_offen");
    SelectTab(window.InputDialog(), "Steuerwerte");
    QTest::qWait(50);
    EXPECT_EQ(rows->sizes(), before);
}

}  // namespace
