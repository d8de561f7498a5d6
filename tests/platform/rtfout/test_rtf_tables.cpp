// The header tables of an output taken over from the user's template.
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "platform/rtfout/rtf_check.h"
#include "platform/rtfout/rtf_files.h"
#include "platform/rtfout/rtf_output.h"
#include "platform/rtfout/rtf_settings.h"
#include "platform/rtfout/rtf_tables.h"
#include "services/scratch.h"

using namespace rtfout;

namespace {

// A template as a word processor writes it: fonts with nested groups and a name in cp1252,
// an automatic colour first, paragraph and character styles, numbers in no particular order.
const char* const kTemplate =
    "{\\rtf1\\ansi\\ansicpg1252\\deff5\\deflang1031"
    "{\\fonttbl{\\f5\\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}"
    "{\\f9\\froman\\fcharset0 Gr\\'f6\\'dfe Antiqua{\\*\\falt Times};}"
    "{\\f0\\froman Times New Roman;}}\n"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red7\\green13\\blue255;}\n"
    "{\\stylesheet{\\ql\\f5\\fs20 Normal;}{\\s7\\keepn\\b\\f5\\fs24\\sbasedon0\\snext0 heading 2;}"
    "{\\*\\cs10\\additive Default Paragraph Font;}{\\s1 \\'dcberschrift;}}\n"
    "{\\header\\pard Briefkopf\\par}\\pard\\plain Vorlagentext\\par}";

class Store : public SettingsStore
{
public:
    std::map<std::string, std::string> values;
    bool Read(const std::string& key, std::string* value) override
    {
        auto it = values.find(key);
        if (it == values.end())
            return false;
        *value = it->second;
        return true;
    }
    bool Write(const std::string& key, const std::string& value) override
    {
        values[key] = value;
        return true;
    }
};

// An output begun on out.rtf, without head, into kTemplate as the user's template.
struct TemplateOutput
{
    TempFolder folder;
    Store store;
    RtfWriter writer{&store};

    TemplateOutput()
    {
        const std::string path = folder.File("Vorlage.rtf");
        std::ofstream(path, std::ios::binary) << kTemplate;
        store.values["Vorlage"] = path;
        DocumentOptions options;
        options.noLogo = true;
        EXPECT_TRUE(writer.BeginDocument(folder.File("out.rtf"), options));
    }
};

TEST(RtfHeaderTables, ReadsFontsColoursAndStylesOfATemplate)
{
    const HeaderTables t = ReadHeaderTables(kTemplate);
    EXPECT_EQ(t.defaultFont, 5);
    ASSERT_EQ(t.fonts.size(), 3u);
    EXPECT_EQ(t.fonts[0].number, 5);
    EXPECT_EQ(t.fonts[0].name, "Arial");
    EXPECT_EQ(t.fonts[1].name, "Größe Antiqua");
    EXPECT_EQ(t.FindFont("arial"), 5);
    EXPECT_EQ(t.FindFont("Times New Roman"), 0);
    EXPECT_EQ(t.FindFont("Symbol"), -1);
    EXPECT_EQ(t.FreeFontNumber(), 1);

    ASSERT_EQ(t.colours.size(), 4u);
    EXPECT_FALSE(t.colours[0].has_value());
    EXPECT_EQ(t.FindColour({0, 0, 255}), 2);
    EXPECT_EQ(t.FindColour({0, 0, 0}), -1);

    ASSERT_EQ(t.styles.size(), 4u);
    EXPECT_EQ(t.FindStyle("Normal"), 0);
    EXPECT_EQ(t.FindStyle("Heading 2"), 7);
    EXPECT_EQ(t.FindStyle("Default Paragraph Font"), -1);  // a character style
    EXPECT_EQ(t.styles[3].name, "Überschrift");
    EXPECT_EQ(t.FreeStyleNumber(), 2);

    for (const std::string& table : {t.FontTable(), t.ColourTable(), t.StyleSheet()}) {
        EXPECT_TRUE(rtfcheck::IsBalanced(table, true)) << table;
        EXPECT_TRUE(rtfcheck::IsAscii(table)) << table;
    }
    EXPECT_EQ(t.ColourTable(), "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red7\\green13\\blue255;}\n");
}

