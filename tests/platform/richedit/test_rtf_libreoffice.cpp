// The sample project's outputs read by our RTF reader and by LibreOffice Writer, the reference
// reader: both must find the same text, word for word; and what our RTF writer wrote opens in
// LibreOffice with its text. Skips without LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QTextDocument>

#include "platform/os/os_process.h"
#include "platform/richedit/rtf_reader.h"
#include "platform/richedit/rtf_writer.h"
#include "resources/symbol_font.h"
#include "services/scratch.h"
#include "support/sample_outputs.h"

namespace fs = std::filesystem;

namespace {

// The words of a text, in order: layouts differ between the readers, words must not.
QStringList Words(const QString& text)
{
    QString t;
    // Symbol-font text may come back as the private-use characters F020..F0FF.
    for (const char32_t c : text.toUcs4()) {
        const char32_t u = c >= 0xF020 && c <= 0xF0FF ? SymbolToUnicode(static_cast<unsigned char>(c - 0xF000)) : c;
        t += QString::fromUcs4(&u, 1);
    }
    t.replace(QChar::ObjectReplacementCharacter, ' ').replace(QChar(0x00A0), ' ').replace(QChar(0xFEFF), ' ');
    return t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// A document written by our RTF writer: formats, the formula colour with Symbol-font letters, a
// line break, a table, a heading, bullets, a numbered list and line spacing. `text` holds the text
// with the list labels LibreOffice writes before the items.
std::string WriteEditorDocument(const std::string& path, QString* text)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat formula;
    formula.setForeground(QColor(7, 13, 255));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Größe {1} \\\\ über € "), bold);
    c.insertText(QStringLiteral("a = ") + QChar(0x03C0) + QStringLiteral(" * 2,50 [kN/m²] ") + QChar(0x2264), formula);
    c.insertBlock();
    c.insertText(QStringLiteral("zweite") + QChar(QChar::LineSeparator) + QStringLiteral("Zeile"));
    c.insertBlock();
    QTextTable* table = c.insertTable(2, 2);
    for (int i = 0; i < 4; ++i)
        table->cellAt(i / 2, i % 2).firstCursorPosition().insertText(QStringLiteral("Zelle%1").arg(i));
    c.movePosition(QTextCursor::End);
    QTextBlockFormat heading;
    heading.setHeadingLevel(1);
    c.setBlockFormat(heading);
    c.insertText(QStringLiteral("Lasten"));
    QTextBlockFormat list;
    list.setLeftMargin(38);
    list.setTextIndent(-38);
    c.insertBlock(list);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    bullets.setIndent(0);
    c.createList(bullets);
    c.insertText(QStringLiteral("Punkt"));
    c.insertBlock(list);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    numbers.setNumberSuffix(QStringLiteral("."));
    numbers.setIndent(0);
    c.createList(numbers);
    c.insertText(QStringLiteral("erstens"));
    c.insertBlock();
    c.insertText(QStringLiteral("zweitens"));
    QTextBlockFormat wide;
    wide.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    c.insertBlock(wide);
    c.insertText(QStringLiteral("Schluss"));
    std::ofstream out(path, std::ios::binary);
    const QByteArray rtf = richedit::WriteRtf(doc);
    out.write(rtf.constData(), rtf.size());
    text->clear();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (const QTextList* l = b.textList())
            *text += (l->format().style() == QTextListFormat::ListDisc ? QStringLiteral("\u2022") : l->itemText(b)) + QLatin1Char(' ');
        *text += b.text().replace(QChar::LineSeparator, QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return path;
}

// One LibreOffice run converts them all: starting it is the slow part.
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
    QString written;
    args.push_back(WriteEditorDocument(env.Path("geschrieben.rtf"), &written));
    // The page typed in the formula editor and stored (the editor's test checks that it is this one).
    const std::string typed = std::string(std::getenv("QOR_SOURCE_DIR")) + "/tests/formula_editor/data/typed_page.rtf";
    args.push_back(typed);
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
    // What our writer wrote opens in LibreOffice with the same words.
    std::ifstream txt(env.Path("txt/geschrieben.txt"), std::ios::binary);
    ASSERT_TRUE(txt.good());
    const std::string theirs((std::istreambuf_iterator<char>(txt)), {});
    EXPECT_EQ(Words(QString::fromUtf8(theirs.data(), qsizetype(theirs.size()))).join(' ').toStdString(),
              Words(written).join(' ').toStdString());

    // The typed page: the same words, read by LibreOffice and by our reader.
    std::ifstream typedTxt(env.Path("txt/typed_page.txt"), std::ios::binary);
    ASSERT_TRUE(typedTxt.good());
    const std::string typedText((std::istreambuf_iterator<char>(typedTxt)), {});
    QTextDocument typedDoc;
    ASSERT_TRUE(richedit::ReadRtfFile(QString::fromStdString(typed), &typedDoc));
    EXPECT_EQ(Words(QString::fromUtf8(typedText.data(), qsizetype(typedText.size()))).join(' ').toStdString(),
              Words(typedDoc.toPlainText()).join(' ').toStdString());
}

} // namespace
