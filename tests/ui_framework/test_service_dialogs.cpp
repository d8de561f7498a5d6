#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "support/follow_wait.h"
#include "host/last_data.h"
#include "platform/os/os_message.h"
#include "platform/os/os_process.h"
#include "platform/registry/qor_registry.h"
#include "position_ui/dlg_allg.h"
#include "resources/spin_button.h"
#include "services/folders.h"
#include "services/regsettings.h"
#include "services/scratch.h"
#include "support/screens.h"
#include "ui_framework/browse_for_folder.h"
#include "ui_framework/help_page.h"
#include "ui_framework/help_window.h"
#include "ui_framework/progress_dlg.h"
#include "ui_framework/qt_translations.h"
#include "ui_framework/short_info_dlg.h"

namespace {

// ---- general output settings ----------------------------------------------------------------------

struct DlgAllgTest : ::testing::Test
{
    DlgAllgTest()
    {
        doc.m_freeText = "Dachgeschoss Achse 3";
        doc.m_firstPage = 3;
        doc.m_varDef.pageBreak = 1;
        doc.m_thickLines = 1;
        dlg.SetDocument(&doc);
    }
    void Open(int offerLineWidth)
    {
        dlg.SetOfferLineWidth(offerLineWidth);
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }
    QLineEdit* Edit(int id) { return dlg.ItemAs<QLineEdit>(id); }
    QCheckBox* Check(int id) { return dlg.ItemAs<QCheckBox>(id); }

    ScratchEnv env;
    QorScriptedMessages messages;
    CLastData doc;
    CDlgAllg dlg;
};

TEST_F(DlgAllgTest, OpenedByTheModuleTheLineWidthIsNotOfferedAndOkClearsIt)
{
    Open(0);
    EXPECT_EQ(dlg.windowTitle(), "Allgemeine Einstellungen");
    EXPECT_EQ(Edit(CDlgAllg::kFreeText)->text(), "Dachgeschoss Achse 3");
    EXPECT_EQ(Edit(CDlgAllg::kFirstPage)->text(), "3");
    EXPECT_TRUE(Check(CDlgAllg::kPageBreak)->isChecked());
    EXPECT_FALSE(Check(CDlgAllg::kThickLines)->isVisible());
    EXPECT_FALSE(SaveScreen(&dlg, "DlgAllg_module").empty());

    QTest::mouseClick(dlg.ItemAs<QPushButton>(1), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(doc.m_thickLines, 0);
    EXPECT_EQ(doc.m_freeText, "Dachgeschoss Achse 3");
    EXPECT_EQ(doc.m_firstPage, 3);
    EXPECT_EQ(doc.m_varDef.pageBreak, 1);
}

TEST_F(DlgAllgTest, OfferedLineWidthAndEditsByKeyboard)
{
    Open(1);
    ASSERT_TRUE(Check(CDlgAllg::kThickLines)->isVisible());
    EXPECT_TRUE(Check(CDlgAllg::kThickLines)->isChecked());
    EXPECT_FALSE(SaveScreen(&dlg, "DlgAllg_lineWidthOffered").empty());

    // Tab order: free text, page number, the two check boxes, then the buttons.
    Edit(CDlgAllg::kFreeText)->setFocus();
    Edit(CDlgAllg::kFreeText)->selectAll();
    QTest::keyClicks(Edit(CDlgAllg::kFreeText), "Erdgeschoss");
    auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Edit(CDlgAllg::kFirstPage));
    press(Qt::Key_Up);  // the spin's arrow key
    EXPECT_EQ(Edit(CDlgAllg::kFirstPage)->text(), "4");
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Check(CDlgAllg::kPageBreak));
    press(Qt::Key_Space);  // page break off
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Check(CDlgAllg::kThickLines));
    press(Qt::Key_Space);  // thicker lines off
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Check(CDlgAllg::kFormulaDoc));
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dlg.Item(1));
    press(Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(doc.m_freeText, "Erdgeschoss");
    EXPECT_EQ(doc.m_firstPage, 4);
    EXPECT_EQ(doc.m_varDef.pageBreak, 0);
    EXPECT_EQ(doc.m_thickLines, 0);
}

