// The table dialog: width operations, columns from the sketch's menu, counts, templates.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "formula_doc/table_template.h"
#include "formula_editor/file_chooser.h"
#include "formula_editor/table_dlg.h"
#include "platform/graph/graph_scene2d.h"
#include "platform/graph/graph_widgets.h"
#include "platform/os/os_message.h"
#include "services/scratch.h"
#include "support/screens.h"

namespace {

using Row = CiPRAGridDlg::Row;
using Borders = std::vector<int>;

Row MakeRow(const Borders& borders)
{
    Row row;
    row.nCells = static_cast<int>(borders.size());
    row.cellRight = borders;
    for (size_t i = 0; i < borders.size(); ++i)
        row.cellText.push_back("x");
    return row;
}

const Borders kDefault{2835, 3685, 3968, 6916, 7313, 8277, 9014};

class TableDlg : public ::testing::Test
{
protected:
    TableDlg()
    {
        SetEditorFileChooser([this](QWidget*, const EditorFileRequest& request) {
            requests.push_back(request);
            return chosen;
        });
    }
    ~TableDlg() override { SetEditorFileChooser({}); }

    void Open(const std::vector<Row>& rows)
    {
        dlg.m_rows = rows;
        dlg.show();
        QApplication::processEvents();
    }
    void SetField(int id, const QString& text) { dlg.ItemAs<QLineEdit>(id)->setText(text); }
    void Press(int id)
    {
        auto* button = dlg.ItemAs<QPushButton>(id);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }
    Borders First() const { return dlg.m_rows[0].cellRight; }

