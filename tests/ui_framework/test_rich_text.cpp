// Rich-text cells: the markup's rewrite rules, the RTF subset read into document runs (sizes,
// sub- and superscripts, Symbol letters, colours), bad input passed over, and a screen of labels.
#include <string>
#include <vector>

#include <QApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "support/screens.h"
#include "ui_framework/qor_grid_ctrl.h"
#include "ui_framework/rich_markup.h"
#include "ui_framework/rich_text_cell.h"

namespace {

struct Fragment
{
    QString text;
    double points;
    int align;  // QTextCharFormat::VerticalAlignment
    QColor colour;
};

std::vector<Fragment> Fragments(const std::string& markup, COLORREF text = 0x000000)
{
    QTextDocument doc;
    QFont base("DejaVu Sans");
    FillRichDocument(&doc, markup, base, text, 0xFFFFFF, DT_LEFT);
    std::vector<Fragment> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            out.push_back({f.text(), f.charFormat().font().pointSizeF(), f.charFormat().verticalAlignment(),
                           f.charFormat().foreground().color()});
        }
    return out;
}

TEST(RichMarkup, RulesRewriteInTheirOrder)
{
    EXPECT_EQ(ConvertRichMarkup("l\\sub L\\sub0  / l\\sub r\\sub0"),
              "l\\sub \\fs20L\\nosupersub\\fs16  / l\\sub \\fs20r\\nosupersub\\fs0");
    EXPECT_EQ(ConvertRichMarkup("\\symbol a\\symbol0 \\cfred x\\cfdefault"), "\\f2 a\\f0 \\cf5 x\\cf1");
    EXPECT_EQ(ConvertRichMarkup("\\greek b\\greek0\\defaultsize \\arial A\\arial0\\times T\\times0"),
              "\\f2 b\\f0\\fs16 \\f1 A\\f0\\f3 T\\f0");
    EXPECT_EQ(ConvertRichMarkup("\\unknown {x}"), "\\unknown {x}") << "other words pass unchanged";
    // Words as RTF reads them: an escaped backslash starts none, and a longer word is another word.
    EXPECT_EQ(ConvertRichMarkup("a\\\\sub b\\cfredx\\subscript c"), "a\\\\sub b\\cfredx\\subscript c");
    EXPECT_EQ(ConvertRichMarkup("\\cfred\\sub0\\symbol0\r\n"), "\\cf5\\nosupersub\\fs0\\f0\r\n");
}

TEST(RichMarkup, SubscriptsSymbolsAndColoursBecomeRuns)
{
    const auto f = Fragments("l\\sub L\\sub0  / l\\sub r\\sub0");
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0].text, "l");
    EXPECT_DOUBLE_EQ(f[0].points, 8.0);
    EXPECT_EQ(f[1].text, "L");
    EXPECT_DOUBLE_EQ(f[1].points, 10.0);
    EXPECT_EQ(f[1].align, QTextCharFormat::AlignSubScript);
    EXPECT_EQ(f[2].text, " / l") << "back to 8 pt after the blank";
    EXPECT_DOUBLE_EQ(f[2].points, 8.0);
    EXPECT_EQ(f[2].align, QTextCharFormat::AlignNormal);
    EXPECT_EQ(f[3].text, "r");

    const auto g = Fragments("\\symbol a\\symbol0 = 2\\super  3\\super0 \\cfred!", 0x102030);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].text, QString::fromUtf8("α= 2")) << "the blank after \\symbol0 ends the word; Symbol letters are shown as Unicode in the cell's font";
    EXPECT_EQ(g[0].colour, QColor(0x30, 0x20, 0x10)) << "colour 1 is the cell's text colour";
    EXPECT_EQ(g[1].text, "3") << "a digit after \\super needs the second blank";
    EXPECT_EQ(g[1].align, QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(g[2].text, "!");
    EXPECT_EQ(g[2].colour, QColor(255, 0, 0));
    const auto big = Fragments("2\\super 3x");
    ASSERT_EQ(big.size(), 2u);
    EXPECT_EQ(big[1].text, "x") << "one blank: the digit runs into \\fs203";
    EXPECT_DOUBLE_EQ(big[1].points, 96.0) << "and the size is clamped";

    EXPECT_EQ(Fragments("\\symbol WpDS\\symbol0")[0].text, QString::fromUtf8("ΩπΔΣ"));
    EXPECT_EQ(Fragments("\\symbol \\'b3\\'a5")[0].text, QString::fromUtf8("≥∞"));
}