// The formula document is switched on here, for every position of the user's.
TEST_F(DlgAllgTest, TheFormulaDocumentIsSwitchedHere)
{
    TheRegSettings().SetInt("", "biPRA", 0);
    Open(0);
    QCheckBox* formulaDoc = Check(CDlgAllg::kFormulaDoc);
    ASSERT_NE(formulaDoc, nullptr);
    EXPECT_TRUE(formulaDoc->isVisible());
    EXPECT_FALSE(formulaDoc->isChecked());
    formulaDoc->setChecked(true);
    SaveScreen(&dlg, "DlgAllg_Formeldokument");
    QTest::mouseClick(dlg.ItemAs<QPushButton>(1), Qt::LeftButton);
    int on = 0;
    TheRegSettings().GetInt("", "biPRA", &on, 0);
    EXPECT_EQ(on, 1);
    TheRegSettings().SetInt("", "biPRA", 0);
}

TEST_F(DlgAllgTest, CancelAfterEditingChangesNothing)
{
    Open(1);
    Edit(CDlgAllg::kFreeText)->setText("anders");
    Edit(CDlgAllg::kFirstPage)->setText("77");
    Check(CDlgAllg::kPageBreak)->setChecked(false);
    Check(CDlgAllg::kThickLines)->setChecked(false);
    QTest::keyClick(Edit(CDlgAllg::kFreeText), Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(doc.m_freeText, "Dachgeschoss Achse 3");
    EXPECT_EQ(doc.m_firstPage, 3);
    EXPECT_EQ(doc.m_varDef.pageBreak, 1);
    EXPECT_EQ(doc.m_thickLines, 1);
}

TEST_F(DlgAllgTest, TypedPageNumbersStayAsTypedTheArrowsKeepToTheRange)
{
    Open(0);
    QLineEdit* page = Edit(CDlgAllg::kFirstPage);
    auto* spin = dynamic_cast<QorSpinButton*>(dlg.Item(CDlgAllg::kPageSpin));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->Upper(), 16960);
    page->setText("16960");
    spin->Step(1);
    EXPECT_EQ(page->text(), "16960");
    page->setText("0");
    spin->Step(-1);
    EXPECT_EQ(page->text(), "0");

    page->clear();
    page->setFocus();
    QTest::keyClicks(page, "2x0000");  // only digits are taken
    EXPECT_EQ(page->text(), "20000");
    QTest::keyClick(page, Qt::Key_Return);
    EXPECT_EQ(doc.m_firstPage, 20000);
}

