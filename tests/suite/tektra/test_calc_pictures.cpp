// The pictures of a calculation with the host: the sketches laid beside each output, embedded in it
// and shown by LibreOffice.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/soffice_text.h"
#include "tektra_run.h"

namespace {

size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

} // namespace

// `make run` calculates the sample project with this command: each position's output embeds its
// sketches, laid beside it as <name>2D.emf and <name>3D.bmp, and LibreOffice shows them in a PDF.
TEST_F(TektraProject, CalcLaysTheSketchesBesideEachOutputWhichShowsThem)
{
    std::string args = "calc";
    for (const std::string& f : files)
        args += " " + Quoted(f);
    Tektra(args);
    // Every position of this module: each building system and the earth pressure have their sketches.
    std::vector<std::string> sketched;
    for (const std::string& f : files)
        sketched.push_back(f.substr(0, f.size() - 4));
    ASSERT_EQ(sketched.size(), 8u);
    std::vector<std::string> rtfs;
    for (const std::string& name : sketched) {
        SCOPED_TRACE(name);
        const std::string base = folder + "/" + name;
        EXPECT_GT(ReadFile(base + "2D.emf").size(), 1000u);
        EXPECT_EQ(ReadFile(base + "3D.bmp").rfind("BM", 0), 0u);
        const std::string rtf = ReadFile(base + ".rtf");
        EXPECT_GE(CountOf(rtf, "\\emfblip"), 2u) << "the 2D sketch and the result pictures";
        EXPECT_EQ(CountOf(rtf, "\\pngblip"), 1u) << "the bitmap goes in as PNG";
        rtfs.push_back(base + ".rtf");
    }
    const std::string soffice = FindSoffice();
    if (soffice.empty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    rtfout::TempFolder tmp;
    ASSERT_TRUE(ConvertWithSoffice(soffice, tmp, rtfs, "pdf", tmp.File("pdf")));
    for (const std::string& name : sketched) {
        SCOPED_TRACE(name);
        const std::string pdf = ReadFile(tmp.File("pdf") + "/" + name + ".pdf");
        ASSERT_FALSE(pdf.empty());
        // The 3D view as an image; the 2D metafile as drawing.
        EXPECT_GE(CountOf(pdf, "/Subtype/Image"), 1u);
    }
}
