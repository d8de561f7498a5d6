// The suite's window with the module loaded from the suite folder, driven as a user drives it: the
// output and the preview, the formula page's place, help over a dialog, and the window on a small
// screen. Screens under build/screens/.

#include "host_window_fixture.h"

namespace {

// The warning of a combination norm from another family offers the norm of the load standard's
// family, naming it; taken, the position calculates with it and warns no more.
TEST_F(HostWindowTest, TheMixedFamilyWarningSetsTheNormOfTheLoadStandard)
{
    SetCombinationNorm(project + "/Pos02_Satteldach.qvx", 0);
    QorScriptedMessages messages;
    QString offered;
    messages.AnswerDialog([&](QDialog* dialog) {
        dialog->show();
        SaveScreen(dialog, "Tektra_Plausibilitaet_Kombinationsnorm");
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isVisible() && button->text().contains("übernehmen")) {
                offered = button->text();
                QTest::mouseClick(button, Qt::LeftButton);
            }
        ClickButton(dialog, "Berechnung starten");
        return dialog->result();
    });
    HostWindow window(*s_module);
    ASSERT_TRUE(OpenShown(window, "Pos02_Satteldach.qvx"));
    QTest::keyClick(&window, Qt::Key_F9);
    QApplication::processEvents();
    EXPECT_TRUE(offered.contains("DIN EN 1990")) << offered.toStdString();
    EXPECT_EQ(QVDOM_GetIntByPath(window.Document(), "info", "lknorm", -1), 4);
    const QVDOM_HDOC saved = QVDOM_OpenDoc((project + "/Pos02_Satteldach.qvx").c_str());
    EXPECT_EQ(QVDOM_GetIntByPath(saved, "info", "lknorm", -1), 4);
    EXPECT_NE(QVDOM_FindFirstChild(QVDOM_GetRootElement(saved), "result"), 0u);
    QVDOM_CloseDoc(saved);
    EXPECT_EQ(messages.Dialogs().size(), 1u);
}

// Switching the pre-text to the formula document keeps the values linked to its variables: the
// building height of Pos09 stays what it was, on the page and in the document.
TEST_F(HostWindowTest, SwitchingThePreTextKeepsTheLinkedValues)
{
    TheRegSettings().SetInt("", "biPRA", 0);
    struct Off { ~Off() { TheRegSettings().SetInt("", "biPRA", 0); } } off;
    QorScriptedMessages messages;
    messages.AnswerDialog([](QDialog* dialog) {
        dialog->show();
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            if (box->text().contains("Formeldokument"))
                box->setChecked(true);
        ClickButton(dialog, "OK");
        return dialog->result();
    });
    HostWindow window(*s_module);
    ASSERT_TRUE(OpenShown(window, "Pos09_Flachdach_Nachweis.qvx"));
    const double height = DocDouble(window.Document(), "input\\wind\\system", "windBauH");
    ASSERT_GT(height, 0);
    SelectTab(window.InputDialog(), "Steuerwerte");
    ClickButton(window.InputDialog(), "Allgemeines");
    ASSERT_EQ(messages.Dialogs().size(), 1u);
    SelectTab(window.InputDialog(), "iPRA Vortext");
    SelectTab(window.InputDialog(), "Schnee- & Windlasten");
    window.UpdateModifiedMark();
    EXPECT_DOUBLE_EQ(DocDouble(window.Document(), "input\\wind\\system", "windBauH"), height);
    auto* grid = Find<CQORGridCtrl>(window.InputDialog(), "CLastWindGrid");
    ASSERT_NE(grid, nullptr);
    const int row = RowOf(grid, "Gebäudehöhe");
    ASSERT_GE(row, 0);
    EXPECT_EQ(grid->GetItemText(row, 2), "7,50 m");
}