TEST(RichMarkup, TheCellsDocumentCarriesItsTablesAndAlignment)
{
    const std::string rtf = BuildRichRtfDocument("x\\cfred y", "", 0x102030, 0xF0F0F0, RichAlign::Right);
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose "
                        "02020603050405020304}Tahoma;}{\\f1",
                        0),
              0u)
        << "a font without a face name is Tahoma";
    EXPECT_NE(rtf.find("{\\colortbl;\\red48\\green32\\blue16;\\red240\\green240\\blue240;\\red0\\green0\\blue0;"),
              std::string::npos);
    EXPECT_TRUE(rtf.ends_with("\\tx6480\\plain\\f0\\fs16\\cf1\\cb2\\qr x\\cf5 y\\par }"));

    const RichDocument doc = ParseRichRtf(rtf);
    ASSERT_EQ(doc.fonts.size(), 4u);
    EXPECT_EQ(doc.fonts[0].face, "Tahoma");
    EXPECT_EQ(doc.fonts[2].face, "Symbol");
    EXPECT_EQ(doc.fonts[2].charset, 2);
    EXPECT_EQ(doc.fonts[3].face, "Times New Roman");
    ASSERT_EQ(doc.colours.size(), 8u);
    EXPECT_EQ(doc.colours[1], 0x102030u);
    EXPECT_EQ(doc.colours[2], 0xF0F0F0u);
    EXPECT_EQ(doc.colours[5], 0x0000FFu);
    EXPECT_EQ(doc.align, RichAlign::Right);
    ASSERT_EQ(doc.runs.size(), 2u);
    EXPECT_EQ(doc.runs[0].text, U"x") << "the closing paragraph mark adds no line";
    EXPECT_EQ(doc.runs[0].colour, 1);
    EXPECT_EQ(doc.runs[0].halfPoints, 16);
    EXPECT_EQ(doc.runs[1].text, U"y");
    EXPECT_EQ(doc.runs[1].colour, 5);
    EXPECT_EQ(ParseRichRtf(BuildRichRtfDocument("a", "Arial", 0, 0, RichAlign::Centre)).align, RichAlign::Centre);
}

TEST(RichMarkup, BadInputIsPassedOverAndSizesAreClamped)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"}}a{b", "ab"}, {"{{{x", "x"}, {"\\nonsense7 y\\", "y\\par "}, {"\\'zz q", "zz q"}, {"\\", "\\par "},
        {"\\\\ \\{ \\}", "\\ { }"}, {"\\f99 u", "u"}, {std::string("\xC3", 1), "\xC3\x83"}};
    // A trailing backslash escapes the backslash of the document's closing paragraph mark.
    for (const auto& [in, want] : cases) {
        QString all;
        for (const Fragment& f : Fragments(in))
            all += f.text;
        EXPECT_EQ(all.toStdString(), want) << in;
    }
    EXPECT_DOUBLE_EQ(Fragments("\\fs9999 big")[0].points, 96.0);
    EXPECT_DOUBLE_EQ(Fragments("\\fs0x")[0].points, 1.0);
    EXPECT_DOUBLE_EQ(Fragments("\\fs-40 x")[0].points, 1.0);
}

TEST(RichTextCell, LabelsInAGrid)
{
    QWidget dlg;
    dlg.setWindowTitle("Beiwerte");
    dlg.resize(460, 170);
    auto* grid = new CQORGridCtrl;
    grid->setParent(&dlg);
    grid->setGeometry(8, 8, 444, 154);
    grid->InitGrid(5, 3, 1, 1);
    for (int c = 0; c < 3; ++c)
        grid->SetColumnWeight(c, c == 0 ? 3 : 2);
    grid->SetCellRichLabel(0, 0, "Gr\\'f6\\'dfe");
    grid->SetCellRichLabel(0, 1, "\\symbol m\\symbol0\\sub  1\\sub0 ");
    grid->SetCellRichLabel(0, 2, "s\\sub k\\sub0  [kN/m\\super  2\\super0 ]");
    const char* rows[] = {"l\\sub L\\sub0  / l\\sub r\\sub0 ", "\\symbol a\\symbol0  = 30\\'b0",
                          "\\symbol g\\symbol0\\sub G\\sub0  \\cfred(ungünstig)", "\\symbol DS\\symbol0  h\\super  2\\super0 "};
    for (int r = 1; r < 5; ++r) {
        grid->SetCellType(r, 0, CQORGridCtrl::typeRichText);
        grid->SetItemText(r, 0, rows[r - 1]);
        grid->SetCellType(r, 1, CQORGridCtrl::typeDouble);
        grid->SetCellFormat(r, 1, "%lf", "%.2lf");
        grid->SetCellDouble(r, 1, 0.8 + 0.1 * r);
        grid->SetCellType(r, 2, CQORGridCtrl::typeDouble);
        grid->SetCellDouble(r, 2, 0.85 * r);
    }
    grid->SetItemFont(1, 0, QFont(grid->font().family(), 12));
    dlg.show();
    QApplication::processEvents();
    grid->LayoutGrid();
    EXPECT_TRUE(grid->GetCell(0, 1)->IsFixed());
    EXPECT_EQ(grid->GetCellRichText(2, 0), "\\symbol a\\symbol0  = 30\\'b0") << "read unconverted";
    QTextDocument doc;
    dynamic_cast<CQORGridCellRich*>(grid->GetCell(2, 0))->BuildDocument(&doc);
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("α = 30°"));
    SaveScreen(&dlg, "RichTextLabels");
}

}  // namespace