TEST_F(DlgAllgTest, AMissingPageNumberIsRefusedWithAMessage)
{
    Open(0);
    Edit(CDlgAllg::kFirstPage)->clear();
    QTest::mouseClick(dlg.ItemAs<QPushButton>(1), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Bitte geben Sie als erste Seitennummer eine ganze Zahl ein.");
    EXPECT_EQ(doc.m_firstPage, 3);
    // Without a document the dialog edits only its own members.
    CDlgAllg alone;
    alone.m_firstPage = 5;
    alone.show();
    QTest::mouseClick(alone.ItemAs<QPushButton>(1), Qt::LeftButton);
    EXPECT_EQ(alone.result(), QDialog::Accepted);
    EXPECT_EQ(alone.m_firstPage, 5);
}

TEST_F(DlgAllgTest, HelpShowsOurOwnPageInsideOrSaysItIsMissing)
{
    // No outside program: the desktop's opener is never asked.
    std::vector<std::string> opened;
    QorSetDesktopOpener([&](const std::string& path) {
        opened.push_back(path);
        return ENOENT;
    });
    Open(0);
    QTest::mouseClick(dlg.ItemAs<QPushButton>(CDlgAllg::kHelp), Qt::LeftButton);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "Die Hilfeseite wurde nicht gefunden:\n" + env.Path("suite/help/Ausgabesteuerung Allgemeines.html"));

    WriteFileText(env.Path("suite/help/Ausgabesteuerung Allgemeines.html"),
                  "<html><head><title>Allgemeines</title></head><body>Seitenzahl</body></html>");
    QTest::mouseClick(dlg.ItemAs<QPushButton>(CDlgAllg::kHelp), Qt::LeftButton);
    CHelpWindow* help = CHelpWindow::Instance();
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Page().toLocalFile().toStdString(), env.Path("suite/help/Ausgabesteuerung Allgemeines.html"));
    EXPECT_TRUE(help->Browser()->toPlainText().contains("Seitenzahl"));
    EXPECT_EQ(help->windowTitle(), "Hilfe – Allgemeines");
    EXPECT_EQ(messages.Messages().size(), 1u);

    // Names that leave the folder are never opened.
    WriteFileText(env.Path("geheim.html"), "x");
    EXPECT_FALSE(OpenHelpPage(env.Path("suite"), "..\\geheim.html", "tektra_i_common", "dlgAllg"));
    EXPECT_FALSE(OpenHelpPage(env.Path("suite"), env.Path("geheim.html"), "tektra_i_common", "dlgAllg"));
    EXPECT_FALSE(OpenHelpPage(env.Path("suite"), "help", "tektra_i_common", "dlgAllg"));  // a folder
    EXPECT_EQ(messages.Messages().size(), 4u);
    EXPECT_TRUE(opened.empty());
    help->close();
    QorSetDesktopOpener(nullptr);
}

// A help page's style sheet, picture and links to other pages work inside the window; a link to a
// page that is missing names it.
TEST(HelpWindow, LinksAndPicturesOfTheHelpFolder)
{
    QorScriptedMessages messages;
    ScratchEnv env;
    WriteFileText(env.Path("suite/help/hilfe.css"), "h1 { color: #2b579a; }");
    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(env.Path("suite/help/bild.png"))));
    WriteFileText(env.Path("suite/help/Inhalt.html"),
                  "<html><head><title>Inhalt</title><link rel=\"stylesheet\" type=\"text/css\" href=\"hilfe.css\"></head><body>"
                  "<h1>Inhalt</h1><img src=\"bild.png\"><a href=\"Zwei.html#unten\">zwei</a> "
                  "<a href=\"Fehlt.html\">fehlt</a></body></html>");
    WriteFileText(env.Path("suite/help/Zwei.html"),
                  "<html><head><title>Zwei</title></head><body><p>oben</p><p id=\"unten\">unten</p></body></html>");
    ASSERT_TRUE(OpenHelpPage(env.Path("suite"), "help\\Inhalt.html", "tektra_i_common", "dlgAllg"));
    CHelpWindow* help = CHelpWindow::Instance();
    QTextBrowser* browser = help->Browser();
    const QUrl page = help->Page();
    const QVariant image = browser->document()->resource(QTextDocument::ImageResource, page.resolved(QUrl("bild.png")));
    EXPECT_EQ(image.value<QImage>().size(), QSize(12, 8));
    // The style sheet: the heading in its colour.
    QTextCursor heading(browser->document());
    heading.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(heading.charFormat().foreground().color(), QColor(0x2b, 0x57, 0x9a));
    SaveScreen(help, "Hilfe_Inhalt");

    Q_EMIT browser->anchorClicked(QUrl("Zwei.html#unten"));
    EXPECT_EQ(help->Page().fileName(), "Zwei.html");
    EXPECT_EQ(help->windowTitle(), "Hilfe – Zwei");
    EXPECT_TRUE(browser->toPlainText().contains("oben"));
    browser->backward();
    EXPECT_EQ(help->Page().fileName(), "Inhalt.html");

    Q_EMIT browser->anchorClicked(QUrl("Fehlt.html"));
    EXPECT_EQ(help->Page().fileName(), "Inhalt.html");
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Die Hilfeseite wurde nicht gefunden:\n" + env.Path("suite/help/Fehlt.html"));
    help->close();
}