// F9 always answers: on a position whose results are current it says so and offers to calculate
// again.
TEST_F(HostWindowTest, F9OnAnUnchangedPositionAnswers)
{
    QorScriptedMessages messages;
    for (int i = 0; i < 3; ++i)
        messages.AnswerDialog([](QDialog*) { return 3; });
    HostWindow window(*s_module);
    ASSERT_TRUE(OpenShown(window, "Pos02_Satteldach.qvx"));
    QTest::keyClick(&window, Qt::Key_F9);
    QApplication::processEvents();
    const std::string rtf = project + "/Pos02_Satteldach.rtf";
    ASSERT_TRUE(fs::exists(rtf));
    const size_t before = messages.Messages().size();
    messages.Answer(IDNO);
    QTest::keyClick(&window, Qt::Key_F9);
    ASSERT_EQ(messages.Messages().size(), before + 1) << "F9 said nothing";
    EXPECT_NE(messages.Messages().back().text.find("aktuell"), std::string::npos) << messages.Messages().back().text;
    // "Ja": calculated anew, the output written again.
    fs::last_write_time(rtf, fs::last_write_time(rtf) - std::chrono::hours(1));
    const auto old = fs::last_write_time(rtf);
    messages.Answer(IDYES);
    ClickTool(window, "Berechnen");
    ASSERT_EQ(messages.Messages().size(), before + 2);
    EXPECT_GT(fs::last_write_time(rtf), old);
    EXPECT_FALSE(window.IsModified());

    // Opened again, the position shows the output it has.
    ASSERT_TRUE(window.OpenPosition("Pos01_Flachdach_Attika.qvx"));
    ASSERT_TRUE(window.OpenPosition("Pos02_Satteldach.qvx"));
    CRichTextCtrl* output = window.OutputPanel();
    EXPECT_FALSE(output->toPlainText().isEmpty());

    // Ctrl+plus and Ctrl+wheel enlarge its text, Ctrl+0 shows it as the file has it.
    const auto firstSize = [output] {
        return output->document()->begin().begin().fragment().charFormat().font().pointSizeF();
    };
    const double size = firstSize();
    QTest::keyClick(output, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_NEAR(firstSize(), size * 1.2, 0.05);
    QWheelEvent wheel(QPointF(20, 20), output->mapToGlobal(QPoint(20, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(output->viewport(), &wheel);
    EXPECT_NEAR(firstSize(), size * 1.44, 0.05);
    QTest::keyClick(output, Qt::Key_0, Qt::ControlModifier);
    EXPECT_NEAR(firstSize(), size, 0.01);
}

// At 1366 × 768 the output pane is narrower than the output's tables: they share its width instead
// of being cut at its right edge, and take the file's widths again where there is room.
TEST_F(HostWindowTest, TheOutputsTablesFitThePane)
{
    QorScriptedMessages messages;
    messages.AnswerDialog([](QDialog*) { return 3; });
    HostWindow window(*s_module);
    window.resize(1366, 768 - 30);
    window.show();
    QApplication::processEvents();
    window.SetPreviewBelow(false);
    window.SetPreviewBelow(true);
    window.OpenProject(project);
    ASSERT_TRUE(window.OpenPosition("Pos02_Satteldach.qvx"));
    ASSERT_TRUE(window.Calculate());
    QApplication::processEvents();
    CRichTextCtrl* output = window.OutputPanel();
    const auto widest = [output] {
        QList<QTextFrame*> frames = output->document()->rootFrame()->childFrames();
        double right = 0;
        int tables = 0;
        while (!frames.isEmpty()) {
            QTextFrame* f = frames.takeFirst();
            frames << f->childFrames();
            if (qobject_cast<QTextTable*>(f)) {
                ++tables;
                right = std::max(right, output->document()->documentLayout()->frameBoundingRect(f).right());
            }
        }
        EXPECT_GT(tables, 0);
        return right;
    };
    ASSERT_LT(output->viewport()->width(), 700);
    // Nothing to scroll sideways: every table and picture is inside the pane (a collapsed border
    // may reach a pixel or two beyond the text area).
    EXPECT_LE(widest(), output->viewport()->width() + 3) << "pane " << output->viewport()->width();
    EXPECT_EQ(output->horizontalScrollBar()->maximum(), 0);
    SaveScreen(&window, "Tektra_1366_Ausgabe_Tabellen");
    // Given room, the tables are as wide as the file says, not stretched.
    output->resize(2400, output->height());
    QApplication::processEvents();
    EXPECT_LT(widest(), output->viewport()->width() * 0.8);
}

// A new position of every building system, and a new earth-pressure position, calculates with F9
// at once: no check's window, no message, a result and an output.
TEST_F(HostWindowTest, NewPositionsOfEverySystemCalculateWithoutAWarning)
{
    QorScriptedMessages messages;
    HostWindow window(*s_module);
    ShowActive(window);
    window.OpenProject(project);
    ASSERT_TRUE(window.NewPosition("Pos20_Erddruck.qvx", "L2"));
    QTest::keyClick(window.InputDialog(), Qt::Key_F9);
    QApplication::processEvents();
    EXPECT_NE(QVDOM_FindFirstChild(QVDOM_GetRootElement(window.Document()), "result"), 0u) << "earth pressure";
    EXPECT_TRUE(fs::exists(project + "/Pos20_Erddruck.rtf"));
    for (int system = 0; system < 8; ++system) {
        const std::string name = "Pos2" + std::to_string(system + 1) + "_System.qvx";
        ASSERT_TRUE(window.NewPosition(name, "L1")) << name;
        const QVDOM_HELEM root = QVDOM_GetRootElement(window.Document());
        EXPECT_EQ(QVDOM_GetIntByPath(window.Document(), "info", "lknorm", -1), 4) << "DIN EN 1990 with its annex";
        EXPECT_DOUBLE_EQ(DocDouble(window.Document(), "input\\wind\\last", "schneeAbminderung"), 1.0);
        EXPECT_DOUBLE_EQ(DocDouble(window.Document(), "input\\wind\\last", "windAbminderung"), 1.0);
        EXPECT_DOUBLE_EQ(DocDouble(window.Document(), "input\\wind\\last", "schneeAbminTraufe"), 1.0);
        SelectTab(window.InputDialog(), "Steuerwerte");
        QComboBox* combo = nullptr;
        for (QComboBox* c : window.InputDialog()->findChildren<QComboBox*>())
            if (c->isVisible() && c->count() == 8)
                combo = c;
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(system);
        SelectTab(window.InputDialog(), "Schnee- & Windlasten");
        QTest::keyClick(window.InputDialog(), Qt::Key_F9);
        QApplication::processEvents();
        EXPECT_NE(QVDOM_FindFirstChild(root, "result"), 0u) << "system " << system;
        EXPECT_EQ(QVDOM_GetIntByPath(window.Document(), "input\\wind", "systemTyp", -1), system);
    }
    for (const std::string& dialog : messages.Dialogs())
        ADD_FAILURE() << "a window came up: " << dialog;
    for (const auto& shown : messages.Messages())
        ADD_FAILURE() << "said: " << shown.text;
}

// The results tab of a new position shows none of the position shown before.
TEST_F(HostWindowTest, TheResultsOfAnotherPositionAreNotShownForANewOne)
{
    QorScriptedMessages messages;
    messages.AnswerDialog([](QDialog*) { return 3; });
    HostWindow window(*s_module);
    ASSERT_TRUE(OpenShown(window, "Pos02_Satteldach.qvx"));
    SelectTab(window.InputDialog(), "Ergebnisse");
    auto resultItems = [&window] {
        QStringList texts;
        for (QTreeWidget* tree : window.InputDialog()->findChildren<QTreeWidget*>())
            if (std::string(tree->parentWidget()->metaObject()->className()) == "CCommonResultsDlg")
                for (int i = 0; i < tree->topLevelItemCount(); ++i)
                    texts << tree->topLevelItem(i)->text(0);
        return texts;
    };
    ASSERT_FALSE(resultItems().isEmpty());
    ASSERT_TRUE(window.NewPosition("Pos30_Neu.qvx", "L1"));
    EXPECT_TRUE(resultItems().isEmpty()) << resultItems().join(", ").toStdString();
}

// Help asked from a modal dialog comes up in front of it and can be used while it is open; it goes
// with the main window, and the program ends with it.
TEST_F(HostWindowTest, HelpFromAModalDialogIsInFrontAndUsable)
{
    QorScriptedMessages messages;
    // The dialog runs modally, as it does for the user.
    messages.AnswerDialog([](QDialog* dialog) { return dialog->exec(); });
    HostWindow window(*s_module);
    ASSERT_TRUE(OpenShown(window, "Pos02_Satteldach.qvx"));
    SelectTab(window.InputDialog(), "Steuerwerte");
    bool inFront = false, followed = false;
    QTimer::singleShot(100, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        ClickButton(modal, "Hilfe");
        QApplication::processEvents();
        QTextBrowser* help = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle().startsWith("Hilfe"))
                help = top->findChild<QTextBrowser*>();
        if (help) {
            // In front: it belongs to the dialog, so the dialog cannot cover it nor block it.
            inFront = help->window()->parentWidget() && help->window()->parentWidget()->window() == modal;
            const QUrl page = help->source();
            for (QToolButton* tool : help->window()->findChildren<QToolButton*>())
                if (tool->text() == "Inhalt")
                    QTest::mouseClick(tool, Qt::LeftButton);
            followed = help->source().fileName() == "Inhalt.html" && help->source() != page;
        }
        ClickButton(modal, "Abbrechen");
    });
    ClickButton(window.InputDialog(), "Allgemeines");
    EXPECT_TRUE(inFront);
    EXPECT_TRUE(followed) << "a click in the help did nothing";

    // The help stays open with the main window and goes with it: no window is left that would keep
    // the program running.
    QWidget* help = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle().startsWith("Hilfe"))
            help = top;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->parentWidget(), &window);
    window.close();
    QApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible()) << "left open: " << top->windowTitle().toStdString();
}

