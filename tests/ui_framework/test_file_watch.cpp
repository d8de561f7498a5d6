// A view that shows a file learns when the file on disk is no longer the one it shows: written in
// place, replaced by a rename, removed, made anew. A burst of changes is told once; a view that
// cannot show it now is asked again.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/follow_wait.h"
#include "services/scratch.h"
#include "ui_framework/file_watch.h"

namespace {

namespace fs = std::filesystem;

TEST(FileWatchTest, TellsEachChangeOfTheFileShownOnce)
{
    ScratchEnv env;
    const std::string file = env.Path("Pos 1.rtf");
    std::ofstream(file) << "gezeigt";
    int told = 0;
    bool canShow = true;
    QObject owner;
    FileWatch* watch = nullptr;
    watch = new FileWatch(&owner, [&] {
        if (!canShow)
            return false;
        ++told;
        watch->Watch(file);
        return true;
    });
    watch->Watch(file);
    const auto toldAfter = [&](int expected) { return QTest::qWaitFor([&] { return told == expected; }, kFollowMs); };

    // Renamed over it, and another file of the folder written meanwhile: one change of the file.
    std::ofstream(file + ".neu") << "von einem anderen Programm";
    fs::rename(file + ".neu", file);
    std::ofstream(env.Path("anderes.qvx")) << "daneben";
    EXPECT_TRUE(toldAfter(1));
    QTest::qWait(200);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(watch->OtherThanShown());

    // Written in place, while the view cannot show it: asked again until it can.
    canShow = false;
    std::ofstream(file, std::ios::app) << ", ergänzt";
    QTest::qWait(200);
    EXPECT_TRUE(watch->OtherThanShown());
    canShow = true;
    EXPECT_TRUE(toldAfter(2));

    // Removed and made anew.
    fs::remove(file);
    EXPECT_TRUE(toldAfter(3));
    std::ofstream(file) << "neu";
    EXPECT_TRUE(toldAfter(4));

    // Watching nothing: nothing more is told.
    watch->Watch(std::string());
    std::ofstream(file, std::ios::app) << "!";
    QTest::qWait(200);
    EXPECT_EQ(told, 4);
}

// A folder on the way to the file renamed away and put back tells nothing of itself: the view learns
// of both from the folders above, for a file that is there and for one that is not, also while
// another program writes into a folder further up all the time.
TEST(FileWatchTest, TellsAFolderOnTheWayRenamedAndPutBack)
{
    ScratchEnv env;
    fs::create_directories(env.Path("Eltern/Projekt"));
    for (const bool there : {true, false}) {
        SCOPED_TRACE(there ? "the file is there" : "no file");
        const std::string file = env.Path("Eltern/Projekt/Pos 1.rtf");
        fs::remove(file);
        if (there)
            std::ofstream(file) << "gezeigt";
        int told = 0;
        QObject owner;
        FileWatch* watch = nullptr;
        watch = new FileWatch(&owner, [&] {
            ++told;
            watch->Watch(file);
            return true;
        });
        watch->Watch(file);
        // Another program, busy in the folder above the one renamed.
        QTimer busy;
        int written = 0;
        QObject::connect(&busy, &QTimer::timeout, [&] { std::ofstream(env.Path("busy" + std::to_string(++written % 3))) << written; });
        busy.start(10);
        fs::rename(env.Path("Eltern"), env.Path("Eltern weg"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return told == 1; }, kFollowMs));
        fs::rename(env.Path("Eltern weg"), env.Path("Eltern"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return told == 2; }, kFollowMs));
        busy.stop();
        EXPECT_FALSE(watch->OtherThanShown());
    }
}

}  // namespace