TEST(HelpPages, TheBuildLaysOutTheHelpPagesInTheSuiteFolder)
{
    const char* suite = std::getenv("QOR_SUITE_DIR");
    ASSERT_NE(suite, nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(suite) + "/help/Ausgabesteuerung Allgemeines.html"));
}

// ---- timed information popup ----------------------------------------------------------------------

TEST(ShortInfoDlg, ClosesItselfAfterItsTimeOrAtOnceWithOk)
{
    QorScriptedMessages messages;
    QElapsedTimer clock;
    messages.AnswerDialog([&](QDialog* d) {
        clock.start();
        return d->exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(ShowShortInfo("Die Berechnung ist abgeschlossen.", 300), IDOK);
    EXPECT_GE(clock.elapsed(), 280);
    ASSERT_EQ(messages.Dialogs().size(), 1u);
    EXPECT_EQ(messages.Dialogs()[0], "Information");

    messages.AnswerDialog([&](QDialog* d) {
        QTimer::singleShot(50, d, [d] { QTest::mouseClick(static_cast<CShortInfoDlg*>(d)->ItemAs<QPushButton>(1),
                                                          Qt::LeftButton); });
        clock.start();
        return d->exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(ShowShortInfo("Gleich weg", 60000), IDOK);
    EXPECT_LT(clock.elapsed(), 30000);

    CShortInfoDlg dlg;
    dlg.SetText("Die Positionen des Projekts wurden neu berechnet.", 60000);
    dlg.show();
    EXPECT_EQ(dlg.ItemAs<QLabel>(CShortInfoDlg::kText)->text(), "Die Positionen des Projekts wurden neu berechnet.");
    EXPECT_FALSE(SaveScreen(&dlg, "ShortInfoDlg_text").empty());
}

TEST(ShortInfoDlg, HeadlessRunsAnswerWithoutShowing)
{
    // QOR_HEADLESS=1 under ctest: no handler, so the headless one answers Cancel at once.
    if (!QorIsHeadless())
        GTEST_SKIP() << "runs with a display";
    EXPECT_EQ(ShowShortInfo("nie gezeigt", 60000), IDCANCEL);
}

// ---- folder browser ---------------------------------------------------------------------------------

struct FolderBrowser : ::testing::Test
{
    FolderBrowser()
    {
        for (const char* sub : {"Projekte/Halle 1/Positionen", "Projekte/Wohnhaus", "Andere"})
            std::filesystem::create_directories(env.Path(sub));
    }
    // The names of the rows at the top of the shown tree.
    static std::vector<std::string> TopRows(CBrowseForFolder& browser)
    {
        auto* tree = browser.Dialog()->ItemAs<QTreeView>(CBrowseForFolder::kTree);
        std::vector<std::string> rows;
        for (int r = 0; r < tree->model()->rowCount(tree->rootIndex()); ++r)
            rows.push_back(tree->model()->index(r, 0, tree->rootIndex()).data().toString().toStdString());
        return rows;
    }
    ScratchEnv env;
    QorScriptedMessages messages;
};

TEST_F(FolderBrowser, AProjectBrowserOffersOnlyItsStartFolderAndBelow)
{
    CProjectBrowser browser("Wählen Sie bitte das Verzeichnis, unter dem Ihre Projekte abgelegt werden sollen",
                            env.Path("Projekte"));
    EXPECT_EQ(browser.GetRoot(), env.Path("Projekte"));
    EXPECT_EQ(browser.GetFlags(), 13u);
    std::vector<std::string> top;
    messages.AnswerDialog([&](QDialog* d) {
        d->show();
        top = TopRows(browser);
        EXPECT_EQ(browser.SelectedPath(), env.Path("Projekte"));
        browser.SetSelectionPath(env.Path("Andere"));  // outside the root: refused
        EXPECT_EQ(browser.SelectedPath(), env.Path("Projekte"));
        browser.SetSelectionPath(env.Path("Projekte/Halle 1"));
        browser.SetStatusText("Projektordner: Halle 1");
        auto* tree = browser.Dialog()->ItemAs<QTreeView>(CBrowseForFolder::kTree);
        tree->expand(tree->currentIndex());
        // The file system model reads the folders in the background: the picture shows them once read.
        EXPECT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount(tree->currentIndex()) > 0; }, kFollowMs));
        EXPECT_FALSE(SaveScreen(d, "BrowseForFolder_project").empty());
        return IDOK;
    });
    ASSERT_TRUE(browser.Browse());
    EXPECT_EQ(top, (std::vector<std::string>{"Projekte"}));
    EXPECT_EQ(browser.GetFolderPath(), env.Path("Projekte/Halle 1"));
    EXPECT_EQ(browser.Dialog(), nullptr);
    ASSERT_EQ(messages.Dialogs().size(), 1u);
    EXPECT_EQ(messages.Dialogs()[0], "Ordner suchen");

    // Cancel answers false and keeps the earlier choice.
    messages.AnswerDialog([&](QDialog*) {
        browser.SetSelectionPath(env.Path("Projekte/Wohnhaus"));
        return IDCANCEL;
    });
    EXPECT_FALSE(browser.Browse());
    EXPECT_EQ(browser.GetFolderPath(), env.Path("Projekte/Halle 1"));
}

TEST_F(FolderBrowser, WithoutStartFolderTheWholeFileSystemIsOffered)
{
    CProjectBrowser browser("Projektordner", "");
    EXPECT_EQ(browser.GetRoot(), "");
    messages.AnswerDialog([&](QDialog*) {
        EXPECT_EQ(TopRows(browser), (std::vector<std::string>{"/"}));
        browser.SetSelectionPath(env.Path("Andere"));
        return IDOK;
    });
    ASSERT_TRUE(browser.Browse());
    EXPECT_EQ(browser.GetFolderPath(), env.Path("Andere"));

    // A start folder that does not exist: one message, then the whole file system.
    CProjectBrowser missing("Projektordner", env.Path("gibt es nicht"));
    EXPECT_EQ(missing.GetRoot(), "");
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Fehler beim Erzeugen der ItemIDList");
    EXPECT_EQ(PathToItemList(env.Path("Projekte/../Andere/")), env.Path("Andere"));
}

TEST_F(FolderBrowser, HooksSettingsAndTheSettingsLayer)
{
    struct Hooked : CBrowseForFolder
    {
        Hooked(const std::string& root) : CBrowseForFolder(nullptr, root, 40051) {}
        void OnInit() override { EnableOK(false); ++inits; }
        void OnSelChanged(const std::string& item) override { changes.push_back(item); }
        int inits = 0;
        std::vector<std::string> changes;
    } browser(env.Path("Projekte"));
    EXPECT_EQ(browser.GetTitle(), "Berechne aktuelles Dokument");
    EXPECT_FALSE(browser.SetTitle(505));
    messages.AnswerDialog([&](QDialog*) {
        EXPECT_FALSE(browser.Dialog()->Item(1)->isEnabled());
        browser.SetFlags(0);  // ignored while shown
        browser.SetSelectionPath(env.Path("Projekte/Wohnhaus"));
        EXPECT_TRUE(browser.Dialog()->Item(1)->isEnabled());
        return IDOK;
    });
    ASSERT_TRUE(browser.Browse());
    EXPECT_EQ(browser.inits, 1);
    EXPECT_EQ(browser.changes, (std::vector<std::string>{env.Path("Projekte"), env.Path("Projekte/Wohnhaus")}));

    // The settings ask for the projects folder through the project browser.
    InstallProjectFolderBrowser();
    messages.AnswerDialog([&](QDialog* d) {
        EXPECT_EQ(d->findChild<QLabel*>()->text().toStdString().rfind("Wählen Sie bitte", 0), 0u);
        return IDCANCEL;
    });
    CRegSettings settings;
    settings.m_projectDir.clear();
    EXPECT_EQ(settings.ChooseProjectDir(), GetCommonDocumentsDir());
    CRegSettings::SetFolderBrowser(nullptr);
}

}  // namespace