// The one reader of a page's colour table: the group, not a word of the text, however its entries
// are written; an entry not ended by ";" is said so.
TEST(RtfHeaderTables, TheColourTableIsReadAsItsGroup)
{
    const ColourTable plain = ReadColourTable("{\\rtf1{\\colortbl ;\\red7\\green13\\blue255;}\\cf1 x}");
    ASSERT_EQ(plain.colours.size(), 2u);
    EXPECT_FALSE(plain.colours[0].has_value());
    EXPECT_EQ(*plain.colours[1], (HeaderTables::Rgb{7, 13, 255}));
    EXPECT_EQ(plain.begin, 6u);
    EXPECT_EQ(plain.end, 41u);
    EXPECT_FALSE(plain.unterminated);
    // A "}" in the text before the table, a typed "\\colortbl" and a word processor's theme words.
    const std::string rtf = "{\\rtf1 a\\}b \\\\colortbl{\\*\\colortbl;\\ctextone\\red1\\green2\\blue3;\\red4}x}";
    const ColourTable table = ReadColourTable(rtf);
    ASSERT_EQ(table.colours.size(), 2u);
    EXPECT_EQ(*table.colours[1], (HeaderTables::Rgb{1, 2, 3}));
    EXPECT_TRUE(table.unterminated);
    EXPECT_EQ(rtf.substr(table.begin, table.end - table.begin), "{\\*\\colortbl;\\ctextone\\red1\\green2\\blue3;\\red4}");
    EXPECT_EQ(ReadColourTable("{\\rtf1 \\\\colortbl;\\red1;}").begin, std::string::npos);
}

TEST(RtfHeaderTables, DamagedTablesStayEmptyOrLoseTheirBadEntries)
{
    EXPECT_TRUE(ReadHeaderTables("{\\rtf1{\\fonttbl{\\f0 Arial;}").fonts.empty());  // never closed
    EXPECT_TRUE(ReadHeaderTables("kein RTF").colours.empty());
    const HeaderTables t = ReadHeaderTables(
        "{\\rtf1{\\fonttbl{\\f1 A;}{\\f1 doppelt;}{\\f-3 negativ;}{\\f99999 zu gross;}{ohne Nummer;}"
        "{\\f2\\bin3 x}} binaer;}{\\f4 B;}}}");
    ASSERT_EQ(t.fonts.size(), 2u);
    EXPECT_EQ(t.fonts[0].name, "A");
    EXPECT_EQ(t.fonts[1].number, 4);
}

