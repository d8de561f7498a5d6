// The settings object: defaults on an empty store, values written by one process read by the next,
// the typed readers' parsing, placeholders, recent projects, the project folder and the failure
// message of a store that cannot be written.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "base/file_error.h"
#include "platform/docstore/qvdom.h"
#include "platform/os/os_message.h"
#include "platform/rtfout/rtf_settings.h"
#include "services/folders.h"
#include "services/regsettings.h"
#include "services/registry.h"
#include "services/scratch.h"

namespace {

const char* const kProduct = "software\\QOR\\Tektra2005";

std::string ReadText(const char* key, const char* name)
{
    CRegistry reg;
    std::string value;
    if (reg.Connect(HKEY_CURRENT_USER) && reg.Open(key) && reg.GetStringValue(name, &value))
        return value;
    return "<missing>";
}

void WriteText(const char* key, const char* name, const std::string& value)
{
    CRegistry reg;
    ASSERT_TRUE(reg.Connect(HKEY_CURRENT_USER));
    ASSERT_TRUE(reg.Create(key));
    ASSERT_TRUE(reg.SetStringValue(name, value));
}

// Run only as a child process of the test below; the step says which half.
TEST(SettingsChild, Step)
{
    const char* step = std::getenv("QOR_TEST_SETTINGS_STEP");
    if (!step)
        GTEST_SKIP() << "runs only as a child process";
    if (std::string(step) == "first") {
        CRegSettings s;
        EXPECT_EQ(s.m_userName, "unbekannt");
        EXPECT_EQ(s.m_userMaterialFile, "user.material.dat");
        EXPECT_EQ(s.m_defaultNorm, "DIN");
        EXPECT_EQ(s.m_projectDir, "");
        EXPECT_EQ(s.m_viewerProgram, GetExeDir() + "/Kolbe");
        EXPECT_EQ(s.m_templatePath, GetCommonDataDir() + "/Standard Vorlage.rtf");
        EXPECT_TRUE(s.m_recentProjects.empty());
        EXPECT_EQ(s.m_mainSplitterPos, 200);
        EXPECT_EQ(s.m_leftSplitterPos, 540);
        EXPECT_EQ(s.m_leftTopSplitterPos, 210);
        EXPECT_EQ(s.m_dispFlags, 127);
        EXPECT_EQ(s.m_posListCol, 31);
        EXPECT_EQ(s.m_showInfoScreen, 1);
        EXPECT_DOUBLE_EQ(s.m_progVersion, 2.42);
        int i = -1;
        double d = -1;
        std::string text;
        s.GetInt("", "bSaveAlways", &i, 0);
        EXPECT_EQ(i, 0);
        s.GetInt("", "rgb3", &i, 0xFFFFFF);
        EXPECT_EQ(i, 0xFFFFFF);
        s.GetDouble("", "factor", &d, 1.5);
        EXPECT_EQ(d, 1.5);
        s.GetString("iPRA", "qorMacroFile", &text, "/suite/VBScriptQOR.bas");
        EXPECT_EQ(text, "/suite/VBScriptQOR.bas");
        s.GetString("LING", "QOR Eingabe", &text, "deutsch", "software\\QOR");
        EXPECT_EQ(text, "deutsch");

        EXPECT_TRUE(s.SetInt("", "bSaveAlways", 1));
        EXPECT_TRUE(s.SetInt("iPRA", "iZoom", -4));
        EXPECT_TRUE(s.SetDouble("", "factor", 0.1 + 0.2));
        EXPECT_TRUE(s.SetString("iPRA", "qorMacroFile", "/makros/Größe.bas"));
        EXPECT_TRUE(s.SetString("LING", "QOR Eingabe", "english", "software\\QOR"));
        s.m_userName = "Jörg";
        s.m_projectDir = "/projekte";
        s.m_defaultNorm = "EC";
        s.AddRecentProject("/projekte/b");
        s.AddRecentProject("/projekte/a");
        s.m_mainWinRect[2] = 1024;
        s.m_leftTopSplitterPos = 300;
        s.m_customer[0] = "Ingenieurbüro Muster";
        s.m_templatePath = "/vorlagen/eigene.rtf";
        s.m_saveFlag = 1;  // the destructor writes the fixed group
    } else {
        CRegSettings s;
        EXPECT_EQ(s.m_userName, "Jörg");
        EXPECT_EQ(s.m_projectDir, "/projekte");
        EXPECT_EQ(s.m_defaultNorm, "EC");
        EXPECT_EQ(s.m_recentProjects, (StringArray{"/projekte/a", "/projekte/b"}));
        EXPECT_EQ(s.m_mainWinRect[2], 1024);
        EXPECT_EQ(s.m_leftTopSplitterPos, 300);
        EXPECT_EQ(s.m_customer[0], "Ingenieurbüro Muster");
        EXPECT_EQ(s.m_templatePath, "/vorlagen/eigene.rtf");
        int i = 0;
        double d = 0;
        std::string text;
        s.GetInt("", "bSaveAlways", &i, 0);
        EXPECT_EQ(i, 1);
        s.GetInt("iPRA", "iZoom", &i, 9);
        EXPECT_EQ(i, -4);
        s.GetDouble("", "factor", &d, 0);
        EXPECT_EQ(d, 0.1 + 0.2);  // bit for bit
        s.GetString("iPRA", "qorMacroFile", &text, "");
        EXPECT_EQ(text, "/makros/Größe.bas");
        s.GetString("LING", "QOR Eingabe", &text, "deutsch", "software\\QOR");
        EXPECT_EQ(text, "english");
    }
}

class Settings : public ::testing::Test
{
protected:
    ScratchEnv env;
};

TEST_F(Settings, DefaultsOnAnEmptyStoreAndWrittenValuesAfterARestart)
{
    ASSERT_EQ(RunSelf("SettingsChild.Step", {"QOR_TEST_SETTINGS_STEP=first"}), 0);
    ASSERT_EQ(RunSelf("SettingsChild.Step", {"QOR_TEST_SETTINGS_STEP=restart"}), 0);
}

TEST_F(Settings, EmptyStoreGetsBothKeysAndTheStartupLog)
{
    {
        CRegSettings s;
    }
    CRegistry reg;
    ASSERT_TRUE(reg.Connect(HKEY_CURRENT_USER));
    ASSERT_TRUE(reg.Open(kLauncherKey));
    EXPECT_EQ(reg.GetNumberOfValues(), 0u);
    ASSERT_TRUE(reg.Open(kProduct));
    EXPECT_EQ(reg.GetNumberOfValues(), 1u);
    EXPECT_EQ(ReadText(kProduct, "bLeftSplitterVertical"), "0");

    const std::string log = ReadFileText(env.Path("state/qor/startup.log"));
    StringArray lines;
    SplitString(log, '\n', &lines);
    ASSERT_EQ(lines.size(), 5u) << log;
    const char* const expected[] = {"CRegSettings():29", "CRegSettings():50", "CRegSettings():66",
                                    "CRegSettings():86", "CRegSettings():121"};
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(lines[i].size(), 29u + std::strlen(expected[i])) << lines[i];
        EXPECT_EQ(lines[i].substr(29), expected[i]);
        EXPECT_EQ(lines[i][0], '[');
    }
}

