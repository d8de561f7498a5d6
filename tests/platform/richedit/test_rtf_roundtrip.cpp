// Round trips through the RTF reader: documents written by our output library, and the outputs of
// every position of the sample project, read back with their text, tables and pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include <QBuffer>
#include <QImage>
#include <QTextDocument>

#include "platform/graph/graph_emf.h"
#include "platform/graph/graph_test_scenes.h"
#include "platform/richedit/rtf_reader.h"
#include "platform/rtfout/rtf_files.h"
#include "platform/rtfout/rtf_output.h"
#include "rtf_walk.h"
#include "services/scratch.h"
#include "support/sample_outputs.h"

namespace fs = std::filesystem;
using namespace rtfout;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t Count(const std::string& text, const std::regex& what)
{
    return static_cast<size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), what), std::sregex_iterator()));
}

TEST(RtfRoundTrip, WriterDocumentsReadBackWithTheirTextTablesAndPictures)
{
    TempFolder folder;
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        image.save(QString::fromStdString(folder.File("bild.png")), "PNG");
        graph::Scene2D scene;
        BuildTestScene2D(scene);
        ASSERT_TRUE(graph::SaveEmf(scene, folder.File("skizze.emf"), 320, 200));
    }
    for (const bool noLogo : {true, false}) {
        SCOPED_TRACE(noLogo ? "without header" : "with header");
        RtfWriter writer;
        DocumentOptions options;
        options.noLogo = noLogo;
        options.title = "Pos 1";
        ASSERT_TRUE(writer.BeginDocument(folder.File("out.rtf"), options));
        CharFormat bold;
        bold.bold = true;
        CharFormat sub;
        sub.subscript = true;
        CharFormat super;
        super.superscript = true;
        CharFormat formula;
        formula.colour = Colour::Formula;
        writer.AddParagraph(Heading1, FormattedText("Grüße {1} – α ≥ 0,5 € 😀", bold, Align::Center));
        writer.AddParagraph(Normal, FormattedText("s").Add("k", sub).Add(" = 0,85 kN/m").Add("2", super));
        writer.AddParagraph(Normal, FormattedText("Zeile 1\nZeile 2\tTab"));
        writer.BeginTable({4.0, 6.0, 3.0});
        writer.SetTableHeadRows(1);
        writer.SetTableBorders(1);
        for (const char* cell : {"Kopf", "Wert", "Einheit", "qp", "0,65", "kN/m²", "Ü\\ber", "{x}", ""})
            writer.AddCell(FormattedText(cell, std::string(cell) == "0,65" ? formula : CharFormat{}));
        writer.EndTable();
        ASSERT_TRUE(writer.InsertPicture(folder.File("bild.png"), 4.0, 2.0));
        writer.PageBreak();
        ASSERT_TRUE(writer.InsertPicture(folder.File("skizze.emf"), 8.0, 0.0));
        writer.BeginTable({5.0, 5.0});
        writer.AddCell(FormattedText("nur eine Zelle"));
        writer.EndTable();
        writer.AddParagraph(Normal, FormattedText("Ende"));
        ASSERT_TRUE(writer.EndDocument());

        QTextDocument doc;
        const richedit::RtfReadResult r = richedit::ReadRtf(QByteArray::fromStdString(ReadFile(folder.File("out.rtf"))), &doc);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.pictures, 2);
        EXPECT_EQ(r.placeholders, 0);
        EXPECT_FALSE(r.depthExceeded);
        const ReadContent content = Walk(doc);
        EXPECT_EQ(content.paragraphs,
                  (QStringList{QString::fromUtf8("Grüße {1} – α ≥ 0,5 € 😀"), "sk = 0,85 kN/m2", "Zeile 1\nZeile 2\tTab", "Ende"}));
        ASSERT_EQ(content.tables.size(), 2);
        EXPECT_EQ(content.tables[0], (QList<QStringList>{{"Kopf", "Wert", "Einheit"},
                                                         {"qp", "0,65", QString::fromUtf8("kN/m²")},
                                                         {QString::fromUtf8("Ü\\ber"), "{x}", ""}}));
        EXPECT_EQ(content.tables[1].size(), 1);
        EXPECT_EQ(content.tables[1][0].first(), "nur eine Zelle");
        EXPECT_EQ(content.images, 2);
    }
}

TEST(RtfRoundTrip, EverySampleOutputReadsWithItsTextTablesAndPictures)
{
    ScratchEnv env;
    const std::vector<std::string> rtfs = WriteSampleOutputs(fs::path(env.Dir()) / "Beispielprojekt", LaySketches);
    ASSERT_GE(rtfs.size(), 8u);
    const std::regex pict(R"(\{\\pict\\)"), row(R"(\\row\b)"), cell(R"(\\cell(?![a-z]))");
    for (const std::string& path : rtfs) {
        SCOPED_TRACE(path);
        const std::string rtf = ReadFile(path);
        QTextDocument doc;
        const richedit::RtfReadResult r = richedit::ReadRtf(QByteArray::fromStdString(rtf), &doc);
        ASSERT_TRUE(r.ok);
        EXPECT_FALSE(r.depthExceeded);
        const ReadContent content = Walk(doc);
        // Every picture drawn (the sketches are our own metafiles and PNGs), every row and cell there.
        EXPECT_GE(r.pictures, 2) << "the sketches, 2D and 3D, and the result pictures the output draws";
        EXPECT_EQ(static_cast<size_t>(r.pictures), Count(rtf, pict));
        EXPECT_EQ(r.placeholders, 0);
        EXPECT_EQ(static_cast<size_t>(content.images), Count(rtf, pict));
        size_t rows = 0;
        for (const auto& t : content.tables)
            rows += static_cast<size_t>(t.size());
        EXPECT_EQ(rows, Count(rtf, row));
        EXPECT_GT(content.tables.size(), 0);
        // No control word or damaged byte leaked into the text.
        const QString plain = doc.toPlainText();
        EXPECT_TRUE(plain.contains("Lastermittlung"));
        EXPECT_FALSE(plain.contains('\\'));
        EXPECT_FALSE(plain.contains('{'));
        EXPECT_FALSE(plain.contains(QChar(0xFFFD)));
    }
}

} // namespace
