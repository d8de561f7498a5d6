// The output view's fitting of its tables: an output of many tables, each wider than the pane and
// with words wider than their share, shown in a narrow pane and the pane made narrower once, against
// the same output shown as wide as its tables (nothing to fit). Goal: showing and narrowing the
// narrow one at most 3x the wide one, at 30 and at 300 tables.
#include <string>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>

#include "bench/bench_goals.h"
#include "bench/platform/richedit/offscreen_main.h"
#include "platform/richedit/rich_text_ctrl.h"

namespace {

// `tables` tables of seven columns, the first one narrow in the file and holding a long word, each
// after a paragraph citing "Tab. NA.A.1.1".
QByteArray Output(int tables)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int t = 0; t < tables; ++t) {
        rtf += "\\pard Tabelle " + std::to_string(t) + " nach DIN EN 1990/NA Tab. NA.A.1.1\\par ";
        for (int row = 0; row < 6; ++row) {
            rtf += "\\trowd\\trgaph108\\cellx400\\cellx2400\\cellx4400\\cellx6400\\cellx8400\\cellx10400\\cellx12400 ";
            rtf +=
                "\\intbl Kombinationsbeiwerte\\cell\\intbl ver\\u228?nderlich\\cell\\intbl Last\\u252?berlagerung\\cell"
                "\\intbl kurz\\cell\\intbl Windlasten\\cell\\intbl 0,60\\cell\\intbl NA.A.1.2(B)\\cell\\row ";
        }
    }
    rtf += "\\pard Ende\\par}";
    return QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size()));
}

void Show(benchmark::State& state, int width, int narrower)
{
    const QByteArray rtf = Output(static_cast<int>(state.range(0)));
    double widest = 0, pane = 0;
    for (auto _ : state) {
        CRichTextCtrl view;
        view.resize(width, 600);
        view.show();
        view.ShowRtf(rtf);
        view.resize(width - narrower, 600);
        QApplication::processEvents();
        widest = view.document()->documentLayout()->documentSize().width();
        pane = view.viewport()->width();
    }
    // The narrow view fits: nothing of it lies beyond the pane.
    if (narrower > 0 && widest > pane + 2)
        state.SkipWithError("the tables do not fit the pane");
}

void BM_ShowWide(benchmark::State& state)
{
    Show(state, 1400, 0);
}
void BM_ShowNarrow(benchmark::State& state)
{
    Show(state, 520, 40);
}
BENCHMARK(BM_ShowWide)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowNarrow)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunOffscreen<QApplication>(argc, argv, [](bench_goals::Reporter& reporter) {
        for (const char* tables : {"30", "300"}) {
            const std::string name = std::string("narrow view of ") + tables + " tables";
            bench_goals::Goal(name.c_str(), reporter.Seconds(std::string("BM_ShowNarrow/") + tables),
                              reporter.Seconds(std::string("BM_ShowWide/") + tables), 3.0, "the wide view");
        }
    });
}