// At 1366 × 768 the 2D sketches of the samples whose labels crowd each other most, the height step
// and the walls, still write them about as large as the dialog's font.
TEST_F(HostWindowTest, TheCrowdedSketchesAreReadableOnASmallScreen)
{
    QorScriptedMessages messages;
    messages.AnswerDialog([](QDialog*) { return 3; });
    HostWindow window(*s_module);
    window.SetPreviewBelow(true);
    window.resize(1366, 768 - 30);
    window.show();
    window.OpenProject(project);
    for (const char* sample : {"Pos04_Hoehensprung.qvx", "Pos05_Giebelwand.qvx", "Pos08_Giebelwand_Auflagerlast.qvx"}) {
        SCOPED_TRACE(sample);
        ASSERT_TRUE(window.OpenPosition(sample));
        SelectTab(window.PreviewDialog(), "2D - Ansicht");
        QApplication::processEvents();
        graph::GraphWidget2D* sketch = nullptr;
        for (auto* graph : window.PreviewDialog()->findChildren<graph::GraphWidget2D*>())
            if (graph->isVisible())
                sketch = graph;
        ASSERT_NE(sketch, nullptr);
        EXPECT_GE(graph::SmallestTextPixels(sketch->Scene(), sketch->width(), sketch->height()),
                  0.9 * QFontInfo(sketch->font()).pixelSize());
        const std::string name(sample);
        SaveScreen(&window, "Tektra_1366_2D_" + name.substr(0, name.size() - 4));
    }
}

