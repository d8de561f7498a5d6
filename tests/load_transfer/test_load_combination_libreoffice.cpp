// The two protocols of a sample position under every norm, opened by LibreOffice Writer and
// converted to PDF: the text of each PDF must hold the norm, the tables' heads and sample rows.
// The first page of each is left as a picture under build/screens/ to be looked at.
#include <gtest/gtest.h>

#include <fstream>

#include "host/base_data.h"
#include "platform/kombo/kombo_env.h"
#include "platform/os/os_process.h"

namespace fs = std::filesystem;

namespace {

class Doc : public CBaseData
{
public:
    bool CheckInput(std::vector<std::string>*, int) override { return true; }
};

// Runs a tool of the system; answers its exit code, -1 when it could not be started.
int RunProgram(const std::vector<std::string>& argv)
{
    int code = -1;
    return QorRunAndWait(argv, &code) == 0 ? code : -1;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

struct NormCase
{
    int index;
    const char* file;   // for the file names
    const char* title;  // a part of the norm's title in the protocols
    const char* factorRow;
    const char* rule;
};

TEST(LoadCombinationLibreOffice, ProtocolsOfASamplePositionOpenWithTheirTables)
{
    const std::string soffice = QorFindSystemProgram("soffice");
    const std::string pdftotext = QorFindSystemProgram("pdftotext");
    const std::string pdftoppm = QorFindSystemProgram("pdftoppm");
    if (soffice.empty() || pdftotext.empty() || pdftoppm.empty())
        GTEST_SKIP() << "LibreOffice or poppler-utils are not installed";
    KomboEnv env;
    const std::string source = std::getenv("QOR_SOURCE_DIR");
    const std::string work = env.Path("work");
    fs::create_directories(work + "/home");
    env.Set("HOME", work + "/home");  // LibreOffice keeps its settings there

    const NormCase norms[] = {
        {0, "din1055", "DIN 1055-100:2001-03", "DIN 1055-100 Tab. A.2", "DIN 1055-100, 9.4"},
        {1, "din18800", "DIN 18800-1:1990-11", "Grundkombinationen", "Grundkombination 1"},
        {2, "sia260", "SIA 260:2003", "SIA 260 Tab. 2", "Tragsicherheit"},
        {3, "en1990", "EN 1990:2002", "EN 1991-3 Tab. A.2", "(6.10)"},
        {4, "en1990_de", "DIN EN 1990/NA", "NA.A.1.1", "(6.10)"},
        {5, "en1990_fr", "NF EN 1990", "Tab. A1.1(F)", "(6.10)"},
    };
    std::vector<std::string> rtfs;
    for (const NormCase& n : norms) {
        Doc doc;
        doc.SetDocHandle(QVDOM_OpenDoc((source + "/data/samples/Pos02_Satteldach.qvx").c_str()));
        ASSERT_NE(doc.GetDocHandle(), 0);
        doc.ReadDocument(doc.GetDocHandle());
        doc.m_lkData.SetNorm(n.index);
        doc.m_lkData.WriteProtocol();
        const QVDOM_HELEM files = QVDOM_FindFirstChild(QVDOM_GetRootElement(doc.GetDocHandle()), "rtfFiles");
        ASSERT_NE(files, 0) << n.file;
        for (const char* attr : {"lastueberlagerung_gammaPsi", "lastueberlagerung_kombRegeln"}) {
            const int length = QVDOM_GetBinDataLength(files, attr);
            ASSERT_GT(length, 0) << n.file << " " << attr;
            std::string bytes(static_cast<size_t>(length), '\0');
            QVDOM_GetBinData(files, attr, bytes.data(), length);
            const std::string path = work + "/kombo_" + n.file + "_" + (attr[18] == 'g' ? "gammaPsi" : "kombRegeln") + ".rtf";
            std::ofstream(path, std::ios::binary) << bytes;
            rtfs.push_back(path);
        }
        QVDOM_CloseDoc(doc.GetDocHandle());
    }

    std::vector<std::string> args = {soffice, "-env:UserInstallation=file://" + work + "/profile", "--headless",
                                     "--norestore", "--convert-to", "pdf", "--outdir", work + "/pdf"};
    args.insert(args.end(), rtfs.begin(), rtfs.end());
    ASSERT_EQ(RunProgram(args), 0);

    const std::string screens = QOR_SCREENS_DIR;
    fs::create_directories(screens);
    for (size_t i = 0; i < rtfs.size(); ++i) {
        const NormCase& n = norms[i / 2];
        const std::string stem = fs::path(rtfs[i]).stem().string();
        const std::string pdf = work + "/pdf/" + stem + ".pdf";
        ASSERT_EQ(ReadFile(pdf).rfind("%PDF", 0), 0u) << stem;
        ASSERT_EQ(RunProgram({pdftotext, "-layout", pdf, work + "/" + stem + ".txt"}), 0);
        const std::string text = ReadFile(work + "/" + stem + ".txt");
        EXPECT_NE(text.find(n.title), std::string::npos) << stem;
        // Nothing marked unchecked goes to print, and the factors take the output's decimal comma.
        EXPECT_EQ(text.find("nicht am Normtext"), std::string::npos) << stem;
        if (i % 2 == 0) {
            EXPECT_NE(text.find("1,50"), std::string::npos) << stem;
        }
        EXPECT_EQ(text.find("1.50"), std::string::npos) << stem;
        if (i % 2 == 0) {
            for (const char* part : {"Einwirkung und Nachweis", "günstig", "ungünstig", "Quelle", n.factorRow})
                EXPECT_NE(text.find(part), std::string::npos) << stem << ": " << part;
            if (n.index != 1) {
                for (const char* part : {"Kategorie", "ψ0", "ψ1", "ψ2"})
                    EXPECT_NE(text.find(part), std::string::npos) << stem << ": " << part;
            }
        }
        else {
            for (const char* part : {"Bemessungssituation", "Kombination", n.rule})
                EXPECT_NE(text.find(part), std::string::npos) << stem << ": " << part;
        }
        EXPECT_EQ(RunProgram({pdftoppm, "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, screens + "/" + stem}),
                  0);
    }
}

}  // namespace
