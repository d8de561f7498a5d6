// Loading a formula page of 50 pages into the formula editor and showing it (the RTF streamed into
// the editor's control, the text commands of the page carried out, the first screen laid out and
// drawn) against parsing the same RTF alone into a text document (our RTF reader, nothing else).
// Both take the same bytes: the page as the editor writes it, with headings, text, formulas with
// Greek letters and units, and a table on every page.
//
// Goal: loading and showing at most 3 times the parse.
//
// A page of one line of 1 MB (a formula's text and its comment run on without a paragraph mark) is
// shown on its tab (read, calculated, laid out and drawn), then one character is typed into it,
// against a page of the same bytes in short lines, shown and typed into the same way. Goal: the
// long line at most 2 times the short lines.
//
// A keystroke in a paragraph of 1 MB of words, against one in a page of the same words in short
// lines: the key goes through the window to the control as typing sends it (the window's key
// filter, the insertion with its undo step, the modified flag and the window's handlers of the
// change and of the cursor), then the events it posted are handled and the control's view is drawn.
// The paragraph is once read with the page and once pasted into a short page, and so is its
// baseline. Goal for each: the paragraph at most 2 times the short lines.
//
// Saving a page of 1 MB read into the editor with one character typed into it, against parsing its
// RTF into a text document. Goal: no slower than the save before the editor read the page once (its
// ratio then, measured the same way, is the bound).
//
// A keystroke in a table of 2,000 rows after the window handed its page over (as Ctrl+S has it do),
// with the hand-over that follows it (the window's mark of unsaved changes asks for the page once
// the typing pauses), against one in 2,000 paragraphs of the same text. Goal: at most 2 times.
#include <clocale>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <benchmark/benchmark.h>

#include "bench/bench_app.h"
#include "bench/bench_goals.h"
#include "formula_doc/ipra_sub_data.h"
#include "formula_editor/ipra_edit_ctrl.h"
#include "formula_editor/ipra_sub_dlg.h"
#include "host/base_data.h"
#include "platform/docstore/qvdom.h"
#include "platform/richedit/rtf_reader.h"
#include "platform/richedit/rtf_writer.h"

namespace {

QByteArray g_rtf;
QByteArray g_longLine;
QByteArray g_shortLines;

// About 1 MB of text, as one paragraph or in lines of 80 characters.
QByteArray OneMegabyte(bool oneLine)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
    // Without a space: the run no word boundary breaks is what made the layout's cost grow with
    // the square of its length.
    const QByteArray words = "s_k*mu_1*C_e*C_t+q_p*c_pe*A_ref/(l_1*b_1)-g_k*1,35+p_k*1,50+w_k*0,60+h_1*2,0/3,0;";
    for (int i = 0; i < (1 << 20) / words.size(); ++i) {
        rtf += words;
        if (!oneLine)
            rtf += "\\par\r\n";
    }
    return rtf + "}";
}

// About one printed page each: a heading, explanations, 20 formulas, a table of values.
QByteArray FiftyPages()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat text, heading, formula, symbol;
    text.setFontFamilies({QStringLiteral("Arial")});
    text.setFontPointSize(10);
    heading = text;
    heading.setFontWeight(QFont::Bold);
    heading.setFontPointSize(14);
    formula = text;
    formula.setForeground(QColor(7, 13, 255));
    symbol = formula;
    symbol.setFontFamilies({QStringLiteral("Symbol")});
    for (int page = 0; page < 50; ++page) {
        c.insertText(QStringLiteral("Position %1: Sparren und Pfetten").arg(page + 1), heading);
        c.insertBlock();
        for (int i = 0; i < 6; ++i) {
            c.insertText(QStringLiteral("Die Lasten werden nach DIN EN 1991-1-3 angesetzt; die Schneelast auf dem Dach "
                                        "ergibt sich aus dem Formbeiwert und der charakteristischen Schneelast."),
                         text);
            c.insertBlock();
        }
        for (int i = 0; i < 20; ++i) {
            c.insertText(QString(QChar(0x03B1 + i % 20)), symbol);
            c.insertText(QStringLiteral("_%1_%2 = %3 * 1,35 + b_%2 = 0.00 [kN/m²]").arg(page).arg(i).arg(i + 1), formula);
            c.insertBlock();
        }
        QTextTable* table = c.insertTable(5, 4);
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < 4; ++col)
                table->cellAt(r, col).firstCursorPosition().insertText(
                    col == 1 ? QStringLiteral("g_%1 = %2").arg(r).arg(r * 0.25) : QStringLiteral("Wert %1").arg(r), col == 1 ? formula : text);
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("[Seitenumbruch]"), text);
        c.insertBlock();
    }
    return richedit::WriteRtf(doc);
}