// Every control of every tab lies inside the window at 1366 × 768, with the preview below the input;
// the window keeps its size, its splitters and the preview's place for the next start.
TEST_F(HostWindowTest, FitsASmallScreenWithEveryTabAndRemembersItsLayout)
{
    QorScriptedMessages messages;
    messages.AnswerDialog([](QDialog*) { return 3; });
    QList<int> sizes;
    QSize windowSize;
    {
        HostWindow window(*s_module);
        window.SetPreviewBelow(true);
        window.resize(1366, 768 - 30);
        window.show();
        window.OpenProject(project);
        ASSERT_TRUE(window.OpenPosition("Pos02_Satteldach.qvx"));
        QApplication::processEvents();
        EXPECT_LE(window.width(), 1366);
        EXPECT_LE(window.height(), 768 - 30);
        CheckControlsInside(&window, "start");
        for (const char* tab : {"3D - Ansicht", "2D - Ansicht", "Vorschau Ausgabe"}) {
            SelectTab(window.PreviewDialog(), tab);
            CheckControlsInside(&window, tab);
            SaveScreen(&window, std::string("Tektra_1366_Vorschau_") + std::string(tab).substr(0, 2));
        }
        for (const char* tab : {"Vortexttabelle", "Steuerwerte", "Schnee- & Windlasten", "Einzelbauteil", "Ergebnisse"}) {
            SelectTab(window.InputDialog(), tab);
            CheckControlsInside(&window, tab);
            std::string name = tab;
            for (char& c : name)
                if (c == ' ' || c == '&')
                    c = '_';
            SaveScreen(&window, "Tektra_1366_" + name);
        }
        sizes = window.findChild<QSplitter*>()->sizes();
        window.findChild<QSplitter*>()->setSizes({sizes[0] + 30, sizes[1] - 30});
        sizes = window.findChild<QSplitter*>()->sizes();
        windowSize = window.size();
        window.close();
    }
    HostWindow again(*s_module);
    again.show();
    QApplication::processEvents();
    EXPECT_TRUE(again.PreviewBelow());
    EXPECT_EQ(again.size(), windowSize);
    EXPECT_EQ(again.findChild<QSplitter*>()->sizes(), sizes);
}


// Under a real (virtual) display of 1366 × 768: `xvfb-run -a -s "-screen 0 1366x768x24" env
// QT_QPA_PLATFORM=xcb build/tests/test_tektra_window --gtest_filter=RealDisplay.*`. The window as
// it first opens, and no control of any tab outside the screen; a picture of the screen per tab.
class RealDisplay : public HostWindowTest
{
};

