// The formula page made into the body of the printed output, with header tables of 100 and of
// 20,000 entries (fonts, styles and colours, each used by a paragraph of the page): matching the
// tables to the template's and renumbering the page must take time linear in the tables (goal:
// per entry at 20,000 entries at most 1.5x per entry at 100 entries). The same with every font
// and style of one name, as a page pasted together from many documents may hold them.
#include <clocale>
#include <string>

#include "bench/bench_goals.h"
#include "formula_doc/ipra_formulas.h"

namespace {

// An output template as the suite's standard one: a few fonts, colours and styles.
const std::string kTemplate =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}{\\f2\\fmodern Courier New;}}"
    "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
    "{\\stylesheet{\\s0 Normal;}{\\s1 heading 1;}{\\s2 heading 2;}}\\f0\\fs20 }";

// A page whose font table, style sheet and colour table hold `entries` entries each, and one
// paragraph for each entry in its font, style and colour.
std::string Page(int entries, bool oneName)
{
    std::string fonts = "{\\fonttbl", styles = "{\\stylesheet", colors = "{\\colortbl;", body;
    for (int i = 0; i < entries; ++i) {
        const std::string n = std::to_string(i);
        fonts += "{\\f" + n + "\\fnil\\fcharset0 " + (oneName ? std::string("Arial Narrow") : "Schrift " + n) + ";}";
        styles += "{\\s" + n + "\\snext0 " + (oneName ? std::string("Textkörper") : "Stil " + n) + ";}";
        colors += "\\red" + std::to_string(i % 256) + "\\green" + std::to_string(i / 256 % 256) + "\\blue7;";
        body += "\\pard\\s" + n + "\\f" + n + "\\cf" + std::to_string(i + 1) + " Absatz " + n + "\\par\r\n";
    }
    return "{\\rtf1\\ansi\\deff0" + fonts + "}" + colors + "}" + styles + "}\\viewkind4\\uc1 " + body + "}";
}

void BM_OutputBody(benchmark::State& state)
{
    const std::string page = Page(static_cast<int>(state.range(0)), state.range(1) != 0);
    size_t size = 0;
    for (auto _ : state)
        size = CiPRARichEditCtrl::PrepareOutputBody(kTemplate, page).size();
    if (size == 0)
        state.SkipWithError("no body");
}
BENCHMARK(BM_OutputBody)
    ->Args({100, 0})
    ->Args({20000, 0})
    ->Args({100, 1})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    bench_goals::Reporter reporter;
    bench_goals::Run(&argc, argv, &reporter);
    const auto perEntry = [&](int entries, int oneName) {
        return reporter.Seconds("BM_OutputBody/" + std::to_string(entries) + "/" + std::to_string(oneName)) / entries;
    };
    bench_goals::Goal("output-body per entry at 20000 entries", perEntry(20000, 0), perEntry(100, 0), 1.5,
                      "per entry at 100 entries");
    bench_goals::Goal("output-body per entry at 20000 entries of one name", perEntry(20000, 1), perEntry(100, 1), 1.5,
                      "per entry at 100 entries of one name");
    return 0;
}
