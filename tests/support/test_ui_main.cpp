// Test main for widget tests: the QApplication exists before the first test, offscreen unless
// the environment names another platform.
#include <clocale>
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

#include "private_home.h"
#include "quiet_exit.h"

int main(int argc, char** argv)
{
    RegisterQuietExit();
    UsePrivateHome();
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::setlocale(LC_ALL, "");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