TEST_F(Settings, FixedGroupRules)
{
    WriteText(kLauncherKey, "defaultNorm", "");
    {
        CRegistry reg;
        reg.Connect(HKEY_CURRENT_USER);
        reg.Create(kProduct);
        reg.SetDWordValue("mainSplitterPos", 300);
        reg.SetDWordValue("leftSplitterPos", 600);
    }
    CRegSettings s;
    EXPECT_EQ(s.m_defaultNorm, "DIN");
    EXPECT_EQ(s.m_mainSplitterPos, 200);  // without "leftTopSplitterPos" the three go back together
    EXPECT_EQ(s.m_leftSplitterPos, 540);

    {
        CRegistry reg;
        reg.Connect(HKEY_CURRENT_USER);
        reg.Open(kProduct);
        reg.SetDWordValue("leftTopSplitterPos", 250);
    }
    WriteText(kProduct, "bShowInfoScreen", "5");
    CRegSettings again;
    EXPECT_EQ(again.m_mainSplitterPos, 300);
    EXPECT_EQ(again.m_leftTopSplitterPos, 250);
    EXPECT_EQ(again.m_showInfoScreen, 1);
}

TEST_F(Settings, ProgramVersionFromThePluginDescription)
{
    const std::string pi = env.Path("suite/pi/Kontoro.pi");
    std::filesystem::create_directories(env.Path("suite/pi"));
    const QVDOM_HDOC doc = QVDOM_CreateDoc(pi.c_str());
    QVDOM_SetDouble(QVDOM_GetRootElement(doc), "progVersion", 3.05);
    ASSERT_EQ(QVDOM_SaveDoc(doc), 1);
    QVDOM_CloseDoc(doc);
    CRegSettings s;
    EXPECT_EQ(s.m_progVersion, 3.05);
}