TEST(RtfHeaderTables, OutputTakesOverTheTemplateAndAddsWhatItLacks)
{
    TemplateOutput output;
    RtfWriter& writer = output.writer;
    CharFormat formula;
    formula.colour = Colour::Formula;
    writer.AddParagraph(Heading2, FormattedText("Titel"));
    writer.AddParagraph(Normal, FormattedText("a = 1", formula).Add("x", CharFormat{.colour = Colour::Text}));
    ASSERT_TRUE(writer.EndDocument());
    const std::string& rtf = writer.Text();

    EXPECT_TRUE(rtfcheck::IsBalanced(rtf, true));
    EXPECT_TRUE(rtfcheck::IsAscii(rtf));
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff5", 0), 0u);
    // The template's fonts as they stand, then Symbol and Courier New under free numbers.
    EXPECT_NE(rtf.find("{\\fonttbl{\\f5\\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}"
                       "{\\f9\\froman\\fcharset0 Gr\\'f6\\'dfe Antiqua{\\*\\falt Times};}"
                       "{\\f0\\froman Times New Roman;}{\\f1\\ftech\\fcharset2 Symbol;}"
                       "{\\f2\\fmodern\\fcharset0 Courier New;}}"),
              std::string::npos);
    // Blue is the template's colour 2; black is added as colour 4.
    EXPECT_NE(rtf.find("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red7\\green13\\blue255;"
                       "\\red0\\green0\\blue0;}"),
              std::string::npos);
    // heading 2 is the template's s7; the headings it lacks get free numbers (2 and 3).
    EXPECT_NE(rtf.find("{\\s2\\keepn\\sb240\\sa120\\b\\f5\\fs28\\sbasedon0\\snext0 heading 1;}"), std::string::npos);
    EXPECT_NE(rtf.find("\\pard\\plain\\s7\\keepn\\sb240\\sa60\\b\\f5\\fs24 {Titel}\\par"), std::string::npos);
    EXPECT_NE(rtf.find("\\pard\\plain\\s0\\sa60\\f5\\fs20 {\\cf2 a = 1}{\\cf4 x}\\par"), std::string::npos);
    // Only the tables: no text or header of the template.
    EXPECT_EQ(rtf.find("Vorlagentext"), std::string::npos);
    EXPECT_EQ(rtf.find("Briefkopf"), std::string::npos);
}

// A document put into an output brings its colours, fonts and styles: an entry the output has (a
// colour of the same values, a font or style of the same kind and name) is the output's, any other
// joins its tables under a free number with the numbers in it translated; a number the document's
// tables lack prints as a reader shows it there, in the default. The tables are written last.
TEST(RtfHeaderTables, ADocumentPutIntoAnOutputBringsItsEntries)
{
    TemplateOutput output;
    RtfWriter& writer = output.writer;
    const std::string page =
        "{\\rtf1\\deff1{\\fonttbl{\\f0 Calibri;}{\\f1 Arial;}}"
        "{\\colortbl ;\\red7\\green13\\blue255;\\red0\\green128\\blue0;}"
        "{\\stylesheet{\\s0 Normal;}{\\s3\\sbasedon0\\cf2\\f0 Formel;}{\\*\\cs4\\cf1 Normal;}}"
        "\\pard\\s3\\f0\\cf1 a = 2\\par\\pard\\f1\\cf2\\ulc2 g\\cs4 h\\cf9\\f7 x\\s8 y\\fs20\\par}";
    writer.AppendNumberedRtf(page, page);
    writer.AddParagraph(Normal, FormattedText("danach"));
    ASSERT_TRUE(writer.EndDocument());
    const std::string& rtf = writer.Text();
    EXPECT_TRUE(rtfcheck::IsBalanced(rtf, true));
    // Calibri joins as f3 (f1, f2 are Symbol and Courier New), green as colour 5, the style Formel as
    // s4 and the page's character style "Normal" as cs5 (the template's Normal is a paragraph
    // style), each with its numbers translated; Arial and the formula colour are the template's.
    EXPECT_NE(rtf.find("{\\f3 Calibri;}}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\red0\\green0\\blue0;\\red0\\green128\\blue0;}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\s4\\sbasedon0\\cf5\\f3 Formel;}{\\*\\cs5\\cf3 Normal;}}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\s4\\f3\\cf3 a = 2\\par\\pard\\f5\\cf5\\ulc5 g\\cs5 h\\cf0\\f5 x\\s0 y\\fs20\\par"),
              std::string::npos)
        << rtf;
    EXPECT_LT(rtf.find("Calibri"), rtf.find("a = 2"));
}

TEST(RtfHeaderTables, StandardTemplateGivesTheTablesOfAnOutputWithoutTemplate)
{
    TempFolder folder;
    Store plain;
    RtfWriter without(&plain);
    ASSERT_TRUE(without.BeginDocument(folder.File("a.rtf"), {}));

    const std::string path = folder.File("Standard Vorlage.rtf");
    std::ofstream(path, std::ios::binary) << StandardTemplate();
    Store withTemplate;
    withTemplate.values["Vorlage"] = path;
    RtfWriter with(&withTemplate);
    ASSERT_TRUE(with.BeginDocument(folder.File("b.rtf"), {}));
    EXPECT_EQ(with.Text(), without.Text());
    EXPECT_TRUE(rtfcheck::IsBalanced(StandardTemplate(), true));
}

