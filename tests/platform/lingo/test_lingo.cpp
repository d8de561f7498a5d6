// Localisation: the German source text unless a catalogue of the chosen language translates it;
// catalogue lines with their escapes; dialogs translated in place.
#include <QDialog>
#include <QGroupBox>
#include <QLocale>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/lingo/lingo.h"
#include "platform/lingo/lingo_catalogue.h"
#include "platform/registry/qor_registry.h"
#include "services/scratch.h"

namespace {

const char* const kApp = "QOR Eingabe";

void SetLanguage(const std::string& language)
{
    ASSERT_EQ(QorRegCreateKey(HKEY_CURRENT_USER, "software\\QOR\\LING", "", nullptr), 0);
    std::string data = language;
    data.push_back('\0');
    ASSERT_EQ(QorRegSetValue(HKEY_CURRENT_USER, "software\\QOR\\LING", "QOR Eingabe", REG_SZ, data.data(), data.size()),
              0);
}

TEST(LingoCatalogue, LinesAndEscapes)
{
    const LingCatalogue c = LingParseCatalogue(
        "\xEF\xBB\xBF; comment\r\n"
        "[LastDlg]\r\n"
        "Schneelast=Snow load\r\n"
        "a\\=b=a equals b\n"
        "Zeile 1\\nZeile 2=Line 1\\nLine 2\n"
        "Texthöhe um =Text height by \n"
        "C:\\\\pfad=path \\x\n"
        "no equals sign\n"
        "=empty source\n"
        "[lastdlg]\n"
        "Wind=Wind!\n"
        "# another comment\n"
        "[Broken\n"
        "Lost=lost\n");
    const struct
    {
        const char* section;
        const char* text;
        const char* expected;  // null: not translated
    } cases[] = {
        {"LastDlg", "Schneelast", "Snow load"},
        {"LASTDLG", "Schneelast", "Snow load"},
        {"LastDlg", "a=b", "a equals b"},
        {"LastDlg", "Zeile 1\nZeile 2", "Line 1\nLine 2"},
        {"LastDlg", "Texthöhe um ", "Text height by "},
        {"LastDlg", "C:\\pfad", "path \\x"},
        {"LastDlg", "Wind", "Wind!"},
        {"LastDlg", "schneelast", nullptr},
        {"LastDlg", "no equals sign", nullptr},
        {"LastDlg", "", nullptr},
        {"Other", "Schneelast", nullptr},
        {"Broken", "Lost", nullptr},
    };
    for (const auto& c2 : cases) {
        const std::string* found = LingFind(c, c2.section, c2.text);
        if (c2.expected) {
            ASSERT_NE(found, nullptr) << c2.text;
            EXPECT_EQ(*found, c2.expected);
        } else {
            EXPECT_EQ(found, nullptr) << c2.text;
        }
    }
}

class Lingo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteFileText(env.Path("suite/lang/english/tektra_i_last.ini"),
                      "[LastDlg]\nSchneelast=Snow load\nWindlast %s=Wind load %s\nLasten=Loads\n"
                      "Ausgabe=Output\nDach=Roof\n");
    }
    ScratchEnv env;
};

TEST_F(Lingo, GermanSourceTextUnlessTranslated)
{
    // Without a language setting: German, so the source text.
    EXPECT_EQ(LingInterfaceLanguage(), "deutsch");
    EXPECT_STREQ(LING_Translate(kApp, "tektra_i_last", "LastDlg", "Schneelast"), "Schneelast");
    SetLanguage("english");
    EXPECT_EQ(LingInterfaceLanguage(), "english");
    EXPECT_STREQ(LING_Translate(kApp, "tektra_i_last", "LastDlg", "Schneelast"), "Snow load");
    EXPECT_STREQ(LING_Translate(kApp, "tektra_i_last", "LastDlg", "Windlast %s"), "Wind load %s");
    EXPECT_STREQ(LING_Translate(kApp, "tektra_i_last", "LastDlg", "Unbekannt"), "Unbekannt");
    EXPECT_STREQ(LING_Translate(kApp, "tektra_i_common", "LastDlg", "Schneelast"), "Schneelast");
    EXPECT_STREQ(LING_Translate(kApp, nullptr, nullptr, nullptr), "");
    EXPECT_EQ(LingTranslate(kApp, "tektra_i_last", "LastDlg", "Schneelast"), "Snow load");

    // A catalogue edited while the program runs is read again.
    WriteFileText(env.Path("suite/lang/english/tektra_i_last.ini"), "[LastDlg]\nSchneelast=Snow loads, revised\n");
    EXPECT_STREQ(LING_Translate(kApp, "tektra_i_last", "LastDlg", "Schneelast"), "Snow loads, revised");
}

