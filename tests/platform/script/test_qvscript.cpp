// The engine's operations as the formula document calls them: sessions, macro sources, call texts
// with their escaping, hooks, errors read back with their place, the macro editor service.
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/script/qvscript.h"

namespace {

struct Session
{
    Session() : h(QVSCRIPT_StartSession()) {}
    ~Session() { QVSCRIPT_EndSession(h); }
    std::string Error(int* line = nullptr, int* column = nullptr) const
    {
        int l = 0, c = 0;
        std::string text = QVSCRIPT_GetLastError(h, &l, &c);
        if (line)
            *line = l;
        if (column)
            *column = c;
        return text;
    }
    QVSCRIPT_HSESSION h;
};

std::string SuiteMacroFile()
{
    const char* dir = std::getenv("QOR_SOURCE_DIR");
    return std::string(dir ? dir : ".") + "/data/VBScriptQOR.bas";
}

TEST(QvScript, CallTextsEscapeTheirStringsAsLiterals)
{
    EXPECT_EQ(QVSCRIPT_StringLiteral("Dach"), "\"Dach\"");
    EXPECT_EQ(QVSCRIPT_StringLiteral("a\"b\"\""), "\"a\"\"b\"\"\"\"\"");
    EXPECT_EQ(QVSCRIPT_CallText("F", {"1.5", "2"}), "F( 1.5, 2)");
    EXPECT_EQ(QVSCRIPT_CallText("F", {}), "F()");
    EXPECT_EQ(QVSCRIPT_HookCall(QVSCRIPT_HOOK_INIT_DOCUMENT, "/Projekte/P1/Dach.qvx"),
              "OnInitDocument( \"Dach\", \"/Projekte/P1\")");
    EXPECT_EQ(QVSCRIPT_HookCall(QVSCRIPT_HOOK_END_CALCULATION, "Dach"), "OnEndCalculation( \"Dach\", \"\")");

    // Whatever a title holds reaches the hook unchanged and never becomes code.
    Session s;
    QVSCRIPT_AddMacro(s.h, "Function OnStartCalculation(t, f)\n OnStartCalculation = t & \"|\" & f\nEnd Function");
    ASSERT_EQ(s.Error(), "");
    for (const std::string& title : {std::string("Da\"ch"), std::string("x\") & CreateObject(\"y"),
                                    std::string("Zeile\r\nzwei"), std::string("\"\"")}) {
        QVSCRIPT_Execute(s.h, QVSCRIPT_HookCall(QVSCRIPT_HOOK_START_CALCULATION, "/p/a\"b/" + title + ".qvx"));
        EXPECT_EQ(s.Error(), "") << title;
        EXPECT_EQ(QVSCRIPT_GetStrResult(s.h), title + "|/p/a\"b") << title;
    }
}

TEST(QvScript, ExecuteAnswersNumbersAndTexts)
{
    Session s;
    QVSCRIPT_AddMacro(s.h, "Function Area(b, h)\n Area = b * h\nEnd Function\n"
                           "Function Label(x)\n Label = \"x=\" & x\nEnd Function\n"
                           "Function NumText()\n NumText = \"2.5\"\nEnd Function\n"
                           "Dim g\nSub Store(x)\n g = x\nEnd Sub");
    ASSERT_EQ(s.Error(), "");
    EXPECT_EQ(QVSCRIPT_Execute(s.h, "Area( 2.5, 3)"), 7.5);
    EXPECT_EQ(QVSCRIPT_GetStrResult(s.h), "");
    EXPECT_EQ(QVSCRIPT_Execute(s.h, "Label( 4)"), 0.0);
    EXPECT_EQ(QVSCRIPT_GetStrResult(s.h), "x=4");
    EXPECT_EQ(QVSCRIPT_Execute(s.h, "NumText()"), 2.5);
    EXPECT_EQ(QVSCRIPT_Execute(s.h, "True"), -1.0);

    // Errors come back as text with their place; the next call starts clean.
    int line = 0, column = 0;
    EXPECT_EQ(QVSCRIPT_Execute(s.h, "Missing( 1)"), 0.0);
    EXPECT_NE(s.Error(&line, &column).find("nicht definiert"), std::string::npos);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(QVSCRIPT_GetStrResult(s.h), "");
    EXPECT_EQ(QVSCRIPT_Execute(s.h, "Area( 1, 1)"), 1.0);
    EXPECT_EQ(s.Error(), "");

    // Statements run as well; their syntax errors are reported as such.
    QVSCRIPT_Execute(s.h, "Store Area(2, 2)");
    EXPECT_EQ(s.Error(), "");
    EXPECT_EQ(QVSCRIPT_Execute(s.h, "g"), 4.0);
    QVSCRIPT_Execute(s.h, "If Then");
    EXPECT_NE(s.Error().find("Syntaxfehler"), std::string::npos);
}

TEST(QvScript, MacroSourcesLoadInOrderAndClearForgetsThem)
{
    const std::string dir = ::testing::TempDir();
    const std::string user = dir + "/VBScriptUSER.bas";
    {
        // Windows-1252 text of an old file: "Größe" with ö = 0xF6, ß = 0xDF.
        std::ofstream out(user, std::ios::binary);
        out << "Function RechteckW(b, h)\r\n RechteckW = -1\r\nEnd Function\r\n"
               "Function Name()\r\n Name = \"Gr\xF6\xDF" "e\"\r\nEnd Function\r\n";
    }
    Session s;
    QVSCRIPT_LoadMacroFile(s.h, SuiteMacroFile());
    ASSERT_EQ(s.Error(), "");
    EXPECT_EQ(QVSCRIPT_Execute(s.h, "RechteckW( 0.2, 0.3)"), 0.2 * 0.3 * 0.3 / 6);
    QVSCRIPT_LoadMacroFile(s.h, user);
    ASSERT_EQ(s.Error(), "");
    QVSCRIPT_AddMacro(s.h, "Function KreisFlaeche(d)\n KreisFlaeche = 42\nEnd Function");
    EXPECT_EQ(QVSCRIPT_Execute(s.h, "RechteckW( 0.2, 0.3)"), -1.0);  // the user's file overrides the suite's
    EXPECT_EQ(QVSCRIPT_Execute(s.h, "KreisFlaeche( 1)"), 42.0);      // the document's script overrides both
    QVSCRIPT_Execute(s.h, "Name()");
    EXPECT_EQ(QVSCRIPT_GetStrResult(s.h), "Größe");

    QVSCRIPT_ClearSession(s.h);
    QVSCRIPT_Execute(s.h, "RechteckW( 1, 1)");
    EXPECT_NE(s.Error(), "");

    int line = -1, column = -1;
    QVSCRIPT_LoadMacroFile(s.h, dir + "/fehlt.bas");
    EXPECT_NE(s.Error(&line, &column).find("fehlt.bas"), std::string::npos);
    EXPECT_EQ(line, 0);
}

// A device or a pipe named as a macro file is refused at once, with its name: read, the one would
// grow the memory without end, the other wait for a writer for ever.
TEST(QvScript, AMacroFileThatIsNoFileIsRefused)
{
    const std::string fifo = ::testing::TempDir() + "/makros.fifo";
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), fifo}) {
        SCOPED_TRACE(path);
        Session s;
        QVSCRIPT_LoadMacroFile(s.h, path);
        EXPECT_NE(s.Error().find("Keine gewöhnliche Datei: " + path), std::string::npos) << s.Error();
    }
    unlink(fifo.c_str());
}