// Without the setting the template is "Standard Vorlage.rtf" of the common data folder, the
// built-in tables only when that file is not there. A template that is there (or named) and
// cannot be used gives the built-in tables too, and the print says so at its start; a part printed
// into another output (no head) leaves that to the whole.
TEST(RtfHeaderTables, TheStandardTemplateOfTheCommonDataFolderOrTheBuiltInOneSaidSo)
{
    ScratchEnv env;
    Store plain;
    RtfWriter builtIn(&plain);
    ASSERT_TRUE(builtIn.BeginDocument(env.Path("a.rtf"), {}));
    EXPECT_EQ(ReadOutputTemplate(plain).path, env.Path("suite/Standard Vorlage.rtf"))
        << "without a common data folder, the suite's base folder";

    std::filesystem::create_directories(env.Path("data/qor"));
    const std::string standard = env.Path("data/qor/Standard Vorlage.rtf");
    RtfWriter writer(&plain);
    ASSERT_TRUE(writer.BeginDocument(env.Path("b.rtf"), {}));
    EXPECT_EQ(writer.Text(), builtIn.Text()) << "no file there: the built-in tables, nothing said";

    std::ofstream(standard, std::ios::binary) << kTemplate;
    ASSERT_TRUE(writer.BeginDocument(env.Path("b.rtf"), {}));
    EXPECT_EQ(writer.Text().rfind("{\\rtf1\\ansi\\ansicpg1252\\deff5", 0), 0u) << "the common data folder's template";
    EXPECT_NE(writer.Text().find("Gr\\'f6\\'dfe Antiqua"), std::string::npos);

    const struct
    {
        const char* named;  // the setting "Vorlage", relative to the scratch folder
        const char* content;
        const char* cause;
    } unusable[] = {
        {"", "kein RTF", "(keine RTF-Datei)"},
        // The group opens with another word than \rtf: no RTF document either.
        {"", "{\\rtfx1\\ansi Text}", "(keine RTF-Datei)"},
        {"fehlt.rtf", nullptr, "(Datei oder Ordner nicht vorhanden)"},
        {"data", nullptr, "(keine Datei)"},
        {"data/qor/Standard Vorlage.rtf/Vorlage.rtf", nullptr, "(Datei oder Ordner nicht vorhanden)"},
    };
    for (const auto& u : unusable) {
        SCOPED_TRACE(u.cause);
        plain.values["Vorlage"] = *u.named ? env.Path(u.named) : std::string();
        if (u.content)
            std::ofstream(standard, std::ios::binary) << u.content;
        const OutputTemplate t = ReadOutputTemplate(plain);
        EXPECT_TRUE(t.rtf.empty());
        EXPECT_EQ(t.error, "Die Ausgabevorlage '" + t.path + "' kann nicht gelesen werden " + u.cause +
                               "; die Ausgabe verwendet die eingebaute Vorlage.");
        ASSERT_TRUE(writer.BeginDocument(env.Path("b.rtf"), {}));
        const std::string& text = writer.Text();
        EXPECT_EQ(text.rfind(builtIn.Text(), 0), 0u) << "the built-in tables and head";
        EXPECT_NE(text.find("kann nicht gelesen werden " + std::string(u.cause)), std::string::npos);
        DocumentOptions part;
        part.noLogo = true;
        ASSERT_TRUE(writer.BeginDocument(env.Path("b.rtf"), part));
        EXPECT_EQ(writer.Text().find("kann nicht gelesen"), std::string::npos);
    }
}

}  // namespace
