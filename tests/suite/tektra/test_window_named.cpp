// What another program does while the window asks something is named before the window writes: at
// every question F9 can ask, with the files beside the position written, its output removed, or
// the project folder renamed. "Überschreiben" keeps the results as a plain save keeps them, the
// value takeover of a grid lists the project's positions wherever the program was started, and a
// source changed while its dependent is open marks the output in both panes.
#include <QInputDialog>
#include <QMenu>
#include <QTreeView>

#include "support/follow_wait.h"
#include "files_beside_fixture.h"
#include "ui_framework/qor_grid_ctrl.h"

namespace {

class WindowNamedTest : public FilesBesideTest
{
protected:
    // Every file of the project folder with its bytes, the files beside the positions among them.
    static std::map<std::string, std::string> Files(const std::string& folder)
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files[entry.path().filename().string()] = FileBytes(entry.path().string());
        return files;
    }
    static void PutBack(const std::string& folder, const std::map<std::string, std::string>& files)
    {
        for (const auto& entry : fs::directory_iterator(folder))
            if (!files.count(entry.path().filename().string()))
                fs::remove(entry.path());
        for (const auto& [name, bytes] : files)
            std::ofstream(folder + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
    }
};

// The questions F9 asks of a calculated position, each with another program at work while it
// stands open. Named before any byte is written beside the position: the files another program
// wrote or removed (with the question they came during), or the project folder gone ("Projektordner
// nicht vorhanden", as F9 asks it then, and nothing called removed). "Nein" and "Abbrechen" leave
// every file byte for byte as the other program left it; "Ja" calculates, and nothing is named twice.
TEST_F(WindowNamedTest, WhatAnotherProgramDoesDuringAnyQuestionIsNamedBeforeAnythingIsWritten)
{
    enum class Ask { Changed, Again, ValueTakeover, Deleted, Check };
    enum class Does { Write, Remove, RenameFolder };
    struct Question
    {
        Ask ask;
        const char* stem;
        const char* title;  // of the question while which the other program acts
        const char* when;   // as the naming says it
    };
    const Question questions[] = {
        {Ask::Changed, "Pos01_Flachdach_Attika", "Position geändert", "während der Frage „Position geändert“"},
        {Ask::Again, "Pos01_Flachdach_Attika", "Berechnen", "während der Frage nach einer neuen Berechnung"},
        {Ask::ValueTakeover, "Pos06_Kellerwand_Erddruck", "Wertübernahme", "während der Frage „Wertübernahme“"},
        {Ask::Deleted, "Pos01_Flachdach_Attika", "Position gelöscht", "während der Frage „Position gelöscht“"},
        {Ask::Check, "Pos01_Flachdach_Attika", "Plausibilitätskontrolle",
         "während der Frage „Plausibilitätskontrolle“"},
    };
    const std::pair<Does, const char*> doings[] = {
        {Does::Write, "schreibt › Nein"}, {Does::Remove, "entfernt › Ja"}, {Does::RenameFolder, "benennt um › Abbrechen"}};
    // Each position calculated once, as the rows start from it.
    TakeValueOver(project + "/Pos06_Kellerwand_Erddruck.qvx", "Pos99_Weg\\Wert", "P_Wert", 12.5, "kN");
    {
        QorScriptedMessages messages;
        HostWindow window(*s_module);
        ASSERT_TRUE(OpenShown(window, "Pos01_Flachdach_Attika.qvx"));
        ASSERT_TRUE(window.Calculate());
        ASSERT_TRUE(window.OpenPosition("Pos06_Kellerwand_Erddruck.qvx"));
        ASSERT_TRUE(window.Calculate());
    }
    const std::map<std::string, std::string> calculated = Files(project);
    const std::string renamed = project + " umbenannt";
    for (const Question& q : questions)
        for (const auto& doing : doings) {
            // Plain names, not a structured binding: the lambdas below use them (clang 14).
            const Does does = doing.first;
            const char* const what = doing.second;
            SCOPED_TRACE(std::string(q.title) + " › " + what);
            PutBack(project, calculated);
            const std::string name = std::string(q.stem) + ".qvx", path = project + "/" + name;
            const std::string stem = project + "/" + q.stem;
            if (q.ask == Ask::Check)
                SetCombinationNorm(path, 0);  // the check warns
            QorScriptedMessages messages;
            bool armed = false;
            std::map<std::string, std::string> theirs, atNaming;
            std::string folder = project, naming, positionThen;
            // What the other program does while the question stands open, and the files as it left them.
            const auto act = [&] {
                if (!armed)
                    return;
                armed = false;
                if (does == Does::Write)
                    for (const char* ending : kBeside)
                        WriteAsAnotherProgram(stem + ending, std::string("anderes Programm ") + ending);
                if (does == Does::Remove)
                    fs::remove(stem + ".rtf");
                if (does == Does::RenameFolder) {
                    fs::rename(project, renamed);
                    folder = renamed;
                }
                theirs = Files(folder);
            };
            AnswerEveryDialog(messages, [&](const std::string& title, QDialog*) {
                if (title == "Projektordner nicht vorhanden") {
                    naming = asked.back();
                    atNaming = Files(folder);
                    return static_cast<int>(IDCANCEL);
                }
                if (title == q.title)
                    act();
                if (title == "Position geändert" || title == "Position gelöscht")
                    return static_cast<int>(kOverwrite);
                return title == "Wertübernahme" ? static_cast<int>(IDOK) : 3;
            });
            for (int i = 0; i < 6; ++i)
                messages.AnswerBy([&](const std::string& text) {
                    if (text.find("hat ein anderes Programm") != std::string::npos && naming.empty()) {
                        naming = text;
                        atNaming = Files(folder);
                        return does == Does::Write ? IDNO : IDYES;
                    }
                    if (q.ask == Ask::Again && text.find("Trotzdem neu berechnen?") != std::string::npos)
                        act();
                    return IDYES;
                });
            HostWindow window(*s_module);
            ASSERT_TRUE(OpenShown(window, name));
            if (q.ask == Ask::Changed)
                ChangeDescriptionOnDisk(path, "anderswo geändert");
            if (q.ask == Ask::Deleted)
                fs::remove(path);
            positionThen = fs::exists(path) ? FileBytes(path) : "(keine)";
            const size_t before = messages.Messages().size(), askedBefore = asked.size();
            armed = true;
            window.Calculate();
            QApplication::processEvents();
            ASSERT_FALSE(theirs.empty()) << "the other program acted during the question";

            // Named before anything was written: the files as the other program left them.
            ASSERT_FALSE(naming.empty()) << "nothing named";
            EXPECT_EQ(atNaming, theirs) << naming;
            const std::string beside = does == Does::Write ? "geschrieben: " + std::string(q.stem) + ".rtf, " +
                                                                 q.stem + "2D.emf, " + q.stem + "3D.bmp."
                                                           : "entfernt: " + std::string(q.stem) + ".rtf.";
            if (does == Does::RenameFolder) {
                EXPECT_EQ(naming.rfind("Projektordner nicht vorhanden: Die Position '" + name + "' kann nicht gespeichert",
                                       0),
                          0u)
                    << naming;
            } else {
                EXPECT_NE(naming.find(std::string("hat ein anderes Programm ") + q.when + " " + beside), std::string::npos)
                    << naming;
            }
            // Named once: no box after the naming speaks of what the other program did.
            std::string said;
            for (size_t i = before; i < messages.Messages().size(); ++i)
                if (messages.Messages()[i].text != naming)
                    said += messages.Messages()[i].text + "\n";
            for (size_t i = askedBefore; i < asked.size(); ++i)
                if (asked[i] != naming)
                    said += asked[i] + "\n";
            EXPECT_EQ(said.find("anderes Programm"), std::string::npos) << said;
            EXPECT_EQ(said.find("entfernt"), std::string::npos) << said;
            EXPECT_EQ(Status(window).find("entfernt"), std::string::npos) << Status(window);

            if (does == Does::Remove) {
                EXPECT_EQ(Status(window).rfind("Berechnet und gespeichert", 0), 0u) << Status(window);
                EXPECT_TRUE(fs::exists(stem + ".rtf"));
            } else {
                // Every file as the other program left it, the position's own included.
                EXPECT_EQ(Files(folder), theirs);
                EXPECT_EQ(fs::exists(folder + "/" + name) ? FileBytes(folder + "/" + name) : "(keine)", positionThen);
            }
            // The naming box as the user sees it at 1366 × 768.
            if (q.ask == Ask::ValueTakeover && does == Does::Write)
                for (const auto& shown : messages.Messages())
                    if (shown.text == naming) {
                        window.resize(1366, 768 - 30);
                        EXPECT_EQ(ScreenOfMessage(shown, "Tektra_F9_nach_Wertuebernahme_geschrieben"), "Berechnen");
                    }
            if (does == Does::RenameFolder)
                fs::rename(renamed, project);
        }
}

// A position whose value taken over vanished, opened after another one: "Wertübernahme" stands over
// the position it is about (its title, its output), not over the last one's panes; F9 asks it once,
// not again when the dialog reads the calculated position back.
TEST_F(WindowNamedTest, TheValueTakeoverQuestionStandsOverItsPositionAndComesOnce)
{
    const std::string name = "Pos06_Kellerwand_Erddruck.qvx";
    TakeValueOver(project + "/" + name, "Pos99_Weg\\Wert", "P_Wert", 12.5, "kN");
    QorScriptedMessages messages;
    HostWindow window(*s_module);
    std::string title, pane;
    for (int i = 0; i < 8; ++i)
        messages.AnswerDialog([&](QDialog* d) {
            if (d->windowTitle() != "Wertübernahme")
                return 3;  // the check's "Berechnung starten"
            if (title.empty()) {
                title = window.windowTitle().toStdString();
                pane = window.OutputPanel()->toPlainText().toStdString();
                d->show();
                SaveScreen(&window, "Tektra_Wertuebernahme_beim_Oeffnen");
                d->hide();
            }
            return static_cast<int>(IDCANCEL);
        });
    window.resize(1366, 768 - 30);
    ASSERT_TRUE(OpenShown(window, "Pos02_Satteldach.qvx"));
    ASSERT_TRUE(window.Calculate());
    ASSERT_TRUE(window.OutputPanel()->toPlainText().contains("Satteldach"));
    const size_t before = messages.Dialogs().size();
    ASSERT_TRUE(window.OpenPosition(name));
    ASSERT_EQ(messages.Dialogs().size(), before + 1);
    EXPECT_EQ(messages.Dialogs().back(), "Wertübernahme");
    EXPECT_EQ(title.rfind(name, 0), 0u) << title;
    EXPECT_EQ(pane.find("Satteldach"), std::string::npos) << "the last position's output under the question";
    const size_t atF9 = messages.Dialogs().size();
    ASSERT_TRUE(window.Calculate());
    EXPECT_EQ(std::count(messages.Dialogs().begin() + static_cast<long>(atF9), messages.Dialogs().end(), "Wertübernahme"), 1);
}

// A position calculated by `tektra calc`, edited in the window; another program changes only its
// description. "Überschreiben" of the question Ctrl+S asks stores what a plain Ctrl+S stores: the
// results and the exports as the calculation wrote them, byte for byte, and the output beside the
// position stays its output.
TEST_F(WindowNamedTest, OverwritingAnotherProgramsChangeKeepsTheResultsAsAPlainSave)
{
    const std::string name = "Pos02_Satteldach.qvx", path = project + "/" + name;
    ASSERT_EQ(std::system(("env -u QOR_BASE_DIR QOR_HEADLESS=1 '" + std::string(std::getenv("QOR_SUITE_DIR")) +
                           "/bin/tektra' calc '" + path + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    const std::map<std::string, std::string> calculated = Files(project);
    std::string plain;
    for (const bool otherProgram : {false, true}) {
        SCOPED_TRACE(otherProgram ? "Überschreiben" : "Strg+S");
        PutBack(project, calculated);
        QorScriptedMessages messages;
        messages.AnswerDialog([](QDialog*) { return static_cast<int>(kOverwrite); });
        HostWindow window(*s_module);
        ASSERT_TRUE(OpenShown(window, name));
        TypeIntoWindGrid(window, "Gebäudelänge", "31");
        if (otherProgram)
            ChangeDescriptionOnDisk(path, "anderswo kommentiert");
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(messages.Dialogs().size(), otherProgram ? 1u : 0u);
        EXPECT_EQ(OnDisk(path, "input\\wind\\system", "windHausL"), "31");
        const std::string parts = CalculatedParts(path);
        if (!otherProgram)
            plain = parts;
        else
            EXPECT_EQ(parts, plain) << "the results and exports as a plain save keeps them";
        EXPECT_FALSE(window.OutputPanel()->toPlainText().startsWith("Keine Ausgabe"))
            << window.OutputPanel()->toPlainText().toStdString();
        EXPECT_EQ(Shown(window).find("stammt nicht aus"), std::string::npos) << Shown(window);
    }
}

// "Lastübernahme" of a number's context menu, with the program started in a folder that holds a
// position of its own: the takeover lists the positions of the project, none of that folder.
TEST_F(WindowNamedTest, TheTakeoverOfANumberListsTheProjectsPositions)
{
    const std::string elsewhere = s_scratch + "/Startordner";
    fs::create_directories(elsewhere);
    fs::copy_file(project + "/Pos05_Giebelwand.qvx", elsewhere + "/Fremde_Position.qvx",
                  fs::copy_options::overwrite_existing);
    const fs::path started = fs::current_path();
    fs::current_path(elsewhere);
    QorScriptedMessages messages;
    HostWindow window(*s_module);
    ASSERT_TRUE(OpenShown(window, "Pos06_Kellerwand_Erddruck.qvx"));
    SelectTab(window.InputDialog(), "Erddrücke");
    CQORGridCtrl* grid = nullptr;
    int row = -1;
    for (QWidget* w : window.InputDialog()->findChildren<QWidget*>())
        if (w->inherits("CQORGridCtrl") && w->isVisible())
            for (int r = 0; r < static_cast<CQORGridCtrl*>(w)->GetRowCount() && row < 0; ++r)
                if (QString::fromStdString(static_cast<CQORGridCtrl*>(w)->GetCellText(r, 0)).contains("Ständige Auflast"))
                    grid = static_cast<CQORGridCtrl*>(w), row = r;
    ASSERT_NE(grid, nullptr) << "no row „Ständige Auflast“";
    std::vector<std::string> listed;
    messages.AnswerDialog([&](QDialog* d) {
        // The module's dialog is of its own copy of the class: its list is known by its head.
        d->show();
        for (QTreeView* view : d->findChildren<QTreeView*>())
            if (view->model() && view->model()->headerData(0, Qt::Horizontal).toString() == "Position")
                for (int r = 0; r < view->model()->rowCount(); ++r)
                    listed.push_back(view->model()->index(r, 0).data().toString().toStdString());
        d->hide();
        return IDCANCEL;
    });
    // The cell's context menu, "Lastübernahme" chosen from it as a user does.
    bool chosen = false;
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (action->text() == "Lastübernahme" && !chosen) {
                    chosen = true;
                    menu->setActiveAction(action);
                }
            QTest::keyClick(menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
        }
    });
    grid->viewport()->repaint();
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->GetCellRect(row, 2).center());
    QApplication::processEvents();
    fs::current_path(started);
    ASSERT_TRUE(chosen) << "no „Lastübernahme“ in the menu";
    ASSERT_FALSE(listed.empty());
    for (const std::string& position : listed)
        EXPECT_TRUE(fs::exists(project + "/" + position + ".qvx")) << position << " is no position of the project";
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Pos02_Satteldach"), listed.end());
}

// Pos08 open and just calculated; another program changes the beam it takes its reaction from.
// The output pane and "Vorschau Ausgabe" both mark the output as older at once, naming the beam, as
// opening Pos08 again would.
TEST_F(WindowNamedTest, ASourceChangedWhileOpenMarksBothPanes)
{
    QorScriptedMessages messages;
    CalculateDespiteWarnings(messages, 2);
    HostWindow window(*s_module);
    ASSERT_TRUE(OpenShown(window, "Pos08_Giebelwand_Auflagerlast.qvx"));
    ASSERT_TRUE(window.Calculate());
    SelectTab(window.PreviewDialog(), "Vorschau Ausgabe");
    ASSERT_EQ(PaneNote(window), "");
    ASSERT_EQ(PreviewNote(window), "");
    ChangeBeamReaction(project, 16);
    const std::string note = "Die Ergebnisse sind älter als ihre Eingaben: die von Pos. Pos07_Traeger übernommenen Lasten "
                             "haben sich seit der Berechnung geändert. „Berechnen“ (F9) rechnet sie neu.";
    EXPECT_TRUE(QTest::qWaitFor([&] { return PaneNote(window) == note && PreviewNote(window) == note; }, kFollowMs))
        << PaneNote(window) << "\n" << PreviewNote(window);
    // As opening it again says.
    ASSERT_TRUE(window.OpenPosition("Pos05_Giebelwand.qvx"));
    ASSERT_TRUE(window.OpenPosition("Pos08_Giebelwand_Auflagerlast.qvx"));
    EXPECT_EQ(PaneNote(window), note);
}

// Under a real display (`xvfb-run -a env QT_QPA_PLATFORM=xcb build/tests/test_tektra_named
// --gtest_filter=*RealDisplay*`; skipped elsewhere): "Unter anderem Namen speichern" with a name that
// is taken says "gibt es schon" in a box of its own; once that is closed, the name question is the
// active window again and its field takes the keys.
TEST_F(WindowNamedTest, RealDisplayTheNameFieldTakesTheKeysAfterANameThatIsTaken)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs a display";
    // "Position geändert" answered "Unter anderem Namen speichern…"; the rest as Qt shows it.
    class Handler : public QorMessageHandler
    {
    public:
        Handler() : previous_(QorSetMessageHandler(this)) {}
        ~Handler() override { QorSetMessageHandler(previous_); }
        int ShowMessage(const std::string& text, const std::string& caption, unsigned type) override
        {
            return QorQtMessageHandler().ShowMessage(text, caption, type);
        }
        int RunModal(QDialog* dialog) override
        {
            return dialog->windowTitle() == "Position geändert" ? static_cast<int>(kSaveAs)
                                                                : QorQtMessageHandler().RunModal(dialog);
        }

