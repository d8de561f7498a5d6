// The picture files read by readers no one here wrote: LibreOffice Writer converts an RTF that embeds
// the 2D metafile and the 3D bitmap to PDF, where the metafile's texts and the bitmap must come out;
// emf2svg converts the metafile to SVG with the same texts and figures. Each skips without its tool.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fstream>

#include "graph_test_scenes.h"
#include "platform/graph/graph_emf.h"
#include "platform/graph/graph_plot.h"
#include "platform/graph/graph_render.h"
#include "platform/rtfout/rtf_output.h"
#include "platform/rtfout/rtf_settings.h"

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

// An output without stored header lines or template.
struct Unset : rtfout::SettingsStore
{
    bool Read(const std::string&, std::string*) override { return false; }
    bool Write(const std::string&, const std::string&) override { return false; }
};

} // namespace

// Both pictures in one document, so that LibreOffice starts once: the metafile's texts must come out
// of the PDF as text, and the bitmap must be on the page as itself.
TEST(GraphLibreOffice, EmbeddedPicturesReachThePdf)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    const QString pdfimages = QStandardPaths::findExecutable("pdfimages");
    if (soffice.isEmpty() || pdftotext.isEmpty() || pdfimages.isEmpty())
        GTEST_SKIP() << "needs soffice, pdftotext and pdfimages";
    QTemporaryDir dir;
    Scene2D s;
    s.SetTextMetrics(QtTextWidth());
    BuildTestScene2D(s);
    const auto emf = WriteEmf(s, 640, 480);

    Scene3D scene;
    BuildTestScene3D(scene);
    CPlotvia3D plot(&scene);
    const QString bmp = dir.filePath("3D.bmp");
    ASSERT_TRUE(plot.SaveBitmap(bmp.toStdString()));
    const QImage written(bmp);
    ASSERT_EQ(written.size(), QSize(800, 600)) << "a view never shown is exported at 800 x 600";

    // Through the output library, which takes the bitmap as PNG, as the module's output does.
    Unset settings;
    rtfout::RtfWriter writer(&settings);
    rtfout::DocumentOptions options;
    options.noLogo = true;
    options.pageNumbers = false;
    const QString rtfPath = dir.filePath("skizze.rtf");
    ASSERT_TRUE(writer.BeginDocument(rtfPath.toStdString(), options));
    writer.AddParagraph(rtfout::Normal, rtfout::FormattedText("Vorher"));
    writer.AppendRtf("\\pard " + rtfout::PictureGroup(std::string(emf.begin(), emf.end()), 16.0, 12.0) + "\\par ");
    writer.AddParagraph(rtfout::Normal, rtfout::FormattedText("Nachher"));
    ASSERT_TRUE(writer.InsertPicture(bmp.toStdString(), 16.0, 12.0));
    ASSERT_TRUE(writer.EndDocument());

    ASSERT_TRUE(RunTool(soffice,
                    {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless", "--norestore",
                     "--convert-to", "pdf", "--outdir", dir.path(), rtfPath},
                    dir.path()));
    const QString pdf = dir.filePath("skizze.pdf");
    QByteArray text;
    ASSERT_TRUE(RunTool(pdftotext, {pdf, "-"}, dir.path(), &text));
    const QString t = QString::fromUtf8(text);
    for (const char* want : {"Vorher", "Testskizze", "Bemaßung", "3,50", "Nachher"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(want))) << want << " missing in:\n" << t.toStdString();

    // The bitmap on the page: same size, its pixels within rounding.
    ASSERT_TRUE(RunTool(pdfimages, {"-png", pdf, dir.filePath("bild")}, dir.path()));
    QImage onPage;
    for (const QString& name : QDir(dir.path()).entryList({"bild-*.png"})) {
        const QImage candidate(dir.filePath(name));
        if (candidate.size() == written.size())
            onPage = candidate;
    }
    ASSERT_FALSE(onPage.isNull()) << "no 800 x 600 picture in the PDF";
    long long diff = 0, coloured = 0;
    for (int y = 0; y < written.height(); y += 3)
        for (int x = 0; x < written.width(); x += 3) {
            const QRgb a = written.pixel(x, y), b = onPage.pixel(x, y);
            diff += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            coloured += a != qRgb(255, 255, 255);
        }
    EXPECT_GT(coloured, 1000) << "the scene's bodies are in the bitmap";
    EXPECT_LT(double(diff) / (written.width() * written.height() / 9.0), 3.0);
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
