// The RTF reader over 0.1, 1 and 10 MB of paragraphs: the time per byte must not grow with the text
// (goal: per MB at 10 MB at most 1.5x per MB at 0.1 MB).
#include <string>

#include <QGuiApplication>
#include <QTextDocument>

#include "bench/bench_goals.h"
#include "bench/platform/richedit/offscreen_main.h"
#include "platform/richedit/rtf_reader.h"

namespace {

// Paragraphs of a few words each, with a bold word now and then, up to `bytes`.
QByteArray Paragraphs(size_t bytes)
{
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
    for (int i = 0; rtf.size() < bytes; ++i)
        rtf += (i % 5 == 0 ? "{\\b Absatz} " : "Absatz ") + std::to_string(i) + " mit etwas Text\\par\r\n";
    rtf += "}";
    return QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size()));
}

constexpr int kKilobytes[] = {100, 1000, 10000};

void BM_RtfRead(benchmark::State& state)
{
    const QByteArray rtf = Paragraphs(static_cast<size_t>(state.range(0)) * 1000);
    int paragraphs = 0;
    for (auto _ : state) {
        QTextDocument doc;
        paragraphs = richedit::ReadRtf(rtf, &doc).paragraphs;
    }
    if (paragraphs <= 0)
        state.SkipWithError("nothing read");
}
BENCHMARK(BM_RtfRead)->Arg(kKilobytes[0])->Arg(kKilobytes[1])->Arg(kKilobytes[2])->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunOffscreen<QGuiApplication>(argc, argv, [](bench_goals::Reporter& reporter) {
        const auto perKb = [&](int kb) { return reporter.Seconds("BM_RtfRead/" + std::to_string(kb)) / kb; };
        bench_goals::Figure("rtf-read per MB at 1 MB", perKb(1000), perKb(100), "per MB at 0.1 MB");
        bench_goals::Goal("rtf-read per MB at 10 MB", perKb(10000), perKb(100), 1.5, "per MB at 0.1 MB");
    });
}