    ScratchEnv env;
    QorScriptedMessages messages;
    CiPRAGridDlg dlg;
    std::string chosen;
    std::vector<EditorFileRequest> requests;
};

TEST_F(TableDlg, DefaultTableShowsItsWidthAndAllEvenlySharesTheWidthEqually)
{
    Open({MakeRow(kDefault), MakeRow(kDefault)});
    EXPECT_EQ(dlg.ItemAs<QLabel>(CiPRAGridDlg::kCurrentWidth)->text(), "Aktuell: 15,9 cm ändern auf:");
    EXPECT_EQ(dlg.ItemAs<QLineEdit>(CiPRAGridDlg::kRows)->text(), "2");
    EXPECT_EQ(dlg.ItemAs<QLineEdit>(CiPRAGridDlg::kColumns)->text(), "7");
    EXPECT_EQ(dlg.ItemAs<QLineEdit>(CiPRAGridDlg::kNewWidth)->text(), "16");
    SaveScreen(&dlg, "iPRAGridDlg");

    SetField(CiPRAGridDlg::kNewWidth, "20");
    Press(CiPRAGridDlg::kApplyWidth);
    // 20 cm are 11339 twips: seven equal columns, the last ending at the width.
    const Borders scaled{1619, 3239, 4859, 6479, 8099, 9719, 11339};
    EXPECT_EQ(First(), scaled);
    EXPECT_EQ(dlg.m_rows[1].cellRight, scaled);
    EXPECT_EQ(dlg.ItemAs<QLabel>(CiPRAGridDlg::kCurrentWidth)->text(), "Aktuell: 20,0 cm ändern auf:");

    // 0.1 cm or less only redraws; a German decimal comma is read.
    SetField(CiPRAGridDlg::kNewWidth, "0,1");
    Press(CiPRAGridDlg::kApplyWidth);
    EXPECT_EQ(First(), scaled);
    SetField(CiPRAGridDlg::kNewWidth, "zwanzig");
    Press(CiPRAGridDlg::kApplyWidth);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Bitte geben Sie eine Zahl ein.");
    EXPECT_EQ(First(), scaled);
}

// The fields typed and not applied by their buttons are what "Einfügen" inserts: 7 columns made
// 3 at 16 cm give three equal columns 16 cm wide; a refused width keeps the dialog open.
TEST_F(TableDlg, EinfuegenAppliesTheCountsAndTheWidthTypedAndKeepsEveryCellsFrame)
{
    Row framed = MakeRow(kDefault);
    framed.cellProps.assign(kDefault.size(), "\\clbrdrt\\brdrs");
    Open({framed, framed});
    dlg.OnObjectPicked(2);
    dlg.OnMenuCommand(2002);  // a column in front of the second: framed as it is
    EXPECT_EQ(dlg.m_rows[0].cellProps, std::vector<QByteArray>(8, "\\clbrdrt\\brdrs"));
    dlg.OnObjectPicked(1);
    dlg.OnMenuCommand(1001);
    SetField(CiPRAGridDlg::kColumns, "3");
    dlg.ItemAs<QLineEdit>(CiPRAGridDlg::kNewWidth)->selectAll();
    QTest::keyClicks(dlg.ItemAs<QLineEdit>(CiPRAGridDlg::kNewWidth), "16");
    Press(IDOK);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    for (const Row& row : dlg.m_rows) {
        EXPECT_EQ(row.cellRight, (Borders{3023, 6047, 9071}));
        EXPECT_EQ(row.nCells, 3);
        EXPECT_EQ(row.cellProps, std::vector<QByteArray>(3, "\\clbrdrt\\brdrs"));
    }
    EXPECT_EQ(dlg.ItemAs<QLabel>(CiPRAGridDlg::kCurrentWidth)->text(), "Aktuell: 16,0 cm ändern auf:");

    // Columns made more without a width typed: the new ones 1 cm wide, framed as the last.
    dlg.show();
    SetField(CiPRAGridDlg::kColumns, "4");
    Press(IDOK);
    EXPECT_EQ(First(), (Borders{3023, 6047, 9071, 9638}));
    EXPECT_EQ(dlg.m_rows[1].cellProps.back(), "\\clbrdrt\\brdrs");

    // A width the first column cannot give: the message, and the dialog stays.
    dlg.show();
    dlg.setResult(QDialog::Rejected);
    dlg.ItemAs<QComboBox>(CiPRAGridDlg::kWidthMode)->setCurrentIndex(1);
    dlg.ItemAs<QLineEdit>(CiPRAGridDlg::kNewWidth)->selectAll();
    QTest::keyClicks(dlg.ItemAs<QLineEdit>(CiPRAGridDlg::kNewWidth), "5");
    Press(IDOK);
    EXPECT_EQ(messages.Messages().back().text, "Die erste Spalte ist zu schmal für die gewünschte Änderung");
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(First(), (Borders{3023, 6047, 9071, 9638}));
}

TEST_F(TableDlg, FirstAndLastColumnModesRefuseTooNarrowColumnsAndChangeNothing)
{
    // The second row's first column is narrower: checked before anything changes.
    Open({MakeRow(kDefault), MakeRow({1000, 3685, 9014})});
    auto* mode = dlg.ItemAs<QComboBox>(CiPRAGridDlg::kWidthMode);
    mode->setCurrentIndex(1);
    SetField(CiPRAGridDlg::kNewWidth, "14");  // 7937 twips: D = -1077
    Press(CiPRAGridDlg::kApplyWidth);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Die erste Spalte ist zu schmal für die gewünschte Änderung");
    EXPECT_EQ(First(), kDefault);

    dlg.m_rows.pop_back();
    Press(CiPRAGridDlg::kApplyWidth);
    EXPECT_EQ(First(), (Borders{1758, 2608, 2891, 5839, 6236, 7200, 7937}));

    mode->setCurrentIndex(2);
    SetField(CiPRAGridDlg::kNewWidth, "12");  // last column 737 wide, D = -1134
    Press(CiPRAGridDlg::kApplyWidth);
    EXPECT_EQ(messages.Messages().back().text, "Die letzte Spalte ist zu schmal für die gewünschte Änderung");
    SetField(CiPRAGridDlg::kNewWidth, "14.5");
    Press(CiPRAGridDlg::kApplyWidth);
    EXPECT_EQ(First().back(), CiPRAGridDlg::CmToTwips(14.5));
    EXPECT_EQ(First()[5], 7200);
}

TEST_F(TableDlg, BordersDragInsideTheirNeighboursOnlyAndColumnsSplitOrGoFromTheMenu)
{
    Open({MakeRow({1000, 3000, 4000}), MakeRow({1000, 3000, 4000})});
    // Inner border 1 is object n + 1 = 4.
    dlg.OnObjectPicked(4);
    dlg.OnObjectMoved(-2.0, 0);  // past the left edge
    EXPECT_EQ(First(), (Borders{1000, 3000, 4000}));
    dlg.OnObjectMoved(4.0, 0);  // past its right neighbour
    EXPECT_EQ(First(), (Borders{1000, 3000, 4000}));
    dlg.OnObjectMoved(1.0, 0);
    EXPECT_EQ(First(), (Borders{1567, 3000, 4000}));
    EXPECT_EQ(dlg.m_rows[1].cellRight, First());

    // The keyboard: Right walks to column 2, Shift+Right on border 2 moves it a millimetre.
    dlg.Graph()->setFocus();
    QTest::keyClick(dlg.Graph(), Qt::Key_Right);
    EXPECT_EQ(dlg.m_nSelection, 2);
    QTest::keyClick(dlg.Graph(), Qt::Key_Right);
    EXPECT_EQ(dlg.m_nSelection, 5);
    QTest::keyClick(dlg.Graph(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(First()[1], 3057);

    dlg.m_rows = {MakeRow({1000, 3000, 4000})};
    dlg.OnObjectPicked(2);
    const auto& menu = dlg.Graph()->Scene().Menu();
    ASSERT_EQ(menu.size(), 3u) << "a new pick replaces the menu";
    EXPECT_EQ(menu[1].path, "Spalte einfügen LINKS");
    SaveScreen(&dlg, "iPRAGridDlg_column");
    dlg.OnMenuCommand(2002);
    EXPECT_EQ(First(), (Borders{1000, 2000, 3000, 4000}));
    EXPECT_EQ(dlg.m_rows[0].cellText[1], " ");
    EXPECT_EQ(dlg.m_rows[0].nCells, 4);

    dlg.m_rows = {MakeRow({1000, 3000, 4000})};
    dlg.OnObjectPicked(2);
    dlg.OnMenuCommand(3002);
    EXPECT_EQ(First(), (Borders{1000, 2000, 3000, 4000}));
    EXPECT_EQ(dlg.m_rows[0].cellText[2], "");

    dlg.OnObjectPicked(4);
    dlg.OnMenuCommand(1004);
    EXPECT_EQ(First(), (Borders{1000, 2000, 3000}));
    EXPECT_EQ(dlg.m_rows[0].nCells, 3);

    dlg.m_rows = {MakeRow({1000})};
    dlg.OnObjectPicked(1);
    dlg.OnMenuCommand(1001);
    EXPECT_EQ(First(), (Borders{1000})) << "the last column stays";
}

TEST_F(TableDlg, CountsMarkRowsForRemovalBringThemBackAndAppendColumns)
{
    Open({MakeRow(kDefault), MakeRow(kDefault), MakeRow(kDefault)});
    SetField(CiPRAGridDlg::kRows, "1");
    Press(CiPRAGridDlg::kApplyCounts);
    EXPECT_EQ(dlg.m_rows.size(), 3u);
    EXPECT_FALSE(dlg.m_rows[0].bDeleted);
    EXPECT_TRUE(dlg.m_rows[1].bDeleted && dlg.m_rows[2].bDeleted);
    SetField(CiPRAGridDlg::kRows, "4");
    Press(CiPRAGridDlg::kApplyCounts);
    ASSERT_EQ(dlg.m_rows.size(), 4u);
    EXPECT_FALSE(dlg.m_rows[2].bDeleted);
    EXPECT_EQ(dlg.m_rows[3].nStart, -1);
    EXPECT_EQ(dlg.m_rows[3].cellText[0], " ");

    SetField(CiPRAGridDlg::kColumns, "9");
    Press(CiPRAGridDlg::kApplyCounts);
    Borders nine = kDefault;
    nine.insert(nine.end(), {9581, 10148});
    EXPECT_EQ(First(), nine);
    EXPECT_EQ(dlg.m_rows[3].nCells, 9);
    SetField(CiPRAGridDlg::kColumns, "2");
    Press(CiPRAGridDlg::kApplyCounts);
    EXPECT_EQ(First(), (Borders{2835, 3685}));

    SetField(CiPRAGridDlg::kColumns, "500");
    Press(CiPRAGridDlg::kApplyCounts);
    EXPECT_EQ(messages.Messages().back().text, "Die Anzahl der Spalten muss zwischen 1 und 63 liegen.");
    EXPECT_EQ(First().size(), 2u);
}

TEST_F(TableDlg, TemplatesSaveAndLoadAndADamagedOneIsRefusedWithAMessage)
{
    Open({MakeRow({1000, 3000, 4000}), MakeRow({500, 600, 700})});
    chosen = env.Path("a.ttp");
    Press(CiPRAGridDlg::kSaveTemplate);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].folder, TableTemplateFolder());
    EXPECT_EQ(QtNameFilter(requests[0].filter), "QV-iPRA Tabellenvorlagen (*.ttp)");
    CiPRASubData::CTableProp prop;
    ASSERT_TRUE(ReadTableTemplate(chosen, &prop, nullptr));
    EXPECT_EQ(prop.colWidth, (Borders{1000, 2000, 1000}));
    EXPECT_EQ(prop.nCol, 3);
    EXPECT_EQ(prop.nWidth, 4000);

    // Saving over it asks; No keeps the file.
    dlg.m_rows[0].cellRight = {2000, 4000, 8000};
    messages.Answer(IDNO);
    Press(CiPRAGridDlg::kSaveTemplate);
    EXPECT_EQ(messages.Messages().back().text, "Die angegebene Datei existiert bereits. Überschreiben?");
    ASSERT_TRUE(ReadTableTemplate(chosen, &prop, nullptr));
    EXPECT_EQ(prop.colWidth[0], 1000);

    dlg.m_rows[1].cellText[1] = "";
    Press(CiPRAGridDlg::kLoadTemplate);
    EXPECT_EQ(First(), (Borders{1000, 3000, 4000}));
    EXPECT_EQ(dlg.m_rows[1].cellRight, First());
    EXPECT_EQ(dlg.m_rows[1].cellText[1], " ");

    // Damaged: a width missing, a column count out of range, no table, no document.
    struct Case
    {
        std::string xml;
        std::string says;
    };
    const Case cases[] = {
        {R"(<table nCol="3" nRow="2" nWidth="10" colWidth_0="100" colWidth_1="200"/>)", "Spalte 3"},
        {R"(<table nCol="-5" nRow="2"/>)", "Spaltenanzahl -5"},
        {R"(<table nCol="1000000" nRow="2"/>)", "Spaltenanzahl 1000000"},
        {R"(<table nCol="2" nRow="2" colWidth_0="30000" colWidth_1="30000"/>)", "breiter als 55 cm"},
        {R"(<other/>)", "keine Tabelle"},
        {"", "beschädigt"},
    };
    dlg.m_rows = {MakeRow({1000, 3000, 4000})};
    for (const Case& c : cases) {
        WriteFileText(chosen, c.xml.empty() ? "kaputt" : "<root progname=\"iPRA\">" + c.xml + "</root>");
        Press(CiPRAGridDlg::kLoadTemplate);
        EXPECT_NE(messages.Messages().back().text.find(c.says), std::string::npos) << messages.Messages().back().text;
        EXPECT_EQ(First(), (Borders{1000, 3000, 4000}));
    }
}

TEST_F(TableDlg, RunTableDialogHandsTheRowsBackOnlyOnInsert)
{
    std::vector<Row> rows{MakeRow(kDefault)};
    messages.AnswerDialog([](QDialog* d) {
        auto* grid = static_cast<CiPRAGridDlg*>(d);
        grid->InitDialog();
        grid->ItemAs<QLineEdit>(CiPRAGridDlg::kColumns)->setText("8");
        grid->OnApplyCounts();
        return IDCANCEL;
    });
    EXPECT_EQ(RunTableDialog(nullptr, rows), IDCANCEL);
    EXPECT_EQ(rows[0].cellRight, kDefault);
    messages.AnswerDialog([](QDialog* d) {
        auto* grid = static_cast<CiPRAGridDlg*>(d);
        grid->InitDialog();
        grid->ItemAs<QLineEdit>(CiPRAGridDlg::kColumns)->setText("8");
        grid->OnApplyCounts();
        return IDOK;
    });
    EXPECT_EQ(RunTableDialog(nullptr, rows), IDOK);
    EXPECT_EQ(rows[0].cellRight.size(), 8u);
}

}  // namespace
