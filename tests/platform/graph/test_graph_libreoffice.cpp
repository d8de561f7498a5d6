// The 2D metafile read by a reader no one here wrote: LibreOffice Writer converts an RTF that embeds it
// to PDF, and the picture's texts must come out of that PDF; emf2svg converts it to SVG with the same
// texts and figures. Each skips without its tool.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fstream>

#include "graph_test_scenes.h"
#include "platform/graph/graph_emf.h"
#include "platform/graph/graph_render.h"
#include "platform/rtfout/rtf_output.h"

using namespace graph;

namespace {

bool RunTool(const QString& program, const QStringList& args, const QString& home, QByteArray* out = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(180000))
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

TEST(GraphLibreOffice, EmbeddedMetafileReachesThePdf)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (soffice.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "needs soffice and pdftotext";
    QTemporaryDir dir;
    Scene2D s;
    s.SetTextMetrics(QtTextWidth());
    BuildTestScene2D(s);
    const auto emf = WriteEmf(s, 640, 480);
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Vorher\\par " +
                            rtfout::PictureGroup(std::string(emf.begin(), emf.end()), 16.0, 12.0) +
                            "\\par Nachher\\par}";
    const QString rtfPath = dir.filePath("skizze.rtf");
    std::ofstream(rtfPath.toStdString(), std::ios::binary) << rtf;

    ASSERT_TRUE(RunTool(soffice,
                    {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless", "--norestore",
                     "--convert-to", "pdf", "--outdir", dir.path(), rtfPath},
                    dir.path()));
    QByteArray text;
    ASSERT_TRUE(RunTool(pdftotext, {dir.filePath("skizze.pdf"), "-"}, dir.path(), &text));
    const QString t = QString::fromUtf8(text);
    for (const char* want : {"Vorher", "Testskizze", "Bemaßung", "3,50", "Nachher"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(want))) << want << " missing in:\n" << t.toStdString();
}

TEST(GraphEmf2Svg, SvgHoldsTheTextsAndOnePathPerFigure)
{
    const QString conv = QStandardPaths::findExecutable("emf2svg-conv");
    if (conv.isEmpty())
        GTEST_SKIP() << "needs emf2svg-conv (Debian emf2svg)";
    QTemporaryDir dir;
    Scene2D s;
    s.SetTextMetrics(QtTextWidth());
    BuildTestScene2D(s);
    const auto emf = WriteEmf(s, 640, 480);
    const QString in = dir.filePath("skizze2D.emf"), out = dir.filePath("skizze.svg");
    ASSERT_TRUE(SaveEmf(s, in.toStdString(), 640, 480));
    ASSERT_TRUE(RunTool(conv, {"-i", in, "-o", out}, dir.path()));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(f.readAll());
    for (const char* want : {"[3,50]", "[Bemaßung]", "[45°]", "[Testskizze]"})
        EXPECT_TRUE(svg.contains(QString::fromUtf8(want))) << want;
    EXPECT_TRUE(svg.contains("rotate(-45")) << "the escapement turns the text counter-clockwise";
    const auto info = ReadEmf(emf.data(), emf.size());
    ASSERT_TRUE(info);
    EXPECT_EQ(svg.count("<path"), static_cast<int>(info->pointCounts.size()));
}