TEST_F(Lingo, NamesThatAreNotPlainNamesAreNeverPaths)
{
    WriteFileText(env.Path("outside.ini"), "[LastDlg]\nSchneelast=from outside\n");
    WriteFileText(env.Path("suite/lang/english/.hidden.ini"), "[LastDlg]\nSchneelast=hidden\n");
    SetLanguage("../..");
    EXPECT_STREQ(LING_Translate(kApp, "outside", "LastDlg", "Schneelast"), "Schneelast");
    SetLanguage("english");
    EXPECT_STREQ(LING_Translate(kApp, "../../../outside", "LastDlg", "Schneelast"), "Schneelast");
    EXPECT_STREQ(LING_Translate(kApp, ".hidden", "LastDlg", "Schneelast"), "Schneelast");
}

TEST_F(Lingo, SeveralAnswersStayValidTogether)
{
    SetLanguage("english");
    const char* a = LING_Translate(kApp, "tektra_i_last", "LastDlg", "Schneelast");
    const char* b = LING_Translate(kApp, "tektra_i_last", "LastDlg", "Lasten");
    const char* c = LING_Translate(kApp, "tektra_i_last", "LastDlg", "frei");
    EXPECT_STREQ(a, "Snow load");
    EXPECT_STREQ(b, "Loads");
    EXPECT_STREQ(c, "frei");
}

TEST_F(Lingo, DialogTranslatedInPlace)
{
    SetLanguage("english");
    QDialog dialog;
    dialog.setWindowTitle("Lasten");
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel("Schneelast");
    auto* untouched = new QLabel("Bleibt");
    auto* button = new QPushButton("Ausgabe");
    auto* group = new QGroupBox("Dach");
    auto* tabs = new QTabWidget;
    tabs->addTab(new QWidget, "Lasten");
    tabs->addTab(new QWidget, "Sonst");
    auto* strip = new QTabBar;
    strip->addTab("Dach");
    for (QWidget* w : std::initializer_list<QWidget*>{label, untouched, button, group, tabs, strip})
        layout->addWidget(w);
    EXPECT_EQ(LING_HWNDTranslate(kApp, "tektra_i_last", "LastDlg", &dialog), 6);
    EXPECT_EQ(strip->tabText(0), "Roof");
    EXPECT_EQ(dialog.windowTitle(), "Loads");
    EXPECT_EQ(label->text(), "Snow load");
    EXPECT_EQ(untouched->text(), "Bleibt");
    EXPECT_EQ(button->text(), "Output");
    EXPECT_EQ(group->title(), "Roof");
    EXPECT_EQ(tabs->tabText(0), "Loads");
    EXPECT_EQ(tabs->tabText(1), "Sonst");
    EXPECT_EQ(LING_HWNDTranslate(kApp, "tektra_i_last", "LastDlg", nullptr), 0);
}

}  // namespace

// Dialogs and formula pages write numbers with the separator the user's locale names, and read back
// a point or a comma only: a locale with another mark gets a point.
TEST(UsersDecimalSeparator, CommaOrPointAsTheDefaultLocaleSays)
{
    const QLocale before;
    for (const auto& [locale, separator] : std::vector<std::pair<QLocale, char>>{
             {QLocale(QLocale::German, QLocale::Germany), ','},
             {QLocale::c(), '.'},
             {QLocale(QLocale::English, QLocale::UnitedKingdom), '.'},
             {QLocale(QLocale::Arabic, QLocale::Egypt), '.'}}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(UsersDecimalSeparator(), separator) << locale.name().toStdString();
    }
    QLocale::setDefault(before);
}
