// The log line and its retry, the folder functions, and programs started with the message on failure.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "platform/os/os_message.h"
#include "platform/os/os_process.h"
#include "services/folders.h"
#include "services/logfile.h"
#include "services/programs.h"
#include "services/scratch.h"

namespace {

TEST(LogFile, StampFormat)
{
    const struct
    {
        QorSystemTime time;
        const char* stamp;
    } cases[] = {
        {{2026, 3, 4, 9, 5, 3, 7}, "[04.03.2026 / 09:05:03:0007]"},
        {{1999, 12, 31, 23, 59, 59, 999}, "[31.12.1999 / 23:59:59:0999]"},
        {{2024, 1, 1, 0, 0, 0, 0}, "[01.01.2024 / 00:00:00:0000]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatLogStamp(c.time), c.stamp);
}

TEST(LogFile, LinesFromTwoWritersFollowEachOther)
{
    ScratchEnv env;
    const std::string path = env.Path("logs/deep/startup.log");  // the folders are made on the way
    CLogFile a(path), b(path);
    ASSERT_TRUE(a.WriteLine("CRegSettings():29"));
    ASSERT_TRUE(b.WriteLine("CMateHandler():110"));
    StringArray lines;
    SplitString(ReadFileText(path), '\n', &lines);
    ASSERT_EQ(lines.size(), 2u);
    // "[dd.mm.yyyy / hh:mm:ss:mmmm] text", in UTC, with digits only under the German locale.
    for (const std::string& line : lines) {
        ASSERT_GE(line.size(), 29u);
        EXPECT_EQ(line[0], '[');
        EXPECT_EQ(line.substr(11, 3), " / ");
        EXPECT_EQ(line.substr(27, 2), "] ");
    }
    EXPECT_EQ(lines[0].substr(29), "CRegSettings():29");
    EXPECT_EQ(lines[1].substr(29), "CMateHandler():110");
    const QorSystemTime now = GetSystemTimeUtc();
    EXPECT_EQ(lines[1].substr(7, 4), IntToString(now.year, 10));
}

// Another writer holds the log: the line waits for it, up to 10 tries 20 ms apart.
class HeldLog
{
public:
    explicit HeldLog(const std::string& path)
    {
        fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        flock(fd_, LOCK_EX);
    }
    ~HeldLog() { Release(); }
    void Release()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

TEST(LogFile, RetriesWhileTheFileIsBusyThenDropsTheLine)
{
    ScratchEnv env;
    const std::string path = env.Path("busy.log");
    {
        HeldLog held(path);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(CLogFile(path).WriteLine("verloren"));
        // Ten tries with a pause after each: the writer gave the other writer its time.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(180));
    }
    EXPECT_EQ(ReadFileText(path), "");

    HeldLog held(path);
    std::thread release([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        held.Release();
    });
    EXPECT_TRUE(CLogFile(path).WriteLine("angekommen"));
    release.join();
    EXPECT_NE(ReadFileText(path).find("] angekommen\n"), std::string::npos);
}

TEST(Folders, SuiteFoldersAndFallbacks)
{
    ScratchEnv env;
    EXPECT_EQ(GetSuiteBaseDir(), env.Path("suite"));
    EXPECT_EQ(GetExeDir(), env.Path("suite/bin"));
    // Without a "qor" folder below the data folder, the data folders are the suite's.
    EXPECT_EQ(GetCommonDataDir(), env.Path("suite"));
    EXPECT_EQ(GetUserDataDir(), env.Path("suite"));
    EXPECT_EQ(GetSiblingProductDir(), env.Path("suite"));
    std::filesystem::create_directories(env.Path("data/qor/kontura"));
    EXPECT_EQ(GetCommonDataDir(), env.Path("data/qor"));
    EXPECT_EQ(GetSiblingProductDir(), env.Path("data/qor/kontura"));
    EXPECT_EQ(GetStartupLogPath(), env.Path("state/qor/startup.log"));
    // A template is the common data folder's when it holds one, else the suite's, also once the
    // common folder exists.
    EXPECT_EQ(FindTemplateFile("Freie Textvorlage.rtf"), env.Path("suite/Vorlagen/Freie Textvorlage.rtf"));
    std::filesystem::create_directories(env.Path("data/qor/Vorlagen/Freie Textvorlage.rtf"));
    EXPECT_EQ(FindTemplateFile("Freie Textvorlage.rtf"), env.Path("suite/Vorlagen/Freie Textvorlage.rtf"))
        << "a folder of that name is no template";
    WriteFileText(env.Path("data/qor/Vorlagen/Eigene.rtf"), "{\\rtf1 }");
    EXPECT_EQ(FindTemplateFile("Eigene.rtf"), env.Path("data/qor/Vorlagen/Eigene.rtf"));
    EXPECT_EQ(GetProgramFilesX86Dir(), "");

    env.Set("TMPDIR", env.Path("tmp-missing"));
    EXPECT_EQ(GetTempDir(), "/tmp");

    const std::string before = GetCurrentDir();
    {
        CSaveCurrentDir keep;
        ASSERT_EQ(chdir("/"), 0);
        EXPECT_EQ(GetCurrentDir(), "/");
    }
    EXPECT_EQ(GetCurrentDir(), before);
}

class ProgramRuns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string bin = env.Path("suite/bin");
        WriteFileText(bin + "/zeichna", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.out\"\nexit 3\n");
        chmod((bin + "/zeichna").c_str(), 0755);
        WriteFileText(bin + "/slow", "#!/bin/sh\nsleep 0.3\nexit 5\n");
        chmod((bin + "/slow").c_str(), 0755);
    }
    ScratchEnv env;
    QorScriptedMessages messages;
};

TEST_F(ProgramRuns, RunAndWaitAnswersTheExitCode)
{
    EXPECT_EQ(RunProgramAndWait({"zeichna.exe", "eine Datei.qvx", "x"}, SW_SHOWNORMAL), 3);
    EXPECT_EQ(ReadFileText(env.Path("suite/bin/zeichna.out")), "eine Datei.qvx|x|");
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ProgramRuns, MissingProgramShowsTheSystemText)
{
    EXPECT_EQ(RunProgramAndWait({"Pelfo.exe", "a.rtf"}, SW_SHOWNORMAL), 0);
    EXPECT_EQ(StartProgram({"Varido.exe"}, SW_SHOWNORMAL), 0);
    EXPECT_EQ(StartProgram({}, SW_SHOWNORMAL), 0);
    ASSERT_EQ(messages.Messages().size(), 3u);
    // The program and the file it was for are named, with the system's reason.
    EXPECT_EQ(messages.Messages()[0].text,
              "Das Programm 'Pelfo.exe' konnte nicht gestartet werden (für 'a.rtf'): " + QorErrorText(ENOENT));
    EXPECT_EQ(messages.Messages()[0].caption, "Programm starten");
    EXPECT_EQ(messages.Messages()[0].type, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(StartProgram({"zeichna"}, SW_SHOWNORMAL), 1);
}

class CountingExec : public CExecProg
{
public:
    using CExecProg::CExecProg;
    void OnWaiting() override { ++waits; }
    void OnEnded() override { ++ended; }
    int waits = 0;
    int ended = 0;
};

TEST_F(ProgramRuns, ExecProgWaitsWithItsHooks)
{
    CountingExec waited({"slow"}, 1, 20);
    EXPECT_EQ(waited.Run(), 1);
    EXPECT_EQ(waited.ended, 1);
    EXPECT_GT(waited.waits, 0);
    EXPECT_EQ(waited.ExitCode(), 5);
    EXPECT_FALSE(waited.HasOpenWindow());

    CountingExec quick({"zeichna"}, 0, 20);
    EXPECT_EQ(quick.Run(), 1);  // a program that ends at once: Run returns once it has ended
    EXPECT_EQ(quick.ended, 0);

    CountingExec missing({"fehlt"}, 1, 20);
    EXPECT_EQ(missing.Run(), 0);
    EXPECT_EQ(messages.Messages().size(), 1u);
}

TEST_F(ProgramRuns, ExecProgWithoutWaitEndsTheProgramWithItself)
{
    WriteFileText(env.Path("suite/bin/forever"), "#!/bin/sh\necho $$ > \"$0.pid\"\nexec sleep 30\n");
    chmod(env.Path("suite/bin/forever").c_str(), 0755);
    auto exec = std::make_unique<CountingExec>(StringArray{"forever"}, 0, 20);
    EXPECT_EQ(exec->Run(), 1);
    EXPECT_TRUE(exec->HasOpenWindow());
    const pid_t pid = StringToInt(ReadFileText(env.Path("suite/bin/forever.pid")));
    ASSERT_GT(pid, 0);
    exec.reset();  // asks the program to end
    EXPECT_NE(kill(pid, 0), 0);  // ended and gone
}

// A hidden program gets no terminal: its error output goes to /dev/null; a normal one keeps the host's.
TEST_F(ProgramRuns, HiddenProgramsGetNoTerminal)
{
    const std::string bin = env.Path("suite/bin");
    WriteFileText(bin + "/where", "#!/bin/sh\nreadlink /proc/$$/fd/2 > \"$0.$1.tmp\"\nmv \"$0.$1.tmp\" \"$0.$1\"\n");
    chmod((bin + "/where").c_str(), 0755);
    EXPECT_EQ(RunProgramAndWait({"where", "versteckt"}, SW_HIDE), 0);
    EXPECT_EQ(ReadFileText(bin + "/where.versteckt"), "/dev/null\n");
    EXPECT_EQ(RunProgramAndWait({"where", "normal"}, SW_SHOWNORMAL), 0);
    EXPECT_NE(ReadFileText(bin + "/where.normal"), "/dev/null\n");

    ASSERT_EQ(StartProgram({"where", "frei"}, SW_HIDE), 1);
    for (int i = 0; i < 200 && !std::filesystem::exists(bin + "/where.frei"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadFileText(bin + "/where.frei"), "/dev/null\n");

    // No window of another program can be told here: the list comes back empty.
    CountingExec exec({"zeichna"}, 1, 20);
    ASSERT_EQ(exec.Run(), 1);
    std::vector<std::uintptr_t> windows = {1, 2};
    EXPECT_EQ(exec.GetWindows(&windows), 0);
    EXPECT_TRUE(windows.empty());
    EXPECT_TRUE(messages.Messages().empty());
}

// A file of the program's or the suite's folder is handed to the desktop's program; a name that
// leads out of the folder opens nothing and says so.
TEST_F(ProgramRuns, OnlyFilesInsideTheFolderAreOpened)
{
    std::vector<std::string> opened;
    const QorDesktopOpener old = QorSetDesktopOpener([&](const std::string& path) {
        opened.push_back(path);
        return 0;
    });
    OpenExeDirFile("Grundlagen.chm");
    OpenSuiteDirFile("help/Lastübernahme Einzelwerte.pdf");
    OpenSuiteDirFile("a..b/..c.pdf");
    EXPECT_EQ(opened, (std::vector<std::string>{env.Path("suite/bin/Grundlagen.chm"),
                                                env.Path("suite/help/Lastübernahme Einzelwerte.pdf"),
                                                env.Path("suite/a..b/..c.pdf")}));
    EXPECT_TRUE(messages.Messages().empty());

    opened.clear();
    for (const char* name : {"../Grundlagen.chm", "help/../../x.pdf", "..", "help\\..\\..\\x.pdf", "/etc/passwd",
                             "\\x.pdf"}) {
        SCOPED_TRACE(name);
        messages.Clear();
        OpenExeDirFile(name);
        OpenSuiteDirFile(name);
        EXPECT_EQ(messages.Messages().size(), 2u);
        for (const QorScriptedMessages::Shown& shown : messages.Messages()) {
            EXPECT_NE(shown.text.find(name), std::string::npos) << shown.text;
            EXPECT_NE(shown.text.find(env.Path("suite")), std::string::npos) << shown.text;
        }
    }
    EXPECT_TRUE(opened.empty());
    QorSetDesktopOpener(old);
}

}  // namespace