namespace {

// Under a real (virtual) display: `xvfb-run -a env QT_QPA_PLATFORM=xcb build/tests/test_ui_framework
// --gtest_filter=RealDisplay.*` shows the dialog on the screen and keeps a picture of the screen.
TEST(RealDisplay, GeneralSettingsOnTheScreen)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs a display";
    CLastData doc;
    doc.m_freeText = "Halle 1, Dach";
    doc.m_firstPage = 12;
    CDlgAllg dlg;
    dlg.SetDocument(&doc);
    dlg.SetOfferLineWidth(1);
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QTest::qWait(300);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(screen.save(QString::fromStdString((ScreensDir() / "DlgAllg_realDisplay.png").string())));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(doc.m_firstPage, 12);
}

}  // namespace

namespace {

TEST(Localisation, TheDialogsTextsAreTranslatedWhereACatalogueHasThem)
{
    ScratchEnv env;
    WriteFileText(env.Path("suite/lang/english/tektra_i_common.ini"),
                  "[dlgAllg]\nAllgemeine Einstellungen=General settings\nFreie Textzeile=Free text line\n"
                  "Höhere Strichstärke bei Grafiken=Thicker lines in graphics\nAbbrechen=Cancel\n"
                  "[ProgressDlg]\nBerechne aktuelles Dokument=Calculating the current document\nAbbrechen=Stop\n");
    ASSERT_EQ(QorRegCreateKey(HKEY_CURRENT_USER, "software\\QOR\\LING", "", nullptr), 0);
    const std::string language = std::string("english") + '\0';
    ASSERT_EQ(QorRegSetValue(HKEY_CURRENT_USER, "software\\QOR\\LING", "QOR Eingabe", REG_SZ, language.data(),
                             language.size()),
              0);

    CDlgAllg dlg;
    dlg.InitDialog();
    EXPECT_EQ(dlg.windowTitle(), "General settings");
    EXPECT_EQ(dlg.ItemAs<QPushButton>(2)->text(), "Cancel");
    EXPECT_EQ(dlg.ItemAs<QCheckBox>(CDlgAllg::kThickLines)->text(), "Thicker lines in graphics");
    EXPECT_EQ(dlg.ItemAs<QCheckBox>(CDlgAllg::kPageBreak)->text(), "Seitenumbruch nach Vortexttabellen einfügen");
    bool labelTranslated = false;
    for (QLabel* label : dlg.findChildren<QLabel*>())
        labelTranslated = labelTranslated || label->text() == "Free text line";
    EXPECT_TRUE(labelTranslated);

    CProgressDlg progress(40051);
    progress.Create(nullptr);
    EXPECT_EQ(progress.windowTitle(), "Calculating the current document");
    EXPECT_EQ(progress.ItemAs<QPushButton>(2)->text(), "Stop");
}

}  // namespace

namespace {

// Qt's own buttons speak the user's language: a message box under a German locale.
TEST(Localisation, AMessageBoxAsksInGermanUnderAGermanLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(InstallQtTranslations()) << "qt6-translations-l10n installed?";
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            texts << b->text().remove('&');
        SaveScreen(box, "MessageBox_deutsch");
        box->reject();
    });
    QorQtMessageHandler().ShowMessage("Die Position wurde geändert. Änderungen speichern?", "Tektra",
                                      MB_YESNOCANCEL | MB_ICONQUESTION);
    QLocale::setDefault(before);
    texts.sort();
    EXPECT_EQ(texts, QStringList({"Abbrechen", "Ja", "Nein"}));
}

}  // namespace
