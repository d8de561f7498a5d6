// The page typed in the editor as LibreOffice prints it: a Greek letter from the special characters
// reaches the printed output as itself.
#include <QStandardPaths>

#include "editor_fixture.h"
#include "platform/os/os_process.h"
#include "platform/rtfout/rtf_files.h"
#include "support/soffice_text.h"

TEST_F(EditorWindow, AGreekLetterFromTheSpecialCharactersIsPrinted)
{
    const std::string soffice = FindSoffice();
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (soffice.empty() || pdftotext.isEmpty())
        GTEST_SKIP() << "needs soffice and pdftotext";
    auto w = Open();
    Key(*w, Qt::Key_F8);
    Key(*w, Qt::Key_S, Qt::AltModifier);
    w->SymbolDialog()->Button(6)->click();  // gamma
    Type(*w, "_G = 1,35");
    Key(*w, Qt::Key_Return);
    Type(*w, "g_d = ");
    w->SymbolDialog()->Button(6)->click();
    Type(*w, "_G*2 =");
    w->CalculateDocument();
    ASSERT_EQ(Plain(*w).toStdString(), "γ_G = 1,35\ng_d = γ_G*2 = 2,70") << "read as gamma_G";
    ASSERT_TRUE(w->ExchangeData(true));

    rtfout::TempFolder folder;
    std::string error;
    ASSERT_TRUE(doc.m_iPRA.CreateOutputRtf(folder.File("seite.tmp"), 1, nullptr, doc.m_iPRA.rtfText, &error)) << error;
    ASSERT_TRUE(ConvertWithSoffice(soffice, folder, {folder.File("seite.rtf")}, "pdf", folder.Path()));
    int code = -1;
    ASSERT_EQ(QorRunAndWait({pdftotext.toStdString(), folder.File("seite.pdf"), folder.File("seite.txt")}, &code), 0);
    std::string text;
    ASSERT_TRUE(rtfout::ReadWholeFile(folder.File("seite.txt"), &text, 1 << 20));
    EXPECT_NE(text.find("γ_G = 1,35"), std::string::npos) << text;
    EXPECT_NE(text.find("g_d = γ_G*2 = 2,70"), std::string::npos) << text;
}
