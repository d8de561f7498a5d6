// What the editor puts into the page (hidden parts, special characters, other positions' pages) as
// the user sees it on the page, as it is stored and as it is printed.
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include "editor_fixture.h"
#include "platform/richedit/rtf_reader.h"
#include "platform/rtfout/rtf_files.h"
#include "support/screens.h"

namespace {

// The text a reader of the printed output shows: hidden characters left out.
std::string PrintedText(const std::string& path)
{
    std::string rtf;
    if (!rtfout::ReadWholeFile(path, &rtf, 1 << 22))
        return {};
    QTextDocument printed;
    richedit::ReadRtf(QByteArray::fromStdString(rtf), &printed);
    QString shown;
    for (QTextBlock b = printed.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (!it.fragment().charFormat().property(richedit::kHiddenTextProperty).toBool())
                shown += it.fragment().text();
        shown += '\n';
    }
    return shown.toStdString();
}

}  // namespace

// "In Ausgabe verbergen" hides what was marked and no more: the page keeps calculating with it,
// the print leaves exactly it out. A '*' before the marked text is kept apart from the marker.
TEST_F(EditorWindow, HiddenPartOfAFormulaIsLeftOutOfThePrintExactly)
{
    const struct
    {
        const char* typed;
        int from, to;  // the marked text
        const char* page;
        const char* calculated;  // the line the formula pass reads
        const char* printed;
    } cases[] = {
        {"h1 = 12*3 =", 6, 7, "h1 = 1/*2*/*3 = 36,00", "h1 = 12*3 = 36,00", "h1 = 1*3 = 36,00"},
        {"h2 = 1*2*3 =", 7, 9, "h2 = 1* /*2**/3 = 6,00", "h2 = 1* 2*3 = 6,00", "h2 = 1* 3 = 6,00"},
        {"h3 = 8/2/2 =", 7, 9, "h3 = 8//*2/ */2 = 2,00", "h3 = 8/2/ 2 = 2,00", "h3 = 8/2 = 2,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto w = Open();
        w->Edit().clear();
        Key(*w, Qt::Key_F8);
        Type(*w, c.typed);
        w->Edit().SelectRange(c.from, c.to);
        ASSERT_TRUE(w->Edit().HideInOutput());
        w->CalculateDocument();
        EXPECT_EQ(Plain(*w).toStdString(), c.page);
        ASSERT_TRUE(w->ExchangeData(true));
        QTextDocument stored;
        richedit::ReadRtf(QByteArray::fromStdString(doc.m_iPRA.rtfText.Text()), &stored);
        EXPECT_EQ(stored.toPlainText().toStdString(), c.page);
        EXPECT_EQ(Formulas(doc.m_iPRA.rtfText.Text()), std::vector<std::string>{c.calculated});

        rtfout::TempFolder folder;
        std::string error;
        ASSERT_TRUE(doc.m_iPRA.CreateOutputRtf(folder.File("vardef.tmp"), 1, nullptr, doc.m_iPRA.rtfText, &error))
            << error;
        EXPECT_NE(PrintedText(folder.File("vardef.rtf")).find(c.printed), std::string::npos)
            << PrintedText(folder.File("vardef.rtf"));
    }
}

// "Einfügen › Dokument" with another position's page: its paragraphs stand as paragraphs of their
// own, neither joined to the formula line the caret is in nor to the text behind the caret, and the
// formula line still calculates; a part of one paragraph goes in where the caret is.
TEST_F(EditorWindow, AnInsertedPageStartsAParagraphOfItsOwn)
{
    std::string handed;
    EditorSeams().documentImport = [&](QWidget*, const std::string&, std::string* rtf) {
        *rtf = handed;
        return true;
    };
    const std::string kPage = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Nachweis Sparren\\par zweite Zeile";
    // The whole page as the import dialog's preview hands it over.
    COleRichEditCtrl preview;
    preview.StreamInRtf(QByteArray::fromStdString(kPage + "}"));
    preview.selectAll();
    const std::string whole = preview.StreamOutRtf(true).toStdString();
    const struct
    {
        std::string page;
        int caret;  // -1: at the end of the line
        const char* shown;
    } cases[] = {
        {kPage + "\\par}", -1, "q_dA = 2*3 = 6,00 [kN/m]\nNachweis Sparren\nzweite Zeile\ndanach"},
        {kPage + "}", -1, "q_dA = 2*3 = 6,00 [kN/m]\nNachweis Sparren\nzweite Zeile\ndanach"},
        {whole, -1, "q_dA = 2*3 = 6,00 [kN/m]\nNachweis Sparren\nzweite Zeile\ndanach"},
        // The formula split by the page is no formula: it says so, with no number in its slot.
        {kPage + "}", 4,
         "q_dA\nNachweis Sparren\nzweite Zeile\n = 2*3 = #,## [(Zeile nicht lesbar: kein Name und kein Ausdruck vor dem "
         "Gleichheitszeichen)] [kN/m]\ndanach"},
        {"{\\rtf1\\ansi Teil}", -1, "q_dA = 2*3 = 6,00 [kN/m]Teil\ndanach"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page + " at " + std::to_string(c.caret));
        handed = c.page;
        auto w = Open();
        w->Edit().clear();
        Type(*w, "danach");
        Key(*w, Qt::Key_Home);
        Key(*w, Qt::Key_Return);
        Key(*w, Qt::Key_Up);
        Key(*w, Qt::Key_F8);
        Type(*w, "q_dA = 2*3 = [kN/m]");
        if (c.caret >= 0)
            w->Edit().SelectRange(c.caret, c.caret);
        const QString before = Plain(*w);
        w->InsertDocument(0);
        w->Edit().undo();
        EXPECT_EQ(Plain(*w), before) << "one step of the undo takes the whole insertion back";
        w->Edit().redo();
        w->CalculateDocument();
        EXPECT_EQ(Plain(*w).toStdString(), c.shown);
    }
}

// Database values go in as the database shows them: a section's index and power formatted, its
// symbol as the name a formula is written with; the inserted rows are formula lines that calculate.
TEST_F(EditorWindow, DatabaseValuesAreInsertedFormattedAndReadAsFormulas)
{
    EditorSeams().materialImport = [&](QWidget*, CiPRASubData&, std::string* title,
                                       std::vector<CiPRAMatGrid::CImportItem>* items) {
        *items = {{1, "Trägheitsmoment y", "I\\sub y\\nosupersub ", "1943.20", "cm\\super 4\\nosupersub "},
                  {1, "Rohdichte", "ρ_k", "380", "kg/m³"}};
        *title = "IPE 200";
        return true;
    };
    auto w = Open();
    w->InsertDatabaseValues();
    QTextTable* table = nullptr;
    for (QTextBlock b = w->Edit().document()->begin(); !table && b.isValid(); b = b.next())
        table = QTextCursor(b).currentTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), 3);
    const auto cell = [&](int row, int column) {
        return table->cellAt(row, column).firstCursorPosition().block().text();
    };
    EXPECT_EQ(cell(1, 1), "I_y");
    EXPECT_EQ(cell(1, 4), "[cm4]");
    QTextCursor power = table->cellAt(1, 4).firstCursorPosition();
    power.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 4);
    EXPECT_EQ(power.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(cell(2, 1), "ρ_k");
    EXPECT_EQ(cell(2, 4), "[kg/m³]");

    w->CalculateDocument();
    SaveScreen(w.get(), "iPRASubDlg_Datenbank");
    ASSERT_TRUE(w->ExchangeData(true));
    std::vector<std::string> read = Formulas(doc.m_iPRA.rtfText.Text());
    for (std::string& line : read)
        line.erase(line.find_last_not_of(' ') + 1);
    EXPECT_EQ(read, (std::vector<std::string>{"I_y = 1943,20", "rho_k = 380"}));
    EXPECT_FALSE(Plain(*w).contains("#")) << Plain(*w).toStdString();
}