TEST(QvScript, SuiteMacroFileHooksAndSamplesWork)
{
    Session s;
    QVSCRIPT_LoadMacroFile(s.h, SuiteMacroFile());
    ASSERT_EQ(s.Error(), "");
    for (const char* hook : {QVSCRIPT_HOOK_INIT_DOCUMENT, QVSCRIPT_HOOK_EXIT_DOCUMENT, QVSCRIPT_HOOK_START_CALCULATION,
                             QVSCRIPT_HOOK_END_CALCULATION}) {
        QVSCRIPT_Execute(s.h, QVSCRIPT_HookCall(hook, "/p/Dach.qvx"));
        EXPECT_EQ(s.Error(), "") << hook;
    }
    EXPECT_NEAR(QVSCRIPT_Execute(s.h, "KreisFlaeche( 2)"), 3.14159265358979, 1e-12);
    EXPECT_NEAR(QVSCRIPT_Execute(s.h, "EulerLast( 21000, 1943, 500)"), 1610.84, 0.01);
    EXPECT_NEAR(QVSCRIPT_Execute(s.h, "Staudruck( 25)"), 0.390625, 1e-12);
    EXPECT_EQ(QVSCRIPT_Execute(s.h, "Interpol( 15, 10, 1, 20, 2)"), 1.5);
    EXPECT_EQ(QVSCRIPT_Execute(s.h, "Interpol( 25, 10, 1, 20, 2)"), 2.0);
    QVSCRIPT_Execute(s.h, "Nachweis( 8.3, 10)");
    EXPECT_EQ(QVSCRIPT_GetStrResult(s.h), "eta = 0,83 <= 1 erfüllt");
    int line = 0, column = 0;
    QVSCRIPT_Execute(s.h, "EulerLast( 1, 1, 0)");
    EXPECT_EQ(s.Error(&line, &column), "Die Knicklaenge muss groesser als 0 sein (in VBScriptQOR.bas)");
    EXPECT_EQ(line, 52);
    EXPECT_EQ(column, 9);

    QVSCRIPT_AddMacro(s.h, "Function Teile(a, b)\n Teile = a / b\nEnd Function");
    QVSCRIPT_Execute(s.h, "Teile( 1, 0)");
    EXPECT_EQ(s.Error(&line, &column), "Division durch Null (in Skript des Dokuments)");
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 12);
}

class Editor : public QvScriptMacroEditor
{
public:
    std::string EditMacro(const std::string& text, const std::string& error, int line, int column) override
    {
        seen = error + "@" + std::to_string(line) + ":" + std::to_string(column);
        return text + "\nx = 1";
    }
    std::string seen;
};

TEST(QvScript, EditMacroGoesThroughTheInstalledEditor)
{
    Session s;
    EXPECT_EQ(QVSCRIPT_EditMacro(s.h, "a = 1", "", -1, -1), "a = 1");  // no editor: unchanged
    Editor editor;
    QvScriptMacroEditor* before = QVSCRIPT_SetMacroEditor(&editor);
    QVSCRIPT_AddMacro(s.h, "a = (");
    int line = 0, column = 0;
    const std::string error = s.Error(&line, &column);
    EXPECT_EQ(QVSCRIPT_EditMacro(s.h, "a = (", error, line, column), "a = (\nx = 1");
    EXPECT_EQ(editor.seen, error + "@1:6");
    QVSCRIPT_SetMacroEditor(before);
}

}  // namespace