TEST_F(Settings, TypedReadersParseTheLeadingNumber)
{
    CRegSettings s;
    const struct
    {
        const char* text;
        int asInt;
        double asDouble;
    } cases[] = {
        {"12abc", 12, 12.0}, {"  -7", -7, -7.0}, {"2.5", 2, 2.5},   {"2,5", 2, 2.5},
        {"abc", 99, 99.0},   {"", 99, 99.0},     {"+3", 3, 3.0},    {"1e3", 1, 1000.0},
        {"99999999999", 2147483647, 99999999999.0},
    };
    for (const auto& c : cases) {
        WriteText(kProduct, "v", c.text);
        int i = 0;
        double d = 0;
        s.GetInt("", "v", &i, 99);
        s.GetDouble("", "v", &d, 99.0);
        EXPECT_EQ(i, c.asInt) << c.text;
        EXPECT_EQ(d, c.asDouble) << c.text;
    }
    // The subkey is a key of its own directly below the product key.
    s.SetInt("iPRA", "symbolH", 3);
    EXPECT_EQ(ReadText("software\\QOR\\Tektra2005\\iPRA", "symbolH"), "3");
    EXPECT_EQ(ReadText(kProduct, "symbolH"), "<missing>");
}

TEST_F(Settings, ExpandsTheFirstRegistryReference)
{
    WriteFileText(env.Path("machine/registry.xml"),
                  "<registry><key name=\"software\"><key name=\"a\"><key name=\"b\">"
                  "<value name=\"val\" type=\"REG_SZ\" text=\"/opt/qor/prog\"/></key></key></key></registry>");
    WriteText("software\\QOR\\x", "dir", "/home/u");
    CRegSettings s;
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"[$HLM\\software\\a\\b\\val]/bin/zeichna", "/opt/qor/prog/bin/zeichna"},
        {"pre [$HCU\\software\\QOR\\x\\dir] post", "pre /home/u post"},
        {"[$software\\QOR\\x\\dir] and [$software\\QOR\\x\\dir]", "/home/u and /home/u"},
        {"[$software\\QOR\\x\\missing]", ""},
        {"no reference", "no reference"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        s.ExpandRegPlaceholder(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST_F(Settings, RecentProjectsAndProjectPaths)
{
    CRegSettings s;
    s.m_recentProjects = {"/daten/p", "/daten/Q"};
    s.AddRecentProject("/DATEN/P");
    StringArray list;
    EXPECT_EQ(s.GetRecentProjects(&list), 2);
    EXPECT_EQ(list, (StringArray{"/DATEN/P", "/daten/Q"}));

    s.m_projectDir = "/Projekte";
    std::string path = "pos1.qvx";
    s.MakeProjectPath(path);
    EXPECT_EQ(path, "/Projekte/pos1.qvx");
    s.MakeProjectPath(path);
    EXPECT_EQ(path, "/Projekte/pos1.qvx");
    s.m_projectDir = "/Projekte/";
    path = "/projekte/Haus/pos1.qvx";
    EXPECT_TRUE(s.StripProjectDir(path));
    EXPECT_EQ(path, "Haus/pos1.qvx");
    path = "/anderswo/pos1.qvx";
    EXPECT_FALSE(s.StripProjectDir(path));
}

TEST_F(Settings, ChoosesTheProjectFolder)
{
    std::filesystem::create_directories(env.Path("proj"));
    CRegSettings s;
    s.m_projectDir = env.Path("proj");
    EXPECT_EQ(s.ChooseProjectDir(), env.Path("proj"));

    std::string prompt;
    CRegSettings::SetFolderBrowser([&](const std::string& p, std::string* folder) {
        prompt = p;
        *folder = "/gewählt";
        return true;
    });
    s.m_projectDir = env.Path("gone");
    EXPECT_EQ(s.ChooseProjectDir(), "/gewählt");
    EXPECT_EQ(prompt, "Wählen Sie bitte das Verzeichnis, unter dem Ihre Projekte abgelegt werden sollen");

    CRegSettings::SetFolderBrowser([](const std::string&, std::string*) { return false; });
    s.m_projectDir.clear();
    EXPECT_EQ(s.ChooseProjectDir(), GetCommonDocumentsDir());

    WriteFileText(env.Path("machine/registry.xml"),
                  "<registry><key name=\"software\"><key name=\"QOR\"><key name=\"Kickbay\"><value name=\"ProjectDir\" "
                  "type=\"REG_SZ\" text=\"" + env.Path("proj") + "\"/></key></key></key></registry>");
    s.m_projectDir.clear();
    EXPECT_EQ(s.ChooseProjectDir(), env.Path("proj"));
    EXPECT_EQ(s.m_projectDir, env.Path("proj"));
    CRegSettings::SetFolderBrowser(nullptr);
}

// Runs fn in a child process, as nobody when asked and running as root (who writes whatever the
// permissions say), and answers what it answered; nullopt when the child could not drop root's rights.
std::optional<std::string> InChild(const std::function<std::string()>& fn, bool asNobody)
{
    int out[2];
    if (pipe(out) != 0)
        return std::string("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        if (asNobody && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(1);
        const std::string answer = fn();
        (void)!write(out[1], answer.data(), answer.size());
        _exit(0);
    }
    close(out[1]);
    std::string answer;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        answer.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return answer;
}

// A settings file that cannot be written is told with its name and the system's reason, once for
// that cause however many settings fail for it (a dialog writes several); nothing stored is lost,
// and a cause met again after a setting was written is told again.
TEST_F(Settings, AnUnwritableSettingsFileIsToldOnceWithItsReason)
{
    const std::string store = QorRegUserStorePath(), folder = env.Path("config/qor");
    const std::string lead = "Fehler beim Schreiben des Registry-Werts 'iZoom' in 'software\\QOR\\Tektra2005\\iPRA': "
                             "die Einstellungsdatei '" + store + "' kann nicht geschrieben werden (";
    const std::string rest = "). Solange das so bleibt, werden auch andere Einstellungen nicht gespeichert; das wird "
                             "nicht noch einmal gemeldet.";
    CRegSettings s;
    const struct
    {
        const char* what;
        std::function<void()> spoil, mend;
        std::string told;
        bool asNobody;
    } cases[] = {
        {"a folder in place of the settings file",
         [&] { std::filesystem::rename(store, store + ".weg"), std::filesystem::create_directory(store); },
         [&] { std::filesystem::remove(store), std::filesystem::rename(store + ".weg", store); },
         FileErrorCause(EISDIR, store), false},
        {"a folder in place of its lock file",
         [&] { std::filesystem::remove(store + ".lock"), std::filesystem::create_directory(store + ".lock"); },
         [&] { std::filesystem::remove(store + ".lock"); }, "'" + store + ".lock': " + FileErrorCause(EISDIR, store),
         false},
        // The folder and its files are the user's own, as a user's settings folder is.
        {"the settings folder write-protected",
         [&] {
             chmod(env.Dir().c_str(), 0755), chmod(env.Path("config").c_str(), 0755);
             for (const std::string& f : {folder, store, store + ".lock"})
                 (void)!chown(f.c_str(), 65534, 65534);
             chmod(folder.c_str(), 0555);
         },
         [&] { chmod(folder.c_str(), 0700); }, "Keine Berechtigung", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(s.SetInt("", "bSaveAlways", 1));
        c.spoil();
        const std::optional<std::string> told = InChild(
            [&] {
                QorScriptedMessages messages;
                std::string said = s.SetInt("iPRA", "iZoom", 4) ? "written\n" : "";
                said += s.SetInt("", "bSaveAlways", 0) ? "written\n" : "";
                for (const auto& m : messages.Messages())
                    said += m.caption + ": " + m.text + "\n";
                return said;
            },
            c.asNobody);
        c.mend();
        if (!told)
            GTEST_SKIP() << "running as root and cannot become nobody, who would be refused";
        EXPECT_EQ(*told, "Einstellungen speichern: " + lead + c.told + rest + "\n");
        int value = 0;
        s.GetInt("", "bSaveAlways", &value, 0);
        EXPECT_EQ(value, 1);
    }

    // Told again once a setting was written in between.
    const auto lockAFolder = [&] { std::filesystem::remove(store + ".lock"), std::filesystem::create_directory(store + ".lock"); };
    for (int again = 0; again < 2; ++again) {
        ASSERT_TRUE(s.SetInt("", "bSaveAlways", 1));
        lockAFolder();
        QorScriptedMessages messages;
        EXPECT_FALSE(s.SetInt("iPRA", "iZoom", 4));
        EXPECT_EQ(messages.Messages().size(), 1u);
        std::filesystem::remove(store + ".lock");
    }
}

// A damaged settings file (here a value named twice) does not drop every setting without a word:
// the others are read, and the user is told once.
TEST_F(Settings, ADamagedSettingsFileIsToldOnceAndTheRestIsRead)
{
    CRegSettings s;
    ASSERT_TRUE(s.SetInt("", "biPRA", 1));
    ASSERT_TRUE(s.SetInt("", "bSaveAlways", 1));
    std::string file = ReadFileText(QorRegUserStorePath());
    const size_t at = file.find("<value name=\"bSaveAlways\"");
    ASSERT_NE(at, std::string::npos);
    file.insert(at, "<value name=\"bsavealways\" type=\"REG_SZ\" text=\"1\"/>");
    WriteFileText(QorRegUserStorePath(), file);
    QorScriptedMessages messages;
    int value = 0;
    s.GetInt("", "biPRA", &value, 0);
    EXPECT_EQ(value, 1);
    s.GetInt("", "bSaveAlways", &value, 0);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind("Die Einstellungsdatei ist beschädigt oder nicht lesbar ('" +
                                                    QorRegUserStorePath() + "': value 'bSaveAlways' appears twice).",
                                                0),
              0u)
        << messages.Messages()[0].text;
    EXPECT_EQ(messages.Messages()[0].caption, "Einstellungen lesen");
}

TEST_F(Settings, SupportInformation)
{
    WriteFileText(env.Path("suite/pi/a.pi"), "12345");
    WriteText(kLauncherKey, "userProfil", "/profile/user.qzw");
    CRegSettings s;
    rtfout::SetNamedSetting(rtfout::DefaultSettingsStore(), "Vorlage", "/v/vorlage.rtf");
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::create_directories(env.Path("support"));
    std::filesystem::current_path(env.Path("support"));
    QorScriptedMessages messages;
    StringArray files;
    s.CollectSupportInfo(&files);
    std::filesystem::current_path(cwd);

    EXPECT_EQ(files, (StringArray{"/v/vorlage.rtf", "user.material.dat", "/profile/user.qzw", "currentUser.reg",
                                  "version.dat"}));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].type, MB_OK | MB_ICONINFORMATION);
    const std::string reg = ReadFileText(env.Path("support/currentUser.reg"));
    EXPECT_EQ(reg.rfind("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\software\\QOR]", 0), 0u)
        << reg;
    const std::string listing = ReadFileText(env.Path("support/version.dat"));
    EXPECT_NE(listing.find(env.Path("suite/pi") + "\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("    5 a.pi\n"), std::string::npos) << listing;

    s.SetInt("", "bAddInfo", 0);
    files.clear();
    s.CollectSupportInfo(&files);
    EXPECT_EQ(files.size(), 3u);
}

}  // namespace
