// The sample project's outputs read by our RTF reader and by LibreOffice Writer, the reference
// reader: both must find the same text, word for word. Skips without LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QRegularExpression>
#include <QTextDocument>

#include "platform/os/os_process.h"
#include "platform/richedit/rtf_reader.h"
#include "services/scratch.h"
#include "support/sample_outputs.h"

namespace fs = std::filesystem;

namespace {

// The words of a text, in order: layouts differ between the readers, words must not.
QStringList Words(const QString& text)
{
    QString t = text;
    t.replace(QChar::ObjectReplacementCharacter, ' ').replace(QChar(0x00A0), ' ').replace(QChar(0xFEFF), ' ');
    return t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

TEST(RtfLibreOffice, SampleOutputsReadWithTheSameWordsAsLibreOffice)
{
    const std::string soffice = QorFindSystemProgram("soffice");
    if (soffice.empty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    ScratchEnv env;
    env.Set("HOME", env.Path("home")); // LibreOffice keeps its settings there
    fs::create_directories(env.Path("home"));
    const std::vector<std::string> rtfs = WriteSampleOutputs(fs::path(env.Dir()) / "Beispielprojekt");
    ASSERT_GE(rtfs.size(), 8u);
    std::vector<std::string> args = {soffice, "-env:UserInstallation=file://" + env.Path("profile"), "--headless",
                                     "--norestore", "--convert-to", "txt:Text (encoded):UTF8", "--outdir", env.Path("txt")};
    args.insert(args.end(), rtfs.begin(), rtfs.end());
    int code = -1;
    ASSERT_EQ(QorRunAndWait(args, &code), 0);
    ASSERT_EQ(code, 0);
    for (const std::string& path : rtfs) {
        SCOPED_TRACE(path);
        std::ifstream txt(env.Path("txt/" + fs::path(path).stem().string() + ".txt"), std::ios::binary);
        ASSERT_TRUE(txt.good());
        const std::string theirs((std::istreambuf_iterator<char>(txt)), {});
        QTextDocument doc;
        ASSERT_TRUE(richedit::ReadRtfFile(QString::fromStdString(path), &doc));
        const QStringList ours = Words(doc.toPlainText());
        const QStringList reference = Words(QString::fromUtf8(theirs.data(), qsizetype(theirs.size())));
        EXPECT_EQ(ours.size(), reference.size());
        for (qsizetype i = 0; i < std::min(ours.size(), reference.size()); ++i)
            if (ours[i] != reference[i]) {
                ADD_FAILURE() << "word " << i << ": ours '" << ours.mid(std::max<qsizetype>(0, i - 5), 10).join(' ').toStdString()
                              << "', LibreOffice '" << reference.mid(std::max<qsizetype>(0, i - 5), 10).join(' ').toStdString() << "'";
                break;
            }
    }
}

} // namespace
