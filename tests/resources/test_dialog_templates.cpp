#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "resources/dialog_template.h"
#include "resources/string_table.h"

namespace {

std::string Header(const std::string& body)
{
    return "dialog 900\ncaption \"Prüfung\"\nsize 100 50\n" + body;
}

TEST(DialogTemplates, EveryTemplateOfTheFolderLoadsAndKeepsTheLayoutRules)
{
    EXPECT_TRUE(DialogTemplateErrors().empty()) << DialogTemplateErrors().front();
    const char* source = std::getenv("QOR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::set<std::string> onDisk;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(source) / "resources/dialogs"))
        if (entry.path().extension() == ".dlg")
            onDisk.insert(entry.path().filename().string());
    std::set<std::string> loaded;
    for (const DlgTemplate& t : BuiltInDialogTemplates()) {
        loaded.insert(t.name);
        for (const std::string& fault : CheckDialogTemplate(t))
            ADD_FAILURE() << fault;
    }
    EXPECT_EQ(loaded, onDisk);
    EXPECT_FALSE(loaded.empty());
}

TEST(DialogTemplates, FormatReadsEveryPart)
{
    DlgTemplate t;
    std::string error;
    ASSERT_TRUE(ParseDialogTemplate("t.dlg",
                                    "# comment\n"
                                    "dialog 517\r\n"
                                    "caption \"Allgemeine \\\"Einstellungen\\\"\"\n"
                                    "font 9 \"Liberation Serif\"\n"
                                    "size 262 82\n"
                                    "style resizable\n"
                                    "label -1 \"Zeile 1\\nZeile 2\" 7 9 72 16 wrap # trailing comment\n"
                                    "edit 11072 \"\" 82 25 40 14 number\n"
                                    "spin 11073 \"\" 122 25 10 14 buddy=11072\n"
                                    "custom 100 \"\" 7 40 40 14 kind=CQORTabCtrl\n",
                                    &t, &error))
        << error;
    EXPECT_EQ(t.id, 517);
    EXPECT_EQ(t.caption, "Allgemeine \"Einstellungen\"");
    EXPECT_EQ(t.fontSize, 9);
    EXPECT_EQ(t.fontFace, "Liberation Serif");
    EXPECT_EQ(t.width, 262);
    EXPECT_TRUE(t.HasStyle("resizable"));
    ASSERT_EQ(t.controls.size(), 4u);
    EXPECT_EQ(t.controls[0].text, "Zeile 1\nZeile 2");
    EXPECT_TRUE(t.controls[0].HasFlag("wrap"));
    EXPECT_EQ(t.controls[0].line, 7);
    EXPECT_EQ(t.controls[1].rect.x, 82);
    EXPECT_EQ(t.controls[1].rect.h, 14);
    EXPECT_EQ(t.controls[2].Attribute("buddy"), "11072");
    EXPECT_EQ(t.controls[3].cls, DlgClass::Custom);
    EXPECT_EQ(t.FindControl(11073)->cls, DlgClass::Spin);
    EXPECT_EQ(t.FindControl(-1), nullptr);
    EXPECT_TRUE(CheckDialogTemplate(t).empty());

    ASSERT_TRUE(ParseDialogTemplate("n.dlg", "dialog BrowseForFolder\nsize 10 10\n", &t, &error)) << error;
    EXPECT_EQ(t.id, 0);
    EXPECT_EQ(t.key, "BrowseForFolder");
}

TEST(DialogTemplates, FaultsAreErrorsAtLoadNamingTheTemplateAndLine)
{
    struct Case
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"label -1 \"a\" 1 1 10 8\nslider 5 \"\" 1 20 10 8\n", "mein.dlg:5: unknown control class \"slider\""},
        {"edit 7 \"\" 1 1 10 8\nbutton 7 \"OK\" 1 20 10 8\n", "mein.dlg:5: control id 7 is used twice"},
        {"label -1 \"offen 1 1 10 8\n", "mein.dlg:4: text without closing quote"},
        {"label -1 \"a\" 1 1 10\n", "mein.dlg:4: a control needs"},
        {"label -1 a 1 1 10 8\n", "mein.dlg:4: a control needs"},
        {"label x \"a\" 1 1 10 8\n", "mein.dlg:4: bad control id"},
        {"label -2 \"a\" 1 1 10 8\n", "mein.dlg:4: bad control id"},
        {"label -1 \"a\" 1 1 1O 8\n", "mein.dlg:4: bad number"},
        {"label -1 \"a\" 1 1 10 8 fett\n", "mein.dlg:4: unknown flag \"fett\""},
        {"label -1 \"a\" 1 1 10 8 farbe=rot\n", "mein.dlg:4: unknown attribute \"farbe\""},
        {"custom 3 \"\" 1 1 10 8\n", "mein.dlg:4: a custom control needs kind"},
        {"style schwebend\n", "mein.dlg:4: unknown style"},
        {"dialog 901\n", "mein.dlg:4: one dialog per template"},
    };
    for (const Case& c : cases) {
        DlgTemplate t;
        std::string error;
        EXPECT_FALSE(ParseDialogTemplate("mein.dlg", Header(c.text), &t, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    DlgTemplate t;
    std::string error;
    EXPECT_FALSE(ParseDialogTemplate("leer.dlg", "caption \"x\"\n", &t, &error));
    EXPECT_EQ(error, "leer.dlg:1: the template must start with \"dialog <id>\"");
    EXPECT_FALSE(ParseDialogTemplate("ohne.dlg", "dialog 3\n", &t, &error));
    EXPECT_EQ(error.rfind("ohne.dlg:1: no size line", 0), 0u) << error;
    EXPECT_FALSE(ParseDialogTemplate("null.dlg", "dialog 0\nsize 1 1\n", &t, &error));
}

TEST(DialogTemplates, CheckFindsOverlapsAndControlsOutsideTheDialog)
{
    struct Case
    {
        const char* body;
        size_t faults;
        const char* first;
    } cases[] = {
        {"edit 1 \"\" 5 5 20 10\nedit 2 \"\" 24 5 20 10\n", 1, "chk.dlg:4: edit 1 overlaps edit 2 (line 5)"},
        {"edit 1 \"\" 5 5 20 10\nedit 2 \"\" 25 5 20 10\n", 0, ""},  // touching is not overlapping
        {"groupbox -1 \"Dach\" 2 2 90 40\nedit 1 \"\" 5 12 20 10\nedit 2 \"\" 30 12 20 10\n", 0, ""},
        {"frame -1 \"\" 2 2 90 40\nlabel -1 \"x\" 5 5 20 10\n", 0, ""},
        {"edit 1 \"\" 5 5 20 10\nlabel -1 \"x\" 10 5 20 10 overlap\n", 0, ""},
        {"edit 1 \"\" 90 5 20 10\n", 1, "chk.dlg:4: edit 1 lies outside the dialog"},
        {"edit 1 \"\" -1 5 20 10\n", 1, "chk.dlg:4: edit 1 lies outside the dialog"},
        {"edit 1 \"\" 5 45 20 10\n", 1, "chk.dlg:4: edit 1 lies outside the dialog"},
        {"edit 1 \"\" 5 5 0 10\n", 1, "chk.dlg:4: edit 1 has no area"},
        {"spin 1 \"\" 5 5 10 10 buddy=2\nbutton 2 \"x\" 20 5 20 10\n", 1, "chk.dlg:4: spin 1 names no edit"},
        {"spin 1 \"\" 5 5 10 10\n", 1, "chk.dlg:4: spin 1 names no edit"},
    };
    for (const Case& c : cases) {
        DlgTemplate t;
        std::string error;
        ASSERT_TRUE(ParseDialogTemplate("chk.dlg", Header(c.body), &t, &error)) << error;
        const auto faults = CheckDialogTemplate(t);
        ASSERT_EQ(faults.size(), c.faults) << c.body << (faults.empty() ? "" : faults.front());
        if (c.faults) {
            EXPECT_EQ(faults.front().rfind(c.first, 0), 0u) << faults.front();
        }
    }
}

TEST(DialogTemplates, BuiltInTemplatesAreFoundByNumberOrName)
{
    ASSERT_NE(FindDialogTemplate(517), nullptr);
    EXPECT_EQ(FindDialogTemplate(517)->caption, "Allgemeine Einstellungen");
    EXPECT_NE(FindDialogTemplate("BrowseForFolder"), nullptr);
    EXPECT_EQ(FindDialogTemplate("517"), FindDialogTemplate(517));
    EXPECT_EQ(FindDialogTemplate(0), nullptr);
    EXPECT_EQ(FindDialogTemplate(99999), nullptr);
}

TEST(StringTable, NumberedTextsComeFromTheTableFile)
{
    ASSERT_NE(FindResourceString(40051), nullptr);
    EXPECT_STREQ(FindResourceString(40051), "Berechne aktuelles Dokument");
    // The progress dialog's default caption has no entry.
    EXPECT_EQ(FindResourceString(505), nullptr);
}

}  // namespace