void BM_ParseRtf(benchmark::State& state)
{
    for (auto _ : state) {
        QTextDocument doc;
        benchmark::DoNotOptimize(richedit::ReadRtf(g_rtf, &doc).paragraphs);
    }
}
BENCHMARK(BM_ParseRtf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadAndShow(benchmark::State& state)
{
    CiPRAEditCtrl edit;
    edit.resize(900, 700);
    edit.show();
    QApplication::processEvents();
    for (auto _ : state) {
        edit.StreamInRtf(g_rtf);
        benchmark::DoNotOptimize(edit.viewport()->grab().width());
    }
}
BENCHMARK(BM_LoadAndShow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The page of an open position (the window shows no page of a position that is not open): its
// document named by a file of the temporary folder, never written.
class PageDoc : public CBaseData
{
public:
    PageDoc() { SetDocHandle(QVDOM_CreateDoc((QDir::tempPath() + "/bench_formula_page.qvx").toStdString().c_str())); }
    ~PageDoc() override { QVDOM_CloseDoc(GetDocHandle()); }
    bool CheckInput(std::vector<std::string>*, int) override { return true; }
};

// The page read into the editor window as its tab shows it (calculated, zoomed to the page's
// width), then a character typed at its end and the view drawn again.
void ShowAndType(benchmark::State& state, const QByteArray& rtf)
{
    PageDoc doc;
    doc.m_iPRA.rtfText.SetText(rtf.toStdString());
    doc.m_iPRA.isEmpty = 0;
    CiPRASubDlg window;
    window.m_pSubData = &doc.m_iPRA;
    window.resize(1100, 600);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.ExchangeData(false);
        benchmark::DoNotOptimize(window.grab().width());
        window.Edit().moveCursor(QTextCursor::End);
        window.Edit().insertPlainText(QStringLiteral("x"));
        benchmark::DoNotOptimize(window.Edit().viewport()->grab().width());
    }
    if (!window.Edit().isEnabled() || window.Edit().document()->characterCount() < rtf.size() / 4)
        state.SkipWithError("the page is not shown");
}

void BM_LongLine(benchmark::State& state) { ShowAndType(state, g_longLine); }
BENCHMARK(BM_LongLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ShortLines(benchmark::State& state) { ShowAndType(state, g_shortLines); }
BENCHMARK(BM_ShortLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// About 1 MB of words, as one paragraph or in lines of some 100 characters.
QString MegabyteOfWords(bool oneParagraph)
{
    const QString words = QStringLiteral("Die Schneelast s_k = 0,85 kN/m2 wird mit dem Formbeiwert mu_1 = 0,8 und "
                                         "C_e*C_t = 1,0 auf die Grundflaeche bezogen;");
    QString text;
    while (text.size() < (1 << 20))
        text += words + (oneParagraph ? QStringLiteral(" ") : QStringLiteral("\n"));
    return text;
}

// The words as the page's RTF, after a formula line.
QByteArray PageOf(const QString& text)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red7\\green13\\blue255;}"
                     "\\f0\\fs20 {\\cf1 a = 2*3 = 6,00 [m]}\\par\r\n";
    rtf += text.toLatin1().replace("\n", "\\par\r\n");
    return rtf + "\\par}";
}

// One key typed into the control, its events handled and the view drawn.
void TypeAndDraw(CiPRAEditCtrl& edit)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&edit, &release);
    QApplication::processEvents();
    benchmark::DoNotOptimize(edit.viewport()->grab().width());
}

// The window showing `page` as the document's, read as a position's page is when it opens.
void ShowPage(PageDoc& doc, CiPRASubDlg& window, const std::string& page)
{
    doc.m_iPRA.rtfText.SetText(page);
    doc.m_iPRA.isEmpty = 0;
    window.m_pSubData = &doc.m_iPRA;
    window.resize(1100, 600);
    window.show();
    QApplication::processEvents();
    window.ExchangeData(false);
}