    private:
        QorMessageHandler* previous_;
    } handler;
    const std::string name = "Pos05_Giebelwand.qvx";
    HostWindow window(*s_module);
    ASSERT_TRUE(OpenShown(window, name));
    TypeIntoWindGrid(window, "Wandbreite", "13");
    ChangeDescriptionOnDisk(project + "/" + name, "anderswo geändert");
    bool keysReachTheField = false;
    int step = 0, polls = 0;
    std::function<void()> user = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* ask = qobject_cast<QInputDialog*>(modal);
        auto* field = ask ? ask->findChild<QLineEdit*>() : nullptr;
        if (step == 2 && field && (QApplication::activeWindow() == ask || ++polls * 20 > kFollowMs)) {
            keysReachTheField = QApplication::activeWindow() == ask && QApplication::focusWidget() == field;
            ask->setTextValue("Pos05_Kopie");
            ask->accept();
            return;
        }
        // The next look is due while a key below opens a box that waits for the user.
        QTimer::singleShot(20, user);
        if (step == 0 && field && QApplication::focusWidget() == field) {
            // A name that is taken, and Enter.
            ask->setTextValue("Pos02_Satteldach");
            step = 1;
            QTest::keyClick(field, Qt::Key_Return);
        } else if (step == 1 && qobject_cast<QMessageBox*>(modal)) {
            step = 2;
            QTest::keyClick(modal, Qt::Key_Return);
        }
    };
    QTimer::singleShot(20, user);
    EXPECT_TRUE(window.Save());
    EXPECT_EQ(step, 2);
    EXPECT_TRUE(keysReachTheField);
}

}  // namespace