TEST_F(RealDisplay, EveryTabOfTheWindowOnASmallScreen)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs a display";
    QorScriptedMessages messages;
    messages.AnswerDialog([](QDialog*) { return 3; });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    HostWindow window(*s_module);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.OpenProject(project);
    ASSERT_TRUE(window.OpenPosition("Pos02_Satteldach.qvx"));
    auto check = [&](const std::string& name) {
        QTest::qWait(200);
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (!w->isVisible() || w->isWindow() || w->width() <= 0 || w->height() <= 0)
                continue;
            const QRect rect(w->mapToGlobal(QPoint(0, 0)), w->size());
            EXPECT_TRUE(screen.contains(rect)) << name << ": " << w->metaObject()->className() << " at " << rect.x()
                                               << "," << rect.y() << " " << rect.width() << "x" << rect.height();
        }
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString::fromStdString((ScreensDir() / ("Tektra_realDisplay_" + name + ".png")).string()));
    };
    EXPECT_TRUE(screen.contains(window.frameGeometry())) << window.frameGeometry().width() << "x"
                                                         << window.frameGeometry().height();
    for (const char* tab : {"3D - Ansicht", "2D - Ansicht", "Vorschau Ausgabe"}) {
        SelectTab(window.PreviewDialog(), tab);
        check(std::string("Vorschau_") + std::string(tab).substr(0, 2));
    }
    int n = 0;
    for (const char* tab : {"Vortexttabelle", "Steuerwerte", "Schnee- & Windlasten", "Einzelbauteil", "Ergebnisse"}) {
        SelectTab(window.InputDialog(), tab);
        check("Reiter" + std::to_string(n++));
    }
}

// At 1366 × 768 the splitter below the input moves down until the formula page has most of the
// window's height (the preview below scrolls); the position's calculation leaves the caret where
// it was.
TEST_F(HostWindowTest, TheFormulaPageTakesTheHeightGivenAndKeepsItsPlaceThroughACalculation)
{
    QorScriptedMessages messages;
    messages.AnswerDialog([](QDialog*) { return 3; });
    TheRegSettings().SetInt("", "biPRA", 1);
    struct Off { ~Off() { TheRegSettings().SetInt("", "biPRA", 0); } } off;
    HostWindow window(*s_module);
    QTextEdit* edit = OpenFormulaPageAt1366(window, true);
    ASSERT_NE(edit, nullptr);
    const int before = edit->height();
    QSplitter* work = nullptr;
    for (QSplitter* s : window.findChildren<QSplitter*>())
        if (s->orientation() == Qt::Vertical && s->count() == 2 && qobject_cast<QSplitter*>(s->widget(0)))
            work = s;
    ASSERT_NE(work, nullptr);
    const int total = work->sizes()[0] + work->sizes()[1];
    work->setSizes({total - 80, 80});
    QApplication::processEvents();
    EXPECT_GE(work->sizes()[0], total * 4 / 5) << "the splitter moves down";
    EXPECT_GE(edit->height(), before * 5 / 2) << "the page grows with its row";

    edit->setFocus();
    QTextCursor caret = edit->textCursor();
    const int at = edit->document()->findBlockByNumber(2).position() + 3;
    caret.setPosition(at);
    edit->setTextCursor(caret);
    ASSERT_TRUE(window.Calculate());
    QApplication::processEvents();
    EXPECT_EQ(edit->textCursor().position(), at) << "the caret stays";
    EXPECT_TRUE(window.rect().contains(QRect(edit->mapTo(&window, QPoint(0, 0)), edit->size())));
    SaveScreen(&window, "Tektra_1366_iPRA_Seite");
}

// Beside the preview the input row scrolls sideways at 1366 × 768: a long line of the formula page
// wraps where the place ends instead of running off under the preview; below, at the page's width.
TEST_F(HostWindowTest, LongLinesOfTheFormulaPageWrapWhereTheirPlaceEnds)
{
    QorScriptedMessages messages;
    TheRegSettings().SetInt("", "biPRA", 1);
    struct Off { ~Off() { TheRegSettings().SetInt("", "biPRA", 0); } } off;
    HostWindow window(*s_module);
    QTextEdit* edit = OpenFormulaPageAt1366(window, false);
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
    SaveScreen(&window, "Tektra_1366_iPRA_neben_Vorschau");

    window.SetPreviewBelow(true);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(edit->lineWrapMode(), QTextEdit::WidgetWidth) << "the whole page is seen";
}

}  // namespace