// The window showing the page, the caret in the middle of its text; `pasted`: the words pasted into
// the page's end rather than read with it.
void TypeKeys(benchmark::State& state, bool oneParagraph, bool pasted)
{
    const QString text = MegabyteOfWords(oneParagraph);
    PageDoc doc;
    CiPRASubDlg window;
    ShowPage(doc, window, PageOf(pasted ? QString() : text).toStdString());
    CiPRAEditCtrl& edit = window.Edit();
    if (!edit.isEnabled() || edit.document()->isEmpty()) {
        state.SkipWithError("the page is not shown");
        return;
    }
    edit.setFocus();
    QTextCursor caret(edit.document());
    caret.movePosition(QTextCursor::End);
    if (pasted) {
        edit.setTextCursor(caret);
        QApplication::clipboard()->setText(text);
        edit.paste();
    }
    caret.setPosition(edit.document()->characterCount() - static_cast<int>(text.size()) / 2);
    edit.setTextCursor(caret);
    edit.ensureCursorVisible();
    QApplication::processEvents();
    benchmark::DoNotOptimize(edit.viewport()->grab().width());
    for (auto _ : state) {
        TypeAndDraw(edit);
    }
    if (!edit.document()->isModified())
        state.SkipWithError("the keys did not reach the page");
}

void BM_KeyInReadParagraph(benchmark::State& state) { TypeKeys(state, true, false); }
BENCHMARK(BM_KeyInReadParagraph)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeyInReadLines(benchmark::State& state) { TypeKeys(state, false, false); }
BENCHMARK(BM_KeyInReadLines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeyInPastedParagraph(benchmark::State& state) { TypeKeys(state, true, true); }
BENCHMARK(BM_KeyInPastedParagraph)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeyInPastedLines(benchmark::State& state) { TypeKeys(state, false, true); }
BENCHMARK(BM_KeyInPastedLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// About 1 MB of a word processor's page: paragraphs of their own words, a formula line every tenth,
// a small table every hundredth.
QByteArray WordProcessorPage()
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;"
                      "\\red7\\green13\\blue255;}{\\stylesheet{\\s0 Normal;}}\\viewkind4\\uc1 ";
    for (int i = 0; rtf.size() < (1u << 20); ++i) {
        rtf += "\\pard\\plain\\s0\\ql\\sa57\\f0\\fs20 ";
        if (i % 10 == 0)
            rtf += "{\\cf2 a_" + std::to_string(i) + " = 2*3 = 6,00 [m]}";
        else
            rtf += "{\\loch Die Lasten werden nach DIN EN 1991 angesetzt, Absatz " + std::to_string(i) + ".}";
        rtf += "\\par\r\n";
        if (i % 100 == 99)
            rtf += "\\trowd\\cellx2000\\cellx4000\\pard\\intbl Wert\\cell " + std::to_string(i) + "\\cell\\row\r\n";
    }
    return QByteArray::fromStdString(rtf + "\\pard\\par}");
}

QByteArray g_wordProcessorPage;

void BM_SaveOneCharacterTyped(benchmark::State& state)
{
    CiPRAEditCtrl edit;
    edit.StreamInRtf(g_wordProcessorPage);
    QTextCursor c(edit.document());
    c.setPosition(edit.document()->characterCount() / 2);
    c.insertText(QStringLiteral("x"));
    size_t size = 0;
    for (auto _ : state)
        size = static_cast<size_t>(edit.StreamOutRtf().size());
    if (size < static_cast<size_t>(g_wordProcessorPage.size()))
        state.SkipWithError("the page was not saved");
}
BENCHMARK(BM_SaveOneCharacterTyped)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParsePage(benchmark::State& state)
{
    for (auto _ : state) {
        QTextDocument doc;
        benchmark::DoNotOptimize(richedit::ReadRtf(g_wordProcessorPage, &doc).paragraphs);
    }
}
BENCHMARK(BM_ParsePage)->Unit(benchmark::kMillisecond)->UseRealTime();

// 2,000 rows of two cells, or the same text in 2,000 paragraphs.
QByteArray TwoThousand(bool table)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;"
                      "\\red7\\green13\\blue255;}\\viewkind4\\uc1\\pard\\f0\\fs20 Lasten\\par\r\n";
    for (int i = 0; i < 2000; ++i) {
        const std::string a = "Zeile " + std::to_string(i), b = "{\\cf2 g_" + std::to_string(i) + " = 2*3 = 6,00}";
        if (table)
            rtf += "\\trowd\\cellx3000\\cellx6000\\pard\\intbl " + a + "\\cell " + b + "\\cell\\row\r\n";
        else
            rtf += "\\pard " + a + " " + b + "\\par\r\n";
    }
    return QByteArray::fromStdString(rtf + "\\pard Ende\\par}");
}

// The window showing the page laid out whole, the caret in its middle; each round the window hands
// its page over as Ctrl+S has it do, then one key is typed, the view drawn and the page handed over
// again, as the window's mark of unsaved changes asks for it once the typing pauses: that is timed.
void KeyAfterHandOver(benchmark::State& state, bool table)
{
    PageDoc doc;
    const std::string page = TwoThousand(table).toStdString();
    CiPRASubDlg window;
    ShowPage(doc, window, page);
    CiPRAEditCtrl& edit = window.Edit();
    edit.setFocus();
    QTextCursor caret(edit.document());
    caret.setPosition(edit.document()->characterCount() / 2);
    edit.setTextCursor(caret);
    edit.ensureCursorVisible();
    edit.document()->documentLayout()->documentSize();
    QApplication::processEvents();
    benchmark::DoNotOptimize(edit.viewport()->grab().width());
    for (auto _ : state) {
        state.PauseTiming();
        window.ExchangeData(true);
        QApplication::processEvents();
        state.ResumeTiming();
        TypeAndDraw(edit);
        window.ExchangeData(true);
    }
    if (doc.m_iPRA.rtfText.Text() == page)
        state.SkipWithError("the keys did not reach the page");
}

void BM_KeyAfterHandOverTable(benchmark::State& state) { KeyAfterHandOver(state, true); }
BENCHMARK(BM_KeyAfterHandOverTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_KeyAfterHandOverParagraphs(benchmark::State& state) { KeyAfterHandOver(state, false); }
BENCHMARK(BM_KeyAfterHandOverParagraphs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    bench_app::Prepare();
    QApplication app(argc, argv);
    g_rtf = FiftyPages();
    g_longLine = OneMegabyte(true);
    g_shortLines = OneMegabyte(false);
    g_wordProcessorPage = WordProcessorPage();
    bench_goals::Reporter reporter;
    bench_goals::Run(&argc, argv, &reporter);
    bench_goals::Goal("editor-load-50-pages", reporter.Seconds("BM_LoadAndShow/real_time"),
                      reporter.Seconds("BM_ParseRtf/real_time"), 3.0, "RTF parse");
    bench_goals::Goal("editor-1mb-line", reporter.Seconds("BM_LongLine/iterations:1/real_time"),
                      reporter.Seconds("BM_ShortLines/iterations:1/real_time"), 2.0, "1 MB in short lines");
    bench_goals::Goal("editor-key-1mb-paragraph-read", reporter.Seconds("BM_KeyInReadParagraph/real_time"),
                      reporter.Seconds("BM_KeyInReadLines/real_time"), 2.0, "key in 1 MB of short lines");
    bench_goals::Goal("editor-key-1mb-paragraph-pasted", reporter.Seconds("BM_KeyInPastedParagraph/real_time"),
                      reporter.Seconds("BM_KeyInPastedLines/real_time"), 2.0, "key in 1 MB of short lines pasted");
    // 0.45x before the editor read the page once.
    bench_goals::Goal("editor-save-1mb-one-typed", reporter.Seconds("BM_SaveOneCharacterTyped/real_time"),
                      reporter.Seconds("BM_ParsePage/real_time"), 0.45, "RTF parse of the page");
    bench_goals::Goal("editor-key-after-save-2000-rows", reporter.Seconds("BM_KeyAfterHandOverTable/iterations:5/real_time"),
                      reporter.Seconds("BM_KeyAfterHandOverParagraphs/iterations:5/real_time"), 2.0,
                      "key after save in 2,000 paragraphs");
    benchmark::Shutdown();
    return 0;
}
